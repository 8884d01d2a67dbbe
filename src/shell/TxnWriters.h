#pragma once
// Plugs the transaction writers into the wizard's import dispatch: each pass runs over
// the wizard's fg3, options and run state, and its transaction log.
#include <QString>

namespace hvn::txn {
struct WriterSpec;
}

namespace hvn::shell {

class Wizard;

void plugTxnWriters(Wizard& wizard);

// The table of the transaction writer of that name (as the dispatch names it); null for a list
// writer or a name no writer has.
[[nodiscard]] const txn::WriterSpec* txnWriterSpec(const QString& writerName);

} // namespace hvn::shell
