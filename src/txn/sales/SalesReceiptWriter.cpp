// Sales receipts: the invoice's columns without A/R account, terms, PO number or item account,
// with the payment method, the check number (whole) and the deposit account.
#include "txn/sales/SalesTxnWriters.h"

#include "txn/sales/SalesTable.h"

#include <array>

namespace hvn::txn {

namespace {

using C = Conv;
using W = When;

// "Check Number" goes through Text, not the First25 that other sales kinds use for "PO Number", so
// a 30-character number is passed on at full length. "Is Pending" and "AmountIncludesVAT" use
// YesOrNo while the other flags use YesOrUnset, so keep the conversion in mind when copying a flag
// row. The three tax rows, 23 to 25, apply under the NonUS condition only. Numbers run to 27
// without 4, which gives the 26 rows of the size.
const std::array<HeaderStep, 26> kHeader{{
    {1, u"Transaction Date", u"TxnDate", C::Date, W::Always, nullptr, nullptr},
    {2, u"Is Tax Included", u"IsTaxIncluded", C::YesOrUnset, W::TaxIncluded, nullptr, nullptr},
    {3, u"Customer", nullptr, C::Text, W::Always, nullptr, &customerStep},
    {5, u"Ship Date", u"ShipDate", C::Date, W::Always, nullptr, nullptr},
    {6, u"Template Name", u"TemplateName", C::Text, W::Always, nullptr, nullptr},
    {7, u"To Be Printed", u"IsToBePrinted", C::YesOrUnset, W::Always, nullptr, nullptr},
    {8, u"To Be E-Mailed", u"IsToBeEmailed", C::YesOrUnset, W::Sdk6, nullptr, nullptr},
    {9, u"Other", u"Other", C::Text, W::Sdk6, nullptr, nullptr},
    {10, u"Is Pending", u"IsPending", C::YesOrNo, W::Always, nullptr, nullptr},
    {11, nullptr, nullptr, C::Text, W::Always, nullptr, &refNumberStep},
    {12, u"Payment Method", u"PaymentMethodName", C::Text, W::Always, &makePaymentMethod, nullptr},
    {13, u"Check Number", u"CheckNumber", C::Text, W::Always, nullptr, nullptr},
    {14, nullptr, nullptr, C::Text, W::Always, nullptr, &billToStep},
    {15, nullptr, nullptr, C::Text, W::Always, nullptr, &shipToStep},
    {16, u"Deposit To", u"DepositToAccountName", C::Text, W::Always, &makeBankAccount, nullptr},
    {17, u"Rep", u"SalesRepName", C::Text, W::Always, &makeRep, nullptr},
    {18, u"Due Date", u"DueDate", C::Date, W::Always, nullptr, nullptr},
    {19, u"Ship Method", u"ShipMethodName", C::Text, W::Always, &makeShipMethod, nullptr},
    {20, u"Customer Message", nullptr, C::Text, W::Always, nullptr, &customerMessageStep},
    {21, u"Memo", u"Memo", C::Text, W::Always, nullptr, nullptr},
    {22, u"Class", u"ClassName", C::Text, W::Always, &makeClass, nullptr},
    {23, u"Tax1Total", u"Tax1Total", C::Money, W::NonUS, nullptr, nullptr},
    {24, u"Tax2Total", u"Tax2Total", C::Money, W::NonUS, nullptr, nullptr},
    {25, u"AmountIncludesVAT", u"AmountIncludesVAT", C::YesOrNo, W::NonUS, nullptr, nullptr},
    {26, u"FOB", u"FOB", C::Text, W::Always, nullptr, nullptr},
    {27, u"Exchange Rate", u"ExchangeRate", C::Double, W::MultiCurrency, nullptr, nullptr},
}};

// Numbers 5 and 11 are left out, and the later steps keep theirs. Renumbering to close the gaps
// would change the number each step goes by without changing what it does.
constexpr LineStep kLines[] = {
    {1, &itemColumn},          {2, &quantityColumn},  {3, &descriptionColumn},
    {4, &priceOrAmountColumn}, {6, &lineClassColumn}, {7, &serviceDateColumn},
    {8, &otherColumns},        {9, &unitColumn},      {10, &siteAndSerialColumns},
    {12, &taxCodeColumn},
};

} // namespace

// The static is filled on the first call and not at program start, so the strings are built only
// when a receipt writer is first needed. C++ makes that first call safe to race: other threads
// wait until the spec is complete.
const WriterSpec& salesReceiptSpec()
{
    static const WriterSpec spec = salesSpec(QStringLiteral("WriteSalesReceipt"), QStringLiteral("SalesReceipt"),
                                             QStringLiteral("Sales Receipts  "), kHeader, kLines);
    return spec;
}

// The result is the frame's own, passed back unchanged; receipt rules belong in the tables above,
// where both passes pick them up.
bool WriteSalesReceipt(WriterEnv& env, bool bValidate)
{
    return runWriter(salesReceiptSpec(), env, bValidate);
}

} // namespace hvn::txn
