// Credit memos: the invoice's columns in their own order, without FOB or non-US tax totals;
// the customer writer gets no card data, and the exchange rate comes last.
#include "txn/sales/CreditMemoWriter.h"

#include "txn/sales/SalesTable.h"

#include <array>

namespace hvn::txn {

namespace {

using C = Conv;
using W = When;

// A row with a member name copies its column there, after the make function, if there is one, has
// dealt with the list entry it refers to; a row without a member leaves the work to the function
// in its last slot. The receivables account is handled twice, by edition in row 4 and from its own
// column in row 22, so a change to one needs a look at the other. The size is written by hand: too
// small fails to compile, too large leaves empty rows at the end.
const std::array<HeaderStep, 23> kHeader{{
    {1, u"Transaction Date", u"TxnDate", C::Date, W::Always, nullptr, nullptr},
    {2, u"Is Tax Included", u"IsTaxIncluded", C::YesOrUnset, W::TaxIncluded, nullptr, nullptr},
    {3, u"Customer", nullptr, C::Text, W::Always, nullptr, &customerWithoutCardsStep},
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
    {22, u"AR Account", nullptr, C::Text, W::Always, nullptr, &arAccountColumnStep},
    {23, u"Exchange Rate", u"ExchangeRate", C::Double, W::MultiCurrency, nullptr, nullptr},
}};

// The length is deduced here, so a line step can be added without touching a count.
constexpr LineStep kLines[] = {
    {1, &itemColumn},           {2, &quantityColumn},    {3, &descriptionColumn}, {4, &priceOrAmountColumn},
    {5, &lineClassColumn},      {6, &serviceDateColumn}, {7, &otherColumns},      {8, &unitColumn},
    {9, &siteAndSerialColumns}, {10, &taxCodeColumn},
};

} // namespace

// Runs the same kHeader that creditMemoSpec hands to the frame, so an edit to the table reaches
// both callers. The A/R account flag belongs to the spec and does not come with this call.
LineResult creditMemoHeader(WriterPass& pass, TxnDraft& draft, int row)
{
    return runHeaderSteps(pass, draft, row, kHeader);
}

LineResult creditMemoLine(WriterPass& pass, TxnDraft& draft, int row)
{
    return runLineSteps(pass, draft, row, kLines);
}

const WriterSpec& creditMemoSpec()
{
    // The lambda gives a moment where the table can still be changed; once it returns, the spec is
    // const and shared by all later calls.
    static const WriterSpec spec = [] {
        WriterSpec s = salesSpec(QStringLiteral("WriteCreditMemo"), QStringLiteral("CreditMemo"),
                                 QStringLiteral("Credit Memos "), kHeader, kLines);
        s.checkARAccount = true;
        return s;
    }();
    return spec;
}

// Both passes use the one spec, so nothing stored in it may depend on bValidate.
bool WriteCreditMemo(WriterEnv& env, bool bValidate)
{
    return runWriter(creditMemoSpec(), env, bValidate);
}

} // namespace hvn::txn
