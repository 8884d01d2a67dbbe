#include "objlib/store/TxnStore.h"
#include "objlib/records/NameKey.h"
#include "objlib/store/TxnCache.h"
#include "objlib/store/TxnStoreDetail.h"
#include <array>
#include <span>

// The writes of transactions and their lines, and the ids they carry. The other rooms of the
// store: its lookups (TxnQueries.cpp), the records decoded from it (TxnDecode.cpp), what paying
// reads and writes of a header (PaidHeaders.cpp) and its tables' changes (TxnSchema.cpp).

namespace hvn::objlib {

using TxnStore::detail::keepsLookups;
using TxnStore::detail::lineId;

namespace {

// Lines go in by statements of up to this many rows: a statement pays the engine's reads and
// writes of the id sequence and the statement journal once. Fewer than kLeastPerInsert rows go in
// one by one, which the single-row statement, already prepared for them, did as cheaply when the
// bound was set (the table had a trigger then; stock is now written by the program itself).
constexpr int kLinesPerInsert = 8;
constexpr int kLeastPerInsert = 3;

// The INSERT of n lines (1 to kLinesPerInsert), its text made once for the life of the program.
std::string_view linesInsertSql(int n)
{
    static const std::array<QByteArray, kLinesPerInsert> sql = [] {
        std::array<QByteArray, kLinesPerInsert> out;
        QByteArray text = "INSERT INTO txn_line (id, txn, list, seq, data) VALUES ";
        for (int i = 0; i < kLinesPerInsert; ++i) {
            const int p = 5 * i;
            if (i > 0)
                text += ", ";
            text += "(?" + QByteArray::number(p + 1) + ", ?" + QByteArray::number(p + 2) + ", ?" + QByteArray::number(p + 3)
                  + ", ?" + QByteArray::number(p + 4) + ", ?" + QByteArray::number(p + 5) + ")";
            out[std::size_t(i)] = text;
        }
        return out;
    }();
    const QByteArray& text = sql[std::size_t(n - 1)];
    return {text.constData(), std::size_t(text.size())};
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
    StmtUse s = db.prepareText(linesInsertSql(n));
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
    std::size_t count = 0;
    for (const auto& [name, list] : rec.lineLists())
        count += std::size_t(list.Count());
    pending.reserve(count);
    for (auto& [name, list] : rec.lineLists()) {
        for (int i = 1; i <= list.Count(); ++i) {
            Line& line = *list.Item(i);
            const QString existing = line.TxnLineID();
            const bool keeps = existing.startsWith(u"TL");
            pending.push_back({&name, i, &line, keeps, keeps ? existing.mid(2).toLongLong() : 0});
        }
    }
    thread_local QByteArray data; // each line's members, kept as headerJson's buffer is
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

// In a buffer kept from one save to the next, which the statement copies when bound: a header
// made afresh grew through every size below its own.
const QByteArray& headerJson(const Record& rec)
{
    thread_local QByteArray out;
    out.resize(0);
    rec.appendJson(out, false, rec.shape().indexOf(u"TxnID"));
    return out;
}

QString entityOf(const Record& rec)
{
    return foldKey(rec.text(rec.txnDef()->entityMember));
}

QString refOf(const Record& rec)
{
    return rec.text(rec.txnDef()->refMember);
}

// The header's columns, bound at the places the insert and the update both give them:
// ?2 reference, ?3 party, ?4 date, ?5 members, ?6 balance (none for a kind without one), ?7 the
// reference folded (none for a kind not looked up by it).
void bindHeader(Stmt& s, const Record& rec, const QString& ref)
{
    s.bind(2, ref).bind(3, entityOf(rec)).bind(4, isoDate(rec.date(u"TxnDate"))).bindUtf8(5, headerJson(rec));
    if (const std::optional<QString> fold = TxnStore::detail::refFoldOf(rec.kind(), ref))
        s.bind(7, *fold);
    else
        s.bindNull(7);
    const QString& member = rec.txnDef()->balanceMember;
    if (member.isEmpty())
        s.bindNull(6);
    else
        s.bind(6, qint64(rec.money(member).units()));
}

} // namespace

namespace TxnStore {

bool insert(Db& db, Record& rec)
{
    if (rec.withoutLines)
        return false; // read for a lookup, never to be written back
    StmtUse s = db.prepare("INSERT INTO txn (kind, ref_number, entity, txn_date, data, balance, ref_fold) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    if (!s)
        return false;
    const QString ref = refOf(rec);
    s->bind(1, rec.kind());
    bindHeader(*s, rec, ref);
    bool ok;
    {
        const bool keeps = keepsLookups(rec.kind(), ref);
        const TxnCache::Write write(db.txnCache(), keeps ? TxnCache::Keeps::LookupsOfOtherRefs : TxnCache::Keeps::NoLookups,
                                    rec.kind(), ref);
        ok = s->run();
    }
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
    StmtUse d = ok ? db.prepare("DELETE FROM txn_line WHERE txn = ?1") : StmtUse();
    ok = d && d->bind(1, rec.rowId).run();
    return ok && insertLines(db, rec);
}

bool updateHeader(Db& db, const Record& rec)
{
    if (rec.withoutLines)
        return false; // read for a lookup, never to be written back
    StmtUse s = db.prepare("UPDATE txn SET ref_number = ?2, entity = ?3, txn_date = ?4, data = ?5, balance = ?6, "
                           "ref_fold = ?7 WHERE id = ?1");
    if (!s)
        return false;
    s->bind(1, rec.rowId);
    bindHeader(*s, rec, refOf(rec));
    bool ok;
    {
        // The row's kind or reference may change: a lookup of either may gain or lose it.
        const TxnCache::Write write(db.txnCache(), TxnCache::Keeps::NoLookups);
        ok = s->run();
    }
    return ok;
}

bool remove(Db& db, qint64 id)
{
    StmtUse s = db.prepare("DELETE FROM txn WHERE id = ?1");
    if (!s)
        return false;
    bool ok;
    {
        const TxnCache::Write write(db.txnCache(), TxnCache::Keeps::NoLookups);
        ok = s->bind(1, id).run();
    }
    return ok;
}

QString txnId(qint64 id)
{
    return core::numberedText(u"TX", id);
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
