#include "core/TxnLog.h"

#include "core/Numbers.h"
#include "core/Text.h"

namespace hvn::core {

TxnLog::TxnLog() : m_clock([] { return QDateTime::currentDateTime(); }) {}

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
        fields.append(core::trim(fg3.text(0, c)));
    writeExceptionArray(fields.join(u'\t'), false);
}

QString TxnLog::logCell(const QString& caption, const QString& cell)
{
    QString s = core::trim(cell);
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    // Card numbers and SSNs under every caption that holds them: the sales types' and the lists'.
    if (caption == u"CC Number" || caption == u"Credit Card Number" || caption == u"SS No")
        s = core::maskSecret(s);
    return s;
}

QString TxnLog::timeStamp(const QDateTime& t)
{
    return core::formatDate(t.date()) + u' ' + t.time().toString(QStringLiteral("h:mm:ss AP"));
}

const QString& TxnLog::stampNow() const
{
    const QDateTime now = m_clock();
    if (const qint64 second = now.toSecsSinceEpoch(); second != m_stampSecond || !now.isValid()) {
        m_stampSecond = now.isValid() ? second : -1;
        m_stamp = timeStamp(now);
    }
    return m_stamp;
}

QString TxnLog::rowLine(const core::Grid& fg3, int row, const QString& status) const
{
    QString line = stampNow() + u'\t' + status + u'\t';
    if (row >= 1 && row < fg3.rows()) {
        QStringList cells;
        for (int c = 0; c < fg3.cols(); ++c)
            cells.append(logCell(core::trim(fg3.text(0, c)), fg3.text(row, c)));
        line += cells.join(u'\t');
    }
    return line;
}

void TxnLog::writeTransactionFile(const core::Grid& fg3, int row, const QString& status)
{
    writeExceptionArray(rowLine(fg3, row, status), true);
    m_loggedRows.insert(row);
}

void TxnLog::writeTransactionFile(const core::Grid& fg3, int firstRow, int lastRow, const QString& status)
{
    QStringList lines;
    for (int r = firstRow; r <= lastRow; ++r) {
        lines.append(rowLine(fg3, r, status));
        m_loggedRows.insert(r);
    }
    writeExceptionArray(lines.join(QStringLiteral("\r\n")), true);
}

QStringList TxnLog::lines() const
{
    QStringList out;
    for (const QString& e : m_entries)
        out.append(e.split(QStringLiteral("\r\n")));
    return out;
}

} // namespace hvn::core
