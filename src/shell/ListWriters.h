#pragma once
// Plugs the list imports into the wizard's import dispatch: each pass runs over the writer
// environment `makeEnv` gives it (the wizard's fg3, options, run state and transaction log).
#include "shell/TxnWriters.h"

namespace hvn::shell {

void plugListWriters(ImportDispatch& dispatch, const MakeWriterEnv& makeEnv);

} // namespace hvn::shell
