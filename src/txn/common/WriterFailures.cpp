#include "txn/common/WriterFrame.h"
#include "txn/common/WriterPassParts.h"

#include "core/Numbers.h"
#include "core/Text.h"
#include "objlib/AppObject.h"
#include "objlib/Session.h"
#include "session/Connection.h"
#include "settings/Options.h"

#include <QStringList>

// A row's failure: what the run says of it, and where the run goes on or stops.
namespace hvn::txn {

namespace {

// A text of several lines as one line of the log: each run of line breaks a blank.
QString oneLine(const QString& text)
{
    QString out;
    out.reserve(text.size());
    bool breakPending = false;
    for (const QChar c : text) {
        if (c == u'\r' || c == u'\n') {
            breakPending = true;
            continue;
        }
        if (breakPending && !out.isEmpty())
            out += u' ';
        breakPending = false;
        out += c;
    }
    return out;
}

} // namespace

WriterPass::Failure WriterPass::rowFailure(int i, int step, const QString& why) const
{
    Failure f;
    f.row = i;
    f.first = i;
    f.last = runEnd(i);
    f.runtime = LineResult::failure(writerPlace(m_spec.writerName), step, why, kLibraryRefused);
    return f;
}

void WriterPass::noteRow(int row, const QString& remark)
{
    if (m_validate)
        return;
    // A remark is no exception: the row went in.
    QString& note = m_notes[row];
    note = note.isEmpty() ? remark : note + QStringLiteral("; ") + remark;
}

TxnDraft* WriterPass::pending()
{
    return m_pending ? &m_pending->draft : nullptr;
}

void WriterPass::handleError(const Failure& f)
{
    // A replace that failed puts the old transactions back, and what the transaction's rows
    // made goes with it, before anything is committed.
    if (m_pending) {
        m_pending->scope.reset();
        m_pending->rowScope.reset();
    }
    // What went in before the error stays in, whatever the answer to the question.
    commitBatch();
    QString question;
    QString status;
    bool ask = !m_run.IgnoreErrors;
    if (f.library) {
        // Only the failing transaction's own errors: nothing carried over from another.
        const QString& collected = f.collected;
        question = collected;
        status = oneLine(collected);
        if (m_spec.silentLibraryError && m_spec.silentLibraryError(f.errors))
            ask = false;
    } else {
        ask = ask && !f.runtime.quiet;
        question = QStringLiteral("Line: %1 %2\rRow %3\r\r(Error #%4)")
                       .arg(f.runtime.step)
                       .arg(f.runtime.description)
                       .arg(f.row)
                       .arg(f.runtime.number);
        status = f.runtime.description;
    }
    if (ask && askIgnoreFuture(m_prompter, m_spec.writerName, question)) {
        m_run.IgnoreErrors = true;
        syncIgnore();
    }
    if (!m_validate) {
        m_env.exceptionsOccurred = true;
        // A saved transaction stays "Imported", so a rerun knows not to write it again.
        assignFailure(f, status);
    } else if (m_refusals && !f.saved) {
        assignFailure(*m_refusals, f, status);
    }
    // The pending transaction keeps nothing of a failed row: it is dropped whole.
    m_pending.reset();
}

void WriterPass::haltAt(const Failure& f)
{
    if (m_ledger) {
        assignFailure(f, f.runtime.description);
        m_ledger->fillUnassigned(f.last, kEndedEarlyStatus, noKeyStatus(m_spec.keyCaption));
    }
    m_pending.reset();
    commitBatch();
    if (m_ledger) {
        m_env.exceptionsOccurred = true;
        if (m_env.options.chkExceptionFile.checked)
            m_ledger->writeTo(m_env.log, m_env.fg3, {});
    }
    syncIgnore();
}

void WriterPass::assignFailure(RowLedger& ledger, const Failure& f, const QString& status)
{
    const QSet<int> aside = m_pending ? m_pending->aside : QSet<int>();
    if (f.saved)
        assignRows(ledger, f.first, f.last, importedWith(status));
    else if ((f.library && !f.atRow) || f.whole)
        assignRows(ledger, f.first, f.last, status); // the transaction was refused, no row of it alone
    else
        ledger.assignFailed(f.first, f.last, f.row, status, aside);
}

void WriterPass::afterLoop(int i, bool stopped)
{
    // After a Stop, a transaction whose rows were not all read is not saved.
    const bool unfinished = stopped && m_pending && i <= m_n && continues(i, m_pending->key, m_pending->partyCell);
    if (unfinished) {
        if (m_ledger)
            assignRows(m_pending->first, m_pending->last, kStoppedStatus);
        m_pending.reset();
    } else if (std::optional<Failure> f = close()) {
        handleError(*f); // the closing after the loop is tried once
    }
    commitBatch();
    if (!m_ledger)
        return;
    if (objlib::CompanyFile* cf = m_env.app.companyFile())
        cf->db().releaseCachedPages();
    const QString noKey = noKeyStatus(m_spec.keyCaption);
    m_ledger->fillUnassigned(stopped ? i - 1 : m_n, kStoppedStatus, noKey);
    const int notImported = m_ledger->count(isNotImported);
    if (notImported > 0)
        m_env.exceptionsOccurred = true;
    // With the log option off the rows that did not go in are still written: the log window the
    // summary then opens shows them.
    if (m_env.options.chkExceptionFile.checked)
        m_ledger->writeTo(m_env.log, m_env.fg3, {});
    else if (notImported > 0) {
        m_env.log.writeTransactionFileHeader(m_env.fg3);
        m_ledger->writeTo(m_env.log, m_env.fg3, isNotImported);
    }
}

void WriterPass::summary(bool stopped)
{
    if (m_env.autoRunMode)
        return;
    const bool exceptions = m_env.exceptionsOccurred;
    const bool logged = m_env.options.chkExceptionFile.checked;
    const int remarked = m_ledger && !logged ? m_ledger->count(isRemarked) : 0;
    m_env.prompter.tell(summaryText(m_env.importType, exceptions, stopped, SummaryFor::Window, remarked), m_env.msgBoxTitle,
                        core::Icon::Information);
    if ((exceptions || m_env.options.chkExceptionFile.checked) && m_env.loadExceptions)
        m_env.loadExceptions();
}

} // namespace hvn::txn
