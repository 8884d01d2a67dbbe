#include "ui/main/UiMain.h"
#include "batch/AutoRun.h"
#include "ui/batch/BatchTray.h"
#include "ui/core/QtPrompter.h"
#include "ui/shell/MainWindow.h"
#include "app/Program.h"
#include "main/HiddenMain.h"
#include "shell/Links.h"
#include "shell/Roads.h"
#include "ui/shell/SplashWindow.h"

#include "objlib/AppObject.h"
#include "settings/SettingsStore.h"
#include "shell/Wizard.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace hvn::shell {
namespace {

// xdg-open says whether some program took the link only by its exit status (3: no program for
// it, 4: the program failed), so it runs as a child whose end is looked at. Without xdg-open, Qt's
// own launchers, which say only whether one of them started.
bool openOnDesktop(const QUrl& url)
{
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty())
        return QDesktopServices::openUrl(url);
    // No parent: a child still running when the program ends (a browser it started) is left running.
    auto* child = new QProcess;
    child->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(child, &QProcess::finished, child, [child, url](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0)
            core::linkNotOpened(url, app::program().ask());
        child->deleteLater();
    });
    QObject::connect(child, &QProcess::errorOccurred, child, [child, url](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart)
            return;
        core::linkNotOpened(url, app::program().ask());
        child->deleteLater();
    });
    child->start(xdgOpen, {url.isLocalFile() ? url.toLocalFile() : url.toString()});
    return true;
}

int hiddenRoad(Program& p)
{
    // The icon shows the run is at work before anything else loads.
    batch::BatchTray tray;
    return shell::hiddenRoad(p, [&tray] { tray.remove(); });
}

int interactiveRoad(QApplication& app, Program& p)
{
    core::QtPrompter prompter(p.msgBoxTitle());
    p.prompter = &prompter;
    // Up before the main window is built; its bar starts when start-up does.
    auto splash = std::make_unique<SplashWindow>(p.edition);
    splash->show();
    splash->repaint();
    settings::SettingsStore store;
    objlib::AppObject objects;
    Wizard wizard(p, store, objects);
    setActiveWizard(&wizard);
    MainWindow window(wizard);
    prompter.setParent(&window);
    int endCode = -1;
    window.setEndNow([&endCode, &window](int code) {
        endCode = code;
        window.hide();
        QCoreApplication::exit(code);
    });
    if (!window.startUnderSplash(std::move(splash))) {
        setActiveWizard(nullptr);
        p.prompter = nullptr;
        return endCode >= 0 ? endCode : 0;
    }
    QTimer::singleShot(0, &window, [&window] { window.activate(); });
    const int rc = app.exec();
    setActiveWizard(nullptr);
    p.prompter = nullptr;
    if (wizard.batchFailed())
        return 1;
    return endCode >= 0 ? endCode : rc;
}

} // namespace

int runProgram(int argc, char** argv)
{
    const QStringList args = argumentsOf(argc, argv);
    const auto early = app::Switches::parse(args);
    const bool hidden = app::Program::hiddenBatchLine(args);
    if (!displayAvailable()) {
        if (!hidden) {
            std::fprintf(stderr, "No display is available. Start the wizard in a desktop session, "
                                 "or run an unattended import with /AUTORUN /HIDE.\n");
            return 1; // nothing was done: a failure, never the status of a run that left rows out
        }
        // Draws nothing and, unlike the offscreen platform, loads no font configuration (some
        // 25 million instructions a run, most of them at exit).
        setenv("QT_QPA_PLATFORM", "minimal", 1);
    }
    QApplication app(argc, argv);
    batch::installAutoRunner();
    setLinkOpener(openOnDesktop);
    const QString exeName = app::executableBaseName(argc > 0 ? argv[0] : nullptr);
    const QString folder = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath();
    Program p = app::makeProgram(exeName, args, folder);
    setProgram(&p);
    const int rc = hidden ? hiddenRoad(p) : interactiveRoad(app, p);
    app::setProgram(nullptr);
    return rc;
}

} // namespace hvn::shell
