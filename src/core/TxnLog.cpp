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
    m_spilled = 0;
    m_spilledHashes.clear();
    m_after.clear();
    m_statuses.clear();
    m_statusOfRow.clear();
    m_statusOfOtherRow.clear();
}

void TxnLog::keep(QByteArray utf8)
{
    if (m_heldBytes < kHeldBytes && !m_spill) {
        m_heldBytes += utf8.size();
        m_entries.append(std::move(utf8));
        return;
    }
    if (m_after.isEmpty()) {
        if (!m_spill) {
            auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/hvn-log-XXXXXX"));
            if (file->open())
                m_spill = std::move(file);
        }
        const quint32 size = quint32(utf8.size());
        char head[4];
        qToLittleEndian(size, head);
        // A file that cannot take it (a full disk) leaves the rest of the log in memory.
        if (m_spill && m_spill->write(head, 4) == 4 && m_spill->write(utf8) == utf8.size()) {
            ++m_spilled;
            m_spilledHashes.insert(qHash(utf8));
            return;
        }
    }
    m_after.append(std::move(utf8));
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
    if (m_spilled > 0 && m_spill->flush() && m_spill->seek(0)) {
        QByteArray entry;
        char head[4];
        for (qsizetype i = 0; i < m_spilled && m_spill->read(head, 4) == 4; ++i) {
            entry.resize(qsizetype(qFromLittleEndian<quint32>(head)));
            if (m_spill->read(entry.data(), entry.size()) != entry.size())
                break;
            visit(entry);
        }
        m_spill->seek(m_spill->size());
    }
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
    const auto put = [&line](QStringView s) { line.append(s.utf16(), s.size()); };
    put(stampNow());
    line.append(u'\t');
    put(status);
    line.append(u'\t');
    if (row >= 1 && row < fg3.rows()) {
        // One tab goes before each column but the first; most columns are empty and log as
        // nothing, so the tabs between filled cells go in together.
        int tabbed = 0;
        const auto tabsTo = [&](int col) {
            if (col > tabbed) {
                const qsizetype at = line.size();
                line.resize(at + col - tabbed);
                std::fill(line.begin() + at, line.end(), u'\t');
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
                // Widened as it is copied; a tab or line break inside takes it back for oneField.
                const qsizetype at = line.size();
                line.resize(at + qsizetype(cell.size()));
                char16_t* const out = line.data() + at;
                bool breaks = false;
                for (std::size_t i = 0; i < cell.size(); ++i) {
                    const auto ch = static_cast<unsigned char>(cell[i]);
                    out[i] = ch;
                    breaks |= (ch == '\r') | (ch == '\n') | (ch == '\t');
                }
                if (breaks) {
                    line.resize(at);
                    put(oneField(QString::fromLatin1(cell.data(), qsizetype(cell.size()))));
                }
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
    keep(utf8OfEntry(QStringView(line.constData(), line.size())));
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
            entry.append(u"\r\n", 2);
        appendRowLine(entry, fg3, r, field, secret);
        setRowStatus(r, number);
    }
    keep(utf8OfEntry(QStringView(entry.constData(), entry.size())));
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

std::vector<std::pair<QString, int>> TxnLog::statusCounts() const
{
    std::vector<int> rows(std::size_t(m_statuses.count()) + 1);
    for (const quint32 number : m_statusOfRow)
        ++rows[number];
    for (const quint32 number : m_statusOfOtherRow)
        ++rows[number];
    std::vector<std::pair<QString, int>> out;
    for (quint32 number = 1; number <= m_statuses.count(); ++number)
        if (const int n = rows[number])
            out.emplace_back(m_statuses.text(number), n);
    return out;
}

QStringList TxnLog::lines() const
{
    QStringList out;
    forEachUtf8Entry([&](QByteArrayView e) { out.append(QString::fromUtf8(e).split(QStringLiteral("\r\n"))); });
    return out;
}

} // namespace hvn::core
