#include "objlib/store/ListStore.h"
#include "objlib/records/NameKey.h"
#include "core/Text.h"
#include "objlib/store/ListCache.h"
#include "objlib/store/StoredHeader.h"
#include <QJsonDocument>
#include <algorithm>

namespace hvn::objlib {

namespace {

ListRow readRow(const Stmt& s)
{
    return {s.integer(0), s.text(1), s.text(2), s.integer(3) != 0, s.utf8(4), s.integer(5)};
}

qint64 typeCodeOf(const Record& rec)
{
    if (rec.kind() == u"Account")
        return rec.integer(u"AccountType");
    if (rec.kind() == u"Item")
        return rec.integer(u"ItemType");
    return 0;
}

// In a buffer kept from one save to the next, which a statement copies when bound.
const QByteArray& dataOf(const Record& rec)
{
    thread_local QByteArray out;
    out.resize(0);
    rec.appendJson(out, true);
    return out;
}

void mergeMembers(const MemberSet& stored, MemberSet& rec)
{
    const ShapeDef& shape = rec.shape();
    for (int i = 0; i < shape.size(); ++i) {
        const QString& name = shape.at(i).name;
        if (!rec.altered(i) && name != u"FullName" && name != u"Sublevel")
            rec.putAt(i, stored.at(i));
    }
}

enum class LookupBy { Kind, Space };

ListCache::Scope scopeOf(LookupBy by, const QString& where)
{
    return {by == LookupBy::Space, where};
}

// One list record written by this store. When the write was all that moved the connection's
// list generation, the cache keeps what the write cannot have changed: only the lookups of the
// record's name go, old and new, and the old one is known to be the same when the cache holds
// the record's row under its new name (a name lookup finds one row, so the row is nowhere else).
// Anything else (another write, a rollback, another program's commit, a rename) still drops the
// whole cache.
class OwnWrite {
public:
    OwnWrite(Db& db, const Record& rec, const QString& fold)
        : m_db(db),
          m_cache(db.listCache()),
          m_before(db.listGeneration()),
          m_keys{ListCache::Key{scopeOf(LookupBy::Kind, rec.kind()), fold},
                 ListCache::Key{scopeOf(LookupBy::Space, rec.listDef()->nameSpace), fold}},
          m_known(rec.rowId == 0 || m_cache.holds(m_keys[0], rec.rowId) || m_cache.holds(m_keys[1], rec.rowId))
    {
    }
    void written()
    {
        if (!m_known || m_db.listGeneration() != m_before + 1)
            return;
        m_cache.spareOnClear(m_keys);
        (void)m_db.listCache();
        m_cache.spareOnClear({});
    }

private:
    Db& m_db;
    ListCache& m_cache;
    quint64 m_before;
    std::vector<ListCache::Key> m_keys;
    bool m_known;
};

// The cache entry of a lookup, read from the file on a miss; nothing when the read failed,
// which is then not kept.
ListCache::Entry* lookup(Db& db, LookupBy by, const QString& where, const QString& fold)
{
    ListCache& cache = db.listCache();
    const ListCache::Scope scope = scopeOf(by, where);
    if (ListCache::Entry* e = cache.find(scope, fold))
        return e;
    StmtUse s
        = by == LookupBy::Kind
            ? db.prepare(
                "SELECT id, kind, full_name, is_active, data, type_code FROM list_record WHERE kind = ?1 AND fold_key = ?2")
            : db.prepare(
                "SELECT id, kind, full_name, is_active, data, type_code FROM list_record WHERE name_space = ?1 AND fold_key = ?2");
    if (!s)
        return nullptr;
    s->bind(1, where).bind(2, fold);
    std::optional<ListRow> out;
    if (s->step())
        out = readRow(*s);
    if (db.failure() != DbFailure::None)
        return nullptr;
    return &cache.put(scope, fold, std::move(out));
}

} // namespace

namespace ListStore {

bool mergeStored(Db& db, Record& rec)
{
    StmtUse s = db.prepare("SELECT id, kind, full_name, is_active, data, type_code FROM list_record WHERE id = ?1");
    if (!s)
        return false;
    s->bind(1, rec.rowId);
    std::optional<ListRow> row;
    if (s->step())
        row = readRow(*s);
    if (!row)
        return db.failure() == DbFailure::None;
    RecordPtr stored = load(*rec.listDef(), *row);
    mergeMembers(*stored, rec);
    for (auto& [name, sub] : rec.subs())
        mergeMembers(stored->sub(name), sub);
    for (auto& [name, list] : rec.lineLists())
        if (!list.touched())
            list.assignFrom(stored->lines(name));
    for (const CustomField& f : stored->CustomFields().fields())
        if (!rec.CustomFields().find(f.Name))
            rec.CustomFields().Item(f.Name).Value = f.Value;
    return true;
}

std::optional<ListRow> findInKind(Db& db, const QString& kind, const QString& fold)
{
    const ListCache::Entry* e = lookup(db, LookupBy::Kind, kind, fold);
    return e ? e->row : std::nullopt;
}

std::optional<ListRow> findInSpace(Db& db, const QString& nameSpace, const QString& fold)
{
    const ListCache::Entry* e = lookup(db, LookupBy::Space, nameSpace, fold);
    return e ? e->row : std::nullopt;
}

namespace {

// The cache entry's record, decoded on first use; nothing when none is stored.
const RecordPtr* decoded(Db& db, const ListKindDef& def, const QString& fold)
{
    ListCache::Entry* e = lookup(db, LookupBy::Kind, def.kind, fold);
    if (!e || !e->row)
        return nullptr;
    if (!e->decoded)
        e->decoded = load(def, *e->row);
    return &e->decoded;
}

} // namespace

const Record* peekRecord(Db& db, const ListKindDef& def, const QString& fold)
{
    const RecordPtr* found = decoded(db, def, fold);
    return found ? found->get() : nullptr;
}

std::shared_ptr<const Record> holdRecord(Db& db, const ListKindDef& def, const QString& fold)
{
    const RecordPtr* found = decoded(db, def, fold);
    return found ? *found : nullptr;
}

bool peekMembers(Db& db, const ListKindDef& def, const QString& fold, std::span<const int> wanted, std::span<Value> out,
                 QString* fullName)
{
    // A run reads a few members of each of its customers for the tax: decoded whole, each would
    // stay in the cache as a record many times the size of its text.
    ListCache::Entry* e = lookup(db, LookupBy::Kind, def.kind, fold);
    if (!e || !e->row || wanted.size() != out.size())
        return false;
    const ListRow& row = *e->row;
    if (fullName)
        *fullName = row.fullName;
    if (!e->decoded) {
        if (!e->picked)
            e->picked = std::make_shared<std::vector<std::pair<int, Value>>>();
        std::vector<std::pair<int, Value>>& picked = *e->picked;
        const auto pickedAt = [&picked](int member) {
            return std::find_if(picked.begin(), picked.end(), [member](const auto& p) { return p.first == member; });
        };
        bool held = true;
        for (std::size_t j = 0; j < wanted.size() && held; ++j) {
            if (wanted[j] < 0) {
                out[j] = Value();
            } else if (const auto it = pickedAt(wanted[j]); it != picked.end()) {
                out[j] = it->second;
            } else {
                held = false;
            }
        }
        if (held)
            return true;
        if (row.data.isValidUtf8() && readStoredMembers(def.shape, row.data, wanted, out)) {
            // What load() takes from the row's columns rather than its text.
            const int fullAt = def.shape.indexOf(u"FullName");
            const int activeAt = def.shape.indexOf(u"IsActive");
            const int idAt = def.shape.indexOf(u"ListID");
            for (std::size_t j = 0; j < wanted.size(); ++j) {
                if (wanted[j] < 0)
                    continue;
                if (wanted[j] == fullAt)
                    out[j] = Value(row.fullName);
                else if (wanted[j] == activeAt)
                    out[j] = Value(row.active);
                else if (wanted[j] == idAt)
                    out[j] = Value(listId(row.id));
                if (pickedAt(wanted[j]) == picked.end())
                    picked.emplace_back(wanted[j], out[j]);
            }
            return true;
        }
        e->decoded = load(def, row);
        e->picked.reset();
    }
    for (std::size_t j = 0; j < wanted.size(); ++j)
        out[j] = wanted[j] < 0 ? Value() : e->decoded->at(wanted[j]);
    return true;
}

RecordPtr findRecord(Db& db, const ListKindDef& def, const QString& fold)
{
    const Record* stored = peekRecord(db, def, fold);
    return stored ? stored->clone() : nullptr;
}

bool insert(Db& db, Record& rec)
{
    StmtUse s = db.prepare("INSERT INTO list_record (kind, name_space, full_name, fold_key, "
                           "is_active, type_code, data) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    if (!s)
        return false;
    const QString full = rec.FullName();
    const QString fold = foldKey(full);
    OwnWrite own(db, rec, fold);
    s->bind(1, rec.kind())
        .bind(2, rec.listDef()->nameSpace)
        .bind(3, full)
        .bind(4, fold)
        .bind(5, qint64(rec.IsActive()))
        .bind(6, typeCodeOf(rec))
        .bindUtf8(7, dataOf(rec));
    const bool ok = s->run();
    if (ok) {
        own.written();
        rec.rowId = db.lastInsertId();
        rec.put(u"ListID", listId(rec.rowId));
    }
    return ok;
}

bool update(Db& db, const Record& rec)
{
    const QString full = rec.FullName();
    const QByteArray data = dataOf(rec);
    // A save that changes nothing writes nothing: no page of the file is touched.
    if (StmtUse same = db.prepare("SELECT 1 FROM list_record WHERE id = ?1 AND full_name = ?2 AND is_active = ?3 "
                                  "AND type_code = ?4 AND data = ?5")) {
        same->bind(1, rec.rowId).bind(2, full).bind(3, qint64(rec.IsActive())).bind(4, typeCodeOf(rec)).bindUtf8(5, data);
        const bool unchanged = same->step();
        if (unchanged)
            return true;
    }
    StmtUse s = db.prepare("UPDATE list_record SET full_name = ?2, fold_key = ?3, is_active = ?4, "
                           "type_code = ?5, data = ?6 WHERE id = ?1");
    if (!s)
        return false;
    const QString fold = foldKey(full);
    OwnWrite own(db, rec, fold);
    s->bind(1, rec.rowId)
        .bind(2, full)
        .bind(3, fold)
        .bind(4, qint64(rec.IsActive()))
        .bind(5, typeCodeOf(rec))
        .bindUtf8(6, data);
    const bool ok = s->run();
    if (ok)
        own.written();
    return ok;
}

std::vector<ListRow> query(Db& db, const QString& kind, const ListFilter& f)
{
    StmtUse s = db.prepare("SELECT id, kind, full_name, is_active, data, type_code FROM list_record "
                           "WHERE kind = ?1 AND (?2 = 0 OR type_code = ?2) "
                           "AND (?3 = '' OR fold_key >= ?3) AND (?4 = '' OR fold_key <= ?4) "
                           "ORDER BY fold_key");
    std::vector<ListRow> out;
    if (!s)
        return out;
    s->bind(1, kind).bind(2, f.typeCode).bind(3, f.range ? f.from : QString()).bind(4, f.range ? f.to : QString());
    while (s->step())
        out.push_back(readRow(*s));
    return out;
}

RecordPtr load(const ListKindDef& def, const ListRow& row)
{
    auto rec = std::make_shared<Record>(&def);
    // Bytes that are no UTF-8 are read as text reads them, each bad sequence a replacement character.
    const QByteArray json = row.data.isValidUtf8() ? row.data : QString::fromUtf8(row.data).toUtf8();
    rec->loadJson(QJsonDocument::fromJson(json).object());
    rec->rowId = row.id;
    rec->put(u"ListID", listId(row.id));
    rec->put(u"FullName", row.fullName);
    rec->put(u"IsActive", row.active);
    return rec;
}

QString listId(qint64 id)
{
    return core::numberedText(u"LI", id);
}

} // namespace ListStore

} // namespace hvn::objlib
