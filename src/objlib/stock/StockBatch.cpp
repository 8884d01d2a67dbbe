/*
 * Remembers, for each item, the earliest place from which its stored moves need costing again, and
 * replays them from there. One replay from the earliest mark covers every later one, so a mark
 * only ever moves back. A failed finish leaves the marks as they are; drop forgets them without
 * touching the tables.
 */
#include "objlib/stock/StockBatch.h"

namespace hvn::objlib::Stock {

namespace {

double purchaseCostOf(Db& db, qint64 item)
{
    StmtUse s = db.prepare("SELECT json_extract(data, '$.m.PurchaseCost') FROM list_record WHERE id = ?1");
    if (!s)
        return 0;
    s->bind(1, item);
    const double cost = s->step() ? s->real(0) : 0.0;
    return cost;
}

} // namespace

bool recost(Db& db, qint64 item, const LedgerTables::Position& from)
{
    return LedgerTables::replay(db, item, from, purchaseCostOf(db, item));
}

// Gives null both when the connection has no commit work and when that work is of another type.
Batch* Batch::find(Db& db)
{
    return dynamic_cast<Batch*>(db.commitWork());
}

Batch& Batch::of(Db& db)
{
    if (Batch* b = find(db))
        return *b;
    auto made = std::unique_ptr<Batch>(new Batch(db));
    Batch& out = *made;
    db.setCommitWork(std::move(made));
    return out;
}

void Batch::mark(qint64 item, const LedgerTables::Position& from)
{
    const auto it = m_from.find(item);
    if (it == m_from.end())
        m_from.emplace(item, from);
    else if (LedgerTables::earlier(from, it->second))
        it->second = from;
    else
        return;
    m_moved.insert(item);
}

void Batch::drop()
{
    m_from.clear();
    m_toRecost.clear();
    m_moved.clear();
    m_pending = 0;
}

bool Batch::paidFor(int rows) const
{
    for (const qint64 item : m_moved) {
        // A newly marked item starts at a count of 0. Taking the old count off first keeps the sum
        // right when a mark moves back: 5 moves recounted as 8 add 3. With 10 rows, up to 20
        // waiting moves are paid for.
        qint64& counted = m_toRecost[item];
        m_pending -= counted;
        counted = LedgerTables::movesFrom(m_db, item, m_from.at(item));
        m_pending += counted;
    }
    m_moved.clear();
    return m_pending <= qint64(kRecostsPerRow) * rows;
}

bool Batch::recostNow(Db& db, qint64 item)
{
    const auto it = m_from.find(item);
    return it == m_from.end() || recost(db, item, it->second);
}

bool Batch::finish(Db& db)
{
    for (const auto& [item, from] : m_from)
        if (!recost(db, item, from))
            return false;
    drop();
    return db.failure() == DbFailure::None;
}

} // namespace hvn::objlib::Stock
