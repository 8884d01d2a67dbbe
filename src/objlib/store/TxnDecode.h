#pragma once
// The records of stored transactions, decoded once while their rows are unchanged (see
// TxnCache): a reader that keeps a record gets its own copy, one that only reads shares it.
#include "objlib/store/Db.h"
#include "objlib/store/TxnRow.h"
#include "objlib/records/Record.h"
#include <memory>

namespace hvn::objlib::TxnStore {

// The record of a row, the caller's own to change; decoded once while its row is unchanged
// (see TxnCache).
[[nodiscard]] RecordPtr load(Db& db, const TxnKindDef& def, const TxnRow& row);
// The decoded record of a row, shared and read-only.
[[nodiscard]] std::shared_ptr<const Record> decoded(Db& db, const TxnKindDef& def, const TxnRow& row);
// The stored transaction of that kind and id, shared and read-only, or nothing; one decoded
// already is neither read nor decoded again.
[[nodiscard]] std::shared_ptr<const Record> peek(Db& db, const TxnKindDef& def, qint64 id);
// As peek, for a reader of the header alone: a transaction not decoded yet is read without its
// lines (withoutLines), which costs half as much. Never to be written back.
[[nodiscard]] std::shared_ptr<const Record> peekHeader(Db& db, const TxnKindDef& def, qint64 id);
namespace detail {

// The record of a stored header, without its lines; a header not as written now is read whole.
[[nodiscard]] std::shared_ptr<Record> decodeHeader(const TxnKindDef& def, const TxnRow& row);

} // namespace detail

} // namespace hvn::objlib::TxnStore
