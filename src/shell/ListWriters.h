#pragma once
// Plugs the list imports into the wizard's import dispatch: one pass over the wizard's fg3,
// options and run state, and its transaction log.
namespace hvn::shell {

class Wizard;

void plugListWriters(Wizard& wizard);

} // namespace hvn::shell
