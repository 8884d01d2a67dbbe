/*
 * Turns a workbook into an .xlsx copy by running LibreOffice headless, and remembers the copy for
 * the life of the process. A request first looks for an earlier copy of an unchanged source.
 * Failing that, it checks the source, the program and the temporary folder, writes a profile that
 * fixes recalculation, and runs the program under a time limit. A failure fills the caller's
 * WorkbookFailure and returns nullopt, and is not remembered, so the next request tries again.
 */
#include "sources/convert/OfficeConvert.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <csignal>
#include <map>
#include <mutex>
#include <unistd.h>

namespace hvn::sources {
namespace {

// The source's size and modification time are kept beside the copy's path, so that a source
// changed since is converted anew.
struct Converted {
    qint64 size = 0;
    QDateTime modified;
    QString copy;
};

// The temporary folder lives as long as the process and goes with it.
struct ConvertCache {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/hvn-convert-XXXXXX")};
    std::map<QString, Converted> done;
    int count = 0;
    // Held for a whole conversion, not just the lookup: conversions run one at a time, so the map,
    // the counter and the profile folders need no other guard.
    std::mutex lock;
};

ConvertCache& cache()
{
    static ConvertCache c;
    return c;
}

// The profile's one setting: recalculation on load of Excel 2007 and ODF files, 1 never, 0 always.
bool writeProfile(const QString& folder, FormulaResults results)
{
    const QString file = folder + QStringLiteral("/user/registrymodifications.xcu");
    // A profile is written once. The file found is not compared with `results`, so each kind of
    // results needs a folder of its own.
    if (QFileInfo::exists(file))
        return true;
    const QByteArray mode = results == FormulaResults::Kept ? "1" : "0";
    QByteArray xcu = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
                     "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                     "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n";
    for (const char* name : {"OOXMLRecalcMode", "ODFRecalcMode"})
        xcu += QByteArray("<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop oor:name=\"") + name
             + "\" oor:op=\"fuse\"><value>" + mode + "</value></prop></item>\n";
    xcu += "</oor:items>\n";
    QFile f(file);
    // The folder has to exist before the file can be opened in it, and a short write counts as
    // failure.
    return QDir().mkpath(folder + QStringLiteral("/user")) && f.open(QIODevice::WriteOnly) && f.write(xcu) == xcu.size();
}

QString officeProgram()
{
    for (const char* name : {"soffice", "libreoffice"})
        if (QString found = QStandardPaths::findExecutable(QString::fromLatin1(name)); !found.isEmpty())
            return found;
    return {};
}

} // namespace

QString noConverterText(const QString& path)
{
    return QStringLiteral("LibreOffice is needed to read the workbook %1. Install the package "
                          "libreoffice-calc-nogui and try again.")
        .arg(path);
}

std::optional<QString> convertToXlsx(const QString& path, WorkbookFailure& failure, int timeoutMs, FormulaResults results)
{
    const QFileInfo source(path);
    const bool computed = results == FormulaResults::Computed;
    // The same file converted both ways has two entries: "/data/a.xls" and "/data/a.xls" followed
    // by a line break and "computed".
    const QString key = source.absoluteFilePath() + (computed ? QStringLiteral("\ncomputed") : QString());
    ConvertCache& c = cache();
    const std::lock_guard guard(c.lock);
    if (const auto it = c.done.find(key); it != c.done.end() && it->second.size == source.size()
                                          && it->second.modified == source.lastModified()
                                          && QFileInfo::exists(it->second.copy))
        return it->second.copy;

    // LibreOffice would open an empty file as an empty workbook and import nothing unremarked.
    if (source.size() == 0) {
        failure = {kErrWorkbookUnreadable, QStringLiteral("The file %1 is empty, not a workbook").arg(path)};
        return std::nullopt;
    }
    const QString program = officeProgram();
    if (program.isEmpty()) {
        failure = {kErrNoConverter, noConverterText(path)};
        return std::nullopt;
    }
    if (!c.dir.isValid()) {
        failure = {kErrWorkbookUnreadable, QStringLiteral("No temporary folder for converting %1").arg(path)};
        return std::nullopt;
    }
    // A folder per conversion, and a profile of our own per kind of results, so a running office
    // suite is not disturbed and the user's settings do not decide what a cell reads.
    const QString out = c.dir.filePath(QString::number(++c.count));
    const QString profileDir = c.dir.filePath(computed ? QStringLiteral("profile-computed") : QStringLiteral("profile"));
    if (!writeProfile(profileDir, results)) {
        failure = {kErrWorkbookUnreadable, QStringLiteral("No temporary folder for converting %1").arg(path)};
        return std::nullopt;
    }
    const QString profile = QUrl::fromLocalFile(profileDir).toString();
    QDir().mkpath(out);
    QProcess p;
    p.setProgram(program);
    p.setArguments({QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                    QStringLiteral("--norestore"), QStringLiteral("--convert-to"), QStringLiteral("xlsx"),
                    QStringLiteral("--outdir"), out, source.absoluteFilePath()});
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The launcher hands the work to a worker process; a group of their own lets the time limit
    // end both.
    p.setChildProcessModifier([] { ::setpgid(0, 0); });
    p.start();
    // Starting has its own limit of 30 seconds; `timeoutMs` counts only from there.
    const bool started = p.waitForStarted(30'000);
    const bool finished = started && p.waitForFinished(timeoutMs);
    if (!finished) {
        // A negative pid signals the whole group. The test for a pid above 0 matters, since kill
        // with 0 would strike this process's own group.
        if (started && p.processId() > 0)
            ::kill(-pid_t(p.processId()), SIGKILL);
        p.kill();
        p.waitForFinished(5'000);
    }
    // Only the last suffix is replaced: "sales.north.xls" gives "sales.north.xlsx".
    const QString copy = QDir(out).filePath(source.completeBaseName() + QStringLiteral(".xlsx"));
    // Success is judged by a normal exit and the copy being there; the exit code is not consulted.
    if (!finished || p.exitStatus() != QProcess::NormalExit || !QFileInfo::exists(copy)) {
        const QString said = QString::fromLocal8Bit(p.readAll()).trimmed();
        failure = {kErrWorkbookUnreadable,
                   QStringLiteral("LibreOffice could not convert the workbook %1%2")
                       .arg(path, finished ? (said.isEmpty() ? QString() : QStringLiteral(": ") + said)
                                           : QStringLiteral(": no answer within %1 seconds").arg(timeoutMs / 1000))};
        return std::nullopt;
    }
    // Replaces the entry of a source that has changed; its earlier copy stays on disk until the
    // temporary folder goes.
    c.done[key] = Converted{source.size(), source.lastModified(), copy};
    return copy;
}

} // namespace hvn::sources
