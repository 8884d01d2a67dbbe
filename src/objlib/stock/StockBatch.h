#pragma once
// The re-costing a batch of writes leaves for its commit. Inside a write batch, a write placed
// ahead of later lines of its items costs its own lines from the figures as they stand and marks
// each such item from the first place it moved; the items' later lines are worked forward once,
// from there, just before the batch commits, so a run whose rows come in any date order
// re-costs each item once a batch instead of once a row. Outside a batch each write re-costs at
// once, as before.
#include "objlib/store/Db.h"
#include "objlib/stock/StockLedger.h"
#include <map>
#include <set>

namespace hvn::objlib::Stock {

class Batch final : public CommitWork {
public:
    // The connection's, made at its first use.
    [[nodiscard]] static Batch& of(Db& db);
    // The connection's if it has one.
    [[nodiscard]] static Batch* find(Db& db);

    // Whether the item's stored figures from some place on wait for the re-costing.
    [[nodiscard]] bool waiting(qint64 item) const { return m_from.count(item) != 0; }
    [[nodiscard]] bool anyWaiting() const { return !m_from.empty(); }
    void mark(qint64 item, const LedgerTables::Position& from);
    // Works the item's waiting lines forward now, for a figure that must be right at once. The
    // mark stays: a write refused after this rolls back to its savepoint, taking the work with it.
    [[nodiscard]] bool recostNow(Db& db, qint64 item);

    [[nodiscard]] bool finish(Db& db) override;
    void drop() override;
    // The re-costing works each waiting item's lines from its mark on: the batch commits once its
    // rows are at least that many over kRecostsPerRow, so each row pays for a bounded share.
    [[nodiscard]] bool paidFor(int rows) const override;
    static constexpr int kRecostsPerRow = 2;

private:
    explicit Batch(Db& db) : m_db(db) {}

    Db& m_db; // the connection that owns it
    std::map<qint64, LedgerTables::Position> m_from;
    // Each item's moves from its mark on, counted when first asked after the mark moved (a few
    // times a batch), and their sum: the moves the batch adds after a mark are left out, as the
    // batch's own rows stand for them.
    mutable std::map<qint64, qint64> m_toRecost;
    mutable std::set<qint64> m_moved;
    mutable qint64 m_pending = 0;
};

// Works the item's lines from `from` on again, at its purchase cost as the file holds it now.
[[nodiscard]] bool recost(Db& db, qint64 item, const LedgerTables::Position& from);

} // namespace hvn::objlib::Stock
