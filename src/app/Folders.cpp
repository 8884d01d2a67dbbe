/*
 * Finds, creates and writes to the user's folders. computeFolders only composes the paths from the
 * edition's title; CheckUserFolders then makes them real and may replace them with the spelling
 * found on disk. writeFile repeats that check before it builds its path, and failures go to the
 * user through the program's prompter.
 */
#include "app/Folders.h"
#include "core/TextFile.h"
#include "app/Program.h"

#include <QDir>
#include <QStandardPaths>

namespace hvn::app {

QString specialFolderPath(SpecialFolder folder)
{
    const auto loc = folder == SpecialFolder::Personal ? QStandardPaths::DocumentsLocation
                                                       : QStandardPaths::GenericDataLocation;
    const QString path = QStandardPaths::writableLocation(loc);
    if (path.isEmpty())
        return {};
    // Callers append a folder name directly, so the path has to end in exactly one slash.
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

void computeFolders(Program& p)
{
    const QString& title = p.edition.productFolderName;
    p.dataFolder = specialFolderPath(SpecialFolder::Personal) + title;
    p.appDataFolder = specialFolderPath(SpecialFolder::AppData) + title;
    // The common application-data folder is per user here.
    p.commonAppDataFolder = p.appDataFolder;
}

namespace {

// Finds or creates <base>/<title>; returns the folder in use, or "" after reporting a failure.
QString ensureFolder(Program& p, const QString& base, const QString& wanted)
{
    const QString title = p.edition.productFolderName;
    QDir dir(base);
    // An empty base must skip the search, since an empty QDir path means the current directory.
    if (!base.isEmpty() && dir.exists()) {
        const auto subs = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        // The name is returned as it stands on disk, so with a title "Abc" an existing "ABC" is
        // used and no second folder appears beside it.
        for (const QString& s : subs)
            if (s.toUpper() == title.toUpper())
                return dir.filePath(s);
    }
    if (QDir().mkpath(wanted) && QFileInfo(wanted).isDir())
        return wanted;
    p.ask().ask(core::errorReport(QStringLiteral("Error in frmVizad: Function CheckUserFolders"), 0,
                                  QStringLiteral("Cannot create the folder ") + wanted, 75));
    return {};
}

} // namespace

// Needs computeFolders to have run, as the folders to create are read from the program. When the
// data folder fails, the application data folder is not tried, so one call reports at most one
// failure.
void CheckUserFolders(Program& p)
{
    const QString docs = specialFolderPath(SpecialFolder::Personal);
    if (const QString d = ensureFolder(p, docs, p.dataFolder); !d.isEmpty())
        p.dataFolder = d;
    else
        return;
    const QString app = specialFolderPath(SpecialFolder::AppData);
    if (const QString a = ensureFolder(p, app, p.appDataFolder); !a.isEmpty()) {
        p.appDataFolder = a;
        p.commonAppDataFolder = a;
    }
}

void writeFile(Program& p, const QString& filename, const QString& contents, int fileMode, bool skipAppPath)
{
    // Must come before the path is built, because it can change dataFolder; it also brings back a
    // folder deleted since start-up.
    CheckUserFolders(p);
    const QString path = skipAppPath ? filename : QDir(p.dataFolder).filePath(filename);
    const QString text = contents + QStringLiteral("\r\n");
    QString error;
    const bool ok = fileMode == 1 ? core::appendTextFile(path, text, &error) : core::writeTextFile(path, text, &error);
    if (!ok)
        reportWriteError(p, error);
}

void reportWriteError(Program& p, const QString& error)
{
    p.ask().tell(error + QStringLiteral(". Error occurred at line: 4\r\nError occurred at line: 4"));
}

void writeFile(const QString& filename, const QString& contents, int fileMode, bool skipAppPath)
{
    writeFile(program(), filename, contents, fileMode, skipAppPath);
}

} // namespace hvn::app
