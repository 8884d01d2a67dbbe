#pragma once
// The log file an unattended run leaves: the transaction log of the import followed by every
// message the run would have shown in a box, written at the end of the run line by line
// straight from the log (no copy of the whole), in the LOG_FILE folder or the data folder,
// named after the moment it is saved. Each run's log is a file of its own: when another run
// of the same second holds the name, "-2", "-3"... follow the stamp.
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>

namespace hvn::app {
struct Program;
}
namespace hvn::core {
class TxnLog;
}

namespace hvn::batch {

// yyyy-mm-dd-hhnnss of one reading of the clock.
[[nodiscard]] QString GetDate(const QDateTime& now);

// The LOG_FILE folder when it names an existing folder, else the data folder.
[[nodiscard]] QString batchLogFolder(const QString& logFileFolder, const QString& dataFolder);
// <folder>/HVN Log - <stamp>.txt, or for the run-th log of that second <stamp>-<run>.
[[nodiscard]] QString batchLogPath(const QString& folder, const QString& stamp, int run = 1);
// Creates the first of those names that no file holds yet; false when the folder refuses it.
[[nodiscard]] bool openOwnBatchLog(QFile& file, const QString& folder, const QString& stamp);

class BatchLog {
public:
    using Clock = std::function<QDateTime()>;
    explicit BatchLog(Clock clock = {});

    // A message the run said instead of showing a box; the CR LF pairs inside make lines.
    void note(const QString& message);
    // A message of the run's start (a setting it could not use), put before the transaction log.
    void noteAtHead(const QString& message);
    [[nodiscard]] const QStringList& messages() const { return m_messages; }
    // Whether every box the run shows already reaches note() (a hidden run's prompter).
    void setFedByPrompter(bool on) { m_fedByPrompter = on; }
    [[nodiscard]] bool fedByPrompter() const { return m_fedByPrompter; }

    // The file's lines: the head, every line of the transaction log, then the messages.
    [[nodiscard]] QStringList lines(const QStringList& txnLogLines) const;

    // Writes the lines into a new file of the run's own; nothing when there are none or the
    // log was already saved. Returns the file's path, "" when none was written.
    // A write that fails is told through the program's prompter.
    QString save(app::Program& p, const QString& logFileFolder, const QStringList& txnLogLines);
    // The same for every line of the transaction log's entries.
    QString saveLog(app::Program& p, const QString& logFileFolder, const core::TxnLog& txnLog);
    [[nodiscard]] bool saved() const { return m_saved; }
    [[nodiscard]] const QString& path() const { return m_path; }

private:
    // Calls a sink with every line of the transaction log, in order: a line as text, or lines
    // already in UTF-8 (several of them joined by line breaks) as they are.
    struct LineSinks {
        std::function<void(QStringView)> text;
        std::function<void(QByteArrayView)> utf8;
    };
    using LineSource = std::function<void(const LineSinks& sinks)>;
    QString saveLines(app::Program& p, const QString& logFileFolder, bool anyLine, const LineSource& txnLines);

    Clock m_clock;
    QStringList m_head;
    QStringList m_messages;
    QString m_path;
    bool m_saved = false;
    bool m_fedByPrompter = false;
};

} // namespace hvn::batch
