// Purchase orders with their bill: the order as the purchase-order writer makes it from fewer
// columns, and in the import pass, right after each order's save, a bill for the same vendor
// whose lines are linked one by one to the order's lines. The bill of every order, the last
// included, takes the first "Bill RefNumber" its rows give and the order's number as its memo;
// "Is Bill Paid" on the group's last row gives every bill line the amount 0.
#include "txn/purchases/VendorWriters.h"

#include "core/Numbers.h"
#include "core/Text.h"
#include "objlib/AppObject.h"
#include "txn/purchases/OrderLines.h"
#include "txn/purchases/PurchaseParties.h"
#include "txn/purchases/VendorTable.h"

#include <array>

namespace hvn::txn {

namespace {

using C = Conv;
using W = When;

const VendorCells kVendorCells{AddressBlock::BillTo, false, W::MultiCurrencyOnly};

LineResult orderVendor(HeaderWork& h)
{
    return vendorStep(h, kVendorCells);
}

// Class, terms and ship method are offered with this type too; the order takes them.
// The bill made after the save takes these of the first row.
constexpr core::Literal16 kBillColumns[] = {u"Bill RefNumber", u"Due Date"};

const std::array<HeaderStep, 13> kHeader{{
    {1, u"Vendor", nullptr, C::Text, W::Always, nullptr, &orderVendor},
    {2, nullptr, nullptr, C::Text, W::Always, nullptr, &shipToEntityStep},
    {3, u"Transaction Date", u"TxnDate", C::Date, W::Always, nullptr, nullptr},
    {4, u"Expected", u"ExpectedDate", C::Date, W::Always, nullptr, nullptr},
    {5, nullptr, nullptr, C::Text, W::Always, nullptr, &poNumberStep},
    {6, u"Memo", u"Memo", C::Text, W::Always, nullptr, nullptr},
    {7, nullptr, nullptr, C::Text, W::Always, nullptr, &orderAddressStep},
    {8, u"FOB", u"FOB", C::Text, W::Always, nullptr, nullptr},
    {9, u"Vendor Message", u"VendorMsg", C::Text, W::Always, nullptr, nullptr},
    {10, u"Exchange Rate", u"ExchangeRate", C::Double, W::MultiCurrencyOnly, nullptr, nullptr},
    {11, u"Class", u"ClassName", C::Text, W::Always, &makeClass, nullptr},
    {12, u"Terms", u"TermsName", C::Text, W::Always, &makeTerms, nullptr},
    {13, u"Ship Method", u"ShipMethodName", C::Text, W::Always, &makeShipMethod, nullptr},
}};

constexpr LineStep kLines[] = {
    {2, &orderItemColumn}, {3, &quantityColumn},      {4, &descriptionColumn},
    {5, &orderRateColumn}, {6, &orderCustomerColumn}, {7, &orderBillableColumn},
};

LineResult orderLine(WriterPass& pass, TxnDraft& draft, int row)
{
    return runOrderLine(pass, draft, row, kLines);
}

enum BillStep { StepBillNew = 30, StepBillHeader = 31, StepBillLine = 37, StepBillSave = 38 };

LineResult billFailure(const WriterPass& pass, int step, const QString& why)
{
    return LineResult::failure(writerPlace(pass.spec().writerName), step, QStringLiteral("Bill not saved: ") + why,
                               kLibraryRefused);
}

// One bill line per order line that names an item, linked to it.
void addLinkedLines(objlib::Record& bill, objlib::Record& order, bool paid)
{
    for (int k = 1; k <= order.ItemLines().Count(); ++k) {
        const objlib::Line& from = *order.ItemLines().Item(k);
        if (core::trim(from.text(u"ItemName")).isEmpty())
            continue;
        objlib::Line& to = bill.ItemLines().Add();
        to.set(u"LinkTxnID", order.TxnID());
        to.set(u"LinkTxnLineID", from.TxnLineID());
        to.set(u"ItemName", from.text(u"ItemName"));
        if (from.isSet(u"Quantity"))
            to.set(u"Quantity", from.number(u"Quantity"));
        to.set(u"Amount", paid ? core::Money() : from.money(u"Amount"));
    }
}

// The first of the group's rows that gives the cell.
QString firstGiven(const WriterPass& pass, int first, int last, const QString& caption)
{
    for (int r = first; r <= last; ++r)
        if (QString text = pass.cell(r, caption); !text.isEmpty())
            return text;
    return {};
}

// The order's bill, from the saved order and the cells of its group's rows.
LineResult saveLinkedBill(WriterPass& pass, TxnDraft& saved, int first, int last)
{
    objlib::TxnManager* bills = pass.env().app.txnManager(QStringLiteral("Bill"));
    if (!bills)
        return billFailure(pass, StepBillNew, QStringLiteral("the company file keeps no bills"));
    objlib::Record& order = saved.record();
    bills->Clear();
    bills->setOptionFlag(true);
    objlib::RecordPtr bill = bills->New();
    bill->set(u"VendorName", order.text(u"VendorName"));
    // The order's own rate: the bill is the order's, in its currency.
    if (order.isSet(u"ExchangeRate"))
        bill->set(u"ExchangeRate", order.number(u"ExchangeRate"));
    if (order.isSet(u"TxnDate"))
        bill->set(u"TxnDate", order.date(u"TxnDate"));
    if (const QString ref = order.text(u"RefNumber"); !ref.isEmpty())
        bill->set(u"Memo", ref);
    if (const QString ref = firstGiven(pass, first, last, QStringLiteral("Bill RefNumber")); !ref.isEmpty())
        bill->set(u"RefNumber", ref);
    if (const QString terms = pass.cell(first, QStringLiteral("Terms")); !terms.isEmpty())
        bill->set(u"TermsName", terms);
    if (const QString due = pass.cell(first, QStringLiteral("Due Date")); !due.isEmpty()) {
        const auto d = core::parseDate(due);
        if (!d)
            return cellMismatch(pass, StepBillHeader, QStringLiteral("Due Date"), due);
        bill->set(u"DueDate", *d);
    }
    addLinkedLines(*bill, order, core::isYesWord(pass.cell(last, QStringLiteral("Is Bill Paid"))));
    if (bills->Save(bill))
        return LineResult::success();
    const objlib::ErrorList& errors = bill->Errors().isEmpty() ? bills->Errors() : bill->Errors();
    const QString why = errors.isEmpty() ? bills->lastError().description : errors.messages().join(QStringLiteral("; "));
    return billFailure(pass, StepBillSave, why);
}

// The bill this writer made for the order: its memo is the order's number and every line is
// linked to the order.
bool madeFor(const objlib::Record& bill, const objlib::Record& order)
{
    const objlib::LineList* lines = bill.findLines(QStringLiteral("ItemLines"));
    if (bill.kind() != u"Bill" || bill.text(u"Memo") != order.text(u"RefNumber") || !lines || lines->Count() == 0)
        return false;
    for (int k = 1; k <= lines->Count(); ++k)
        if (lines->Item(k)->text(u"LinkTxnID") != order.TxnID())
            return false;
    return true;
}

// Replace takes the order's bill with it, unless a payment depends on the bill (the library's
// refusal then names the payment, and the order stays as it was).
LineResult deleteMadeBill(WriterPass& pass, const objlib::Record& order)
{
    objlib::TxnManager& bills = pass.manager(QStringLiteral("Bill"));
    for (const objlib::RecordPtr& dependent : pass.manager(QStringLiteral("PurchaseOrder")).Dependents(order.TxnID()))
        if (madeFor(*dependent, order) && !bills.Delete(dependent->TxnID()))
            return LineResult::failure(writerPlace(pass.spec().writerName), StepBillNew, bills.lastError().description,
                                       kLibraryRefused);
    return LineResult::success();
}

} // namespace

const WriterSpec& purchaseOrderBillSpec()
{
    static const WriterSpec spec = [] {
        WriterSpec s = orderSpec(QStringLiteral("WritePurchaseOrderBill"), kHeader, &orderLine, kVendorCells);
        s.afterSave = &saveLinkedBill;
        declareHeaderColumns(s, kBillColumns);
        s.deleteWith = &deleteMadeBill;
        return s;
    }();
    return spec;
}

bool WritePurchaseOrderBill(WriterEnv& env, bool bValidate)
{
    return runWriter(purchaseOrderBillSpec(), env, bValidate);
}

} // namespace hvn::txn
