#pragma once
// The transactions one connection has decoded, by row id, so a transaction read several times
// while one row is written (found, checked, then paid) is decoded once. Entries are never handed
// out to be changed: readers share them read-only, or get a copy to change. The connection
// drops an entry when its row is written, a re-costing the entry of each transaction whose lines
// it rewrites (dropLines), and everything on a rollback or another program's commit (see
// Db::txnCache). An entry
// may hold the header alone, for readers that need no more; reading the lines later completes it.
// Each write of a row of the table opens a TxnCache::Write, which says what is kept across it.
// Beside them, what paying a transaction reads of it, dropped with the row as they are, and the
// rows found by a kind and reference: a run that validates first looks up each reference twice,
// and the second lookup is answered while the connection shows nothing changed those rows.
#include "objlib/records/Record.h"
#include "objlib/store/TxnRow.h"

#include <QHash>
#include <optional>
#include <utility>
#include <vector>

namespace hvn::objlib {

class TxnCache {
public:
    // Enough for the transactions of a few rows; past it the cache starts again.
    static constexpr qsizetype kMax = 256;
    // What paying reads and the lookups by reference are small: enough for the rows of a run's
    // two passes, so the writing pass reads again only what changed since the validating one.
    // Once full, what is held stays and a further one is not kept: a run of more rows still
    // finds its first rows' in its second pass, where starting again would keep only the last
    // rows', which the second pass reaches last. The lookups hold twice as many rows at most,
    // as a reference may name several transactions.
    static constexpr qsizetype kMaxLookups = 32768;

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
        if (m_paid.size() < kMaxLookups || m_paid.contains(header.id))
            m_paid.insert(header.id, header);
    }

    // A row of a kind and reference, with its balance column (none when null).
    struct RefRow {
        qint64 id = 0;
        QByteArray data;
        std::optional<qint64> balance;
    };
    // The rows of that kind and reference, by id, as read last; null when not held.
    [[nodiscard]] const std::vector<RefRow>* findRef(const QString& kind, const QString& ref) const
    {
        const RefsByRef* refs = refsOf(kind);
        if (!refs)
            return nullptr;
        const auto it = refs->constFind(ref);
        return it == refs->cend() ? nullptr : &*it;
    }
    // Keeps the rows read, taking them, and gives them back as held; null, the rows left with
    // the caller, when the cache is full.
    const std::vector<RefRow>* putRef(const QString& kind, const QString& ref, std::vector<RefRow>& rows);
    // What the cache keeps across one statement that writes rows of the table. Every write
    // opens one, just before its statement runs, for as long as it runs; the engine's update hook
    // reports each row written (written()), and a row written outside any scope keeps nothing.
    enum class Keeps {
        // The row's entries go, and every lookup by reference: the write may move a row into
        // any of them.
        NoLookups,
        // The row's entries go; the lookups by reference stay, the row's own dropped with it:
        // an update that leaves the row's kind and reference as they are.
        Lookups,
        // The lookups of other references stay, that of the new row's kind and reference goes:
        // an insert of one row.
        LookupsOfOtherRefs,
    };
    class Write {
    public:
        // `kind` and `ref`: the inserted row's, with LookupsOfOtherRefs.
        Write(TxnCache& cache, Keeps keeps, const QString& kind = {}, const QString& ref = {});
        ~Write() { m_cache.m_expected.reset(); }
        Write(const Write&) = delete;
        Write& operator=(const Write&) = delete;

    private:
        TxnCache& m_cache;
    };
    // A row of the table written (insert, update or delete, as the engine's update hook says).
    void written(bool inserted, qint64 id);
    void drop(qint64 id);
    // The transaction's lines were rewritten and its row left as it was (a re-costing): only a
    // record decoded with its lines is stale. A header read alone, what paying reads and the
    // lookups by reference all come from the row, and stay.
    void dropLines(qint64 id);
    void clear();

private:
    using RefKey = std::pair<QString, QString>; // kind, reference
    using RefsByRef = QHash<QString, std::vector<RefRow>>;
    // A run looks up one kind or two: they are told apart before any reference is hashed.
    [[nodiscard]] const RefsByRef* refsOf(const QString& kind) const
    {
        for (const auto& [k, refs] : m_refs)
            if (k == kind)
                return &refs;
        return nullptr;
    }
    RefsByRef* refsOf(const QString& kind) { return const_cast<RefsByRef*>(std::as_const(*this).refsOf(kind)); }
    void removeRef(const RefKey& key);
    void dropRefs();

    QHash<qint64, std::shared_ptr<const Record>> m_entries;
    QHash<qint64, PaidHeader> m_paid;
    std::vector<std::pair<QString, RefsByRef>> m_refs; // by kind
    QHash<qint64, RefKey> m_refOf;                     // the lookup a row is held in
    std::optional<RefKey> m_expected;
};

} // namespace hvn::objlib
