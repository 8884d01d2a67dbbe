/*
 * Finds or makes the class or account each grid row names and answers with that row's outcome. The
 * public writers hand a spec to runListWriter, and the spec carries the row function. Both row
 * functions go through findOrMake, which looks the full name up first and lets lists::createLevels
 * call back for the levels to be made. The lists differ in the callback that adds a level and in
 * what an existing record counts as.
 */
#include "listimport/ClassAccountLists.h"

#include "lists/Levels.h"
#include "listimport/ListRules.h"
#include "objlib/AppObject.h"

namespace hvn::listimport {

namespace {

enum Step { FindStep = 2, AddStep = 4, SaveStep = 5 };

// Adds one level through the company's manager and saves it; the refusal goes to *out.
using MakeLevel = std::function<objlib::RecordPtr(const QString& level, const QString& parent, bool leaf)>;

// Finds the full name or makes its missing levels. Imported (also when it was there) or the
// refusal; `existed` tells which.
RowOutcome findOrMake(objlib::ListManager& m, const QString& name, const MakeLevel& make, bool* existed)
{
    m.Clear();
    *existed = m.Find(name) != nullptr;
    if (*existed)
        return RowOutcome::imported();
    // Find gives null for an absent name and for a failed lookup alike; without this test a failed
    // lookup would go on to create levels.
    if (m.lastError().isSet())
        return RowOutcome::refused(FindStep, m, nullptr);
    // Kept outside the callback because createLevels hands back only a lists::Failure, while this
    // outcome is built with the record that was refused. When it was never filled, the step comes
    // from f.line.
    RowOutcome refused;
    const lists::AddLevel add = [&](const QString& level, const QString& parent, bool leaf, lists::Failure* f) {
        objlib::RecordPtr rec = make(level, parent, leaf);
        if (m.Save(rec))
            return true;
        refused = RowOutcome::refused(SaveStep, m, rec);
        *f = lists::failureAt(SaveStep, m);
        return false;
    };
    lists::Failure f;
    if (lists::createLevels(m, name, FindStep, add, &f))
        return RowOutcome::imported();
    return refused.kind == RowOutcome::Kind::Failed ? refused : RowOutcome::refused(f.line, m, nullptr);
}

RowOutcome classRow(ListPass& pass, int row)
{
    const QString name = pass.cell(row, QStringLiteral("Class Name"));
    objlib::AppObject& app = pass.app();
    bool existed = false;
    return findOrMake(
        app.Classes(), name,
        [&app](const QString& level, const QString& parent, bool) {
        return app.Company().Classes().Add(level, true, parent);
        },
        &existed);
}

RowOutcome accountRow(ListPass& pass, int row)
{
    const QString desc = pass.cell(row, QStringLiteral("Description"));
    const QString bankNumber = pass.cell(row, QStringLiteral("Bank Account Number"));
    const QString number = pass.cell(row, QStringLiteral("Number"));
    // A blank or unknown word leaves a new account as the library makes it: active.
    const bool active = activeWord(pass.cell(row, QStringLiteral("Is Active"))).value_or(true);
    const std::optional<int> type = accountTypeCode(pass.cell(row, QStringLiteral("Account Type")));
    if (!type)
        return RowOutcome::passedOver(kInvalidAccountType);
    objlib::AppObject& app = pass.app();
    const MakeLevel make = [&](const QString& level, const QString& parent, bool leaf) {
        objlib::AccountManager& m = app.Company().Accounts();
        // With neither level of "A:B" there, "A" comes with leaf false and gets type and parent
        // only, while "B" comes with leaf true and takes the row's other cells.
        if (!leaf)
            return m.Add(*type, level, parent);
        return m.Add(*type, level, parent, bankNumber, desc, active, number);
    };
    bool existed = false;
    RowOutcome o = findOrMake(app.Accounts(), pass.cell(row, QStringLiteral("Account Name")), make, &existed);
    // findOrMake answers imported for a name it found, which suits classes; accounts turn that
    // into passed over. After a failed lookup existed is false, so the refusal goes through.
    return existed ? RowOutcome::passedOver(kAccountExists) : o;
}

} // namespace

const ListWriterSpec& classListSpec()
{
    static const ListWriterSpec spec{QStringLiteral("WriteClassList"), QStringLiteral("Classes "), classRow};
    return spec;
}

const ListWriterSpec& accountListSpec()
{
    static const ListWriterSpec spec{QStringLiteral("WriteAccountList"), QStringLiteral("Accounts "), accountRow};
    return spec;
}

bool WriteClassList(txn::WriterEnv& env)
{
    return runListWriter(classListSpec(), env);
}

bool WriteAccountList(txn::WriterEnv& env)
{
    return runListWriter(accountListSpec(), env);
}

} // namespace hvn::listimport
