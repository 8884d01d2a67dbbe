/*
 * Finds accounts by name and creates those that are missing. Each public writer pairs an account
 * type with an AccountWriterDef, and writeAccount does the work for all of them: it asks the memo,
 * looks the account up, then treats the found one as the definition says or adds a new one.
 * Failures are gathered in one Failure and shown at its end. The two checks first query by type
 * and turn to WriteAccount only when that finds nothing.
 */
#include "lists/Accounts.h"
#include "lists/Levels.h"
#include "lists/ListReports.h"

namespace hvn::lists {

using objlib::AccountManager;
using objlib::RecordPtr;

namespace {

enum Step { FindStep = 2, SaveStep = 3, TypeStep = 4, ReactivateStep = 5, QueryStep = 1 };

// TypeTested only tells the user about a wrong type, while Reactivated can change and save the
// account.
enum class Existing { Unchanged, TypeTested, Reactivated };

struct AccountWriterDef {
    const char16_t* procedure;
    bool levels;       // false: the whole text is one name
    Existing existing; // what happens to an account that exists
    // Second line of the mismatch box. Only the TypeTested definitions reach that box, so a new
    // one of that kind needs a hint too.
    const char16_t* mismatchHint = nullptr;
};

const AccountWriterDef Bank{u"WriteBankAccount", true, Existing::Unchanged};
const AccountWriterDef Expense{u"WriteExpenseAccount", true, Existing::Unchanged};
const AccountWriterDef CreditCard{u"WriteCreditCardAccount", false, Existing::Unchanged};
const AccountWriterDef Receivable{
    u"WriteARAccount", false, Existing::TypeTested,
    u"It must be an Accounts Receivable type account. Please specify an account of type Accounts Receivable."};
const AccountWriterDef Payable{
    u"WriteAPAccount", false, Existing::TypeTested,
    u"It must be an Accounts Payable type account. Please specify an account of type Accounts Payable."};
const AccountWriterDef Any{u"WriteAccount", true, Existing::Reactivated};

QString title(const char16_t* procedure)
{
    return QStringLiteral("Error in modMain: Function ") + QString::fromUtf16(procedure);
}

// The box has only an OK button, so its answer is dropped and the import goes on.
void showMismatch(ListContext& cx, const AccountWriterDef& def, const QString& name, qint64 type)
{
    const QString q = QStringLiteral("\"");
    const QString text = q + name + q + QStringLiteral(" already exists as type ") + q + cx.app.EnumToText(type, 7) + q
                       + QStringLiteral(".\r\n") + QString::fromUtf16(def.mismatchHint);
    (void)cx.prompter.ask(core::Message{text, title(def.procedure), core::Icon::Critical, core::Buttons::Ok,
                                        core::Answer::Ok, core::Answer::Ok});
}

// An account found: what the writer does with it; false after a failure.
bool handleExisting(ListContext& cx, const AccountWriterDef& def, int type, RecordPtr& found, const QString& name,
                    Failure* f)
{
    AccountManager& m = cx.app.Accounts();
    switch (def.existing) {
    case Existing::Unchanged: return true;
    case Existing::TypeTested:
        // The account is left as it is and the result is still true: a wrong type is shown to the
        // user but is not a failure.
        if (found->integer(u"AccountType") != type)
            showMismatch(cx, def, name, found->integer(u"AccountType"));
        return true;
    case Existing::Reactivated:
        // The version is tested first, so below 3.0 the active flag is neither read nor written.
        // An account already active is not saved again.
        if (cx.company.SdkVersion >= 3.0 && !found->IsActive()) {
            found->setIsActive(true);
            if (!m.Save(found)) {
                *f = failureAt(ReactivateStep, m);
                return false;
            }
        }
        return true;
    }
    return true;
}

bool writeAccount(ListContext& cx, const AccountWriterDef& def, int type, const QString& name)
{
    // The writers differ in what they check of an account found, so each keeps its own memo.
    if (cx.memo.known(cx.app, def.procedure, name))
        return true;
    // Null from Find is no proof that the account is missing; the error test further down must
    // come before anything is created.
    AccountManager& m = cx.app.Accounts();
    Failure f;
    m.Clear();
    RecordPtr found = m.Find(name);
    if (found) {
        // A type the writer refuses is told again on every row that cites it.
        const bool mismatch = def.existing == Existing::TypeTested && found->integer(u"AccountType") != type;
        // False means f has been filled, and control falls through to the report at the end.
        if (handleExisting(cx, def, type, found, name, &f)) {
            if (!mismatch)
                cx.memo.note(cx.app, def.procedure, name);
            return true;
        }
    } else if (m.lastError().isSet()) {
        f = failureAt(FindStep, m);
    } else {
        // Saves one level under its parent. Every level it adds gets the same type, so if
        // "Travel:Air" is written as an expense and neither level exists, both become expense
        // accounts. The unnamed flag is not used.
        const AddLevel add = [&cx, type](const QString& level, const QString& parent, bool, Failure* out) {
            RecordPtr rec = cx.app.Company().Accounts().Add(type, level, parent);
            if (cx.app.Accounts().Save(rec))
                return true;
            *out = failureAt(SaveStep, cx.app.Accounts());
            return false;
        };
        // Without levels the whole text is added in one call with an empty parent, so "Visa:Gold"
        // becomes a single account of that name.
        const bool ok = def.levels ? createLevels(m, name, FindStep, add, &f) : add(name, {}, true, &f);
        if (ok) {
            // Noted only after success, so a name that failed is tried again on the next row that
            // cites it.
            cx.memo.note(cx.app, def.procedure, name);
            return true;
        }
    }
    // Reached by failures alone, whether from the lookup, a save or a reactivation, so each call
    // shows at most one such report.
    showStandard(cx, title(def.procedure), f, name);
    return false;
}

bool checkAccountOfType(ListContext& cx, int type, const QString& name, const char16_t* procedure)
{
    AccountManager& m = cx.app.Accounts();
    m.Clear();
    // A failed query is reported under the name of the check and ends it; it must not pass for an
    // empty result, or an account would be created needlessly.
    if (!m.QueryByType(type, 0, {})) {
        showStandard(cx, title(procedure), failureAt(QueryStep, m));
        return false;
    }
    // One account of the type is enough, whatever its name. The given name matters only when there
    // is none.
    return m.Count() != 0 || WriteAccount(cx, type, name);
}

} // namespace

// The result can be dropped because writeAccount has already shown any failure; the caller is not
// told of it.
void WriteBankAccount(ListContext& cx, const QString& fullName)
{
    (void)writeAccount(cx, Bank, objlib::Bank, fullName);
}

void WriteExpenseAccount(ListContext& cx, const QString& fullName)
{
    (void)writeAccount(cx, Expense, objlib::Expense, fullName);
}

void WriteCreditCardAccount(ListContext& cx, const QString& name)
{
    (void)writeAccount(cx, CreditCard, objlib::CreditCard, name);
}

// An account of another type stays as it is, and the box appears again for each row that names it.
void WriteARAccount(ListContext& cx, const QString& name)
{
    (void)writeAccount(cx, Receivable, objlib::AccountsReceivable, name);
}

void WriteAPAccount(ListContext& cx, const QString& name)
{
    (void)writeAccount(cx, Payable, objlib::AccountsPayable, name);
}

// The type is used only for accounts that get created; a found account is not compared with it.
bool WriteAccount(ListContext& cx, int accountType, const QString& fullName)
{
    return writeAccount(cx, Any, accountType, fullName);
}

bool checkARAccount(ListContext& cx)
{
    // A company whose only receivable account is called "Trade Debtors" passes without "Accounts
    // Receivable" being made.
    return checkAccountOfType(cx, objlib::AccountsReceivable, QStringLiteral("Accounts Receivable"), u"checkARAccount");
}

bool checkAPAccount(ListContext& cx)
{
    return checkAccountOfType(cx, objlib::AccountsPayable, QStringLiteral("Accounts Payable"), u"checkAPAccount");
}

} // namespace hvn::lists
