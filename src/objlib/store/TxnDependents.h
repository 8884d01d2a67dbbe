#pragma once
// The stored transactions that name another: decoded to be sure of it, so above TxnDecode.
#include "objlib/store/Db.h"
#include "objlib/store/TxnRow.h"
#include <QString>
#include <utility>
#include <vector>

namespace hvn::objlib::TxnStore {

// The stored transactions whose lines name transaction `id` of that kind (a payment applied to
// it, a line linked to its lines), each with its kind, in the order they were saved.
[[nodiscard]] std::vector<std::pair<const TxnKindDef*, TxnRow>> dependents(Db& db, const QString& kind, qint64 id);

} // namespace hvn::objlib::TxnStore
