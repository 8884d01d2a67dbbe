// Customer payments: the default writer (one payment per row) and the writer by invoice number
// (one payment per run of equal check numbers, for the customer of the invoices it pays).
#include "txn/banking/ReceivePaymentWriters.h"

#include "lists/Accounts.h"
#include "objlib/AppObject.h"
#include "settings/Options.h"
#include "txn/banking/PaymentTargets.h"
#include "txn/common/SalesHeader.h"

#include <array>

namespace hvn::txn {

namespace {

using C = Conv;
using W = When;

enum Step { StepCustomer = 1, StepLookup = 20, StepTotal = 21, StepApply = 22 };

const QString kCustomer = QStringLiteral("Customer");
const QString kCheckNumber = QStringLiteral("Check Number");
const QString kApplyDefault = QStringLiteral("Apply to Invoice (blank auto-applies)");
const QString kApplyByInvoice = QStringLiteral("Apply to Invoice");

const QString kNoUnpaidInvoice = QStringLiteral("Could not find an unpaid invoice ");
const QString kFirstRowNamesNoInvoice = QStringLiteral(
    "Not imported: the first row of check number \"%1\" names no invoice to take the customer from");
const QString kRunDropped = QStringLiteral("Not imported: the payment of check number \"%1\" was dropped at row %2");
const QString kOtherCustomer = QStringLiteral(
    "Not imported: invoice %1 is for %2, not for %3, the customer of this payment");

void makeARAccount(lists::ListContext& cx, const QString& name)
{
    lists::WriteARAccount(cx, name);
}

// The header both writers share, after their own customer step.
const std::array<HeaderStep, 7> kHeader{{
    {2, u"Transaction Date", u"TxnDate", C::Date, W::Always, nullptr, nullptr},
    {3, u"Payment Method", u"PaymentMethodName", C::Text, W::Always, &makePaymentMethod, nullptr},
    {4, u"Check Number", u"CheckNumber", C::Text, W::Always, nullptr, nullptr},
    {5, u"Deposit To", u"DepositToAccountName", C::Text, W::Always, &makeBankAccount, nullptr},
    {6, u"AR Account", u"ARAccountName", C::Text, W::Always, &makeARAccount, nullptr},
    {7, u"Memo", u"Memo", C::Text, W::Always, nullptr, nullptr},
    {8, u"Exchange Rate", u"ExchangeRate", C::Double, W::MultiCurrencyOnly, nullptr, nullptr},
}};

RowStep headerAfter(Special customer)
{
    return [customer](WriterPass& pass, TxnDraft& draft, int row) {
        HeaderWork h{pass, draft.record(), row, StepCustomer};
        if (const LineResult r = customer(h); !r.ok)
            return r;
        return runHeaderSteps(pass, draft, row, kHeader);
    };
}

// The row's amount goes into the total, and the row is applied to its target or, without a
// reference, as the auto-apply decision says.
LineResult totalAndApply(WriterPass& pass, objlib::Record& payment, const std::optional<PaymentTarget>& target,
                         const QString& ref, int row)
{
    const RowAmount amount = rowAmount(pass, row);
    if (LineResult r = addToPaymentTotal(pass, payment, amount, StepTotal); !r.ok)
        return r;
    return applyPaymentRow(pass, payment, target ? &*target : nullptr, ref.isEmpty() && rowAutoApplies(pass, row), amount,
                           row, StepApply);
}

// ---- one payment per row ------------------------------------------------------------------

// The customer is made before the duplicate tests, which compare it as the payment stores it.
LineResult partyOfRow(WriterPass& pass, int row, QString& party)
{
    return customerPartyOfRow(pass, row, party, StepCustomer);
}

// The open invoice of the row's very customer, else the customer's open statement charge.
LineResult applyRow(WriterPass& pass, TxnDraft& draft, int row)
{
    objlib::Record& payment = draft.record();
    const QString ref = pass.cell(row, kApplyDefault);
    std::optional<PaymentTarget> target;
    if (!ref.isEmpty()) {
        const QString customer = pass.cell(row, kCustomer);
        if (LineResult r = findOpenInvoice(pass, StepLookup, ref, customer, CustomerMatch::FullName, target); !r.ok)
            return r;
        if (!target)
            if (LineResult r = findOpenCharge(pass, StepLookup, ref, pass.env().fg3.cell(row, kCustomer), target); !r.ok)
                return r;
        if (!target)
            return missingInvoice(pass, row, StepLookup, kNoUnpaidInvoice + ref + QStringLiteral(" for ") + customer);
    }
    return totalAndApply(pass, payment, target, ref, row);
}

// ---- one payment per check, by invoice number ---------------------------------------------

// The rows of the run a row belongs to: equal check numbers next to each other.
std::pair<int, int> runOf(const WriterPass& pass, int row)
{
    const QString key = pass.groupKey(row);
    int first = row, last = row;
    while (first > 1 && pass.groupKey(first - 1) == key)
        --first;
    while (last < pass.lastRow() && pass.groupKey(last + 1) == key)
        ++last;
    return {first, last};
}

// A refusal that drops the pending payment: the row keeps the refusal, the run's other rows
// say that their payment went with it.
LineResult dropRun(WriterPass& pass, int row, LineResult r)
{
    if (!r.quiet)
        return r;
    const auto [first, last] = runOf(pass, row);
    const QString status = kRunDropped.arg(pass.groupKey(row)).arg(row);
    for (int other = first; other <= last; ++other)
        if (other != row)
            pass.setAside(other, status);
    return r;
}

// The payment is for the customer of the run's first invoice, a job's parent for a job's.
LineResult customerOfFirstInvoice(HeaderWork& h)
{
    const QString ref = h.pass.cell(h.row, kApplyByInvoice);
    if (ref.isEmpty()) {
        LineResult r = LineResult::failure(writerPlace(h.pass.spec().writerName), h.step,
                                           kFirstRowNamesNoInvoice.arg(h.pass.groupKey(h.row)), kNotFound);
        r.quiet = true;
        return r;
    }
    std::optional<PaymentTarget> found;
    if (LineResult r = findOpenInvoice(h.pass, h.step, ref, {}, CustomerMatch::None, found); !r.ok)
        return r;
    if (!found)
        return dropRun(h.pass, h.row, missingInvoice(h.pass, h.row, StepLookup, kNoUnpaidInvoice + ref));
    h.txn.set(u"CustomerName", parentPart(found->customer));
    return LineResult::success();
}

// The customer skip and replace look under: that of the first row's invoice, the open one
// first, else one a payment on file already paid. Nothing found leaves it blank, and the header
// then says why.
LineResult customerOfInvoiceParty(WriterPass& pass, int row, QString& party)
{
    party.clear();
    const QString ref = pass.cell(row, kApplyByInvoice);
    if (ref.isEmpty())
        return LineResult::success();
    std::optional<PaymentTarget> open;
    if (LineResult r = findOpenInvoice(pass, StepLookup, ref, {}, CustomerMatch::None, open); !r.ok)
        return r;
    if (open) {
        party = parentPart(open->customer);
        return LineResult::success();
    }
    objlib::TxnManager& invoices = *pass.env().app.txnManager(QStringLiteral("Invoice"));
    invoices.Clear();
    if (!invoices.Query(ref, ref))
        return LineResult::failure(writerPlace(pass.spec().writerName), StepLookup, invoices.lastError().description,
                                   kLibraryRefused);
    if (invoices.Count() > 0)
        party = parentPart(invoices.PeekHeader(1)->text(u"CustomerName"));
    invoices.Clear();
    return LineResult::success();
}

// Each row pays the invoice it names, of the payment's customer or one of its jobs; an invoice
// of that number for another customer refuses the row alone.
LineResult applyByInvoice(WriterPass& pass, TxnDraft& draft, int row)
{
    objlib::Record& payment = draft.record();
    const QString ref = pass.cell(row, kApplyByInvoice);
    std::optional<PaymentTarget> target;
    if (!ref.isEmpty()) {
        const QString customer = payment.text(u"CustomerName");
        if (LineResult r = findOpenInvoice(pass, StepLookup, ref, customer, CustomerMatch::ParentPart, target); !r.ok)
            return r;
        if (!target) {
            std::optional<PaymentTarget> other;
            if (LineResult r = findOpenInvoice(pass, StepLookup, ref, {}, CustomerMatch::None, other); !r.ok)
                return r;
            if (!other)
                return dropRun(pass, row, missingInvoice(pass, row, StepLookup, kNoUnpaidInvoice + ref));
            pass.setAside(row, kOtherCustomer.arg(ref, other->customer, customer));
            return LineResult::success();
        }
    }
    return totalAndApply(pass, payment, target, ref, row);
}

} // namespace

WriterSpec paymentSpec(const QString& writerName)
{
    WriterSpec s;
    s.writerName = writerName;
    s.txnKind = QStringLiteral("ReceivePayment");
    s.errorPrefix = QStringLiteral("Receive Payments  ");
    s.keyCaption = kCheckNumber;
    s.prefixesReference = false;
    s.honoursAutoAssign = true;
    s.headerSteps = kHeader;
    return s;
}

const WriterSpec& receivePaymentSpec()
{
    static const WriterSpec spec = [] {
        WriterSpec s = paymentSpec(QStringLiteral("WriteReceivePayment"));
        s.oneRowEach = true;
        s.validateSkipsExisting = true;
        s.party = &partyOfRow;
        s.header = headerAfter(&partyAsCustomerStep);
        s.line = &applyRow;
        return s;
    }();
    return spec;
}

const WriterSpec& receivePayment3Spec()
{
    static const WriterSpec spec = [] {
        WriterSpec s = paymentSpec(QStringLiteral("WriteReceivePayment3"));
        s.party = &customerOfInvoiceParty;
        s.validateSkipsExisting = true;
        s.header = headerAfter(&customerOfFirstInvoice);
        s.line = &applyByInvoice;
        return s;
    }();
    return spec;
}

bool WriteReceivePayment(WriterEnv& env, bool bValidate)
{
    return runWriter(receivePaymentSpec(), env, bValidate);
}

bool WriteReceivePayment3(WriterEnv& env, bool bValidate)
{
    return runWriter(receivePayment3Spec(), env, bValidate);
}

RowStep paymentHeader(Special customer)
{
    return headerAfter(customer);
}

} // namespace hvn::txn
