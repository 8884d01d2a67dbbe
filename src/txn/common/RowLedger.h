#pragma once
// The status of every row of one import pass. Outcomes are assigned as they are known, a later
// outcome of a row replacing an earlier one (a row tried again that then succeeds); at the end
// of the pass every row holds exactly one status, written to the log one transaction per entry.
#include "core/Grid.h"
#include "core/StatusNumbers.h"
#include "core/TxnLog.h"

#include <QSet>
#include <QString>
#include <functional>
#include <vector>

namespace hvn::txn {

// The status of the rows of a transaction dropped because another of its rows failed.
[[nodiscard]] QString failedRowStatus(int failedRow);

class RowLedger {
public:
    explicit RowLedger(int rows) : m_rows(std::size_t(rows + 1)) {}

    // Rows first..last (1-based, clipped to the grid) take the status, as one log entry.
    void assign(int first, int last, const QString& status);
    // A failing row drops its whole transaction, rows first..last: the row carries its error and
    // the other rows, but those set aside with a status of their own, name the row that failed.
    void assignFailed(int first, int last, int failedRow, const QString& error, const QSet<int>& aside = {});
    // Rows still without a status: those after lastReached take `beyond`, the others `unkeyed`.
    void fillUnassigned(int lastReached, const QString& beyond, const QString& unkeyed);
    [[nodiscard]] QString status(int row) const;
    [[nodiscard]] bool has(const QString& status) const;
    // The rows whose status passes the test.
    using StatusTest = std::function<bool(const QString&)>;
    [[nodiscard]] int count(const StatusTest& test) const;
    [[nodiscard]] bool assignedAny() const;
    // One entry per run of rows assigned together; only the rows whose status passes `only` when
    // it is given.
    void writeTo(core::TxnLog& log, const core::Grid& fg3, const StatusTest& only) const;

private:
    struct Row {
        quint32 status = 0; // in m_statuses
        int tag = 0;        // rows assigned by one call share a tag
    };
    [[nodiscard]] QString statusText(const Row& row) const { return m_statuses.text(row.status); }
    [[nodiscard]] bool unassigned(const Row& row) const { return m_statuses.isEmpty(row.status); }
    core::StatusNumbers m_statuses;
    std::vector<Row> m_rows; // index 0 unused
    int m_tags = 0;
};

} // namespace hvn::txn
