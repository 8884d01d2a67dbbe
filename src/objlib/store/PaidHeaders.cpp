#include "objlib/store/PaidHeaders.h"
#include "objlib/store/TxnDecode.h"
#include "objlib/records/Kinds.h"
#include "objlib/store/StoredHeader.h"
#include "objlib/store/TxnCache.h"
#include "objlib/store/TxnStoreDetail.h"
#include <array>
#include <functional>
#include <span>
#include <tuple>

// What paying a transaction reads of its stored header, and the members a payment changes in
// it, set in place in the header's text.

namespace hvn::objlib::TxnStore {

namespace {

using detail::decodeHeader;

// Where a kind's shape holds what paying reads: reference, party, A/R and A/P accounts, paid
// flag, balance, applied amount, total, rate, home total and home applied (-1 for one it lacks).
using PaidAt = std::array<int, 11>;

PaidAt paidAtOf(const TxnKindDef& def)
{
    const ShapeDef& shape = def.shape;
    return {shape.indexOf(def.refMember),
            shape.indexOf(def.entityMember),
            shape.indexOf(u"ARAccountName"),
            shape.indexOf(u"APAccountName"),
            shape.indexOf(u"IsPaid"),
            def.balanceMember.isEmpty() ? -1 : shape.indexOf(def.balanceMember),
            shape.indexOf(u"AppliedAmount"),
            shape.indexOf(u"TotalAmount"),
            shape.indexOf(u"ExchangeRate"),
            shape.indexOf(u"TotalAmountInHomeCurrency"),
            shape.indexOf(u"AppliedAmountInHomeCurrency")};
}

// Looked up once per kind of the table, not by name for every row paid.
PaidAt paidAt(const TxnKindDef& def)
{
    static const std::vector<PaidAt> known = [] {
        std::vector<PaidAt> out;
        for (const TxnKindDef& k : txnKinds())
            out.push_back(paidAtOf(k));
        return out;
    }();
    const std::vector<TxnKindDef>& kinds = txnKinds();
    const std::less<const TxnKindDef*> before;
    if (!before(&def, kinds.data()) && before(&def, kinds.data() + kinds.size()))
        return known[std::size_t(&def - kinds.data())];
    return paidAtOf(def);
}

// What paying a transaction reads of its stored header, picked from the JSON; a header not
// as written now is decoded whole.
PaidHeader paidMembers(const TxnKindDef& def, qint64 id, const QByteArray& data)
{
    const ShapeDef& shape = def.shape;
    const PaidAt wanted = paidAt(def);
    Value v[std::tuple_size_v<PaidAt>];
    if (!readStoredMembers(shape, data, wanted, v)) {
        const std::shared_ptr<const Record> rec = decodeHeader(def, TxnRow{id, data});
        for (std::size_t i = 0; i < std::size(wanted); ++i)
            v[i] = wanted[i] < 0 ? Value() : rec->at(wanted[i]);
    }
    PaidHeader h;
    h.def = &def;
    h.id = id;
    h.ref = v[0].text();
    h.party = v[1].text();
    h.arAccount = v[2].text();
    h.apAccount = v[3].text();
    h.isPaid = v[4].flag();
    h.balance = v[5].money();
    h.applied = v[6].money();
    h.total = v[7].money();
    h.rate = v[8].isSet() ? v[8].number() : 0;
    h.homeTotal = v[9].money();
    h.homeApplied = v[10].money();
    h.data = data;
    return h;
}

} // namespace

bool updateApplied(Db& db, const PaidHeader& stored, core::Money applied, std::optional<core::Money> homeApplied)
{
    const TxnKindDef& def = *stored.def;
    const std::optional<core::Money> open = core::Money::checkedSum(stored.total, -applied);
    if (def.balanceMember.isEmpty() || stored.id == 0 || !applied.inRange() || !open)
        return false;
    // The members as the header stores them (money in units, the flag as true or false), set in
    // place by the engine: what a reader decodes is what encoding the whole record would give.
    const PaidAt at = paidAt(def);
    const bool hasPaid = at[4] >= 0;
    // The header read for the lookup is the one on file (the connection drops what others or
    // it wrote since): its members are set in its text, the rest of it copied as it is.
    if (homeApplied && (at[10] < 0 || !homeApplied->inRange()))
        return false;
    std::array<int, 4> members = {at[6], at[5]};
    std::array<Value, 4> values = {applied, *open};
    std::size_t n = 2;
    if (hasPaid) {
        members[n] = at[4];
        values[n++] = *open == core::Money();
    }
    if (homeApplied) {
        members[n] = at[10];
        values[n++] = *homeApplied;
    }
    if (!stored.data.isEmpty() && members[0] >= 0 && members[1] >= 0) {
        const QByteArray data = withStoredMembers(def.shape, stored.data, std::span(members.data(), n),
                                                  std::span(values.data(), n));
        if (!data.isEmpty()) {
            StmtUse s = db.prepare("UPDATE txn SET balance = ?2, data = ?3 WHERE id = ?1");
            if (!s)
                return false;
            s->bind(1, stored.id).bind(2, qint64(open->units())).bindUtf8(3, data);
            bool ok;
            {
                const TxnCache::Write write(db.txnCache(), TxnCache::Keeps::Lookups);
                ok = s->run();
            }
            return ok;
        }
    }
    StmtUse s = db.prepare(hasPaid ? core::Literal("UPDATE txn SET balance = ?2, data = json_set(data, "
                                                   "'$.m.AppliedAmount', ?3, ?4, ?2, '$.m.IsPaid', json(?5)) WHERE id = ?1")
                                   : core::Literal("UPDATE txn SET balance = ?2, data = json_set(data, "
                                                   "'$.m.AppliedAmount', ?3, ?4, ?2) WHERE id = ?1"));
    if (!s)
        return false;
    s->bind(1, stored.id).bind(2, qint64(open->units())).bind(3, qint64(applied.units()));
    s->bind(4, QStringLiteral("$.m.") + def.balanceMember);
    if (hasPaid)
        s->bind(5, *open == core::Money() ? QStringLiteral("true") : QStringLiteral("false"));
    bool ok;
    {
        // A header not as written now: what the engine makes of it is not foreseen here.
        const TxnCache::Write write(db.txnCache(), TxnCache::Keeps::NoLookups);
        ok = s->run();
    }
    if (ok && homeApplied) {
        StmtUse home = db.prepare(
            "UPDATE txn SET data = json_set(data, '$.m.AppliedAmountInHomeCurrency', ?2) WHERE id = ?1");
        if (!home)
            return false;
        home->bind(1, stored.id).bind(2, qint64(homeApplied->units()));
        const TxnCache::Write write(db.txnCache(), TxnCache::Keeps::NoLookups);
        ok = home->run();
    }
    return ok;
}

PaidHeader paidOf(const Record& rec)
{
    const TxnKindDef& def = *rec.txnDef();
    PaidHeader h;
    h.def = &def;
    h.id = rec.rowId;
    h.ref = rec.text(def.refMember);
    h.party = rec.text(def.entityMember);
    if (rec.shape().indexOf(u"ARAccountName") >= 0)
        h.arAccount = rec.text(u"ARAccountName");
    if (rec.shape().indexOf(u"APAccountName") >= 0)
        h.apAccount = rec.text(u"APAccountName");
    if (rec.shape().indexOf(u"IsPaid") >= 0)
        h.isPaid = rec.flag(u"IsPaid");
    if (!def.balanceMember.isEmpty())
        h.balance = rec.money(def.balanceMember);
    if (rec.shape().indexOf(u"AppliedAmount") >= 0)
        h.applied = rec.money(u"AppliedAmount");
    if (rec.shape().indexOf(u"TotalAmount") >= 0)
        h.total = rec.money(u"TotalAmount");
    if (rec.isSet(u"ExchangeRate"))
        h.rate = rec.number(u"ExchangeRate");
    if (rec.shape().indexOf(u"TotalAmountInHomeCurrency") >= 0)
        h.homeTotal = rec.money(u"TotalAmountInHomeCurrency");
    if (rec.shape().indexOf(u"AppliedAmountInHomeCurrency") >= 0)
        h.homeApplied = rec.money(u"AppliedAmountInHomeCurrency");
    return h;
}

std::optional<PaidHeader> paidHeader(Db& db, const QStringList& kinds, qint64 id)
{
    TxnCache& cache = db.txnCache();
    if (const PaidHeader* found = cache.findPaid(id))
        return kinds.contains(found->def->kind) ? std::optional(*found) : std::nullopt;
    StmtUse s = db.prepare("SELECT kind, data FROM txn WHERE id = ?1");
    if (!s)
        return std::nullopt;
    s->bind(1, id);
    const TxnKindDef* def = nullptr;
    QByteArray data;
    if (s->step()) {
        def = txnKind(s->text(0));
        data = s->utf8(1);
    }
    if (!def)
        return std::nullopt;
    PaidHeader h = paidMembers(*def, id, data);
    cache.putPaid(h);
    return kinds.contains(def->kind) ? std::optional(h) : std::nullopt;
}

PaidHeader paidHeader(Db& db, const TxnKindDef& def, const TxnRow& row)
{
    TxnCache& cache = db.txnCache();
    if (const PaidHeader* found = cache.findPaid(row.id); found && found->def == &def)
        return *found;
    PaidHeader h = paidMembers(def, row.id, row.data);
    cache.putPaid(h);
    return h;
}

} // namespace hvn::objlib::TxnStore
