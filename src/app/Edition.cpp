/*
 * Works out the brand and the server mark from the executable's name and the switches, then copies
 * the matching table row into an Edition. The brand code is settled first, because it selects the
 * row; the server mark then selects between the row's plain and server texts.
 */
#include "app/Edition.h"
#include "app/Switches.h"

#include <QFileInfo>

namespace hvn::app {
namespace {

struct EditionRow {
    const char* code;
    const char* title;
    const char* serverTitle; // folder name and splash caption of the server edition
    const char* splash;
    const char* serverSplash;
    const char* serverAppTitle; // application title of the server edition
    const char* email;
    const char* web;
};

constexpr EditionRow kEditions[] = {
    {"QWD", "01 Halvern Rodoredo 5.0", "01 Halvern Rodoredo 5.0 Server", "Loading Halvern Rodoredo 5.0... Please Wait",
     "Loading Halvern Rodoredo 5.0... Please Wait", "Halvern Rodoredo 5.0 Server", "support@halvern.example",
     "https://www.halvern.example"},
    {"PENNOCK", "Pennock QuickBooks Bridge", "Pennock QuickBooks Bridge", "Loading Pennock QuickBooks Bridge...",
     "Loading Pennock QuickBooks Bridge...", "Halvern Rodoredo 5.0 Server", "support@pennock.example",
     "https://www.pennock.example"},
    {"ORVALIS", "Orvalis QB Import Utility", "Orvalis QB Import Utility Server", "Loading Orvalis QB Import Utility...",
     "Loading Orvalis QB Import Utility Server...", "Orvalis QB Import Utility Server", "support@orvalis.example",
     "https://www.orvalis.example"},
};

} // namespace

QString executableBaseName(const char* argv0)
{
    // A null argv[0] is read as an empty name, which chooseEdition turns into the default brand.
    QString name = QFileInfo(QString::fromLocal8Bit(argv0 ? argv0 : "")).fileName();
    if (name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

Edition chooseEdition(const QString& exeName, const app::Switches& switches)
{
    QString upper = exeName.toUpper();
    // The comparison with the whole name below needs the extension gone.
    if (upper.endsWith(QStringLiteral(".EXE")))
        upper.chop(4);
    const char* code = "QWD";
    if (upper == u"PENNOCKQUICKBOOKSBRIDGE")
        code = "PENNOCK";
    // The brand above needs the whole name, this one only the text somewhere in it. Any other
    // name, a renamed copy included, stays "QWD".
    if (upper.contains(QStringLiteral("HVNZVK")))
        code = "ORVALIS";

    Edition e;
    e.brandCode = QString::fromLatin1(code);
    e.serverEdition = upper.contains(QStringLiteral("SERVER EDITION")) || switches.hasPrefix(QStringLiteral("SERVER"));
    // This title stands for each brand unless the server edition replaces it from the row below.
    e.applicationTitle = kBuiltInTitle;
    for (const auto& row : kEditions) {
        // Each code set above needs a row here. Without one the product folder name would stay
        // empty, and computeFolders would then yield the documents folder itself.
        if (e.brandCode != QLatin1String(row.code))
            continue;
        e.productFolderName = QString::fromUtf8(e.serverEdition ? row.serverTitle : row.title);
        e.splashText = QString::fromUtf8(e.serverEdition ? row.serverSplash : row.splash);
        if (e.serverEdition)
            e.applicationTitle = QString::fromUtf8(row.serverAppTitle);
        e.supportEmail = QString::fromUtf8(row.email);
        e.webSite = QString::fromUtf8(row.web);
    }
    return e;
}

} // namespace hvn::app
