/*
 * Drives a list import row by row: the spec's row function does the work and answers with a
 * RowOutcome, which becomes a status, perhaps a question to the user, and a log line. Statuses
 * wait in m_unlogged until their batch is committed, because a failed commit changes what they
 * must say. Rows left after a stop are logged too, and the run ends by passing its flags back to
 * the environment before the summary.
 */
#include "listimport/ListFrame.h"

#include "core/Text.h"
#include "lists/ListReports.h"
#include "settings/Options.h"

namespace hvn::listimport {

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// Text for errors from the object library. With nameExistsAsItemExists set, a name clash gets its
// own wording and other errors show code and message. Each entry starts with a line break, which
// statusOf strips for the log.
QString libraryText(const ListWriterSpec& spec, const RowOutcome& o)
{
    if (!spec.nameExistsAsItemExists)
        return txn::libraryErrorLines(spec.errorPrefix, o.errors, o.description);
    QString text;
    for (const objlib::Error& e : o.errors)
        text += kCrLf + spec.errorPrefix
              + (e.Message == lists::NameClashText ? QStringLiteral("Item Exists - Update Not Supported")
                                                   : e.Code + u' ' + e.Message);
    return text.isEmpty() ? kCrLf + spec.errorPrefix + o.description : text;
}
} // namespace

// Leaves kind at its default and fills only the status, which statusOf treats as a remark on an
// imported row.
RowOutcome RowOutcome::importedWithNote(const QString& note)
{
    RowOutcome o;
    o.status = note;
    return o;
}

// For rows skipped on purpose. The status goes to the log as it stands, without a question to the
// user.
RowOutcome RowOutcome::passedOver(const QString& status)
{
    RowOutcome o;
    o.kind = Kind::PassedOver;
    o.status = status;
    return o;
}

RowOutcome RowOutcome::runtime(int step, const QString& description, long number)
{
    RowOutcome o;
    o.kind = Kind::Failed;
    o.step = step;
    o.description = description;
    o.number = number;
    return o;
}

// Prefers the record's own errors to the manager's; rec may be null. The library mark makes
// statusOf use libraryText, and the fallback description keeps the message from being empty.
RowOutcome RowOutcome::refused(int step, objlib::ListManager& m, const objlib::RecordPtr& rec)
{
    RowOutcome o = runtime(step, m.lastError().description, long(m.lastError().number));
    o.library = true;
    o.errors = rec && !rec->Errors().isEmpty() ? rec->Errors() : m.Errors();
    if (o.description.isEmpty())
        o.description = QStringLiteral("The object library refused the request");
    return o;
}

bool runListWriter(const ListWriterSpec& spec, txn::WriterEnv& env)
{
    ListPass pass(spec, env);
    return pass.run();
}

// The prompter's callback captures this, so a pass must stay where it was built: a copy would call
// back into the original.
ListPass::ListPass(const ListWriterSpec& spec, txn::WriterEnv& env)
    : m_spec(spec),
      m_env(env),
      m_run{env.ignoreErrors},
      m_prompter(env.prompter, [this] { commitBatch(); }),
      m_lists{env.app, m_prompter, env.options, m_run, env.facts}
{
}

// Commits and logs rows still waiting if run is left early by an exception. After a normal run
// none are waiting.
ListPass::~ListPass()
{
    commitBatch();
}

// Commits first and logs afterwards. If the commit fails, rows marked imported get the reason
// instead, while passed-over and failed rows keep their own status.
void ListPass::commitBatch()
{
    std::vector<std::pair<int, QString>> rows;
    // Taking the rows out first leaves the member empty, so a nested call cannot log them twice.
    rows.swap(m_unlogged);
    QString why;
    if (!m_batch.commit()) {
        objlib::CompanyFile* cf = m_env.app.companyFile();
        const objlib::CallError e = cf ? cf->takeFailure(QStringLiteral("save the list records")) : objlib::CallError{};
        m_env.app.noteFailure(e);
        why = e.isSet() ? e.description : QStringLiteral("The company file refused the last records");
    }
    for (auto& [row, status] : rows) {
        if (!why.isEmpty() && status.startsWith(txn::kImportedStatus)) {
            // statusOf counted this row as remarked when it seemed to be in; it is not, so the
            // count goes back down.
            m_remarked -= txn::isRemarked(status) ? 1 : 0;
            status = why;
            m_exceptions = true;
        }
        log(row, status);
    }
}

// Trimmed, so a cell of blanks alone reads as empty to the row writers.
QString ListPass::cell(int row, const QString& caption) const
{
    return core::trim(m_env.fg3.cell(row, caption));
}

// Answers true even when rows failed or the run was stopped; exceptionsOccurred in the environment
// tells of those.
bool ListPass::run()
{
    // Data rows run from 1 to rows() - 1, so a grid of 5 rows gives rows 1 to 4.
    const int n = m_env.fg3.rows() - 1;
    logHeader();
    int i = 1;
    bool stopped = false;
    // The index outlives the loop so that the stopped rows can be picked up from it. A stop before
    // row 4 of 10 leaves i at 4, and rows 4 to 10 are logged as stopped. After a full run i is n +
    // 1 and none are.
    for (; i <= n; ++i) {
        if (!beginRow(i, n)) {
            stopped = true;
            break;
        }
        // Unattended runs only: between interactive rows the window's events run (see the
        // transaction writers' frame).
        if (m_env.autoRunMode)
            if (objlib::CompanyFile* cf = m_env.app.companyFile())
                m_batch.begin(&cf->db());
        const RowOutcome outcome = m_spec.row(*this, i);
        if (outcome.kind != RowOutcome::Kind::Imported || !outcome.status.isEmpty())
            commitBatch(); // what went in before a row that asks stays in, whatever the answer
        m_unlogged.emplace_back(i, statusOf(outcome, i));
        if (m_batch.counted())
            commitBatch();
        if (m_env.pumpEvents)
            m_env.pumpEvents();
    }
    // Must come before the stopped rows are logged, or the waiting rows would appear after them in
    // the log.
    commitBatch();
    // Rows a Stop left unread did not go in: they say so.
    for (; i <= n; ++i) {
        log(i, txn::kStoppedStatus);
        m_exceptions = true;
    }
    finish(stopped);
    return true;
}

void ListPass::logHeader()
{
    if (m_env.options.chkExceptionFile.checked && !m_headerWritten) {
        m_env.log.writeTransactionFileHeader(m_env.fg3);
        m_headerWritten = true;
    }
}

// A stop is looked at only here, before a row starts, so a row under way is finished first.
bool ListPass::beginRow(int i, int n)
{
    if (m_env.stopImport)
        return false;
    if (m_env.status) {
        core::progressText(m_progress, m_env.statusPrefix, i, n);
        m_env.status(m_progress);
    }
    return true;
}

// The exception flag is only ever raised, so one set before this run survives. It must be set
// before summary, which reads it from the environment.
void ListPass::finish(bool stopped)
{
    if (m_exceptions)
        m_env.exceptionsOccurred = true;
    m_env.ignoreErrors = m_run.IgnoreErrors;
    summary(stopped);
}

// Not a plain conversion: it also counts remarks, raises the exception flag and may ask the user,
// so it must be called once per row.
QString ListPass::statusOf(const RowOutcome& o, int row)
{
    switch (o.kind) {
    case RowOutcome::Kind::Imported:
        if (o.status.isEmpty())
            return txn::kImportedStatus;
        ++m_remarked; // a remark is no exception: the record went in
        ask(o.status);
        return txn::kImportedStatus + QStringLiteral("; ") + o.status;
    case RowOutcome::Kind::PassedOver: m_exceptions = true; return o.status;
    case RowOutcome::Kind::Failed: break;
    }
    m_exceptions = true;
    if (o.library) {
        const QString text = libraryText(m_spec, o);
        ask(text);
        return QString(text).remove(kCrLf);
    }
    // The question shows step, row and error number; the log gets the description alone.
    ask(QStringLiteral("Line: %1 %2\rRow %3\r\r(Error #%4)").arg(o.step).arg(o.description).arg(row).arg(o.number));
    return o.description;
}

// Once the user chooses to ignore errors, no further question is put. The choice is also stored in
// the environment.
void ListPass::ask(const QString& text)
{
    if (m_run.IgnoreErrors)
        return;
    if (txn::askIgnoreFuture(m_prompter, m_spec.writerName, text)) {
        m_run.IgnoreErrors = true;
        m_env.ignoreErrors = true;
    }
}

void ListPass::log(int row, const QString& status)
{
    // With the log unticked the rows that did not go in are still written, so that the log
    // window the summary opens shows them.
    if (!m_env.options.chkExceptionFile.checked && !txn::isNotImported(status))
        return;
    // With the log unticked the header waits for the first row actually written, so a run with
    // nothing to report writes none.
    if (!m_headerWritten) {
        m_env.log.writeTransactionFileHeader(m_env.fg3);
        m_headerWritten = true;
    }
    m_env.log.writeTransactionFile(m_env.fg3, row, status);
}

void ListPass::summary(bool stopped)
{
    if (m_env.autoRunMode)
        return;
    const bool exceptions = m_env.exceptionsOccurred;
    // With the log ticked every row is written, remarks included, so the summary is given no count
    // of them.
    const int remarked = m_env.options.chkExceptionFile.checked ? 0 : m_remarked;
    m_env.prompter.tell(txn::summaryText(m_env.importType, exceptions, stopped, txn::SummaryFor::Window, remarked),
                        m_env.msgBoxTitle, core::Icon::Information);
    if ((exceptions || m_env.options.chkExceptionFile.checked) && m_env.loadExceptions)
        m_env.loadExceptions();
}

} // namespace hvn::listimport
