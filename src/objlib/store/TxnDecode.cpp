#include "objlib/store/TxnDecode.h"
#include "objlib/store/TxnQueries.h"
#include "objlib/store/TxnStore.h"
#include "objlib/store/StoredHeader.h"
#include "objlib/store/TxnCache.h"
#include "objlib/store/TxnStoreDetail.h"
#include <QJsonDocument>

// The records decoded from the store, each decoded once while its row is unchanged (TxnCache).

namespace hvn::objlib::TxnStore {

namespace detail {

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

} // namespace detail

namespace {

using detail::decodeHeader;
using detail::lineId;

// The header's record completed with its lines: the caller's own.
std::shared_ptr<Record> addLines(Db& db, std::shared_ptr<Record> rec)
{
    StmtUse s = db.prepare("SELECT id, list, data FROM txn_line WHERE txn = ?1 ORDER BY list, seq");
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

} // namespace hvn::objlib::TxnStore
