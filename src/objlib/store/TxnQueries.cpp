#include "objlib/store/TxnQueries.h"
#include "objlib/records/Kinds.h"
#include "objlib/store/FoldSpellings.h"
#include "objlib/store/TxnCache.h"
#include "objlib/store/TxnStore.h"
#include "objlib/store/TxnStoreDetail.h"
#include "objlib/records/NameKey.h"
#include <algorithm>

// The lookups of the transaction store: by reference, by party, the open ones of a party, and
// the transactions that name another.

namespace hvn::objlib::TxnStore {

namespace {

using detail::keepsLookups;

// Whether a row's balance (column `col`; null for a kind without one) passes the filter.
bool kept(const Stmt& s, int col, Balance keep)
{
    if (keep == Balance::Any || s.isNull(col))
        return true;
    const qint64 balance = s.integer(col);
    return keep == Balance::Open ? balance > 0 : balance != 0;
}

// Rows of a statement selecting id, data and balance, less those the filter leaves out; the use
// ends with the read.
std::vector<TxnRow> rows(StmtUse s, Balance keep = Balance::Any)
{
    std::vector<TxnRow> out;
    while (s->step())
        if (kept(*s, 2, keep))
            out.push_back({s->integer(0), s->utf8(1)});
    return out;
}

// Ids of a statement selecting id and balance, less those the filter leaves out.
std::vector<qint64> ids(StmtUse s, Balance keep = Balance::Any)
{
    std::vector<qint64> out;
    while (s->step())
        if (kept(*s, 1, keep))
            out.push_back(s->integer(0));
    return out;
}

// The same put in id order: a sort of plain numbers costs less than the engine's.
std::vector<qint64> idsInOrder(StmtUse s, Balance keep = Balance::Any)
{
    std::vector<qint64> out = ids(std::move(s), keep);
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

std::vector<qint64> query(Db& db, const QString& kind, const QString& from, const QString& to, Balance balance)
{
    StmtUse s;
    if (from.isEmpty() && to.isEmpty()) {
        s = db.prepare("SELECT id, balance FROM txn WHERE kind = ?1 AND ref_number = '' ORDER BY id");
        if (s)
            s->bind(1, kind);
    } else if (from == to) {
        // One reference: an equality the index answers, not a range scan of the kind.
        s = db.prepare("SELECT id, balance FROM txn WHERE kind = ?1 AND ref_number = ?2 ORDER BY id");
        if (s)
            s->bind(1, kind).bind(2, from);
    } else {
        // An open upper bound is the highest character, so the range stays one the index answers.
        const QString hi = to.isEmpty() ? QStringLiteral("\U0010FFFF") : to;
        s = db.prepare("SELECT id, balance FROM txn WHERE kind = ?1 AND ref_number >= ?2 AND ref_number <= ?3 "
                       "AND ref_number <> '' ORDER BY id");
        if (s)
            s->bind(1, kind).bind(2, from).bind(3, hi);
    }
    return s ? ids(std::move(s), balance) : std::vector<qint64>{};
}

std::vector<TxnRow> queryRef(Db& db, const QString& kind, const QString& ref, Balance balance)
{
    // Held from an earlier lookup while the connection shows none of its rows written since, and
    // no other row of the table written but one of another reference.
    TxnCache& cache = db.txnCache();
    const bool keeps = keepsLookups(kind, ref);
    const std::vector<TxnCache::RefRow>* found = keeps ? cache.findRef(kind, ref) : nullptr;
    std::vector<TxnCache::RefRow> read;
    if (!found) {
        StmtUse s = db.prepare(RefRowsSql);
        if (!s)
            return {};
        s->bind(1, kind).bind(2, ref);
        while (s->step())
            read.push_back({s->integer(0), s->utf8(1), s->isNull(2) ? std::nullopt : std::optional(s->integer(2))});
        found = &read;
        // A read that failed may have stopped short.
        if (keeps && db.failure() == DbFailure::None)
            if (const std::vector<TxnCache::RefRow>* kept = cache.putRef(kind, ref, read))
                found = kept;
    }
    std::vector<TxnRow> out;
    for (const TxnCache::RefRow& r : *found)
        if (!r.balance || balance == Balance::Any || (balance == Balance::Open ? *r.balance > 0 : *r.balance != 0))
            out.push_back({r.id, r.data});
    return out;
}

std::vector<qint64> queryByEntity(Db& db, const QString& kind, const QString& entityFold, Balance balance)
{
    const TxnKindDef* def = txnKind(kind);
    if (!def || def->balanceMember.isEmpty())
        balance = Balance::Any;
    // The index of the transactions not paid, named: left to itself the engine would rather
    // walk all of the party's transactions in id order than sort the few it needs. It holds the
    // balance, so the ids come from the index alone, in date order: put in id order here, as a
    // sort of plain numbers costs less than the engine's.
    if (balance == Balance::Any) {
        StmtUse s = db.prepare(PartyTxnsSql);
        if (!s)
            return {};
        s->bind(1, kind).bind(2, entityFold);
        return idsInOrder(std::move(s));
    }
    StmtUse s = db.prepare("SELECT id, balance FROM txn INDEXED BY txn_unpaid WHERE kind = ?1 AND entity = ?2 "
                           "AND balance <> 0");
    if (!s)
        return {};
    s->bind(1, kind).bind(2, entityFold);
    return idsInOrder(std::move(s), balance);
}

std::vector<OpenRef> openOf(Db& db, const QString& kind, const QString& entityFold, qint64 reach)
{
    // Oldest first from the index: reading stops at the one whose balance reaches `reach`.
    StmtUse s = db.prepare(OldestOpenSql);
    if (!s)
        return {};
    s->bind(1, kind).bind(2, entityFold);
    std::vector<OpenRef> out;
    qint64 taken = 0;
    while (taken < reach && s->step()) {
        out.push_back({s->integer(0), s->text(1)});
        taken += s->integer(2);
    }
    return out;
}

void owingExactly(Db& db, const QString& kind, const QString& entityFold, qint64 owing,
                  const std::function<bool(OpenRef&&)>& take)
{
    StmtUse s = db.prepare(OwingExactlySql);
    if (!s)
        return;
    s->bind(1, kind).bind(2, entityFold).bind(3, owing);
    while (s->step())
        if (take({s->integer(0), s->text(1)}))
            return;
}

std::vector<qint64> openOfRefAnyCase(Db& db, const QString& kind, const QString& refFold)
{
    StmtUse s = db.prepare(OpenOfRefAnyCaseSql);
    if (!s)
        return {};
    s->bind(1, kind).bind(2, refFold);
    return idsInOrder(std::move(s));
}

std::vector<qint64> refAnyCase(Db& db, const QString& kind, const QString& ref, Balance balance)
{
    const QString fold = foldKey(ref);
    std::vector<TextRange> ranges = foldSpellings(fold);
    // Not even the first letter's spellings fit: every reference of the kind is read.
    if (ranges.empty())
        ranges.push_back({{}, QByteArray(1, char(0xFF))});
    std::vector<qint64> out;
    for (const TextRange& r : ranges) {
        StmtUse s = db.prepare(RefAnyCaseSql);
        if (!s)
            return {};
        s->bind(1, kind).bindUtf8(2, r.from).bindUtf8(3, r.to).bind(4, fold);
        const std::vector<qint64> found = ids(std::move(s), balance);
        if (db.failure() != DbFailure::None)
            return {};
        out.insert(out.end(), found.begin(), found.end());
    }
    std::sort(out.begin(), out.end());
    // A whole spelling may also begin another read past the bound ("k" and "k...").
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<qint64> billsOwing(Db& db, const QString& vendorFold, qint64 owing, qint64 atMost)
{
    StmtUse s = db.prepare(BillsOwingSql);
    if (!s)
        return {};
    s->bind(1, vendorFold).bind(2, owing).bind(3, atMost > 0 ? atMost : qint64(-1));
    return ids(std::move(s));
}

std::vector<qint64> chargesOfRef(Db& db, const QString& customerFold, const QString& refFold)
{
    StmtUse s = db.prepare(ChargesOfRefSql);
    if (!s)
        return {};
    s->bind(1, customerFold).bind(2, refFold);
    return idsInOrder(std::move(s));
}

std::vector<TxnRow> all(Db& db, const QString& kind)
{
    StmtUse s = db.prepare("SELECT id, data, balance FROM txn WHERE kind = ?1 ORDER BY id");
    if (!s)
        return {};
    s->bind(1, kind);
    return rows(std::move(s));
}

std::optional<TxnRow> byId(Db& db, const QString& kind, qint64 id)
{
    StmtUse s = db.prepare("SELECT id, data, balance FROM txn WHERE kind = ?1 AND id = ?2");
    if (!s)
        return std::nullopt;
    s->bind(1, kind).bind(2, id);
    std::vector<TxnRow> r = rows(std::move(s));
    if (r.empty())
        return std::nullopt;
    return r.front();
}

bool refExists(Db& db, const QString& kind, const QString& ref)
{
    StmtUse s = db.prepare("SELECT 1 FROM txn WHERE kind = ?1 AND ref_number = ?2 LIMIT 1");
    if (!s)
        return false;
    s->bind(1, kind).bind(2, ref);
    const bool found = s->step();
    return found;
}

} // namespace hvn::objlib::TxnStore
