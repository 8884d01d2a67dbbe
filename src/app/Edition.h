#pragma once
// The branded editions: chosen from the executable's own name, the server edition also by
// the "/SERVER" switch. Fixed before any window shows and never changed during the run.
#include <QString>

namespace hvn::app {
class Switches;
}

namespace hvn::app {

struct Edition {
    QString brandCode; // "QWD", "PENNOCK" or "ORVALIS"
    bool serverEdition = false;
    QString applicationTitle;  // shown by boxes without a title of their own
    QString productFolderName; // names the folders and captions the splash
    QString splashText;
    QString supportEmail;
    QString webSite;
};

inline const QString kBuiltInTitle = QStringLiteral("Halvern Rodoredo 5.0");

// exeName: basename of argv[0]; a trailing ".exe" is dropped, letter case ignored.
[[nodiscard]] Edition chooseEdition(const QString& exeName, const app::Switches& switches);
// basename(argv[0]) without a trailing ".exe"; a symlink keeps its own name.
[[nodiscard]] QString executableBaseName(const char* argv0);

} // namespace hvn::app
