// The invoice's item line of one row: item (made first, through the item-account writer when
// that option is on), quantity, description, price or amount, class, service date, units, site,
// serial or lot number, tax code, then the numbered item columns of the e-commerce layout.
#include "txn/invoices/InvoiceWriter.h"

#include "txn/common/SalesLines.h"

namespace hvn::txn {

namespace {

constexpr LineStep kLineSteps[] = {
    {2, &itemOrAccountColumn},   {3, &quantityColumn},    {4, &descriptionColumn}, {5, &priceOrAmountColumn},
    {6, &lineClassColumn},       {7, &serviceDateColumn}, {8, &otherColumns},      {9, &unitColumn},
    {10, &siteAndSerialColumns}, {11, &taxCodeColumn},
};

} // namespace

std::span<const LineStep> invoiceLineSteps()
{
    return kLineSteps;
}

std::vector<LineStep> invoiceLineStepsWithout(int step)
{
    std::vector<LineStep> steps;
    for (const LineStep& s : kLineSteps)
        if (s.step != step)
            steps.push_back(s);
    return steps;
}

LineResult invoiceLine(WriterPass& pass, TxnDraft& draft, int row)
{
    return runLineSteps(pass, draft, row, kLineSteps);
}

} // namespace hvn::txn
