// Bills: made sure of an A/P account first, grouped by "RefNumber" (and vendor), the vendor made
// from the address cells, terms and due date, one expense line with its column groups and one
// item line per row, and the tax totals of CA, UK and AU editions. Skip and replace look only
// at the vendor's own bills.
#include "txn/purchases/VendorWriters.h"

#include "lists/Accounts.h"
#include "settings/Options.h"
#include "txn/purchases/PurchaseParties.h"
#include "txn/purchases/VendorTable.h"

#include <array>

namespace hvn::txn {

namespace {

using C = Conv;
using W = When;

LineResult billVendor(HeaderWork& h)
{
    return vendorStep(h, kVendorAddressCells);
}

const std::array<HeaderStep, 9> kHeader{{
    {1, u"Transaction Date", u"TxnDate", C::Date, W::Always, nullptr, nullptr},
    {2, u"Vendor", nullptr, C::Text, W::Always, nullptr, &billVendor},
    {3, u"AP Account", u"APAccountName", C::Text, W::Always, &lists::WriteAPAccount, nullptr},
    {4, u"Is Tax Included", u"IsTaxIncluded", C::YesOrUnset, W::TaxIncluded, nullptr, nullptr},
    {5, u"Terms", u"TermsName", C::Text, W::Always, &makeTerms, nullptr},
    {6, u"Bill Due", u"DueDate", C::Date, W::Always, nullptr, nullptr},
    {7, u"RefNumber", u"RefNumber", C::Text, W::Always, nullptr, nullptr},
    {8, u"Memo", u"Memo", C::Text, W::Always, nullptr, nullptr},
    {9, u"Exchange Rate", u"ExchangeRate", C::Double, W::MultiCurrency, nullptr, nullptr},
}};

constexpr LineStep kItem[] = {
    {30, &purchaseItemColumn},
    {31, &itemQtyColumn},
    {32, &itemDescriptionColumn},
    {33, &itemAmountColumn},
    {34, &costRateColumn},
    {35, &itemClassColumn},
    {36, &itemCustomerColumn},
    {37, &itemBillableColumn},
    {38, &unitColumn},
    {39, &purchaseSiteAndSerialColumns},
    {40, &itemSalesTaxCodeColumn},
    {41, &purchaseTaxCodeColumn},
};

const PurchaseLines kLines{kVendorExpense, &settings::Options::BillColRow, kItem, true};

} // namespace

const WriterSpec& billSpec()
{
    static const WriterSpec spec = [] {
        WriterSpec s = vendorSpec(QStringLiteral("WriteBill"), QStringLiteral("Bill"), QStringLiteral("Bills  "), kHeader,
                                  kLines);
        s.noLinesHint = true;
        return s;
    }();
    return spec;
}

bool WriteBill(WriterEnv& env, bool bValidate)
{
    return runWriter(billSpec(), env, bValidate);
}

} // namespace hvn::txn
