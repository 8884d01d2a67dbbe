/*
 * Keeps one status per grid row, stored as a number into a shared table of texts plus the tag of
 * the assign call that set it. All changes go through assign, so a later call simply overwrites an
 * earlier one. After fillUnassigned has covered the leftovers, writeTo turns runs of equal tag and
 * status into log entries.
 */
#include "txn/common/RowLedger.h"

namespace hvn::txn {

void RowLedger::assign(int first, int last, const QString& status)
{
    // A fresh tag per call keeps neighbouring transactions apart in the log even when their status
    // text is the same.
    ++m_tags;
    const quint32 number = m_statuses.numberOf(status);
    for (int r = std::max(first, 1); r <= last && r < int(m_rows.size()); ++r)
        m_rows[std::size_t(r)] = {number, m_tags};
}

QString failedRowStatus(int failedRow)
{
    return QStringLiteral("Not imported: row %1 of this transaction failed").arg(failedRow);
}

void RowLedger::assignFailed(int first, int last, int failedRow, const QString& error, const QSet<int>& aside)
{
    const QString others = failedRowStatus(failedRow);
    int from = first;
    // Runs one past the last row to flush the final stretch. For rows 3 to 7 with row 5 failing
    // and row 6 set aside: 3 and 4 name row 5, 5 takes the error, 6 is untouched, 7 names row 5.
    for (int r = first; r <= last + 1; ++r) {
        if (r <= last && r != failedRow && !aside.contains(r))
            continue;
        if (r > from)
            assign(from, r - 1, others);
        if (r == failedRow && r <= last)
            assign(r, r, error);
        from = r + 1;
    }
}

void RowLedger::fillUnassigned(int lastReached, const QString& beyond, const QString& unkeyed)
{
    for (int r = 1; r < int(m_rows.size()); ++r)
        if (unassigned(m_rows[std::size_t(r)]))
            assign(r, r, r > lastReached ? beyond : unkeyed);
}

QString RowLedger::status(int row) const
{
    return row >= 1 && row < int(m_rows.size()) ? statusText(m_rows[std::size_t(row)]) : QString();
}

bool RowLedger::has(const QString& status) const
{
    // An empty status asks whether some row is still unassigned.
    if (status.isEmpty()) {
        for (std::size_t r = 1; r < m_rows.size(); ++r)
            if (unassigned(m_rows[r]))
                return true;
        return false;
    }
    const std::optional<quint32> number = m_statuses.find(status);
    if (!number)
        return false;
    for (std::size_t r = 1; r < m_rows.size(); ++r)
        if (m_rows[r].status == *number)
            return true;
    return false;
}

bool RowLedger::assignedAny() const
{
    for (std::size_t r = 1; r < m_rows.size(); ++r)
        if (!unassigned(m_rows[r]))
            return true;
    return false;
}

int RowLedger::count(const StatusTest& test) const
{
    // Tested once per distinct status, not once per row.
    std::vector<int> passes(std::size_t(m_statuses.count()) + 1, -1);
    int n = 0;
    QString status;
    for (std::size_t r = 1; r < m_rows.size(); ++r) {
        int& p = passes[m_rows[r].status];
        // -1 marks a status not tested yet; 0 or 1 is the remembered answer, added directly to the
        // count.
        if (p < 0) {
            m_statuses.textInto(m_rows[r].status, status);
            p = test(status) ? 1 : 0;
        }
        n += p;
    }
    return n;
}

void RowLedger::writeTo(core::TxnLog& log, const core::Grid& fg3, const StatusTest& only) const
{
    const int n = int(m_rows.size()) - 1;
    const core::TxnLog::SecretColumns secret = core::TxnLog::secretColumns(fg3);
    int r = 1;
    QString status;
    while (r <= n) {
        const Row& head = m_rows[std::size_t(r)];
        int last = r;
        // One number, one text: rows of one call with one status are one entry.
        while (last < n && m_rows[std::size_t(last + 1)].tag == head.tag
               && m_rows[std::size_t(last + 1)].status == head.status)
            ++last;
        m_statuses.textInto(head.status, status);
        if (!status.isEmpty() && (!only || only(status)))
            log.writeTransactionFile(fg3, r, last, status, secret);
        r = last + 1;
    }
}

} // namespace hvn::txn
