// Vendor credits: the bill's twin without terms, due date, tax-included flag, column groups,
// units, sites or serial numbers; the item's cost always from "Items Cost", and the exchange
// rate read only with the US multicurrency flag. Skip and replace look only at the vendor's own
// credits.
#include "txn/purchases/VendorWriters.h"

#include "lists/Accounts.h"
#include "txn/purchases/PurchaseParties.h"
#include "txn/purchases/VendorTable.h"

#include <array>

namespace hvn::txn {

namespace {

using C = Conv;
using W = When;

LineResult creditVendor(HeaderWork& h)
{
    return vendorStep(h, kVendorAddressCells);
}

const std::array<HeaderStep, 6> kHeader{{
    {1, u"Vendor", nullptr, C::Text, W::Always, nullptr, &creditVendor},
    {2, u"AP Account", u"APAccountName", C::Text, W::Always, &lists::WriteAPAccount, nullptr},
    {3, u"Transaction Date", u"TxnDate", C::Date, W::Always, nullptr, nullptr},
    {4, u"RefNumber", u"RefNumber", C::Text, W::Always, nullptr, nullptr},
    {5, u"Memo", u"Memo", C::Text, W::Always, nullptr, nullptr},
    {6, u"Exchange Rate", u"ExchangeRate", C::Double, W::MultiCurrencyOnly, nullptr, nullptr},
}};

constexpr LineStep kItem[] = {
    {30, &costItemColumn},     {31, &itemQtyColumn},          {32, &itemDescriptionColumn},
    {33, &costRateColumn},     {34, &itemClassColumn},        {35, &itemCustomerColumn},
    {36, &itemBillableColumn}, {37, &itemSalesTaxCodeColumn}, {38, &purchaseTaxCodeColumn},
};

const PurchaseLines kLines{kVendorExpense, nullptr, kItem, true};

} // namespace

const WriterSpec& vendorCreditSpec()
{
    static const WriterSpec spec = vendorSpec(QStringLiteral("WriteVendorCredit"), QStringLiteral("VendorCredit"),
                                              QStringLiteral("Vendor Credits  "), kHeader, kLines);
    return spec;
}

bool WriteVendorCredit(WriterEnv& env, bool bValidate)
{
    return runWriter(vendorCreditSpec(), env, bValidate);
}

} // namespace hvn::txn
