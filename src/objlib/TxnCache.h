#pragma once
// The transactions one connection has decoded, by row id, so a transaction read several times
// while one row is written (found, checked, then paid) is decoded once. Entries are never handed
// out to be changed: readers share them read-only, or get a copy to change. The connection
// drops an entry when its row is written (a transaction's lines are only ever written with its
// row) and everything on a rollback or another program's commit (see Db::txnCache). An entry
// may hold the header alone, for readers that need no more; reading the lines later completes it.
// Beside them, what paying a transaction reads of it, dropped with the row as they are.
#include "objlib/Record.h"
#include "objlib/TxnStore.h"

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
    // What paying a transaction reads of it (TxnStore::paidHeader), kept as the records are.
    [[nodiscard]] const PaidHeader* findPaid(qint64 id) const
    {
        const auto it = m_paid.constFind(id);
        return it == m_paid.cend() ? nullptr : &*it;
    }
    void putPaid(const PaidHeader& header)
    {
        if (m_paid.size() >= kMax)
            m_paid.clear();
        m_paid.insert(header.id, header);
    }
    void drop(qint64 id)
    {
        m_entries.remove(id);
        m_paid.remove(id);
    }
    void clear()
    {
        m_entries.clear();
        m_paid.clear();
    }

private:
    QHash<qint64, std::shared_ptr<const Record>> m_entries;
    QHash<qint64, PaidHeader> m_paid;
};

} // namespace hvn::objlib
