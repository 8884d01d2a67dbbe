#pragma once
// The switches start-up reads into the options before the first connection.
#include "settings/Options.h"
#include "app/Switches.h"

namespace hvn::shell {

// Sets the flags, values and boxes the switches name; never clears one. Boxes set here run
// their rules. Returns nothing: a switch with an unusable value leaves its flag off.
void applyInitSwitches(settings::Options& o, const app::Switches& s);

} // namespace hvn::shell
