#include "objlib/stock/StockLines.h"
#include "core/Decimal.h"
#include "objlib/LineQuantity.h"
#include "objlib/NameKey.h"
#include "objlib/TypeCodes.h"
#include "objlib/store/ListStore.h"
#include "objlib/tax/Tax.h"
#include "objlib/store/LineItems.h"

namespace hvn::objlib::Stock {

namespace {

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

const KindMove* moveOf(QStringView kind)
{
    for (const KindMove& m : kMoves)
        if (kind == m.kind)
            return &m;
    return nullptr;
}

const KindMove* moveOf(const Record& rec)
{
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
    const QString fold = ListStore::foldedForLookup(name);
    const std::optional<ListRow> row = ListStore::findInKind(db, items->kind, fold);
    if (!row || (!isStock(row->typeCode) && row->typeCode != GroupItem))
        return std::nullopt;
    return factsOf(ListStore::peekRecord(db, *items, fold));
}

std::optional<ItemFacts> factsOf(const Record* item)
{
    if (!item || (!isStock(item->ItemType()) && item->ItemType() != GroupItem))
        return std::nullopt;
    ItemFacts f{item->rowId, item->integer(u"ItemType"), item->FullName(), item->number(u"PurchaseCost"),
                item->text(u"UnitOfMeasureSetName"), {}};
    if (const LineList* parts = f.type == GroupItem ? item->findLines(QStringLiteral("ComponentLines")) : nullptr)
        for (int i = 1; i <= parts->Count(); ++i)
            f.members.emplace_back(parts->Item(i)->text(u"ItemName"), TxnRules::lineQuantity(*parts->Item(i)));
    return f;
}

std::optional<double> unitRatio(Db& db, const ItemFacts& item, const QString& unit)
{
    if (unit.trimmed().isEmpty())
        return 1.0;
    static const ListKindDef* const sets = listKind(u"UnitOfMeasureSet");
    const Record* set = item.unitSet.isEmpty() ? nullptr
                                               : ListStore::peekRecord(db, *sets, ListStore::foldedForLookup(item.unitSet));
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

// A purchase line's amount without the tax it includes: the line less its own tax, so the two
// add up to the line.
core::Money withoutTax(Db& db, LineItems& items, const Record& rec, const Line& line)
{
    return line.money(u"Amount") - Tax::includedIn(db, items, rec, line);
}

Input adjustmentInput(const Line& line)
{
    Input in;
    in.rule = Rule::Adjust;
    if (line.isSet(u"NewQuantity"))
        in.newQuantity = line.number(u"NewQuantity");
    else if (line.isSet(u"QuantityDifference"))
        in.quantity = line.number(u"QuantityDifference");
    if (line.isSet(u"NewValue"))
        in.newValue = core::Money::fromDouble(line.number(u"NewValue"));
    else if (line.isSet(u"ValueDifference") && !line.flag(u"IsValueComputed"))
        in.value = line.money(u"ValueDifference");
    return in;
}

void addMembers(Db& db, const KindMove& m, const ItemFacts& group, double quantity, Intent base, std::vector<Intent>& out)
{
    for (std::size_t k = 0; k < group.members.size(); ++k) {
        const std::optional<ItemFacts> member = itemFacts(db, group.members[k].first);
        if (!member || !isStock(member->type))
            continue;
        Intent part = base;
        part.part = int(k) + 1;
        part.item = member->id;
        part.itemName = member->name;
        part.purchaseCost = member->purchaseCost;
        part.in.rule = m.rule;
        part.in.quantity = m.direction * quantity * group.members[k].second;
        // A purchase expands into the members at their own cost, as the package lists them.
        if (m.rule == Rule::AtAmount)
            part.in.value = core::Decimal::productAtCents(part.in.quantity, member->purchaseCost)
                                .value_or(core::Money::fromUnits(core::Money::OverflowUnits));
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
            if (m->rule != Rule::Adjust)
                addMembers(db, *m, *item, TxnRules::lineQuantity(line), it, out);
            continue;
        }
        it.item = item->id;
        it.itemName = item->name;
        it.purchaseCost = item->purchaseCost;
        if (m->rule == Rule::Adjust) {
            it.in = adjustmentInput(line);
        } else {
            it.in.rule = m->rule;
            const double ratio = unitRatio(db, *item, line.text(u"UnitOfMeasure")).value_or(1.0);
            it.in.quantity = m->direction * TxnRules::lineQuantity(line) * ratio;
            if (m->rule == Rule::AtAmount)
                it.in.value = m->direction < 0 ? -withoutTax(db, items, rec, line) : withoutTax(db, items, rec, line);
        }
        if (const QString serial = line.text(u"SerialNumber").trimmed(); !serial.isEmpty())
            it.numberKind = u'S', it.number = serial;
        else if (const QString lot = line.text(u"LotNumber").trimmed(); !lot.isEmpty())
            it.numberKind = u'L', it.number = lot;
        out.push_back(std::move(it));
    }
    return out;
}

qint64 lineRow(const Line& line)
{
    const QString id = line.TxnLineID();
    return id.startsWith(u"TL") ? id.mid(2).toLongLong() : 0;
}

void putMoved(Line& line, const KindMove& m, const Intent& it, const Moved& moved)
{
    line.put(u"QuantityDifference", moved.quantity);
    line.put(u"ValueDifference", moved.value);
    if (m.rule == Rule::Adjust && !it.in.value && !it.in.newValue)
        line.put(u"IsValueComputed", true);
}

bool moveNumber(Db& db, const Intent& it, double dq)
{
    if (it.number.isEmpty() || it.part != 0)
        return true;
    StmtUse s = db.prepare("INSERT INTO stock_number (item, kind, number, received, quantity) VALUES (?1, ?2, ?3, ?4, ?5) "
                           "ON CONFLICT (item, kind, number) DO UPDATE SET received = received + excluded.received, "
                           "quantity = quantity + excluded.quantity");
    if (!s)
        return false;
    const bool ok = s->bind(1, it.item).bind(2, QString(it.numberKind)).bind(3, it.number)
                        .bindReal(4, it.receives ? dq : 0.0).bindReal(5, dq).run();
    return ok;
}

} // namespace hvn::objlib::Stock
