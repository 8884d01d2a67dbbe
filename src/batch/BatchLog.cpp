#include "batch/BatchLog.h"

#include "core/Text.h"
#include "core/TxnLog.h"
#include "core/Utf8.h"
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

// The most runs of one second in one folder that get a log.
constexpr int kMaxLogsPerSecond = 1000;

} // namespace

QString batchLogPath(const QString& folder, const QString& stamp, int run)
{
    const QString own = run > 1 ? stamp + u'-' + QString::number(run) : stamp;
    return QDir::cleanPath(QDir(folder).filePath(QStringLiteral("HVN Log - ") + own + QStringLiteral(".txt")));
}

bool openOwnBatchLog(QFile& file, const QString& folder, const QString& stamp)
{
    for (int run = 1; run <= kMaxLogsPerSecond; ++run) {
        file.setFileName(batchLogPath(folder, stamp, run));
        // Created here or not at all: the name another run holds is never appended to.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        if (!QFileInfo::exists(file.fileName()))
            return false;
    }
    return false;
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

void BatchLog::noteAtHead(const QString& message)
{
    m_head.append(core::maskPasswords(message).split(QStringLiteral("\r\n")));
}

QStringList BatchLog::lines(const QStringList& txnLogLines) const
{
    return m_head + txnLogLines + m_messages;
}

QString BatchLog::save(app::Program& p, const QString& logFileFolder, const QStringList& txnLogLines)
{
    return saveLines(p, logFileFolder, !txnLogLines.isEmpty(), [&](const LineSinks& sinks) {
        for (const QString& line : txnLogLines)
            sinks.text(line);
    });
}

QString BatchLog::saveLog(app::Program& p, const QString& logFileFolder, const core::TxnLog& txnLog)
{
    // An entry's lines are joined by the line break the file takes: it goes out as it is kept.
    // Entries the log could not read back are never left out without a word.
    return saveLines(p, logFileFolder, !txnLog.isEmpty(), [&](const LineSinks& sinks) {
        txnLog.forEachUtf8Entry(sinks.utf8);
        if (txnLog.entriesLost() > 0)
            sinks.text(QStringLiteral("HVN AutoRun: Error - ") + core::TxnLog::lostEntriesText(txnLog.entriesLost()));
    });
}

QString BatchLog::saveLines(app::Program& p, const QString& logFileFolder, bool anyLine, const LineSource& txnLines)
{
    if (m_saved)
        return m_path;
    if (!anyLine && m_messages.isEmpty() && m_head.isEmpty())
        return {};
    m_saved = true;
    const QString stamp = GetDate(m_clock());
    app::CheckUserFolders(p);
    QFile f;
    bool ok = !logFileFolder.isEmpty() && QFileInfo(logFileFolder).isDir() && openOwnBatchLog(f, logFileFolder, stamp);
    // A LOG_FILE folder that is missing or refuses the file: the log goes to the data folder.
    if (!ok && !logFileFolder.isEmpty())
        std::fprintf(stderr, "HVN AutoRun: the batch log cannot be written in %s; it is written in %s\n",
                     QDir::toNativeSeparators(logFileFolder).toUtf8().constData(),
                     QDir::toNativeSeparators(p.dataFolder).toUtf8().constData());
    if (!ok)
        ok = openOwnBatchLog(f, p.dataFolder, stamp);
    const QString path = f.fileName();
    // One open for the whole log; the lines go out in small blocks as they are read.
    QByteArray block;
    const auto flush = [&] {
        ok = ok && f.write(block) == block.size();
        block.clear();
    };
    const auto endLine = [&] {
        block.append("\r\n", 2);
        if (block.size() >= 64 * 1024)
            flush();
    };
    // Each line is encoded straight into the block, without a buffer of its own.
    const auto sink = [&](QStringView line) {
        core::appendUtf8(block, line);
        endLine();
    };
    const auto sinkUtf8 = [&](QByteArrayView lines) {
        block.append(lines);
        endLine();
    };
    if (ok) {
        for (const QString& m : m_head)
            sink(m);
        txnLines(LineSinks{sink, sinkUtf8});
        for (const QString& m : m_messages)
            sink(m);
        flush();
        ok = ok && f.flush();
    }
    if (!ok)
        app::reportWriteError(p, path + QStringLiteral(": ") + f.errorString());
    f.close();
    if (QFileInfo(path).isFile() && QFileInfo(path).size() > 0)
        m_path = path;
    return m_path;
}

} // namespace hvn::batch
