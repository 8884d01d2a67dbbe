/*
 * Gathers consecutive rows with the same key into one record and saves it when the key changes or
 * the rows end. runRuns walks the rows; processRow opens, extends and closes the pending record,
 * and its outcome tells the loop just whether the row failed. Row statuses collect in m_ledger,
 * which afterLoop completes and logs. m_prevKey and m_pending together decide whether a row opens
 * a record, so a change to one has to consider the other.
 */
#include "listimport/ListRuns.h"

#include "txn/common/WriterFrame.h"

namespace hvn::listimport {

bool runRunWriter(const RunWriterSpec& spec, txn::WriterEnv& env)
{
    RunPass pass(spec, env);
    return pass.runRuns();
}

RunPass::RunPass(const RunWriterSpec& spec, txn::WriterEnv& env)
    : ListPass(spec.base, env), m_spec(spec), m_n(std::max(env.fg3.rows() - 1, 0)), m_ledger(m_n)
{
}

bool RunPass::runRuns()
{
    if (m_spec.start)
        m_spec.start(*this);
    logHeader();
    RetryRule retry;
    bool stopped = false;
    int i = 1;
    while (i <= m_n) {
        if (!beginRow(i, m_n)) {
            stopped = true;
            break;
        }
        bool closeFailed = false;
        const RowOutcome o = processRow(i, &closeFailed);
        // The row after a failed save starts the next record; should it fail too, it is given up.
        if (closeFailed && m_spec.retryOnce)
            retry.errorRow = i;
        if (o.kind == RowOutcome::Kind::Failed) {
            const int first = m_pending ? m_pending->first : i;
            // Under restartAfterDrop the rows below i get their chance in a new record, so the
            // failure ends at i. The reset has to follow this call, which still reads the pending
            // notes.
            assignFailure(o, i, first, m_spec.restartAfterDrop ? i : runEnd(i));
            m_pending.reset();
            if (m_spec.retryOnce) {
                // m_prevKey stays as it was, so a retried first row counts as a new key again.
                // With errorRow 1, a failure on row 5 gives 5 and a second try; failing again
                // gives 6, and row 6 is then the error row and gets no second try.
                i = retry.next(i);
                continue;
            }
        }
        m_prevKey = key(i);
        if (env().pumpEvents)
            env().pumpEvents();
        ++i;
    }
    afterLoop(i, stopped);
    finish(stopped);
    return true;
}

RowOutcome RunPass::processRow(int i, bool* closeFailed)
{
    const QString k = key(i);
    // m_prevKey starts empty, so leading rows with a blank key open nothing unless
    // restartAfterDrop is set.
    if (k != m_prevKey || (m_spec.restartAfterDrop && !m_pending)) {
        if (m_pending)
            *closeFailed = closePending().kind == RowOutcome::Kind::Failed;
        m_pending = RunRecord{nullptr, k, i, i, {}, {}};
        const RowOutcome o = m_spec.open(*this, i, *m_pending);
        if (o.kind == RowOutcome::Kind::Failed)
            return o;
        if (o.kind == RowOutcome::Kind::PassedOver) {
            if (!m_pending->rec) {
                m_ledger.assign(i, runEnd(i), o.status);
                m_pending.reset();
                return RowOutcome::imported();
            }
            // A row refused in part (a price level of no known kind) adds nothing more.
            m_pending->notes[i] = o.status;
            return RowOutcome::imported();
        }
    }
    if (!m_pending)
        return RowOutcome::imported();
    m_pending->last = i;
    if (!m_spec.line)
        return RowOutcome::imported();
    const RowOutcome o = m_spec.line(*this, i, *m_pending);
    if (o.kind == RowOutcome::Kind::PassedOver)
        m_pending->notes[i] = o.status;
    return o.kind == RowOutcome::Kind::Failed ? o : RowOutcome::imported();
}

RowOutcome RunPass::closePending()
{
    // Taken out of m_pending first, so assignFailure finds no notes there; they are applied once,
    // below, after the run's status.
    RunRecord run = std::move(*m_pending);
    m_pending.reset();
    const RowOutcome c = m_spec.close(*this, run);
    if (c.kind == RowOutcome::Kind::Failed)
        assignFailure(c, run.last, run.first, run.last);
    else
        m_ledger.assign(run.first, run.last, statusOf(c, run.last));
    for (const auto& [row, note] : run.notes)
        m_ledger.assign(row, row, note);
    return c;
}

void RunPass::assignFailure(const RowOutcome& o, int row, int first, int last)
{
    const QString status = statusOf(o, row);
    m_ledger.assign(first, last, status);
    if (m_pending)
        for (const auto& [r, note] : m_pending->notes)
            m_ledger.assign(r, r, note);
}

int RunPass::runEnd(int i) const
{
    const QString k = key(i);
    int last = i;
    while (last < m_n && key(last + 1) == k)
        ++last;
    return last;
}

void RunPass::afterLoop(int i, bool stopped)
{
    // When Stop fell on the first row of another key, the pending run was read to its end and is
    // still saved.
    if (m_pending) {
        // A record whose rows were not all read is not saved.
        if (stopped && key(i) == m_pending->key) {
            m_ledger.assign(m_pending->first, runEnd(i), txn::kStoppedStatus);
            m_pending.reset();
        } else {
            (void)closePending();
        }
    }
    const QString noKey = txn::noKeyStatus(m_spec.keyCaption);
    for (int row = 1; row <= m_n; ++row)
        if (m_ledger.status(row).isEmpty())
            m_ledger.assign(row, row, stopped && row >= i ? txn::kStoppedStatus : noKey);
    // Logging waits until here because a failed close changes the status of rows read earlier.
    for (int row = 1; row <= m_n; ++row)
        log(row, m_ledger.status(row));
    if (m_ledger.count(txn::isNotImported) > 0)
        noteException();
}

} // namespace hvn::listimport
