/*
 * Works out what a transaction's lines do to inventory quantities, values and serial or lot
 * numbers, and keeps the stock tables in step. The transaction's kind decides direction and
 * costing; intentsOf turns the lines into one request per item, and check, takeBack, move and
 * rebuild start from those requests. For a rewrite, takeBack runs before move, the record is then
 * written, and settle follows, since its ledger rows need the stored ids. These three share a
 * Pending, whose dirty marks tell settle which items to cost again and from where. rebuild does
 * the work for the whole file in date order.
 */
#include "objlib/Stock.h"
#include "objlib/CompanyFile.h"
#include "objlib/ListManagers.h"
#include "objlib/ListStore.h"
#include "objlib/StockLedger.h"
#include "objlib/TxnRules.h"
#include "objlib/TxnStore.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace hvn::objlib::Stock {

using Ledgers::MoveRow;
using Ledgers::Position;

namespace {

// How the lines of a kind move stock: the direction of their quantity, the rule that values
// them, and whether they count as bringing a serial or lot number in.
struct KindMove {
    const char16_t* kind;
    int direction;
    Rule rule;
    bool receives;
};

// A kind not listed moves no stock. The two vendor credits count as receiving though they take
// goods out, with the effect that a return lowers a number's received total as well as its
// quantity.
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

const KindMove* moveOf(QStringView kind)
{
    for (const KindMove& m : kMoves)
        if (kind == m.kind)
            return &m;
    return nullptr;
}

// The same, by the transaction kind's own entry: a save asks for one kind several times over.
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

// What a line needs of an item record, taken at once: the record a lookup hands out is the
// cache's, for reading now.
struct ItemFacts {
    qint64 id = 0;
    qint64 type = 0;
    QString name;
    double purchaseCost = 0;
    QString unitSet;
    std::vector<std::pair<QString, double>> members; // a group's items and quantities
};

std::optional<ItemFacts> itemFacts(Db& db, const QString& name)
{
    static const ListKindDef* const items = listKind(u"Item");
    if (name.isEmpty())
        return std::nullopt;
    // The row keeps the item's type beside its record: a line of a service item (most lines)
    // needs no record decoded.
    const QString& fold = ListStore::foldedForLookup(name);
    const std::optional<ListRow> row = ListStore::findInKind(db, items->kind, fold);
    if (!row || (!isStock(row->typeCode) && row->typeCode != GroupItem))
        return std::nullopt;
    const Record* item = ListStore::peekRecord(db, *items, fold);
    if (!item)
        return std::nullopt;
    ItemFacts f{item->rowId, item->integer(u"ItemType"), item->FullName(), item->number(u"PurchaseCost"),
                item->text(u"UnitOfMeasureSetName"), {}};
    // Only a group carries members; for other types the list stays empty. Names are kept, not ids,
    // and addMembers looks each one up when the group is expanded.
    if (const LineList* parts = f.type == GroupItem ? item->findLines(QStringLiteral("ComponentLines")) : nullptr)
        for (int i = 1; i <= parts->Count(); ++i)
            f.members.emplace_back(parts->Item(i)->text(u"ItemName"), TxnRules::lineQuantity(*parts->Item(i)));
    return f;
}

// How many of the item's base unit one of the unit is; nothing for a unit not in its set.
std::optional<double> unitRatio(Db& db, const ItemFacts& item, const QString& unit)
{
    // A line without a unit is in base units. In a set with the base unit Each and a related unit
    // Box at ratio 12, Each gives 1, Box gives 12, and a name not in the set gives nothing.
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

// A purchase line's amount without the tax it includes, by the rate of its tax code.
core::Money withoutTax(Db& db, const Record& rec, const Line& line)
{
    const core::Money amount = line.money(u"Amount");
    if (!rec.flag(u"AmountIncludesVAT") && !rec.flag(u"IsTaxIncluded") && !line.flag(u"AmountIncludesVAT"))
        return amount;
    static const ListKindDef* const codes = listKind(u"TaxCode");
    const QString code = line.text(u"TaxCodeName");
    const Record* taxCode = code.isEmpty() ? nullptr : ListStore::peekRecord(db, *codes, ListStore::foldedForLookup(code));
    const double rate = taxCode ? taxCode->number(u"TaxRate") : 0;
    // With tax included at a rate of 10, an amount of 110.00 becomes 110 * 100 / 110 = 100.00. A
    // missing code or a zero rate leaves the amount as it is.
    return rate > 0 ? amount.times(100 / (100 + rate)).rounded(2) : amount;
}

// A serial or lot number given on any line: without one, nothing the record asks can be refused
// but its units.
bool namesANumber(const LineList* lines)
{
    if (!lines)
        return false;
    const ShapeDef& shape = lines->shape();
    const int members[] = {shape.indexOf(u"SerialNumber"), shape.indexOf(u"LotNumber")};
    for (int i = 1; i <= lines->Count(); ++i)
        for (const int at : members)
            if (at >= 0 && !lines->Item(i)->at(at).text().trimmed().isEmpty())
                return true;
    return false;
}

// What one line asks of one item.
struct Intent {
    int index = 0; // 1-based, in its list
    int part = 0;  // 0 the line's own item, n its group's n-th member
    qint64 item = 0;
    QString itemName;
    double purchaseCost = 0;
    Input in;
    QChar numberKind; // 'S' serial, 'L' lot, null for none
    QString number;
    bool receives = false;
};

Input adjustmentInput(const Line& line)
{
    Input in;
    in.rule = Rule::Adjust;
    // A new quantity or value outranks a difference, as putMoved writes the differences back
    // beside it and a later read finds both.
    if (line.isSet(u"NewQuantity"))
        in.newQuantity = line.number(u"NewQuantity");
    else if (line.isSet(u"QuantityDifference"))
        in.quantity = line.number(u"QuantityDifference");
    // A difference marked IsValueComputed was worked out by an earlier save, not given. Reading it
    // as input would fix the old value in place when the record is costed again.
    if (line.isSet(u"NewValue"))
        in.newValue = core::Money::fromDouble(line.number(u"NewValue"));
    else if (line.isSet(u"ValueDifference") && !line.flag(u"IsValueComputed"))
        in.value = line.money(u"ValueDifference");
    return in;
}

// Each stock member of the group becomes its own request, for the line's quantity times the
// member's. Selling 2 of a group that holds 3 of an item gives -1 * 2 * 3 = -6. Members that are
// not stock, nested groups among them, are passed over, and no serial or lot number is carried to
// a member.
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
            part.in.value = core::Money::fromDouble(part.in.quantity * member->purchaseCost).rounded(2);
        out.push_back(std::move(part));
    }
}

// What each line of the record that moves stock asks of which item, in line order.
std::vector<Intent> intentsOf(Db& db, const Record& rec)
{
    std::vector<Intent> out;
    const KindMove* m = moveOf(rec);
    const LineList* lines = m ? rec.findLines(linesOf(*m)) : nullptr;
    for (int i = 1; lines && i <= lines->Count(); ++i) {
        const Line& line = *lines->Item(i);
        const std::optional<ItemFacts> item = itemFacts(db, line.text(u"ItemName"));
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
            // A unit outside the item's set counts as the base unit here; checkUnits is where it
            // gets reported. Two boxes of 12 on an invoice come to -1 * 2 * 12 = -24.
            const double ratio = unitRatio(db, *item, line.text(u"UnitOfMeasure")).value_or(1.0);
            it.in.quantity = m->direction * TxnRules::lineQuantity(line) * ratio;
            // The value takes the sign of the direction: 100.00 on a bill is 100.00 in, on a
            // vendor credit -100.00. Kinds valued at average leave it unset for cost to work out.
            if (m->rule == Rule::AtAmount)
                it.in.value = m->direction < 0 ? -withoutTax(db, rec, line) : withoutTax(db, rec, line);
        }
        if (const QString serial = line.text(u"SerialNumber").trimmed(); !serial.isEmpty())
            it.numberKind = u'S', it.number = serial;
        else if (const QString lot = line.text(u"LotNumber").trimmed(); !lot.isEmpty())
            it.numberKind = u'L', it.number = lot;
        out.push_back(std::move(it));
    }
    return out;
}

// Selling lowers quantity but not received, so a received total above zero shows that the number
// came in through a receiving line.
struct NumberOnHand {
    double received = 0;
    double quantity = 0;
};

NumberOnHand readNumber(Db& db, qint64 item, QChar kind, const QString& number)
{
    NumberOnHand out;
    Stmt* s = db.prepare("SELECT received, quantity FROM stock_number WHERE item = ?1 AND kind = ?2 AND number = ?3");
    if (!s)
        return out;
    s->bind(1, item).bind(2, QString(kind)).bind(3, number);
    if (s->step())
        out = {s->real(0), s->real(1)};
    s->reset();
    return out;
}

bool moveNumber(Db& db, const Intent& it, double dq)
{
    if (it.number.isEmpty() || it.part != 0)
        return true;
    // There is one row per item, kind and number, and moves add to it. A bill for 10 of a lot
    // makes received 10 and quantity 10; an invoice for 4 leaves 10 and 6; a vendor credit for 2
    // then leaves 8 and 4.
    Stmt* s = db.prepare("INSERT INTO stock_number (item, kind, number, received, quantity) VALUES (?1, ?2, ?3, ?4, ?5) "
                         "ON CONFLICT (item, kind, number) DO UPDATE SET received = received + excluded.received, "
                         "quantity = quantity + excluded.quantity");
    if (!s)
        return false;
    const bool ok = s->bind(1, it.item).bind(2, QString(it.numberKind)).bind(3, it.number)
                        .bindReal(4, it.receives ? dq : 0.0).bindReal(5, dq).run();
    s->reset();
    return ok;
}

// The quantity a line's number moves: what its move says, or, before it has moved, what it asks.
double numberQuantity(const Intent& it)
{
    // A line that sets a new quantity has no known difference until cost has run, so it counts as
    // 0 here and check does not refuse it.
    return it.in.rule == Rule::Adjust && it.in.newQuantity ? 0.0 : it.in.quantity;
}

double purchaseCostOf(Db& db, qint64 item)
{
    Stmt* s = db.prepare("SELECT json_extract(data, '$.m.PurchaseCost') FROM list_record WHERE id = ?1");
    if (!s)
        return 0;
    s->bind(1, item);
    const double cost = s->step() ? s->real(0) : 0.0;
    s->reset();
    return cost;
}

QString nameOf(const Record& rec)
{
    const QString ref = rec.text(u"RefNumber");
    return QStringLiteral("%1 \"%2\"").arg(rec.txnDef()->display, ref.isEmpty() ? rec.TxnID() : ref);
}

QString qty(double q)
{
    return QString::number(q, 'g', 12);
}

qint64 lineRow(const Line& line)
{
    const QString id = line.TxnLineID();
    // "TL42" gives 42, the number that stands for the line in its ledger rows. An id that does not
    // start this way gives 0.
    return id.startsWith(u"TL") ? id.mid(2).toLongLong() : 0;
}

void putMoved(Line& line, const KindMove& m, const Intent& it, const Moved& moved)
{
    line.put(u"QuantityDifference", moved.quantity);
    line.put(u"ValueDifference", moved.value);
    // The mark tells adjustmentInput on a later save that ValueDifference is a result and not an
    // input.
    if (m.rule == Rule::Adjust && !it.in.value && !it.in.newValue)
        line.put(u"IsValueComputed", true);
}

void checkUnits(Db& db, const Record& rec, const KindMove& m, ErrorList& out)
{
    const LineList* lines = rec.findLines(linesOf(m));
    for (int i = 1; lines && i <= lines->Count(); ++i) {
        const Line& line = *lines->Item(i);
        const QString unit = line.text(u"UnitOfMeasure").trimmed();
        if (unit.isEmpty())
            continue;
        const std::optional<ItemFacts> item = itemFacts(db, line.text(u"ItemName"));
        if (item && isStock(item->type) && !unitRatio(db, *item, unit))
            out.add(err::InvalidReference,
                    QStringLiteral("%1 line %2: the unit of measure \"%3\" is not in the unit set of the item \"%4\"")
                        .arg(nameOf(rec)).arg(i).arg(unit, item->name));
    }
}

} // namespace

bool addTables(Db& db)
{
    return Ledgers::createTables(db);
}

bool openItem(Db& db, const Record& item)
{
    const qint64 type = item.integer(u"ItemType");
    if (item.kind() != u"Item" || !isStock(type))
        return true;
    const double q = item.number(u"QuantityOnHand");
    const double cost = item.number(u"PurchaseCost");
    const core::Money v = core::Money::fromDouble(q * cost).rounded(2);
    // The opening and the current figures start out equal: 10 at a cost of 2.5 store 25.00 for
    // both values and an average of 2.5. As the row is replaced whole, calling this for an item
    // that has already moved resets its current figures to the item record's quantity.
    Stmt* s = db.prepare("INSERT OR REPLACE INTO stock (item, opening_quantity, opening_value, quantity, value, average) "
                         "VALUES (?1, ?2, ?3, ?2, ?3, ?4)");
    if (!s)
        return false;
    s->bind(1, item.rowId).bindReal(2, q).bind(3, qint64(v.units()));
    if (std::abs(q) >= kQuantityEps)
        s->bindReal(4, v.toDouble() / q);
    else
        s->bindNull(4);
    const bool ok = s->run();
    s->reset();
    return ok;
}

// The tables are read as they stand, so for a record already stored its old moves count too unless
// takeBack has run first. Problems are added to the list and the remaining lines are still
// checked.
void check(Db& db, const Record& rec, ErrorList& out)
{
    struct Taken {
        double received = 0;
        double quantity = 0;
    };
    const KindMove* m = moveOf(rec);
    if (!m)
        return;
    checkUnits(db, rec, *m, out);
    if (!namesANumber(rec.findLines(linesOf(*m))))
        return;
    // Sums what earlier lines of this record did to each number, as nothing is written while
    // checking. With 5 of a lot on hand, two lines of 3 would each pass alone, but the second
    // finds 5 - 3 = 2 left, comes to -1 and is refused.
    std::map<std::tuple<qint64, QChar, QString>, Taken> taken;
    for (const Intent& it : intentsOf(db, rec)) {
        if (it.number.isEmpty())
            continue;
        const double dq = numberQuantity(it);
        const QString where = QStringLiteral("%1 line %2").arg(nameOf(rec)).arg(it.index);
        // Zero passes as well as one, since an adjustment may change only the value or set a new
        // quantity.
        if (it.numberKind == u'S' && std::abs(std::abs(dq) - 1) > kQuantityEps && std::abs(dq) > kQuantityEps) {
            out.add(err::Overdrawn, QStringLiteral("%1: the serial number \"%2\" of the item \"%3\" stands for one unit, "
                                                   "not %4").arg(where, it.number, it.itemName, qty(std::abs(dq))));
            continue;
        }
        Taken& t = taken[{it.item, it.numberKind, it.number}];
        const NumberOnHand held = readNumber(db, it.item, it.numberKind, it.number);
        const double before = held.quantity + t.quantity;
        t.quantity += dq;
        if (it.receives && dq > 0)
            t.received += dq;
        // Earlier lines count here too, so a bill that lists the same serial number twice is
        // refused at the second line.
        if (it.numberKind == u'S' && it.receives && dq > 0 && before > kQuantityEps) {
            out.add(err::Overdrawn, QStringLiteral("%1: the serial number \"%2\" of the item \"%3\" is on hand already")
                                        .arg(where, it.number, it.itemName));
            continue;
        }
        if (dq >= 0)
            continue;
        const double after = held.quantity + t.quantity;
        // The floor for a serial number is 0 once it has been received and -1 if it never was.
        // With nothing recorded for it, a first sale gives -1 and passes, and a second gives -2
        // and is refused.
        const bool received = held.received + t.received > kQuantityEps;
        // A number nothing brought in (a company that tracks numbers on sales alone) may still
        // be sold once; a lot of unknown quantity is not held to one.
        if (it.numberKind == u'S' && after < (received ? 0.0 : -1.0) - kQuantityEps)
            out.add(err::Overdrawn, QStringLiteral("%1: the serial number \"%2\" of the item \"%3\" has been sold already")
                                        .arg(where, it.number, it.itemName));
        else if (it.numberKind == u'L' && received && after < -kQuantityEps)
            out.add(err::Overdrawn, QStringLiteral("%1 takes %2 of the lot \"%3\" of the item \"%4\", "
                                                   "but only %5 of that lot is on hand")
                                        .arg(where, qty(-dq), it.number, it.itemName, qty(after - dq)));
    }
}

void showOnHand(Db& db, Record& item)
{
    const qint64 type = item.integer(u"ItemType");
    if (item.kind() != u"Item" || item.rowId == 0 || !isStock(type))
        return;
    const Figures held = Ledgers::current(db, item.rowId).value_or(Figures{});
    item.put(u"QuantityOnHand", held.quantity);
    item.put(u"TotalValue", held.value);
    // The average is rounded to five decimals: 10.00 over 3 gives 3.33333. It is cleared when
    // nothing is on hand and for a negative quantity as well.
    if (held.quantity > kQuantityEps)
        item.put(u"AverageCost", std::round(held.value.toDouble() / held.quantity * 1e5) / 1e5);
    else
        item.unset(u"AverageCost");
}

// What one write has moved so far.
struct Pending {
    // A costed line waits here between move and settle, because the record and line ids its ledger
    // row needs may not exist until the record is written.
    struct Planned {
        Intent it;
        Moved moved;
        Figures after;
    };
    std::map<qint64, Position> dirty;      // item: the first move to work forward from
    std::map<qint64, bool> fast;           // item of the record: nothing of it placed after the record
    std::map<qint64, Figures> held;        // item of the record: its figures after the record's lines
    std::vector<Planned> planned;
    const KindMove* kind = nullptr;

    void markDirty(qint64 item, const Position& at)
    {
        // Only the earliest position is kept per item, ordered by date, transaction, line and
        // part; a replay from there covers the later ones.
        const auto it = dirty.find(item);
        if (it == dirty.end())
            dirty.emplace(item, at);
        else if (std::tie(at.date, at.txn, at.line, at.part)
                 < std::tie(it->second.date, it->second.txn, it->second.line, it->second.part))
            it->second = at;
    }
};

Ledger::Ledger(Db& db) : m_db(db), m_pending(std::make_unique<Pending>()) {}

Ledger::~Ledger() = default;

bool Ledger::takeBack(const Record& stored)
{
    const KindMove* m = moveOf(stored);
    if (!m)
        return true;
    std::vector<std::pair<qint64, Position>> first;
    if (!Ledgers::remove(m_db, stored.rowId, first))
        return false;
    // Moves that came after the removed rows were costed on figures that no longer hold, so the
    // items are marked for settle to replay.
    for (const auto& [item, at] : first)
        m_pending->markDirty(item, at);
    // The number gets back the stored QuantityDifference, which is what it really moved; the
    // line's own request can differ, as for a line that set a new quantity.
    const LineList* lines = stored.findLines(linesOf(*m));
    for (const Intent& it : intentsOf(m_db, stored))
        if (!it.number.isEmpty() && !moveNumber(m_db, it, -lines->Item(it.index)->number(u"QuantityDifference")))
            return false;
    return true;
}

bool Ledger::move(Record& rec)
{
    Pending& p = *m_pending;
    // The dirty marks are not cleared here: those left by takeBack must reach settle, and they
    // also keep an item off the fast path.
    p.planned.clear();
    p.fast.clear();
    p.held.clear();
    p.kind = moveOf(rec);
    if (!p.kind)
        return true;
    const QString date = isoDate(rec.date(u"TxnDate"));
    LineList& lines = rec.lines(linesOf(*p.kind));
    for (Intent& it : intentsOf(m_db, rec)) {
        // An item is fast when nothing is marked for it and no move follows this record, and it
        // then starts from the current figures. For a record dated before an existing move,
        // costing starts from the figures just before the record's place, and settle replays what
        // follows.
        if (!p.held.count(it.item)) {
            const bool fast = !p.dirty.count(it.item) && !Ledgers::movesAfter(m_db, it.item, date, rec.rowId);
            p.fast[it.item] = fast;
            // A record without an id yet is placed after the stored transactions of its date.
            p.held[it.item] = fast ? Ledgers::current(m_db, it.item).value_or(Figures{})
                                   : Ledgers::before(m_db, it.item, Position{date, rec.rowId ? rec.rowId : std::numeric_limits<qint64>::max(), 0, 0});
        }
        // This is a reference, so a second line for the same item is costed on what the first one
        // left.
        Figures& now = p.held[it.item];
        const Moved moved = cost(now, it.in, it.purchaseCost);
        if (it.part == 0)
            putMoved(*lines.Item(it.index), *p.kind, it, moved);
        if (!moveNumber(m_db, it, moved.quantity))
            return false;
        const Figures after = now;
        p.planned.push_back({std::move(it), moved, after});
    }
    // Ledgers::before returns plain figures with no place for an error, so a failed read has to be
    // caught here.
    return m_db.failure() == DbFailure::None;
}

bool Ledger::settle(Record* written)
{
    Pending& p = *m_pending;
    if (written && p.kind) {
        const QString date = isoDate(written->date(u"TxnDate"));
        const LineList& lines = written->lines(linesOf(*p.kind));
        for (const Pending::Planned& plan : p.planned) {
            const MoveRow row{Position{date, written->rowId, lineRow(*lines.Item(plan.it.index)), plan.it.part},
                              plan.it.item, plan.it.in, plan.moved, plan.after};
            if (!Ledgers::insert(m_db, row))
                return false;
            // Moves placed after the new row were costed without it, so an item off the fast path
            // is marked for the replay below.
            if (!p.fast[plan.it.item])
                p.markDirty(plan.it.item, row.at);
        }
        // A fast item has no later move to cost again, so its held figures become the current
        // ones.
        for (const auto& [item, fast] : p.fast)
            if (fast && !p.dirty.count(item) && !Ledgers::setCurrent(m_db, item, p.held[item]))
                return false;
    }
    // This also serves items that were only taken back, as when written is null because the record
    // is being deleted.
    for (const auto& [item, from] : p.dirty)
        if (!Ledgers::replay(m_db, item, from, purchaseCostOf(m_db, item)))
            return false;
    // The record's own lines as the re-costing left them.
    if (written && p.kind && !p.dirty.empty()) {
        LineList& lines = written->lines(linesOf(*p.kind));
        for (const Pending::Planned& plan : p.planned)
            if (plan.it.part == 0 && p.dirty.count(plan.it.item))
                if (const std::optional<Moved> moved = Ledgers::movedBy(m_db, lineRow(*lines.Item(plan.it.index))))
                    putMoved(*lines.Item(plan.it.index), *p.kind, plan.it, *moved);
    }
    // A later record on the same Ledger must not replay for these marks; move resets the other
    // state.
    p.dirty.clear();
    return m_db.failure() == DbFailure::None;
}

} // namespace hvn::objlib::Stock

namespace hvn::objlib::Stock {

bool rebuild(Db& db)
{
    // Earlier forms keyed moves by the item's name as typed and costed them in the order saved:
    // everything is worked out again from the openings and the stored lines, in date order. The
    // openings an earlier form kept are kept: an item saved again since shows what is on hand.
    std::map<qint64, std::pair<double, qint64>> openings;
    if (Stmt* s = db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'stock'"); s && s->step()) {
        s->reset();
        if (Stmt* o = db.prepare("SELECT item, opening_quantity, opening_value FROM stock")) {
            while (o->step())
                openings[o->integer(0)] = {o->real(1), o->integer(2)};
            // SQLite refuses to drop a table while a SELECT on it is under way, so the statements
            // are reset before the DROP.
            o->reset();
        }
    } else if (s) {
        s->reset();
    }
    if (!db.exec("DROP TRIGGER IF EXISTS stock_move_add; DROP TRIGGER IF EXISTS stock_move_drop; "
                 "DROP TRIGGER IF EXISTS stock_move_date; DROP TABLE IF EXISTS stock_move; "
                 "DROP TABLE IF EXISTS stock; DROP TABLE IF EXISTS stock_number;")
        || !addTables(db))
        return false;
    const ListKindDef& items = *listKind(u"Item");
    // Items first get their opening from the item record; a kept opening then overwrites it where
    // there is one.
    for (const qint64 type : {qint64(InventoryItem), qint64(AssemblyItem)}) {
        ListFilter f;
        f.typeCode = type;
        for (const ListRow& row : ListStore::query(db, items.kind, f))
            if (!openItem(db, *ListStore::load(items, row)))
                return false;
    }
    for (const auto& [item, opening] : openings) {
        Figures f{opening.first, core::Money::fromUnits(opening.second), std::nullopt};
        if (std::abs(f.quantity) >= kQuantityEps)
            f.average = f.value.toDouble() / f.quantity;
        // The update sets only the opening columns. setCurrent carries the same figures into the
        // current ones, from which the transactions below are added up.
        Stmt* o = db.prepare("UPDATE stock SET opening_quantity = ?2, opening_value = ?3 WHERE item = ?1");
        if (!o || !o->bind(1, item).bindReal(2, f.quantity).bind(3, opening.second).run() || !Ledgers::setCurrent(db, item, f))
            return false;
        o->reset();
    }
    // The list is read to its end before any work, as the loop below rewrites transactions. Date
    // and then id is the order of Position too, so each item is costed in one pass without a
    // replay.
    std::vector<std::pair<qint64, QString>> order;
    if (Stmt* s = db.prepare("SELECT id, kind FROM txn ORDER BY txn_date, id")) {
        while (s->step())
            order.emplace_back(s->integer(0), s->text(1));
        s->reset();
    }
    // Carries each item's figures from one transaction to the next; the stock rows keep the
    // openings until the last loop stores the result.
    std::map<qint64, Figures> held;
    for (const auto& [id, kind] : order) {
        const KindMove* m = moveOf(kind);
        const std::optional<TxnRow> row = m ? TxnStore::byId(db, kind, id) : std::nullopt;
        if (!row)
            continue;
        RecordPtr rec = TxnStore::load(db, *txnKind(kind), *row);
        const std::vector<Intent> intents = intentsOf(db, *rec);
        if (intents.empty())
            continue;
        const QString date = isoDate(rec->date(u"TxnDate"));
        LineList& lines = rec->lines(linesOf(*m));
        std::vector<MoveRow> rows;
        for (const Intent& it : intents) {
            if (!held.count(it.item))
                held[it.item] = Ledgers::current(db, it.item).value_or(Figures{});
            Figures& now = held[it.item];
            const Moved moved = cost(now, it.in, it.purchaseCost);
            Line& line = *lines.Item(it.index);
            if (it.part == 0)
                putMoved(line, *m, it, moved);
            if (!moveNumber(db, it, moved.quantity))
                return false;
            rows.push_back({Position{date, id, lineRow(line), it.part}, it.item, it.in, moved, now});
        }
        if (!TxnStore::update(db, *rec))
            return false;
        for (const MoveRow& r : rows)
            if (!Ledgers::insert(db, r))
                return false;
    }
    // An item that no transaction moved is not in held and keeps its opening as its current
    // figures.
    for (const auto& [item, now] : held)
        if (!Ledgers::setCurrent(db, item, now))
            return false;
    // Reads such as the list of transactions end quietly on an error, so success is reported only
    // if the database shows no failure.
    return db.failure() == DbFailure::None;
}

} // namespace hvn::objlib::Stock
