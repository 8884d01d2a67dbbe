#include "shell/Roads.h"
#include "app/Program.h"

namespace hvn::shell {
namespace {
AutoRunner& runnerSlot()
{
    static AutoRunner r;
    return r;
}
} // namespace

void setAutoRunner(AutoRunner runner) { runnerSlot() = std::move(runner); }

QString runAutoRun(Program& p)
{
    p.autoRunMode = true;
    if (!runnerSlot())
        return QStringLiteral("Error - The unattended import is not available in this build.");
    return runnerSlot()(p);
}

} // namespace hvn::shell
