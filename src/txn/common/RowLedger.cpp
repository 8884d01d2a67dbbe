#include "txn/common/RowLedger.h"

namespace hvn::txn {

void RowLedger::assign(int first, int last, const QString& status)
{
    ++m_tags;
    for (int r = std::max(first, 1); r <= last && r < int(m_rows.size()); ++r)
        m_rows[std::size_t(r)] = {status, m_tags};
}

QString RowLedger::status(int row) const
{
    return row >= 1 && row < int(m_rows.size()) ? m_rows[std::size_t(row)].status : QString();
}

bool RowLedger::has(const QString& status) const
{
    for (std::size_t r = 1; r < m_rows.size(); ++r)
        if (m_rows[r].status == status)
            return true;
    return false;
}

bool RowLedger::hasOtherThan(const QString& status) const
{
    for (std::size_t r = 1; r < m_rows.size(); ++r)
        if (m_rows[r].status != status)
            return true;
    return false;
}

void RowLedger::writeTo(core::TxnLog& log, const core::Grid& fg3, const QString& only) const
{
    const int n = int(m_rows.size()) - 1;
    int r = 1;
    while (r <= n) {
        const Row& head = m_rows[std::size_t(r)];
        int last = r;
        while (last < n && m_rows[std::size_t(last + 1)].tag == head.tag && m_rows[std::size_t(last + 1)].status == head.status)
            ++last;
        if (only.isEmpty() || head.status == only)
            log.writeTransactionFile(fg3, r, last, head.status);
        r = last + 1;
    }
}

} // namespace hvn::txn
