// The unattended run over the wizard controller: its refusals before anything is read, the
// pages and statuses it walks, the writer passes it calls through the dispatch table and the
// log it leaves. The invoice writer is stood in for by a writer that logs each row.
#include "support/FullFolderFile.h"
#include "batch/AutoRun.h"
#include "support/QStringPrint.h"

#include "objlib/AppObject.h"
#include "settings/Options.h"
#include "shell/Roads.h"
#include "shell/WizardTestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace hvn::batch {
namespace {

using settings::Options;

// The trailing slash is needed, since fixture() puts the bare file name straight after it.
const QString kFixtures = QStringLiteral(HVN_SOURCE_DIR "/tests/batch/fixtures/");
// Compared whole, both in the table of refusals and in the hidden run of RunBatch, so the run's
// message must match it to the letter.
const QString kNothingMapped = QStringLiteral(
    "Error - No data fields were mapped to the QuickBooks fields. Map each field in Red with a field from the "
    "import file");

QString fixture(const char* name)
{
    return kFixtures + QLatin1String(name);
}

// Holds one wizard made ready for an unattended run, with what the run shows and does. A test
// constructs it, adjusts the options, calls run() and then reads the members. The callbacks and
// the writer keep a pointer to this object, so it must stay where it was constructed: a copy or a
// move would leave them recording into the old one.
struct RunWorld {
    shell::testing::WizardWorld world;
    std::vector<bool> passes; // the validate flag of each writer pass
    // The pages in the order shown, with repeats next to each other dropped.
    QList<int> pages;
    QStringList statuses;

    // The caller's switches are put after the three that every run here shares. The user interface
    // is connected before Init, so what Init reports is recorded too, and wiped at the end of the
    // constructor.
    explicit RunWorld(const QStringList& args)
        : world(QStringList{QStringLiteral("/AUTORUN"), QStringLiteral("/HIDE"), QStringLiteral("/DELIMITER=Comma")} + args)
    {
        shell::WizardUi ui;
        ui.status = [this](const QString& s) { statuses.append(s); };
        ui.changed = [this] {
            const int shown = world.wizard->shownStep();
            // A page may report several changes while it is shown. Reports of 1, 1, 2 are kept as
            // 1, 2, while a later return to 1 is added again.
            if (pages.isEmpty() || pages.last() != shown)
                pages.append(shown);
        };
        ui.unload = [this] { world.unloaded = true; };
        world.wizard->setUi(ui);
        // EXPECT and not ASSERT, because ASSERT returns from the function and cannot be used in a
        // constructor. A failed Init is therefore reported, but construction goes on.
        EXPECT_TRUE(world.wizard->Init()) << world.said().join(u'|').toStdString();
        world.program.autoRunMode = true;
        shell::Wizard& w = *world.wizard;
        // Logs every row as imported, the way the transaction writers do with the log option on.
        (void)w.dispatch().setWriter(QStringLiteral("WriteInvoice"), [this, &w](bool validate) {
            // Recorded ahead of the log test below, so validate passes are counted although they
            // log nothing.
            passes.push_back(validate);
            if (!validate && w.options().chkExceptionFile.checked) {
                w.TxnLog.writeTransactionFileHeader(w.fg3());
                // Row 0 of the grid holds the captions, so the data starts at row 1.
                for (int r = 1; r < w.fg3().rows(); ++r)
                    w.TxnLog.writeTransactionFile(w.fg3(), r, QStringLiteral("Imported"));
            }
            return true;
        });
        // What a first session in the wizard leaves in the saved settings.
        w.options().setChecked(&Options::chkHasFieldNames, true);
        (void)w.options().selectText(&Options::cboQBAccount, QStringLiteral("Sales"));
        // Setting up has already moved the wizard, so the records are emptied here: the page and
        // status lists a test compares begin with the run itself.
        pages.clear();
        statuses.clear();
        world.prompter.reset();
    }
    QString run()
    {
        // A fixed clock makes the log name predictable: 5 March 2026, 7:04:09 becomes
        // 2026-03-05-070409.
        BatchLog log([] { return QDateTime(QDate(2026, 3, 5), QTime(7, 4, 9)); });
        const QString result = AutoRun(*world.wizard, log, {});
        // Read after the run, as the path is known only once the log is saved. It stays empty if
        // the run saved none, which the refusals test relies on.
        logPath = log.path();
        return result;
    }
    // Reads the log of the last run() back as lines. A file that cannot be opened gives an empty
    // list, so check the size before indexing.
    [[nodiscard]] QStringList logLines() const
    {
        QFile f(logPath);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QString text = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(text.endsWith(u"\r\n"));
        // Without dropping the final CR LF the split would add an empty line at the end, and
        // lines.last() would give that instead of the row count.
        text.chop(2);
        return text.split(QStringLiteral("\r\n"));
    }
    QString logPath;
};

// The switches of a plain invoice import. Other tests vary them by replacing text: "=Invoice" with
// its equals sign and capital matches the type switch alone, not the file names invoices.csv and
// invoice_map.dat.
QStringList invoiceArgs(const QString& map = fixture("invoice_map.dat"))
{
    return {QStringLiteral("/TEXT_FILE=") + fixture("invoices.csv"), QStringLiteral("/TXN_TYPE=Invoice"),
            QStringLiteral("/MAP_FILE=") + map};
}

TEST(AutoRun, WalksThePagesRunsBothPassesAndSavesTheLogInTheLogFolder)
{
    // Declared before the run world and kept to the end of the test, because the folder is deleted
    // with this object and the log is still read from it below.
    QTemporaryDir logs;
    RunWorld r(invoiceArgs() + QStringList{QStringLiteral("/LOG_FILE=") + logs.path()});
    shell::Wizard& w = *r.world.wizard;
    w.options().setChecked(&Options::chkValidate, true);
    // Switched off on purpose: the check after the run shows that AutoRun turns it on itself. If
    // it stayed off, the writer above would log no rows.
    w.options().setChecked(&Options::chkExceptionFile, false);

    // ASSERT, since the checks below read the pages and the log of a finished run.
    ASSERT_EQ(r.run(), u"OK") << r.world.said().join(u'|').toStdString();

    // Page 4 is never shown, and the run ends back on page 0.
    EXPECT_EQ(r.pages, (QList<int>{0, 1, 2, 3, 5, 0}));
    EXPECT_EQ(r.passes, (std::vector<bool>{true, false}));
    EXPECT_TRUE(r.world.unloaded);
    EXPECT_TRUE(w.options().chkExceptionFile.checked);
    EXPECT_FALSE(w.options().chkSaveSettings.checked);
    // Two of these differ only in the capital P of "Progress". The comparison is case-sensitive,
    // so they count as separate statuses and both must appear.
    const QStringList runStatuses = {
        QStringLiteral("AutoRun - Loading Data..."),       QStringLiteral("AutoRun - Loading Map..."),
        QStringLiteral("AutoRun - Merging field data..."), QStringLiteral("AutoRun - Validating Data..."),
        QStringLiteral("AutoRun in progress.."),           QStringLiteral("AutoRun in Progress.."),
        QStringLiteral("AutoRun - Saving log file"),       QStringLiteral("AutoRun - Import Completed")};
    // Statuses outside the list are passed over, but order and repeats are kept, so one of these
    // shown twice or out of turn fails the comparison.
    QStringList seen;
    for (const QString& s : r.statuses)
        if (runStatuses.contains(s))
            seen.append(s);
    EXPECT_EQ(seen, runStatuses);

    EXPECT_EQ(r.logPath, logs.path() + QStringLiteral("/HVN Log - 2026-03-05-070409.txt"));
    const QStringList lines = r.logLines();
    // The fixture has four data rows. The log is read from its end, so lines ahead of the header
    // do not matter: with n lines the count is at n-1, the rows at n-5 to n-2 and the header at
    // n-6.
    const int rowLines = 4;
    // The row lines, then the count of the rows.
    ASSERT_GE(lines.size(), rowLines + 2);
    EXPECT_EQ(lines.last(), QStringLiteral("Rows imported: 4 (0 with a remark). Rows not imported: 0."));
    const QStringList header = lines.at(lines.size() - rowLines - 2).split(u'\t');
    ASSERT_GE(header.size(), 3);
    EXPECT_EQ(header.mid(0, 2), (QStringList{QStringLiteral("Date/Time"), QStringLiteral("Status")}));
    const int refColumn = int(header.indexOf(QStringLiteral("RefNumber")));
    // Rules out -1 for a missing column as well as 0 and 1, the two columns the log puts in front
    // of the grid's own.
    ASSERT_GT(refColumn, 1);
    // B-1001 comes twice because the log has a line for each row, not for each invoice.
    const QStringList refs = {QStringLiteral("B-1001"), QStringLiteral("B-1001"), QStringLiteral("B-1002"),
                              QStringLiteral("B-1003")};
    for (int i = 0; i < rowLines; ++i) {
        const QStringList cells = lines.at(lines.size() - rowLines - 1 + i).split(u'\t');
        // Equal counts keep the index refColumn, found in the header, valid for this row.
        ASSERT_EQ(cells.size(), header.size());
        EXPECT_EQ(cells.at(1), u"Imported");
        EXPECT_EQ(cells.at(refColumn), refs.at(i));
    }
}

// With validation off the writer is called once, for the import itself.
TEST(AutoRun, OnePassWithoutValidation)
{
    RunWorld r(invoiceArgs());
    r.world.wizard->options().setChecked(&Options::chkValidate, false);
    EXPECT_EQ(r.run(), u"OK");
    // Both sides are turned into absolute paths, so the comparison does not depend on how the data
    // folder is spelled.
    EXPECT_EQ(r.passes, (std::vector<bool>{false}));
    // No LOG_FILE: the data folder.
    EXPECT_EQ(QFileInfo(r.logPath).absolutePath(), QFileInfo(r.world.program.dataFolder).absoluteFilePath());
}

// Each refusal ends the run before the writer, with the buttons given back.
TEST(AutoRun, RefusalsEndBeforeTheWriter)
{
    QTemporaryDir tmp;
    const QString workbook = tmp.filePath(QStringLiteral("book.xls"));
    // Creates an empty file. It exists, so the run gets past the missing-file refusal and stops at
    // the lack of a sheet.
    QFile(workbook).open(QIODevice::WriteOnly);
    struct Case {
        const char* name;
        QStringList args;
        // Runs after the wizard is set up and before the run, for states that the switches alone
        // do not give. It may be empty.
        std::function<void(shell::Wizard&)> prepare;
        QString result;
    };
    // This path and the next are never created.
    const QString missing = tmp.filePath(QStringLiteral("missing.csv"));
    const QString missingMap = tmp.filePath(QStringLiteral("missing map.dat"));
    const QString profiles = QStringLiteral(HVN_FIXTURES_DIR "/excel/profiles.xls");
    const std::vector<Case> cases = {
        {"no file named", {QStringLiteral("/TXN_TYPE=Invoice")}, [](shell::Wizard& w) { w.options().txtFileName.clear(); },
         QStringLiteral("Error - Please select an import file")},
        {"no data source named", {QStringLiteral("/TXN_TYPE=Invoice")},
         [](shell::Wizard& w) {
             // Blanks alone count as no name. With file type 1 chosen, the refusal asks for a
             // database and not for an import file.
             w.options().txtFileName = QStringLiteral("  ");
             w.options().setFileType(1);
         },
         QStringLiteral("Error - Please connect to a database")},
        {"missing file", invoiceArgs().replaceInStrings(fixture("invoices.csv"), missing), {},
         QStringLiteral("Error - File does not exist! Please enter a valid filename.")},
        {"data source named while File is chosen", {QStringLiteral("/TXN_TYPE=Invoice")},
         [](shell::Wizard& w) { w.options().txtFileName = QStringLiteral("DSN=Sales"); },
         QStringLiteral("Error - File does not exist! Please enter a valid filename.")},
        {"map file missing", invoiceArgs(missingMap), {}, QStringLiteral("Error - Map file does not exist: ") + missingMap},
        {"map names a column the file lacks", invoiceArgs(fixture("foreign_map.dat")), {}, kNothingMapped},
        {"unknown import type", invoiceArgs().replaceInStrings(QStringLiteral("=Invoice"), QStringLiteral("=Invoices")), {},
         QStringLiteral("Error - There is no import type named Invoices")},
        {"type whose writer is not built", invoiceArgs().replaceInStrings(QStringLiteral("=Invoice"), QStringLiteral("=Bill")),
         [](shell::Wizard& w) { (void)w.dispatch().setWriter(QStringLiteral("WriteBill"), {}); },
         QStringLiteral("Error - Importing Bill is not available in this version.")},
        {"workbook without a sheet", {QStringLiteral("/TEXT_FILE=") + workbook, QStringLiteral("/TXN_TYPE=Invoice")}, {},
         QStringLiteral("Error - No sheet, table or query is named for ") + workbook},
        {"sheet switch naming no sheet of the workbook",
         {QStringLiteral("/TEXT_FILE=") + profiles, QStringLiteral("/XL_SHEET=Nope"), QStringLiteral("/TXN_TYPE=Invoice")},
         {}, QStringLiteral("Error - XL_SHEET names no sheet, table or query of ") + profiles + QStringLiteral(": Nope")},
        {"inventory items without a COGS account", invoiceArgs(),
         [](shell::Wizard& w) {
             (void)w.options().selectText(&Options::cboQBItemType, QStringLiteral("Inventory Part"));
             (void)w.options().selectText(&Options::cboQBAssetAccount, QStringLiteral("Inventory Asset"));
             (void)w.options().selectText(&Options::cboQBIncomeAccount, QStringLiteral("Sales"));
         },
         QStringLiteral("Error - Please specify a QuickBooks COGS Account for new items")},
        {"mapped data fails its tests", invoiceArgs(),
         [](shell::Wizard& w) { w.services().validateFG3 = [](shell::Wizard&) { return QStringLiteral("Row 2 is wrong"); }; },
         QStringLiteral("Error - Row 2 is wrong")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so options, services and writers changed by one do not reach
        // the next.
        RunWorld r(c.args);
        // Calling an empty std::function throws, and several cases leave it empty.
        if (c.prepare)
            c.prepare(*r.world.wizard);
        EXPECT_EQ(r.run(), c.result);
        EXPECT_TRUE(r.passes.empty());
        // A refused run leaves the program open, and with Next enabled the wizard can be used
        // again.
        EXPECT_FALSE(r.world.unloaded);
        EXPECT_TRUE(r.world.wizard->nav().nextEnabled);
        // AutoRun itself saves no log on these refusals. The reason gets into a file through
        // runBatch, as the RunBatch test shows.
        EXPECT_TRUE(r.logPath.isEmpty());
    }
}

// The types whose writers never make an item do not need the new-item accounts.
TEST(AutoRun, TypesThatMakeNoItemAreNotStoppedByEmptyItemAccounts)
{
    // Each type is paired with a map the run accepts for it. The customer list needs one of its
    // own, while the others make do with the invoice map.
    const std::vector<std::pair<QString, QString>> runs = {
        {QStringLiteral("Journal Entry"), fixture("invoice_map.dat")},
        {QStringLiteral("Customer List"), fixture("customer_map.dat")},
        {QStringLiteral("Deposit"), fixture("invoice_map.dat")},
        {QStringLiteral("Receive Payment"), fixture("invoice_map.dat")},
        {QStringLiteral("Bill Payment"), fixture("invoice_map.dat")},
        {QStringLiteral("Bank Statement"), fixture("invoice_map.dat")},
        {QStringLiteral("Inventory Adjustment"), fixture("invoice_map.dat")}};
    for (const auto& [type, map] : runs) {
        SCOPED_TRACE(type.toStdString());
        RunWorld r(invoiceArgs(map).replaceInStrings(QStringLiteral("=Invoice"), QStringLiteral("=") + type));
        shell::Wizard& w = *r.world.wizard;
        // Undoes the "Sales" account that RunWorld picks. The box is then enabled again, so the
        // run meets an account that is open for entry but empty.
        w.options().clearAndGrey(&Options::cboQBAccount);
        w.options().cboQBAccount.enabled = true;
        // The invoice map binds few of these fields; the tests of the mapped data are not the point here.
        w.services().validateFG3 = [](shell::Wizard&) { return QString(); };
        // Writers are registered by writer name and not by import type, so the name is looked up
        // first. The type must be known to the dispatch, as the result is used without a test.
        const QString writer = w.dispatch().find(type, false, false)->writerName;
        int calls = 0;
        (void)w.dispatch().setWriter(writer, [&calls](bool) { return ++calls > 0; });
        const QString result = r.run();
        // Reaching the writer is what counts here. The result is only printed to explain a
        // failure, since this writer logs no rows.
        EXPECT_EQ(calls, 1) << result.toStdString();
    }
}

// The two types the run could have refused go through the dispatch with the wizard's field lists:
// bank statements as a transaction type (a validate pass first), classes as one list pass.
TEST(AutoRun, BankStatementsAndClassesRunTheirRegisteredWriters)
{
    // One type to run, with the writer passes expected when validation is on.
    struct Case {
        QString type;
        QString map;
        std::vector<bool> passes;
        QString mappedCaption; // a field of the type's own list that the map binds
    };
    const std::vector<Case> cases = {
        {QStringLiteral("Bank Statement"),
         fixture("bank_statement_over_invoices_map.dat"),
         {true, false},
         QStringLiteral("Payee")},
        {QStringLiteral("Class List"), fixture("class_list_map.dat"), {false}, QStringLiteral("Class Name")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        QStringList args = invoiceArgs(c.map).replaceInStrings(QStringLiteral("=Invoice"), QStringLiteral("=") + c.type);
        // Classes are read from a list file of their own. The bank statement keeps the invoice
        // file, and its map binds the columns of that file.
        if (c.type == u"Class List")
            args.replaceInStrings(fixture("invoices.csv"),
                                  QStringLiteral(HVN_SOURCE_DIR "/tests/listimport/fixtures/classes.csv"));
        RunWorld r(args);
        shell::Wizard& w = *r.world.wizard;
        // On for both types, yet the class list expects a single import pass: for it the option
        // adds no validate pass.
        w.options().setChecked(&Options::chkValidate, true);
        // A separate record, because RunWorld's own one is filled only by the invoice writer.
        std::vector<bool> passes;
        QStringList cells;
        const QString writer = w.dispatch().find(c.type, false, false)->writerName;
        ASSERT_TRUE(w.dispatch().setWriter(writer, [&](bool validate) {
            passes.push_back(validate);
            // Takes the first data row's value by caption, which shows that the grid carries the
            // type's own field list and that the map filled it.
            cells << w.fg3().cell(1, c.mappedCaption);
            return true;
        }));
        EXPECT_EQ(r.run(), u"OK") << r.world.said().join(u'|').toStdString();
        EXPECT_EQ(passes, c.passes);
        // value(0) gives an empty string if the writer never ran, so the check fails instead of
        // reading past the end.
        EXPECT_FALSE(cells.value(0).isEmpty());
    }
}

// A file without data rows imports nothing and ends the program, but says so, in a box and in
// the batch log, so a scheduled run that found an empty export is not silent.
TEST(AutoRun, FileWithOnlyItsHeaderEndsWithAMessageAndALog)
{
    // The first turn answers boxes with the test's prompter, the second with the prompter of a
    // hidden run. The log must come out the same.
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden);
        RunWorld r(invoiceArgs().replaceInStrings(fixture("invoices.csv"), fixture("header_only.csv")));
        core::BatchPrompter batch(r.world.program.msgBoxTitle());
        if (hidden)
            r.world.program.prompter = &batch;
        // runBatch makes its own log, so logPath is not filled here and the file is opened below
        // by its expected name.
        const QString result = runBatch(r.world.program, *r.world.wizard, {},
                                        [] { return QDateTime(QDate(2026, 3, 5), QTime(7, 4, 9)); });
        const QStringList said = hidden ? batch.said() : r.world.said();
        // The batch prompter is destroyed before the world, so the program must not keep pointing
        // at it. It is put back ahead of the ASSERTs, which may leave the test early.
        r.world.program.prompter = &r.world.prompter;
        EXPECT_EQ(result, u"OK");
        EXPECT_TRUE(r.world.unloaded);
        EXPECT_TRUE(r.passes.empty());
        // Exactly one message: the run may not add a second box about the same file.
        ASSERT_EQ(said.size(), 1) << said.join(u'|').toStdString();
        EXPECT_TRUE(said.front().contains(QStringLiteral("no data rows"))) << said.front().toStdString();
        QFile f(r.world.program.dataFolder + QStringLiteral("/HVN Log - 2026-03-05-070409.txt"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        // Once, whichever way the message reached the log.
        EXPECT_EQ(text.count(QStringLiteral("no data rows")), 1) << text.toStdString();
        EXPECT_TRUE(text.contains(fixture("header_only.csv")));
        f.remove(); // the data folder is the test program's, shared by both turns
    }
}

TEST(RunBatch, HiddenFailureLeavesItsMessagesAndReasonInTheLog)
{
    // The foreign map names a column that the invoice file lacks, so the run is refused after the
    // map has been read.
    RunWorld r(invoiceArgs(fixture("foreign_map.dat")));
    core::BatchPrompter batch(r.world.program.msgBoxTitle());
    r.world.program.prompter = &batch;
    const QString result = runBatch(r.world.program, *r.world.wizard, {},
                                    [] { return QDateTime(QDate(2026, 3, 5), QTime(7, 4, 9)); });
    r.world.program.prompter = &r.world.prompter;
    EXPECT_EQ(result, kNothingMapped);
    QFile f(r.world.program.dataFolder + QStringLiteral("/HVN Log - 2026-03-05-070409.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Saved map does not match one or more fields")));
    // The reason is the last line of the log, after the messages that the hidden prompter
    // collected.
    EXPECT_TRUE(text.endsWith(QStringLiteral("HVN AutoRun: ") + kNothingMapped + QStringLiteral("\r\n")));
}

// The transaction log spills to a temporary folder that is full: the batch log still lists every
// row the run counts; a log file that cannot be read back makes the run fail and say so.
TEST(AutoRun, AFullTemporaryFolderLeavesEveryRowInTheLogOrFailsTheRun)
{
    // The first turn is a spill that can still be read back, the second one that cannot.
    for (const bool readable : {true, false}) {
        SCOPED_TRACE(readable);
        QTemporaryDir logs;
        RunWorld r(invoiceArgs() + QStringList{QStringLiteral("/LOG_FILE=") + logs.path()});
        r.world.wizard->options().setChecked(&Options::chkValidate, false);
        // A named object, because it has to last through run(); a temporary would be gone before
        // the run began. It is made after the world, so the setup is not affected.
        const hvn::spilltest::SpillFileOfTheTest full(readable ? 200 : qint64(1) << 30, readable, 0, 1);
        const QString result = r.run();
        const QStringList lines = r.logLines();
        if (readable) {
            EXPECT_EQ(result, u"OK");
            // The tabs on both sides match the status cell alone, so the closing line "Rows
            // imported: 4" is not counted.
            EXPECT_EQ(lines.filter(QStringLiteral("\tImported\t")).size(), 4) << lines.join(u'|').toStdString();
            EXPECT_EQ(lines.last(), QStringLiteral("Rows imported: 4 (0 with a remark). Rows not imported: 0."));
        } else {
            // Only the start is compared, as more text may follow.
            EXPECT_TRUE(result.startsWith(QStringLiteral("Error - The transaction log is incomplete")))
                << result.toStdString();
            // A scheduler sees only the exit code, so an incomplete log must not end as 0.
            EXPECT_NE(shell::autoRunExitCode(result, false), 0);
            // The log is still saved in this case, and gives the reason once.
            EXPECT_EQ(lines.filter(QStringLiteral("The transaction log is incomplete")).size(), 1)
                << lines.join(u'|').toStdString();
        }
    }
}

} // namespace
} // namespace hvn::batch
