/*
 * Keeps the lookups by reference in step with the rows written. A Write announces one statement's
 * effect in m_expected, and written() holds each reported row against it: a match drops only what
 * that row touches, anything else drops every lookup. m_refOf leads from a row id back to its
 * lookup, so drop() can find it.
 */
#include "objlib/store/TxnCache.h"

namespace hvn::objlib {

const std::vector<TxnCache::RefRow>* TxnCache::putRef(const QString& kind, const QString& ref, std::vector<RefRow>& rows)
{
    RefsByRef* refs = refsOf(kind);
    qsizetype held = 0;
    for (const auto& [k, r] : m_refs)
        held += r.size();
    const bool replaces = refs && refs->contains(ref);
    if (!replaces && (held >= kMaxLookups || m_refOf.size() + qsizetype(rows.size()) > 2 * kMaxLookups))
        return nullptr;
    // The ids are noted before the rows are moved into the hash below.
    for (const RefRow& r : rows)
        m_refOf.insert(r.id, RefKey{kind, ref});
    if (!refs)
        refs = &m_refs.emplace_back(kind, RefsByRef()).second;
    return &*refs->insert(ref, std::move(rows));
}

TxnCache::Write::Write(TxnCache& cache, Keeps keeps, const QString& kind, const QString& ref) : m_cache(cache)
{
    switch (keeps) {
    case Keeps::NoLookups: m_cache.m_expected.reset(); break;
    case Keeps::Lookups: m_cache.m_expected = RefKey{}; break; // a null kind: no insert
    case Keeps::LookupsOfOtherRefs: m_cache.m_expected = RefKey{kind, ref}; break;
    }
}

void TxnCache::written(bool inserted, qint64 id)
{
    drop(id);
    // A null kind announces that no row is inserted, so an insert is then a mismatch; with a kind
    // given, an update or delete is.
    if (!m_expected || inserted == m_expected->first.isNull())
        dropRefs(); // not the write the scope announced
    else if (inserted)
        removeRef(*m_expected);
    // One row a statement: a second write is not the one announced.
    m_expected.reset();
}

void TxnCache::drop(qint64 id)
{
    m_entries.remove(id);
    m_paid.remove(id);
    if (const auto it = m_refOf.constFind(id); it != m_refOf.cend()) {
        removeRef(*it);
        m_refOf.erase(it);
    }
}

void TxnCache::dropLines(qint64 id)
{
    if (const auto it = m_entries.constFind(id); it != m_entries.cend() && !(*it)->withoutLines)
        m_entries.erase(it);
}

void TxnCache::clear()
{
    m_entries.clear();
    m_paid.clear();
    dropRefs();
    m_expected.reset();
}

void TxnCache::removeRef(const RefKey& key)
{
    if (RefsByRef* refs = refsOf(key.first))
        refs->remove(key.second);
}

void TxnCache::dropRefs()
{
    m_refs.clear();
    m_refOf.clear();
}

} // namespace hvn::objlib
