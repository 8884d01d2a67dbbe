#include "batch/BatchLog.h"

#include "core/TextFile.h"
#include "app/Folders.h"
#include "app/Program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace hvn::batch {

QString GetDate(const QDateTime& now)
{
    return now.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
}

QString batchLogFolder(const QString& logFileFolder, const QString& dataFolder)
{
    if (!logFileFolder.isEmpty() && QFileInfo(logFileFolder).isDir())
        return logFileFolder;
    return dataFolder;
}

namespace {

// Whether a file can be appended at the path; a probe file it made is removed again.
bool canAppend(const QString& path)
{
    const bool existed = QFileInfo::exists(path);
    QFile f(path);
    if (!f.open(QIODevice::Append))
        return false;
    f.close();
    if (!existed)
        f.remove();
    return true;
}

} // namespace

QString batchLogPath(const QString& folder, const QString& stamp)
{
    return QDir::cleanPath(QDir(folder).filePath(QStringLiteral("HVN Log - ") + stamp + QStringLiteral(".txt")));
}

BatchLog::BatchLog(Clock clock) : m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = [] { return QDateTime::currentDateTime(); };
}

void BatchLog::note(const QString& message)
{
    m_messages.append(message.split(QStringLiteral("\r\n")));
}

QStringList BatchLog::lines(const QStringList& txnLogLines) const
{
    return txnLogLines + m_messages;
}

QString BatchLog::save(app::Program& p, const QString& logFileFolder, const QStringList& txnLogLines)
{
    if (m_saved)
        return m_path;
    const QStringList all = lines(txnLogLines);
    if (all.isEmpty())
        return {};
    m_saved = true;
    const QString stamp = GetDate(m_clock());
    QString path = batchLogPath(batchLogFolder(logFileFolder, p.dataFolder), stamp);
    // A LOG_FILE folder that is missing or refuses the file: the log goes to the data folder.
    if (!logFileFolder.isEmpty() && (!QFileInfo(logFileFolder).isDir() || !canAppend(path))) {
        path = batchLogPath(p.dataFolder, stamp);
        std::fprintf(stderr, "HVN AutoRun: the batch log cannot be written in %s; it is written in %s\n",
                     QDir::toNativeSeparators(logFileFolder).toUtf8().constData(),
                     QDir::toNativeSeparators(p.dataFolder).toUtf8().constData());
    }
    const bool existed = QFileInfo::exists(path);
    const qint64 before = existed ? QFileInfo(path).size() : 0;
    // One open for the whole log: writeFile adds the last line's CR LF.
    app::writeFile(p, path, core::joinLines(all).chopped(2), 1, true);
    QFileInfo after(path);
    after.refresh();
    if (after.exists() && after.size() > before)
        m_path = path;
    return m_path;
}

} // namespace hvn::batch
