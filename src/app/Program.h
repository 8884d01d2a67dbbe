#pragma once
// Program-wide state fixed at entry: edition, switches, folders, the prompter every box goes
// through and the batch-run mark. One instance per process; tests build their own.
#include "core/Prompter.h"
#include "app/Switches.h"
#include "app/Edition.h"

#include <QString>
#include <memory>

namespace hvn::app {

struct Program {
    Edition edition;
    app::Switches switches;
    QString executableName; // basename of argv[0]
    QString programFolder;  // folder of the executable: fields.hvn, help, the converter
    QString dataFolder;     // documents + title: maps, aliases, logs, the settings report
    QString appDataFolder;  // application data + title: converter output
    QString commonAppDataFolder;
    bool autoRunMode = false;
    core::Prompter* prompter = nullptr;

    // The batch run is told by the command line's text, so "/AUTORUN/HIDE" as one argument is
    // hidden too.
    [[nodiscard]] static bool hiddenBatchLine(const QStringList& args)
    {
        const QString line = args.join(QLatin1Char(' ')).toUpper();
        return line.contains(QStringLiteral("/AUTORUN")) && line.contains(QStringLiteral("/HIDE"));
    }
    [[nodiscard]] bool hiddenBatch() const { return hiddenBatchLine(switches.arguments()); }
    [[nodiscard]] bool visibleBatch() const
    {
        return switches.commandLine().toUpper().contains(QStringLiteral("/AUTORUN")) && !hiddenBatch();
    }
    // Boxes without a title of their own show this.
    [[nodiscard]] const QString& msgBoxTitle() const { return edition.applicationTitle; }
    core::Prompter& ask() const;
};

// The process's program state; set once by the entry point (tests may install their own).
[[nodiscard]] Program& program();
void setProgram(Program* p);

// Edition, switches and folders from the command line; creates the folders.
[[nodiscard]] Program makeProgram(const QString& exeName, const QStringList& args, const QString& programFolder);

} // namespace hvn::app
