#pragma once
// SQL of the list records: find by folded full name, insert, update, queries.
#include "objlib/store/Db.h"
#include "objlib/store/ListRow.h"
#include "objlib/records/Record.h"
#include <optional>
#include <span>
#include <vector>

namespace hvn::objlib {

struct ListFilter {
    qint64 typeCode = 0; // AccountType or ItemType; 0 = every type
    bool range = false;
    QString from; // folded bounds; an empty bound is open
    QString to;
};

namespace ListStore {

[[nodiscard]] std::optional<ListRow> findInKind(Db& db, const QString& kind, const QString& fold);
[[nodiscard]] std::optional<ListRow> findInSpace(Db& db, const QString& nameSpace, const QString& fold);
// The record of that kind and folded name as a copy of its own, decoded once while the
// connection's list cache lives; nothing when none is stored or the read failed.
[[nodiscard]] RecordPtr findRecord(Db& db, const ListKindDef& def, const QString& fold);
// The stored record itself, decoded once: for reading only.
[[nodiscard]] const Record* peekRecord(Db& db, const ListKindDef& def, const QString& fold);
// The same, held: it outlives the cache's entry, for a reader that keeps it across writes.
[[nodiscard]] std::shared_ptr<const Record> holdRecord(Db& db, const ListKindDef& def, const QString& fold);
// Some members of that record (indexes into the kind's shape; `out` in the same order) as
// peekRecord's record holds them, and its full name, for a reader that needs a few: read from
// the stored text, the record decoded only where that text cannot be read so. False when none
// is stored or the read failed.
[[nodiscard]] bool peekMembers(Db& db, const ListKindDef& def, const QString& fold, std::span<const int> wanted,
                               std::span<Value> out, QString* fullName = nullptr);
[[nodiscard]] bool insert(Db& db, Record& rec);
[[nodiscard]] bool update(Db& db, const Record& rec);
// Before an update: the members, addresses and line lists the caller did not set come from
// the stored record, so two runs saving different fields of one record both keep theirs.
[[nodiscard]] bool mergeStored(Db& db, Record& rec);
[[nodiscard]] std::vector<ListRow> query(Db& db, const QString& kind, const ListFilter& f);
[[nodiscard]] RecordPtr load(const ListKindDef& def, const ListRow& row);
[[nodiscard]] QString listId(qint64 id);

} // namespace ListStore

} // namespace hvn::objlib
