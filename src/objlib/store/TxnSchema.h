#pragma once
// The columns and indexes of the transaction table that files of an earlier form lack: brought
// in when such a file is opened, and made with every new file.
#include "objlib/store/Db.h"

namespace hvn::objlib::TxnStore {

// Files made before the stored balance: adds the column and its index and fills it from the
// stored records, in one SQL transaction. True when the file has them (already, or now).
[[nodiscard]] bool addBalanceColumn(Db& db);
// Files made before statement charges kept their reference folded: adds the column (ref_fold) and
// fills it for each charge. True when the file has it (already, or now).
[[nodiscard]] bool addRefFoldColumn(Db& db);
// Gives a file (its balance column made) the party indexes the queries read (txn_settled,
// txn_unpaid), in place of the index of all of a party's transactions and that of the balances
// owed that earlier files kept; true when it has them. A file another program holds keeps its indexes, which the queries
// also use.
[[nodiscard]] bool keepPartyIndexes(Db& db);

} // namespace hvn::objlib::TxnStore
