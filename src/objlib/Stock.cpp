#include "objlib/Stock.h"
#include "objlib/CompanyFile.h"
#include "objlib/ListManagers.h"
#include "objlib/ListStore.h"
#include "objlib/TxnRules.h"
#include "objlib/TxnStore.h"
#include <algorithm>
#include <cmath>
#include <map>

namespace hvn::objlib::Stock {

namespace {

constexpr double Eps = 1e-6;

const char* const Tables = R"(
CREATE TABLE IF NOT EXISTS stock (
  item INTEGER PRIMARY KEY,
  opening_quantity REAL NOT NULL,
  opening_value INTEGER NOT NULL,
  quantity REAL NOT NULL,
  value INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS stock_number (
  item INTEGER NOT NULL,
  kind TEXT NOT NULL,
  number TEXT NOT NULL,
  received REAL NOT NULL,
  quantity REAL NOT NULL,
  PRIMARY KEY (item, kind, number));
)";

// What each stored line moved, by folded item name and date, so an adjustment to a new figure
// reads what later transactions moved of its item from an index rather than decoding every later
// line. Triggers keep it with the lines however they are written, by this program or an earlier
// one: a line's row goes with it, and a transaction's new date carries to its lines. The table is
// filled once, when it is made.
const char* const MovesTable = R"(
CREATE TABLE stock_move (
  line INTEGER PRIMARY KEY,
  txn INTEGER NOT NULL,
  item TEXT NOT NULL,
  txn_date TEXT NOT NULL,
  quantity,
  value);
CREATE INDEX IF NOT EXISTS stock_move_item ON stock_move (item, txn_date);
CREATE TRIGGER IF NOT EXISTS stock_move_add AFTER INSERT ON txn_line
  WHEN instr(NEW.data, 'QuantityDifference') OR instr(NEW.data, 'ValueDifference')
BEGIN
  INSERT INTO stock_move (line, txn, item, txn_date, quantity, value)
  SELECT NEW.id, NEW.txn, lower(json_extract(NEW.data, '$.ItemName')), t.txn_date,
         json_extract(NEW.data, '$.QuantityDifference'), json_extract(NEW.data, '$.ValueDifference')
  FROM txn t WHERE t.id = NEW.txn AND json_extract(NEW.data, '$.ItemName') IS NOT NULL
    AND (json_extract(NEW.data, '$.QuantityDifference') IS NOT NULL
         OR json_extract(NEW.data, '$.ValueDifference') IS NOT NULL);
END;
CREATE TRIGGER IF NOT EXISTS stock_move_drop AFTER DELETE ON txn_line
BEGIN
  DELETE FROM stock_move WHERE line = OLD.id;
END;
CREATE TRIGGER IF NOT EXISTS stock_move_date AFTER UPDATE OF txn_date ON txn
  WHEN OLD.txn_date IS NOT NEW.txn_date
BEGIN
  UPDATE stock_move SET txn_date = NEW.txn_date WHERE line IN (SELECT id FROM txn_line WHERE txn = NEW.id);
END;
INSERT INTO stock_move (line, txn, item, txn_date, quantity, value)
SELECT l.id, l.txn, lower(json_extract(l.data, '$.ItemName')), t.txn_date,
       json_extract(l.data, '$.QuantityDifference'), json_extract(l.data, '$.ValueDifference')
FROM txn_line l JOIN txn t ON t.id = l.txn
WHERE json_extract(l.data, '$.ItemName') IS NOT NULL
  AND (json_extract(l.data, '$.QuantityDifference') IS NOT NULL
       OR json_extract(l.data, '$.ValueDifference') IS NOT NULL);
)";

// How the lines of a kind move stock: the direction of their quantity, whether at the line's
// amount (purchases and what undoes them) or at the average cost (sales and returns), and
// whether they count as bringing a serial or lot number in.
struct KindMove {
    const char16_t* kind;
    const char16_t* lines;
    int direction;
    bool atAverage;
    bool receives;
};

constexpr KindMove kMoves[] = {
    {u"Bill", u"ItemLines", 1, false, true},
    {u"Check", u"ItemLines", 1, false, true},
    {u"CreditCardCharge", u"ItemLines", 1, false, true},
    {u"ItemReceipt", u"ItemLines", 1, false, true},
    {u"VendorCredit", u"ItemLines", -1, false, true},
    {u"CreditCardCredit", u"ItemLines", -1, false, true},
    {u"Invoice", u"ItemLines", -1, true, false},
    {u"SalesReceipt", u"ItemLines", -1, true, false},
    {u"CreditMemo", u"ItemLines", 1, true, false},
    // Adjustments say their own quantity and value: the direction is not used.
    {u"InventoryAdjustment", u"AdjustmentLines", 1, false, true},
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

bool isAdjustment(const KindMove& m)
{
    return QStringView(m.lines) == u"AdjustmentLines";
}

// The name of the kind's line list, made once.
const QString& linesOf(const KindMove& m)
{
    static const QString items = QStringLiteral("ItemLines");
    static const QString adjustments = QStringLiteral("AdjustmentLines");
    return isAdjustment(m) ? adjustments : items;
}

// The lines of the record that move stock, or nothing for a kind that moves none.
const LineList* movingLines(const Record& rec, const KindMove** move)
{
    *move = moveOf(rec);
    return *move ? rec.findLines(linesOf(**move)) : nullptr;
}

// A serial or lot number given on any line: without one, nothing the record takes out can be
// refused.
bool namesANumber(const LineList& lines)
{
    const ShapeDef& shape = lines.shape();
    const int members[] = {shape.indexOf(u"SerialNumber"), shape.indexOf(u"LotNumber")};
    for (int i = 1; i <= lines.Count(); ++i)
        for (const int at : members)
            if (at >= 0 && !lines.Item(i)->at(at).text().trimmed().isEmpty())
                return true;
    return false;
}

// The stored inventory part or assembly a line names, or nothing.
const Record* stockItem(Db& db, const QString& name)
{
    static const ListKindDef* const items = listKind(u"Item");
    if (name.isEmpty())
        return nullptr;
    // The row keeps the item's type beside its record: a line of any other item (most lines)
    // needs no record decoded.
    const QString& fold = ListStore::foldedForLookup(name);
    const std::optional<ListRow> row = ListStore::findInKind(db, items->kind, fold);
    if (!row || (row->typeCode != InventoryItem && row->typeCode != AssemblyItem))
        return nullptr;
    const Record* item = ListStore::peekRecord(db, *items, fold);
    if (!item)
        return nullptr;
    const qint64 type = item->integer(u"ItemType");
    return type == InventoryItem || type == AssemblyItem ? item : nullptr;
}

std::optional<OnHand> readOnHand(Db& db, qint64 item)
{
    Stmt* s = db.prepare("SELECT quantity, value FROM stock WHERE item = ?1");
    if (!s)
        return std::nullopt;
    s->bind(1, item);
    std::optional<OnHand> out;
    if (s->step())
        out = OnHand{s->real(0), core::Money::fromUnits(s->integer(1))};
    s->reset();
    return out;
}

struct NumberOnHand {
    double received = 0;
    double quantity = 0;
    bool known = false;
};

NumberOnHand readNumber(Db& db, qint64 item, QChar kind, const QString& number)
{
    NumberOnHand out;
    Stmt* s = db.prepare("SELECT received, quantity FROM stock_number WHERE item = ?1 AND kind = ?2 AND number = ?3");
    if (!s)
        return out;
    s->bind(1, item).bind(2, QString(kind)).bind(3, number);
    if (s->step())
        out = {s->real(0), s->real(1), true};
    s->reset();
    return out;
}

// The value of dq units at the stock's average cost; the whole value when all of it goes.
core::Money atAverage(const OnHand& held, double dq, double purchaseCost)
{
    if (held.quantity > Eps) {
        if (std::abs(held.quantity + dq) < Eps)
            return -held.value;
        return held.value.times(dq / held.quantity).rounded(2);
    }
    return core::Money::fromDouble(dq * purchaseCost).rounded(2);
}

// What one line moves.
struct Step {
    QString list;
    int index = 0; // 1-based, in its list
    qint64 item = 0;
    QString itemName;
    double dq = 0;
    core::Money dv;
    QChar numberKind; // 'S' serial, 'L' lot, null for none
    QString number;
    bool receives = false;
};

// What the lines of transactions dated after `date` moved of an item, its own transaction left
// out: a new quantity or value is the one on the adjustment's date, as the package counts it, so
// saving it again after later adjustments moves what it moved the first time.
OnHand movedAfter(Db& db, const QString& itemName, const QDate& date, qint64 own)
{
    OnHand out;
    if (!date.isValid())
        return out;
    Stmt* s = db.prepare("SELECT COALESCE(SUM(quantity), 0), COALESCE(SUM(value), 0) FROM stock_move "
                         "INDEXED BY stock_move_item WHERE item = lower(?3) AND txn_date > ?1 AND txn <> ?2");
    if (!s)
        return out;
    s->bind(1, isoDate(date)).bind(2, own).bind(3, itemName);
    if (s->step())
        out = OnHand{s->real(0), core::Money::fromUnits(s->integer(1))};
    s->reset();
    return out;
}

// An adjustment line: to a new quantity or by a difference, to a new value or by a difference;
// a change of quantity alone moves value at the average cost.
void adjust(const Line& line, const OnHand& now, const OnHand& later, double purchaseCost, Step& step)
{
    const OnHand asOfDate{now.quantity - later.quantity, now.value - later.value};
    const double newQuantity = line.isSet(u"NewQuantity") ? line.number(u"NewQuantity")
                                                          : asOfDate.quantity + line.number(u"QuantityDifference");
    step.dq = newQuantity - asOfDate.quantity;
    if (line.isSet(u"NewValue"))
        step.dv = core::Money::fromDouble(line.number(u"NewValue")).rounded(2) - asOfDate.value;
    else if (line.isSet(u"ValueDifference"))
        step.dv = line.money(u"ValueDifference");
    else if (std::abs(newQuantity) < Eps)
        step.dv = -asOfDate.value;
    else
        step.dv = atAverage(asOfDate, step.dq, purchaseCost);
}

// What each inventory line of the record moves against the file as it is now, the lines before
// it included: a part named twice is priced the second time after the first.
std::vector<Step> plan(Db& db, const Record& rec)
{
    std::vector<Step> out;
    const KindMove* move = nullptr;
    const LineList* lines = movingLines(rec, &move);
    if (!lines)
        return out;
    std::map<qint64, OnHand> held;
    for (int i = 1; i <= lines->Count(); ++i) {
        const Line& line = *lines->Item(i);
        const Record* item = stockItem(db, line.text(u"ItemName"));
        if (!item)
            continue;
        Step step;
        step.list = linesOf(*move);
        step.index = i;
        step.item = item->rowId;
        step.itemName = item->FullName();
        step.receives = move->receives;
        if (!held.count(step.item))
            held[step.item] = readOnHand(db, step.item).value_or(OnHand{});
        OnHand& now = held[step.item];
        const double cost = item->number(u"PurchaseCost");
        if (isAdjustment(*move)) {
            const bool toANewFigure = line.isSet(u"NewQuantity") || line.isSet(u"NewValue");
            const OnHand later = toANewFigure ? movedAfter(db, step.itemName, rec.date(u"TxnDate"), rec.rowId) : OnHand{};
            adjust(line, now, later, cost, step);
        } else {
            step.dq = move->direction * TxnRules::lineQuantity(line);
            step.dv = move->atAverage ? atAverage(now, step.dq, cost) : (move->direction < 0 ? -line.money(u"Amount") : line.money(u"Amount"));
        }
        now.quantity += step.dq;
        now.value += step.dv;
        if (const QString serial = line.text(u"SerialNumber").trimmed(); !serial.isEmpty())
            step.numberKind = u'S', step.number = serial;
        else if (const QString lot = line.text(u"LotNumber").trimmed(); !lot.isEmpty())
            step.numberKind = u'L', step.number = lot;
        out.push_back(std::move(step));
    }
    return out;
}

bool moveBy(Db& db, qint64 item, double dq, core::Money dv)
{
    Stmt* add = db.prepare("INSERT OR IGNORE INTO stock (item, opening_quantity, opening_value, quantity, value) "
                           "VALUES (?1, 0, 0, 0, 0)");
    bool ok = add && add->bind(1, item).run();
    if (add)
        add->reset();
    Stmt* s = ok ? db.prepare("UPDATE stock SET quantity = quantity + ?2, value = value + ?3 WHERE item = ?1") : nullptr;
    ok = s && s->bind(1, item).bindReal(2, dq).bind(3, qint64(dv.units())).run();
    if (s)
        s->reset();
    return ok;
}

bool moveNumber(Db& db, const Step& step, int sign)
{
    if (step.number.isEmpty())
        return true;
    Stmt* s = db.prepare("INSERT INTO stock_number (item, kind, number, received, quantity) VALUES (?1, ?2, ?3, ?4, ?5) "
                         "ON CONFLICT (item, kind, number) DO UPDATE SET received = received + excluded.received, "
                         "quantity = quantity + excluded.quantity");
    if (!s)
        return false;
    const double dq = sign * step.dq;
    const bool ok = s->bind(1, step.item).bind(2, QString(step.numberKind)).bind(3, step.number)
                        .bindReal(4, step.receives ? dq : 0.0).bindReal(5, dq).run();
    s->reset();
    return ok;
}

ListFilter ofType(qint64 type)
{
    ListFilter f;
    f.typeCode = type;
    return f;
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

} // namespace

bool addTables(Db& db)
{
    return db.exec(Tables) && keepMoves(db);
}

namespace {

bool movesKept(Db& db)
{
    Stmt* s = db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'stock_move'");
    if (!s)
        return false;
    const bool kept = s->step();
    s->reset();
    return kept;
}

} // namespace

bool keepMoves(Db& db)
{
    // Looked for first without the write lock: a file another program is writing still opens.
    if (movesKept(db))
        return true;
    Transaction tx(db);
    if (!tx.ok() || db.failure() != DbFailure::None)
        return false;
    return (movesKept(db) || (db.failure() == DbFailure::None && db.exec(MovesTable))) && tx.commit();
}

bool openItem(Db& db, const Record& item)
{
    const qint64 type = item.integer(u"ItemType");
    if (item.kind() != u"Item" || (type != InventoryItem && type != AssemblyItem))
        return true;
    const double q = item.number(u"QuantityOnHand");
    const core::Money v = core::Money::fromDouble(q * item.number(u"PurchaseCost")).rounded(2);
    Stmt* s = db.prepare("INSERT OR REPLACE INTO stock (item, opening_quantity, opening_value, quantity, value) "
                         "VALUES (?1, ?2, ?3, ?2, ?3)");
    if (!s)
        return false;
    const bool ok = s->bind(1, item.rowId).bindReal(2, q).bind(3, qint64(v.units())).run();
    s->reset();
    return ok;
}

void check(Db& db, const Record& rec, ErrorList& out)
{
    struct Taken {
        double received = 0;
        double quantity = 0;
    };
    const KindMove* move = nullptr;
    const LineList* lines = movingLines(rec, &move);
    if (!lines || !namesANumber(*lines))
        return;
    std::map<std::tuple<qint64, QChar, QString>, Taken> taken;
    for (const Step& step : plan(db, rec)) {
        if (step.number.isEmpty())
            continue;
        Taken& t = taken[{step.item, step.numberKind, step.number}];
        t.quantity += step.dq;
        if (step.receives)
            t.received += step.dq;
        if (step.dq >= 0)
            continue;
        const NumberOnHand held = readNumber(db, step.item, step.numberKind, step.number);
        const double after = held.quantity + t.quantity;
        const bool received = held.received + t.received > Eps;
        const QString where = QStringLiteral("%1 line %2").arg(nameOf(rec)).arg(step.index);
        // A number nothing brought in (a company that tracks numbers on sales alone) may still
        // be sold once; a lot of unknown quantity is not held to one.
        if (step.numberKind == u'S' && after < (received ? 0.0 : -1.0) - Eps)
            out.add(err::Overdrawn, QStringLiteral("%1: the serial number \"%2\" of the item \"%3\" has been sold already")
                                        .arg(where, step.number, step.itemName));
        else if (step.numberKind == u'L' && received && after < -Eps)
            out.add(err::Overdrawn, QStringLiteral("%1 takes %2 of the lot \"%3\" of the item \"%4\", "
                                                   "but only %5 of that lot is on hand")
                                        .arg(where, qty(-step.dq), step.number, step.itemName, qty(after - step.dq)));
    }
}

bool move(Db& db, Record& rec)
{
    for (const Step& step : plan(db, rec)) {
        Line& line = *rec.lines(step.list).Item(step.index);
        line.put(u"QuantityDifference", step.dq);
        line.put(u"ValueDifference", step.dv);
        if (!moveBy(db, step.item, step.dq, step.dv) || !moveNumber(db, step, 1))
            return false;
    }
    return true;
}

bool takeBack(Db& db, const Record& rec)
{
    const KindMove* move = nullptr;
    const LineList* lines = movingLines(rec, &move);
    for (int i = 1; lines && i <= lines->Count(); ++i) {
        const Line& line = *lines->Item(i);
        if (!line.isSet(u"ValueDifference") && !line.isSet(u"QuantityDifference"))
            continue;
        const Record* item = stockItem(db, line.text(u"ItemName"));
        if (!item)
            continue;
        Step step;
        step.item = item->rowId;
        step.dq = line.number(u"QuantityDifference");
        step.receives = move->receives;
        if (const QString serial = line.text(u"SerialNumber").trimmed(); !serial.isEmpty())
            step.numberKind = u'S', step.number = serial;
        else if (const QString lot = line.text(u"LotNumber").trimmed(); !lot.isEmpty())
            step.numberKind = u'L', step.number = lot;
        if (!moveBy(db, step.item, -step.dq, -line.money(u"ValueDifference")) || !moveNumber(db, step, -1))
            return false;
    }
    return true;
}

void showOnHand(Db& db, Record& item)
{
    const qint64 type = item.integer(u"ItemType");
    if (item.kind() != u"Item" || item.rowId == 0 || (type != InventoryItem && type != AssemblyItem))
        return;
    const OnHand held = readOnHand(db, item.rowId).value_or(OnHand{});
    item.put(u"QuantityOnHand", held.quantity);
    item.put(u"TotalValue", held.value);
    if (held.quantity > Eps)
        item.put(u"AverageCost", std::round(held.value.toDouble() / held.quantity * 1e5) / 1e5);
    else
        item.unset(u"AverageCost");
}

bool rebuild(Db& db)
{
    Transaction tx(db);
    if (!tx.ok() || !addTables(db) || !db.exec("DELETE FROM stock; DELETE FROM stock_number;"))
        return false;
    const ListKindDef& items = *listKind(u"Item");
    for (const qint64 type : {qint64(InventoryItem), qint64(AssemblyItem)})
        for (const ListRow& row : ListStore::query(db, items.kind, ofType(type)))
            if (!openItem(db, *ListStore::load(items, row)))
                return false;
    // In the order they were saved, each moving from what the ones before left.
    std::vector<std::pair<TxnRow, const TxnKindDef*>> rows;
    for (const KindMove& m : kMoves) {
        const TxnKindDef* def = txnKind(m.kind);
        for (TxnRow& row : TxnStore::all(db, def->kind))
            rows.emplace_back(std::move(row), def);
    }
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first.id < b.first.id; });
    for (const auto& [row, def] : rows) {
        RecordPtr rec = TxnStore::load(db, *def, row);
        if (plan(db, *rec).empty())
            continue;
        if (!move(db, *rec) || !TxnStore::update(db, *rec))
            return false;
    }
    return db.failure() == DbFailure::None && tx.commit();
}

QStringList problems(Db& db)
{
    QStringList out;
    struct Sum {
        OnHand held;
        OnHand moved; // the opening, then each stored line
    };
    std::map<qint64, Sum> sums;
    if (Stmt* s = db.prepare("SELECT item, opening_quantity, opening_value, quantity, value FROM stock")) {
        while (s->step())
            sums[s->integer(0)] = {{s->real(3), core::Money::fromUnits(s->integer(4))},
                                   {s->real(1), core::Money::fromUnits(s->integer(2))}};
        s->reset();
    }
    const ListKindDef& items = *listKind(u"Item");
    std::map<qint64, QString> names;
    for (const qint64 type : {qint64(InventoryItem), qint64(AssemblyItem)})
        for (const ListRow& row : ListStore::query(db, items.kind, ofType(type))) {
            names[row.id] = row.fullName;
            if (!sums.count(row.id))
                out << QStringLiteral("Item \"%1\": no quantity on hand is kept for it").arg(row.fullName);
        }
    for (const KindMove& m : kMoves) {
        const TxnKindDef& def = *txnKind(m.kind);
        for (const TxnRow& row : TxnStore::all(db, def.kind)) {
            const std::shared_ptr<const Record> rec = TxnStore::decoded(db, def, row);
            const LineList* lines = rec->findLines(linesOf(m));
            for (int i = 1; lines && i <= lines->Count(); ++i) {
                const Line& line = *lines->Item(i);
                const Record* item = stockItem(db, line.text(u"ItemName"));
                if (!item || !sums.count(item->rowId))
                    continue;
                if (!line.isSet(u"QuantityDifference") || !line.isSet(u"ValueDifference")) {
                    out << QStringLiteral("%1 line %2: the item \"%3\" is an inventory item, but the line moved nothing")
                               .arg(nameOf(*rec)).arg(i).arg(item->FullName());
                    continue;
                }
                OnHand& moved = sums[item->rowId].moved;
                moved.quantity += line.number(u"QuantityDifference");
                moved.value += line.money(u"ValueDifference");
            }
        }
    }
    for (const auto& [id, sum] : sums) {
        const QString name = names.count(id) ? names[id] : ListStore::listId(id);
        if (std::abs(sum.held.quantity - sum.moved.quantity) > Eps || sum.held.value != sum.moved.value)
            out << QStringLiteral("Item \"%1\": %2 on hand valued at %3, but its opening and its transactions "
                                  "come to %4 valued at %5")
                       .arg(name, qty(sum.held.quantity), sum.held.value.toString(2), qty(sum.moved.quantity),
                            sum.moved.value.toString(2));
    }
    return out;
}

} // namespace hvn::objlib::Stock
