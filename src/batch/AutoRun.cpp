#include "batch/AutoRun.h"
#include "mapped/Validate.h"
#include "txn/common/WriterFrame.h"

#include "core/LocaleForms.h"
#include "core/Prompter.h"
#include "core/Text.h"
#include "core/Utf8.h"
#include "mapping/ImportTypes.h"
#include "app/Program.h"
#include "shell/Roads.h"
#include "shell/Wizard.h"
#include "objlib/AppObject.h"
#include "objlib/Session.h"
#include "session/Connection.h"
#include "sources/databases/DatabaseSource.h"
#include "sources/SourceLoading.h"
#include "sources/SourceRow.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <cstdio>
#include <exception>

namespace hvn::batch {
namespace {

using settings::Options;

const QString kNothingMapped = QStringLiteral(
    "Error - No data fields were mapped to the QuickBooks fields. Map each field in Red with a field from the "
    "import file");

QString error(const QString& reason)
{
    return QStringLiteral("Error - ") + reason;
}

const QString kAutoRunTitle = QStringLiteral("HVN AutoRun");

// A message of the run itself, told as a box and kept in the batch log.
void say(shell::Wizard& w, BatchLog& log, const QString& text)
{
    w.program().ask().tell(text, kAutoRunTitle, core::Icon::Information);
    if (!log.fedByPrompter())
        log.note(kAutoRunTitle + QStringLiteral(": ") + text);
}

// Every row of the mapped grid leaves the run with a status: a row no pass logged was never
// reached (a writer that ended early, a Stop, a validate pass that found the file unfit).
void logUnreadRows(shell::Wizard& w)
{
    const core::Grid& fg3 = w.fg3();
    // Rows logged already (refused by a validation that ended early) came under a header.
    bool headed = false;
    for (int r = 1; r < fg3.rows() && !headed; ++r)
        headed = w.TxnLog.rowLogged(r);
    int unread = 0;
    for (int r = 1; r < fg3.rows(); ++r) {
        // Rows the writer added to the grid (a journal entry's offset) are no rows of the file.
        if (w.TxnLog.rowLogged(r) || fg3.rowGenerated(r))
            continue;
        if (unread++ == 0 && !headed)
            w.TxnLog.writeTransactionFileHeader(fg3);
        w.TxnLog.writeTransactionFile(fg3, r, w.StopImport ? txn::kStoppedStatus : txn::kEndedEarlyStatus);
    }
    if (unread > 0)
        w.ExceptionsOccurred = true;
}

// A file the validation refused leaves every row with a status all the same: the fields it
// marked in the row, or that the file as a whole went nowhere. Rows of one status in a row are
// logged together, a few hundred to an entry, and in a run without windows the grid's marks go
// before the log grows: a million refused rows cost their log lines and little more.
void logRefusedRows(shell::Wizard& w)
{
    core::Grid& fg3 = w.fg3();
    if (fg3.rows() < 2)
        return;
    w.TxnLog.writeTransactionFileHeader(fg3);
    const std::vector<std::pair<int, int>> marked = fg3.cellsWithBack(core::kYellow);
    if (w.program().hiddenBatch())
        fg3.clearStyles();
    const core::TxnLog::SecretColumns secret = core::TxnLog::secretColumns(fg3);
    const auto statusOf = [&](auto& next, int r) {
        QStringList fields;
        for (; next != marked.end() && next->first == r; ++next)
            fields << fg3.text(0, next->second);
        return fields.isEmpty() ? QStringLiteral("Not imported: the file did not pass the validation")
                                : QStringLiteral("Not imported: %1 did not pass the validation").arg(fields.join(u", "));
    };
    constexpr int kRowsAnEntry = 256;
    auto next = marked.begin();
    QString status = statusOf(next, 1);
    int first = 1;
    for (int r = 2; r <= fg3.rows(); ++r) {
        const QString nextStatus = r < fg3.rows() ? statusOf(next, r) : QString();
        if (r < fg3.rows() && nextStatus == status && r - first < kRowsAnEntry)
            continue;
        w.TxnLog.writeTransactionFile(fg3, first, r - 1, status, secret);
        status = nextStatus;
        first = r;
    }
    w.ExceptionsOccurred = true;
}

// The rows of the file the log does not call imported: refused, skipped or never reached.
int rowsNotImported(shell::Wizard& w)
{
    const core::Grid& fg3 = w.fg3();
    return w.TxnLog.countRows(
        fg3.rows(), [&fg3](int r) { return !fg3.rowGenerated(r); },
        [](const QString& status) { return status != txn::kImportedStatus && !status.startsWith(txn::importedWith({})); });
}

// The session state Finish gives an import by reopening the session: the communication log
// named after the type and the auto-assign flag of the type's option.
void prepareSession(shell::Wizard& w)
{
    const session::ConnectionState state = session::ConnectionState::of(w.program(), w.options(), w.facts().QBVersionNumber);
    session::Connection::prepareForImport(w.app().Session(), state, w.LogError);
}

// The sources read from a named sheet, table or query.
bool readsSheet(const QString& sourceName)
{
    const auto f = sources::chooseFormat(sourceName, sources::LoadCaller::Batch);
    return f
        && (*f == sources::SourceFormat::ExcelXls || *f == sources::SourceFormat::Excel2007
            || *f == sources::SourceFormat::Access || *f == sources::SourceFormat::Odbc);
}

sources::SourceOptions sourceOf(const shell::Wizard& w)
{
    sources::SourceOptions s = w.sourceOptions();
    if (!w.options().XLSheetSwitch.isEmpty())
        s.sheet = w.options().XLSheetSwitch;
    return s;
}

// What the run refuses before it reads anything: an unusable source, import type, sheet or map.
// A switch that names nothing is refused rather than passed over for a saved setting.
QString refusal(shell::Wizard& w)
{
    Options& o = w.options();
    const app::Switches& sw = w.program().switches;
    if (const QString empty = emptySwitchReason(sw); !empty.isEmpty())
        return error(empty);
    // Start-up keeps the saved file when the switch names none; the run takes the switch as given.
    if (const auto named = sw.value(QStringLiteral("TEXT_FILE")); named && !named->isEmpty())
        o.txtFileName = *named;
    const bool file = o.optFileType == 0;
    if (core::trim(o.txtFileName).isEmpty())
        return error(file ? QStringLiteral("Please select an import file") : QStringLiteral("Please connect to a database"));
    if (file && !QFileInfo(o.txtFileName).isFile())
        return error(QStringLiteral("File does not exist! Please enter a valid filename."));
    const QString type = w.importTypeName();
    if (const auto asked = sw.value(QStringLiteral("TXN_TYPE")); asked && type.compare(*asked, Qt::CaseInsensitive) != 0)
        return error(QStringLiteral("There is no import type named ") + *asked);
    if (type.isEmpty() || mapping::isSeparatorEntry(type.left(3)))
        return error(mapping::kPickImportTypeWarning);
    const shell::DispatchEntry* entry = w.dispatch().find(type, o.RecPay2, o.RecPay3);
    if (!entry || !entry->writer || w.fieldListCaptions(type).isEmpty())
        return error(shell::notAvailableText(type));
    // Unattended, a sheet switch that names nothing would load the first sheet's data instead.
    // A workbook or database that could not be listed (a refused connection) has said why on
    // standard error; its load says it again, into the log, and fails.
    const bool unlisted = o.cboXLSheet.entries.isEmpty() && readsSheet(o.txtFileName);
    if (const auto list = sources::sheetListOf(o.txtFileName);
        list && !unlisted && !o.XLSheetSwitch.isEmpty()
        && sources::preselectedSheet(o.cboXLSheet, *list, o.XLSheetSwitch, QString()) < 0) {
        const std::vector<sources::DatabaseObject> listed = sources::objectsOfNames(o.cboXLSheet.entries);
        const auto found = sources::objectsNamed(listed, o.XLSheetSwitch);
        if (*list == sources::SheetList::Odbc && found.size() > 1)
            return error(QStringLiteral("XL_SHEET: ") + sources::severalObjectsText(o.XLSheetSwitch, found));
        return error(QStringLiteral("XL_SHEET names no sheet, table or query of ") + core::maskPasswords(o.txtFileName)
                     + QStringLiteral(": ") + o.XLSheetSwitch);
    }
    if (readsSheet(o.txtFileName) && core::trim(sourceOf(w).sheet).isEmpty())
        return error(QStringLiteral("No sheet, table or query is named for ") + core::maskPasswords(o.txtFileName));
    if (const auto map = sw.value(QStringLiteral("MAP_FILE")); map && !QFileInfo(*map).isFile())
        return error(QStringLiteral("Map file does not exist: ") + *map);
    return {};
}

// Pages 0 and 1: the checks and the load. False with a result when the run ends here.
bool loadSource(shell::Wizard& w, BatchLog& log, const Pause& pause, QString& result)
{
    w.SetStep(0);
    pause();
    result = refusal(w);
    if (!result.isEmpty())
        return false;
    w.setStatus(QStringLiteral("AutoRun - Loading Data..."));
    const sources::SourceOptions src = sourceOf(w);
    const sources::SourceContext ctx{w.program().ask(), w.msgBoxTitle(), [&w](const QString& t) { w.setStatus(t); },
                                     w.program().programFolder, w.program().appDataFolder};
    const sources::LoadOutcome out = sources::loadFileGrid(w.fg1(), src, sources::LoadCaller::Batch, ctx);
    if (out.headerBoxEnabled)
        w.options().chkHasFieldNames.enabled = *out.headerBoxEnabled;
    // The loader has said why; a failed load is a failed run, not an empty file.
    if (out.status != sources::LoadStatus::Loaded) {
        result = error(QStringLiteral("The import file could not be loaded: ") + core::maskPasswords(src.fileName));
        return false;
    }
    if (w.fg1().rows() < 2) {
        // Nothing to import is no failure, but whoever scheduled the run finds out why nothing came.
        say(w, log,
            QStringLiteral("The import file holds no data rows; nothing was imported: ")
                + core::maskPasswords(src.fileName));
        (void)log.save(w.program(), w.options().LogFileFolder, w.TxnLog.lines());
        result = QStringLiteral("OK");
        w.Form_Unload();
        return false;
    }
    return true;
}

// Pages 1 to 3: the mapping grid and its map, the merge and the tests of the mapped data.
bool mapAndMerge(shell::Wizard& w, BatchLog& log, const Pause& pause, QString& result)
{
    const QString type = w.importTypeName();
    w.SetStep(1);
    pause();
    w.setStatus(QStringLiteral("AutoRun - Loading Map..."));
    w.fg2().buildMappingGrid(type, w.fieldListCaptions(type), w.options().NoReq, w.fg1());
    // A refused map binds nothing; the mismatch has been told.
    if (w.fg2().mapRefused()) {
        result = kNothingMapped;
        return false;
    }
    // A line binding a field the type lacks (one an option offers, left off) binds nothing:
    // whoever reads the log learns the run went without it.
    for (const mapping::UnusedMapLine& line : w.fg2().unusedMapLines()) {
        const QString text = kAutoRunTitle + QStringLiteral(": ") + mapping::unusedMapLineText(w.fg2().currentMap(), line);
        log.note(text);
        std::fprintf(stderr, "%s\n", core::utf8(text).constData());
    }
    w.SetStep(2);
    pause();
    w.setStatus(QStringLiteral("AutoRun - Merging field data..."));
    (void)w.populate();
    // Nobody sees the file's grid again in a hidden run: what it held goes to the writers.
    if (w.program().hiddenBatch())
        w.fg1() = core::Grid();
    w.SetStep(3);
    pause();
    if (w.fg3().rows() < 2) {
        result = kNothingMapped;
        return false;
    }
    w.setStatus(QStringLiteral("AutoRun - Validating Data..."));
    const QString failed = w.services().validateFG3(w);
    if (!failed.isEmpty()) {
        w.setStatus(QStringLiteral("Idle"));
        // Nobody sees the marked grid: name the marked rows and fields (the log has every row).
        const QStringList cells = mapped::markedCells(w.fg3());
        result = error(cells.isEmpty() ? failed : failed + QStringLiteral("\r\n") + cells.join(QStringLiteral("\r\n")));
        logRefusedRows(w);
        return false;
    }
    return true;
}

// Page 5 and the writer passes.
bool importRows(shell::Wizard& w, QString& result)
{
    w.setStatus(QStringLiteral("AutoRun in progress.."));
    w.SetStep(5);
    const QString account = w.missingNewItemAccount();
    if (!account.isEmpty()) {
        result = error(account);
        return false;
    }
    w.ExceptionsOccurred = false;
    w.IgnoreErrors = false;
    w.StopImport = false;
    w.ClearAddrValue = w.options().chkClearTxnAddr.checked ? QStringLiteral(" ") : QString();
    if (w.facts().usesCurrencies())
        w.services().getCurrencyNamesCodes(w);
    prepareSession(w);
    w.setStatus(QStringLiteral("AutoRun in Progress.."));
    const bool ran = w.runDispatch(w.importTypeName());
    const int rows = w.fg3().rows() - 1;
    logUnreadRows(w);
    // A company file another program is writing, or a full disk, ends the run at once.
    if (const objlib::CallError& stop = w.app().StopError(); stop.isSet()) {
        result = error(stop.description);
        return false;
    }
    if (!ran && !w.StopImport) {
        // A writer that could not start (no A/R account, say) imported nothing; one that left its
        // loop before the last row did not finish the file. Either way the run failed.
        QString why = w.WriterRefusal;
        const int left = rowsNotImported(w);
        if (why.isEmpty())
            why = left == rows ? QStringLiteral("Nothing was imported")
                               : QStringLiteral("The import ended before its last row: %1 of %2 rows were not imported")
                                     .arg(left)
                                     .arg(rows);
        result = error(why);
        return false;
    }
    return true;
}

// Saves the batch log; when neither its folder nor the data folder takes it, its lines go to
// standard error so that no row's outcome is lost. False then.
bool saveOrPrint(shell::Wizard& w, BatchLog& log)
{
    if (!log.saveLog(w.program(), w.options().LogFileFolder, w.TxnLog).isEmpty()
        || (w.TxnLog.isEmpty() && log.lines({}).isEmpty()))
        return true;
    for (const QString& line : log.lines(w.TxnLog.lines()))
        std::fprintf(stderr, "%s\n", core::utf8(line).constData());
    std::fflush(stderr);
    return false;
}

QString walk(shell::Wizard& w, BatchLog& log, const Pause& pause)
{
    Options& o = w.options();
    w.disableButtons();
    o.setChecked(&Options::chkExceptionFile, true);
    o.setChecked(&Options::chkSaveSettings, false);
    QString result;
    if (!loadSource(w, log, pause, result) || !mapAndMerge(w, log, pause, result) || !importRows(w, result))
        return result;
    // The summary box a user would have read says whether every row went in; the count keeps the
    // rows imported with a remark apart from the rows left out.
    if (w.rowsLeftOut())
        log.note(txn::summaryText(w.importTypeName(), true, w.StopImport, txn::SummaryFor::BatchLog));
    if (const txn::RowTally tally = txn::tallyRows(w.TxnLog); tally.imported + tally.notImported > 0)
        log.note(txn::rowTallyText(tally));
    w.setStatus(QStringLiteral("AutoRun - Saving log file"));
    const bool logLost = !saveOrPrint(w, log);
    w.setStatus(QStringLiteral("AutoRun - Import Completed"));
    w.enableButtons();
    w.SetStep(0);
    pause();
    w.Form_Unload();
    if (logLost)
        return error(QStringLiteral("The batch log could not be written; each row's status is on standard error"));
    // A log that lists fewer rows than the run handled is not a record a user can reconcile.
    if (const qsizetype lost = w.TxnLog.entriesLost(); lost > 0)
        return error(core::TxnLog::lostEntriesText(lost));
    return QStringLiteral("OK");
}

} // namespace

QString emptySwitchReason(const app::Switches& switches)
{
    // A script's variable that came out empty must not let a saved file, map, type or company
    // file stand in for the one it meant.
    // An empty LOG_FILE is left out: it sends the log to the data folder, as a missing folder does.
    static const char* const kNaming[] = {"TEXT_FILE", "MAP_FILE", "TXN_TYPE", "XL_SHEET", "QB_COMPANY_PATH", "ALIAS_FILE"};
    for (const char* key : kNaming) {
        const QString name = QLatin1String(key);
        if (const auto v = switches.value(name); v && core::trim(*v).isEmpty())
            return QStringLiteral("The switch /") + name
                 + QStringLiteral(" is given without a value; give it one or leave it out");
    }
    return {};
}

QString AutoRun(shell::Wizard& w, BatchLog& log, const Pause& pause)
{
    const Pause wait = pause ? pause : Pause([] {});
    QString result;
    try {
        result = walk(w, log, wait);
    } catch (const std::exception& e) {
        const QString what = QString::fromUtf8(e.what());
        w.program().ask().tell(what + QStringLiteral("\r\r(Error #5)"),
                               QStringLiteral("Error in frmVizad: Function AutoRun"));
        // A failure always carries its reason, so the caller never takes it for an empty answer.
        result = error(what.isEmpty() ? QStringLiteral("The run stopped on an unexpected error") : what);
    }
    if (result != u"OK")
        w.enableButtons();
    return result;
}

QString runBatch(app::Program& p, shell::Wizard& w, const Pause& pause, BatchLog::Clock clock)
{
    BatchLog log(std::move(clock));
    auto* batch = dynamic_cast<core::BatchPrompter*>(p.prompter);
    if (batch) {
        // What start-up said (a value of the settings file it could not read or use) heads the
        // log: the user reads the log, not standard error, and reads it before the rows.
        for (const QString& line : batch->said())
            log.noteAtHead(line);
        batch->setSink([&log](const QString& line) { log.note(line); });
        log.setFedByPrompter(true);
    }
    // Dates read in the US order under a mistyped locale would go in unseen: the run says so once.
    if (const QString notice = core::unknownLocaleNotice(); !notice.isEmpty()) {
        log.note(QStringLiteral("HVN AutoRun: ") + notice);
        std::fprintf(stderr, "HVN AutoRun: %s\n", notice.toUtf8().constData());
    }
    const QString result = AutoRun(w, log, pause);
    // The reason joins the log as the box showed it (nobody reads a box in a hidden run).
    if (result != u"OK") {
        log.note(QStringLiteral("HVN AutoRun: ") + result);
        if (const txn::RowTally tally = txn::tallyRows(w.TxnLog); tally.imported + tally.notImported > 0)
            log.note(txn::rowTallyText(tally));
        (void)log.saveLog(p, w.options().LogFileFolder, w.TxnLog);
    }
    if (batch)
        batch->setSink({});
    return result;
}

QString refuseEmptySwitch(app::Program& p)
{
    const QString reason = emptySwitchReason(p.switches);
    if (reason.isEmpty())
        return {};
    // The log goes where an empty LOG_FILE would send it: the data folder.
    const QString folder = p.switches.value(QStringLiteral("LOG_FILE")).value_or(QString());
    BatchLog log;
    log.note(QStringLiteral("HVN AutoRun: ") + error(reason));
    (void)log.save(p, folder, {});
    return error(reason);
}

QString recordFailedStart(app::Program& p, const QStringList& said, const QString& logFileFolder)
{
    const QString reason = said.isEmpty() ? QStringLiteral("start-up ended the program") : said.join(u' ');
    const QString result = error(reason);
    BatchLog log;
    for (const QString& line : said)
        log.note(line);
    log.note(QStringLiteral("HVN AutoRun: ") + result);
    (void)log.save(p, logFileFolder, {});
    return result;
}

Pause pageDelay(const app::Program& p)
{
    // The pauses only let a watcher see each page go by; a hidden run has no watcher.
    if (p.hiddenBatch())
        return [] {};
    return [] {
        QCoreApplication::processEvents();
        QThread::msleep(250);
    };
}

void installAutoRunner()
{
    shell::setAutoRunner([](app::Program& p) -> QString {
        shell::Wizard* w = shell::activeWizard();
        if (!w)
            return QStringLiteral("Error - The wizard is not loaded");
        return runBatch(p, *w, pageDelay(p));
    });
}

} // namespace hvn::batch
