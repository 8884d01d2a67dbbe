#pragma once
// What paying a transaction reads of it and writes back, from its stored header alone: the
// header is neither decoded into a record nor encoded again.
#include "objlib/store/Db.h"
#include "objlib/store/TxnRow.h"
#include "objlib/records/Record.h"
#include <optional>

namespace hvn::objlib::TxnStore {

// The transaction of that id if it is of one of the kinds, as paying it reads it, or nothing;
// read once while its row is unchanged (see TxnCache).
[[nodiscard]] std::optional<PaidHeader> paidHeader(Db& db, const QStringList& kinds, qint64 id);
// The same of a row read already, of that kind.
[[nodiscard]] PaidHeader paidHeader(Db& db, const TxnKindDef& def, const TxnRow& row);
// The same of a record in memory.
[[nodiscard]] PaidHeader paidOf(const Record& rec);
// Sets what is applied to a stored transaction of a kind with a balance, and the balance and
// paid flag that follow from its stored total, in its header and balance column; the rest of
// its header is neither decoded nor encoded. False when the balance leaves the money range.
// With `homeApplied`, what payments in another currency cleared of it in the home currency too.
[[nodiscard]] bool updateApplied(Db& db, const PaidHeader& stored, core::Money applied,
                                 std::optional<core::Money> homeApplied = std::nullopt);
} // namespace hvn::objlib::TxnStore
