#include "shell/Roads.h"
#include "app/Program.h"
#include "core/Text.h"

#include <cstdio>

namespace hvn::shell {
namespace {
AutoRunner& runnerSlot()
{
    static AutoRunner r;
    return r;
}
} // namespace

void setAutoRunner(AutoRunner runner)
{
    runnerSlot() = std::move(runner);
}

QString runAutoRun(Program& p)
{
    p.autoRunMode = true;
    if (!runnerSlot())
        return QStringLiteral("Error - The unattended import is not available in this build.");
    return runnerSlot()(p);
}

int autoRunExitCode(const QString& result, bool rowsLeftOut)
{
    if (result != u"OK") {
        std::fprintf(stderr, "HVN AutoRun: %s\n", core::maskPasswords(result).toUtf8().constData());
        return 1;
    }
    // A run that went through but left rows out is not a success a scheduler should trust.
    if (rowsLeftOut) {
        std::fprintf(stderr, "HVN AutoRun: the import ran, but some rows were not imported; "
                             "each row's status is in the batch log\n");
        return 2;
    }
    return 0;
}

} // namespace hvn::shell
