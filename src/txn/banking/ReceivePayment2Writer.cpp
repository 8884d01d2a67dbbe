// Customer payments by check number. The consecutive rows of one check number and one customer
// make one payment whose total is the sum of their amounts. Each row pays what its reference
// names among the customer's open invoices, open statement charges, checks and journal
// entries, or, with no reference, leaves the payment to apply itself.
#include "txn/banking/ReceivePayment2Writer.h"

#include "app/Switches.h"
#include "core/Numbers.h"
#include "core/Text.h"
#include "lists/Customers.h"
#include "objlib/AppObject.h"
#include "objlib/records/NameKey.h"
#include "settings/Options.h"
#include "txn/banking/BankingSteps.h"
#include "txn/banking/PaymentTargets.h"
#include "txn/banking/ReceivePaymentWriters.h"

#include <array>

namespace hvn::txn {

namespace {

enum Step { StepCheckNumber = 10, StepCustomer = 11, StepLookup = 20, StepAmount = 30, StepApply = 31 };

const QString kReference = QStringLiteral("Apply to Invoice (blank auto-applies)");
const QString kCustomer = QStringLiteral("Customer");
const QString kCheckNumber = QStringLiteral("Check Number");

// A job is paid as itself only with the switch; otherwise as its parent customer.
bool paysJobs(const WriterPass& pass)
{
    return pass.env().switches && pass.env().switches->has(QStringLiteral("RECPAY2_USEJOB"));
}

// The customer the row's payment is for, with the letter case of the cell.
QString customerOf(const WriterPass& pass, int row)
{
    const QString cell = pass.cell(row, kCustomer);
    return paysJobs(pass) ? cell : parentPart(cell);
}

// Customers are told apart as the customer lookup tells them: a change of this starts a new
// payment.
QString matchName(const WriterPass& pass, int row)
{
    return objlib::foldKey(customerOf(pass, row));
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

LineResult findNamingLine(WriterPass& pass, int row, const QString& ref, const NamedLines& where,
                          std::optional<PaymentTarget>& found)
{
    const QString kind = QString::fromUtf16(where.kind);
    objlib::TxnManager& m = *pass.env().app.txnManager(kind);
    m.Clear();
    if (!m.Query(ref, ref, true, 0, objlib::TxnManager::AllTxns, {}))
        return refused(pass, StepLookup, m.lastError().description, kLibraryRefused);
    const QString who = parentPart(pass.cell(row, kCustomer));
    for (int k = 1; k <= m.Count() && !found; ++k) {
        const objlib::RecordPtr txn = m.Item(k);
        const objlib::LineList& lines = txn->lines(where.lines);
        for (int l = 1; l <= lines.Count(); ++l)
            if (objlib::sameNameKey(parentPart(lines.Item(l)->text(where.name)), who)) {
                PaymentTarget t;
                t.kind = kind;
                t.txnId = txn->TxnID();
                t.refNumber = txn->text(u"RefNumber");
                found = t;
                break;
            }
    }
    m.Clear();
    return LineResult::success();
}

// Open invoices, then the customer's open statement charges, checks and journal entries; the
// first search that finds something ends them. Only an invoice is capped at its balance with
// the discount, and only an invoice gives the payment its A/R account.
LineResult findTarget(WriterPass& pass, int row, const QString& ref, std::optional<PaymentTarget>& found)
{
    const QString customer = pass.cell(row, kCustomer);
    const CustomerMatch match = paysJobs(pass) ? CustomerMatch::FullName : CustomerMatch::ParentPart;
    if (LineResult r = findOpenInvoice(pass, StepLookup, ref, customer, match, found); !r.ok || found)
        return r;
    LineResult r = findOpenCharge(pass, StepLookup, ref, customer, found);
    for (std::size_t k = 0; r.ok && !found && k < kNamedLines.size(); ++k)
        r = findNamingLine(pass, row, ref, kNamedLines[k], found);
    if (found)
        found->capAndDiscount = found->takesARAccount = false;
    return r;
}

// A reference that finds nothing: with the log off the import ends there. With it on the row
// fails, and with it the payment of its check: a payment is all its rows or none of them.
LineResult unmatched(WriterPass& pass, int row, const QString& ref)
{
    return missingInvoice(pass, row, StepLookup,
                          QStringLiteral("Could not find an unpaid invoice ") + ref + QStringLiteral(" for ")
                              + pass.cell(row, kCustomer));
}

LineResult payRow(WriterPass& pass, TxnDraft& draft, int row)
{
    const QString ref = pass.cell(row, kReference);
    std::optional<PaymentTarget> target;
    if (!ref.isEmpty()) {
        if (LineResult r = findTarget(pass, row, ref, target); !r.ok)
            return r;
        if (!target)
            return unmatched(pass, row, ref);
    }
    objlib::Record& payment = draft.record();
    const RowAmount amount = rowAmount(pass, row);
    if (LineResult r = addToPaymentTotal(pass, payment, amount, StepAmount); !r.ok)
        return r;
    return applyPaymentRow(pass, payment, target ? &*target : nullptr, !target, amount, row, StepApply);
}

} // namespace

const WriterSpec& receivePayment2Spec()
{
    static const WriterSpec spec = [] {
        WriterSpec s = paymentSpec(QStringLiteral("WriteReceivePayment"));
        s.prefixesReference = true;
        s.groupKey = &checkKey;
        s.partyOf = &matchName;
        s.party = &customerParty;
        s.header = paymentHeader(&partyAsCustomerStep);
        s.partyCaption = kCustomer; // told apart by matchName
        s.line = &payRow;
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
