// Purchase orders: grouped by "PO Number", the vendor made from the bill-to cells, the ship-to
// entity made as a customer, one item line per row, the vendor and item custom fields after
// the save. Yes-words take "1" and "-1" too.
#include "txn/purchases/VendorWriters.h"

#include "txn/purchases/OrderLines.h"
#include "txn/purchases/PurchaseParties.h"
#include "txn/purchases/VendorTable.h"

#include <array>

namespace hvn::txn {

namespace {

using C = Conv;
using W = When;

const VendorCells kVendorCells{AddressBlock::BillTo, true, W::MultiCurrency};

LineResult orderVendor(HeaderWork& h)
{
    return vendorStep(h, kVendorCells);
}

// The field list offers "Due Date": the order keeps it.
const std::array<HeaderStep, 20> kHeader{{
    {1, u"Vendor", nullptr, C::Text, W::Always, nullptr, &orderVendor},
    {2, nullptr, nullptr, C::Text, W::Always, nullptr, &shipToEntityStep},
    {3, u"Transaction Date", u"TxnDate", C::Date, W::Always, nullptr, nullptr},
    {4, u"Expected", u"ExpectedDate", C::Date, W::Always, nullptr, nullptr},
    {5, u"Is Tax Included", u"IsTaxIncluded", C::YesOrUnsetNumbers, W::TaxIncluded, nullptr, nullptr},
    {6, u"Terms", u"TermsName", C::Text, W::Always, &makeTerms, nullptr},
    {7, nullptr, nullptr, C::Text, W::Always, nullptr, &poNumberStep},
    {8, u"Memo", u"Memo", C::Text, W::Always, nullptr, nullptr},
    {9, u"Class", u"ClassName", C::Text, W::Always, &makeClass, nullptr},
    {10, nullptr, nullptr, C::Text, W::Always, nullptr, &orderAddressStep},
    {11, u"FOB", u"FOB", C::Text, W::Always, nullptr, nullptr},
    {12, u"Vendor Message", u"VendorMsg", C::Text, W::Always, nullptr, nullptr},
    {13, u"Ship Method", u"ShipMethodName", C::Text, W::Always, &makeShipMethod, nullptr},
    {14, u"To Be Printed", u"IsToBePrinted", C::YesOrUnsetNumbers, W::Always, nullptr, nullptr},
    {15, u"Template Name", u"TemplateName", C::Text, W::Always, nullptr, nullptr},
    {16, u"Exchange Rate", u"ExchangeRate", C::Double, W::MultiCurrency, nullptr, nullptr},
    {17, u"To Be E-Mailed", u"IsToBeEmailed", C::YesOrUnsetNumbers, W::Sdk6, nullptr, nullptr},
    {18, u"Other1_Header", u"Other1", C::Text, W::Sdk6, nullptr, nullptr},
    {19, u"Other2_Header", u"Other2", C::Text, W::Sdk6, nullptr, nullptr},
    {20, u"Due Date", u"DueDate", C::Date, W::Always, nullptr, nullptr},
}};

// The order's "Inventory Site" goes on inventory parts alone; its field list has no serial or
// lot numbers.
constexpr LineStep kLines[] = {
    {2, &orderItemColumn},
    {3, &quantityColumn},
    {4, &descriptionColumn},
    {5, &orderRateOrZeroAmountColumn},
    {6, &orderCustomerColumn},
    {7, &serviceDateColumn},
    {8, &otherColumns},
    {9, &manufacturerPartColumn},
    {10, &itemClassColumn},
    {11, &unitColumn},
    {12, &partSiteAndSerialColumns},
    {13, &itemSalesTaxCodeColumn},
    {14, &purchaseTaxCodeColumn},
};

// The line, then the tax totals of CA, UK and AU editions, which every row of an order may set.
LineResult orderLine(WriterPass& pass, TxnDraft& draft, int row)
{
    const LineResult r = runOrderLine(pass, draft, row, kLines);
    return r.ok ? taxTotalsOfRow(pass, draft, row) : r;
}

} // namespace

const WriterSpec& purchaseOrderSpec()
{
    static const WriterSpec spec = orderSpec(QStringLiteral("WritePurchaseOrder"), kHeader, &orderLine, kVendorCells);
    return spec;
}

bool WritePurchaseOrder(WriterEnv& env, bool bValidate)
{
    return runWriter(purchaseOrderSpec(), env, bValidate);
}

} // namespace hvn::txn
