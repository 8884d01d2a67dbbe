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

Batch* Batch::find(Db& db)
{
    return dynamic_cast<Batch*>(db.commitWork());
}

Batch& Batch::of(Db& db)
{
    if (Batch* b = find(db))
        return *b;
    auto made = std::make_unique<Batch>();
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
    m_from.clear();
    return db.failure() == DbFailure::None;
}

} // namespace hvn::objlib::Stock
