#pragma once
// Plugs the sales-transaction writers into the wizard's import dispatch: each pass runs over
// the wizard's fg3, options and run state, and its transaction log.
namespace hvn::shell {

class Wizard;

void plugSalesWriters(Wizard& wizard);

} // namespace hvn::shell
