// Sales orders: the invoice's columns without A/R account, pending flag, non-US tax totals or
// service dates; yes-words take "1" and "-1" too, the exchange rate follows "To Be Printed"
// (US multicurrency only) and the terms come last.
#include "txn/sales/SalesTxnWriters.h"

#include "txn/sales/SalesTable.h"

#include <array>

namespace hvn::txn {

namespace {

using C = Conv;
using W = When;

// All three yes-flags here use YesOrUnsetNumbers, while the other sales kinds use YesOrUnset; a
// flag row copied from one of them would stop taking "1" and "-1". The customer step is
// customerStep, not the variant without cards that credit memos and estimates use. Number 4 is
// skipped, so the 21 rows run up to 22, and a new row means raising the size as well as choosing a
// number.
const std::array<HeaderStep, 21> kHeader{{
    {1, u"Transaction Date", u"TxnDate", C::Date, W::Always, nullptr, nullptr},
    {2, u"Is Tax Included", u"IsTaxIncluded", C::YesOrUnsetNumbers, W::TaxIncluded, nullptr, nullptr},
    {3, u"Customer", nullptr, C::Text, W::Always, nullptr, &customerStep},
    {5, u"Ship Date", u"ShipDate", C::Date, W::Always, nullptr, nullptr},
    {6, u"Template Name", u"TemplateName", C::Text, W::Always, nullptr, nullptr},
    {7, u"To Be Printed", u"IsToBePrinted", C::YesOrUnsetNumbers, W::Always, nullptr, nullptr},
    {8, u"Exchange Rate", u"ExchangeRate", C::Double, W::MultiCurrencyOnly, nullptr, nullptr},
    {9, u"To Be E-Mailed", u"IsToBeEmailed", C::YesOrUnsetNumbers, W::Sdk6, nullptr, nullptr},
    {10, u"Other", u"Other", C::Text, W::Sdk6, nullptr, nullptr},
    {11, nullptr, nullptr, C::Text, W::Always, nullptr, &refNumberStep},
    {12, u"PO Number", u"PONumber", C::First25, W::Always, nullptr, nullptr},
    {13, nullptr, nullptr, C::Text, W::Always, nullptr, &billToStep},
    {14, nullptr, nullptr, C::Text, W::Always, nullptr, &shipToStep},
    {15, u"Rep", u"SalesRepName", C::Text, W::Always, &makeRep, nullptr},
    {16, u"Due Date", u"DueDate", C::Date, W::Always, nullptr, nullptr},
    {17, u"Ship Method", u"ShipMethodName", C::Text, W::Always, &makeShipMethod, nullptr},
    {18, u"Customer Message", nullptr, C::Text, W::Always, nullptr, &customerMessageStep},
    {19, u"Memo", u"Memo", C::Text, W::Always, nullptr, nullptr},
    {20, u"Class", u"ClassName", C::Text, W::Always, &makeClass, nullptr},
    {21, u"FOB", u"FOB", C::Text, W::Always, nullptr, nullptr},
    {22, u"Terms", u"TermsName", C::Text, W::Always, &makeTerms, nullptr},
}};

// Numbers 1 and 10 have no row, so a step's number is not its position: siteAndSerialColumns is 9
// and the tax code after it is 11, though they are the eighth and ninth entries. Look steps up by
// number, not by index.
constexpr LineStep kLines[] = {
    {2, &itemColumn},   {3, &quantityColumn}, {4, &descriptionColumn},    {5, &priceOrAmountColumn}, {6, &lineClassColumn},
    {7, &otherColumns}, {8, &unitColumn},     {9, &siteAndSerialColumns}, {11, &taxCodeColumn},
};

} // namespace

const WriterSpec& salesOrderSpec()
{
    // Both tables live at namespace scope and so outlast the spec's use of them; moving them into
    // a function as plain locals would break any view of them that the spec keeps.
    static const WriterSpec spec = salesSpec(QStringLiteral("WriteSalesOrder"), QStringLiteral("SalesOrder"),
                                             QStringLiteral("Sales Orders  "), kHeader, kLines);
    return spec;
}

// Called once for each pass, with the same columns and steps both times; just the flag tells the
// passes apart.
bool WriteSalesOrder(WriterEnv& env, bool bValidate)
{
    return runWriter(salesOrderSpec(), env, bValidate);
}

} // namespace hvn::txn
