#pragma once
// The transaction log of one import: the merge's missing-list lines, the header of the mapped
// grid's captions and one line per logged grid row with its time stamp and status. Its first
// few megabytes are kept in memory and the rest in a temporary file of its own as it is written,
// so a long run's memory does not grow by its log; the log window shows it and the batch run
// copies it into its log file.
#include "core/Grid.h"
#include "core/StatusNumbers.h"

#include <QByteArrayList>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace hvn::core {

class TxnLog {
public:
    using Clock = std::function<QDateTime()>;
    TxnLog();
    explicit TxnLog(Clock clock) : m_clock(std::move(clock)) {}

    TxnLog(TxnLog&&) noexcept = default;
    TxnLog& operator=(TxnLog&&) noexcept = default;
    ~TxnLog();

    // ClearExceptionArray
    void clear();
    // WriteExceptionArray: appends an entry; without allowDuplicates only when no equal entry exists.
    void writeExceptionArray(const QString& entry, bool allowDuplicates);
    // WriteTransactionFileHeader: "Date/Time", "Status" and the captions of fg3, once per log.
    void writeTransactionFileHeader(const core::Grid& fg3);
    // WriteTransactionFile for one grid row; a row past the grid gives the line without cells.
    void writeTransactionFile(const core::Grid& fg3, int row, const QString& status);
    // WriteTransactionFile for one transaction: its own rows first..last, one line each, as one
    // entry. The writers pass the rows they grouped, so no row of another transaction is taken.
    void writeTransactionFile(const core::Grid& fg3, int firstRow, int lastRow, const QString& status);
    // Which columns of fg3 hold card numbers or SSNs, masked in the log: read once from the
    // captions by a caller that logs many transactions of one grid, and handed to each call.
    using SecretColumns = std::vector<bool>;
    [[nodiscard]] static SecretColumns secretColumns(const core::Grid& fg3);
    void writeTransactionFile(const core::Grid& fg3, int firstRow, int lastRow, const QString& status,
                              const SecretColumns& secret);

    // The entries in order (the first entry of the log is at index 0).
    [[nodiscard]] QStringList entries() const;
    // The same in UTF-8, as they are kept, each handed to `visit` in order: a log of a long run
    // goes out without a copy of the whole.
    void forEachUtf8Entry(const std::function<void(QByteArrayView)>& visit) const;
    [[nodiscard]] bool isEmpty() const
    {
        return m_entries.isEmpty() && m_spilled == 0 && m_pendingCount == 0 && m_after.isEmpty();
    }
    // Entries kept in the log's file that the last reading could not read back (the file was
    // damaged or taken away under the run): a log read then is not whole, and says so.
    [[nodiscard]] qsizetype entriesLost() const { return m_lost; }
    // The text that stands for entries that were lost.
    [[nodiscard]] static QString lostEntriesText(qsizetype lost);

    // Where the log's file comes from, and how much the log keeps in memory first: a test puts
    // a device that refuses writes (a full folder) in the system's place. Returns the one before.
    struct SpillSeam {
        std::function<std::unique_ptr<QIODevice>()> open; // unset: a temporary file, unbuffered
        qint64 heldBytes = qint64(4) << 20;
        qsizetype blockBytes = 256 * 1024; // gathered before one write to the file
    };
    static SpillSeam setSpillSeam(SpillSeam seam);
    // Whether a grid row has a line of its own since the log was last emptied.
    [[nodiscard]] bool rowLogged(int row) const { return statusNumber(row) != 0; }
    // The status of a grid row's last line; "" when it has none.
    [[nodiscard]] QString rowStatus(int row) const;
    // Each status some logged grid row has as its last, with the number of rows that have it.
    [[nodiscard]] std::vector<std::pair<QString, int>> statusCounts() const;
    // The same, each status handed over in turn: a run's statuses are kept compactly, and all
    // their texts at once would cost more than every row's text.
    void visitStatusCounts(const std::function<void(const QString& status, int rows)>& visit) const;
    // The grid rows 1..rows-1 that `counts` takes whose status (as rowStatus) passes `test`, the
    // test made once per status.
    [[nodiscard]] int countRows(int rows, const std::function<bool(int)>& counts,
                                const std::function<bool(const QString&)>& test) const;
    // Every line of every entry, in order: what the batch log file receives.
    [[nodiscard]] QStringList lines() const;

    // The log's form of a cell: trimmed, tabs and line breaks as one blank; card numbers and SSNs
    // masked. The status of a line is kept to one field the same way.
    [[nodiscard]] static QString logCell(const QString& caption, const QString& cell);
    // "Date/Time" form of a moment: four-digit year, then the time.
    [[nodiscard]] static QString timeStamp(const QDateTime& t);

private:
    // The lines of an entry are made in one buffer of UTF-8, which becomes the entry at once:
    // the grid's bytes of an ASCII cell go in as they are.
    using LineBuffer = QVarLengthArray<char, 4096>;
    // One row's line at the end of line; status is already one field; secret: the columns whose
    // cells are masked.
    void appendRowLine(LineBuffer& line, const core::Grid& fg3, int row, QStringView status,
                       const std::vector<bool>& secret) const;

    [[nodiscard]] QByteArray utf8OfEntry(QStringView entry);
    // An entry after the others: in memory while the log is small, else in its file.
    void keep(QByteArray utf8);
    [[nodiscard]] bool holds(const QByteArray& utf8) const;

    // The stamp of the current second, made once and shared by the lines built within it.
    [[nodiscard]] const QString& stampNow() const;

    // Writes the pending block to the file; an entry counts as kept there only once the write
    // and the flush took it whole. Otherwise the block's entries stay in memory, and so does
    // everything after them.
    void writePending();
    // Calls visit with each entry of a block of framed entries (its length, 32 bits, then its
    // bytes); returns the bytes of the last entry that is not whole.
    static qsizetype visitFramed(QByteArrayView block, const std::function<void(QByteArrayView)>& visit, qsizetype& count);

    Clock m_clock;            // unset: the system clock
    QByteArrayList m_entries; // the first entries, up to the seam's heldBytes
    qint64 m_heldBytes = 0;
    // The entries past those, each its length (32 bits) and its bytes: the ones on disk, then
    // the pending block not yet written. When the file cannot take them, the rest stays in m_after.
    std::unique_ptr<QIODevice> m_spill;
    bool m_spillRefused = false;
    qsizetype m_spilled = 0;
    qint64 m_spilledBytes = 0;
    QByteArray m_pending;
    qsizetype m_pendingCount = 0;
    QSet<size_t> m_spilledHashes; // to tell at once that no spilled entry equals a new one
    QByteArrayList m_after;
    mutable qsizetype m_lost = 0;
    QByteArray m_scratch;
    // Rows' last statuses, each row the number of its status (0 for a row not logged).
    void setRowStatus(int row, quint32 number);
    [[nodiscard]] quint32 statusNumber(int row) const;
    StatusNumbers m_statuses;
    std::vector<quint32> m_statusOfRow;
    QHash<int, quint32> m_statusOfOtherRow; // rows below 0
    mutable qint64 m_stampSecond = -1;
    mutable QString m_stamp;
};

} // namespace hvn::core
