// Estimates: one bill-to address, no A/R account, ship or pending data; each line takes a
// markup, and every estimate is marked as an estimate option.
#include "txn/sales/SalesTxnWriters.h"

#include "core/Numbers.h"
#include "core/Text.h"
#include "txn/sales/SalesTable.h"

#include <array>

namespace hvn::txn {

namespace {

using C = Conv;
using W = When;

// The size counts rows, not the highest number: 4 is not used, so 1 to 3 and 5 to 22 make 21. The
// last row has no caption because its value comes from the conversion and not from a cell; give it
// a caption and the mark would look as if it depended on the import file.
const std::array<HeaderStep, 21> kHeader{{
    {1, u"Transaction Date", u"TxnDate", C::Date, W::Always, nullptr, nullptr},
    {2, u"Is Tax Included", u"IsTaxIncluded", C::YesOrUnset, W::TaxIncluded, nullptr, nullptr},
    {3, u"Customer", nullptr, C::Text, W::Always, nullptr, &customerWithoutCardsStep},
    {5, u"Template Name", u"TemplateName", C::Text, W::Always, nullptr, nullptr},
    {6, u"To Be Printed", u"IsToBePrinted", C::YesOrUnset, W::Always, nullptr, nullptr},
    {7, u"To Be E-Mailed", u"IsToBeEmailed", C::YesOrUnset, W::Sdk6, nullptr, nullptr},
    {8, u"Other", u"Other", C::Text, W::Sdk6, nullptr, nullptr},
    {9, nullptr, nullptr, C::Text, W::Always, nullptr, &refNumberStep},
    {10, u"PO Number", u"PONumber", C::First25, W::Always, nullptr, nullptr},
    {11, nullptr, nullptr, C::Text, W::Always, nullptr, &billToStep},
    {12, u"Rep", u"SalesRepName", C::Text, W::Always, &makeRep, nullptr},
    {13, u"Terms", u"TermsName", C::Text, W::Always, &makeTerms, nullptr},
    {14, u"Due Date", u"DueDate", C::Date, W::Always, nullptr, nullptr},
    {15, u"Customer Message", nullptr, C::Text, W::Always, nullptr, &customerMessageStep},
    {16, u"Memo", u"Memo", C::Text, W::Always, nullptr, nullptr},
    {17, u"Class", u"ClassName", C::Text, W::Always, &makeClass, nullptr},
    {18, u"FOB", u"FOB", C::Text, W::Always, nullptr, nullptr},
    {19, u"Exchange Rate", u"ExchangeRate", C::Double, W::MultiCurrency, nullptr, nullptr},
    {20, u"Tax1Total", u"Tax1Total", C::Money, W::NonUS, nullptr, nullptr},
    {21, u"Tax2Total", u"Tax2Total", C::Money, W::NonUS, nullptr, nullptr},
    {22, nullptr, u"EstimateOption", C::AlwaysTrue, W::Always, nullptr, nullptr},
}};

// Three outcomes: a blank cell leaves the markup unset, a number is stored, and other text is
// reported with the column name and the text itself. The test is whether a number was parsed, not
// its size, so "0" is stored as a markup of zero and is not taken for a blank.
LineResult markupColumn(LineWork& w)
{
    const QString text = w.cell(u"Markup");
    if (text.isEmpty())
        return LineResult::success();
    const auto v = core::parseNumber(text);
    return v ? w.set(u"Markup", *v) : w.mismatch(QStringLiteral("Markup"), text);
}

// There is no blank check as in markupColumn, so the flag is set on each line, even one without a
// markup, from whatever the yes-word test answers.
LineResult markupIsPercentColumn(LineWork& w)
{
    return w.set(u"MarkupIsPercent", core::isYesWord(w.cell(u"Markup Is Percent")));
}

// The markup and its percent flag are separate steps that read separate cells; neither looks at
// the other's result. An estimate line has no step for service dates or for sites and serial
// numbers.
constexpr LineStep kLines[] = {
    {2, &itemColumn},      {3, &quantityColumn}, {4, &descriptionColumn},     {5, &priceOrAmountColumn},
    {7, &lineClassColumn}, {8, &markupColumn},   {9, &markupIsPercentColumn}, {10, &otherColumns},
    {12, &unitColumn},     {13, &taxCodeColumn},
};

} // namespace

const WriterSpec& estimateSpec()
{
    // Built on the first call and kept until the program ends, so the returned reference can be
    // held between passes.
    static const WriterSpec spec = salesSpec(QStringLiteral("WriteEstimate"), QStringLiteral("Estimate"),
                                             QStringLiteral("Estimates  "), kHeader, kLines);
    return spec;
}

bool WriteEstimate(WriterEnv& env, bool bValidate)
{
    return runWriter(estimateSpec(), env, bValidate);
}

} // namespace hvn::txn
