#include "txn/common/WriterFrame.h"
#include "txn/common/ReferencePrefix.h"
#include "txn/common/WriterPassParts.h"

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
#include <QStringList>

#include <cstdint>

namespace hvn::txn {

namespace {

// Between the group key and the kind letter of a row key; no trimmed cell holds it.
const QChar kKindMark(0x1F);

} // namespace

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
    m_run.Validating = validate;
    m_lists = std::make_unique<lists::ListContext>(lists::ListContext{env.app, m_prompter, env.options, m_run, env.facts});
    m_session = std::make_unique<session::SessionContext>(session::SessionContext{env.app, m_prompter, {}, {}});
    m_lines.app = &env.app;
    m_lines.facts = &env.facts;
    m_lines.options = &env.options;
    m_lines.switches = env.switches;
    m_lines.lists = listWriters(*m_lists);
    m_lines.customFields = env.customFields;
    m_nonUSEdition = m_lists->company.NonUSEdition;
}

WriterPass::~WriterPass()
{
    m_pending.reset();
    commitBatch();
}

void WriterPass::commitBatch()
{
    // Never halfway through a transaction: what its rows wrote goes in with it or not at all.
    if (m_opening || (m_pending && (m_pending->scope || m_pending->rowScope)))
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
    return m_spec.kindErrorPrefix.value(kind,
                                        m_pending && m_pending->kind ? m_pending->kind->errorPrefix : m_spec.errorPrefix);
}

const mapping::UomTable* WriterPass::units()
{
    if (m_env.units || !m_env.facts.UseUOM)
        return m_env.units;
    if (!m_units)
        m_units = session::companyUnits(m_env.app);
    return &*m_units;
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

QString referencePrefix(const WriterSpec& s, const settings::Options& options)
{
    // The prefix belongs to the sales kinds, the kinds with e-commerce charge lines.
    if (!s.prefixesReference || !options.chkEcom.checked || kindWriters(s.txnKind).chargeLine.isEmpty())
        return {};
    return core::trim(options.txtQBRefNoPrefix);
}

QString WriterPass::reference(const QString& key) const
{
    return key.isEmpty() ? key : referencePrefix(m_spec, m_env.options) + key;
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
    return sameParty(p, who) || p.isEmpty();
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
    QString progress;              // the status line, rewritten for each row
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
        if (m_env.status) {
            core::progressText(progress, m_env.statusPrefix, i, m_n);
            m_env.status(progress);
        }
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
        else if (!party(i).isEmpty())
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
    // A blank payee is a blank header cell: the row continues the pending transaction.
    const bool partyChanged = !sameParty(who, m_prevParty) && !who.isEmpty();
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
        if (std::optional<Failure> f = checkHeader(i))
            return f;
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
    // A refused transaction leaves nothing its rows made: its party, accounts and items go back
    // with it. The pass holds the scope while the transaction opens, so that a box shown
    // meanwhile commits none of it. Only inside a batch of writes: an interactive pass holds no
    // lock between its rows, where another program may be waiting to write.
    m_opening.reset();
    objlib::CompanyFile* cf = m_env.app.companyFile();
    if (cf && cf->db().inTransaction()) {
        m_opening = std::make_unique<objlib::Transaction>(cf->db(), true);
        if (!m_opening->ok()) {
            m_opening.reset();
            const objlib::CallError e = cf->takeFailure(QStringLiteral("write the %1").arg(m_spec.txnKind));
            m_env.app.noteFailure(e);
            return rowFailure(i, StepRowScope, e.description);
        }
    }
    startHeader(i);
    const std::optional<Failure> f = openWithin(i, key);
    if (f || !m_pending)
        m_opening.reset();
    return f;
}

std::optional<WriterPass::Failure> WriterPass::openWithin(int i, const QString& key)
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
    m_pending = std::make_unique<Pending>(Pending{TxnDraft(m.New()),
                                                  kindName,
                                                  key,
                                                  m_party,
                                                  party(i),
                                                  i,
                                                  i,
                                                  &kind,
                                                  {},
                                                  std::move(dupKey),
                                                  std::move(m_opening),
                                                  std::move(scope),
                                                  std::move(replaced)});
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

} // namespace hvn::txn
