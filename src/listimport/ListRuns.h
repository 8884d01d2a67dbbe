#pragma once
// The list imports that make one record per run of consecutive rows with the same trimmed key
// (price levels, assemblies, groups, fixed assets), on the frame of the row writers: the same
// status text, Stop, questions, log lines and summary.
//
//   for each row: Stop test, status text; a new key closes (saves) the pending record and opens
//   the next; the row adds to the pending record -> the last record closed -> every row's status
//   to the log -> summary and log window.
//
// Every row ends with exactly one status. A record that is dropped (a failure, or a Stop before
// its run was read to the end) is never saved, and every row of its run says so.
#include "listimport/ListFrame.h"
#include "txn/common/RowLedger.h"

#include <any>
#include <map>

namespace hvn::listimport {

class RunPass;

// The retry rule of the list imports after an error on row i: the row is tried again unless it
// is the error row, then passed over; the error row becomes the row the loop goes on with.
struct RetryRule {
    int errorRow = 1;
    // The row the loop goes on with.
    int next(int failedRow)
    {
        int i = failedRow;
        if (i == errorRow)
            ++i;
        errorRow = i;
        return i;
    }
};

// The record of one run, while it is being assembled.
struct RunRecord {
    objlib::RecordPtr rec; // none: the rest of the run adds nothing
    QString key;
    int first = 0, last = 0;
    std::map<int, QString> notes; // rows of the run that keep a status of their own
    std::any scratch;             // what the writer keeps beside the pending record (an index of its lines)
};

struct RunWriterSpec {
    ListWriterSpec base; // writer name and error prefix; its row step is not used
    QString keyCaption;  // "Assembly Item Name"
    // A failing row is tried once more before it is passed over (the item-structure writers).
    bool retryOnce = true;
    // After a dropped record the rest of its run starts a record afresh (price levels); otherwise
    // it adds nothing.
    bool restartAfterDrop = false;
    // The run's first row: finds or adds run.rec and writes the first row's cells. PassedOver
    // with no record gives the whole run that status; PassedOver with a record is a note on the
    // row, which adds nothing more, and the run goes on.
    std::function<RowOutcome(RunPass&, int row, RunRecord& run)> open;
    // Every row of the run while a record is pending, the first row too. PassedOver is a note on
    // the row; the record is kept.
    std::function<RowOutcome(RunPass&, int row, RunRecord& run)> line;
    // Saves the record; run.last is the run's last row.
    std::function<RowOutcome(RunPass&, RunRecord& run)> close;
    // Once, before the first row.
    std::function<void(RunPass&)> start;
};

// The one pass of a run writer. True when its row loop ended (at the last row or on Stop).
[[nodiscard]] bool runRunWriter(const RunWriterSpec& spec, txn::WriterEnv& env);

class RunPass : public ListPass {
public:
    RunPass(const RunWriterSpec& spec, txn::WriterEnv& env);

    [[nodiscard]] bool runRuns();

    // The trimmed key of a row.
    [[nodiscard]] QString key(int row) const { return cell(row, m_spec.keyCaption); }

private:
    [[nodiscard]] RowOutcome processRow(int i, bool* closeFailed);
    [[nodiscard]] RowOutcome closePending();
    void assignFailure(const RowOutcome& o, int row, int first, int last);
    // The last row of the run that row i belongs to.
    [[nodiscard]] int runEnd(int i) const;
    void afterLoop(int i, bool stopped);

    const RunWriterSpec& m_spec;
    int m_n = 0;
    QString m_prevKey;
    std::optional<RunRecord> m_pending;
    txn::RowLedger m_ledger;
};

} // namespace hvn::listimport
