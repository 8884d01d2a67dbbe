/*
 * Turns one row of a purchase order into one item line. runOrderLine adds the line and passes a
 * single LineWork through the writer's table, where each column reads its own cell and sets its
 * field. A blank cell counts as success and leaves the field unset, while the first failure ends
 * the row. The step number kept in LineWork lets a failure name the column it came from.
 */
#include "txn/purchases/OrderLines.h"

#include "core/Numbers.h"
#include "lists/Customers.h"
#include "lists/Items.h"
#include "lists/ListReports.h"
#include "txn/common/Billable.h"

namespace hvn::txn {

namespace {

constexpr long kOverflow = 6;

} // namespace

LineResult runOrderLine(WriterPass& pass, TxnDraft& draft, int row, std::span<const LineStep> steps)
{
    // The line joins the draft before any column runs, so it is already there when a column fails.
    LineWork w{pass, draft, draft.addItemLine(row, LineRole::Row), row};
    for (const LineStep& s : steps) {
        w.step = s.step;
        if (LineResult r = s.column(w); !r.ok)
            return r;
    }
    return LineResult::success();
}

LineResult orderItemColumn(LineWork& w)
{
    const QString name = w.cell(u"Item");
    if (name.isEmpty())
        return LineResult::success();
    // A "Rate" such as "abc" counts as 0 here because it only prices a new item; the rate column
    // rejects the same cell with a mismatch.
    const double cost = core::parseNumber(w.cell(u"Rate")).value_or(0);
    lists::WriteItem(w.pass.lists(), name, cost, w.cell(u"Description"), true);
    return w.set(u"ItemName", name);
}

// "Rate" as the line's rate; a rate of 0 as the amount 0 instead when asked.
LineResult rateColumn(LineWork& w, bool zeroIsAmount)
{
    const QString rate = w.cell(u"Rate");
    if (rate.isEmpty())
        return LineResult::success();
    const auto v = core::parseNumber(rate);
    if (!v)
        return w.mismatch(QStringLiteral("Rate"), rate);
    return *v == 0 && zeroIsAmount ? w.set(u"Amount", core::Money()) : w.set(u"Rate", *v);
}

LineResult orderRateOrZeroAmountColumn(LineWork& w)
{
    return rateColumn(w, true);
}
LineResult orderRateColumn(LineWork& w)
{
    return rateColumn(w, false);
}

LineResult orderCustomerColumn(LineWork& w)
{
    const QString name = w.cell(u"Customer");
    if (name.isEmpty())
        return LineResult::success();
    // Each attempt passes a changed name to the lambda, and r.name is the one that was accepted.
    // The line must take that name: if "Smith" clashes and becomes "Smith_1", the cell's text
    // would point at the other list's entry.
    const lists::ClashRetry r = lists::writeWithClashRetries(
        name, [&](const QString& tried) { return lists::WriteCustomerName(w.pass.lists(), tried); });
    if (!r.ok)
        return LineResult::failure(writerPlace(w.pass.spec().writerName), w.step, r.error, kOverflow);
    return w.set(u"CustomerName", r.name);
}

LineResult orderBillableColumn(LineWork& w)
{
    const QString billable = w.cell(u"Billable");
    return billable.isEmpty() ? LineResult::success() : w.set(u"BillableStatus", qint64(ReturnBillableStatus(billable)));
}

LineResult manufacturerPartColumn(LineWork& w)
{
    const QString part = w.cell(u"Manuf Part Number");
    // Below SDK 7 a filled cell is passed over without an error.
    if (!w.pass.facts().SdkAtLeast7 || part.isEmpty())
        return LineResult::success();
    return w.set(u"ManufacturerPartNumber", part);
}

} // namespace hvn::txn
