// The invoice header: 27 steps over the group's first row, in the order the list records are
// made, all of them shared sales steps.
#include "txn/invoices/InvoiceWriter.h"

#include "txn/common/SalesHeader.h"

#include <array>

namespace hvn::txn {

namespace {

using C = Conv;
using W = When;

// Step numbers are keys as well as order: the mixed writer drops step 2, drops 27 for credit memos
// and gives 4 another special function, while the sales-order writer replaces 12 and changes the
// condition of 23. Each finds its step by number, so a renumbered row would make them alter the
// wrong step or none. Customer must stay ahead of 4 and 12, because the functions those writers
// put there read CustomerName from the draft.
const std::array<HeaderStep, 27> kSteps{{
    {1, u"Transaction Date", u"TxnDate", C::Date, W::Always, nullptr, nullptr},
    {2, u"Is Tax Included", u"IsTaxIncluded", C::YesOrUnset, W::TaxIncluded, nullptr, nullptr},
    {3, u"Customer", nullptr, C::Text, W::Always, nullptr, &customerStep},
    {4, nullptr, nullptr, C::Text, W::Always, nullptr, &arAccountByEditionStep},
    {5, u"Ship Date", u"ShipDate", C::Date, W::Always, nullptr, nullptr},
    {6, u"Is Pending", u"IsPending", C::YesOrNo, W::Always, nullptr, nullptr},
    {7, u"Template Name", u"TemplateName", C::Text, W::Always, nullptr, nullptr},
    {8, u"To Be Printed", u"IsToBePrinted", C::YesOrUnset, W::Always, nullptr, nullptr},
    {9, u"To Be E-Mailed", u"IsToBeEmailed", C::YesOrUnset, W::Sdk6, nullptr, nullptr},
    {10, u"Other", u"Other", C::Text, W::Sdk6, nullptr, nullptr},
    {11, nullptr, nullptr, C::Text, W::Always, nullptr, &refNumberStep},
    {12, u"Terms", u"TermsName", C::Text, W::Always, &makeTerms, nullptr},
    {13, u"PO Number", u"PONumber", C::First25, W::Always, nullptr, nullptr},
    {14, nullptr, nullptr, C::Text, W::Always, nullptr, &billToStep},
    {15, nullptr, nullptr, C::Text, W::Always, nullptr, &shipToStep},
    {16, u"Rep", u"SalesRepName", C::Text, W::Always, &makeRep, nullptr},
    {17, u"Due Date", u"DueDate", C::Date, W::Always, nullptr, nullptr},
    {18, u"Ship Method", u"ShipMethodName", C::Text, W::Always, &makeShipMethod, nullptr},
    {19, u"Customer Message", nullptr, C::Text, W::Always, nullptr, &customerMessageStep},
    {20, u"Memo", u"Memo", C::Text, W::Always, nullptr, nullptr},
    {21, u"Class", u"ClassName", C::Text, W::Always, &makeClass, nullptr},
    {22, u"FOB", u"FOB", C::Text, W::Always, nullptr, nullptr},
    {23, u"Exchange Rate", u"ExchangeRate", C::Double, W::MultiCurrency, nullptr, nullptr},
    {24, u"AR Account", nullptr, C::Text, W::Always, nullptr, &arAccountColumnStep},
    {25, u"Tax1Total", u"Tax1Total", C::Money, W::NonUS, nullptr, nullptr},
    {26, u"Tax2Total", u"Tax2Total", C::Money, W::NonUS, nullptr, nullptr},
    {27, u"AmountIncludesVAT", u"AmountIncludesVAT", C::YesOrNo, W::NonUS, nullptr, nullptr},
}};

} // namespace

// The span views kSteps itself, which lasts as long as the program; a writer needing a different
// header copies each step and changes the copy, so plain invoices keep theirs.
std::span<const HeaderStep> invoiceHeaderSteps()
{
    return kSteps;
}

// Always runs the unaltered table, so a writer with changed steps cannot use this as its header
// function: its changes would be passed over.
LineResult invoiceHeader(WriterPass& pass, TxnDraft& draft, int row)
{
    return runHeaderSteps(pass, draft, row, kSteps);
}

} // namespace hvn::txn
