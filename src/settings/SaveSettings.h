#pragma once
// Stores the options in the settings store and rewrites the settings report "settings.txt" in
// the data folder: the full form (56 lines, store written) when bSave is true or "Save All
// Settings" is ticked, else the short form (45 lines, store untouched). A connect string's
// password reaches neither the store nor the report.
#include "settings/Options.h"

#include <QStringList>
#include <functional>

namespace hvn::app {
struct Program;
}

namespace hvn::settings {

class SettingsStore;

// What the session tells about itself; asked before anything is stored.
struct SessionVersions {
    bool ok = true;
    QString qbVersion;    // ISession.QBVersion
    QString qbxmlVersion; // ISession.QBXMLVersion
    QString error;        // when !ok
    long errorNumber = 0;
};

struct ReportFacts {
    QString hvnVersion; // versionNumberText() of the running program
    QString country;
    std::function<SessionVersions()> sessionVersions;
};

inline const QString kSettingsReportName = QStringLiteral("settings.txt");

// The report's lines (label TAB value), full or short, in the report's order.
[[nodiscard]] QStringList settingsReportLines(const Options& o, const SettingsStore& store, const ReportFacts& facts,
                                              const SessionVersions& versions, const QString& commandLine, bool full);

// False when the session or the store failed (reported through the program's prompter, the
// report not rewritten); a failed write of the report itself is reported by writeFile.
[[nodiscard]] bool SaveProgramSettings(const Options& o, SettingsStore& store, app::Program& program, bool bSave,
                                       const ReportFacts& facts);

} // namespace hvn::settings
