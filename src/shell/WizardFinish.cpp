// Finish, the import dispatch, Stop and the end of an import; activation and unload.
#include "core/Prompter.h"
#include "objlib/AppObject.h"
#include "settings/OptionsFrame.h"
#include "settings/SaveSettings.h"
#include "app/Program.h"
#include "shell/Roads.h"
#include "shell/Wizard.h"
#include "sources/common/SameFile.h"
#include "txn/common/WriterFrame.h"

namespace hvn::shell {
namespace {

using settings::Options;

struct AccountCheck {
    settings::Combo Options::*combo;
    const char16_t* warning;
    const char16_t* control;
};

// Table order decides which gap is reported: with both COGS and Income empty, only the COGS
// warning appears, and Income comes up on the next try.
constexpr AccountCheck kAccountChecks[] = {
    {&Options::cboQBAccount, u"Please specify a QuickBooks Account for new items", u"cboQBAccount"},
    {&Options::cboQBCOGSAccount, u"Please specify a QuickBooks COGS Account for new items", u"cboQBCOGSAccount"},
    {&Options::cboQBIncomeAccount, u"Please specify a QuickBooks Income Account for new items", u"cboQBIncomeAccount"},
    {&Options::cboQBAssetAccount, u"Please specify a QuickBooks Asset Account for new items", u"cboQBAssetAccount"},
};

const QString kCannotCommunicate = QStringLiteral(
    "Cannot communicate with QuickBooks. Halvern Rodoredo will now close. If this continues try restarting your "
    "computer.");

// The transaction types whose writers never make an item, so never read the new-item accounts:
// a file of them is not refused for an account it cannot use.
constexpr const char16_t* kTypesMakingNoItem[] = {u"Journal Entry", u"Deposit",        u"Receive Payment",
                                                  u"Bill Payment",  u"Bank Statement", u"Inventory Adjustment"};

// Null means nothing is missing. A type containing "List", in that exact case, and the types in
// kTypesMakingNoItem pass without a look at the combos.
const AccountCheck* firstMissingAccount(const Options& o, const QString& type)
{
    if (type.contains(u"List"))
        return nullptr;
    for (const char16_t* t : kTypesMakingNoItem)
        if (type == QStringView(t))
            return nullptr;
    for (const AccountCheck& c : kAccountChecks) {
        const settings::Combo& combo = o.*c.combo;
        // A disabled combo is not demanded, even when its text is empty.
        if (combo.enabled && combo.text().isEmpty())
            return &c;
    }
    return nullptr;
}

} // namespace

QString Wizard::missingNewItemAccount() const
{
    const AccountCheck* c = firstMissingAccount(m_options, importTypeName());
    return c ? QString::fromUtf16(c->warning) : QString();
}

bool Wizard::accountsGiven()
{
    const AccountCheck* c = firstMissingAccount(m_options, importTypeName());
    if (!c)
        return true;
    warn(QString::fromUtf16(c->warning), QString::fromUtf16(c->control));
    return false;
}

settings::ReportFacts Wizard::reportFacts()
{
    settings::ReportFacts f;
    // Drops the 8 characters of the prefix, so "Version 5.0.1" gives "5.0.1". The label must
    // already have been built by initProgramFacts().
    f.hvnVersion = m_dress.versionLabel.mid(QStringLiteral("Version ").size());
    f.country = m_facts.Country;
    // A callback, so the session is asked for its versions only when the report calls it. It
    // captures this and must not outlive the wizard.
    f.sessionVersions = [this] {
        objlib::Session& s = m_app.Session();
        settings::SessionVersions v;
        v.qbVersion = s.QBVersion();
        v.qbxmlVersion = s.QBXMLVersion();
        return v;
    };
    return f;
}

// Runs one import from the Finish button to the closing status. The line argument is raised as the
// steps go by, so if one throws, the caller still holds the number last reached.
void Wizard::finish(int& line)
{
    line = 1;
    if (!accountsGiven())
        return;
    line = 2;
    const QString type = importTypeName();
    const core::Message q{QStringLiteral("Begin the ") + type + QStringLiteral(" transfer to QuickBooks?"),
                          m_msgBoxTitle,
                          core::Icon::Question,
                          core::Buttons::OkCancel,
                          core::Answer::Ok,
                          core::Answer::Ok};
    if (m_program.ask().ask(q) != core::Answer::Ok) {
        // Nothing has been saved or reset yet, so declining keeps the earlier run's log and flags.
        busy(false);
        return;
    }
    line = 3;
    (void)settings::SaveProgramSettings(m_options, m_store, m_program, false, reportFacts());
    line = 4;
    setStatus(QStringLiteral("Importing file to QuickBooks..."));
    // Both flags belong to a single run: a leftover ExceptionsOccurred would make rowsLeftOut()
    // judge this import by the last one.
    ExceptionsOccurred = IgnoreErrors = false;
    disableButtons();
    line = 7;
    ClearAddrValue = m_options.chkClearTxnAddr.checked ? QStringLiteral(" ") : QString();
    line = 8;
    if (m_facts.usesCurrencies())
        m_services.getCurrencyNamesCodes(*this);
    line = 9;
    // The connection is dropped and QuickBooks checked again just before the writer runs; an
    // answer other than "OK" ends the program with status 1.
    m_services.connectionClose(*this);
    if (m_services.isQuickBooksRunning(*this, LogError, true, false) != u"OK") {
        critical(kCannotCommunicate);
        endNow(1);
        return;
    }
    line = 10;
    // rowsLeftOut() tallies this log, so rows of an earlier import must not stay in it.
    TxnLog.clear();
    line = 11;
    busy(false);
    m_nav.cancelEnabled = true;
    m_nav.cancelTag = QStringLiteral("STOP");
    StopImport = false;
    importStopped = false;
    changed();
    line = 12;
    // requestClose() reads this to hold back the unload while a writer is still on the stack.
    m_importActive = true;
    const bool imported = runDispatch(type);
    m_importActive = false;
    // When the program ended during the import, the pages and the last-file record are left alone.
    if (m_ended)
        return;
    line = 13;
    endOfImport(imported);
}

// Finds the writer for the type and runs it once, or twice when the entry has two passes and
// validation is ticked: writer(true) checks, then writer(false) imports. The result is that of the
// importing pass, or false when it was not reached.
bool Wizard::runDispatch(const QString& type)
{
    WriterRefusal.clear();
    const DispatchEntry* entry = m_dispatch.find(type, m_options.RecPay2, m_options.RecPay3);
    // A type with no entry is refused without a message box, leaving the text in WriterRefusal; an
    // entry without a writer gets the box as well.
    if (!entry) {
        WriterRefusal = notAvailableText(type);
        return false;
    }
    if (!entry->writer) {
        WriterRefusal = notAvailableText(type);
        m_program.ask().tell(WriterRefusal, m_msgBoxTitle, core::Icon::Information);
        return false;
    }
    if (entry->passes == Passes::Two && m_options.chkValidate.checked) {
        StatusPrefix = QStringLiteral("Validating ");
        const bool finished = entry->writer(true);
        if (m_ended)
            return false;
        // A Stop while validating ends the import here: nothing half-checked is imported.
        if (StopImport) {
            importStopped = true;
            m_program.ask().tell(QStringLiteral("The import was stopped during validation. Nothing was imported."),
                                 m_msgBoxTitle, core::Icon::Information);
            return false;
        }
        if (!finished)
            return false;
    }
    StatusPrefix = QStringLiteral("Processing ");
    const bool ran = entry->writer(false);
    if (StopImport)
        importStopped = true;
    return ran;
}

// Raises a flag instead of ending the import itself; runDispatch() acts on it once the writer has
// returned.
void Wizard::stop()
{
    StopImport = true;
    m_nav.cancelTag.clear();
    closingSteps();
}

void Wizard::endOfImport(bool imported)
{
    enableButtons();
    // Can be cleared here because importStopped already carries the outcome to the status text
    // below.
    StopImport = false;
    m_nav.cancelTag.clear();
    // Only a file that was imported is the one the next run should ask about.
    if (imported && m_options.optFileType == 0) {
        const sources::LastFileImported r = sources::recordAfterImport(m_options.txtFileName, sourceContext());
        m_store.write(settings::kLastFileNameKey.section, settings::kLastFileNameKey.key, r.name);
        m_store.write(settings::kLastFileSizeKey.section, settings::kLastFileSizeKey.key, r.size);
        m_store.write(settings::kLastFileDateTimeKey.section, settings::kLastFileDateTimeKey.key, r.date);
        // Without this record the next import of the same file is not questioned: say so.
        if (QString error; !m_store.flush(&error))
            m_program.ask().tell(error, m_msgBoxTitle, core::Icon::Warning);
    }
    // A Stop takes precedence over the result, so a writer that returned true after a Stop still
    // shows "Import Stopped".
    setStatus(importStopped ? QStringLiteral("Import Stopped")
                            : (imported ? QStringLiteral("Import Completed") : QStringLiteral("Nothing Imported")));
    m_nav.backEnabled = false;
    m_nav.nextVisible = true;
    m_nav.finishVisible = false;
    m_currentStep = m_shownStep = 0;
    busy(false);
    changed();
}

// True means the window was unloaded, false that the close has to wait. Unloading during an import
// would close the session under a running writer, so the request is only noted in m_closePending.
bool Wizard::requestClose()
{
    if (importRunning() || (m_importActive && !m_ended)) {
        if (importRunning())
            stop();
        m_closePending = true;
        return false;
    }
    Form_Unload();
    return true;
}

bool Wizard::Form_Activate()
{
    m_formActivated = true;
    m_options.hooks.formActivated = true;
    const bool autoRun = m_program.switches.commandLine().toUpper().contains(QStringLiteral("/AUTORUN"));
    // The visible batch run starts once per process; a failed run leaves the wizard for the user.
    if (m_program.visibleBatch() && !m_autoRunStarted) {
        // Set before the run, so an activation that arrives during it cannot start a second one.
        m_autoRunStarted = true;
        m_program.autoRunMode = true;
        const QString result = runAutoRun(m_program);
        // The run ended the program: its status is the hidden run's, for whoever started it.
        if (m_ended) {
            endNow(autoRunExitCode(result, rowsLeftOut()));
            return false;
        }
        if (result != u"OK") {
            m_batchFailed = autoRunExitCode(result, false) != 0;
            m_program.ask().tell(result, QStringLiteral("HVN AutoRun"), core::Icon::Critical);
        }
    }
    if (!autoRun && m_options.cboQBAccount.entries.isEmpty())
        m_program.ask().tell(QStringLiteral("Halvern could not access the chart of accounts.\r\nExit Halvern and login "
                                            "to the QuickBooks data file with more permissions and then restart this "
                                            "utility."),
                             QString(), core::Icon::Critical);
    return !m_ended;
}

void Wizard::Form_Unload()
{
    try {
        if (m_app.Session().isOpen())
            m_services.connectionClose(*this);
    } catch (...) {
        // Ending regardless.
    }
    // Set before the unload callback, so code reached from it, and callers such as finish(), see
    // that the program has ended.
    m_ended = true;
    if (m_ui.unload)
        m_ui.unload();
}

void Wizard::cmdOptions_Click()
{
    settings::cmdOptions_Click(m_options, importTypeName());
    m_optionsShown = true;
    changed();
}

// The two callbacks leave it to the settings code whether and when to store and rebuild. A missing
// cross reference or offset account keeps the frame open with the focus on its check box.
bool Wizard::cmdOptSave_Click()
{
    busy(true);
    settings::OptSaveSteps steps;
    steps.store = [this] { (void)settings::SaveProgramSettings(m_options, m_store, m_program, true, reportFacts()); };
    steps.rebuild = [this] { rebuildFieldLists(mapping::BuildOrder::OptionsSave); };
    const settings::OptSaveResult r = settings::cmdOptSave_Click(m_options, m_store, steps);
    busy(false);
    if (r == settings::OptSaveResult::ItemXRefMissing)
        focus(QStringLiteral("chkItemXRef"));
    else if (r == settings::OptSaveResult::OffsetAccountMissing)
        focus(QStringLiteral("chkJE_Offset_Account"));
    else
        m_optionsShown = false;
    changed();
    return r == settings::OptSaveResult::Saved;
}

// With 10 rows imported and 1 not, this is true; with 5 imported, none left out and an exception,
// false; with no rows counted, true only if an exception occurred.
bool Wizard::rowsLeftOut() const
{
    const txn::RowTally tally = txn::tallyRows(TxnLog);
    return tally.notImported > 0 || (ExceptionsOccurred && tally.imported == 0);
}

} // namespace hvn::shell
