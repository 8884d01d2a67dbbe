// Customer payments by check number. The consecutive rows of one check number and one customer
// make one payment whose total is the sum of their amounts. Each row pays what its reference
// names among the customer's open invoices, open statement charges, checks and journal
// entries, or, with no reference, leaves the payment to apply itself.
#include "txn/banking/ReceivePayment2Writer.h"

#include "app/Switches.h"
#include "core/Numbers.h"
#include "core/Text.h"
#include "lists/Accounts.h"
#include "lists/Customers.h"
#include "objlib/AppObject.h"
#include "settings/Options.h"
#include "txn/banking/BankingSteps.h"

#include <array>

namespace hvn::txn {

namespace {

using C = Conv;
using W = When;

enum Step { StepCheckNumber = 10, StepCustomer = 11, StepLookup = 20, StepAmount = 30, StepApply = 31 };

const QString kReference = QStringLiteral("Apply to Invoice (blank auto-applies)");
const QString kCustomer = QStringLiteral("Customer");
const QString kCheckNumber = QStringLiteral("Check Number");
const QString kNoMatch = QStringLiteral("Could not find matching invoice to apply payment");

// A job is paid as itself only with the switch; otherwise as its parent customer.
bool paysJobs(const WriterPass& pass)
{
    return pass.env().switches && pass.env().switches->has(QStringLiteral("RECPAY2_USEJOB"));
}

// The customer part of a full name: the text before its first ":", trimmed.
QString parentPart(const QString& name)
{
    return core::trim(name.section(u':', 0, 0));
}

// The customer the row's payment is for, with the letter case of the cell.
QString customerOf(const WriterPass& pass, int row)
{
    const QString cell = pass.cell(row, kCustomer);
    return paysJobs(pass) ? cell : parentPart(cell);
}

// Customers are told apart without letter case: a change of this starts a new payment.
QString matchName(const WriterPass& pass, int row)
{
    return customerOf(pass, row).toUpper();
}

QString checkKey(const WriterPass& pass, int row)
{
    const QString number = pass.cell(row, kCheckNumber);
    // A row without a check number is a payment of its own, refused when it opens.
    return number.isEmpty() ? QChar(0x1F) + QString::number(row) : number;
}

LineResult refused(const WriterPass& pass, int step, const QString& why, long number)
{
    return LineResult::failure(writerPlace(pass.spec().writerName), step, why, number);
}

// Names the customer before the duplicate tests, so that they compare the name the payment
// stores (a job's full name with the switch).
LineResult customerParty(WriterPass& pass, int row, QString& party)
{
    if (pass.cell(row, kCheckNumber).isEmpty()) {
        LineResult r = refused(pass, StepCheckNumber,
                               QStringLiteral("Row %1 has no Check Number: a payment needs one").arg(row), kNotFound);
        r.quiet = true;
        return r;
    }
    party = customerOf(pass, row);
    if (party.isEmpty())
        return LineResult::success();
    const lists::ClashRetry r = lists::writeWithClashRetries(
        party, [&](const QString& tried) { return lists::WriteCustomerName(pass.lists(), tried); });
    if (!r.ok)
        return clashFailure(pass, StepCustomer, r);
    party = r.name;
    return LineResult::success();
}

LineResult customerNameStep(HeaderWork& h)
{
    if (!h.pass.party().isEmpty())
        h.txn.set(u"CustomerName", h.pass.party());
    return LineResult::success();
}

// The check number is the payment's reference: the company file numbers the payment instead
// when that option is ticked, and the cell then only groups the rows.
LineResult checkNumberStep(HeaderWork& h)
{
    if (!h.pass.env().options.chkQBInvoiceAssign.checked)
        h.txn.set(u"CheckNumber", h.cell(u"Check Number"));
    return LineResult::success();
}

void makeARAccount(lists::ListContext& cx, const QString& name)
{
    lists::WriteARAccount(cx, name);
}

// The header comes from the first row the payment takes.
const std::array<HeaderStep, 8> kHeader{{
    {1, nullptr, nullptr, C::Text, W::Always, nullptr, &customerNameStep},
    {2, u"Transaction Date", u"TxnDate", C::Date, W::Always, nullptr, nullptr},
    {3, u"Payment Method", u"PaymentMethodName", C::Text, W::Always, &makePaymentMethod, nullptr},
    {4, nullptr, nullptr, C::Text, W::Always, nullptr, &checkNumberStep},
    {5, u"Deposit To", u"DepositToAccountName", C::Text, W::Always, &makeBankAccount, nullptr},
    {6, u"AR Account", u"ARAccountName", C::Text, W::Always, &makeARAccount, nullptr},
    {7, u"Memo", u"Memo", C::Text, W::Always, nullptr, nullptr},
    {8, u"Exchange Rate", u"ExchangeRate", C::Double, W::MultiCurrencyOnly, nullptr, nullptr},
}};

// What a row's reference named.
struct Target {
    enum class Kind { Invoice, StatementCharge, Other } kind = Kind::Other;
    objlib::RecordPtr txn;
};

LineResult queryFailed(const WriterPass& pass, const objlib::TxnManager& m)
{
    return refused(pass, StepLookup, m.lastError().description, kLibraryRefused);
}

// The first open invoice of the reference whose customer is the row's (its parent, without
// the switch).
LineResult findInvoice(WriterPass& pass, int row, const QString& ref, Target& found)
{
    objlib::TxnManager& m = pass.env().app.Invoices();
    m.Clear();
    if (!m.Query(ref, ref, false, 0, objlib::TxnManager::OpenOnly, {}))
        return queryFailed(pass, m);
    const QString who = matchName(pass, row);
    for (int k = 1; k <= m.Count(); ++k) {
        const objlib::RecordPtr invoice = m.Item(k);
        const QString name = core::trim(invoice->text(u"CustomerName"));
        if ((paysJobs(pass) ? name : parentPart(name)).toUpper() == who) {
            found = {Target::Kind::Invoice, invoice};
            return LineResult::success();
        }
    }
    return LineResult::success();
}

// The customer's open statement charge of the reference.
LineResult findStatementCharge(WriterPass& pass, int row, const QString& ref, Target& found)
{
    objlib::TxnManager& m = pass.env().app.StatementCharges();
    m.Clear();
    if (!m.QueryOpen(pass.cell(row, kCustomer), true, {}))
        return queryFailed(pass, m);
    for (int k = 1; k <= m.Count(); ++k)
        if (const objlib::RecordPtr charge = m.Item(k); charge->text(u"RefNumber").toUpper() == ref.toUpper()) {
            found = {Target::Kind::StatementCharge, charge};
            return LineResult::success();
        }
    return LineResult::success();
}

// Checks and journal entries of the reference count when one of their lines names the row's
// customer or another job of it.
struct NamedLines {
    const char16_t* kind;
    const char16_t* lines;
    const char16_t* name;
};

constexpr std::array<NamedLines, 2> kNamedLines{{
    {u"Check", u"ExpenseLines", u"CustomerName"},
    {u"JournalEntry", u"JournalLines", u"EntityName"},
}};

LineResult findNamingLine(WriterPass& pass, int row, const QString& ref, const NamedLines& where, Target& found)
{
    objlib::TxnManager& m = *pass.env().app.txnManager(QString::fromUtf16(where.kind));
    m.Clear();
    if (!m.Query(ref, ref, true, 0, objlib::TxnManager::AllTxns, {}))
        return queryFailed(pass, m);
    const QString who = parentPart(pass.cell(row, kCustomer)).toUpper();
    for (int k = 1; k <= m.Count(); ++k) {
        const objlib::RecordPtr txn = m.Item(k);
        const objlib::LineList& lines = txn->lines(where.lines);
        for (int l = 1; l <= lines.Count(); ++l)
            if (parentPart(lines.Item(l)->text(where.name)).toUpper() == who) {
                found = {Target::Kind::Other, txn};
                return LineResult::success();
            }
    }
    return LineResult::success();
}

// The searches in order; the first that finds something ends them.
LineResult findTarget(WriterPass& pass, int row, const QString& ref, Target& found)
{
    for (auto search : {&findInvoice, &findStatementCharge}) {
        if (LineResult r = search(pass, row, ref, found); !r.ok || found.txn)
            return r;
    }
    for (const NamedLines& where : kNamedLines)
        if (LineResult r = findNamingLine(pass, row, ref, where, found); !r.ok || found.txn)
            return r;
    return LineResult::success();
}

// A reference that finds nothing: with the log on the row is left out of its payment and
// logged; with it off the import ends here, before anything more is saved.
LineResult unmatched(WriterPass& pass, int row, const QString& ref)
{
    WriterEnv& env = pass.env();
    if (!env.options.chkExceptionFile.checked) {
        env.prompter.tell(QStringLiteral("Could not find an unpaid invoice ") + ref + QStringLiteral(" for ")
                              + pass.cell(row, kCustomer),
                          env.msgBoxTitle, core::Icon::Critical);
        pass.halt();
        return refused(pass, StepLookup, kNoMatch, kNotFound);
    }
    if (env.status)
        env.status(env.statusPrefix + QString::number(row) + QStringLiteral(" of ") + QString::number(pass.lastRow())
                   + QStringLiteral(" Exception - No Matching Invoice"));
    env.exceptionsOccurred = true;
    pass.setAside(row, kNoMatch);
    return LineResult::success();
}

LineResult money(const WriterPass& pass, int row, const QString& caption, core::Money& out)
{
    const QString text = pass.cell(row, caption);
    const auto value = core::Money::parse(text);
    if (!value)
        return cellMismatch(pass, StepAmount, caption, text);
    out = *value;
    return LineResult::success();
}

// An invoice takes at most its open balance, and a discount only when the row pays within
// it; the payment's A/R account becomes the invoice's. Anything else takes the whole amount.
LineResult applyTo(WriterPass& pass, objlib::Record& payment, int row, const Target& t, core::Money amount)
{
    if (t.kind != Target::Kind::Invoice) {
        payment.AppliedTo().AddAppliedTo(t.txn->TxnID(), amount);
        return LineResult::success();
    }
    const core::Money balance = t.txn->money(u"BalanceRemaining");
    if (amount > balance) {
        payment.AppliedTo().AddAppliedTo(t.txn->TxnID(), balance);
    } else if (pass.cell(row, QStringLiteral("Discount Amount")).isEmpty()) {
        payment.AppliedTo().AddAppliedTo(t.txn->TxnID(), amount);
    } else {
        core::Money discount;
        if (LineResult r = money(pass, row, QStringLiteral("Discount Amount"), discount); !r.ok)
            return r;
        payment.AppliedTo().AddAppliedTo(t.txn->TxnID(), amount, discount,
                                         pass.cell(row, QStringLiteral("Discount Account")));
    }
    if (const QString account = t.txn->text(u"ARAccountName"); !account.isEmpty())
        payment.set(u"ARAccountName", account);
    return LineResult::success();
}

LineResult payRow(WriterPass& pass, TxnDraft& draft, int row)
{
    const QString ref = pass.cell(row, kReference);
    Target target;
    if (!ref.isEmpty()) {
        if (LineResult r = findTarget(pass, row, ref, target); !r.ok)
            return r;
        if (!target.txn)
            return unmatched(pass, row, ref);
    }
    objlib::Record& payment = draft.record();
    // Every row taken says whether it applies itself: until one has, the payment has no header.
    if (!payment.isSet(u"IsAutoApply"))
        if (LineResult r = runHeaderSteps(pass, draft, row, kHeader); !r.ok)
            return r;
    core::Money amount;
    const bool hasAmount = !pass.cell(row, QStringLiteral("Amount")).isEmpty();
    if (hasAmount || target.txn)
        if (LineResult r = money(pass, row, QStringLiteral("Amount"), amount); !r.ok)
            return r;
    if (hasAmount)
        payment.set(u"TotalAmount", payment.money(u"TotalAmount") + amount);
    payment.set(u"IsAutoApply", !target.txn);
    return target.txn ? applyTo(pass, payment, row, target, amount) : LineResult::success();
}

// A payment whose every row was left out has nothing to save; those rows already say why.
LineResult nothingTaken(WriterPass& pass, TxnDraft& draft, int, int)
{
    if (draft.record().isSet(u"IsAutoApply"))
        return LineResult::success();
    LineResult r = refused(pass, StepLookup, kNoMatch, kNotFound);
    r.quiet = true;
    return r;
}

} // namespace

const WriterSpec& receivePayment2Spec()
{
    static const WriterSpec spec = [] {
        WriterSpec s;
        s.writerName = QStringLiteral("WriteReceivePayment");
        s.txnKind = QStringLiteral("ReceivePayment");
        s.errorPrefix = QStringLiteral("Receive Payments  ");
        s.keyCaption = kCheckNumber;
        s.honoursAutoAssign = true;
        s.groupKey = &checkKey;
        s.partyOf = &matchName;
        s.party = &customerParty;
        s.line = &payRow;
        s.beforeClose = &nothingTaken;
        s.beforeStart = &nameCommunicationLog;
        return s;
    }();
    return spec;
}

bool WriteReceivePayment2(WriterEnv& env, bool bValidate)
{
    (void)bValidate;
    return runWriter(receivePayment2Spec(), env, false);
}

} // namespace hvn::txn
