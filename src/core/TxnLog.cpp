#include "core/TxnLog.h"

#include "core/Numbers.h"
#include "core/Regional.h"
#include "core/Text.h"
#include "core/Utf8.h"

#include <QDir>
#include <QTemporaryFile>
#include <QVarLengthArray>
#include <QtEndian>

#include <algorithm>
#include <string_view>
#include <utility>

namespace hvn::core {

namespace {

// Card numbers and SSNs under every caption that holds them: the sales types' and the lists'.
bool isSecretCaption(const QString& caption)
{
    return caption == u"CC Number" || caption == u"Credit Card Number" || caption == u"SS No";
}

// One field of a tab-separated line: a tab or line break inside would split the field or the
// line, so each becomes one blank.
bool breaksField(QChar ch)
{
    return ch == u'\r' || ch == u'\n' || ch == u'\t';
}

QString oneField(QString s)
{
    if (std::any_of(s.cbegin(), s.cend(), breaksField)) {
        s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        s.replace(u'\r', u' ');
        s.replace(u'\n', u' ');
        s.replace(u'\t', u' ');
    }
    return s;
}

// logCell's form of a cell, given whether its column holds secrets.
QString loggedCell(const QString& cell, bool secret)
{
    const QString s = oneField(core::trim(cell));
    return secret ? core::maskSecret(s) : s;
}

// A cell as logCell gives it, at the end of out. Most cells need neither trimming nor a blank
// for a tab or line break: they go in as they are, without a copy.
void appendLoggedCell(QString& out, const QString& cell, bool secret)
{
    if (secret) {
        out += loggedCell(cell, true);
        return;
    }
    QStringView v(cell);
    while (!v.isEmpty() && v.front() == u' ')
        v = v.sliced(1);
    while (!v.isEmpty() && v.back() == u' ')
        v.chop(1);
    for (const QChar ch : v)
        if (ch == u'\r' || ch == u'\n' || ch == u'\t') {
            out += oneField(v.toString());
            return;
        }
    out += v;
}

} // namespace

TxnLog::SecretColumns TxnLog::secretColumns(const core::Grid& fg3)
{
    SecretColumns secret(std::size_t(fg3.cols()));
    for (int c = 0; c < fg3.cols(); ++c)
        secret[std::size_t(c)] = isSecretCaption(core::trim(fg3.text(0, c)));
    return secret;
}

TxnLog::TxnLog() = default;

QByteArray TxnLog::utf8OfEntry(QStringView entry)
{
    // Converted in a buffer with room for the worst case, which serves the next entry too; the
    // entry is kept at its own size.
    m_scratch.resize(0);
    core::appendUtf8(m_scratch, entry);
    return QByteArray(m_scratch.constData(), m_scratch.size());
}

TxnLog::~TxnLog() = default;

void TxnLog::clear()
{
    m_entries.clear();
    m_heldBytes = 0;
    m_spill.reset();
    m_spillRefused = false;
    m_spilled = 0;
    m_spilledBytes = 0;
    m_pending.clear();
    m_pendingCount = 0;
    m_spilledHashes.clear();
    m_after.clear();
    m_lost = 0;
    m_statuses.clear();
    m_statusOfRow.clear();
    m_statusOfOtherRow.clear();
}

namespace {

// The log's own temporary file, unbuffered: what write() returns is what the file took.
class SpillFile : public QTemporaryFile {
public:
    using QTemporaryFile::QTemporaryFile;
    bool openUnbuffered() { return open(QIODevice::ReadWrite | QIODevice::Unbuffered); }
};

TxnLog::SpillSeam& spillSeam()
{
    static TxnLog::SpillSeam seam;
    return seam;
}

std::unique_ptr<QIODevice> openSpill()
{
    if (const TxnLog::SpillSeam& seam = spillSeam(); seam.open)
        return seam.open();
    auto file = std::make_unique<SpillFile>(QDir::tempPath() + QStringLiteral("/hvn-log-XXXXXX"));
    if (!file->openUnbuffered())
        return nullptr;
    return file;
}

// What the log reads of its file at a time.
constexpr qint64 kReadBytes = qint64(1) << 20;

} // namespace

TxnLog::SpillSeam TxnLog::setSpillSeam(SpillSeam seam)
{
    return std::exchange(spillSeam(), std::move(seam));
}

QString TxnLog::lostEntriesText(qsizetype lost)
{
    return QStringLiteral("The transaction log is incomplete: %1 of its entries could not be read back from its "
                          "temporary file")
        .arg(lost);
}

void TxnLog::keep(QByteArray utf8)
{
    if (m_heldBytes < spillSeam().heldBytes && !m_spill) {
        m_heldBytes += utf8.size();
        m_entries.append(std::move(utf8));
        return;
    }
    if (m_after.isEmpty() && !m_spillRefused) {
        if (!m_spill)
            m_spill = openSpill();
        if (m_spill) {
            char head[4];
            qToLittleEndian(quint32(utf8.size()), head);
            m_pending.append(head, 4);
            m_pending.append(utf8);
            ++m_pendingCount;
            m_spilledHashes.insert(qHash(utf8));
            if (m_pending.size() >= spillSeam().blockBytes)
                writePending();
            return;
        }
        m_spillRefused = true;
    }
    m_after.append(std::move(utf8));
}

void TxnLog::writePending()
{
    if (m_pending.isEmpty())
        return;
    bool ok = m_spill->write(m_pending) == m_pending.size();
    if (auto* file = qobject_cast<QFileDevice*>(m_spill.get()); ok && file)
        ok = file->flush();
    if (ok) {
        m_spilled += m_pendingCount;
        m_spilledBytes += m_pending.size();
    } else {
        // A full folder: the block stays in memory, and so does every entry after it. What the
        // file took of the block is cut off, so that it holds only whole entries.
        qsizetype n = 0;
        visitFramed(
            m_pending, [this](QByteArrayView e) { m_after.append(e.toByteArray()); }, n);
        m_spillRefused = true;
        if (auto* file = qobject_cast<QFileDevice*>(m_spill.get()))
            (void)file->resize(m_spilledBytes);
        (void)m_spill->seek(m_spilledBytes);
    }
    m_pending.clear();
    m_pendingCount = 0;
}

qsizetype TxnLog::visitFramed(QByteArrayView block, const std::function<void(QByteArrayView)>& visit, qsizetype& count)
{
    qsizetype at = 0;
    while (block.size() - at >= 4) {
        const auto size = qsizetype(qFromLittleEndian<quint32>(block.data() + at));
        if (block.size() - at - 4 < size)
            break;
        visit(block.sliced(at + 4, size));
        ++count;
        at += 4 + size;
    }
    return at;
}

bool TxnLog::holds(const QByteArray& utf8) const
{
    if (m_entries.contains(utf8) || m_after.contains(utf8))
        return true;
    if (!m_spilledHashes.contains(qHash(utf8)))
        return false;
    bool found = false;
    forEachUtf8Entry([&](QByteArrayView e) { found = found || e == utf8; });
    return found;
}

void TxnLog::forEachUtf8Entry(const std::function<void(QByteArrayView)>& visit) const
{
    for (const QByteArray& e : m_entries)
        visit(e);
    if (m_spilled > 0) {
        qsizetype read = 0;
        if (m_spill->seek(0)) {
            QByteArray carry;
            for (qint64 left = m_spilledBytes; left > 0 && read < m_spilled;) {
                const QByteArray chunk = m_spill->read(std::min(left, kReadBytes));
                if (chunk.isEmpty())
                    break;
                left -= chunk.size();
                carry.append(chunk);
                carry.remove(0, visitFramed(carry, visit, read));
            }
        }
        m_lost = std::max<qsizetype>(m_spilled - read, 0);
        (void)m_spill->seek(m_spilledBytes);
    }
    qsizetype pending = 0;
    visitFramed(m_pending, visit, pending);
    for (const QByteArray& e : m_after)
        visit(e);
}

void TxnLog::writeExceptionArray(const QString& entry, bool allowDuplicates)
{
    QByteArray utf8 = utf8OfEntry(entry);
    if (!allowDuplicates && holds(utf8))
        return;
    keep(std::move(utf8));
}

QStringList TxnLog::entries() const
{
    QStringList out;
    out.reserve(m_entries.size());
    forEachUtf8Entry([&](QByteArrayView e) { out.append(QString::fromUtf8(e)); });
    return out;
}

void TxnLog::writeTransactionFileHeader(const core::Grid& fg3)
{
    QStringList fields{QStringLiteral("Date/Time"), QStringLiteral("Status")};
    for (int c = 0; c < fg3.cols(); ++c)
        fields.append(oneField(core::trim(fg3.text(0, c))));
    writeExceptionArray(fields.join(u'\t'), false);
}

QString TxnLog::logCell(const QString& caption, const QString& cell)
{
    return loggedCell(cell, isSecretCaption(caption));
}

QString TxnLog::timeStamp(const QDateTime& t)
{
    // The short date and the long time of the settings, as the system writes a date and time.
    return core::formatDate(t.date()) + u' ' + t.time().toString(core::longTimeForm());
}

const QString& TxnLog::stampNow() const
{
    if (!m_clock) {
        // The system clock: the local time, and the time-zone lookup it costs, only when the
        // second changes.
        if (const qint64 second = QDateTime::currentSecsSinceEpoch(); second != m_stampSecond) {
            m_stampSecond = second;
            m_stamp = timeStamp(QDateTime::fromSecsSinceEpoch(second));
        }
        return m_stamp;
    }
    const QDateTime now = m_clock();
    if (const qint64 second = now.toSecsSinceEpoch(); second != m_stampSecond || !now.isValid()) {
        m_stampSecond = now.isValid() ? second : -1;
        m_stamp = timeStamp(now);
    }
    return m_stamp;
}

void TxnLog::appendRowLine(LineBuffer& line, const core::Grid& fg3, int row, QStringView status,
                           const std::vector<bool>& secret) const
{
    const auto put = [&line](QStringView s) {
        const qsizetype at = line.size();
        line.resize(at + utf8Room(s.size()));
        line.resize(putUtf8(line.data() + at, s) - line.data());
    };
    put(stampNow());
    line.append('\t');
    put(status);
    line.append('\t');
    if (row >= 1 && row < fg3.rows()) {
        // One tab goes before each column but the first; most columns are empty and log as
        // nothing, so the tabs between filled cells go in together.
        int tabbed = 0;
        const auto tabsTo = [&](int col) {
            if (col > tabbed) {
                const qsizetype at = line.size();
                line.resize(at + col - tabbed);
                std::fill(line.begin() + at, line.end(), '\t');
                tabbed = col;
            }
        };
        const int cols = fg3.cols();
        const gridrow::RowView cells = fg3.rowView(row);
        if (cells.count() == 0 || cells.ascii()) {
            // Plain ASCII: the cells go in from the grid's own bytes, read along the row.
            const auto* const text = cells.count() ? reinterpret_cast<const char*>(cells.text()) : nullptr;
            const auto n = std::min(cells.count(), std::uint32_t(cols));
            std::uint32_t from = 0;
            for (std::uint32_t c = 0; c < n; ++c) {
                const std::uint32_t to = cells.end(c);
                if (to == from)
                    continue;
                std::string_view cell(text + from, to - from);
                from = to;
                tabsTo(int(c));
                if (secret[c]) {
                    put(loggedCell(fg3.text(row, int(c)), true));
                    continue;
                }
                cell = trim(cell);
                // Copied as it is; a tab or line break inside takes it back for oneField.
                const bool breaks = std::any_of(cell.begin(), cell.end(), [](char ch) {
                    return static_cast<unsigned char>(ch) <= '\r' && (ch == '\t' || ch == '\n' || ch == '\r');
                });
                if (breaks)
                    put(oneField(QString::fromLatin1(cell.data(), qsizetype(cell.size()))));
                else
                    line.append(cell.data(), qsizetype(cell.size()));
            }
        } else {
            for (int c = fg3.nextFilled(row, 0); c < cols; c = fg3.nextFilled(row, c + 1)) {
                if (const QString cell = fg3.text(row, c); !cell.isEmpty()) {
                    tabsTo(c);
                    QString logged;
                    appendLoggedCell(logged, cell, secret[std::size_t(c)]);
                    put(logged);
                }
            }
        }
        tabsTo(cols - 1);
    }
}

void TxnLog::writeTransactionFile(const core::Grid& fg3, int row, const QString& status)
{
    LineBuffer line;
    appendRowLine(line, fg3, row, oneField(status), secretColumns(fg3));
    keep(QByteArray(line.constData(), line.size()));
    setRowStatus(row, m_statuses.numberOf(status));
}

void TxnLog::writeTransactionFile(const core::Grid& fg3, int firstRow, int lastRow, const QString& status)
{
    writeTransactionFile(fg3, firstRow, lastRow, status, secretColumns(fg3));
}

void TxnLog::writeTransactionFile(const core::Grid& fg3, int firstRow, int lastRow, const QString& status,
                                  const SecretColumns& secret)
{
    const QString field = oneField(status);
    // A pass logs every row of the grid: the rows' statuses are given room for all at once
    // rather than grown through every size below it.
    if (m_statusOfRow.empty())
        m_statusOfRow.reserve(std::size_t(std::max(fg3.rows(), 0)));
    const quint32 number = m_statuses.numberOf(status);
    LineBuffer entry;
    for (int r = firstRow; r <= lastRow; ++r) {
        if (r > firstRow)
            entry.append("\r\n", 2);
        appendRowLine(entry, fg3, r, field, secret);
        setRowStatus(r, number);
    }
    keep(QByteArray(entry.constData(), entry.size()));
}

void TxnLog::setRowStatus(int row, quint32 number)
{
    if (row < 0) {
        m_statusOfOtherRow.insert(row, number);
        return;
    }
    if (std::size_t(row) >= m_statusOfRow.size())
        m_statusOfRow.resize(std::size_t(row) + 1);
    m_statusOfRow[std::size_t(row)] = number;
}

quint32 TxnLog::statusNumber(int row) const
{
    if (row < 0)
        return m_statusOfOtherRow.value(row);
    return std::size_t(row) < m_statusOfRow.size() ? m_statusOfRow[std::size_t(row)] : 0;
}

QString TxnLog::rowStatus(int row) const
{
    return m_statuses.text(statusNumber(row));
}

int TxnLog::countRows(int rows, const std::function<bool(int)>& counts,
                      const std::function<bool(const QString&)>& test) const
{
    std::vector<int> passes(std::size_t(m_statuses.count()) + 1, -1);
    int n = 0;
    for (int r = 1; r < rows; ++r) {
        if (!counts(r))
            continue;
        int& p = passes[statusNumber(r)];
        if (p < 0)
            p = test(rowStatus(r)) ? 1 : 0;
        n += p;
    }
    return n;
}

std::vector<std::pair<QString, int>> TxnLog::statusCounts() const
{
    std::vector<std::pair<QString, int>> out;
    visitStatusCounts([&out](const QString& status, int rows) { out.emplace_back(status, rows); });
    return out;
}

void TxnLog::visitStatusCounts(const std::function<void(const QString&, int)>& visit) const
{
    std::vector<int> rows(std::size_t(m_statuses.count()) + 1);
    for (const quint32 number : m_statusOfRow)
        ++rows[number];
    for (const quint32 number : m_statusOfOtherRow)
        ++rows[number];
    QString status;
    for (quint32 number = 1; number <= m_statuses.count(); ++number)
        if (const int n = rows[number]) {
            m_statuses.textInto(number, status);
            visit(status, n);
        }
}

QStringList TxnLog::lines() const
{
    QStringList out;
    forEachUtf8Entry([&](QByteArrayView e) { out.append(QString::fromUtf8(e).split(QStringLiteral("\r\n"))); });
    return out;
}

} // namespace hvn::core
