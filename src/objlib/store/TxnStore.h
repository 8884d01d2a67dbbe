#pragma once
// SQL that writes the transactions and their lines, and the TxnID of a row. Reading them is in
// TxnQueries (finding), TxnDecode (records) and PaidHeaders (what paying reads); the table's
// columns and indexes in TxnSchema.
#include "objlib/store/Db.h"
#include "objlib/records/Record.h"

namespace hvn::objlib::TxnStore {

[[nodiscard]] bool insert(Db& db, Record& rec);
// Rewrites the header and the lines; lines keep their TxnLineID.
[[nodiscard]] bool update(Db& db, Record& rec);
// Rewrites the header alone, for a change that leaves the lines as stored (a balance).
[[nodiscard]] bool updateHeader(Db& db, const Record& rec);
[[nodiscard]] bool remove(Db& db, qint64 id);
[[nodiscard]] QString txnId(qint64 id);
// The row id inside a TxnID text, 0 when it is not one of ours.
[[nodiscard]] qint64 rowOf(const QString& txnId);

} // namespace hvn::objlib::TxnStore
