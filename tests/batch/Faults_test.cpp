// What a hidden run leaves when something goes wrong: a source or map it cannot read, a
// company file it cannot write, a log folder it cannot use. Each run exits non-zero with the
// reason on standard error, the company file holds only whole transactions, and the log names
// the reason and accounts for every row the run reached.
#include "HiddenMachine.h"

#include "batch/AutoRun.h"
#include "objlib/store/Db.h"
#include "objlib/Listing.h"
#include "shell/Roads.h"
#include "shell/WizardTestSupport.h"
#include "support/ShortLockStall.h"
#include "support/ZipWriter.h"

#include <QFileDevice>
#include <functional>
#include <sqlite3.h>
#include <unistd.h>

namespace hvn::batch {
namespace {

using namespace testing;

// A sheet part around what a hostile workbook repeats.
const QByteArray kBombHead = "<?xml version=\"1.0\"?><worksheet><sheetData><row r=\"1\">";
const QByteArray kBombTail = "</row></sheetData></worksheet>";

// What a case changes of an ordinary run of invoices.csv.
struct RunSetup {
    QString source = kFixtures + QStringLiteral("invoices.csv");
    QString map = kFixtures + QStringLiteral("invoice_map.dat");
    QStringList run{QStringLiteral("/AUTORUN"), QStringLiteral("/HIDE")};
    QProcessEnvironment env; // added to the run's own
};

// Another user for a file's own permissions to count: the superuser writes a read-only file.
QStringList asNobody(Machine& m)
{
    for (const QString& path : {m.dir.path(), m.home})
        QFile::setPermissions(path, QFileDevice::Permissions(0x7777));
    if (geteuid() != 0)
        return {};
    return {QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
            QStringLiteral("--clear-groups")};
}

struct FaultCase {
    const char* name;
    std::function<void(Machine&, RunSetup&)> prepare;
    QString reason;   // on standard error and in the log
    QString logged;   // a further message the log keeps ("": none asked for)
    int rowLines;     // row lines of the log: every row the run reached
    bool companyKept; // the company file as before the run
};

TEST(Faults, EachFailureExitsNonZeroSaysWhyAndLeavesOnlyWholeTransactions)
{
    // Held during the run, as another program writing the company file would.
    std::unique_ptr<objlib::Db> lock;
    const std::vector<FaultCase> cases = {
        {"map of nothing but noise",
         [](Machine& m, RunSetup& s) { s.map = writeBytes(m, "noise map.dat", "\xff\xfe\x00,\x01\r\n\"\r\n,,,,\r\n"); },
         QStringLiteral("Error - No data fields were mapped"), {}, 0, true},
        {"malformed Quicken export",
         [](Machine& m, RunSetup& s) { s.source = writeBytes(m, "broken.qif", "!Type:Bank\nD99/99/99\nT1\n^\n"); },
         QStringLiteral("Error - The import file could not be loaded"), QStringLiteral("Error converting Quicken file"),
         0, true},
        {"truncated workbook",
         [](Machine& m, RunSetup& s) {
             const QByteArray whole = fileBytes(kFixtures + QStringLiteral("invoices.xlsx"));
             s.source = writeBytes(m, "cut.xlsx", whole.left(whole.size() / 2));
             s.run << QStringLiteral("/XL_SHEET=Invoices");
         },
         QStringLiteral("Error - "), QStringLiteral("cut.xlsx"), 0, true},
        {"workbook whose sheet XML is cut short after row 3",
         [](Machine&, RunSetup& s) {
             s.source = kFixtures + QStringLiteral("invoices_cut_sheet.xlsx");
             s.run << QStringLiteral("/XL_SHEET=Invoices");
         },
         QStringLiteral("is damaged: its part xl/worksheets/sheet1.xml is cut short"), QStringLiteral("invoices_cut_sheet.xlsx"),
         0, true},
        {"workbook without its sheet part",
         [](Machine&, RunSetup& s) {
             s.source = kFixtures + QStringLiteral("invoices_no_sheet.xlsx");
             s.run << QStringLiteral("/XL_SHEET=Invoices");
         },
         QStringLiteral("is damaged: the part of its sheet \"Invoices\""), QStringLiteral("invoices_no_sheet.xlsx"), 0, true},
        {"workbook cut to its first 3,000 bytes",
         [](Machine& m, RunSetup& s) {
             s.source = writeBytes(m, "first3000.xlsx", fileBytes(kFixtures + QStringLiteral("invoices.xlsx")).left(3000));
             s.run << QStringLiteral("/XL_SHEET=Invoices");
         },
         QStringLiteral("first3000.xlsx is damaged: its zip directory cannot be read"), QStringLiteral("could not be loaded"), 0,
         true},
        {"xls with one record's length changed by one byte",
         [](Machine& m, RunSetup& s) {
             QByteArray xls = fileBytes(kFixtures + QStringLiteral("invoices.xls"));
             // The twelfth text cell, in the middle of the data rows.
             qsizetype at = -1;
             for (int i = 0; i < 12; ++i)
                 at = xls.indexOf(QByteArray("\xfd\x00\x0a\x00", 4), at + 1);
             ASSERT_GT(at, 0);
             xls[at + 2] = '\x0b';
             s.source = writeBytes(m, "altered.xls", xls);
             s.run << QStringLiteral("/XL_SHEET=Invoices");
         },
         QStringLiteral("altered.xls is damaged: "), QStringLiteral("could not be loaded"), 0, true},
        {"workbook of a megabyte holding one cell of a gigabyte of text",
         [](Machine& m, RunSetup& s) {
             s.source = writeBytes(m, "text_bomb.xlsx",
                                   hvn::test::xlsxOf({kBombHead + "<c r=\"A1\" t=\"inlineStr\"><is><t>", QByteArray(1 << 20, 'x'), 1024,
                                                 "</t></is></c>" + kBombTail}));
             s.run << QStringLiteral("/XL_SHEET=Sheet1");
         },
         QStringLiteral("text_bomb.xlsx is damaged: its cell A1 of sheet \"Sheet1\" holds more than 32767 characters"),
         QStringLiteral("could not be loaded"), 0, true},
        {"workbook of a megabyte holding a gigabyte of blanks",
         [](Machine& m, RunSetup& s) {
             s.source = writeBytes(m, "blank_bomb.xlsx", hvn::test::xlsxOf({kBombHead, QByteArray(1 << 20, ' '), 1024, kBombTail}));
             s.run << QStringLiteral("/XL_SHEET=Sheet1");
         },
         QStringLiteral("blank_bomb.xlsx is damaged: its part xl/worksheets/sheet1.xml holds more than 1 MB of text or blanks"),
         QStringLiteral("could not be loaded"), 0, true},
        {"company file that is no company file",
         [](Machine& m, RunSetup&) { m.company = writeBytes(m, "notes.db", "just some notes\n"); },
         QStringLiteral("is not a company file"), {}, 0, true},
        {"company file another program is writing",
         [&lock](Machine& m, RunSetup& s) {
             lock = std::make_unique<objlib::Db>();
             ASSERT_TRUE(lock->open(m.company, false));
             ASSERT_TRUE(lock->exec("BEGIN IMMEDIATE"));
             s.env.insert(QString::fromLatin1(hvn::test::kLockStallVariable), QString::fromLatin1(hvn::test::kShortLockStall));
         },
         QStringLiteral("in use by another program"), {}, 4, true},
        {"read-only company file",
         [](Machine& m, RunSetup&) {
             QFile::setPermissions(m.company, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
             m.wrapper = asNobody(m);
         },
         QStringLiteral("is read-only"), {}, 0, true},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        m.saveWizardSettings();
        RunSetup s;
        c.prepare(m, s);
        const QString invoices = m.show(QStringLiteral("Invoice"));
        const QString customers = m.show(QStringLiteral("Customer"));
        const Outcome o = m.hvn(s.source, s.map, s.run, s.env);
        if (lock) {
            (void)lock->exec("ROLLBACK");
            lock.reset();
        }
        EXPECT_EQ(o.exitCode, 1) << o.err.toStdString();
        EXPECT_TRUE(o.err.contains(c.reason)) << o.err.toStdString();
        if (c.companyKept && m.company.endsWith(u"company.db")) {
            EXPECT_EQ(m.show(QStringLiteral("Invoice")), invoices);
            EXPECT_EQ(m.show(QStringLiteral("Customer")), customers);
        }
        const QString log = m.onlyLog();
        EXPECT_TRUE(log.contains(c.reason)) << log.toStdString();
        EXPECT_TRUE(log.contains(c.logged)) << log.toStdString();
        int rows = 0;
        for (const QString& line : log.split(QStringLiteral("\r\n")))
            rows += line.count(u'\t') > 3 && !line.startsWith(u"Date/Time") ? 1 : 0;
        EXPECT_EQ(rows, c.rowLines) << log.toStdString();
    }
}

// Neither the LOG_FILE folder nor the data folder takes the log: every row's status goes to
// standard error and the run says it lost its log, though the rows went in.
TEST(Faults, ALogNoFolderTakesGoesToStandardErrorAndFailsTheRun)
{
    Machine m;
    m.saveWizardSettings();
    // The data folder's place is taken by a file, so the folder cannot be made.
    ASSERT_TRUE(QDir().mkpath(m.home + QStringLiteral("/Documents")));
    (void)writeBytes(m, "home/Documents/01 Halvern Rodoredo 5.0", "in the way");
    const Outcome o = m.hvn(kFixtures + QStringLiteral("invoices.csv"), kFixtures + QStringLiteral("invoice_map.dat"),
                            {QStringLiteral("/AUTORUN"), QStringLiteral("/HIDE"), QStringLiteral("/LOG_FILE=/proc")});
    EXPECT_EQ(o.exitCode, 1) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QStringLiteral("Error - The batch log could not be written"))) << o.err.toStdString();
    EXPECT_EQ(o.err.count(QStringLiteral("\tImported\t")), 4) << o.err.toStdString();
    EXPECT_EQ(shownColumn(m.show(QStringLiteral("Invoice")), QStringLiteral("RefNumber")).size(), 4);
}

// The run inside the test program, over the real writers, so that a fault can be put into the
// object library and Stop pressed at a chosen row. Invoices B-1001 (two rows), B-1002, B-1003.
struct InProcessRun {
    shell::testing::WizardWorld world;
    core::BatchPrompter batch;
    int pumps = 0;
    int stopAfterRow = 0; // the row whose pending window events bring the Stop; 0: none

    explicit InProcessRun(bool validate)
        : world({QStringLiteral("/AUTORUN"), QStringLiteral("/HIDE"), QStringLiteral("/DELIMITER=Comma"),
                 QStringLiteral("/TXN_TYPE=Invoice"),
                 QStringLiteral("/TEXT_FILE=") + kFixtures + QStringLiteral("invoices.csv"),
                 QStringLiteral("/MAP_FILE=") + kFixtures + QStringLiteral("invoice_map.dat")})
    {
        shell::WizardUi ui;
        ui.unload = [this] { world.unloaded = true; };
        ui.pumpEvents = [this] {
            if (++pumps == stopAfterRow)
                world.wizard->StopImport = true;
        };
        world.wizard->setUi(ui);
        EXPECT_TRUE(world.wizard->Init()) << world.said().join(u'|').toStdString();
        world.program.autoRunMode = true;
        settings::Options& o = world.wizard->options();
        o.setChecked(&settings::Options::chkHasFieldNames, true);
        o.setChecked(&settings::Options::chkValidate, validate);
        (void)o.selectText(&settings::Options::cboQBAccount, QStringLiteral("Sales"));
        world.program.prompter = &batch;
    }
    ~InProcessRun() { objlib::testhooks::clearCommitFault(); }

    // The exit status the hidden run would give, its log's row lines, the invoices' references.
    int exitCode = -1;
    QString result;
    std::vector<QStringList> rowLines;
    QStringList refs;
    QString said;

    void run()
    {
        const QDateTime at(QDate(2026, 3, 5), QTime(7, 4, 9));
        result = runBatch(world.program, *world.wizard, {}, [at] { return at; });
        world.program.prompter = &world.prompter;
        exitCode = shell::autoRunExitCode(result, world.wizard->rowsLeftOut());
        said = batch.said().join(u'\n');
        const QString log = QString::fromUtf8(
            fileBytes(world.program.dataFolder + QStringLiteral("/HVN Log - 2026-03-05-070409.txt")));
        QFile::remove(world.program.dataFolder + QStringLiteral("/HVN Log - 2026-03-05-070409.txt"));
        QStringList header;
        for (const QString& line : log.split(QStringLiteral("\r\n"))) {
            if (line.startsWith(u"Date/Time\tStatus\t"))
                header = line.split(u'\t');
            else if (!header.isEmpty() && line.count(u'\t') == header.size() - 1)
                rowLines.push_back(line.split(u'\t'));
        }
        const int ref = int(header.indexOf(QStringLiteral("RefNumber")));
        for (QStringList& cells : rowLines)
            cells = QStringList{cells.value(1), cells.value(ref)};
        objlib::CompanyFile file;
        QString listing, error;
        EXPECT_TRUE(file.open(world.path(QStringLiteral("company.db")), nullptr));
        EXPECT_TRUE(objlib::listingCsv(file, QStringLiteral("Invoice"), &listing, &error)) << error.toStdString();
        refs = shownColumn(listing, QStringLiteral("RefNumber"));
    }
};

const QStringList kRefs = {QStringLiteral("B-1001"), QStringLiteral("B-1001"), QStringLiteral("B-1002"),
                           QStringLiteral("B-1003")};
const QString kImported = QStringLiteral("Imported");
const QString kStopped = QStringLiteral("Not imported: the import was stopped");

// Each row's log line in file order: its reference, and a status that is the one given or,
// for a refused row, holds the piece given after "refused: ". One line per row.
void expectRowStatuses(const InProcessRun& r, const QStringList& statuses)
{
    ASSERT_EQ(r.rowLines.size(), std::size_t(kRefs.size()));
    const QString refused = QStringLiteral("refused: ");
    for (int i = 0; i < kRefs.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const QStringList& line = r.rowLines[std::size_t(i)];
        EXPECT_EQ(line.at(1), kRefs.at(i));
        if (statuses.at(i).startsWith(refused)) {
            EXPECT_NE(line.at(0), kImported);
            EXPECT_TRUE(line.at(0).contains(statuses.at(i).mid(refused.size()))) << line.at(0).toStdString();
        } else {
            EXPECT_EQ(line.at(0), statuses.at(i));
        }
    }
}

// A commit of the company file fails in the middle of the file, after its writes were made.
// Commits in order: customer made, two items, B-1001 (4); customer made, item, B-1002 (7);
// customer updated, B-1003. A customer whose row gives no address cell is not filled again.
TEST(Faults, ASaveThatFailsMidFileLeavesWholeTransactionsAndLogsEveryRow)
{
    struct Case {
        const char* name;
        int commitsToPass;
        int code;
        QStringList statuses;
        QStringList refs;
        int exitCode;
        QString reason; // in the result and on standard error
    };
    const std::vector<Case> cases = {
        {"the second invoice refused",
         6,
         SQLITE_ERROR,
         {kImported, kImported, u"refused: hvn_injected_commit_fault"_qs, kImported},
         {u"B-1001"_qs, u"B-1001"_qs, u"B-1003"_qs},
         2,
         {}},
        // The item is not made, so the invoice that cites it is refused whole: the first line
        // that cites it gives the refusal, the other row names that row.
        {"an item of the first invoice refused",
         1,
         SQLITE_ERROR,
         {u"refused: Invalid reference to Item \"Widget\""_qs, u"Not imported: row 1 of this transaction failed"_qs,
          kImported, kImported},
         {u"B-1002"_qs, u"B-1003"_qs},
         2,
         {}},
        {"the disk full at the second invoice",
         6,
         SQLITE_FULL,
         {kImported, kImported, u"refused: the disk holding the company file is full"_qs, kStopped},
         {u"B-1001"_qs, u"B-1001"_qs},
         1,
         u"the disk holding the company file is full"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InProcessRun r(false);
        objlib::testhooks::failCommitAfter(c.commitsToPass, c.code);
        r.run();
        EXPECT_EQ(r.exitCode, c.exitCode) << r.result.toStdString();
        EXPECT_EQ(r.refs, c.refs);
        expectRowStatuses(r, c.statuses);
        EXPECT_TRUE(r.result.contains(c.reason)) << r.result.toStdString();
        EXPECT_TRUE(r.said.contains(c.reason)) << r.said.toStdString();
    }
}

// The file taken by another program in the middle of the validation: the run gives up, the row
// whose write met the lock keeps that refusal as its own status, and only the rows never reached
// are logged as such; nothing is imported.
TEST(Faults, AValidationTheFileInUseEndsKeepsEachRowsOwnStatus)
{
    for (int commitsToPass : {1, 4}) {
        SCOPED_TRACE(commitsToPass);
        InProcessRun r(true);
        objlib::testhooks::failCommitAfter(commitsToPass, SQLITE_BUSY);
        r.run();
        EXPECT_EQ(r.exitCode, 1) << r.result.toStdString();
        EXPECT_TRUE(r.result.contains(u"in use by another program"_qs)) << r.result.toStdString();
        EXPECT_EQ(r.refs, QStringList());
        ASSERT_EQ(r.rowLines.size(), std::size_t(kRefs.size()));
        int own = 0;
        for (std::size_t i = 0; i < r.rowLines.size(); ++i) {
            SCOPED_TRACE(i + 1);
            const QString& status = r.rowLines[i].at(0);
            EXPECT_EQ(r.rowLines[i].at(1), kRefs.at(int(i)));
            if (status.contains(u"in use by another program"_qs))
                ++own;
            else
                EXPECT_EQ(status, u"Not imported: the import ended before this row"_qs);
        }
        EXPECT_GE(own, 1);
    }
}

// Stop pressed at each row, with and without the validate pass: only transactions whose rows
// were all read are saved, every row is logged, and a run that left rows out says so.
TEST(Faults, StopAtEachRowSavesOnlyWholeTransactions)
{
    struct Case {
        bool validate;
        int stopAfterRow;
        int imported; // rows of whole transactions read before the Stop
        QStringList refs;
    };
    const std::vector<Case> cases = {
        {false, 1, 0, {}},
        {false, 2, 2, {u"B-1001"_qs, u"B-1001"_qs}},
        {false, 3, 3, {u"B-1001"_qs, u"B-1001"_qs, u"B-1002"_qs}},
        {false, 4, 4, kRefs}, // the last row was read: nothing is left out
        {true, 1, 0, {}},
        {true, 3, 0, {}},
        {true, 4, 0, {}}, // a Stop during validation imports nothing, even at its last row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("validate %1, stop after row %2").arg(c.validate).arg(c.stopAfterRow).toStdString());
        InProcessRun r(c.validate);
        r.stopAfterRow = c.stopAfterRow;
        r.run();
        EXPECT_EQ(r.refs, c.refs);
        QStringList statuses;
        for (int i = 0; i < kRefs.size(); ++i)
            statuses << (i < c.imported ? kImported : kStopped);
        expectRowStatuses(r, statuses);
        EXPECT_EQ(r.result, u"OK"_qs);
        EXPECT_EQ(r.exitCode, c.imported == kRefs.size() ? 0 : 2);
    }
}

} // namespace
} // namespace hvn::batch
