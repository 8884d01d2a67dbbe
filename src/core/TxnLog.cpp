#include "core/TxnLog.h"

#include "core/Numbers.h"
#include "core/Text.h"

#include <QVarLengthArray>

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
QString oneField(QString s)
{
    if (s.contains(u'\r') || s.contains(u'\n') || s.contains(u'\t')) {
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

void TxnLog::writeExceptionArray(const QString& entry, bool allowDuplicates)
{
    if (!allowDuplicates && m_entries.contains(entry))
        return;
    m_entries.append(entry);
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
    return core::formatDate(t.date()) + u' ' + t.time().toString(QStringLiteral("h:mm:ss AP"));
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

void TxnLog::appendRowLine(QString& out, const core::Grid& fg3, int row, const QString& status,
                           const std::vector<bool>& secret) const
{
    // The line is made in one buffer and goes into out with one append.
    QVarLengthArray<char16_t, 2048> line;
    const auto put = [&line](QStringView s) { line.append(s.utf16(), s.size()); };
    put(stampNow());
    line.append(u'\t');
    put(oneField(status));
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
        QVarLengthArray<std::string_view, 128> cells(cols);
        if (fg3.asciiCells(row, cells)) {
            // Plain ASCII: the cells go in from the grid's own bytes.
            for (int c = 0; c < cols; ++c) {
                std::string_view cell = cells[c];
                if (cell.empty())
                    continue;
                tabsTo(c);
                if (secret[std::size_t(c)]) {
                    put(loggedCell(fg3.text(row, c), true));
                    continue;
                }
                cell = trim(cell);
                if (std::any_of(cell.begin(), cell.end(), [](char ch) { return ch == '\r' || ch == '\n' || ch == '\t'; })) {
                    put(oneField(QString::fromLatin1(cell.data(), qsizetype(cell.size()))));
                    continue;
                }
                const qsizetype at = line.size();
                line.resize(at + qsizetype(cell.size()));
                std::transform(cell.begin(), cell.end(), line.begin() + at, [](char ch) { return char16_t(ch); });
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
    out.append(reinterpret_cast<const QChar*>(line.constData()), line.size());
}

void TxnLog::writeTransactionFile(const core::Grid& fg3, int row, const QString& status)
{
    QString line;
    appendRowLine(line, fg3, row, status, secretColumns(fg3));
    writeExceptionArray(line, true);
    m_rowStatus.insert(row, status);
}

void TxnLog::writeTransactionFile(const core::Grid& fg3, int firstRow, int lastRow, const QString& status)
{
    writeTransactionFile(fg3, firstRow, lastRow, status, secretColumns(fg3));
}

void TxnLog::writeTransactionFile(const core::Grid& fg3, int firstRow, int lastRow, const QString& status,
                                  const SecretColumns& secret)
{
    QString entry;
    for (int r = firstRow; r <= lastRow; ++r) {
        if (r > firstRow)
            entry += QStringLiteral("\r\n");
        appendRowLine(entry, fg3, r, status, secret);
        m_rowStatus.insert(r, status);
    }
    entry.squeeze();
    writeExceptionArray(entry, true);
}

QStringList TxnLog::lines() const
{
    QStringList out;
    for (const QString& e : m_entries)
        out.append(e.split(QStringLiteral("\r\n")));
    return out;
}

} // namespace hvn::core
