#include "batch/BatchLog.h"

#include "core/Text.h"
#include "core/TxnLog.h"
#include "app/Folders.h"
#include "app/Program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringTokenizer>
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
    m_messages.append(core::maskPasswords(message).split(QStringLiteral("\r\n")));
}

QStringList BatchLog::lines(const QStringList& txnLogLines) const
{
    return txnLogLines + m_messages;
}

QString BatchLog::save(app::Program& p, const QString& logFileFolder, const QStringList& txnLogLines)
{
    return saveLines(p, logFileFolder, !txnLogLines.isEmpty(), [&](const auto& sink) {
        for (const QString& line : txnLogLines)
            sink(line);
    });
}

QString BatchLog::saveLog(app::Program& p, const QString& logFileFolder, const core::TxnLog& txnLog)
{
    return saveLines(p, logFileFolder, !txnLog.isEmpty(), [&](const auto& sink) {
        for (const QString& entry : txnLog.entries())
            for (QStringView line : QStringTokenizer(entry, u"\r\n"))
                sink(line);
    });
}

QString BatchLog::saveLines(app::Program& p, const QString& logFileFolder, bool anyLine, const LineSource& txnLines)
{
    if (m_saved)
        return m_path;
    if (!anyLine && m_messages.isEmpty())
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
    app::CheckUserFolders(p);
    const bool existed = QFileInfo::exists(path);
    const qint64 before = existed ? QFileInfo(path).size() : 0;
    // One open for the whole log; the lines go out in small blocks as they are read.
    QFile f(path);
    bool ok = f.open(QIODevice::WriteOnly | QIODevice::Append);
    QByteArray block;
    const auto flush = [&] {
        ok = ok && f.write(block) == block.size();
        block.clear();
    };
    const auto sink = [&](QStringView line) {
        block += line.toUtf8();
        block += "\r\n";
        if (block.size() >= 64 * 1024)
            flush();
    };
    if (ok) {
        txnLines(sink);
        for (const QString& m : m_messages)
            sink(m);
        flush();
        ok = ok && f.flush();
    }
    if (!ok)
        app::reportWriteError(p, path + QStringLiteral(": ") + f.errorString());
    f.close();
    QFileInfo after(path);
    after.refresh();
    if (after.exists() && after.size() > before)
        m_path = path;
    return m_path;
}

} // namespace hvn::batch
