#pragma once
// The transactions one connection has decoded, by row id, so a transaction read several times
// while one row is written (found, checked, then paid) is decoded once. Entries are never handed
// out to be changed: readers share them read-only, or get a copy to change. The connection
// drops an entry when its row is written (a transaction's lines are only ever written with its
// row) and everything on a rollback or another program's commit (see Db::txnCache). An entry
// may hold the header alone, for readers that need no more; reading the lines later completes it.
#include "objlib/Record.h"

#include <QHash>

namespace hvn::objlib {

class TxnCache {
public:
    // Enough for the transactions of a few rows; past it the cache starts again.
    static constexpr qsizetype kMax = 256;

    // Shared, never to be changed: an entry dropped later lives on in its readers unchanged.
    // A record read without its lines is found only when `headerWillDo`.
    [[nodiscard]] std::shared_ptr<const Record> find(qint64 id, const TxnKindDef* def, bool headerWillDo = false) const
    {
        const auto it = m_entries.constFind(id);
        if (it == m_entries.cend() || (*it)->txnDef() != def || ((*it)->withoutLines && !headerWillDo))
            return nullptr;
        return *it;
    }
    void put(qint64 id, std::shared_ptr<const Record> decoded)
    {
        if (m_entries.size() >= kMax)
            m_entries.clear();
        m_entries.insert(id, std::move(decoded));
    }
    void drop(qint64 id) { m_entries.remove(id); }
    void clear() { m_entries.clear(); }

private:
    QHash<qint64, std::shared_ptr<const Record>> m_entries;
};

} // namespace hvn::objlib
