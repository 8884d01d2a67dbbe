/*
 * Stores each move with three things: what its line asked, what it moved, and the item's figures
 * after it. A change in the middle of an item's history is handled by taking the figures just
 * before that place and costing the stored requests again in order, which replay does. The
 * transaction lines and the item's row in stock are then brought into step with the moves. The
 * functions open no transaction of their own and report failure by their result, so a caller has
 * to wrap a whole write in one.
 */
#include "objlib/stock/StockLedger.h"
#include "objlib/store/TxnCache.h"
#include <cmath>

namespace hvn::objlib::Stock::LedgerTables {

namespace {

// Money is kept as whole units in INTEGER columns and quantities as REAL. After item, the index
// stock_move_item holds the fields of Position in order, so the moves from some place on are one
// unbroken stretch of it. The average stays NULL until the item has held a quantity other than 0.
const char* const Tables = R"(
CREATE TABLE IF NOT EXISTS stock (
  item INTEGER PRIMARY KEY,
  opening_quantity REAL NOT NULL,
  opening_value INTEGER NOT NULL,
  quantity REAL NOT NULL,
  value INTEGER NOT NULL,
  average REAL);
CREATE TABLE IF NOT EXISTS stock_number (
  item INTEGER NOT NULL,
  kind TEXT NOT NULL,
  number TEXT NOT NULL,
  received REAL NOT NULL,
  quantity REAL NOT NULL,
  PRIMARY KEY (item, kind, number));
CREATE TABLE IF NOT EXISTS stock_move (
  line INTEGER NOT NULL,
  part INTEGER NOT NULL,
  txn INTEGER NOT NULL,
  item INTEGER NOT NULL,
  txn_date TEXT NOT NULL,
  rule INTEGER NOT NULL,
  asked_quantity REAL NOT NULL,
  new_quantity REAL,
  asked_value INTEGER,
  new_value INTEGER,
  quantity REAL NOT NULL,
  value INTEGER NOT NULL,
  on_hand REAL NOT NULL,
  on_hand_value INTEGER NOT NULL,
  average REAL,
  PRIMARY KEY (line, part)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS stock_move_item ON stock_move (item, txn_date, txn, line, part);
CREATE INDEX IF NOT EXISTS stock_move_txn ON stock_move (txn);
)";

Figures figuresAt(Stmt& s, int col)
{
    Figures f{s.real(col), core::Money::fromUnits(s.integer(col + 1)), std::nullopt};
    if (!s.isNull(col + 2))
        f.average = s.real(col + 2);
    return f;
}

// No average is stored as NULL and not as 0, because costing falls back to the purchase cost only
// when the average is absent; a stored 0 would cost the units at nothing.
void bindAverage(Stmt& s, int at, const Figures& f)
{
    if (f.average)
        s.bindReal(at, *f.average);
    else
        s.bindNull(at);
}

void bindPosition(Stmt& s, int at, const Position& p)
{
    s.bind(at, p.date).bind(at + 1, p.txn).bind(at + 2, p.line).bind(at + 3, qint64(p.part));
}

// Reads five columns in the order rule, asked quantity, new quantity, asked value, new value. NULL
// has to stay apart from 0: with 10 on hand, an adjustment to a new quantity of 0 moves -10, while
// one without a new quantity moves its difference.
Input inputAt(Stmt& s, int col)
{
    Input in;
    in.rule = Rule(s.integer(col));
    in.quantity = s.real(col + 1);
    if (!s.isNull(col + 2))
        in.newQuantity = s.real(col + 2);
    if (!s.isNull(col + 3))
        in.value = core::Money::fromUnits(s.integer(col + 3));
    if (!s.isNull(col + 4))
        in.newValue = core::Money::fromUnits(s.integer(col + 4));
    return in;
}

// The line's own figures, as its record shows them. The engine tells the cache of writes to the
// transaction's row only, so the record decoded with the old figures is dropped here.
bool rewriteLine(Db& db, qint64 txn, qint64 line, const Moved& m)
{
    const StmtUse s = db.prepare("UPDATE txn_line SET data = json_set(data, '$.QuantityDifference', ?2, "
                                 "'$.ValueDifference', ?3) WHERE id = ?1");
    const bool ok = s && s->bind(1, line).bindReal(2, m.quantity).bind(3, qint64(m.value.units())).run();
    db.txnCache().dropLines(txn);
    return ok;
}

// A stored move's own figures worked out again; its place and what it asked stay, so neither
// index of the table is touched.
bool refigure(Db& db, const MoveRow& row)
{
    StmtUse s = db.prepare("UPDATE stock_move SET quantity = ?3, value = ?4, on_hand = ?5, on_hand_value = ?6, "
                           "average = ?7 WHERE line = ?1 AND part = ?2");
    if (!s)
        return false;
    s->bind(1, row.at.line)
        .bind(2, qint64(row.at.part))
        .bindReal(3, row.moved.quantity)
        .bind(4, qint64(row.moved.value.units()));
    s->bindReal(5, row.after.quantity).bind(6, qint64(row.after.value.units()));
    bindAverage(*s, 7, row.after);
    const bool ok = s->run();
    return ok;
}

} // namespace

bool createTables(Db& db)
{
    return db.exec(Tables);
}

std::optional<Figures> current(Db& db, qint64 item)
{
    StmtUse s = db.prepare("SELECT quantity, value, average FROM stock WHERE item = ?1");
    if (!s)
        return std::nullopt;
    s->bind(1, item);
    std::optional<Figures> out;
    if (s->step())
        out = figuresAt(*s, 0);
    return out;
}

bool setCurrent(Db& db, qint64 item, const Figures& now)
{
    // An item seen for the first time gets an opening of 0. For one already there the update
    // leaves the opening columns alone, since before still needs them as the start of the item's
    // history.
    StmtUse s = db.prepare("INSERT INTO stock (item, opening_quantity, opening_value, quantity, value, average) "
                           "VALUES (?1, 0, 0, ?2, ?3, ?4) ON CONFLICT (item) DO UPDATE SET quantity = excluded.quantity, "
                           "value = excluded.value, average = excluded.average");
    if (!s)
        return false;
    s->bind(1, item).bindReal(2, now.quantity).bind(3, qint64(now.value.units()));
    bindAverage(*s, 4, now);
    const bool ok = s->run();
    return ok;
}

Figures before(Db& db, qint64 item, const Position& at)
{
    // The row comparison orders places just as earlier does, and ISO dates sort as text in date
    // order. INDEXED BY makes the prepare fail if the index can't serve the query, so it can't
    // turn into a scan of the table unnoticed.
    StmtUse s = db.prepare("SELECT on_hand, on_hand_value, average FROM stock_move INDEXED BY stock_move_item "
                           "WHERE item = ?1 AND (txn_date, txn, line, part) < (?2, ?3, ?4, ?5) "
                           "ORDER BY txn_date DESC, txn DESC, line DESC, part DESC LIMIT 1");
    if (s) {
        s->bind(1, item);
        bindPosition(*s, 2, at);
        std::optional<Figures> out;
        if (s->step())
            out = figuresAt(*s, 0);
        if (out)
            return *out;
    }
    // Nothing comes before the place, so history starts at the opening. Its average is worked out
    // here, as stock keeps none for it: 4 units worth 50.00 give 12.5. An opening quantity of 0
    // leaves the average unset.
    Figures opening;
    StmtUse o = db.prepare("SELECT opening_quantity, opening_value FROM stock WHERE item = ?1");
    if (o && o->bind(1, item).step()) {
        opening.quantity = o->real(0);
        opening.value = core::Money::fromUnits(o->integer(1));
        if (std::abs(opening.quantity) >= kQuantityEps)
            opening.average = opening.value.toDouble() / opening.quantity;
    }
    return opening;
}

bool movesAfter(Db& db, qint64 item, const QString& date, qint64 txn)
{
    // Transactions of the same date are ordered by id, and a new one, given as 0, goes after them
    // all. If the item has a move of transaction 9 on that date, asking with 5 finds it, while
    // asking with 9 or 0 doesn't.
    StmtUse s = db.prepare("SELECT 1 FROM stock_move INDEXED BY stock_move_item WHERE item = ?1 "
                           "AND (txn_date > ?2 OR (txn_date = ?2 AND ?3 <> 0 AND txn > ?3)) LIMIT 1");
    // When the question can't be put, the answer is that later moves exist, so a failure is not
    // mistaken for the end of the history.
    if (!s)
        return true;
    s->bind(1, item).bind(2, date).bind(3, txn);
    const bool found = s->step();
    return found;
}

qint64 movesFrom(Db& db, qint64 item, const Position& from)
{
    StmtUse s = db.prepare("SELECT count(*) FROM stock_move INDEXED BY stock_move_item WHERE item = ?1 "
                           "AND (txn_date, txn, line, part) >= (?2, ?3, ?4, ?5)");
    if (!s)
        return 0;
    s->bind(1, item);
    bindPosition(*s, 2, from);
    const qint64 n = s->step() ? s->integer(0) : 0;
    return n;
}

bool insert(Db& db, const MoveRow& row)
{
    // The key is the line and part, so inserting a move for a line already in the table replaces
    // its row and doesn't count it twice.
    StmtUse s = db.prepare("INSERT OR REPLACE INTO stock_move (txn_date, txn, line, part, item, rule, asked_quantity, "
                           "new_quantity, asked_value, new_value, quantity, value, on_hand, on_hand_value, average) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)");
    if (!s)
        return false;
    bindPosition(*s, 1, row.at);
    s->bind(5, row.item).bind(6, qint64(row.in.rule)).bindReal(7, row.in.quantity);
    if (row.in.newQuantity)
        s->bindReal(8, *row.in.newQuantity);
    else
        s->bindNull(8);
    if (row.in.value)
        s->bind(9, qint64(row.in.value->units()));
    else
        s->bindNull(9);
    if (row.in.newValue)
        s->bind(10, qint64(row.in.newValue->units()));
    else
        s->bindNull(10);
    s->bindReal(11, row.moved.quantity).bind(12, qint64(row.moved.value.units()));
    s->bindReal(13, row.after.quantity).bind(14, qint64(row.after.value.units()));
    bindAverage(*s, 15, row.after);
    const bool ok = s->run();
    return ok;
}

bool remove(Db& db, qint64 txn, std::vector<std::pair<qint64, Position>>& first)
{
    // The places are read before the delete, as they can't be found afterwards. Sorting by item
    // and then by place puts each item's earliest row first, so comparing with the last entry of
    // first is enough to skip the rest.
    StmtUse s = db.prepare("SELECT item, txn_date, txn, line, part FROM stock_move WHERE txn = ?1 "
                           "ORDER BY item, txn_date, txn, line, part");
    if (!s)
        return false;
    s->bind(1, txn);
    while (s->step()) {
        const qint64 item = s->integer(0);
        if (first.empty() || first.back().first != item)
            first.emplace_back(item, Position{s->text(1), s->integer(2), s->integer(3), int(s->integer(4))});
    }
    StmtUse d = db.prepare("DELETE FROM stock_move WHERE txn = ?1");
    const bool ok = d && d->bind(1, txn).run();
    return ok && db.failure() == DbFailure::None;
}

std::optional<Moved> movedBy(Db& db, qint64 line)
{
    // Part 0 is the line's own item. A group line has only member parts, numbered from 1, and so
    // gives nothing here.
    StmtUse s = db.prepare("SELECT quantity, value FROM stock_move WHERE line = ?1 AND part = 0");
    if (!s)
        return std::nullopt;
    s->bind(1, line);
    std::optional<Moved> out;
    if (s->step())
        out = Moved{s->real(0), core::Money::fromUnits(s->integer(1))};
    return out;
}

bool replay(Db& db, qint64 item, const Position& from, double purchaseCost)
{
    // The start comes from the move before the place, which must already be right. Say 10 units
    // worth 100.00 are followed by a sale of 4, costed at -40.00. Once a purchase of 10 at 200.00
    // is put in between, the replay starts the sale from 20 worth 300.00, moves it to -60.00 and
    // leaves 16 worth 240.00.
    Figures now = before(db, item, from);
    std::vector<MoveRow> rows;
    StmtUse s = db.prepare("SELECT txn_date, txn, line, part, rule, asked_quantity, new_quantity, asked_value, "
                           "new_value, quantity, value, on_hand, on_hand_value, average FROM stock_move "
                           "INDEXED BY stock_move_item WHERE item = ?1 AND (txn_date, txn, line, part) >= (?2, ?3, ?4, ?5) "
                           "ORDER BY txn_date, txn, line, part");
    if (!s)
        return false;
    s->bind(1, item);
    bindPosition(*s, 2, from);
    // All rows are read before the first is rewritten, so the updates below don't change the table
    // under the running query.
    while (s->step())
        rows.push_back({Position{s->text(0), s->integer(1), s->integer(2), int(s->integer(3))}, item, inputAt(*s, 4),
                        Moved{s->real(9), core::Money::fromUnits(s->integer(10))}, figuresAt(*s, 11)});
    if (db.failure() != DbFailure::None)
        return false;
    for (MoveRow& row : rows) {
        const Moved was = row.moved;
        const Figures after = row.after;
        row.moved = cost(now, row.in, purchaseCost);
        row.after = now;
        // An unchanged row is skipped for writing only. The walk goes on, because a batch may have
        // put moves further along that were costed from figures now out of date.
        if (row.moved == was && after.quantity == now.quantity && after.value == now.value && after.average == now.average)
            continue;
        // The line's record shows only its own item's move, so a group member's new figures stay
        // in stock_move. A row whose figures after it changed but whose move didn't needs no
        // rewrite of the line either.
        if (!refigure(db, row)
            || (row.at.part == 0 && !(row.moved == was) && !rewriteLine(db, row.at.txn, row.at.line, row.moved)))
            return false;
    }
    // The last figures reached become the item's figures now. With no moves left from the place
    // on, these are the figures just before it, which is what deleting the last transaction calls
    // for.
    return setCurrent(db, item, now);
}

} // namespace hvn::objlib::Stock::LedgerTables
