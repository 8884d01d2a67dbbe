// Bill payments: every row pays one bill that is already on file, found by its reference and
// vendor or, without a reference, as an unpaid bill of the payee owing exactly the row's amount.
// A row whose bill is not found drops its payment; every row of that payment says so, and the
// import goes on with the next payment.
#include "txn/purchases/ReceiptWriters.h"

#include "core/Numbers.h"
#include "core/Text.h"
#include "objlib/AppObject.h"
#include "objlib/records/NameKey.h"
#include "objlib/store/TxnStore.h"
#include "txn/common/PurchaseHeader.h"

#include <array>

namespace hvn::txn {

namespace {

using C = Conv;
using W = When;

constexpr qint64 kByCheck = 1;
constexpr qint64 kByCard = 2;

enum Step { StepLookup = 20, StepApply = 21 };

const QString kNoBill = QStringLiteral("Could not find matching bill to apply bill payment for ");

LineResult payeeStep(HeaderWork& h)
{
    h.txn.set(u"PayeeName", h.cell(u"Payee"));
    return LineResult::success();
}

// "CREDIT CARD" in any case charges the card account; any other method pays by check.
LineResult paymentKindStep(HeaderWork& h)
{
    const QString method = h.cell(u"Payment Method");
    if (method.isEmpty()) {
        h.pass.notReadHere(u"Credit Card Account");
        h.pass.notReadHere(u"Bank Account");
        return LineResult::success();
    }
    const bool card = core::sameUpper(method, u"CREDIT CARD");
    h.pass.notReadHere(card ? core::Literal16(u"Bank Account") : core::Literal16(u"Credit Card Account"));
    const QString account = h.cell(card ? core::Literal16(u"Credit Card Account") : core::Literal16(u"Bank Account"));
    if (card)
        makeCreditCardAccount(h.pass.lists(), account);
    else
        makeBankAccount(h.pass.lists(), account);
    h.txn.set(u"PaymentKind", card ? kByCard : kByCheck);
    h.txn.set(card ? u"CreditCardAccountName" : u"BankAccountName", account);
    return LineResult::success();
}

// A card payment keeps the file's reference too, so that skip and replace find it again; the
// to-be-printed flag belongs to checks alone.
LineResult checkOnlyStep(HeaderWork& h)
{
    const qint64 kind = h.txn.integer(u"PaymentKind");
    if (kind != kByCheck)
        h.pass.notReadHere(u"To Be Printed");
    if (kind != kByCheck && kind != kByCard)
        return LineResult::success();
    if (const QString ref = h.cell(u"RefNumber"); !ref.isEmpty())
        h.txn.set(u"RefNumber", h.pass.reference(ref));
    if (kind != kByCheck)
        return LineResult::success();
    if (core::isYesWord(h.cell(u"To Be Printed")))
        h.txn.set(u"IsToBePrinted", true);
    return LineResult::success();
}

// The columns the payment-kind and check steps read.
constexpr core::Literal16 kPaymentKindColumns[] = {u"Payment Method", u"Credit Card Account", u"Bank Account",
                                                   u"To Be Printed"};

const std::array<HeaderStep, 6> kHeader{{
    {1, u"Payee", nullptr, C::Text, W::Always, nullptr, &payeeStep},
    {2, u"Transaction Date", u"TxnDate", C::Date, W::Always, nullptr, nullptr},
    {3, nullptr, nullptr, C::Text, W::Always, nullptr, &paymentKindStep},
    {4, nullptr, nullptr, C::Text, W::Always, nullptr, &checkOnlyStep},
    {5, u"Memo", u"Memo", C::Text, W::Always, nullptr, nullptr},
    {6, u"Exchange Rate", u"ExchangeRate", C::Double, W::MultiCurrencyOnly, nullptr, nullptr},
}};

bool appliedAlready(objlib::Record& payment, const QString& txnId)
{
    objlib::LineList& applied = payment.AppliedTo();
    for (int k = 1; k <= applied.Count(); ++k)
        if (applied.Item(k)->text(u"TxnID") == txnId)
            return true;
    return false;
}

struct RowCells {
    QString billRef, payee, amount;
    std::optional<core::Money> value; // the amount as read, once a row
};

LineResult mismatch(const WriterPass& pass, int step, core::Literal16 caption, const QString& text)
{
    return cellMismatch(pass, step, caption.toString(), text);
}

// The bill the row pays; null when none qualifies.
LineResult findBill(WriterPass& pass, objlib::Record& payment, const RowCells& c, std::optional<objlib::PaidHeader>& found,
                    bool readAll = false)
{
    objlib::TxnManager& bills = *pass.env().app.txnManager(QStringLiteral("Bill"));
    bills.Clear();
    const bool byRef = !c.billRef.isEmpty();
    // Without a reference only a bill not paid owing the row's amount can qualify: no other is
    // read. An amount that does not read asks for every bill not paid, which tells the row so.
    // Of a vendor owing that amount on many bills, the first few by id are enough: only those
    // this payment pays already are passed over. When each of them is, all are read.
    const std::optional<core::Money> owing = byRef ? std::nullopt : c.value;
    const qint64 atMost = owing && !readAll ? payment.AppliedTo().Count() + 1 : 0;
    const bool ok = byRef ? bills.QueryAnyCase(c.billRef)
                          : bills.QueryByVendor(c.payee, objlib::TxnManager::NotPaidOnly, owing ? owing->units() : 0, {},
                                                atMost);
    if (!ok)
        return LineResult::failure(writerPlace(pass.spec().writerName), StepLookup, bills.lastError().description,
                                   kLibraryRefused);
    // Only what the payment reads of each is taken from its stored header: it is not decoded.
    for (int k = 1; k <= bills.Count(); ++k) {
        const std::optional<objlib::PaidHeader> bill = bills.PeekPaid(k);
        if (!bill)
            continue;
        if (byRef) {
            if (!objlib::sameNameKey(bill->party, c.payee))
                continue;
        } else {
            // Two rows of one payment owing the same amount pay two bills, not one twice.
            if (bill->isPaid || appliedAlready(payment, objlib::TxnStore::txnId(bill->id)))
                continue;
            if (!c.value)
                return mismatch(pass, StepLookup, u"Amount", c.amount);
            if (bill->balance != *c.value)
                continue;
        }
        found = bill;
        return LineResult::success();
    }
    if (atMost > 0 && bills.Count() == atMost)
        return findBill(pass, payment, c, found, true);
    return LineResult::success();
}

LineResult applyRow(WriterPass& pass, TxnDraft& draft, int row)
{
    RowCells c{pass.cell(row, QStringLiteral("Apply to Bill RefNumber")), pass.cell(row, QStringLiteral("Payee")),
               pass.cell(row, QStringLiteral("Amount")), std::nullopt};
    c.value = core::Money::parseAmount(c.amount);
    objlib::Record& payment = draft.record();
    std::optional<objlib::PaidHeader> bill;
    if (LineResult r = findBill(pass, payment, c, bill); !r.ok)
        return r;
    if (!bill) {
        LineResult r = LineResult::failure(writerPlace(pass.spec().writerName), StepLookup, kNoBill + c.payee, kNotFound);
        r.quiet = true;
        return r;
    }
    const std::optional<core::Money>& amount = c.value;
    if (!amount)
        return mismatch(pass, StepApply, u"Amount", c.amount);
    core::Money discount;
    QString discountAccount;
    if (const QString d = pass.cell(row, QStringLiteral("Discount Amount")); !d.isEmpty()) {
        const auto v = core::Money::parseAmount(d);
        if (!v)
            return mismatch(pass, StepApply, u"Discount Amount", d);
        discount = *v;
        discountAccount = pass.cell(row, QStringLiteral("Discount Account"));
    }
    const std::optional<core::Money> total = core::Money::checkedSum(payment.money(u"TotalAmount"), *amount);
    if (!total)
        return LineResult::failure(writerPlace(pass.spec().writerName), StepApply,
                                   QStringLiteral("Overflow: the total of the payment"), 6);
    payment.set(u"TotalAmount", *total);
    payment.AppliedTo().AddAppliedTo(objlib::TxnStore::txnId(bill->id), *amount, discount, discountAccount);
    payment.set(u"APAccountName", bill->apAccount);
    return LineResult::success();
}

} // namespace

const WriterSpec& billPaymentSpec()
{
    static const WriterSpec spec = [] {
        WriterSpec s;
        s.writerName = QStringLiteral("WriteBillPayment");
        s.txnKind = QStringLiteral("BillPayment");
        s.errorPrefix = QStringLiteral("Bill Payments  ");
        setHeader(s, kHeader);
        // Read by the payment-kind step, which names no single column.
        declareHeaderColumns(s, kPaymentKindColumns);
        s.line = &applyRow;
        s.partyCaption = QStringLiteral("Payee");
        // A payment saved without a reference is told by its payee, date, amount and bills.
        s.sameWithoutReference = true;
        return s;
    }();
    return spec;
}

bool WriteBillPayment(WriterEnv& env, bool bValidate)
{
    return runWriter(billPaymentSpec(), env, bValidate);
}

} // namespace hvn::txn
