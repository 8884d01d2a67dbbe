/*
 * Turns the numbered item columns of one grid row into item lines on a draft. All groups are
 * parsed first, so an unreadable number ends the call before the draft is touched. Then one line
 * is added and filled per group, and a refused member takes back the lines of the whole call. The
 * list writers run while a line is being filled, and taking lines back does not undo what they
 * did.
 */
#include "txn/common/ItemGroups.h"

#include "core/Text.h"
#include "objlib/AppObject.h"
#include "settings/Options.h"

namespace hvn::txn {

namespace {

QString caption(const char16_t* stem, int n)
{
    return QString::fromUtf16(stem) + QString::number(n);
}

LineResult mismatch(const QString& where, int step, const QString& column, const QString& text)
{
    // The two-argument arg fills both places in one pass, so a cell text that itself holds "%2" is
    // quoted as it stands.
    return LineResult::failure(where, step, QStringLiteral("Type mismatch: \"%1\" in %2 is not a number").arg(text, column),
                               kTypeMismatch);
}

// Editions whose tax codes are their own list and are never created from a line.
bool taxCodeEdition(const app::CompanyFacts* facts)
{
    return facts && facts->NonUSEdition;
}

LineResult fillLine(objlib::Line& line, const ItemGroup& g, LineContext& ctx, const QString& where)
{
    // Called before the line cites the item, so that a missing item can be made first. With
    // UseAmount the price handed over is the amount as read, not divided by the quantity.
    if (ctx.lists.item)
        ctx.lists.item(g.item, g.price, g.description);
    LineResult r = setMember(line, u"ItemName", g.item, where, 7);
    // r carries the first failure down the chain: once it is not ok, no later member is set. A
    // blank quantity is set as 0, not left out.
    if (r.ok)
        r = setMember(line, u"Quantity", g.quantity, where, 8);
    if (r.ok && g.amount)
        r = setMember(line, u"Amount", *g.amount, where, 9);
    // The reader fills either the amount or the rate, never both, so the two share step 9.
    if (r.ok && g.rate)
        r = setMember(line, u"Rate", *g.rate, where, 9);
    if (r.ok && !g.description.isEmpty())
        r = setMember(line, u"Desc", g.description, where, 10);
    if (r.ok && !g.className.isEmpty())
        r = setMember(line, u"ClassName", g.className, where, 11);
    if (!r.ok || g.taxCode.isEmpty())
        return r;
    if (taxCodeEdition(ctx.facts))
        return setMember(line, u"TaxCodeName", g.taxCode, where, 12);
    if (ctx.lists.salesTaxCode)
        ctx.lists.salesTaxCode(g.taxCode);
    return setMember(line, u"SalesTaxCodeName", g.taxCode, where, 12);
}

} // namespace

ItemGroupsRead readItemGroups(const core::Grid& fg3, int row, bool useAmount, const QString& where)
{
    ItemGroupsRead out;
    for (int n = 1; n <= kItemGroups; ++n) {
        ItemGroup g;
        g.number = n;
        g.item = core::trim(fg3.cell(row, caption(u"Item", n)));
        // Tested before the other cells are parsed, so "abc" in Quantity4 beside an empty Item4 is
        // no error. Gaps are allowed: Item1 and Item3 alone give two groups.
        if (g.item.isEmpty())
            continue;
        g.description = core::trim(fg3.cell(row, caption(u"Description", n)));

        const QString qtyColumn = caption(u"Quantity", n);
        const QString qty = core::trim(fg3.cell(row, qtyColumn));
        if (!qty.isEmpty()) {
            const auto v = core::parseNumber(qty);
            if (!v) {
                out.result = mismatch(where, 3, qtyColumn, qty);
                return out;
            }
            g.quantity = *v;
        }

        const QString priceColumn = caption(useAmount ? u"Amount" : u"Price", n);
        const QString price = core::trim(fg3.cell(row, priceColumn));
        if (!price.isEmpty()) {
            if (useAmount) {
                const auto m = core::Money::parseAmount(price);
                if (!m) {
                    out.result = mismatch(where, 4, priceColumn, price);
                    return out;
                }
                g.price = m->toDouble();
                // A cell of "0.00" leaves the line's Amount unset, whereas a price of 0 in the
                // other branch is still set as a rate of 0.
                if (*m != core::Money())
                    g.amount = *m;
            } else {
                const auto v = core::parseNumber(price);
                if (!v) {
                    out.result = mismatch(where, 4, priceColumn, price);
                    return out;
                }
                g.price = *v;
                g.rate = *v;
            }
        }
        g.className = core::trim(fg3.cell(row, caption(u"Item Line Class", n)));
        g.taxCode = core::trim(fg3.cell(row, caption(u"Item Line Sales Tax Code", n)));
        out.groups.push_back(std::move(g));
    }
    return out;
}

bool hasItemGroups(const core::Grid& fg3, int row)
{
    for (int n = 1; n <= kItemGroups; ++n)
        if (!core::trim(fg3.cell(row, caption(u"Item", n))).isEmpty())
            return true;
    return false;
}

LineResult writeItemGroups(TxnDraft& draft, const core::Grid& fg3, int row, LineContext& ctx)
{
    const QString name = kindWriters(draft.record().kind()).itemGroups;
    // A kind without item groups, such as CreditMemo, has no writer name of its own, so its
    // refusal is placed under the invoice writer's.
    const QString where = writerPlace(name.isEmpty() ? QStringLiteral("WriteInvoiceLineFields") : name);
    if (name.isEmpty())
        return LineResult::failure(
            where, 5, QStringLiteral("A %1 takes no numbered item columns").arg(draft.record().display()), kLibraryRefused);
    const bool useAmount = ctx.options && ctx.options->UseAmount;
    ItemGroupsRead read = readItemGroups(fg3, row, useAmount, where);
    if (!read.result.ok)
        return read.result;

    return draft.addLines(
        read.groups, [&]() -> objlib::Line& { return draft.addItemLine(row, LineRole::Group); },
        [&](objlib::Line& line, const ItemGroup& g) { return fillLine(line, g, ctx, where); });
}

} // namespace hvn::txn
