/*
 * Turns a transaction's lines into intents, each saying what one line or group member asks of one
 * stock item, in base units and home currency, with purchases positive and sales negative. The
 * transaction's kind picks the direction and the costing rule. intentsOf only reads the record;
 * keepBasis then writes onto the lines the amounts, rates and units the intents were built from,
 * and putMoved the result of the costing. An intent points back to its line by index and to its
 * group member by part, both from 1, so the lines must not be reordered between these steps.
 */
#include "objlib/stock/StockLines.h"
#include "core/Decimal.h"
#include "objlib/records/LineQuantity.h"
#include "objlib/records/NameKey.h"
#include "objlib/records/TypeCodes.h"
#include "objlib/store/ListStore.h"
#include "objlib/records/GroupParts.h"
#include "objlib/tax/Tax.h"
#include "objlib/store/LineItems.h"
#include <cmath>
#include <map>

namespace hvn::objlib::Stock {

namespace {

// Each row gives the kind, the sign of its quantities, the costing rule and whether it counts
// towards the received total of a serial or lot number. Vendor credits carry that last flag too,
// so returning 2 of a lot lowers what was received by 2, while a sale leaves it alone.
constexpr KindMove kMoves[] = {
    {u"Bill", 1, Rule::AtAmount, true},
    {u"Check", 1, Rule::AtAmount, true},
    {u"CreditCardCharge", 1, Rule::AtAmount, true},
    {u"ItemReceipt", 1, Rule::AtAmount, true},
    {u"VendorCredit", -1, Rule::AtAmount, true},
    {u"CreditCardCredit", -1, Rule::AtAmount, true},
    {u"Invoice", -1, Rule::AtAverage, false},
    {u"SalesReceipt", -1, Rule::AtAverage, false},
    {u"CreditMemo", 1, Rule::AtAverage, false},
    // Adjustments say their own quantity and value: the direction is not used.
    {u"InventoryAdjustment", 1, Rule::Adjust, true},
};

} // namespace

// Null means that the kind moves no stock, and callers use it to pass over the whole record.
const KindMove* moveOf(QStringView kind)
{
    for (const KindMove& m : kMoves)
        if (kind == m.kind)
            return &m;
    return nullptr;
}

const KindMove* moveOf(const Record& rec)
{
    // Runs of records are often of one kind, so the last answer is kept, per thread and so without
    // a lock. A record without a definition is looked up by its kind each time, since a null
    // pointer can't tell two kinds apart.
    static thread_local const TxnKindDef* last = nullptr;
    static thread_local const KindMove* lastMove = nullptr;
    if (!rec.txnDef() || rec.txnDef() != last) {
        lastMove = moveOf(rec.kind());
        last = rec.txnDef();
    }
    return lastMove;
}

const QString& linesOf(const KindMove& m)
{
    static const QString items = QStringLiteral("ItemLines");
    static const QString adjustments = QStringLiteral("AdjustmentLines");
    return m.rule == Rule::Adjust ? adjustments : items;
}

bool isStock(qint64 type)
{
    return type == InventoryItem || type == AssemblyItem;
}

std::optional<ItemFacts> itemFacts(Db& db, const QString& name)
{
    static const ListKindDef* const items = listKind(u"Item");
    if (name.isEmpty())
        return std::nullopt;
    // The row keeps the item's type beside its record: a member of another type needs no record
    // decoded.
    const QString fold = foldKey(name);
    const std::optional<ListRow> row = ListStore::findInKind(db, items->kind, fold);
    if (!row || (!isStock(row->typeCode) && row->typeCode != GroupItem))
        return std::nullopt;
    return factsOf(ListStore::peekRecord(db, *items, fold));
}

// Gives nothing for a missing item and for any type that is neither stock nor a group, so callers
// need only one test. Members are filled in for groups alone.
std::optional<ItemFacts> factsOf(const Record* item)
{
    if (!item || (!isStock(item->ItemType()) && item->ItemType() != GroupItem))
        return std::nullopt;
    ItemFacts f{item->rowId,
                item->integer(u"ItemType"),
                item->FullName(),
                item->number(u"PurchaseCost"),
                item->text(u"UnitOfMeasureSetName"),
                {}};
    if (f.type == GroupItem)
        for (const GroupParts::Member& m : GroupParts::membersOf(*item))
            f.members.emplace_back(m.item, m.per);
    return f;
}

std::optional<double> unitRatio(Db& db, const ItemFacts& item, const QString& unit)
{
    // A blank unit means the base unit. A named one is matched by name or abbreviation after
    // folding, and its ratio is the number of base units in it: 3 of a unit with ratio 12 count as
    // 36. Nothing comes back when the item has no set or the set lacks the unit, which is not the
    // same as 1.
    if (unit.trimmed().isEmpty())
        return 1.0;
    static const ListKindDef* const sets = listKind(u"UnitOfMeasureSet");
    const Record* set = item.unitSet.isEmpty() ? nullptr : ListStore::peekRecord(db, *sets, foldKey(item.unitSet));
    if (!set)
        return std::nullopt;
    const QString key = foldKey(unit.trimmed());
    if (foldKey(set->text(u"BaseUnitName")) == key || foldKey(set->text(u"BaseUnitAbbreviation")) == key)
        return 1.0;
    if (const LineList* related = set->findLines(QStringLiteral("RelatedUnits")))
        for (int i = 1; i <= related->Count(); ++i) {
            const Line& u = *related->Item(i);
            if (foldKey(u.text(u"Name")) == key || foldKey(u.text(u"Abbreviation")) == key)
                return u.number(u"ConversionRatio");
        }
    return std::nullopt;
}

namespace {

const core::Money kOverflow = core::Money::fromUnits(core::Money::OverflowUnits);

// The rate a transaction's amounts take to the home currency: 1 where it keeps none.
double homeRate(const Record& rec)
{
    // A rate that is unset, 0 or negative counts as 1, so it can't wipe out an amount or turn its
    // sign.
    const double r = rec.number(u"ExchangeRate");
    return rec.isSet(u"ExchangeRate") && r > 0 ? r : 1.0;
}

// An amount without the tax it includes, in the home currency: less its tax, times the rate,
// rounded once.
core::Money homeValue(core::Money amount, const std::optional<Tax::Included>& tax, double rate)
{
    // The tax comes off before the conversion: 120.00 with 20.00 of tax in it, at a rate of 1.5,
    // gives 150.00. A result too large becomes the overflow amount and not a wrong figure.
    const core::Money free = tax ? Tax::lessTax(amount, *tax) : amount;
    return rate == 1.0 ? free : core::Decimal::scaled(free, rate).value_or(kOverflow);
}

Input adjustmentInput(const Line& line)
{
    Input in;
    in.rule = Rule::Adjust;
    // A new figure wins over a difference when both are set. With neither quantity set the
    // quantity stays 0, which makes an adjustment of value alone.
    if (line.isSet(u"NewQuantity"))
        in.newQuantity = line.number(u"NewQuantity");
    else if (line.isSet(u"QuantityDifference"))
        in.quantity = line.number(u"QuantityDifference");
    // A value difference flagged as computed came from an earlier costing, through putMoved, and
    // was not asked for. Leaving it out lets the move be costed at the average again; taking it as
    // given would freeze the old cost.
    if (line.isSet(u"NewValue"))
        in.newValue = core::Money::fromDouble(line.number(u"NewValue"));
    else if (line.isSet(u"ValueDifference") && !line.flag(u"IsValueComputed"))
        in.value = line.money(u"ValueDifference");
    return in;
}

// A group line moves its inventory members: as the parts the save kept, or, for a line of a file
// that kept none, as the group lists them now at their costs.
void addMembers(Db& db, const KindMove& m, const Record& rec, const Line& line, const ItemFacts& group, Intent base,
                std::vector<Intent>& out)
{
    const double quantity = TxnRules::lineQuantity(line);
    // Parts kept on the line win over the group's present members, so a later change to the group
    // doesn't alter what a saved line moves.
    std::optional<GroupParts::Parts> parts = GroupParts::read(line);
    if (!parts) {
        parts.emplace();
        for (const auto& [name, per] : group.members) {
            const std::optional<ItemFacts> member = itemFacts(db, name);
            parts->parts.push_back({name, per, member ? member->purchaseCost : 0, {}, {}, 0, 0, std::nullopt});
        }
    }
    const double rate = homeRate(rec);
    const bool included = rec.flag(u"AmountIncludesVAT") || rec.flag(u"IsTaxIncluded");
    for (std::size_t k = 0; k < parts->parts.size(); ++k) {
        const GroupParts::Part& p = parts->parts[k];
        const std::optional<ItemFacts> member = itemFacts(db, p.item);
        if (!member || !isStock(member->type))
            continue;
        Intent part = base;
        // Numbered by its place among all the parts, with those that aren't stock counted too,
        // because keepBasis uses the number to find the part again. If the second of three parts
        // is a service, the others are still 1 and 3.
        part.part = int(k) + 1;
        part.item = member->id;
        part.itemName = member->name;
        part.purchaseCost = member->purchaseCost;
        part.in.rule = m.rule;
        // An invoice for 2 of a group that holds 3 of the member moves -6.
        part.in.quantity = m.direction * quantity * p.per;
        if (m.rule == Rule::AtAmount) {
            // Priced as its members, each goes in at its amount less its own tax, at home; a group
            // with a price of its own puts its members in at their costs.
            core::Money value;
            if (parts->members) {
                const std::optional<Tax::Included> tax = included && !p.code.isEmpty()
                                                           ? std::optional(Tax::Included{p.rate, p.rate2})
                                                           : std::nullopt;
                value = homeValue(p.amount, tax, rate);
                part.rate = rate;
                if (tax)
                    part.taxRates = std::pair(tax->rate, tax->rate2);
            } else {
                value = core::Decimal::productAtCents(std::abs(part.in.quantity), p.price).value_or(kOverflow);
            }
            part.in.value = m.direction < 0 ? -value : value;
        }
        out.push_back(std::move(part));
    }
}

} // namespace

std::vector<Intent> intentsOf(Db& db, const Record& rec, LineItems& items)
{
    std::vector<Intent> out;
    const KindMove* m = moveOf(rec);
    const LineList* lines = m ? rec.findLines(linesOf(*m)) : nullptr;
    for (int i = 1; lines && i <= lines->Count(); ++i) {
        const Line& line = *lines->Item(i);
        const std::optional<ItemFacts> item = factsOf(items.of(line));
        if (!item)
            continue;
        Intent it;
        it.index = i;
        it.receives = m->receives;
        if (item->type == GroupItem) {
            // An adjustment line naming a group moves nothing.
            if (m->rule != Rule::Adjust)
                addMembers(db, *m, rec, line, *item, it, out);
            continue;
        }
        it.item = item->id;
        it.itemName = item->name;
        it.purchaseCost = item->purchaseCost;
        if (m->rule == Rule::Adjust) {
            it.in = adjustmentInput(line);
        } else {
            it.in.rule = m->rule;
            it.unit = line.text(u"UnitOfMeasure").trimmed();
            it.unitRatio = unitRatio(db, *item, it.unit);
            // An unknown unit is counted as the base unit here, but unitRatio stays empty, so a
            // caller can still tell that the unit wasn't found.
            it.in.quantity = m->direction * TxnRules::lineQuantity(line) * it.unitRatio.value_or(1.0);
            if (m->rule == Rule::AtAmount) {
                const std::optional<Tax::Included> tax = Tax::includedRates(db, items, rec, line);
                it.rate = homeRate(rec);
                if (tax)
                    it.taxRates = std::pair(tax->rate, tax->rate2);
                const core::Money value = homeValue(line.money(u"Amount"), tax, it.rate);
                // The value takes the same sign as the quantity: a vendor credit for 4 units at
                // 100.00 asks for -4 and -100.00.
                it.in.value = m->direction < 0 ? -value : value;
            }
        }
        // A line with both numbers is tracked by its serial number alone. Group members never
        // reach this point, so their intents carry no number.
        if (const QString serial = line.text(u"SerialNumber").trimmed(); !serial.isEmpty())
            it.numberKind = u'S', it.number = serial;
        else if (const QString lot = line.text(u"LotNumber").trimmed(); !lot.isEmpty())
            it.numberKind = u'L', it.number = lot;
        out.push_back(std::move(it));
    }
    return out;
}

void keepBasis(Record& rec, const std::vector<Intent>& intents)
{
    const KindMove* m = moveOf(rec);
    if (!m || m->rule == Rule::Adjust)
        return;
    LineList& lines = rec.lines(linesOf(*m));
    // Found once for the list's shape, not once a line.
    static constexpr core::Literal16 kKept[] = {u"StockValue",    u"StockRate", u"StockTaxRate",
                                                u"StockTax2Rate", u"StockUnit", u"StockUnitRatio"};
    int kept[std::size(kKept)];
    for (std::size_t k = 0; k < std::size(kKept); ++k)
        kept[k] = lines.shape().indexOf(kKept[k]);
    // What an earlier save kept is cleared on every line first. Otherwise a line whose item, unit
    // or tax has since changed would still show the old basis, as the steps below write only what
    // applies now. A field the list's shape doesn't have gives a negative index and is skipped.
    for (int i = 1; i <= lines.Count(); ++i)
        for (const int at : kept)
            if (at >= 0)
                lines.Item(i)->putAt(at, Value());
    for (const Intent& it : intents)
        if (it.part == 0 && !it.unit.isEmpty() && it.unitRatio) {
            lines.Item(it.index)->put(u"StockUnit", it.unit);
            lines.Item(it.index)->put(u"StockUnitRatio", *it.unitRatio);
        }
    // Sales and returns are costed at the average, so they have no amount to keep, only the unit.
    if (m->rule != Rule::AtAmount)
        return;
    // Each group line's parts are read once, given the values of all their members, and written
    // back once after the loop.
    std::map<int, GroupParts::Parts> groups;
    for (const Intent& it : intents) {
        Line& line = *lines.Item(it.index);
        const core::Money value = it.in.value.value_or(core::Money());
        // Undoes the sign that intentsOf put on, so a vendor credit's -100.00 is kept as 100.00,
        // like the line's own amount.
        const core::Money unsigned_ = m->direction < 0 ? -value : value;
        if (it.part != 0) {
            auto found = groups.find(it.index);
            if (found == groups.end()) {
                const std::optional<GroupParts::Parts> kept = GroupParts::read(line);
                if (!kept)
                    continue;
                found = groups.emplace(it.index, *kept).first;
            }
            // Part numbers start at 1 and the vector at 0; the check keeps a number past the end
            // from writing outside it.
            if (std::size_t(it.part) <= found->second.parts.size())
                found->second.parts[std::size_t(it.part) - 1].value = unsigned_;
            continue;
        }
        line.put(u"StockValue", unsigned_);
        line.put(u"StockRate", it.rate);
        if (it.taxRates) {
            line.put(u"StockTaxRate", it.taxRates->first);
            line.put(u"StockTax2Rate", it.taxRates->second);
        }
    }
    for (const auto& [index, parts] : groups)
        GroupParts::write(*lines.Item(index), parts);
}

qint64 lineRow(const Line& line)
{
    // The id is the text TL followed by the row's number, so TL42 gives 42. An id in another form
    // gives 0, as does a line that has none yet.
    const QString id = line.TxnLineID();
    return id.startsWith(u"TL") ? id.mid(2).toLongLong() : 0;
}

void putMoved(Line& line, const KindMove& m, const Intent& it, const Moved& moved)
{
    line.put(u"QuantityDifference", moved.quantity);
    line.put(u"ValueDifference", moved.value);
    // Marks a value the adjustment didn't ask for, so that adjustmentInput passes over it when the
    // record is saved again.
    if (m.rule == Rule::Adjust && !it.in.value && !it.in.newValue)
        line.put(u"IsValueComputed", true);
}

bool moveNumber(Db& db, const Intent& it, double dq)
{
    if (it.number.isEmpty() || it.part != 0)
        return true;
    // Adds to the number's row, or starts one. Receiving 5 of a lot makes received and quantity
    // both 5; selling 2 then passes a dq of -2, leaving received at 5 and quantity at 3. The row
    // stays when its quantity gets back to 0, so a number once received and since sold can still
    // be recognised.
    StmtUse s = db.prepare("INSERT INTO stock_number (item, kind, number, received, quantity) VALUES (?1, ?2, ?3, ?4, ?5) "
                           "ON CONFLICT (item, kind, number) DO UPDATE SET received = received + excluded.received, "
                           "quantity = quantity + excluded.quantity");
    if (!s)
        return false;
    const bool ok = s->bind(1, it.item)
                        .bind(2, QString(it.numberKind))
                        .bind(3, it.number)
                        .bindReal(4, it.receives ? dq : 0.0)
                        .bindReal(5, dq)
                        .run();
    return ok;
}

} // namespace hvn::objlib::Stock
