#include "objlib/TxnStore.h"
#include "objlib/CompanyFile.h"
#include "objlib/OpenTxns.h"
#include "objlib/StoredHeader.h"
#include "objlib/Kinds.h"
#include "objlib/TxnCache.h"
#include <QJsonDocument>
#include <algorithm>
#include <array>
#include <functional>
#include <span>
#include <tuple>

namespace hvn::objlib {

namespace {

QString lineId(qint64 id)
{
    return QStringLiteral("TL") + QString::number(id);
}

// Lines go in by statements of up to this many rows: a statement pays the engine's reads and
// writes of the id sequence, the statement journal and the stock trigger's frame once. With a
// trigger on the table the engine passes a statement of several rows through a temporary table,
// which costs more than it saves for fewer than kLeastPerInsert rows: those go in one by one.
constexpr int kLinesPerInsert = 8;
constexpr int kLeastPerInsert = 3;

// The INSERT of n lines (1 to kLinesPerInsert), its text kept for the life of the program, as
// the connection keeps its prepared statements by the text's address.
const char* linesInsertSql(int n)
{
    static const std::array<QByteArray, kLinesPerInsert> sql = [] {
        std::array<QByteArray, kLinesPerInsert> out;
        QByteArray text = "INSERT INTO txn_line (id, txn, list, seq, data) VALUES ";
        for (int i = 0; i < kLinesPerInsert; ++i) {
            const int p = 5 * i;
            if (i > 0)
                text += ", ";
            text += "(?" + QByteArray::number(p + 1) + ", ?" + QByteArray::number(p + 2) + ", ?"
                + QByteArray::number(p + 3) + ", ?" + QByteArray::number(p + 4) + ", ?" + QByteArray::number(p + 5) + ")";
            out[std::size_t(i)] = text;
        }
        return out;
    }();
    return sql[std::size_t(n - 1)].constData();
}

struct PendingLine {
    const QString* list;
    int seq;
    Line* line;
    bool keeps; // the line keeps the id it was stored under
    qint64 id;
};

// One statement for lines that all keep their ids, or all take new ones. New rows take, one
// after another, one more than the largest id the table ever held (AUTOINCREMENT), so the new
// ids of one statement run consecutively up to the last one inserted.
bool insertRun(Db& db, qint64 txn, std::span<const PendingLine> run, QByteArray& data)
{
    const int n = int(run.size());
    Stmt* s = db.prepare(linesInsertSql(n));
    if (!s)
        return false;
    for (int i = 0; i < n; ++i) {
        const PendingLine& p = run[std::size_t(i)];
        const int at = 5 * i;
        data.resize(0);
        p.line->appendJson(data, p.line->shape().indexOf(u"TxnLineID"), &p.line->CustomFields());
        if (p.keeps)
            s->bind(at + 1, p.id);
        else
            s->bindNull(at + 1);
        s->bind(at + 2, txn).bind(at + 3, *p.list).bind(at + 4, qint64(p.seq)).bindUtf8(at + 5, data);
    }
    const bool ok = s->run();
    s->reset();
    if (!ok)
        return false;
    const qint64 last = db.lastInsertId();
    for (int i = 0; i < n; ++i) {
        const PendingLine& p = run[std::size_t(i)];
        p.line->put(u"TxnLineID", lineId(p.keeps ? p.id : last - (n - 1 - i)));
    }
    return true;
}

bool insertLines(Db& db, Record& rec)
{
    std::vector<PendingLine> pending;
    for (auto& [name, list] : rec.lineLists()) {
        for (int i = 1; i <= list.Count(); ++i) {
            Line& line = *list.Item(i);
            const QString existing = line.TxnLineID();
            const bool keeps = existing.startsWith(u"TL");
            pending.push_back({&name, i, &line, keeps, keeps ? existing.mid(2).toLongLong() : 0});
        }
    }
    QByteArray data;
    for (std::size_t from = 0; from < pending.size();) {
        // A run of lines alike in keeping their ids or not, in the order they are stored.
        const bool keeps = pending[from].keeps;
        std::size_t to = from + 1;
        while (to < pending.size() && to - from < std::size_t(kLinesPerInsert) && pending[to].keeps == keeps)
            ++to;
        if (to - from < std::size_t(kLeastPerInsert))
            to = from + 1;
        if (!insertRun(db, rec.rowId, std::span(pending).subspan(from, to - from), data))
            return false;
        from = to;
    }
    return true;
}

QByteArray headerJson(const Record& rec)
{
    QByteArray out;
    rec.appendJson(out, false, rec.shape().indexOf(u"TxnID"));
    return out;
}

// Whether a row's balance (column `col`; null for a kind without one) passes the filter.
bool kept(const Stmt& s, int col, TxnStore::Balance keep)
{
    if (keep == TxnStore::Balance::Any || s.isNull(col))
        return true;
    const qint64 balance = s.integer(col);
    return keep == TxnStore::Balance::Open ? balance > 0 : balance != 0;
}

// Rows of a statement selecting id, data and balance, less those the filter leaves out.
std::vector<TxnRow> rows(Stmt* s, TxnStore::Balance keep = TxnStore::Balance::Any)
{
    std::vector<TxnRow> out;
    while (s->step())
        if (kept(*s, 2, keep))
            out.push_back({s->integer(0), s->utf8(1)});
    s->reset();
    return out;
}

// Ids of a statement selecting id and balance, less those the filter leaves out.
std::vector<qint64> ids(Stmt* s, TxnStore::Balance keep = TxnStore::Balance::Any)
{
    std::vector<qint64> out;
    while (s->step())
        if (kept(*s, 1, keep))
            out.push_back(s->integer(0));
    s->reset();
    return out;
}

// The balance column: the kind's balance in money units; none for a kind without a balance.
void bindBalance(Stmt& s, int i, const Record& rec)
{
    const QString& member = rec.txnDef()->balanceMember;
    if (member.isEmpty())
        s.bindNull(i);
    else
        s.bind(i, qint64(rec.money(member).units()));
}

bool hasBalanceColumn(Db& db)
{
    Stmt* s = db.prepare("SELECT 1 FROM pragma_table_info('txn') WHERE name = 'balance'");
    const bool found = s && s->step();
    if (s)
        s->reset();
    return found;
}

// Holds the date, the id and the balance too, so the open transactions of a party come oldest
// first (by date, then id) from the index alone, and a reader stops at the last it needs.
const char* const UnpaidIndex =
    "CREATE INDEX txn_unpaid ON txn (kind, entity, txn_date, id, balance) WHERE balance <> 0";

// Files made before kept a date's open transactions in balance order: read oldest first, they
// had to be sorted whole.
bool unpaidIndexCurrent(Db& db)
{
    Stmt* s = db.prepare("SELECT 1 FROM pragma_index_info('txn_unpaid') WHERE name = 'id'");
    const bool yes = s && s->step();
    if (s)
        s->reset();
    return yes;
}

// A vendor's bills not paid by the amount they owe, in id order within an amount, for a payment
// by payee and amount. Bills alone: an open invoice goes into one index of its customer, not two
// (in a long history each costs a page read and written at the customer's place).
const char* const BillsOwingIndex =
    "CREATE INDEX IF NOT EXISTS txn_bill_owing ON txn (kind, entity, balance) WHERE kind = 'Bill' AND balance <> 0";

// A customer's statement charges with a balance by their reference upper-cased, for a payment
// naming one: plain ASCII references only, as the engine's upper() knows no other letters; the
// others are kept under no reference and read every time.
const char* const ChargeRefIndex =
    "CREATE INDEX IF NOT EXISTS txn_charge_ref ON txn (entity, CASE WHEN length(CAST(ref_number AS BLOB)) "
    "= length(ref_number) THEN upper(ref_number) END) WHERE kind = 'StatementCharge' AND balance > 0";

// A reference whose text the file holds as it is: of two texts that are not valid UTF-16, each
// written as the same UTF-8, a write of one would not be seen to change the lookup of the other.
bool keepsLookups(const QString& kind, const QString& ref)
{
    return kind.isValidUtf16() && ref.isValidUtf16();
}

QString entityOf(const Record& rec)
{
    return foldKey(rec.text(rec.txnDef()->entityMember));
}

QString refOf(const Record& rec)
{
    return rec.text(rec.txnDef()->refMember);
}

std::shared_ptr<Record> decodeHeader(const TxnKindDef& def, const TxnRow& row)
{
    auto rec = std::make_shared<Record>(&def);
    if (!loadStoredHeader(*rec, row.data)) {
        rec = std::make_shared<Record>(&def);
        rec->loadJson(QJsonDocument::fromJson(row.data).object());
    }
    rec->rowId = row.id;
    rec->put(u"TxnID", TxnStore::txnId(row.id));
    return rec;
}

// Where a kind's shape holds what paying reads: reference, party, A/R and A/P accounts, paid
// flag, balance, applied amount and total (-1 for one it lacks).
using PaidAt = std::array<int, 8>;

PaidAt paidAtOf(const TxnKindDef& def)
{
    const ShapeDef& shape = def.shape;
    return {shape.indexOf(def.refMember), shape.indexOf(def.entityMember), shape.indexOf(u"ARAccountName"),
            shape.indexOf(u"APAccountName"), shape.indexOf(u"IsPaid"),
            def.balanceMember.isEmpty() ? -1 : shape.indexOf(def.balanceMember), shape.indexOf(u"AppliedAmount"),
            shape.indexOf(u"TotalAmount")};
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
    h.data = data;
    return h;
}

// The header's record completed with its lines: the caller's own.
std::shared_ptr<Record> addLines(Db& db, std::shared_ptr<Record> rec)
{
    Stmt* s = db.prepare("SELECT id, list, data FROM txn_line WHERE txn = ?1 ORDER BY list, seq");
    if (!s)
        return rec;
    s->bind(1, rec->rowId);
    while (s->step()) {
        Line& line = rec->lines(s->text(1)).Add();
        const QJsonObject o = QJsonDocument::fromJson(s->utf8(2)).object();
        line.loadJson(o);
        line.CustomFields().loadJson(o.value(QStringLiteral("cf")).toObject());
        line.put(u"TxnLineID", lineId(s->integer(0)));
    }
    s->reset();
    rec->markStored();
    return rec;
}

// A header read already for a lookup, as a record of the caller's own to complete; or nothing.
std::shared_ptr<Record> headerRead(Db& db, const TxnKindDef& def, qint64 id)
{
    const std::shared_ptr<const Record> header = db.txnCache().find(id, &def, true);
    if (!header)
        return nullptr;
    std::shared_ptr<Record> rec = header->clone();
    rec->withoutLines = false;
    return rec;
}

} // namespace

namespace TxnStore {

bool insert(Db& db, Record& rec)
{
    if (rec.withoutLines)
        return false; // read for a lookup, never to be written back
    Stmt* s = db.prepare("INSERT INTO txn (kind, ref_number, entity, txn_date, data, balance) "
                         "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    if (!s)
        return false;
    const QString ref = refOf(rec);
    s->bind(1, rec.kind()).bind(2, ref).bind(3, entityOf(rec))
        .bind(4, isoDate(rec.date(u"TxnDate"))).bindUtf8(5, headerJson(rec));
    bindBalance(*s, 6, rec);
    TxnCache& cache = db.txnCache();
    if (keepsLookups(rec.kind(), ref))
        cache.expectInsert(rec.kind(), ref);
    const bool ok = s->run();
    cache.endWrite();
    s->reset();
    if (!ok)
        return false;
    rec.rowId = db.lastInsertId();
    rec.put(u"TxnID", txnId(rec.rowId));
    return insertLines(db, rec);
}

bool update(Db& db, Record& rec)
{
    if (rec.withoutLines)
        return false; // read for a lookup, never to be written back
    bool ok = updateHeader(db, rec);
    Stmt* d = ok ? db.prepare("DELETE FROM txn_line WHERE txn = ?1") : nullptr;
    ok = d && d->bind(1, rec.rowId).run();
    if (d)
        d->reset();
    return ok && insertLines(db, rec);
}

bool updateHeader(Db& db, const Record& rec)
{
    if (rec.withoutLines)
        return false; // read for a lookup, never to be written back
    Stmt* s = db.prepare("UPDATE txn SET ref_number = ?2, entity = ?3, txn_date = ?4, data = ?5, balance = ?6 "
                         "WHERE id = ?1");
    if (!s)
        return false;
    s->bind(1, rec.rowId).bind(2, refOf(rec)).bind(3, entityOf(rec))
        .bind(4, isoDate(rec.date(u"TxnDate"))).bindUtf8(5, headerJson(rec));
    bindBalance(*s, 6, rec);
    const bool ok = s->run();
    s->reset();
    return ok;
}

bool updateApplied(Db& db, const PaidHeader& stored, core::Money applied)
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
    const int members[] = {at[6], at[5], at[4]};
    if (!stored.data.isEmpty() && members[0] >= 0 && members[1] >= 0) {
        const Value values[] = {applied, *open, *open == core::Money()};
        const std::size_t n = hasPaid ? 3 : 2;
        const QByteArray data = withStoredMembers(def.shape, stored.data, std::span(members, n), std::span(values, n));
        if (!data.isEmpty()) {
            Stmt* s = db.prepare("UPDATE txn SET balance = ?2, data = ?3 WHERE id = ?1");
            if (!s)
                return false;
            s->bind(1, stored.id).bind(2, qint64(open->units())).bindUtf8(3, data);
            TxnCache& cache = db.txnCache();
            cache.expectUpdateKeepingRef();
            const bool ok = s->run();
            cache.endWrite();
            s->reset();
            return ok;
        }
    }
    Stmt* s = db.prepare(hasPaid ? "UPDATE txn SET balance = ?2, data = json_set(data, '$.m.AppliedAmount', ?3, ?4, ?2, "
                                   "'$.m.IsPaid', json(?5)) WHERE id = ?1"
                                 : "UPDATE txn SET balance = ?2, data = json_set(data, '$.m.AppliedAmount', ?3, ?4, ?2) "
                                   "WHERE id = ?1");
    if (!s)
        return false;
    s->bind(1, stored.id).bind(2, qint64(open->units())).bind(3, qint64(applied.units()));
    s->bind(4, QStringLiteral("$.m.") + def.balanceMember);
    if (hasPaid)
        s->bind(5, *open == core::Money() ? QStringLiteral("true") : QStringLiteral("false"));
    const bool ok = s->run();
    s->reset();
    return ok;
}

bool remove(Db& db, qint64 id)
{
    Stmt* s = db.prepare("DELETE FROM txn WHERE id = ?1");
    const bool ok = s && s->bind(1, id).run();
    if (s)
        s->reset();
    return ok;
}

std::vector<qint64> query(Db& db, const QString& kind, const QString& from, const QString& to, Balance balance)
{
    Stmt* s = nullptr;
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
    return s ? ids(s, balance) : std::vector<qint64>{};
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
        Stmt* s = db.prepare("SELECT id, data, balance FROM txn WHERE kind = ?1 AND ref_number = ?2 ORDER BY id");
        if (!s)
            return {};
        s->bind(1, kind).bind(2, ref);
        while (s->step())
            read.push_back({s->integer(0), s->utf8(1), s->isNull(2) ? std::nullopt : std::optional(s->integer(2))});
        s->reset();
        found = &read;
        // A read that failed may have stopped short.
        if (keeps && db.failure() == DbFailure::None)
            found = cache.putRef(kind, ref, std::move(read));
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
        Stmt* s = db.prepare(PartyTxnsSql);
        if (!s)
            return {};
        s->bind(1, kind).bind(2, entityFold);
        std::vector<qint64> out = ids(s);
        std::sort(out.begin(), out.end());
        return out;
    }
    Stmt* s = db.prepare("SELECT id, balance FROM txn INDEXED BY txn_unpaid WHERE kind = ?1 AND entity = ?2 "
                         "AND balance <> 0");
    if (!s)
        return {};
    s->bind(1, kind).bind(2, entityFold);
    std::vector<qint64> out = ids(s, balance);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<OpenRef> openOf(Db& db, const QString& kind, const QString& entityFold, qint64 reach)
{
    // Oldest first from the index: reading stops at the one whose balance reaches `reach`.
    Stmt* s = db.prepare(OldestOpenSql);
    if (!s)
        return {};
    s->bind(1, kind).bind(2, entityFold);
    std::vector<OpenRef> out;
    qint64 taken = 0;
    while (taken < reach && s->step()) {
        out.push_back({s->integer(0), s->text(1)});
        taken += s->integer(2);
    }
    s->reset();
    return out;
}

std::vector<qint64> billsOwing(Db& db, const QString& vendorFold, qint64 owing, qint64 atMost)
{
    Stmt* s = db.prepare(BillsOwingSql);
    if (!s)
        return {};
    s->bind(1, vendorFold).bind(2, owing).bind(3, atMost > 0 ? atMost : qint64(-1));
    return ids(s);
}

std::vector<qint64> chargesOfRef(Db& db, const QString& customerFold, const QString& refUpper)
{
    Stmt* s = db.prepare(ChargesOfRefSql);
    if (!s)
        return {};
    s->bind(1, customerFold).bind(2, refUpper);
    std::vector<qint64> out = ids(s);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<TxnRow> all(Db& db, const QString& kind)
{
    Stmt* s = db.prepare("SELECT id, data, balance FROM txn WHERE kind = ?1 ORDER BY id");
    if (!s)
        return {};
    s->bind(1, kind);
    return rows(s);
}

std::optional<TxnRow> byId(Db& db, const QString& kind, qint64 id)
{
    Stmt* s = db.prepare("SELECT id, data, balance FROM txn WHERE kind = ?1 AND id = ?2");
    if (!s)
        return std::nullopt;
    s->bind(1, kind).bind(2, id);
    std::vector<TxnRow> r = rows(s);
    if (r.empty())
        return std::nullopt;
    return r.front();
}

std::vector<std::pair<const TxnKindDef*, TxnRow>> dependents(Db& db, const QString& kind, qint64 id)
{
    std::vector<std::pair<const TxnKindDef*, TxnRow>> out;
    // Only the kinds that may name this one are read, and of them only lines holding the quoted
    // TxnID; each candidate is then loaded to be sure the name sits in a member that links.
    const QString quoted = QStringLiteral("%\"%1\"%").arg(txnId(id));
    for (const TxnKindDef& def : txnKinds()) {
        if (!def.targetKinds.contains(kind))
            continue;
        Stmt* s = db.prepare("SELECT DISTINCT t.id, t.data FROM txn_line l JOIN txn t ON t.id = l.txn "
                             "WHERE t.kind = ?1 AND l.data LIKE ?2 AND t.id <> ?3 ORDER BY t.id");
        if (!s)
            return out;
        s->bind(1, def.kind).bind(2, quoted).bind(3, id);
        for (TxnRow& row : rows(s)) {
            const RecordPtr rec = load(db, def, row);
            bool names = false;
            for (const auto& [name, list] : rec->lineLists())
                for (int i = 1; i <= list.Count() && !names; ++i)
                    names = list.Item(i)->text(u"LinkTxnID") == txnId(id)
                        || (name == u"AppliedTo" && list.Item(i)->text(u"TxnID") == txnId(id));
            if (names)
                out.emplace_back(&def, std::move(row));
        }
    }
    return out;
}

bool refExists(Db& db, const QString& kind, const QString& ref)
{
    Stmt* s = db.prepare("SELECT 1 FROM txn WHERE kind = ?1 AND ref_number = ?2 LIMIT 1");
    if (!s)
        return false;
    s->bind(1, kind).bind(2, ref);
    const bool found = s->step();
    s->reset();
    return found;
}

RecordPtr load(Db& db, const TxnKindDef& def, const TxnRow& row)
{
    return decoded(db, def, row)->clone();
}

std::shared_ptr<const Record> peek(Db& db, const TxnKindDef& def, qint64 id)
{
    if (const std::shared_ptr<const Record> found = db.txnCache().find(id, &def))
        return found;
    const std::optional<TxnRow> row = byId(db, def.kind, id);
    return row ? decoded(db, def, *row) : nullptr;
}

std::shared_ptr<const Record> peekHeader(Db& db, const TxnKindDef& def, qint64 id)
{
    TxnCache& cache = db.txnCache();
    if (std::shared_ptr<const Record> found = cache.find(id, &def, true))
        return found;
    const std::optional<TxnRow> row = byId(db, def.kind, id);
    if (!row)
        return nullptr;
    std::shared_ptr<Record> rec = decodeHeader(def, *row);
    rec->withoutLines = true;
    rec->markStored();
    cache.put(id, rec);
    return rec;
}

std::shared_ptr<const Record> decoded(Db& db, const TxnKindDef& def, const TxnRow& row)
{
    TxnCache& cache = db.txnCache();
    if (std::shared_ptr<const Record> found = cache.find(row.id, &def))
        return found;
    // A header read already for a lookup is completed with the lines, not decoded again.
    std::shared_ptr<Record> header = headerRead(db, def, row.id);
    std::shared_ptr<Record> rec = addLines(db, header ? std::move(header) : decodeHeader(def, row));
    // A failed read of the lines leaves the record short of them: never kept.
    if (db.failure() == DbFailure::None)
        cache.put(row.id, rec);
    return rec;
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
    return h;
}

std::optional<PaidHeader> paidHeader(Db& db, const QStringList& kinds, qint64 id)
{
    TxnCache& cache = db.txnCache();
    if (const PaidHeader* found = cache.findPaid(id))
        return kinds.contains(found->def->kind) ? std::optional(*found) : std::nullopt;
    Stmt* s = db.prepare("SELECT kind, data FROM txn WHERE id = ?1");
    if (!s)
        return std::nullopt;
    s->bind(1, id);
    const TxnKindDef* def = nullptr;
    QByteArray data;
    if (s->step()) {
        def = txnKind(s->text(0));
        data = s->utf8(1);
    }
    s->reset();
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

bool addBalanceColumn(Db& db)
{
    if (hasBalanceColumn(db))
        return true;
    Transaction tx(db);
    if (!tx.ok())
        return false;
    // Another program may have brought the file up to date while this one waited for the lock.
    if (hasBalanceColumn(db))
        return true;
    if (!db.exec("ALTER TABLE txn ADD COLUMN balance INTEGER"))
        return false;
    for (const TxnKindDef& def : txnKinds()) {
        if (def.balanceMember.isEmpty())
            continue;
        for (const TxnRow& row : all(db, def.kind)) {
            Record rec(&def);
            rec.loadJson(QJsonDocument::fromJson(row.data).object());
            Stmt* s = db.prepare("UPDATE txn SET balance = ?2 WHERE id = ?1");
            if (!s)
                return false;
            s->bind(1, row.id).bind(2, qint64(rec.money(def.balanceMember).units()));
            const bool ok = s->run();
            s->reset();
            if (!ok)
                return false;
        }
    }
    return db.exec(UnpaidIndex) && tx.commit();
}

bool keepPartyIndexes(Db& db)
{
    const auto current = [&db] {
        Stmt* s = db.prepare("SELECT count(*) = 3 AND max(name = 'txn_settled') AND max(name = 'txn_bill_owing') "
                             "AND max(name = 'txn_charge_ref') FROM sqlite_schema WHERE type = 'index' "
                             "AND name IN ('txn_settled', 'txn_bill_owing', 'txn_charge_ref', 'txn_entity', 'txn_owing')");
        const bool yes = s && s->step() && s->integer(0) == 1;
        if (s)
            s->reset();
        return yes && unpaidIndexCurrent(db);
    };
    if (current())
        return true;
    Transaction tx(db);
    if (!tx.ok())
        return false;
    // Looked at again under the write lock: another program may have done it meanwhile.
    const bool unpaid = unpaidIndexCurrent(db) || (db.exec("DROP INDEX IF EXISTS txn_unpaid") && db.exec(UnpaidIndex));
    return unpaid
        && db.exec("CREATE INDEX IF NOT EXISTS txn_settled ON txn (kind, entity) WHERE coalesce(balance, 0) = 0")
        && db.exec(BillsOwingIndex) && db.exec(ChargeRefIndex)
        && db.exec("DROP INDEX IF EXISTS txn_entity") && db.exec("DROP INDEX IF EXISTS txn_owing") && tx.commit();
}

QString txnId(qint64 id)
{
    QString out = QStringLiteral("TX");
    out += QString::number(id);
    return out;
}

qint64 rowOf(const QString& id)
{
    if (!id.startsWith(u"TX"))
        return 0;
    // Plain digits, as txnId writes them, read without the general number parser.
    if (const qsizetype n = id.size() - 2; n > 0 && n <= 18) {
        qint64 v = 0;
        const QChar* c = id.constData() + 2;
        qsizetype k = 0;
        for (; k < n && c[k].unicode() >= u'0' && c[k].unicode() <= u'9'; ++k)
            v = v * 10 + (c[k].unicode() - u'0');
        if (k == n)
            return v;
    }
    bool ok = false;
    const qint64 n = QStringView(id).mid(2).toLongLong(&ok);
    return ok ? n : 0;
}

} // namespace TxnStore

} // namespace hvn::objlib
