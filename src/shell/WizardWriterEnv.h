#pragma once
// The run state a writer pass works with, taken from the wizard: its fg3, options, transaction
// log, run flags, company facts and custom-field names, and its status bar and log window.
#include "txn/common/WriterFrame.h"

namespace hvn::shell {

class Wizard;

[[nodiscard]] txn::WriterEnv wizardWriterEnv(Wizard& w);

} // namespace hvn::shell
