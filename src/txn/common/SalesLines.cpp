/*
 * Turns one row into one item line of the draft by running column functions over a shared
 * LineWork, which carries the pass, the draft, the new line and the current step. A blank cell
 * leaves its member unset, except that a blank price can still take a price-level rate. The
 * columns meet through the line itself: the item step stores ItemName, and the price, amount, site
 * and serial steps read it back, so the item step has to come before them in a writer's table. The
 * price-level and tax-remark steps read CustomerName from the draft record, which has to be set by
 * then.
 */
#include "txn/common/SalesLines.h"

#include "core/Numbers.h"
#include "core/Text.h"
#include "lists/Items.h"
#include "lists/SimpleLists.h"
#include "objlib/AppObject.h"
#include "session/TxnLookups.h"
#include "settings/Options.h"
#include "txn/common/CustomerTax.h"
#include "txn/common/ItemGroups.h"
#include "txn/common/SalesHeader.h"

namespace hvn::txn {

namespace {

constexpr qint64 kSubtotalKind = 5;
constexpr qint64 kInventoryKind = 2;
constexpr qint64 kAssemblyKind = 11;

// An empty answer from the session clears `found` and succeeds, leaving the price to the caller.
// An answer that does not parse sets `found` and fails, so the result has to be tested as well as
// `found`.
LineResult levelRate(const LineWork& w, double basePrice, bool& found)
{
    const QString level = session::RetrievePriceLevelPrice(w.pass.session(), w.draft.record().text(u"CustomerName"),
                                                           w.itemName(), basePrice);
    found = !level.isEmpty();
    if (!found)
        return LineResult::success();
    const auto rate = core::parseNumber(level, core::Regional::plain()); // the lookup writes the plain form
    return rate ? setRateTwice(w, *rate) : w.mismatch(QStringLiteral("Price"), level);
}

// The four cases of the price table: the "Price" cell P given or blank, the customer price
// levels on or off.
LineResult priceBlankNoLevels(LineWork&, double)
{
    return LineResult::success();
}

LineResult priceBlankLevels(LineWork& w, double)
{
    // A line without an item has no own price to raise: no level price is asked for it.
    const objlib::RecordPtr item = w.item();
    if (!item)
        return LineResult::success();
    bool found = false;
    // Without a level price the line keeps its rate unset, so `found` is not looked at here.
    return levelRate(w, item->number(u"SalesPrice"), found);
}

// A nonzero price goes straight to Rate. A zero on an item other than a subtotal sets Rate to -1,
// then 0, then Amount to zero; without an item, or on a subtotal, it sends nothing.
LineResult priceGivenNoLevels(LineWork& w, double p)
{
    if (p != 0)
        return w.set(u"Rate", p);
    if (w.itemName().isEmpty() || w.itemKind() == kSubtotalKind)
        return LineResult::success();
    LineResult r = setRateTwice(w, 0.0);
    return r.ok ? w.set(u"Amount", core::Money()) : r;
}

LineResult priceGivenLevels(LineWork& w, double p)
{
    bool found = false;
    // The typed price is the base of the lookup, and a level price wins over it. With no level
    // price, 12.5 sets Rate to 12.5, while 0 sets just a zero Amount, without the -1 step or the
    // item test of priceGivenNoLevels.
    const LineResult r = levelRate(w, p, found);
    if (!r.ok || found)
        return r;
    return p != 0 ? w.set(u"Rate", p) : w.set(u"Amount", core::Money());
}

using PriceCase = LineResult (*)(LineWork&, double);
// [P given][price levels ticked]
constexpr PriceCase kPriceCases[2][2] = {
    {&priceBlankNoLevels, &priceBlankLevels},
    {&priceGivenNoLevels, &priceGivenLevels},
};

double newItemPrice(const LineWork& w)
{
    // With the use-amount option a new item gets price 0, as priceOrAmountColumn does not read
    // "Price" in that mode either. Otherwise a blank or unreadable price counts as 0 here, and the
    // unreadable one is left for priceOrAmountColumn to report.
    return w.pass.options().UseAmount ? 0 : core::parseNumber(w.cell(u"Price")).value_or(0);
}

} // namespace

LineResult setRateTwice(const LineWork& w, double rate)
{
    LineResult r = w.set(u"Rate", -1.0);
    return r.ok ? w.set(u"Rate", rate) : r;
}

QString LineWork::itemName() const
{
    // Read from the line and not from the cell, so it is empty until an item column has set
    // ItemName.
    return core::trim(line.text(u"ItemName"));
}

objlib::RecordPtr LineWork::item() const
{
    // Looked up on each call rather than kept, because an item column can set the name between two
    // calls.
    const QString name = itemName();
    return name.isEmpty() ? nullptr : pass.env().app.Items().Find(name);
}

qint64 LineWork::itemKind() const
{
    const objlib::RecordPtr i = item();
    // 0 matches none of the kind constants above, so a line without an item fails each of those
    // tests.
    return i ? i->ItemType() : 0;
}

LineResult LineWork::set(objlib::MemberName member, const objlib::Value& v) const
{
    return setWriterMember(line, member, v, pass.spec().writerName, step);
}

LineResult LineWork::mismatch(const QString& caption, const QString& text) const
{
    return cellMismatch(pass, step, caption, text);
}

LineResult runLineSteps(WriterPass& pass, TxnDraft& draft, int row, std::span<const LineStep> steps)
{
    // The line is added whatever the row holds: a blank item gives a description-only line.
    LineWork w{pass, draft, draft.addItemLine(row, LineRole::Row), row};
    for (const LineStep& s : steps) {
        // set and mismatch pass this number on, so it has to be current before the column runs.
        w.step = s.step;
        if (LineResult r = s.column(w); !r.ok)
            return r;
    }
    const settings::Options& o = pass.options();
    // A kind without numbered columns (credit memos) fails only a row that fills them.
    if (o.FileType == 1 && o.chkEcom.checked && hasItemGroups(pass.env().fg3, row))
        return writeItemGroups(draft, pass.env().fg3, row, pass.lines());
    return LineResult::success();
}

RowStep lineTable(std::span<const LineStep> steps)
{
    // The lambda copies the span, not the steps behind it, so the table has to outlive the
    // returned RowStep, as one with static storage does.
    return [steps](WriterPass& pass, TxnDraft& draft, int row) { return runLineSteps(pass, draft, row, steps); };
}

namespace {

// The item the row's "Item" cell names, read once by either step.
LineResult namedItem(LineWork& w, const QString& name)
{
    if (name.isEmpty())
        return LineResult::success();
    // An item already known is left as it is; the row's price and description serve for a new one
    // alone.
    if (!lists::ItemKnown(w.pass.lists(), name))
        lists::WriteItem(w.pass.lists(), name, newItemPrice(w), w.cell(u"Description"), false);
    return w.set(u"ItemName", name);
}

} // namespace

LineResult itemColumn(LineWork& w)
{
    return namedItem(w, w.cell(u"Item"));
}

LineResult itemOrAccountColumn(LineWork& w)
{
    const QString name = w.cell(u"Item");
    if (name.isEmpty() || !w.pass.options().ItemAcct)
        return namedItem(w, name);
    // No ItemKnown test comes first, unlike in namedItem: with the option on, the item writer is
    // called for known items too.
    lists::WriteItemAcct(w.pass.lists(), name, newItemPrice(w), w.cell(u"Description"), w.cell(u"Item Account"));
    return w.set(u"ItemName", name);
}

LineResult quantityColumn(LineWork& w)
{
    return quantityFrom(w, u"Quantity");
}

LineResult quantityFrom(LineWork& w, core::Literal16 caption)
{
    bool blank = false;
    // `blank` keeps an empty cell, which is skipped, apart from one that does not convert, which
    // fails.
    const auto v = w.pass.number(w.row, caption, blank);
    if (blank)
        return LineResult::success();
    if (!v)
        return w.mismatch(caption.toString(), w.cell(caption));
    if (*v != 0)
        return w.set(u"Quantity", *v);
    LineResult r = w.set(u"Quantity", -1.0);
    return r.ok ? w.set(u"Quantity", 0.0) : r;
}

LineResult descriptionColumn(LineWork& w)
{
    const QString d = w.cell(u"Description");
    return d.isEmpty() ? LineResult::success() : w.set(u"Desc", d);
}

LineResult priceOrAmountColumn(LineWork& w)
{
    const settings::Options& o = w.pass.options();
    if (o.UseAmount) {
        const QString amount = w.cell(u"Amount");
        // This test comes before the parsing, so without an item on file, or on a subtotal, even
        // an unreadable amount is ignored.
        if (amount.isEmpty() || !w.item() || w.itemKind() == kSubtotalKind)
            return LineResult::success();
        // Both readings have to succeed: the number tells whether the amount is zero, the money
        // value is what is sent. "0.00" reads as 0 and sends a default Money.
        const auto value = core::parseNumber(amount);
        const auto money = core::Money::parseAmount(amount);
        if (!value || !money)
            return w.mismatch(QStringLiteral("Amount"), amount);
        return w.set(u"Amount", *value == 0 ? core::Money() : *money);
    }
    bool blank = false;
    const auto price = w.pass.number(w.row, u"Price", blank);
    if (!blank && !price)
        return w.mismatch(QStringLiteral("Price"), w.cell(u"Price"));
    // "12.50" with levels ticked picks [1][1], priceGivenLevels. A typed 0 counts as given too,
    // which is why the row comes from `blank` and not from the value.
    return kPriceCases[blank ? 0 : 1][o.chkPriceLevels.checked ? 1 : 0](w, price.value_or(0));
}

LineResult lineClassColumn(LineWork& w)
{
    const QString cls = w.cell(u"Item Line Class");
    if (cls.isEmpty())
        return LineResult::success();
    lists::WriteClass(w.pass.lists(), cls);
    return w.set(u"ClassName", cls);
}

LineResult serviceDateColumn(LineWork& w)
{
    const QString date = w.cell(u"Service Date");
    if (date.isEmpty())
        return LineResult::success();
    const auto d = core::parseDate(date);
    return d ? w.set(u"ServiceDate", *d) : w.mismatch(QStringLiteral("Service Date"), date);
}

LineResult otherColumns(LineWork& w)
{
    if (!w.pass.facts().SdkAtLeast6)
        return LineResult::success();
    // Caption and member have the same name, so one literal both reads the cell and sets the line.
    for (const core::Literal16 other : {core::Literal16(u"Other1"), core::Literal16(u"Other2")})
        if (const QString v = w.cell(other); !v.isEmpty())
            if (LineResult r = w.set(other, v); !r.ok)
                return r;
    return LineResult::success();
}

LineResult unitColumn(LineWork& w)
{
    const QString unit = w.cell(u"Unit of Measure");
    const mapping::UomTable* units = w.pass.units();
    if (!w.pass.facts().UseUOM || unit.isEmpty() || !units)
        return LineResult::success();
    QString name = units->unitName(unit, mapping::LookupColumn::Name);
    if (name.isEmpty())
        name = units->unitName(unit, mapping::LookupColumn::Code);
    // A unit found by neither name nor code is dropped without a failure, and the line goes
    // without one.
    return name.isEmpty() ? LineResult::success() : w.set(u"UnitOfMeasure", name);
}

LineResult siteAndSerialColumns(LineWork& w)
{
    return siteAndSerialOf(w, w.pass.facts().SalesSerialLot, true);
}

LineResult siteAndSerialOf(LineWork& w, bool serialLot, bool siteOnAssemblies)
{
    const QString site = w.cell(u"Inventory Site");
    const QString serial = w.cell(u"Serial/Lot Number");
    const bool wantSite = w.pass.facts().InventorySites && !site.isEmpty();
    const bool wantSerial = serialLot && !serial.isEmpty();
    // Tested before itemKind, so a row with nothing to send costs no item lookup.
    if ((!wantSite && !wantSerial) || w.itemName().isEmpty())
        return LineResult::success();
    const qint64 kind = w.itemKind();
    if (kind != kInventoryKind && kind != kAssemblyKind)
        return LineResult::success();
    // Parts take the site in either case, assemblies when siteOnAssemblies is set. On an assembly
    // without that flag the site is skipped, but the serial or lot number below is still written.
    if (wantSite && (kind == kInventoryKind || siteOnAssemblies)) {
        lists::WriteInventorySite(w.pass.lists(), site);
        if (LineResult r = w.set(u"InventorySiteName", site); !r.ok)
            return r;
    }
    if (wantSerial) {
        // The company preference picks the member for the same cell; with any other setting the
        // text is ignored.
        const QString tracking = w.pass.env().app.Company().Preferences().SerialOrLotTracking;
        if (tracking == u"SerialNumber")
            return w.set(u"SerialNumber", serial);
        if (tracking == u"LotNumber")
            return w.set(u"LotNumber", serial);
    }
    return LineResult::success();
}

LineResult taxCodeColumn(LineWork& w)
{
    const QString code = w.cell(u"Sales Tax Code");
    if (code.isEmpty())
        return LineResult::success();
    // These editions return here, so the untaxed-line remark belongs to the sales-tax code alone.
    if (w.pass.nonUSEdition())
        return w.set(u"TaxCodeName", code);
    const QString customer = w.draft.record().text(u"CustomerName");
    // The remark is noted on the row and stops nothing: the code is still set.
    if (const QString remark = untaxedLineRemark(w.pass.env().app, customer, code); !remark.isEmpty())
        w.pass.noteRow(w.row, remark);
    return w.set(u"SalesTaxCodeName", code);
}

} // namespace hvn::txn
