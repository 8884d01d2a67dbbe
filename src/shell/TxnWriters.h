#pragma once
// Plugs the transaction writers into the wizard's import dispatch: each pass runs over the
// writer environment `makeEnv` gives it (the wizard's fg3, options, run state and transaction log).
#include <QString>

#include <functional>

namespace hvn::txn {
struct WriterEnv;
struct WriterSpec;
} // namespace hvn::txn

namespace hvn::shell {

class ImportDispatch;

// A writer environment made anew for each pass.
using MakeWriterEnv = std::function<txn::WriterEnv()>;

void plugTxnWriters(ImportDispatch& dispatch, const MakeWriterEnv& makeEnv);

// The table of the transaction writer of that name (as the dispatch names it); null for a list
// writer or a name no writer has.
[[nodiscard]] const txn::WriterSpec* txnWriterSpec(const QString& writerName);

} // namespace hvn::shell
