#include "core/TxnLog.h"

#include "core/Numbers.h"
#include "core/Text.h"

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

// appendLoggedCell for a cell of ASCII bytes that holds no secret.
void appendAsciiCell(QString& out, std::string_view cell)
{
    while (!cell.empty() && cell.front() == ' ')
        cell.remove_prefix(1);
    while (!cell.empty() && cell.back() == ' ')
        cell.remove_suffix(1);
    const QLatin1StringView v(cell.data(), qsizetype(cell.size()));
    if (cell.find_first_of("\r\n\t") != std::string_view::npos)
        out += oneField(QString(v));
    else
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
    out += stampNow();
    out += u'\t';
    out += oneField(status);
    out += u'\t';
    if (row < 1 || row >= fg3.rows())
        return;
    // Most columns of a row are empty and log as nothing: the tabs between filled cells go in
    // together.
    static const QString tabs(256, u'\t');
    // One tab goes before each column but the first.
    int tabbed = 0;
    const auto tabsTo = [&](int col) {
        for (qsizetype pending = col - tabbed; pending > 0; pending -= std::min(pending, tabs.size()))
            out += QStringView(tabs).first(std::min(pending, tabs.size()));
        tabbed = std::max(tabbed, col);
    };
    const int cols = fg3.cols();
    for (int c = fg3.nextFilled(row, 0); c < cols; c = fg3.nextFilled(row, c + 1)) {
        // An ASCII cell goes in from the grid's own bytes, without a QString of its own.
        if (std::string_view bytes; !secret[std::size_t(c)] && fg3.asciiText(row, c, bytes)) {
            if (!bytes.empty()) {
                tabsTo(c);
                appendAsciiCell(out, bytes);
            }
            continue;
        }
        if (const QString cell = fg3.text(row, c); !cell.isEmpty()) {
            tabsTo(c);
            appendLoggedCell(out, cell, secret[std::size_t(c)]);
        }
    }
    tabsTo(cols - 1);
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
