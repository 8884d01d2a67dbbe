#pragma once
// The stock ledger's tables: each item's figures now (`stock`), and each move of a stored line
// (`stock_move`), keyed by the line and, for a group line, the member, indexed by item in date
// order, with what the line asked (so a re-costing decodes no line) and the item's figures after
// it (so the figures at any point are one index read away).
#include "objlib/store/Db.h"
#include "objlib/stock/StockCost.h"
#include <tuple>
#include <vector>

namespace hvn::objlib::Stock::LedgerTables {

// A move's place in its item's history: by date, then in the order saved.
struct Position {
    QString date; // ISO
    qint64 txn = 0;
    qint64 line = 0;
    int part = 0; // 0 the line's own item, n its group's n-th member
};

// Whether `a` comes before `b` in the item's history.
[[nodiscard]] inline bool earlier(const Position& a, const Position& b)
{
    return std::tie(a.date, a.txn, a.line, a.part) < std::tie(b.date, b.txn, b.line, b.part);
}

struct MoveRow {
    Position at;
    qint64 item = 0;
    Input in;
    Moved moved;
    Figures after;
};

[[nodiscard]] bool createTables(Db& db);
// The item's figures now, or nothing for an item without stock kept.
[[nodiscard]] std::optional<Figures> current(Db& db, qint64 item);
[[nodiscard]] bool setCurrent(Db& db, qint64 item, const Figures& now);
// The item's figures just before `at`: the last move before it, or its opening.
[[nodiscard]] Figures before(Db& db, qint64 item, const Position& at);
// Whether the item has moves placed after a transaction of that date and id (0: a new one).
[[nodiscard]] bool movesAfter(Db& db, qint64 item, const QString& date, qint64 txn);
// How many moves the item has from `from` on.
[[nodiscard]] qint64 movesFrom(Db& db, qint64 item, const Position& from);
[[nodiscard]] bool insert(Db& db, const MoveRow& row);
// Removes the moves of a stored transaction, each item's first one kept in `first`.
[[nodiscard]] bool remove(Db& db, qint64 txn, std::vector<std::pair<qint64, Position>>& first);
// What the stored line moved of its own item, or nothing.
[[nodiscard]] std::optional<Moved> movedBy(Db& db, qint64 line);
// Works the item's moves from `from` on again, each line's stored figures with them, and sets the
// item's figures now.
[[nodiscard]] bool replay(Db& db, qint64 item, const Position& from, double purchaseCost);

} // namespace hvn::objlib::Stock::LedgerTables
