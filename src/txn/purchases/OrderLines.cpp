#include "txn/purchases/OrderLines.h"

#include "core/Numbers.h"
#include "lists/Customers.h"
#include "lists/Items.h"
#include "lists/ListReports.h"
#include "lists/SimpleLists.h"
#include "txn/common/Billable.h"

namespace hvn::txn {

namespace {

constexpr qint64 kInventoryKind = 2;
constexpr long kOverflow = 6;

} // namespace

LineResult runOrderLine(WriterPass& pass, TxnDraft& draft, int row, std::span<const LineStep> steps)
{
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
    const double cost = core::parseNumber(w.cell(u"Rate")).value_or(0);
    lists::WriteItem(w.pass.lists(), name, cost, w.cell(u"Description"), true);
    return w.set(u"ItemName", name);
}

LineResult orderRateOrZeroAmountColumn(LineWork& w)
{
    const QString rate = w.cell(u"Rate");
    if (rate.isEmpty())
        return LineResult::success();
    const auto v = core::parseNumber(rate);
    if (!v)
        return w.mismatch(QStringLiteral("Rate"), rate);
    return *v != 0 ? w.set(u"Rate", *v) : w.set(u"Amount", core::Money());
}

LineResult orderRateColumn(LineWork& w)
{
    const QString rate = w.cell(u"Rate");
    if (rate.isEmpty())
        return LineResult::success();
    const auto v = core::parseNumber(rate);
    return v ? w.set(u"Rate", *v) : w.mismatch(QStringLiteral("Rate"), rate);
}

LineResult orderCustomerColumn(LineWork& w)
{
    const QString name = w.cell(u"Customer");
    if (name.isEmpty())
        return LineResult::success();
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
    if (!w.pass.facts().SdkAtLeast7 || part.isEmpty())
        return LineResult::success();
    return w.set(u"ManufacturerPartNumber", part);
}

LineResult itemsClassColumn(LineWork& w)
{
    const QString cls = w.cell(u"Items Class");
    if (cls.isEmpty())
        return LineResult::success();
    lists::WriteClass(w.pass.lists(), cls);
    return w.set(u"ClassName", cls);
}

LineResult orderSiteColumn(LineWork& w)
{
    const QString site = w.cell(u"Inventory Site");
    if (w.itemName().isEmpty() || !w.pass.facts().InventorySites || site.isEmpty()
        || w.itemKind() != kInventoryKind)
        return LineResult::success();
    lists::WriteInventorySite(w.pass.lists(), site);
    return w.set(u"InventorySiteName", site);
}

LineResult purchaseTaxCodeColumns(LineWork& w)
{
    const session::CompanyFacts& f = w.pass.facts();
    if (const QString code = w.cell(u"Items Sales Tax Code"); !code.isEmpty() && f.Country != u"US" && f.SdkAtLeast6)
        if (LineResult r = w.set(u"SalesTaxCodeName", code); !r.ok)
            return r;
    if (const QString code = w.cell(u"Sales Tax Code"); !code.isEmpty() && w.pass.nonUSEdition())
        return w.set(u"TaxCodeName", code);
    return LineResult::success();
}

} // namespace hvn::txn
