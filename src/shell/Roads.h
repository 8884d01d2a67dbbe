#pragma once
// The hidden batch road calls the unattended run through this seam, so entry does not depend
// on the batch subsystem; the batch run installs itself here.
#include <QString>
#include <functional>

namespace hvn::app {
struct Program;
}

namespace hvn::shell {

using app::Program;

// Returns "OK" when the run completed, else "Error - " + the reason.
using AutoRunner = std::function<QString(Program&)>;
void setAutoRunner(AutoRunner runner);
[[nodiscard]] QString runAutoRun(Program& p);

// The exit status of a batch run, hidden or visible: 0 every row went in, 2 the run went
// through but left rows out, 1 it failed. What is not 0 is said on standard error.
[[nodiscard]] int autoRunExitCode(const QString& result, bool rowsLeftOut);

} // namespace hvn::shell
