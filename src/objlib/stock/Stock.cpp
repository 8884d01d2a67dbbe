#include "objlib/stock/Stock.h"
#include "core/Decimal.h"
#include "objlib/records/TypeCodes.h"
#include "objlib/stock/StockBatch.h"
#include "objlib/stock/StockLedger.h"
#include "objlib/stock/StockLines.h"
#include "objlib/store/LineItems.h"
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

namespace hvn::objlib::Stock {

using LedgerTables::MoveRow;
using LedgerTables::Position;

namespace {

// A text member trimmed; an unset one, or none (at < 0), is empty without a copy.
QString trimmedAt(const MemberSet& set, int at)
{
    const Value& v = at >= 0 ? set.at(at) : Value::unset();
    return v.isSet() ? v.text().trimmed() : QString();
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
            if (at >= 0 && !trimmedAt(*lines->Item(i), at).isEmpty())
                return true;
    return false;
}

struct NumberOnHand {
    double received = 0;
    double quantity = 0;
};

NumberOnHand readNumber(Db& db, qint64 item, QChar kind, const QString& number)
{
    NumberOnHand out;
    StmtUse s = db.prepare("SELECT received, quantity FROM stock_number WHERE item = ?1 AND kind = ?2 AND number = ?3");
    if (!s)
        return out;
    s->bind(1, item).bind(2, QString(kind)).bind(3, number);
    if (s->step())
        out = {s->real(0), s->real(1)};
    return out;
}

// A count to a new quantity: what it moves hangs on what is on hand at its date.
bool dependsOnHand(const Intent& it)
{
    return it.in.rule == Rule::Adjust && it.in.newQuantity.has_value();
}

// The quantity a line's number moves: what its move says, or, before it has moved, what it asks.
double numberQuantity(const Intent& it)
{
    return it.in.rule == Rule::Adjust && it.in.newQuantity ? 0.0 : it.in.quantity;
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

void checkUnits(Db& db, const Record& rec, LineItems& items, const KindMove& m, ErrorList& out)
{
    const LineList* lines = rec.findLines(linesOf(m));
    const int unitAt = lines ? lines->shape().indexOf(u"UnitOfMeasure") : -1;
    for (int i = 1; unitAt >= 0 && i <= lines->Count(); ++i) {
        const Line& line = *lines->Item(i);
        const QString unit = trimmedAt(line, unitAt);
        if (unit.isEmpty())
            continue;
        const std::optional<ItemFacts> item = factsOf(items.of(line));
        if (item && isStock(item->type) && !unitRatio(db, *item, unit))
            out.add(err::InvalidReference,
                    QStringLiteral("%1 line %2: the unit of measure \"%3\" is not in the unit set of the item \"%4\"")
                        .arg(nameOf(rec))
                        .arg(i)
                        .arg(unit, item->name));
    }
}

// A group has no unit set: a unit on its line is refused on every kind, moving stock or not.
void checkGroupUnits(const Record& rec, LineItems& items, ErrorList& out)
{
    static const QString itemLines = QStringLiteral("ItemLines");
    const LineList* lines = rec.findLines(itemLines);
    const int unitAt = lines ? lines->shape().indexOf(u"UnitOfMeasure") : -1;
    if (unitAt < 0)
        return;
    for (int i = 1; i <= lines->Count(); ++i) {
        const Line& line = *lines->Item(i);
        const QString unit = trimmedAt(line, unitAt);
        const Record* item = unit.isEmpty() ? nullptr : items.of(line);
        if (item && item->ItemType() == GroupItem)
            out.add(err::InvalidReference,
                    QStringLiteral("%1 line %2: the group \"%3\" has no unit set, so it takes no unit of measure (\"%4\")")
                        .arg(nameOf(rec))
                        .arg(i)
                        .arg(item->FullName(), unit));
    }
}

} // namespace

bool addTables(Db& db)
{
    return LedgerTables::createTables(db);
}

bool openItem(Db& db, const Record& item)
{
    const qint64 type = item.integer(u"ItemType");
    if (item.kind() != u"Item" || !isStock(type))
        return true;
    const double q = item.number(u"QuantityOnHand");
    const double cost = item.number(u"PurchaseCost");
    const core::Money v = core::Decimal::productAtCents(q, cost).value_or(
        core::Money::fromUnits(core::Money::OverflowUnits));
    StmtUse s = db.prepare("INSERT OR REPLACE INTO stock (item, opening_quantity, opening_value, quantity, value, average) "
                           "VALUES (?1, ?2, ?3, ?2, ?3, ?4)");
    if (!s)
        return false;
    s->bind(1, item.rowId).bindReal(2, q).bind(3, qint64(v.units()));
    if (std::abs(q) >= kQuantityEps)
        s->bindReal(4, v.toDouble() / q);
    else
        s->bindNull(4);
    const bool ok = s->run();
    return ok;
}

void refusals(Db& db, const Record& rec, LineItems& items, ErrorList& out)
{
    struct Taken {
        double received = 0;
        double quantity = 0;
    };
    checkGroupUnits(rec, items, out);
    const KindMove* m = moveOf(rec);
    if (!m)
        return;
    checkUnits(db, rec, items, *m, out);
    if (!namesANumber(rec.findLines(linesOf(*m))))
        return;
    std::map<std::tuple<qint64, QChar, QString>, Taken> taken;
    for (const Intent& it : intentsOf(db, rec, items)) {
        if (it.number.isEmpty())
            continue;
        const double dq = numberQuantity(it);
        const QString where = QStringLiteral("%1 line %2").arg(nameOf(rec)).arg(it.index);
        if (it.numberKind == u'S' && std::abs(std::abs(dq) - 1) > kQuantityEps && std::abs(dq) > kQuantityEps) {
            out.add(err::Overdrawn, QStringLiteral("%1: the serial number \"%2\" of the item \"%3\" stands for one unit, "
                                                   "not %4")
                                        .arg(where, it.number, it.itemName, qty(std::abs(dq))));
            continue;
        }
        Taken& t = taken[{it.item, it.numberKind, it.number}];
        const NumberOnHand held = readNumber(db, it.item, it.numberKind, it.number);
        const double before = held.quantity + t.quantity;
        t.quantity += dq;
        if (it.receives && dq > 0)
            t.received += dq;
        if (it.numberKind == u'S' && it.receives && dq > 0 && before > kQuantityEps) {
            out.add(err::Overdrawn, QStringLiteral("%1: the serial number \"%2\" of the item \"%3\" is on hand already")
                                        .arg(where, it.number, it.itemName));
            continue;
        }
        if (dq >= 0)
            continue;
        const double after = held.quantity + t.quantity;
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
    const Figures held = LedgerTables::current(db, item.rowId).value_or(Figures{});
    item.put(u"QuantityOnHand", held.quantity);
    item.put(u"TotalValue", held.value);
    if (held.quantity > kQuantityEps)
        item.put(u"AverageCost", std::round(held.value.toDouble() / held.quantity * 1e5) / 1e5);
    else
        item.unset(u"AverageCost");
}

// What one write has moved so far.
struct Pending {
    struct Planned {
        Intent it;
        Moved moved;
        Figures after;
    };
    std::map<qint64, Position> dirty; // item: the first move to work forward from
    std::map<qint64, bool> fast;      // item of the record: nothing of it placed after the record
    std::map<qint64, Figures> held;   // item of the record: its figures after the record's lines
    std::vector<Planned> planned;
    const KindMove* kind = nullptr;

    void markDirty(qint64 item, const Position& at)
    {
        const auto it = dirty.find(item);
        if (it == dirty.end())
            dirty.emplace(item, at);
        else if (LedgerTables::earlier(at, it->second))
            it->second = at;
    }
};

Moves::Moves(Db& db) : m_db(db), m_pending(std::make_unique<Pending>()) {}

Moves::~Moves() = default;

bool Moves::takeBack(const Record& stored)
{
    const KindMove* m = moveOf(stored);
    if (!m)
        return true;
    const LineList* lines = stored.findLines(linesOf(*m));
    LineItems items(m_db);
    // What each numbered line moved goes back off its number: as the line stored it, or, for a
    // count to a new quantity whose item waits for the batch's re-costing, as that works it out.
    std::vector<std::pair<const Intent*, double>> numbered;
    const std::vector<Intent> intents = intentsOf(m_db, stored, items);
    Batch* batch = Batch::find(m_db);
    for (const Intent& it : intents) {
        if (it.number.isEmpty())
            continue;
        const qint64 line = lineRow(*lines->Item(it.index));
        double moved = lines->Item(it.index)->number(u"QuantityDifference");
        if (dependsOnHand(it) && batch && batch->waiting(it.item)) {
            if (!batch->recostNow(m_db, it.item))
                return false;
            moved = LedgerTables::movedBy(m_db, line).value_or(Moved{moved, {}}).quantity;
        }
        numbered.emplace_back(&it, moved);
    }
    std::vector<std::pair<qint64, Position>> first;
    if (!LedgerTables::remove(m_db, stored.rowId, first))
        return false;
    for (const auto& [item, at] : first)
        m_pending->markDirty(item, at);
    for (const auto& [it, moved] : numbered)
        if (!moveNumber(m_db, *it, -moved))
            return false;
    return true;
}

bool Moves::move(Record& rec, LineItems& items)
{
    Pending& p = *m_pending;
    p.planned.clear();
    p.fast.clear();
    p.held.clear();
    p.kind = moveOf(rec);
    if (!p.kind)
        return true;
    const QString date = isoDate(rec.date(u"TxnDate"));
    LineList& lines = rec.lines(linesOf(*p.kind));
    Batch* batch = Batch::find(m_db);
    std::vector<Intent> intents = intentsOf(m_db, rec, items);
    keepBasis(rec, intents);
    for (Intent& it : intents) {
        const bool waiting = batch && batch->waiting(it.item);
        // A number's count moves by what the line moves: a count to a new quantity needs the
        // quantity on hand at its date right now, not when the batch commits.
        if (waiting && !it.number.isEmpty() && dependsOnHand(it) && !batch->recostNow(m_db, it.item))
            return false;
        if (!p.held.count(it.item)) {
            const bool fast = !waiting && !p.dirty.count(it.item)
                           && !LedgerTables::movesAfter(m_db, it.item, date, rec.rowId);
            p.fast[it.item] = fast;
            p.held[it.item] = fast ? LedgerTables::current(m_db, it.item).value_or(Figures{})
                                   : LedgerTables::before(
                                       m_db, it.item,
                                       Position{date, rec.rowId ? rec.rowId : std::numeric_limits<qint64>::max(), 0, 0});
        }
        Figures& now = p.held[it.item];
        const Moved moved = cost(now, it.in, it.purchaseCost);
        if (it.part == 0)
            putMoved(*lines.Item(it.index), *p.kind, it, moved);
        if (!moveNumber(m_db, it, moved.quantity))
            return false;
        const Figures after = now;
        p.planned.push_back({std::move(it), moved, after});
    }
    return m_db.failure() == DbFailure::None;
}

bool Moves::settle(Record* written)
{
    Pending& p = *m_pending;
    if (written && p.kind) {
        const QString date = isoDate(written->date(u"TxnDate"));
        const LineList& lines = written->lines(linesOf(*p.kind));
        for (const Pending::Planned& plan : p.planned) {
            const MoveRow row{Position{date, written->rowId, lineRow(*lines.Item(plan.it.index)), plan.it.part},
                              plan.it.item, plan.it.in, plan.moved, plan.after};
            if (!LedgerTables::insert(m_db, row))
                return false;
            if (!p.fast[plan.it.item])
                p.markDirty(plan.it.item, row.at);
        }
        for (const auto& [item, fast] : p.fast)
            if (fast && !p.dirty.count(item) && !LedgerTables::setCurrent(m_db, item, p.held[item]))
                return false;
    }
    // In a batch the later lines wait for its commit; the record keeps what it moved from the
    // figures as they stood, which the re-costing then corrects with the rest.
    if (m_db.batching()) {
        Batch& batch = Batch::of(m_db);
        for (const auto& [item, from] : p.dirty)
            batch.mark(item, from);
        p.dirty.clear();
        return m_db.failure() == DbFailure::None;
    }
    for (const auto& [item, from] : p.dirty)
        if (!recost(m_db, item, from))
            return false;
    // The record's own lines as the re-costing left them.
    if (written && p.kind && !p.dirty.empty()) {
        LineList& lines = written->lines(linesOf(*p.kind));
        for (const Pending::Planned& plan : p.planned)
            if (plan.it.part == 0 && p.dirty.count(plan.it.item))
                if (const std::optional<Moved> moved = LedgerTables::movedBy(m_db, lineRow(*lines.Item(plan.it.index))))
                    putMoved(*lines.Item(plan.it.index), *p.kind, plan.it, *moved);
    }
    p.dirty.clear();
    return m_db.failure() == DbFailure::None;
}

} // namespace hvn::objlib::Stock
