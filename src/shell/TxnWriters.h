#pragma once
// Plugs the transaction writers into the wizard's import dispatch: each pass runs over
// the wizard's fg3, options and run state, and its transaction log.
namespace hvn::shell {

class Wizard;

void plugTxnWriters(Wizard& wizard);

} // namespace hvn::shell
