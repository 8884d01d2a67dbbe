#include "main/HiddenMain.h"
#include "app/CommandHelp.h"
#include "app/Edition.h"
#include "app/Program.h"
#include "batch/AutoRun.h"
#include "core/Prompter.h"
#include "objlib/AppObject.h"
#include "settings/SettingsStore.h"
#include "shell/Roads.h"
#include "shell/Wizard.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace hvn::shell {

bool displayAvailable()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform)
        return true;
    return (std::getenv("DISPLAY") && *std::getenv("DISPLAY"))
        || (std::getenv("WAYLAND_DISPLAY") && *std::getenv("WAYLAND_DISPLAY"));
}

QStringList argumentsOf(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    return args;
}

int hiddenRoad(Program& p, const std::function<void()>& removeIcon)
{
    // Refused before the company file is opened or the settings file is touched.
    if (const QString refused = batch::refuseEmptySwitch(p); !refused.isEmpty()) {
        std::fprintf(stderr, "HVN AutoRun: %s\n", refused.toUtf8().constData());
        if (removeIcon)
            removeIcon();
        return 1;
    }
    core::BatchPrompter batch(p.msgBoxTitle());
    p.prompter = &batch;
    // The window is never shown, but start-up runs as in the interactive start.
    settings::SettingsStore store;
    objlib::AppObject app;
    Wizard wizard(p, store, app);
    int endCode = -1;
    WizardUi ui;
    ui.endNow = [&endCode](int code) { endCode = code; };
    wizard.setUi(ui);
    setActiveWizard(&wizard);
    const bool started = wizard.Init();
    if (!started || wizard.ended()) {
        setActiveWizard(nullptr);
        const QString folder = wizard.options().LogFileFolder.isEmpty()
                                 ? p.switches.value(QStringLiteral("LOG_FILE")).value_or(QString())
                                 : wizard.options().LogFileFolder;
        const QString result = batch::recordFailedStart(p, batch.said(), folder);
        p.prompter = nullptr;
        std::fprintf(stderr, "HVN AutoRun: %s\n", result.toUtf8().constData());
        return endCode > 0 ? endCode : 1;
    }
    const QString result = runAutoRun(p);
    const bool rowsLeftOut = wizard.rowsLeftOut();
    if (!wizard.ended())
        wizard.Form_Unload();
    setActiveWizard(nullptr);
    p.prompter = nullptr;
    if (result != u"OK" && removeIcon)
        removeIcon();
    // Nobody is there to read a box: the reason goes to standard error and the exit status.
    return autoRunExitCode(result, rowsLeftOut);
}

namespace {

// The windowed program takes this process's place; its name (argv[0]) stays, as the edition is
// read from it. Only the one beside this program: never one the working folder happens to hold.
int startWindowedProgram(char** argv)
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        std::fprintf(stderr, "The wizard's windows could not be started: this program's folder is unknown (%s)\n",
                     ec.message().c_str());
        return 1; // nothing was done
    }
    const std::filesystem::path windowed = self.parent_path() / kWindowedProgram;
    ::execv(windowed.c_str(), argv);
    std::fprintf(stderr, "The wizard's windows could not be started: %s: %s\n", windowed.c_str(), std::strerror(errno));
    return 1; // nothing was done
}

} // namespace

int runWithoutWindows(int argc, char** argv)
{
    const QStringList args = argumentsOf(argc, argv);
    // The help needs no display, no settings and no company file.
    if (app::asksForHelp(args)) {
        std::fputs(app::commandHelp().toUtf8().constData(), stdout);
        return 0;
    }
    if (!app::Program::hiddenBatchLine(args) || displayAvailable())
        return startWindowedProgram(argv);
    QCoreApplication app(argc, argv);
    batch::installAutoRunner();
    const QString exeName = app::executableBaseName(argc > 0 ? argv[0] : nullptr);
    const QString folder = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath();
    Program p = app::makeProgram(exeName, args, folder);
    app::setProgram(&p);
    const int rc = hiddenRoad(p, {});
    app::setProgram(nullptr);
    return rc;
}

} // namespace hvn::shell
