#include "txn/common/WriterFrame.h"

#include "core/Numbers.h"
#include "core/Text.h"
#include "lists/Accounts.h"
#include "lists/SetupData.h"
#include "objlib/AppObject.h"
#include "objlib/Session.h"
#include "session/Connection.h"
#include "session/TxnLookups.h"
#include "settings/Options.h"
#include "txn/common/ChargeLines.h"
#include "txn/common/TxnCustomFields.h"

#include <QSet>

#include <cstdint>

namespace hvn::txn {

namespace {

// Step numbers of the frame's own statements, for the "Line: n" of its reports.
enum FrameStep {
    StepDuplicateTest = 410,
    StepReplaceQuery = 420,
    StepReplaceDelete = 430,
    StepReplaceCommit = 440,
    StepChargeLines = 450,
    StepCustomFields = 470,
    StepMissedLookup = 480,
    StepHeaderClash = 490
};

const QString kCrLf = QStringLiteral("\r\n");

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

// Between the group key and the kind letter of a row key; no trimmed cell holds it.
const QChar kKindMark(0x1F);

} // namespace

// An old transaction a replace deleted: its party, and how the log names it.
struct WriterPass::Replaced {
    QString party;
    QString text;
};

struct WriterPass::Pending {
    TxnDraft draft;
    QString kindName; // the object-library kind it is saved as
    QString key;
    QString party;     // the party of the duplicate tests: the party step's name, else the payee cell
    QString partyCell; // the payee cell its rows are grouped on
    int first = 0;
    int last = 0;
    const WriterSpec* kind = nullptr;
    QSet<int> aside;    // rows whose line was taken out again
    DuplicateKey dupKey;
    // Replace: the write transaction holding the deletes of the old transactions; the new one is
    // built and saved inside it, and a failure rolls both back.
    std::unique_ptr<objlib::Transaction> scope;
    std::vector<Replaced> replaced; // what the replace deleted
};

// An error of a row, or of the closing of a transaction.
struct WriterPass::Failure {
    int row = 0;               // the row being worked on
    int first = 0, last = 0;   // the rows whose status it sets
    bool library = false;
    objlib::ErrorList errors;  // library errors of the failing transaction
    QString fallback;          // the library's description when no entry names the error
    LineResult runtime;        // a run-time error of a step
    bool saved = false;        // the transaction is in the company file; what failed came after
    bool closing = false;      // the closing of the rows before failed, not the row being worked on
    bool whole = false;        // the transaction as a whole was refused, no row of it alone
    QString collected;         // library errors: the lines of the question
};

QString importedWith(const QString& error)
{
    return kImportedStatus + QStringLiteral(" - ") + error;
}

QString headerClashText(const HeaderClash& clash, int firstRow, int row)
{
    return QStringLiteral("%1 \"%2\" on row %3 differs from \"%4\" on row %5, the first row of this transaction: a "
                          "transaction takes its header from its first row")
        .arg(clash.caption, clash.later)
        .arg(row)
        .arg(clash.first)
        .arg(firstRow);
}

QString noKeyStatus(const QString& keyCaption)
{
    return QStringLiteral("Not imported: no %1").arg(keyCaption);
}

QString libraryErrorLines(const QString& prefix, const objlib::ErrorList& errors, const QString& fallback,
                          bool noLinesHint, const std::function<QString(const objlib::Error&)>& note)
{
    QString text;
    for (const objlib::Error& e : errors)
        text += kCrLf + prefix + e.Code + u' ' + e.Message
            + (noLinesHint && e.Message == kNoLinesText ? kNoLinesHint : QString()) + (note ? note(e) : QString());
    return text.isEmpty() ? kCrLf + prefix + fallback : text;
}

bool askIgnoreFuture(core::Prompter& prompter, const QString& writerName, const QString& text)
{
    const core::Message m{text + kCrLf + kCrLf + kIgnoreQuestion, QStringLiteral("Error in frmVizad: Function ") + writerName,
                          core::Icon::Question, core::Buttons::YesNo, core::Answer::No, core::Answer::Yes};
    return prompter.ask(m) == core::Answer::Yes;
}

QString summaryText(const QString& importType, bool exceptions, bool stopped, SummaryFor shownIn)
{
    const QString plural = importType == u"Journal Entry" ? QStringLiteral("Journal Entries") : importType + u's';
    QString text = plural + (exceptions ? QStringLiteral(" Imported to QuickBooks. Exceptions occurred.")
                                        : QStringLiteral(" Imported to QuickBooks."));
    if (stopped)
        text += kCrLf + QStringLiteral("The import was stopped before the last row.");
    if (exceptions && shownIn == SummaryFor::BatchLog)
        text += kCrLf + QStringLiteral("Each row's status is in this batch log; a row not imported gives its reason.");
    else if (exceptions)
        text += kCrLf + QStringLiteral("The transaction log will now load. Examine this log for transactions "
                                       "that did not process.");
    return text;
}

RowTally tallyRows(const core::TxnLog& log)
{
    RowTally t;
    for (const QString& status : log.rowStatuses()) {
        if (status == kImportedStatus) {
            ++t.imported;
        } else if (status.startsWith(kImportedStatus + QStringLiteral(" - "))
                   || status.startsWith(kImportedStatus + QStringLiteral("; "))) {
            ++t.imported;
            ++t.remarked;
        } else {
            ++t.notImported;
        }
    }
    return t;
}

QString rowTallyText(const RowTally& tally)
{
    return QStringLiteral("Rows imported: %1 (%2 with a remark). Rows not imported: %3.")
        .arg(tally.imported)
        .arg(tally.remarked)
        .arg(tally.notImported);
}

void nameCommunicationLog(WriterEnv& env)
{
    session::ConnectionState state;
    state.dataFolder = env.dataFolder;
    state.importType = env.importType;
    env.app.Session().setLogFile(session::Connection::logFileFor(state, env.options.LogError));
}

bool runWriter(const WriterSpec& spec, WriterEnv& env, bool validate)
{
    WriterPass pass(spec, env, validate);
    return pass.run();
}

WriterPass::WriterPass(const WriterSpec& spec, WriterEnv& env, bool validate)
    : m_spec(spec), m_env(env), m_validate(validate), m_prompter(env.prompter, [this] { commitBatch(); })
{
    m_run.IgnoreErrors = env.ignoreErrors;
    m_lists = std::make_unique<lists::ListContext>(
        lists::ListContext{env.app, m_prompter, env.options, m_run, lists::CompanyInfo::fromSession(env.app)});
    m_session = std::make_unique<session::SessionContext>(session::SessionContext{env.app, m_prompter, {}, {}});
    m_lines.app = &env.app;
    m_lines.options = &env.options;
    m_lines.switches = env.switches;
    m_lines.lists = listWriters(*m_lists);
    m_lines.customFields = env.customFields;
    m_nonUSEdition = m_lists->company.nonUSEdition();
}

WriterPass::~WriterPass()
{
    m_pending.reset();
    commitBatch();
}

void WriterPass::commitBatch()
{
    // Never halfway through a replace: its deletes go in with the new transaction or not at all.
    if (m_pending && m_pending->scope)
        return;
    if (m_batch.commit()) {
        m_uncommitted.clear();
        return;
    }
    objlib::CompanyFile* cf = m_env.app.companyFile();
    const objlib::CallError e = cf ? cf->takeFailure(QStringLiteral("save the %1 transactions").arg(m_spec.txnKind))
                                   : objlib::CallError{};
    m_env.app.noteFailure(e);
    const QString why = e.isSet() ? e.description : QStringLiteral("The company file refused the last transactions");
    if (m_ledger)
        for (const auto& [first, last] : m_uncommitted)
            m_ledger->assign(first, last, why);
    m_env.exceptionsOccurred = true;
    m_uncommitted.clear();
}

objlib::TxnManager& WriterPass::manager()
{
    return manager(m_pending ? m_pending->kindName : kind().txnKind);
}

objlib::TxnManager& WriterPass::manager(const WriterSpec& kind)
{
    return manager(kind.txnKind);
}

const WriterSpec& WriterPass::kind() const
{
    return m_pending && m_pending->kind ? *m_pending->kind : m_spec;
}

const WriterSpec& WriterPass::kindOfRow(int row) const
{
    return m_spec.kindSpec && m_spec.kindLetter ? m_spec.kindSpec(m_spec.kindLetter(*this, row)) : m_spec;
}

QString WriterPass::rowKey(int row) const
{
    const QString key = groupKey(row);
    const QString letter = m_spec.kindLetter ? m_spec.kindLetter(*this, row) : QString();
    return letter.isEmpty() ? key : key + kKindMark + letter;
}

void WriterPass::setAside(int row, const QString& status)
{
    if (m_pending)
        m_pending->aside.insert(row);
    if (m_ledger)
        m_ledger->assign(row, row, status);
}

void WriterPass::assignRows(RowLedger& ledger, int first, int last, const QString& status)
{
    const QSet<int> aside = m_pending ? m_pending->aside : QSet<int>();
    int from = first;
    for (int r = first; r <= last + 1; ++r) {
        if (r <= last && !aside.contains(r))
            continue;
        if (r > from)
            ledger.assign(from, r - 1, status);
        from = r + 1;
    }
}

objlib::TxnManager& WriterPass::manager(const QString& kind)
{
    return *m_env.app.txnManager(kind);
}

QString WriterPass::kindAt(int row) const
{
    return m_spec.kindOf ? m_spec.kindOf(*this, row) : kindOfRow(row).txnKind;
}

QString WriterPass::errorPrefix(const QString& kind) const
{
    return m_spec.kindErrorPrefix.value(kind, m_pending && m_pending->kind ? m_pending->kind->errorPrefix : m_spec.errorPrefix);
}

const mapping::UomTable* WriterPass::units()
{
    if (m_env.units || !m_env.facts.UseUOM)
        return m_env.units;
    if (!m_units)
        m_units = session::companyUnits(m_env.app);
    return &*m_units;
}

QString WriterPass::cell(int row, const QString& caption) const
{
    return core::trim(m_env.fg3.cell(row, caption));
}

int WriterPass::column(core::Literal16 literal) const
{
    // Found by the literal's address, without reading the text again: a literal's address
    // stands for the same text all run long (the type takes nothing else). The address's
    // bits mixed by Fibonacci hashing, the top eight pick one of 256 pairs of slots; of two
    // captions of one pair, the one asked for last is kept in front.
    static_assert(sizeof(m_columnSlots) / sizeof(ColumnSlot) == 512);
    const char16_t* const caption = literal.data();
    const auto at = reinterpret_cast<std::uintptr_t>(caption);
    ColumnSlot* const pair = &m_columnSlots[std::size_t((at * 0x9E3779B97F4A7C15ull) >> 56) * 2];
    if (pair[0].caption == caption)
        return pair[0].col;
    if (pair[1].caption == caption)
        return pair[1].col;
    // Out of line, so that an answer from its slot costs no more than the test above.
    const auto known = [this, literal]() __attribute__((noinline)) {
        const auto [it, added] = m_columns.try_emplace(literal.data());
        if (added)
            it->second = m_env.fg3.colIndex(literal.toString());
        return it->second;
    };
    pair[1] = pair[0];
    pair[0] = ColumnSlot{caption, known()};
    return pair[0].col;
}

QString WriterPass::cellAt(int row, int col) const
{
    return col < 0 ? QString() : m_env.fg3.trimmedText(row, col);
}

std::optional<double> WriterPass::number(int row, core::Literal16 caption, bool& blank) const
{
    const int col = column(caption);
    // A cell of plain ASCII is read on its bytes.
    if (std::string_view bytes; col >= 0 && m_env.fg3.asciiText(row, col, bytes)) {
        bytes = core::trim(bytes);
        blank = bytes.empty();
        return blank ? std::nullopt : core::parseAsciiNumber(bytes);
    }
    const QString text = cellAt(row, col);
    blank = text.isEmpty();
    return blank ? std::nullopt : core::parseNumber(text);
}

QString WriterPass::groupKey(int row) const
{
    if (m_spec.oneRowEach)
        return core::numberedText(u"#", row);
    return m_spec.groupKey ? m_spec.groupKey(*this, row) : core::trim(m_env.fg3.wholeCell(row, m_spec.keyCaption));
}

QString WriterPass::party(int row) const
{
    if (m_spec.partyOf)
        return m_spec.partyOf(*this, row);
    return m_spec.partyCaption.isEmpty() ? QString() : cell(row, m_spec.partyCaption);
}

QString WriterPass::reference(const QString& key) const
{
    const QString prefix = core::trim(m_env.options.txtQBRefNoPrefix);
    // The prefix belongs to the sales kinds, the kinds with e-commerce charge lines.
    if (m_spec.prefixesReference && m_env.options.chkEcom.checked && !key.isEmpty() && !prefix.isEmpty()
        && !kindWriters(m_spec.txnKind).chargeLine.isEmpty())
        return prefix + key;
    return key;
}

void WriterPass::syncIgnore()
{
    m_env.ignoreErrors = m_run.IgnoreErrors;
}

bool WriterPass::continues(int r, const QString& key, const QString& who) const
{
    if (rowKey(r) != key)
        return false;
    const QString p = party(r);
    return p == who || (m_spec.blankPartyContinues && p.isEmpty());
}

int WriterPass::runEnd(int row) const
{
    const QString key = rowKey(row);
    const QString who = m_pending && m_pending->first <= row ? m_pending->partyCell : party(row);
    int r = row;
    while (r < m_n && continues(r + 1, key, who))
        ++r;
    return r;
}

bool WriterPass::accountsReady()
{
    const QString* failed = nullptr;
    if (m_spec.checkARAccount && !lists::checkARAccount(*m_lists))
        failed = &kARCheckFailed;
    else if (m_spec.checkAPAccount && !lists::checkAPAccount(*m_lists))
        failed = &kAPCheckFailed;
    if (!failed)
        return true;
    m_env.prompter.tell(*failed, {}, core::Icon::Critical);
    if (m_env.refused)
        m_env.refused(*failed);
    return false;
}

bool WriterPass::preamble()
{
    if (m_spec.beforeStart)
        m_spec.beforeStart(m_env);
    if (!accountsReady())
        return false;
    if (m_spec.atStart)
        m_spec.atStart(*this);
    m_n = m_env.fg3.rows() - 1;
    // The company file numbers a transaction only while the session's flag is on. The session
    // sets it by the old package versions' rule, or leaves what the last import left, so a
    // writer that leaves numbering to the package sets it from the option itself.
    if (m_spec.honoursAutoAssign)
        m_env.app.Session().setAutoAssignFlag(m_env.options.chkQBInvoiceAssign.checked);
    if (m_env.options.chkEcom.checked)
        lists::WriteSetupData(*m_lists);
    if (!m_validate && m_env.options.chkExceptionFile.checked)
        m_env.log.writeTransactionFileHeader(m_env.fg3);
    if (!m_validate)
        m_ledger = std::make_unique<RowLedger>(m_n);
    else
        m_refusals = std::make_unique<RowLedger>(m_n);
    noteNoDuplicateTest();
    return true;
}

void WriterPass::noteNoDuplicateTest()
{
    const settings::Options& o = m_env.options;
    if (m_validate || m_spec.duplicates || !(o.chkIgnoreDups.checked || o.chkDeleteDups.checked))
        return;
    // A rerun adds every row again: the log says so once.
    const QString option = o.chkDeleteDups.checked ? QStringLiteral("Replace") : QStringLiteral("Skip");
    m_env.log.writeExceptionArray(
        QStringLiteral("\"%1 transactions with matching reference numbers\" does not apply to %2: each row is "
                       "added as a new transaction")
            .arg(option, m_env.importType),
        false);
}

bool WriterPass::run()
{
    if (!m_env.app.txnManager(m_spec.txnKind) || !preamble())
        return false;
    bool stopped = false;
    int i = 1;
    bool halted = false;
    int metFirst = 0, metLast = 0; // the rows whose writes met the file in use, or a full disk
    while (i <= m_n) {
        if (m_env.stopImport) {
            stopped = true;
            break;
        }
        // The file in use by another program or a full disk: no further row can go in.
        if (m_env.app.StopError().isSet()) {
            stopped = halted = true;
            break;
        }
        if (m_env.status)
            m_env.status(core::progressText(m_env.statusPrefix, i, m_n));
        std::optional<Failure> f = processRow(i);
        if (m_env.app.StopError().isSet() && metFirst == 0) {
            metFirst = f ? f->first : i;
            metLast = f ? f->last : i;
        }
        if (f) {
            if (m_halted) {
                haltAt(*f);
                return false;
            }
            handleError(*f);
            // What failed in closing the rows before, or after a save, is no error of row i: it
            // goes on untouched and opens its own transaction.
            if (f->saved || f->closing)
                continue;
            // The failed row's transaction is dropped whole: its remaining rows add nothing, and
            // none of them starts the same reference afresh without the failed row's line.
            m_prevKey = rowKey(f->last);
            m_prevParty = party(f->last);
            i = f->last + 1;
            continue;
        }
        m_prevKey = std::move(m_rowKey); // processRow's rowKey(i)
        // A row that continues by a blank payee leaves the transaction's payee the one to compare.
        if (m_pending)
            m_prevParty = m_pending->partyCell;
        else if (!(m_spec.blankPartyContinues && party(i).isEmpty()))
            m_prevParty = party(i);
        if (m_env.pumpEvents)
            m_env.pumpEvents();
        ++i;
    }
    afterLoop(i, stopped);
    syncIgnore();
    if (halted) {
        // The rows the validation refused keep their refusal, the rows whose write met the
        // failure carry it, and the rest were never imported: each row once, in file order.
        if (m_validate && m_refusals && m_env.options.chkExceptionFile.checked) {
            if (metFirst > 0)
                m_refusals->assign(metFirst, metLast, m_env.app.StopError().description);
            m_refusals->fillUnassigned(0, kEndedEarlyStatus, kEndedEarlyStatus);
            m_env.log.writeTransactionFileHeader(m_env.fg3);
            m_refusals->writeTo(m_env.log, m_env.fg3, {});
        }
        m_env.prompter.tell(m_env.app.StopError().description, m_env.msgBoxTitle, core::Icon::Critical);
        return false;
    }
    // A Stop while validating: nothing half-checked goes on to the import pass.
    if (m_validate)
        return !stopped;
    summary(stopped);
    return true;
}

std::optional<WriterPass::Failure> WriterPass::processRow(int i)
{
    // An unattended run commits by the hundred. Between the rows of an interactive import the
    // window's events run, and another program may be waiting to write: no lock is held there.
    if (m_env.autoRunMode)
        if (objlib::CompanyFile* cf = m_env.app.companyFile())
            m_batch.begin(&cf->db());
    m_rowKey = rowKey(i);
    const QString& key = m_rowKey;
    const QString who = party(i);
    const bool partyChanged = who != m_prevParty && !(m_spec.blankPartyContinues && who.isEmpty());
    // A name the merge could not find was taken out of the row: what is left is not what the
    // file said, so the transaction goes nowhere (nor does a replace delete the old one).
    const QString missed = m_env.fg3.rowRefused(i);
    const bool opens = key != m_prevKey || partyChanged;
    if (opens) {
        if (std::optional<Failure> f = close())
            return f;
        if (!missed.isEmpty())
            return rowFailure(i, StepMissedLookup, missed);
        if (std::optional<Failure> f = openTransaction(i, key))
            return f;
    }
    if (!m_pending)
        return std::nullopt;
    m_pending->last = i;
    if (!missed.isEmpty()) {
        Failure f = rowFailure(i, StepMissedLookup, missed);
        f.first = m_pending->first;
        return f;
    }
    if (!opens)
        if (const HeaderCheck& same = m_pending->kind->sameHeader)
            if (const std::optional<HeaderClash> clash = same(*this, m_pending->first, i)) {
                Failure f = rowFailure(i, StepHeaderClash, headerClashText(*clash, m_pending->first, i));
                f.first = m_pending->first;
                return f;
            }
    const RowStep& line = m_pending->kind->line;
    const LineResult r = line ? line(*this, m_pending->draft, i) : LineResult::success();
    if (r.ok)
        return std::nullopt;
    Failure f;
    f.row = i;
    f.first = m_pending->first;
    f.last = runEnd(i);
    f.runtime = r;
    return f;
}

std::optional<WriterPass::Failure> WriterPass::openTransaction(int i, const QString& key)
{
    m_party = party(i);
    if (m_spec.party) {
        if (const LineResult r = m_spec.party(*this, i, m_party); !r.ok) {
            Failure f;
            f.row = f.first = i;
            f.last = runEnd(i);
            f.runtime = r;
            return f;
        }
    } else if (!m_spec.partyList.isEmpty() && m_spec.duplicates) {
        m_party = savedPartyName(m_env.app, m_spec.partyList, m_party);
    }
    bool skipped = false;
    if (std::optional<Failure> f = skipTest(i, skipped))
        return f;
    if (skipped)
        return std::nullopt;
    std::unique_ptr<objlib::Transaction> scope;
    std::vector<Replaced> replaced;
    if (std::optional<Failure> f = deleteOld(i, scope, replaced))
        return f;
    const WriterSpec& kind = kindOfRow(i);
    const QString kindName = kindAt(i);
    objlib::TxnManager& m = manager(kindName);
    m.Clear();
    if (kind.beforeNew)
        kind.beforeNew(m);
    // Only a replace uses the key again, once its deletes are committed.
    DuplicateKey dupKey = scope ? duplicateKey(i) : DuplicateKey{};
    m_pending = std::make_unique<Pending>(Pending{TxnDraft(m.New()), kindName, key, m_party, party(i), i, i, &kind, {},
                                                  std::move(dupKey), std::move(scope), std::move(replaced)});
    const LineResult r = kind.header ? kind.header(*this, m_pending->draft, i) : LineResult::success();
    if (r.ok)
        return std::nullopt;
    Failure f;
    f.row = i;
    f.first = i;
    f.last = runEnd(i);
    f.runtime = r;
    return f;
}

bool WriterPass::byParty() const
{
    return session::existingTxnByParty(kind().existingType, m_env.importType);
}

DuplicateKey WriterPass::duplicateKey(int row) const
{
    const QString ref = reference(m_spec.groupKey ? groupKey(row) : cell(row, m_spec.keyCaption));
    const QString account = m_spec.keyAccountCaption.isEmpty() ? QString() : cell(row, m_spec.keyAccountCaption);
    return DuplicateKey{kindAt(row), ref, byParty() ? m_party : QString(), account};
}

WriterPass::Failure WriterPass::rowFailure(int i, int step, const QString& why) const
{
    Failure f;
    f.row = i;
    f.first = i;
    f.last = runEnd(i);
    f.runtime = LineResult::failure(writerPlace(m_spec.writerName), step, why, kLibraryRefused);
    return f;
}

std::optional<WriterPass::Failure> WriterPass::skipTest(int i, bool& skipped)
{
    if (!m_spec.duplicates)
        return std::nullopt;
    if (!m_env.options.chkIgnoreDups.checked)
        return std::nullopt;
    const DuplicateKey key = duplicateKey(i);
    objlib::Error error;
    const bool exists = session::IsExistingTxn(*m_session, key.ref, key.party, kindOfRow(i).existingType,
                                               m_env.importType, &error, m_dups.savedIds(), key.account);
    if (error.Number != 0)
        return rowFailure(i, StepDuplicateTest, error.Message);
    if (exists && !m_validate) {
        m_ledger->assign(i, runEnd(i), kExistsStatus);
        m_env.exceptionsOccurred = true;
        skipped = true;
    } else if (exists && m_spec.validateSkipsExisting) {
        skipped = true;
    }
    return std::nullopt;
}

std::optional<WriterPass::Failure> WriterPass::deleteOld(int i, std::unique_ptr<objlib::Transaction>& scope,
                                                         std::vector<Replaced>& replaced)
{
    objlib::CompanyFile* cf = m_env.app.companyFile();
    if (!m_spec.duplicates || !m_env.options.chkDeleteDups.checked || !cf)
        return std::nullopt;
    // Never by an empty reference: a blank key would match every transaction without one.
    const DuplicateKey key = duplicateKey(i);
    if (key.ref.isEmpty())
        return std::nullopt;
    // The validate pass deletes too, so it checks the new transaction against the books without
    // the old one; its write transaction is always rolled back.
    scope = std::make_unique<objlib::Transaction>(cf->db());
    if (!scope->ok()) {
        const objlib::CallError e = cf->takeFailure(QStringLiteral("replace the %1").arg(m_spec.txnKind));
        m_env.app.noteFailure(e);
        return rowFailure(i, StepReplaceQuery, e.description);
    }
    const WriterSpec& kind = kindOfRow(i);
    objlib::TxnManager& m = manager(kind);
    QStringList ids;
    QString error;
    if (!m_dups.oldTransactions(m, key, byParty(), ids, error))
        return rowFailure(i, StepReplaceQuery, error);
    const QString& partyMember = m.def().entityMember;
    // Where a reference alone is the key, the party an old one names may be another's: the log
    // then says what went.
    const bool sayWhat = !partyMember.isEmpty() && !byParty();
    for (const QString& id : ids) {
        const objlib::RecordPtr old = kind.deleteWith || sayWhat ? m.GetByTxnID(id) : nullptr;
        if (old && kind.deleteWith)
            if (const LineResult r = kind.deleteWith(*this, *old); !r.ok) {
                Failure f = rowFailure(i, r.step, r.description);
                f.runtime = r;
                f.whole = true;
                return f;
            }
        if (old && sayWhat)
            replaced.push_back({old->text(partyMember),
                                QStringLiteral("replaced %1 \"%2\" of %3, total %4")
                                    .arg(m.def().display, old->text(m.def().refMember), old->text(partyMember),
                                         old->money(u"TotalAmount").toString(2))});
        if (!m.Delete(id)) {
            // The old transaction stays for what depends on it: every row of the new one says why.
            Failure f = rowFailure(i, StepReplaceDelete, m.lastError().description);
            f.whole = true;
            return f;
        }
    }
    return std::nullopt;
}

bool WriterPass::commitScope()
{
    if (!m_pending || !m_pending->scope)
        return true;
    const bool ok = m_pending->scope->commit();
    m_pending->scope.reset();
    if (ok)
        m_dups.noteDeleted(m_pending->dupKey);
    return ok;
}

std::optional<WriterPass::Failure> WriterPass::close()
{
    if (!m_pending)
        return std::nullopt;
    Pending& p = *m_pending;
    objlib::TxnManager& m = manager(p.kindName);
    Failure f;
    f.row = p.last;
    f.first = p.first;
    f.last = p.last;
    f.closing = true;
    auto libraryFailure = [&]() {
        f.library = true;
        f.errors = p.draft.record().Errors().isEmpty() ? m.Errors() : p.draft.record().Errors();
        f.fallback = m.lastError().description;
        std::function<QString(const objlib::Error&)> note;
        if (m_spec.errorNote)
            note = [&](const objlib::Error& e) { return m_spec.errorNote(e, p.draft, p.key); };
        f.collected = libraryErrorLines(errorPrefix(p.kindName), f.errors, f.fallback, m_spec.noLinesHint, note);
        return f;
    };
    if (m_spec.beforeClose) {
        const LineResult r = m_spec.beforeClose(*this, p.draft, p.first, p.last);
        if (!r.ok) {
            f.runtime = r;
            return f;
        }
    }
    if (m_validate) {
        if (!m.Validate(p.draft.recordPtr()))
            return libraryFailure();
        m_pending.reset(); // a replace's deletes go back with it
        if (m_batch.counted(p.last - p.first + 1))
            commitBatch();
        return std::nullopt;
    }
    LineResult r = writeChargeLines(p.draft, m_env.fg3, p.last, m_lines);
    if (!r.ok) {
        f.runtime = r;
        return f;
    }
    objlib::RecordPtr rec = p.draft.recordPtr();
    // With skip or replace ticked the company file tests the reference again inside the save, so
    // another run writing the same file at the same time cannot add it a second time.
    const bool skipping = m_spec.duplicates && m_env.options.chkIgnoreDups.checked;
    const bool storedRef = !rec->text(m.def().refMember).isEmpty();
    const bool inSaveTest = m_spec.duplicates && (storedRef || m_spec.sameWithoutReference)
        && (skipping || m_env.options.chkDeleteDups.checked);
    m.setRefMustBeNew(inSaveTest, inSaveTest && byParty(), m_dups.savedIds());
    const bool saved = m.Save(rec);
    m.setRefMustBeNew(false);
    if (!saved && skipping && m.lastError().number == objlib::err::RefExists) {
        assignRows(p.first, p.last, kExistsStatus);
        m_env.exceptionsOccurred = true;
        m_pending.reset();
        return std::nullopt;
    }
    if (!saved)
        return libraryFailure();
    assignRows(p.first, p.last, kImportedStatus);
    noteReplaced(p, *rec);
    for (int row = p.first; row <= p.last; ++row)
        if (const auto note = m_notes.constFind(row); note != m_notes.cend() && !p.aside.contains(row))
            m_ledger->assign(row, row, importedWith(*note));
    m_uncommitted.emplace_back(p.first, p.last);
    const bool due = m_batch.counted(p.last - p.first + 1);
    const bool replacing = p.scope != nullptr;
    // What a failure after the save takes back with a replace: the new transaction too.
    auto afterSaveFailure = [&](const LineResult& why) {
        f.runtime = why;
        f.saved = !replacing;
        return f;
    };
    if (!replacing)
        m_dups.noteSaved(rec->TxnID());
    // Only the kinds that take custom fields get them.
    if (m_env.options.CustomFields && !kindWriters(p.kind->txnKind).customFields.isEmpty()
        && (m_env.customFields.hasCustomer() || m_env.customFields.hasItem())) {
        std::vector<int> rows;
        for (int row = p.first; row <= p.last; ++row)
            if (!p.aside.contains(row))
                rows.push_back(row);
        r = writeCustomFields(p.draft, m_env.fg3, rows, m_lines);
        if (!r.ok)
            return afterSaveFailure(r);
    }
    if (m_spec.afterSave) {
        r = m_spec.afterSave(*this, p.draft, p.first, p.last);
        if (!r.ok)
            return afterSaveFailure(r);
    }
    if (replacing) {
        if (!commitScope()) {
            objlib::CompanyFile* cf = m_env.app.companyFile();
            const objlib::CallError e = cf ? cf->takeFailure(QStringLiteral("replace the %1").arg(p.kindName))
                                           : objlib::CallError{};
            m_env.app.noteFailure(e);
            const QString why = e.isSet() ? e.description : QStringLiteral("The company file refused the replace");
            return afterSaveFailure(
                LineResult::failure(writerPlace(m_spec.writerName), StepReplaceCommit, why, kLibraryRefused));
        }
        m_dups.noteSaved(rec->TxnID());
    }
    m_pending.reset();
    if (due)
        commitBatch();
    return std::nullopt;
}

void WriterPass::noteReplaced(const Pending& p, const objlib::Record& saved)
{
    const QString party = saved.text(saved.txnDef()->entityMember);
    QStringList other;
    for (const Replaced& r : p.replaced)
        if (!sameParty(r.party, party))
            other << r.text;
    if (other.isEmpty())
        return;
    int row = p.first;
    while (row < p.last && p.aside.contains(row))
        ++row;
    const QString remark = other.join(QStringLiteral("; "));
    const auto note = m_notes.constFind(row);
    m_notes.insert(row, note == m_notes.cend() ? remark : *note + QStringLiteral("; ") + remark);
    m_env.exceptionsOccurred = true;
}

void WriterPass::noteRow(int row, const QString& remark)
{
    if (m_validate)
        return;
    m_notes.insert(row, remark);
    m_env.exceptionsOccurred = true;
}

TxnDraft* WriterPass::pending()
{
    return m_pending ? &m_pending->draft : nullptr;
}

void WriterPass::handleError(const Failure& f)
{
    // A replace that failed puts the old transactions back before anything is committed.
    if (m_pending)
        m_pending->scope.reset();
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
    else if (f.library || f.whole)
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
    const QString noKey = noKeyStatus(m_spec.keyCaption);
    m_ledger->fillUnassigned(stopped ? i - 1 : m_n, kStoppedStatus, noKey);
    if (m_ledger->hasOtherThan(kImportedStatus))
        m_env.exceptionsOccurred = true;
    // The skip lines are written with the log option off too; the log then still has its header.
    if (m_env.options.chkExceptionFile.checked)
        m_ledger->writeTo(m_env.log, m_env.fg3, {});
    else if (m_ledger->has(kExistsStatus)) {
        m_env.log.writeTransactionFileHeader(m_env.fg3);
        m_ledger->writeTo(m_env.log, m_env.fg3, kExistsStatus);
    }
}

void WriterPass::summary(bool stopped)
{
    if (m_env.autoRunMode)
        return;
    const bool exceptions = m_env.exceptionsOccurred;
    m_env.prompter.tell(summaryText(m_env.importType, exceptions, stopped), m_env.msgBoxTitle,
                        core::Icon::Information);
    if ((exceptions || m_env.options.chkExceptionFile.checked) && m_env.loadExceptions)
        m_env.loadExceptions();
}

} // namespace hvn::txn
