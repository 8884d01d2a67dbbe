/*
 * Turns the charge cells of a row into item lines on a transaction draft. writeChargeLines walks
 * the list built from the options and hands each filled amount to writeChargeLine, which parses it
 * and adds the line. Both mark the draft before adding and roll back to their mark on failure.
 * Once the lines are in, the tax totals still unset are zeroed if one of them was the tax.
 */
#include "txn/common/ChargeLines.h"

#include "core/Numbers.h"
#include "core/Text.h"
#include "objlib/AppObject.h"
#include "objlib/Session.h"
#include "settings/Options.h"

namespace hvn::txn {

std::vector<ChargeLine> chargeLines(const settings::Options& o)
{
    return {
        {o.ShipItem, QStringLiteral("Shipping")},
        {o.HandlingItem, QStringLiteral("Handling")},
        {o.DiscountItem, QStringLiteral("Discount")},
        {o.TaxItem, QStringLiteral("SalesTax"), true},
    };
}

namespace {

// The totals the edition works a transaction's tax into.
std::vector<const char16_t*> taxTotals(const app::CompanyFacts* facts)
{
    // Without company facts the single US total is used.
    if (facts && !facts->usEdition())
        return {u"Tax1Total", u"Tax2Total"};
    return {u"SalesTaxTotal"};
}

QString placeOf(const TxnDraft& draft)
{
    // The fallback name serves a kind that takes no charge lines: its refusal still has to report
    // a place.
    const QString name = kindWriters(draft.record().kind()).chargeLine;
    return writerPlace(name.isEmpty() ? QStringLiteral("WriteInvoiceLine") : name);
}

} // namespace

LineResult writeChargeLine(TxnDraft& draft, int row, const QString& item, QString& amount)
{
    const QString where = placeOf(draft);
    if (kindWriters(draft.record().kind()).chargeLine.isEmpty())
        return LineResult::failure(where, 3, QStringLiteral("A %1 takes no charge lines").arg(draft.record().display()),
                                   kLibraryRefused);
    amount = core::trim(amount);
    if (amount.isEmpty())
        return LineResult::success();
    const auto money = core::Money::parseAmount(amount);
    if (!money)
        return LineResult::failure(where, 2, QStringLiteral("Type mismatch: the amount \"%1\" is not a number").arg(amount),
                                   kTypeMismatch);
    if (*money == core::Money())
        return LineResult::success();

    // Marked before the line is added, so a refused item or amount does not leave a half-filled
    // line behind.
    const TxnDraft::Mark mark = draft.mark();
    objlib::Line& line = draft.addItemLine(row, LineRole::Charge);
    LineResult r = setMember(line, u"ItemName", item, where, 4);
    if (r.ok)
        r = setMember(line, u"Amount", *money, where, 5);
    if (!r.ok)
        draft.rollback(mark);
    return r;
}

LineResult writeChargeLines(TxnDraft& draft, const core::Grid& fg3, int row, LineContext& ctx)
{
    if (!ctx.options || !ctx.options->chkEcom.checked)
        return LineResult::success();
    // writeChargeLine undoes only its own line. With Shipping added and Handling refused, this
    // mark takes the Shipping line out too.
    const TxnDraft::Mark mark = draft.mark();
    bool taxGiven = false;
    for (const ChargeLine& c : chargeLines(*ctx.options)) {
        QString amount = core::trim(fg3.cell(row, c.amountCaption));
        if (amount.isEmpty())
            continue;
        // Success alone does not show that a line was added: a tax of "0.00" succeeds and adds
        // none. The count before and after tells the two apart.
        const std::size_t before = draft.itemOrigins().size();
        LineResult r = writeChargeLine(draft, row, c.item, amount);
        if (!r.ok) {
            draft.rollback(mark);
            return r;
        }
        taxGiven = taxGiven || (c.isTax && draft.itemOrigins().size() > before);
    }
    objlib::Record& txn = draft.record();
    // A total the record's shape lacks is passed over, and one already set keeps its value.
    for (const char16_t* total : taxGiven ? taxTotals(ctx.facts) : std::vector<const char16_t*>{})
        if (txn.shape().indexOf(total) >= 0 && !txn.isSet(total))
            txn.set(total, core::Money());
    return LineResult::success();
}

} // namespace hvn::txn
