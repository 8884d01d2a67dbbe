// Item receipts and item receipts with their bill: a vendor, a reference and item lines, each
// line possibly received against a purchase-order line. The receipt with its bill is written as
// a bill; both group on the reference and the vendor, so skip and replace never touch another
// vendor's transaction of the same number.
#include "txn/purchases/ReceiptWriters.h"

#include "lists/Accounts.h"
#include "objlib/AppObject.h"
#include "txn/common/PurchaseHeader.h"
#include "txn/common/PurchaseLines.h"
#include "txn/purchases/OrderMatch.h"
#include "txn/purchases/PurchaseParties.h"

#include <array>

namespace hvn::txn {

namespace {

using C = Conv;
using W = When;

const VendorCells kReceiptVendor{AddressBlock::Address, false, W::MultiCurrency};
const VendorCells kBillVendor{AddressBlock::Address, false, W::MultiCurrencyOnly};

LineResult receiptVendor(HeaderWork& h)
{
    return vendorStep(h, kReceiptVendor);
}

LineResult billVendor(HeaderWork& h)
{
    return vendorStep(h, kBillVendor);
}

const std::array<HeaderStep, 6> kReceiptHeader{{
    {1, u"Vendor", nullptr, C::Text, W::Always, nullptr, &receiptVendor},
    {2, u"Transaction Date", u"TxnDate", C::Date, W::Always, nullptr, nullptr},
    {3, nullptr, nullptr, C::Text, W::Always, nullptr, &refNumberCellStep},
    {4, u"Memo", u"Memo", C::Text, W::Always, nullptr, nullptr},
    {5, u"AP Account", u"APAccountName", C::Text, W::Always, &lists::WriteAPAccount, nullptr},
    {6, u"Exchange Rate", u"ExchangeRate", C::Double, W::MultiCurrency, nullptr, nullptr},
}};

// The bill takes neither currency nor exchange rate from this type's cells.
const std::array<HeaderStep, 5> kBillHeader{{
    {1, u"Vendor", nullptr, C::Text, W::Always, nullptr, &billVendor},
    {2, u"Transaction Date", u"TxnDate", C::Date, W::Always, nullptr, nullptr},
    {3, nullptr, nullptr, C::Text, W::Always, nullptr, &refNumberCellStep},
    {4, u"Memo", u"Memo", C::Text, W::Always, nullptr, nullptr},
    {5, u"AP Account", u"APAccountName", C::Text, W::Always, &lists::WriteAPAccount, nullptr},
}};

// A list without a "Sales Tax Code" column reads it as blank: no tax code, no error.
constexpr LineStep kReceiptItem[] = {
    {21, &costItemColumn},
    {22, &itemQtyColumn},
    {23, &itemDescriptionColumn},
    {24, &costRateColumn},
    {25, &itemClassColumn},
    {26, &itemCustomerColumn},
    {27, &partSiteAndSerialColumns},
    {28, &itemBillableColumn},
    {29, &unitColumn},
    {30, &receiveAgainstOrderColumn},
    {31, &purchaseTaxCodeColumn},
};

constexpr LineStep kBillItem[] = {
    {21, &costItemColumn},     {22, &itemQtyColumn},          {23, &itemDescriptionColumn},
    {24, &costRateColumn},     {25, &itemClassColumn},        {26, &itemCustomerColumn},
    {27, &itemBillableColumn}, {28, &itemSalesTaxCodeColumn}, {29, &receiveAgainstOrderColumn},
};

const PurchaseLines kReceiptLines{{}, nullptr, kReceiptItem, false};
const PurchaseLines kBillLines{{}, nullptr, kBillItem, false};

// The bill's tax totals come only from rows that add a line.
LineResult billLine(WriterPass& pass, TxnDraft& draft, int row)
{
    if (LineResult r = runPurchaseLines(pass, draft, row, kBillLines); !r.ok)
        return r;
    if (pass.cell(row, QStringLiteral("Items Item")).isEmpty())
        return LineResult::success();
    return taxTotalsOfRow(pass, draft, row);
}

WriterSpec receiptSpec(const QString& writerName, const QString& kind, std::span<const HeaderStep> header,
                       const VendorCells& vendor)
{
    WriterSpec s;
    s.writerName = writerName;
    s.txnKind = kind;
    s.errorPrefix = QStringLiteral("ItemReceipts  ");
    setHeader(s, header);
    s.partyCaption = QStringLiteral("Vendor");
    s.partyList = QStringLiteral("Vendor");
    declareVendorColumns(s, vendor);
    s.beforeNew = [](objlib::TxnManager& m) { m.setOptionFlag(true); };
    return s;
}

} // namespace

const WriterSpec& itemReceiptSpec()
{
    static const WriterSpec spec = [] {
        WriterSpec s = receiptSpec(QStringLiteral("WriteItemReceipt"), QStringLiteral("ItemReceipt"), kReceiptHeader,
                                   kReceiptVendor);
        s.line = purchaseLineTable(kReceiptLines);
        return s;
    }();
    return spec;
}

const WriterSpec& itemReceiptBillSpec()
{
    static const WriterSpec spec = [] {
        WriterSpec s = receiptSpec(QStringLiteral("WriteBill"), QStringLiteral("Bill"), kBillHeader, kBillVendor);
        s.line = &billLine;
        return s;
    }();
    return spec;
}

bool WriteItemReceipt(WriterEnv& env, bool bValidate)
{
    return runWriter(itemReceiptSpec(), env, bValidate);
}

bool WriteItemReceiptBill(WriterEnv& env, bool bValidate)
{
    return runWriter(itemReceiptBillSpec(), env, bValidate);
}

} // namespace hvn::txn
