// The program itself run hidden, as a scheduler starts it: no display, a home of its own,
// the reason of a failure on standard error and the company file read back with its tool.
#include "HiddenMachine.h"
#include "objlib/AppObject.h"
#include "support/OpenReceivables.h"
#include "objlib/ListManagers.h"
#include "txn/banking/InventoryAdjustmentWriter.h"
#include "txn/common/WriterFrame.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace hvn::batch {
namespace {

using namespace testing;

// Each case is proved by comparison: the invoice and customer listings are taken as text before
// the run and must be identical afterwards. The failure itself has to show in three places, the
// exit code, standard error and the batch log, and the same reason text is looked for in the last
// two.
TEST(HiddenRun, FailuresExitNonZeroWithTheReasonAndWriteNothing)
{
    // The name serves only to label a failed case in the test output. The reason is matched as a
    // part of the longer text on standard error and in the log, so prefixes and timestamps around
    // it do not matter.
    struct Case {
        const char* name;
        QString textFile, map, reason;
    };
    // The two cases fail on different inputs: the first pairs a good map with a path where no file
    // is, the second a file that exists with a map made for other columns. A new case needs its
    // exact message, since that text is searched for word for word.
    const std::vector<Case> cases = {
        {"source file missing", kFixtures + QStringLiteral("no such file.csv"),
         kFixtures + QStringLiteral("invoice_map.dat"),
         QStringLiteral("Error - File does not exist! Please enter a valid filename.")},
        {"map names a column the file lacks", kFixtures + QStringLiteral("invoices.csv"),
         kFixtures + QStringLiteral("foreign_map.dat"),
         QStringLiteral("Error - No data fields were mapped to the QuickBooks fields. Map each field in Red with a field "
                        "from the import file")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh machine per case keeps the cases apart: its home starts without logs, so the
        // single log asserted below can only come from this run, and the company file holds
        // nothing left by the case before.
        Machine m;
        m.saveWizardSettings();
        const QString invoicesBefore = m.show(QStringLiteral("Invoice"));
        // Customers are compared as well as invoices, because an import may create the names it
        // meets before it reaches the transaction; an unchanged invoice list alone would not show
        // a customer left behind.
        const QString customersBefore = m.show(QStringLiteral("Customer"));
        const Outcome o = m.hvn(c.textFile, c.map);
        EXPECT_NE(o.exitCode, 0);
        // runProgram answers -1 both for a run killed after its 60 seconds and for one that
        // crashed. Since -1 also differs from 0, the check above would take a hang for a proper
        // failure without this second one.
        EXPECT_NE(o.exitCode, -1) << "did not end";
        EXPECT_TRUE(o.err.contains(c.reason)) << o.err.toStdString();
        EXPECT_EQ(m.show(QStringLiteral("Invoice")), invoicesBefore);
        EXPECT_EQ(m.show(QStringLiteral("Customer")), customersBefore);
        // The reason is in the batch log too, for whoever finds the run later.
        const QStringList logs = m.batchLogs();
        // This has to be fatal, as the next line takes the first entry of the list and an empty
        // list has none.
        ASSERT_EQ(logs.size(), 1);
        QFile log(logs.first());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(c.reason));
    }
}

// The reason is not spelled out here, as in the test above, but taken from standard error and then
// looked for in the log. The test therefore holds whatever wording the failure to open has, as
// long as both places say the same.
TEST(HiddenRun, AStartThatCannotOpenTheCompanyFileLeavesItsReasonInTheLog)
{
    Machine m;
    m.saveWizardSettings();
    // The constructor has already made a real company file; only the path is changed afterwards.
    // hvn() reads this member when it builds /QB_COMPANY_PATH, so the program is pointed at a name
    // where no file exists.
    m.company = m.dir.filePath(QStringLiteral("no such company.db"));
    const Outcome o = m.hvn(kFixtures + QStringLiteral("invoices.csv"), kFixtures + QStringLiteral("invoice_map.dat"));
    EXPECT_NE(o.exitCode, 0);
    EXPECT_NE(o.exitCode, -1) << "did not end";
    const qsizetype at = o.err.indexOf(QStringLiteral("HVN AutoRun: Error - "));
    ASSERT_GE(at, 0) << o.err.toStdString();
    // The offset 13 is the length of "HVN AutoRun: ", so the reason starts at "Error - ". It runs
    // to the end of standard error, and trimmed() takes off the closing line break, which would
    // otherwise have to match the log's own line ending.
    const QString reason = o.err.mid(at + 13).trimmed();
    // "Error - " is 8 characters long, and after trimming a bare prefix would be 7. More than 8
    // therefore means that some text follows the prefix.
    EXPECT_GT(reason.size(), 8) << "the reason itself, not only that start-up ended";
    const QStringList logs = m.batchLogs();
    ASSERT_EQ(logs.size(), 1);
    QFile log(logs.first());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(reason)) << reason.toStdString();
}

// The fixture is its own expected result: its rows are read here and compared first with the cells
// of the log, then with the listing of the company file. Changing the fixture's values needs no
// change here, but changing its number of rows or its column order does.
TEST(HiddenRun, ImportsTheInvoicesAndLogsOneLinePerRow)
{
    Machine m;
    m.saveWizardSettings();
    const Outcome o = m.hvn(kFixtures + QStringLiteral("invoices.csv"), kFixtures + QStringLiteral("invoice_map.dat"));
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();

    QFile source(kFixtures + QStringLiteral("invoices.csv"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const std::vector<QStringList> rows = csvRows(QString::fromUtf8(source.readAll()));
    // One caption row and four data rows. The count is fixed here because the summary line
    // expected further down names the 4 as text.
    ASSERT_EQ(rows.size(), 5u);

    const QStringList logs = m.batchLogs();
    ASSERT_EQ(logs.size(), 1);
    QFile log(logs.first());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(log.readAll());
    // The log must end with a complete line. The final line break is then cut off, since split()
    // would otherwise return an empty last element and the line count below would be one too high.
    ASSERT_TRUE(text.endsWith(u"\r\n"));
    text.chop(2);
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // A line per row under the header, then the count of the rows.
    ASSERT_EQ(lines.size(), int(rows.size()) + 1) << text.toStdString();
    // takeLast() checks the summary and removes it in one step. With the header at index 0 and the
    // summary gone, lines.at(r) is the log line of rows[r], which the loop below relies on: of 6
    // lines, 0 is the header, 1 to 4 are the rows and 5 was the summary.
    EXPECT_EQ(lines.takeLast(), QStringLiteral("Rows imported: 4 (0 with a remark). Rows not imported: 0."));
    const QStringList header = lines.first().split(u'\t');
    EXPECT_EQ(header.mid(0, 2), (QStringList{QStringLiteral("Date/Time"), QStringLiteral("Status")}));
    const QStringList captions = rows.front();
    for (std::size_t r = 1; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        const QStringList cells = lines.at(int(r)).split(u'\t');
        ASSERT_EQ(cells.size(), header.size());
        EXPECT_EQ(cells.at(1), u"Imported");
        // Log cells are found by caption and not by position, because the log puts its own
        // columns, such as the time and the status, before those of the source. Cell c of the file
        // is thus compared with whatever log column carries the same caption.
        for (int c = 0; c < captions.size(); ++c)
            EXPECT_EQ(cells.at(int(header.indexOf(captions.at(c)))), rows[r].at(c)) << captions.at(c).toStdString();
    }

    // One line per item line: each invoice with its lines in the file's order.
    const std::vector<QStringList> shown = csvRows(m.show(QStringLiteral("Invoice")));
    // The listing has a caption line and one line per item line, and each row of the fixture gives
    // one item line, so both tables have 5 entries and share the index r below.
    ASSERT_EQ(shown.size(), rows.size());
    const int ref = int(shown.front().indexOf(QStringLiteral("RefNumber")));
    const int customer = int(shown.front().indexOf(QStringLiteral("CustomerName")));
    const int item = int(shown.front().indexOf(QStringLiteral("ItemLine.ItemName")));
    // indexOf gives -1 for a caption that is not there, so the smallest of the three tells whether
    // any is absent. It must be fatal, because the indexes go straight into at(), which does not
    // accept -1.
    ASSERT_GE(std::min({ref, customer, item}), 0);
    for (std::size_t r = 1; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        // The numbers 0, 1 and 3 are the fixture's own column positions for reference, customer
        // and item. Comparing line r with row r also proves that the order of the file was kept.
        EXPECT_EQ(shown[r].at(ref), rows[r].at(0));
        EXPECT_EQ(shown[r].at(customer), rows[r].at(1));
        EXPECT_EQ(shown[r].at(item), rows[r].at(3));
    }
}

// One sound row and one bad row show the middle outcome between success and refusal: the run exits
// 2, G-1 is in the company file and G-2 is not.
TEST(HiddenRun, RowsLeftOutMakeTheRunExitTwoWithTheSummaryInTheLog)
{
    Machine m;
    m.saveWizardSettings();
    const QString csv = m.dir.filePath(QStringLiteral("some bad.csv"));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The rows follow the column order of the shared invoice map. G-2 differs from G-1 in its item
    // name, which ends in the colon that separates a parent from its child and so names no child;
    // that is what gets the row left out.
    f.write("RefNumber,Customer,Transaction Date,Item,Description,Quantity,Price\r\n"
            "G-1,Ann Baker,03/01/2026,Widget,Blue widget,2,10.00\r\n"
            "G-2,Ann Baker,03/01/2026,Bad:,No parent,1,5.00\r\n");
    // QFile buffers what is written. The file must be closed before the program starts, or the
    // other process could find it empty or cut short.
    f.close();
    const Outcome o = m.hvn(csv, kFixtures + QStringLiteral("invoice_map.dat"));
    EXPECT_EQ(o.exitCode, 2) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QStringLiteral("some rows were not imported"))) << o.err.toStdString();
    const QStringList logs = m.batchLogs();
    ASSERT_EQ(logs.size(), 1);
    QFile log(logs.first());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Invoices Imported to QuickBooks. Exceptions occurred.")))
        << text.toStdString();
    // No log window opens in a hidden run: the summary points to the log it is in.
    EXPECT_FALSE(text.contains(QStringLiteral("will now load"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Each row's status is in this batch log"))) << text.toStdString();
    EXPECT_TRUE(m.show(QStringLiteral("Invoice")).contains(QStringLiteral("G-1")));
    EXPECT_FALSE(m.show(QStringLiteral("Invoice")).contains(QStringLiteral("G-2")));
}

// A reference is a key: truncation never cuts one, so two references that share their first
// characters never become one invoice number. A reference longer than its column is refused on
// its row and nothing is written.
TEST(HiddenRun, TruncatedReferencesAreRefusedNeverMerged)
{
    // Both references are 15 characters long and share the first 14, "ORDER-2026-000". Cut to any
    // shorter length they would be equal, and two orders of different customers would end up under
    // one number.
    Machine m;
    m.saveWizardSettings();
    m.saveSetting(QStringLiteral("TruncateFields"));
    const QString csv = m.csv("long refs.csv", "ORDER-2026-0001,T Co,03/01/2026,Widget,Blue,1,10.00\r\n"
                                               "ORDER-2026-0002,U Co,03/01/2026,Gadget,Red,1,20.00\r\n");
    const Outcome o = m.hvn(csv, kFixtures + QStringLiteral("invoice_map.dat"));
    // Exit 1 and not 2: the file is refused as a whole. Both rows are named on standard error, so
    // the check does not stop at the first reference that is too long.
    EXPECT_EQ(o.exitCode, 1) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QStringLiteral("Row 1, RefNumber: \"ORDER-2026-0001\""))) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QStringLiteral("Row 2, RefNumber: \"ORDER-2026-0002\""))) << o.err.toStdString();
    // shownColumn returns an empty list for a listing with no lines as well as for one with only
    // its caption line, so this holds in either form as long as no invoice was written.
    EXPECT_EQ(shownColumn(m.show(QStringLiteral("Invoice")), QStringLiteral("RefNumber")), QStringList());
}

// The words the account list defines pass the field lengths, with truncation ticked too, and are
// saved as they say: an inactive account stays inactive, a liability keeps its type; a word too
// long for its column is refused whole, never cut into another word.
TEST(HiddenRun, AccountListWordsFitTheirColumnsAndAreNeverCut)
{
    // The test has two halves on two machines: the first saves words that fit and reads them back,
    // the second offers a word that is too long and expects refusal. Truncation and validation are
    // ticked in both, so the difference in outcome comes from the word alone.
    Machine m;
    m.saveWizardSettings();
    m.saveSetting(QStringLiteral("TruncateFields"));
    m.saveSetting(QStringLiteral("ValidateFile"));
    const QString csv = m.dir.filePath(QStringLiteral("accounts words.csv"));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Each row has six cells, the three between type and state left blank. "Other Current
    // Liability" has 23 characters, which makes it the long but valid word of the first half.
    f.write("Account Name,Account Type,Description,Number,Bank Account Number,Is Active\r\n"
            "Accrued Wages,Other Current Liability,,,,Inactive\r\n"
            "Petty Cash,Bank,,,,Active\r\n");
    f.close();
    const Outcome o = m.hvn(csv, kFixtures + QStringLiteral("account_list_map.dat"),
                            {QStringLiteral("/AUTORUN"), QStringLiteral("/HIDE")}, {}, QStringLiteral("Account List"));
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    const std::vector<QStringList> rows = csvRows(m.show(QStringLiteral("Account")));
    ASSERT_FALSE(rows.empty());
    // The lookup is by caption on each call, so the test does not depend on the order of the
    // columns in the tool's listing.
    const auto col = [&](const char* name) { return int(rows.front().indexOf(QString::fromLatin1(name))); };
    // A new company file has accounts of its own, so the listing is filtered to the two names from
    // the CSV before comparing. The comparison is ordered: Accrued Wages has to be listed before
    // Petty Cash.
    QStringList got;
    for (std::size_t r = 1; r < rows.size(); ++r)
        if (rows[r].at(col("FullName")) == u"Accrued Wages" || rows[r].at(col("FullName")) == u"Petty Cash")
            got << rows[r].at(col("FullName")) + u'|' + rows[r].at(col("AccountType")) + u'|' + rows[r].at(col("IsActive"));
    // The listing shows the type as a number and the state as True or False. The liability comes
    // back as 13 and the bank account as 3, so a type word that had been cut and read as something
    // else would show here.
    EXPECT_EQ(got, (QStringList{u"Accrued Wages|13|False"_qs, u"Petty Cash|3|True"_qs}));
    EXPECT_EQ(m.booksProblems(), QString());

    // A second machine keeps the refused import away from the accounts saved above; the final
    // check can then look for the name in the whole listing.
    Machine cut;
    cut.saveWizardSettings();
    cut.saveSetting(QStringLiteral("TruncateFields"));
    cut.saveSetting(QStringLiteral("ValidateFile"));
    const QString longWord = cut.dir.filePath(QStringLiteral("long word.csv"));
    QFile g(longWord);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    // "Inactivated" is three letters longer than the accepted "Inactive". Every other cell of the
    // row is valid, so the state word is the only reason for refusing it.
    g.write("Account Name,Account Type,Description,Number,Bank Account Number,Is Active\r\n"
            "Old Till,Bank,,,,Inactivated\r\n");
    g.close();
    const Outcome refused = cut.hvn(longWord, kFixtures + QStringLiteral("account_list_map.dat"),
                                    {QStringLiteral("/AUTORUN"), QStringLiteral("/HIDE")}, {},
                                    QStringLiteral("Account List"));
    EXPECT_NE(refused.exitCode, 0);
    // The message has to name the column by the caption the user sees, so that the cell can be
    // found in the source file.
    EXPECT_TRUE(refused.err.contains(QStringLiteral("Is Active"))) << refused.err.toStdString();
    EXPECT_FALSE(cut.show(QStringLiteral("Account")).contains(QStringLiteral("Old Till")));
}

// The fixture's own references are replaced by numbers from the company file. The four listed
// lines belong to three invoices, because one invoice has two lines, and both of these must show
// the same number.
TEST(HiddenRun, AutoAssignNumbersTheInvoices)
{
    Machine m;
    m.saveWizardSettings();
    m.saveSetting(QStringLiteral("InvoiceAutoAssign"));
    const Outcome o = m.hvn(kFixtures + QStringLiteral("invoices.csv"), kFixtures + QStringLiteral("invoice_map.dat"));
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    const QStringList refs = shownColumn(m.show(QStringLiteral("Invoice")), QStringLiteral("RefNumber"));
    // The set below drops duplicates, so it would also match a listing with fewer or more lines.
    // This count makes up for that: 4 lines with 3 distinct numbers means exactly one number is
    // repeated.
    ASSERT_EQ(refs.size(), 4);
    EXPECT_EQ(QSet<QString>(refs.begin(), refs.end()), (QSet<QString>{u"1"_qs, u"2"_qs, u"3"_qs}));
}

// An amount that cannot be held must cost its own row and nothing more. O-1 multiplies 1e10 by
// 1e10, which is 1e20, while O-2 comes after it and must still be imported.
TEST(HiddenRun, AnOverflowingAmountLeavesItsRowOutAndTheOthersIn)
{
    Machine m;
    m.saveWizardSettings();
    const QString csv = m.csv("overflow.csv", "O-1,Ann Baker,03/01/2026,Widget,Blue,1e10,1e10\r\n"
                                              "O-2,Ann Baker,03/01/2026,Widget,Blue,2,10.00\r\n");
    const Outcome o = m.hvn(csv, kFixtures + QStringLiteral("invoice_map.dat"));
    EXPECT_EQ(o.exitCode, 2) << o.err.toStdString();
    // onlyLog() also checks that there is exactly one batch log, so this line covers both the
    // existence of the log and the reason in it.
    EXPECT_TRUE(m.onlyLog().contains(QStringLiteral("money range")));
    const QStringList refs = shownColumn(m.show(QStringLiteral("Invoice")), QStringLiteral("RefNumber"));
    EXPECT_EQ(refs, QStringList{u"O-2"_qs});
}

// Both switches arrive as a single argument without a space between them. Exit 0 shows that the
// hidden part was read, because the same run without /HIDE ends with exit 1 on a machine without a
// display.
TEST(HiddenRun, HiddenWrittenAsOneArgumentRunsHidden)
{
    Machine m;
    m.saveWizardSettings();
    const Outcome o = m.hvn(kFixtures + QStringLiteral("invoices.csv"), kFixtures + QStringLiteral("invoice_map.dat"),
                            {QStringLiteral("/AUTORUN/HIDE")});
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_EQ(shownColumn(m.show(QStringLiteral("Invoice")), QStringLiteral("RefNumber")).size(), 4);
}

// environment() starts from an empty environment and passes no display variable on, so this fails
// the same way on a developer's desktop as on a server. Leaving out /HIDE is the only difference
// from a run that succeeds.
TEST(HiddenRun, AVisibleRunWithoutADisplayFails)
{
    Machine m;
    m.saveWizardSettings();
    const Outcome o = m.hvn(kFixtures + QStringLiteral("invoices.csv"), kFixtures + QStringLiteral("invoice_map.dat"),
                            {QStringLiteral("/AUTORUN")});
    EXPECT_EQ(o.exitCode, 1) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QStringLiteral("No display"))) << o.err.toStdString();
}

// The fallback is not an error for the run: the import succeeds and exits 0, the refused path is
// named on standard error, and the log is found in the data folder, where onlyLog() looks.
TEST(HiddenRun, ALogFolderThatRefusesTheFileFallsBackToTheDataFolder)
{
    Machine m;
    m.saveWizardSettings();
    // A folder nobody may write in, the superuser included.
    const Outcome o = m.hvn(kFixtures + QStringLiteral("invoices.csv"), kFixtures + QStringLiteral("invoice_map.dat"),
                            {QStringLiteral("/AUTORUN"), QStringLiteral("/HIDE"), QStringLiteral("/LOG_FILE=/proc")});
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QStringLiteral("/proc"))) << o.err.toStdString();
    EXPECT_TRUE(m.onlyLog().contains(QStringLiteral("Imported")));
}

// The list kinds take their CSV files from the fixtures of the list import tests, while their maps
// are in this folder's own fixtures. A change to one of those CSV files therefore also affects the
// counts expected here.
const QString kListFixtures = QStringLiteral(HVN_SOURCE_DIR "/tests/listimport/fixtures/");

// Three list imports follow each other into one company file. The Outcome is reused, so each exit
// code is checked before the next run overwrites it.
TEST(HiddenRun, ClassesCustomersAndAccountsImportWithTheirStatuses)
{
    Machine m;
    m.saveWizardSettings();
    Outcome o = m.hvn(kListFixtures + QStringLiteral("classes.csv"), kFixtures + QStringLiteral("class_list_map.dat"),
                      {QStringLiteral("/AUTORUN"), QStringLiteral("/HIDE")}, {}, QStringLiteral("Class List"));
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    const QString classes = m.show(QStringLiteral("Class"));
    for (const char* name : {"Region:East:Boston", "Region:West:Austin"})
        EXPECT_TRUE(classes.contains(QLatin1String(name))) << classes.toStdString();
    // The tabs on both sides make this match a whole status cell. A status with a remark, such as
    // "Imported - NO PO MATCH", and the summary line with its "Rows imported" are not counted.
    EXPECT_EQ(m.onlyLog().count(QStringLiteral("\tImported\t")), 5);

    // onlyLog() expects exactly one batch log in the data folder. Without emptying the folder
    // between runs the second import would add another one, and the check would fail.
    QDir(m.home + QStringLiteral("/Documents/01 Halvern Rodoredo 5.0")).removeRecursively();
    o = m.hvn(kListFixtures + QStringLiteral("customers.csv"), kFixtures + QStringLiteral("customer_list_map.dat"),
              {QStringLiteral("/AUTORUN"), QStringLiteral("/HIDE")}, {}, QStringLiteral("Customer List"));
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    const QString customers = m.show(QStringLiteral("Customer"));
    for (const char* name : {"Acme Corp:Warehouse Job", "Baker & Sons:Kitchen:Phase 1", "Carl Dean"})
        EXPECT_TRUE(customers.contains(QLatin1String(name))) << customers.toStdString();
    EXPECT_TRUE(customers.contains(QStringLiteral("1 Main St")));

    // Rows passed over are rows not imported: the run says so with its exit status.
    QDir(m.home + QStringLiteral("/Documents/01 Halvern Rodoredo 5.0")).removeRecursively();
    o = m.hvn(kListFixtures + QStringLiteral("accounts.csv"), kFixtures + QStringLiteral("account_list_map.dat"),
              {QStringLiteral("/AUTORUN"), QStringLiteral("/HIDE")}, {}, QStringLiteral("Account List"));
    EXPECT_EQ(o.exitCode, 2) << o.err.toStdString();
    const QString text = m.onlyLog();
    // A status is followed directly by the first source column, so status and account name are
    // matched together. This ties the reason to Savings Jar itself and not merely to some row of
    // the log.
    EXPECT_TRUE(text.contains(QStringLiteral("\tInvalid Account Type\tSavings Jar\t"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\tAccount Exists - Update not supported\tSales\t")));
    EXPECT_TRUE(text.contains(QStringLiteral("Account Lists Imported to QuickBooks. Exceptions occurred.")));
    // The run left rows out and exited 2, yet the sound account must be there, listed with its
    // parent in front of the colon.
    EXPECT_TRUE(m.show(QStringLiteral("Account")).contains(QStringLiteral("Assets:Checking")));
}

// Every other list kind run hidden, one run each into one company file, items first since the
// later kinds name them; a kind whose file leaves a row out exits 2 and names the row's status.
TEST(HiddenRun, EveryOtherListKindImportsHidden)
{
    // One machine serves all kinds, so what an earlier kind creates is on file for the later ones.
    // The order of the table is part of the test.
    Machine m;
    m.saveWizardSettings();
    // The type is the spelling that /TXN_TYPE takes, while shownKind is the name the companyfile
    // tool lists by; several types are listed as "Item". The imported number counts log rows whose
    // status is exactly "Imported".
    struct Kind {
        const char* type;
        const char* csv;
        const char* map;
        int exitCode;
        int imported;
        const char* shownKind;
        const char* shown; // a record the run made
    };
    // The exit code and the count go together: the two kinds with exit code 2 have rows in their
    // CSV that are left out, and their count covers the rows that went in. Item Fixed Asset has to
    // stay last, since the check after the loop reads its log.
    const Kind kinds[] = {
        {"Item List", "items.csv", "item_list_map.dat", 2, 4, "Item", "Hardware:Bolts:Steel Bolt"},
        {"Employee List", "employees.csv", "employee_list_map.dat", 0, 2, "Employee", "Dana Q Reyes"},
        {"Other Name List", "othernames.csv", "other_name_list_map.dat", 0, 2, "OtherName", "City Water Dept"},
        {"Price Level List", "pricelevels.csv", "price_level_list_map.dat", 0, 5, "PriceLevel", "Wholesale"},
        {"Item Assembly", "assemblies.csv", "item_assembly_map.dat", 0, 4, "Item", "Deluxe Kit"},
        {"Item Group", "groups.csv", "item_group_map.dat", 0, 2, "Item", "Starter Pack"},
        {"Item Fixed Asset", "fixedassets.csv", "item_fixed_asset_map.dat", 2, 2, "Item", "Laser Printer"},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.type);
        // The folder is emptied at the start of a round and not at its end. Each round thus finds
        // only its own log, and the log of the last kind is still there after the loop.
        QDir(m.home + QStringLiteral("/Documents/01 Halvern Rodoredo 5.0")).removeRecursively();
        const Outcome o = m.hvn(kListFixtures + QLatin1String(k.csv), kFixtures + QLatin1String(k.map),
                                {QStringLiteral("/AUTORUN"), QStringLiteral("/HIDE")}, {}, QLatin1String(k.type));
        EXPECT_EQ(o.exitCode, k.exitCode) << o.err.toStdString();
        const QString text = m.onlyLog();
        EXPECT_EQ(text.count(QStringLiteral("\tImported\t")), k.imported) << text.toStdString();
        EXPECT_TRUE(m.show(QLatin1String(k.shownKind)).contains(QLatin1String(k.shown)));
    }
    // This reads the log of the last table entry, Item Fixed Asset, whose CSV has more than one
    // row for an asset. The second cell of a row line is the status, so the reason is matched as a
    // complete cell.
    EXPECT_TRUE(m.onlyLog().contains(QStringLiteral("\tNot imported: only the first row of an asset is read (row 1)\t")));
}

// The other sales kinds run hidden over the same frame: two transactions, one of two rows.
TEST(HiddenRun, ImportsEstimatesSalesOrdersAndSalesReceipts)
{
    // The first text is the import type as given on the command line, the second the kind the
    // companyfile tool lists it by. They differ for the two types written with a space.
    const std::vector<std::pair<QString, QString>> kinds = {
        {QStringLiteral("Estimate"), QStringLiteral("Estimate")},
        {QStringLiteral("Sales Order"), QStringLiteral("SalesOrder")},
        {QStringLiteral("Sales Receipt"), QStringLiteral("SalesReceipt")}};
    for (const auto& [type, kind] : kinds) {
        SCOPED_TRACE(type.toStdString());
        // Each type gets its own company file, as the last check of the round asserts that no
        // invoice exists, and the same references are imported again for every type.
        Machine m;
        m.saveWizardSettings();
        const Outcome o = m.hvn(kFixtures + QStringLiteral("sales.csv"), kFixtures + QStringLiteral("invoice_map.dat"),
                                {QStringLiteral("/AUTORUN"), QStringLiteral("/HIDE")}, {}, type);
        ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();

        const QStringList logs = m.batchLogs();
        ASSERT_EQ(logs.size(), 1);
        QFile log(logs.first());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        EXPECT_EQ(text.count(QStringLiteral("\tImported\t")), 3) << text.toStdString();

        const std::vector<QStringList> shown = csvRows(m.show(kind));
        ASSERT_EQ(shown.size(), 4u) << "a caption line and one line per item line";
        const int ref = int(shown.front().indexOf(QStringLiteral("RefNumber")));
        const int customer = int(shown.front().indexOf(QStringLiteral("CustomerName")));
        const int item = int(shown.front().indexOf(QStringLiteral("ItemLine.ItemName")));
        ASSERT_GE(std::min({ref, customer, item}), 0);
        // The same three lines are expected for each kind, because all of them read one CSV
        // through one map. S-1 appears twice for its two item lines, and S-2 once.
        const std::vector<QStringList> expected = {
            {QStringLiteral("S-1"), QStringLiteral("Ann Baker"), QStringLiteral("Widget")},
            {QStringLiteral("S-1"), QStringLiteral("Ann Baker"), QStringLiteral("Widget")},
            {QStringLiteral("S-2"), QStringLiteral("Newco Ltd"), QStringLiteral("Gizmo")}};
        for (std::size_t r = 1; r < shown.size(); ++r)
            EXPECT_EQ((QStringList{shown[r].at(ref), shown[r].at(customer), shown[r].at(item)}), expected[r - 1]);
        // An empty listing has size 0 and one with only its caption line has size 1; both mean no
        // invoice. The point is that the chosen type decides what is written, even though the map
        // is the one used for invoices.
        EXPECT_TRUE(csvRows(m.show(QStringLiteral("Invoice"))).size() <= 1u) << "no invoice is written";
    }
}

// With "Let QuickBooks Auto-Assign ... Numbers" saved, the batch run numbers every transaction,
// whatever package version the company file reports.
TEST(HiddenRun, AutoAssignedSalesTransactionsAreNumbered)
{
    for (const auto& [type, kind] :
         std::vector<std::pair<QString, QString>>{{QStringLiteral("Estimate"), QStringLiteral("Estimate")},
                                                  {QStringLiteral("Sales Order"), QStringLiteral("SalesOrder")},
                                                  {QStringLiteral("Sales Receipt"), QStringLiteral("SalesReceipt")}}) {
        SCOPED_TRACE(type.toStdString());
        Machine m;
        m.saveWizardSettings();
        // The setting goes into the ini file in the machine's home, where the started program
        // looks for it. flush() has to succeed before the run, since the two processes share
        // nothing but that file.
        settings::SettingsStore store(m.home + QStringLiteral("/.config/") + settings::kApplicationName
                                      + QStringLiteral(".ini"));
        store.write(QStringLiteral("InvoiceAutoAssign"), QStringLiteral("InvoiceAutoAssign"), QStringLiteral("1"));
        ASSERT_TRUE(store.flush());
        const Outcome o = m.hvn(kFixtures + QStringLiteral("sales.csv"), kFixtures + QStringLiteral("invoice_map.dat"),
                                {QStringLiteral("/AUTORUN"), QStringLiteral("/HIDE")}, {}, type);
        ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
        const std::vector<QStringList> shown = csvRows(m.show(kind));
        ASSERT_EQ(shown.size(), 4u);
        const int ref = int(shown.front().indexOf(QStringLiteral("RefNumber")));
        ASSERT_GE(ref, 0);
        // The order is compared here, unlike in the invoice test: the two lines of the first
        // transaction share number 1 and the next transaction takes 2. A number given per row
        // would have produced 1, 2, 3.
        EXPECT_EQ((QStringList{shown[1].at(ref), shown[2].at(ref), shown[3].at(ref)}),
                  (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2")}));
    }
}

// Invoices and credit memos from one file: the kind letter and the reference group the rows.
TEST(HiddenRun, ImportsInvoicesAndCreditMemosFromOneFile)
{
    // The invoice and the credit memo in this file carry the same reference, M-1. Grouping by
    // reference alone would merge them into one transaction, so the two listings below must divide
    // the four rows between them.
    Machine m;
    m.saveWizardSettings();
    const Outcome o = m.hvn(kFixtures + QStringLiteral("invoice_credit_memo.csv"),
                            kFixtures + QStringLiteral("invoice_credit_memo_map.dat"),
                            {QStringLiteral("/AUTORUN"), QStringLiteral("/HIDE"), QStringLiteral("/INVOICECREDITMEMO")}, {},
                            QStringLiteral("Invoice Credit Memo"));
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_EQ(m.onlyLog().count(QStringLiteral("\tImported\t")), 4);

    const QString invoices = m.show(QStringLiteral("Invoice"));
    EXPECT_EQ(shownColumn(invoices, QStringLiteral("RefNumber")), (QStringList{u"M-1"_qs, u"M-1"_qs, u"M-1"_qs}));
    // The descriptions tell the three invoice lines apart, which the repeated reference cannot do.
    // They also fix the line order and show that the returned widget is not among them.
    EXPECT_EQ(shownColumn(invoices, QStringLiteral("ItemLine.Desc")),
              (QStringList{u"Blue widget"_qs, u"Gizmo"_qs, u"Another widget"_qs}));
    const QString credits = m.show(QStringLiteral("CreditMemo"));
    EXPECT_EQ(shownColumn(credits, QStringLiteral("RefNumber")), QStringList{u"M-1"_qs});
    EXPECT_EQ(shownColumn(credits, QStringLiteral("ItemLine.Desc")), QStringList{u"Returned widget"_qs});
}

// Sales orders imported first, then invoices drawn from them: linked lines fill the orders, a
// line the order lacks is left out with its reason, and a second run sees what the first filled.
TEST(HiddenRun, InvoicesLinkedToImportedSalesOrdersFillThem)
{
    // Three runs build on one company file: the sales orders, the invoices that draw on them, and
    // one more invoice against a line that is already used up. The order cannot be changed, as
    // each run depends on the quantities the one before left.
    Machine m;
    m.saveWizardSettings();
    // The same switches are passed to all three runs, the import of the sales orders included.
    const QStringList hidden{QStringLiteral("/AUTORUN"), QStringLiteral("/HIDE"), QStringLiteral("/INVOICESO=1")};
    Outcome o = m.hvn(kFixtures + QStringLiteral("sales.csv"), kFixtures + QStringLiteral("invoice_map.dat"), hidden, {},
                      QStringLiteral("Sales Order"));
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();

    QDir(m.home + QStringLiteral("/Documents/01 Halvern Rodoredo 5.0")).removeRecursively();
    o = m.hvn(kFixtures + QStringLiteral("invoice_link.csv"), kFixtures + QStringLiteral("invoice_link_map.dat"), hidden, {},
              QStringLiteral("Invoice Link Sales Order"));
    EXPECT_EQ(o.exitCode, 2) << o.err.toStdString();
    QString log = m.onlyLog();
    // Three rows are accounted for: two imported and one without a matching order line. The
    // customer's name after the status ties the reason to the row.
    EXPECT_EQ(log.count(QStringLiteral("\tImported\t")), 2) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("\tSales Order Matching Item Not Found\tAnn Baker\t")), 1) << log.toStdString();
    const QString invoices = m.show(QStringLiteral("Invoice"));
    EXPECT_EQ(shownColumn(invoices, QStringLiteral("RefNumber")), (QStringList{u"L-1"_qs, u"L-2"_qs}));
    EXPECT_EQ(shownColumn(invoices, QStringLiteral("ItemLine.ItemName")), (QStringList{u"Widget"_qs, u"Gizmo"_qs}));
    // The three cells are the two Widget lines of S-1 and the Gizmo line of S-2. Invoice L-1
    // filled the first Widget line with 2 and L-2 the Gizmo line with 4; the second Widget line
    // was not drawn on, and the listing shows that as an empty cell and not as 0.
    EXPECT_EQ(shownColumn(m.show(QStringLiteral("SalesOrder")), QStringLiteral("ItemLine.FilledQuantity")),
              (QStringList{u"2"_qs, u""_qs, u"4"_qs}));

    // The first Widget line of S-1 is filled now; the run leaves the row out and saves nothing.
    QDir(m.home + QStringLiteral("/Documents/01 Halvern Rodoredo 5.0")).removeRecursively();
    QFile again(m.dir.filePath(QStringLiteral("again.csv")));
    ASSERT_TRUE(again.open(QIODevice::WriteOnly));
    // Even a quantity of 1 is too much here, as the matched line has nothing left. The expected
    // status shows that the row is not moved on to the second Widget line of the same order.
    again.write("RefNumber,Customer,Transaction Date,SO RefNumber,Item,Quantity,Price\r\n"
                "L-3,Ann Baker,03/06/2026,S-1,Widget,1,10.00\r\n");
    again.close();
    o = m.hvn(again.fileName(), kFixtures + QStringLiteral("invoice_link_map.dat"), hidden, {},
              QStringLiteral("Invoice Link Sales Order"));
    EXPECT_EQ(o.exitCode, 2) << o.err.toStdString();
    log = m.onlyLog();
    EXPECT_TRUE(log.contains(QStringLiteral("\tQuantity Exceeds Sales Order\tAnn Baker\t"))) << log.toStdString();
    // L-3 must not appear. The list is the same as after the second run, so a refused row leaves
    // no empty invoice behind.
    EXPECT_EQ(shownColumn(m.show(QStringLiteral("Invoice")), QStringLiteral("RefNumber")),
              (QStringList{u"L-1"_qs, u"L-2"_qs}));
}

// Credit memos and statement charges run hidden over the same frame; each statement charge is
// a row of its own, and auto-assign numbers the credit memos.
TEST(HiddenRun, ImportsCreditMemosAndStatementCharges)
{
    // One table covers three variations of the same run. The columns name what is read from the
    // listing, and each expected entry holds the cells of one listed line in the order of those
    // columns.
    struct Case {
        QString type, kind, csv, map;
        bool autoAssign;
        QStringList columns;
        std::vector<QStringList> expected; // one line per line of the listing
    };
    // The first two cases differ only in autoAssign: the same file gives S-1, S-1, S-2 without
    // numbering and 1, 1, 2 with it. In the third case SC-1 occurs twice with different customers
    // and stays two charges, as rows of this type are not grouped by reference.
    const std::vector<Case> cases = {
        {QStringLiteral("Credit Memo"),
         QStringLiteral("CreditMemo"),
         QStringLiteral("sales.csv"),
         QStringLiteral("invoice_map.dat"),
         false,
         {u"RefNumber"_qs, u"CustomerName"_qs, u"ItemLine.ItemName"_qs},
         {{u"S-1"_qs, u"Ann Baker"_qs, u"Widget"_qs},
          {u"S-1"_qs, u"Ann Baker"_qs, u"Widget"_qs},
          {u"S-2"_qs, u"Newco Ltd"_qs, u"Gizmo"_qs}}},
        {QStringLiteral("Credit Memo"),
         QStringLiteral("CreditMemo"),
         QStringLiteral("sales.csv"),
         QStringLiteral("invoice_map.dat"),
         true,
         {u"RefNumber"_qs, u"CustomerName"_qs},
         {{u"1"_qs, u"Ann Baker"_qs}, {u"1"_qs, u"Ann Baker"_qs}, {u"2"_qs, u"Newco Ltd"_qs}}},
        {QStringLiteral("Statement Charge"),
         QStringLiteral("StatementCharge"),
         QStringLiteral("statement_charges.csv"),
         QStringLiteral("statement_charge_map.dat"),
         false,
         {u"RefNumber"_qs, u"CustomerName"_qs, u"ItemName"_qs, u"BalanceRemaining"_qs},
         {{u"SC-1"_qs, u"Ann Baker"_qs, u"Late Fee"_qs, u"25.00"_qs},
          {u"SC-2"_qs, u"Newco Ltd"_qs, u"Service Call"_qs, u"80.00"_qs},
          {u"SC-1"_qs, u"Newco Ltd"_qs, u"Late Fee"_qs, u"25.00"_qs}}},
    };
    for (const Case& c : cases) {
        // Two cases share the type "Credit Memo", so the suffix is what tells them apart in a
        // failure message.
        SCOPED_TRACE((c.type + (c.autoAssign ? u" numbered"_qs : QString())).toStdString());
        Machine m;
        m.saveWizardSettings();
        if (c.autoAssign)
            m.saveSetting(QStringLiteral("InvoiceAutoAssign"));
        const Outcome o = m.hvn(kFixtures + c.csv, kFixtures + c.map, {QStringLiteral("/AUTORUN"), QStringLiteral("/HIDE")},
                                {}, c.type);
        ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
        EXPECT_EQ(m.onlyLog().count(QStringLiteral("\tImported\t")), 3);
        const std::vector<QStringList> shown = csvRows(m.show(c.kind));
        // Besides the count, this guards the loop: expected[r - 1] stays within its bounds only if
        // the listing has exactly one caption line more than there are expected entries.
        ASSERT_EQ(shown.size(), c.expected.size() + 1) << m.show(c.kind).toStdString();
        for (std::size_t r = 1; r < shown.size(); ++r) {
            QStringList got;
            for (const QString& column : c.columns) {
                const qsizetype at = shown.front().indexOf(column);
                ASSERT_GE(at, 0) << column.toStdString();
                got << shown[r].at(at);
            }
            EXPECT_EQ(got, c.expected[r - 1]);
        }
    }
}


// The column of a caption in the companyfile tool's listing.
int column(const std::vector<QStringList>& shown, const char* caption)
{
    // An empty listing is answered with -1, just like an unknown caption, because front() must not
    // be called on an empty vector. Callers have to check for -1 before they use the result as an
    // index.
    return shown.empty() ? -1 : int(shown.front().indexOf(QString::fromLatin1(caption)));
}

// The cells of some captions on every listed line after the caption line.
std::vector<QStringList> listed(const std::vector<QStringList>& shown, const std::vector<const char*>& captions)
{
    // The result has one entry per listed line, with its cells in the order of the captions asked
    // for. Tests can therefore compare a whole table in one statement, without depending on the
    // column order of the tool.
    std::vector<QStringList> out;
    for (std::size_t r = 1; r < shown.size(); ++r) {
        QStringList cells;
        for (const char* c : captions) {
            const int at = column(shown, c);
            // A caption the listing lacks gives a marker such as "<no Memo>" in place of the cell.
            // The comparison then fails with the column's name in the output, and the other cells
            // keep their places. value() gives an empty text for a line that is too short.
            cells << (at >= 0 ? shown[r].value(at) : QStringLiteral("<no %1>").arg(QString::fromLatin1(c)));
        }
        out.push_back(cells);
    }
    return out;
}

// Runs SQL on the company file; the single text answer of a query.
QString sql(const QString& company, const char* statement)
{
    // The database is opened directly with SQLite, past the program and the companyfile tool. This
    // lets a test set up or read data in a way that does not rely on the code being tested.
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(company.toUtf8().constData(), &db), SQLITE_OK);
    QString answer;
    // SQLite takes a plain C callback, so the lambda cannot capture anything; the answer is handed
    // through as the untyped pointer, which arrives as the first argument. The callback runs once
    // per result row, and not at all for an INSERT, which leaves the answer empty.
    sqlite3_exec(
        db, statement,
        [](void* out, int n, char** values, char**) {
        // Each value is followed by a line break, columns and rows alike. An SQL NULL arrives as a
        // null pointer and is turned into an empty text before the conversion.
        for (int i = 0; i < n; ++i)
            *static_cast<QString*>(out) += QString::fromUtf8(values[i] ? values[i] : "") + u'\n';
        // Any other value than 0 would make SQLite stop after this row.
        return 0;
        },
        &answer, nullptr);
    // The connection is closed before returning, so it holds no lock on the company file when a
    // test starts the program next.
    sqlite3_close(db);
    return answer;
}

// Purchase orders with a ship-to customer and vendor and item custom fields, run hidden with
// validation: two orders, the custom fields read back from the company file.
TEST(HiddenRun, ImportsPurchaseOrdersWithShipToAndCustomFields)
{
    // The custom fields are defined by SQL before the run, so they are already on file when the
    // program opens it. What was stored in them is read back by SQL too, after the usual
    // comparison of the listing.
    Machine m;
    m.saveWizardSettings();
    m.saveSetting(QStringLiteral("ValidateFile"));
    (void)sql(m.company, "INSERT INTO custom_field_def (owner, name) VALUES (20, 'Region'), (45, 'Colour')");
    const Outcome o = m.hvn(kFixtures + QStringLiteral("purchase_orders.csv"),
                            kFixtures + QStringLiteral("purchase_order_map.dat"),
                            {QStringLiteral("/AUTORUN"), QStringLiteral("/HIDE"), QStringLiteral("/CUSTOMFIELDS")}, {},
                            QStringLiteral("Purchase Order"));
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_EQ(m.onlyLog().count(QStringLiteral("\tImported\t")), 3);

    // P-101 has no ship-to customer. The null QString written here equals the empty cell of the
    // listing, as Qt treats null and empty strings as equal in a comparison.
    const std::vector<QStringList> expected = {
        {u"P-100"_qs, u"Acme Supply"_qs, u"Dock Site"_qs, u"Widget"_qs},
        {u"P-100"_qs, u"Acme Supply"_qs, u"Dock Site"_qs, u"Gizmo"_qs},
        {u"P-101"_qs, u"Bolt Co"_qs, QString(), u"Widget"_qs},
    };
    EXPECT_EQ(listed(csvRows(m.show(QStringLiteral("PurchaseOrder"))),
                     {"RefNumber", "VendorName", "ShipToEntityName", "ItemLine.ItemName"}),
              expected);
    // Nothing in this test creates Dock Site beforehand, so finding it among the customers shows
    // that the import added the ship-to name itself.
    EXPECT_NE(m.show(QStringLiteral("Customer")).indexOf(QStringLiteral("Dock Site")), -1);
    // The query joins the stored data of the orders and that of their lines into one text, because
    // a custom field value may sit on either. The loop below then looks for the four values
    // anywhere in it.
    const QString stored = sql(m.company, "SELECT data FROM txn WHERE kind = 'PurchaseOrder' UNION ALL "
                                          "SELECT l.data FROM txn_line l JOIN txn t ON l.txn = t.id "
                                          "WHERE t.kind = 'PurchaseOrder'");
    for (const char* value : {"North", "Red", "Blue", "South"})
        EXPECT_TRUE(stored.contains(QString::fromLatin1(value))) << value << " in " << stored.toStdString();
}

// Bills with expense column groups and item lines, and vendor credits, run hidden with
// validation: the lines of each transaction read back.
TEST(HiddenRun, ImportsBillsWithExpenseGroupsAndVendorCredits)
{
    // Both types share the four columns that are compared. In each expected line either the
    // expense account or the item is filled and the other is empty, so a line stored as the wrong
    // sort would show.
    struct Case {
        const char *type, *kind, *fixture, *map;
        QStringList extra;
        std::vector<QStringList> lines; // RefNumber, VendorName, expense account, item: one per line
    };
    // Only the bill case passes a column-group switch. Its three imported rows become six listed
    // lines, since one row can carry more than one expense as well as an item; the vendor credits
    // turn three rows into four lines.
    const std::vector<Case> cases = {
        {"Bill",
         "Bill",
         "bills.csv",
         "bill_map.dat",
         {QStringLiteral("/BILLCOLROW=2")},
         {{u"B-10"_qs, u"Acme Supply"_qs, u"Office Supplies"_qs, QString()},
          {u"B-10"_qs, u"Acme Supply"_qs, u"Postage"_qs, QString()},
          {u"B-10"_qs, u"Acme Supply"_qs, u"Repairs"_qs, QString()},
          {u"B-10"_qs, u"Acme Supply"_qs, QString(), u"Widget"_qs},
          {u"B-10"_qs, u"Acme Supply"_qs, QString(), u"Gizmo"_qs},
          {u"B-11"_qs, u"Bolt Co"_qs, u"Utilities"_qs, QString()}}},
        {"Vendor Credit",
         "VendorCredit",
         "vendor_credits.csv",
         "vendor_credit_map.dat",
         {},
         {{u"C-1"_qs, u"Acme Supply"_qs, u"Office Supplies"_qs, QString()},
          {u"C-1"_qs, u"Acme Supply"_qs, QString(), u"Widget"_qs},
          {u"C-1"_qs, u"Acme Supply"_qs, QString(), u"Gizmo"_qs},
          {u"C-2"_qs, u"Bolt Co"_qs, u"Utilities"_qs, QString()}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Machine m;
        m.saveWizardSettings();
        m.saveSetting(QStringLiteral("ValidateFile"));
        // The switches of the case are added behind the two that every hidden run needs, so an
        // empty list leaves an ordinary hidden run.
        const Outcome o = m.hvn(kFixtures + QString::fromLatin1(c.fixture), kFixtures + QString::fromLatin1(c.map),
                                QStringList{QStringLiteral("/AUTORUN"), QStringLiteral("/HIDE")} + c.extra, {},
                                QString::fromLatin1(c.type));
        ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
        EXPECT_EQ(m.onlyLog().count(QStringLiteral("\tImported\t")), 3);
        EXPECT_EQ(listed(csvRows(m.show(QString::fromLatin1(c.kind))),
                         {"RefNumber", "VendorName", "ExpenseLine.AccountName", "ItemLine.ItemName"}),
                  c.lines);
    }
}

// Orders with their bills, run hidden: every order, the last included, has its linked bill.
TEST(HiddenRun, ImportsPurchaseOrdersEachWithItsLinkedBill)
{
    // One file yields two listings: three rows become the lines of two orders and, again, the
    // lines of two bills. The log still counts each row once.
    Machine m;
    m.saveWizardSettings();
    m.saveSetting(QStringLiteral("ValidateFile"));
    const Outcome o = m.hvn(kFixtures + QStringLiteral("po_bills.csv"), kFixtures + QStringLiteral("po_bill_map.dat"),
                            {QStringLiteral("/AUTORUN"), QStringLiteral("/HIDE"), QStringLiteral("/POBILL=1")}, {},
                            QStringLiteral("Purchase Order with Bill"));
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_EQ(m.onlyLog().count(QStringLiteral("\tImported\t")), 3);

    EXPECT_EQ(listed(csvRows(m.show(QStringLiteral("PurchaseOrder"))), {"RefNumber", "VendorName", "ItemLine.ItemName"}),
              (std::vector<QStringList>{{u"Q-1"_qs, u"Acme Supply"_qs, u"Widget"_qs},
                                        {u"Q-1"_qs, u"Acme Supply"_qs, u"Gizmo"_qs},
                                        {u"Q-2"_qs, u"Bolt Co"_qs, u"Widget"_qs}}));
    // The memo ties each bill to its order: B-1 carries Q-1 on both of its lines and B-2 carries
    // Q-2. B-2 belongs to the last order of the file, which has no later row to mark its end.
    EXPECT_EQ(listed(csvRows(m.show(QStringLiteral("Bill"))),
                     {"RefNumber", "VendorName", "Memo", "ItemLine.ItemName", "ItemLine.Amount"}),
              (std::vector<QStringList>{{u"B-1"_qs, u"Acme Supply"_qs, u"Q-1"_qs, u"Widget"_qs, u"10.00"_qs},
                                        {u"B-1"_qs, u"Acme Supply"_qs, u"Q-1"_qs, u"Gizmo"_qs, u"6.00"_qs},
                                        {u"B-2"_qs, u"Bolt Co"_qs, u"Q-2"_qs, u"Widget"_qs, u"0.00"_qs}}));
}

// Checks, employee checks and card charges and credits run hidden over one file: a reference
// shared by two payees, an expense and an item line, new payees made on the way.
TEST(HiddenRun, ImportsChecksAndCardTransactions)
{
    // The transactions are held as one text per listed line, reference and payee joined by a
    // slash, so a transaction with two lines appears twice.
    struct Case {
        QString type, kind, map;
        QStringList extra;
        QStringList transactions; // "ref/payee" of each line, in the listing's order
    };
    // C-1 is used by both Acme Supply and Dana Lee. It has to stay two transactions, so rows are
    // told apart by payee as well as by reference. Acme's C-1 is listed twice for its expense line
    // and its item line.
    const QStringList twoPayees{QStringLiteral("C-1/Acme Supply"), QStringLiteral("C-1/Acme Supply"),
                                QStringLiteral("C-1/Dana Lee"), QStringLiteral("C-2/Acme Supply")};
    // All four types read the same CSV and must give the same lines. The employee check is listed
    // as an ordinary "Check"; what sets it apart is which name list a new payee goes into, which
    // the second part of the test looks at.
    const std::vector<Case> cases = {
        {QStringLiteral("Check"), QStringLiteral("Check"), QStringLiteral("check_map.dat"), {}, twoPayees},
        {QStringLiteral("Check (Employee)"),
         QStringLiteral("Check"),
         QStringLiteral("check_map.dat"),
         {QStringLiteral("/EMPLCHECK=1")},
         twoPayees},
        {QStringLiteral("Credit Card Charge"),
         QStringLiteral("CreditCardCharge"),
         QStringLiteral("card_map.dat"),
         {},
         twoPayees},
        {QStringLiteral("Credit Card Credit"),
         QStringLiteral("CreditCardCredit"),
         QStringLiteral("card_map.dat"),
         {},
         twoPayees},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        Machine m;
        m.saveWizardSettings();
        const Outcome o = m.hvn(kFixtures + QStringLiteral("purchases.csv"), kFixtures + c.map,
                                QStringList{QStringLiteral("/AUTORUN"), QStringLiteral("/HIDE")} + c.extra, {}, c.type);
        ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
        EXPECT_EQ(m.onlyLog().count(QStringLiteral("\tImported\t")), 4);
        const std::vector<QStringList> shown = csvRows(m.show(c.kind));
        ASSERT_FALSE(shown.empty());
        const int ref = int(shown.front().indexOf(QStringLiteral("RefNumber")));
        const int payee = int(shown.front().indexOf(QStringLiteral("PayeeName")));
        ASSERT_GE(std::min(ref, payee), 0);
        QStringList got;
        for (std::size_t r = 1; r < shown.size(); ++r)
            got << shown[r].at(ref) + u'/' + shown[r].at(payee);
        EXPECT_EQ(got, c.transactions);
    }
    // The payees no name list held became vendors, or employees for the employee checks.
    Machine m;
    // The machines of the loop are gone by now, each with its temporary folder, so the employee
    // checks are run once more to have name lists to look at.
    m.saveWizardSettings();
    ASSERT_EQ(m.hvn(kFixtures + QStringLiteral("purchases.csv"), kFixtures + QStringLiteral("check_map.dat"),
                    {QStringLiteral("/AUTORUN"), QStringLiteral("/HIDE"), QStringLiteral("/EMPLCHECK=1")}, {},
                    QStringLiteral("Check (Employee)"))
                  .exitCode,
              0);
    EXPECT_TRUE(m.show(QStringLiteral("Employee")).contains(QStringLiteral("Dana Lee")));
    // Both lists are checked, as a payee entered as employee and vendor alike would pass the line
    // above.
    EXPECT_FALSE(m.show(QStringLiteral("Vendor")).contains(QStringLiteral("Dana Lee")));
}

// The banking writers run hidden over fixtures of their own, each read back from the company
// file: deposits grouped by reference, journal entries balanced to the offset account named by
// a switch, and a bank statement of mixed signs as deposits and checks.
TEST(HiddenRun, ImportsDepositsJournalEntriesAndABankStatement)
{
    // The kind and the column choose a single column of the listing to compare. The imported
    // number is kept apart from it, because the number of rows read and the number of lines shown
    // need not agree.
    struct Case {
        const char* type;
        const char* file;
        const char* map;
        QStringList extra;
        QString kind;
        QString column;
        QStringList shown; // the column's values, one per line shown
        int imported;      // rows logged "Imported"
    };
    // The journal's three rows give four lines, one of them made to balance an entry, and each
    // amount is listed twice for its two sides. The bank statement's four rows give only two
    // checks; the other two become deposits, which the next test reads. The offset account's name
    // has spaces but needs no quotes, as QProcess passes each list entry on as one argument.
    const std::vector<Case> cases = {
        {"Deposit",
         "deposits.csv",
         "deposit_map.dat",
         {},
         u"Deposit"_qs,
         u"DepositLine.Amount"_qs,
         {u"125.40"_qs, u"1000.00"_qs, u"50.00"_qs},
         3},
        {"Journal Entry",
         "journal.csv",
         "journal_map.dat",
         {u"/JE_OFFSET_ACCOUNT=Opening Balance Equity"_qs},
         u"JournalEntry"_qs,
         u"JournalLine.Amount"_qs,
         {u"1250.00"_qs, u"1250.00"_qs, u"75.50"_qs, u"75.50"_qs},
         3},
        {"Bank Statement",
         "bank_statement.csv",
         "bank_statement_map.dat",
         {},
         u"Check"_qs,
         u"ExpenseLine.Amount"_qs,
         {u"125.40"_qs, u"0.00"_qs},
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Machine m;
        m.saveWizardSettings();
        const Outcome o = m.hvn(kFixtures + QLatin1String(c.file), kFixtures + QLatin1String(c.map),
                                QStringList{QStringLiteral("/AUTORUN"), QStringLiteral("/HIDE")} + c.extra, {},
                                QLatin1String(c.type));
        ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
        EXPECT_EQ(m.onlyLog().count(QStringLiteral("\tImported\t")), c.imported) << m.onlyLog().toStdString();
        EXPECT_EQ(shownColumn(m.show(c.kind), c.column), c.shown) << m.show(c.kind).toStdString();
    }
}

// This is the other half of the bank statement case above: the same fixture, but read back through
// the deposits. Two deposits here and two checks there account for all four rows.
TEST(HiddenRun, ABankStatementsPositiveRowsAreDeposits)
{
    Machine m;
    m.saveWizardSettings();
    const Outcome o = m.hvn(kFixtures + QStringLiteral("bank_statement.csv"),
                            kFixtures + QStringLiteral("bank_statement_map.dat"),
                            {QStringLiteral("/AUTORUN"), QStringLiteral("/HIDE")}, {}, QStringLiteral("Bank Statement"));
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    const QString deposits = m.show(QStringLiteral("Deposit"));
    // The deposits go to two different accounts, so the account is taken from the row and is not
    // one setting for the whole statement.
    EXPECT_EQ(shownColumn(deposits, QStringLiteral("DepositToAccountName")), (QStringList{u"Checking"_qs, u"Savings"_qs}));
    EXPECT_EQ(shownColumn(deposits, QStringLiteral("DepositLine.Amount")), (QStringList{u"125.40"_qs, u"60.00"_qs}));
    EXPECT_EQ(shownColumn(m.show(QStringLiteral("Check")), QStringLiteral("PayeeName")),
              (QStringList{u"Office Depot"_qs, u"Bank"_qs}));
}

// The run does not reopen the session, yet its communication log is named after the import type
// and holds the run's requests, as after the wizard's Finish.
TEST(HiddenRun, TheCommunicationLogIsNamedAfterTheType)
{
    // The communication log is a file of its own beside the batch log. Its name does not fit the
    // pattern batchLogs() searches for, so it never counts as a second batch log.
    Machine m;
    m.saveWizardSettings();
    const Outcome o = m.hvn(kListFixtures + QStringLiteral("classes.csv"), kFixtures + QStringLiteral("class_list_map.dat"),
                            {QStringLiteral("/AUTORUN"), QStringLiteral("/HIDE"), QStringLiteral("/LOG_ERROR")}, {},
                            QStringLiteral("Class List"));
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    QFile log(m.home + QStringLiteral("/Documents/01 Halvern Rodoredo 5.0/Class List Error Log.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Finding a class from the CSV in the log shows that it holds what the import sent, and not
    // just that a file of the right name was opened.
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("Region:West:Austin")));
}

// Receipts and receipts with their bill against the orders of an earlier run, then bill
// payments by reference and by payee and amount, each run hidden with validation: the
// company file's open quantities and amounts due afterwards.
TEST(HiddenRun, ImportsReceiptsAgainstOrdersAndPaysTheirBills)
{
    // Four imports build on each other: orders, receipts against them, receipts with their bills,
    // and payments of those bills. Each expected quantity or balance follows from the runs before,
    // so a changed fixture early in the chain shifts the later ones.
    Machine m;
    m.saveWizardSettings();
    m.saveSetting(QStringLiteral("ValidateFile"));
    // The log of one run, the data folder then emptied for the next. A run with rows left out
    // exits 2; a remark on an imported row leaves nothing out.
    const auto importHidden = [&](const char* file, const char* map, const char* type, int exitCode) {
        const Outcome o = m.hvn(kFixtures + QString::fromLatin1(file), kFixtures + QString::fromLatin1(map),
                                {QStringLiteral("/AUTORUN"), QStringLiteral("/HIDE")}, {}, QString::fromLatin1(type));
        // The check must not be a fatal one: a failing ASSERT returns without a value, and this
        // lambda has to return the log. The type in the message tells which of the runs went
        // wrong.
        EXPECT_EQ(o.exitCode, exitCode) << type << ": " << o.err.toStdString();
        // The log has to be read before the folder is removed on the next line; the copy in memory
        // is all that remains for the checks of the caller.
        const QString log = m.onlyLog();
        QDir(m.home + QStringLiteral("/Documents/01 Halvern Rodoredo 5.0")).removeRecursively();
        return log;
    };
    (void)importHidden("purchase_orders.csv", "purchase_order_map.dat", "Purchase Order", 0);

    // The numbers in the statuses are the open quantity and the row's own. A receipt of 3 widgets
    // against 4 open gives (4, 3) and leaves 1; the next receipt of 2 then gives (1, 2), and only
    // that 1 is filled. The order line ends at 3 + 1 = 4.
    QString log = importHidden("item_receipts.csv", "item_receipt_map.dat", "Item Receipt", 0);
    for (const char* status : {"\tImported - SMALLER OPEN QTY (4, 3)\t", "\tImported - EXCEEDS OPEN QTY (1, 2)\t",
                               "\tImported - NO PO MATCH\t", "\tImported - NO ITEM MATCH\t"})
        EXPECT_EQ(log.count(QString::fromLatin1(status)), 1) << status << " in " << log.toStdString();
    // Three plain rows and the four with a remark make seven, the same number as the item lines
    // checked next: a remark does not keep a row out, which is why the run exits 0.
    EXPECT_EQ(log.count(QStringLiteral("\tImported\t")), 3);
    EXPECT_EQ(listed(csvRows(m.show(QStringLiteral("ItemReceipt"))), {"RefNumber", "ItemLine.ItemName"}).size(), 7u);
    // P-100 received in full (widgets 3 + 1, gizmos 2), P-101 untouched.
    EXPECT_EQ(listed(csvRows(m.show(QStringLiteral("PurchaseOrder"))),
                     {"RefNumber", "ItemLine.ItemName", "ItemLine.FilledQuantity", "IsFullyReceived"}),
              (std::vector<QStringList>{{u"P-100"_qs, u"Widget"_qs, u"4"_qs, u"True"_qs},
                                        {u"P-100"_qs, u"Gizmo"_qs, u"2"_qs, u"True"_qs},
                                        {u"P-101"_qs, u"Widget"_qs, u""_qs, u""_qs}}));

    // The receipts took all of P-100: its bill's line stays unlinked.
    log = importHidden("item_receipt_bills.csv", "item_receipt_bill_map.dat", "Item Receipt w/Bill", 0);
    EXPECT_EQ(log.count(QStringLiteral("\tImported\t")), 2) << log.toStdString();
    // The first number is 0 because the earlier receipts left nothing open on the order. The row's
    // 4 are still received, just without a link to it.
    EXPECT_EQ(log.count(QStringLiteral("\tImported - EXCEEDS OPEN QTY (0, 4)\t")), 1) << log.toStdString();

    log = importHidden("bill_payments.csv", "bill_payment_map.dat", "Bill Payment", 2);
    EXPECT_EQ(log.count(QStringLiteral("\tImported\t")), 3) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("Could not find matching bill to apply bill payment for Bolt Co")), 1);
    // A payment that spans several rows is saved or refused as a whole. This row was sound itself,
    // but is reported as not imported because row 3 of the same transaction found no bill; its
    // status names that row.
    EXPECT_EQ(log.count(QStringLiteral("\tNot imported: row 3 of this transaction failed\t")), 1) << log.toStdString();
    // B-1 still has 6.00 due and is therefore not marked as paid, while the other two are settled
    // to 0.00. Payments that went too far or hit the wrong bill would show in these amounts.
    EXPECT_EQ(listed(csvRows(m.show(QStringLiteral("Bill"))), {"RefNumber", "AmountDue", "IsPaid"}),
              (std::vector<QStringList>{{u"B-1"_qs, u"6.00"_qs, u"False"_qs},
                                        {u"B-2"_qs, u"0.00"_qs, u"True"_qs},
                                        {u"B-3"_qs, u"0.00"_qs, u"True"_qs}}));
}

// Hidden runs of the banking kinds' writers, each read back from the company file: time
// records one per row, inventory adjustments grouped by reference over items already on file.
TEST(HiddenRun, ImportsTimeRecordsAndInventoryAdjustments)
{
    // The expected cells are one flat list, line after line, and not a list per line. For time
    // records that makes three lines of three cells, so every third entry begins a new record.
    struct Case {
        QString type, kind, csv, map;
        QStringList columns;
        QStringList expected; // the columns of every listed line, in order
    };
    const std::vector<Case> cases = {
        {u"Time Tracking"_qs,
         u"TimeTracking"_qs,
         u"time_tracking.csv"_qs,
         u"time_tracking_map.dat"_qs,
         {u"EntityName"_qs, u"DurationHours"_qs, u"DurationMinutes"_qs},
         {u"Dana Cole"_qs, u"7"_qs, u"30"_qs, u"Dana Cole"_qs, u"1"_qs, u"15"_qs, u"Eli Park"_qs, u"8"_qs, u"0"_qs}},
        {u"Inventory Adjustment"_qs,
         u"InventoryAdjustment"_qs,
         u"inventory_adjustments.csv"_qs,
         u"inventory_adjustment_map.dat"_qs,
         {u"RefNumber"_qs, u"InventoryAdjustmentLine.ItemName"_qs},
         {u"ADJ-1"_qs, u"Widget"_qs, u"ADJ-1"_qs, u"Kit"_qs, u"ADJ-2"_qs, u"Widget"_qs}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        Machine m;
        m.saveWizardSettings();
        // Both cases get the items, though only the adjustments name them. The helper uses fatal
        // checks, but these leave only the helper itself, so after a failed setup the test would
        // go on and fail again further down.
        seedInventoryItems(m.company);
        const Outcome o = m.hvn(kFixtures + c.csv, kFixtures + c.map, {QStringLiteral("/AUTORUN"), QStringLiteral("/HIDE")},
                                {}, c.type);
        ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
        EXPECT_EQ(m.onlyLog().count(QStringLiteral("\tImported\t")), 3);
        const std::vector<QStringList> shown = csvRows(m.show(c.kind));
        QStringList got;
        // The outer loop goes over the lines and the inner one over the columns, which gives the
        // same flat order as in the expected list: "Dana Cole", "7", "30", then the next record.
        for (std::size_t r = 1; r < shown.size(); ++r)
            for (const QString& column : c.columns) {
                const qsizetype at = shown.front().indexOf(column);
                ASSERT_GE(at, 0) << column.toStdString();
                got << shown[r].at(at);
            }
        EXPECT_EQ(got, c.expected) << m.show(c.kind).toStdString();
    }
}

// An inventory adjustment that meets a service item ends the import: the run fails, counting
// every row that did not go in, and each row of the log says why, the rows never reached too.
TEST(HiddenRun, AWriterThatEndsEarlyLogsAndCountsEveryRowNotImported)
{
    // Both cases import the same three rows and differ only in whether validation is ticked. The
    // statuses are those of the rows in file order, so they show exactly where the import stopped.
    struct Case {
        const char* name;
        bool validate;
        QString reason;
        QStringList statuses;
    };
    // The statuses come from the constants of the writer itself, so rewording them does not break
    // this test. The reasons on standard error are written out in the table and have to be kept in
    // step.
    const QString ended = txn::kEndedEarlyStatus;
    // Without validation the first row is already saved when Labour ends the import, so 2 of 3
    // rows are missing. With validation the trial pass meets Labour before anything is saved, so
    // all three rows get the same status and nothing is imported.
    const std::vector<Case> cases = {
        {"import pass only",
         false,
         u"The import ended before its last row: 2 of 3 rows were not imported"_qs,
         {u"Imported"_qs, txn::kOnlyInventoryItems, ended}},
        {"the validate pass ends it", true, u"Nothing was imported"_qs, {ended, ended, ended}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        m.saveWizardSettings();
        if (c.validate)
            m.saveSetting(u"ValidateFile"_qs);
        // Naming a service adds Labour to the items on file. The second row thus refers to an item
        // that exists but has no stock to adjust, which is the situation being tested.
        seedInventoryItems(m.company, u"Labour"_qs);
        const QString csv = m.dir.filePath(u"adjustments.csv"_qs);
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The bad row stands in the middle on purpose: one row comes before it and one after. Only
        // then does the log show all three outcomes, imported, refused and never reached.
        f.write("RefNumber,Account,Transaction Date,Memo,Item,New Qty,New Value,Adj Qty\r\n"
                "ADJ-1,Cost of Goods Sold,03/05/2026,Count,Widget,12,,\r\n"
                "ADJ-2,Cost of Goods Sold,03/05/2026,Count,Labour,1,,\r\n"
                "ADJ-3,Cost of Goods Sold,03/06/2026,Count,Widget,5,,\r\n");
        f.close();
        const Outcome o = m.hvn(csv, kFixtures + u"inventory_adjustment_map.dat"_qs,
                                {QStringLiteral("/AUTORUN"), QStringLiteral("/HIDE")}, {}, u"Inventory Adjustment"_qs);
        // Exit 1 even though a row may have been saved: an import that ends early counts as
        // failed, unlike one that leaves rows out and carries on, which exits 2.
        EXPECT_EQ(o.exitCode, 1) << o.err.toStdString();
        EXPECT_TRUE(o.err.contains(c.reason)) << o.err.toStdString();
        QStringList statuses;
        for (const QString& line : m.onlyLog().split(u"\r\n"_qs)) {
            // Only the lines of data rows hold a cell beginning with "ADJ-", so the header and the
            // summary are passed over. The status is then the second cell of the line.
            if (line.contains(u"\tADJ-"))
                statuses << line.section(u'\t', 1, 1);
        }
        EXPECT_EQ(statuses, c.statuses);
        // The books have to balance in both cases, also in the first, where ADJ-1 stays saved
        // after the import broke off.
        EXPECT_EQ(m.booksProblems(), QString());
    }
}

// Payments by check number in hidden runs on a company file with open receivables, validation
// ticked yet each payment written once: the balances left and every unmatched reference logged
// and counted. Run again with skip and the job switch, the payments of a job's rows are found
// and skipped, not written twice.
TEST(HiddenRun, ImportsPaymentsByCheckNumberAndSkipsThemWhenRunAgain)
{
    Machine m;
    m.saveWizardSettings();
    m.saveSetting(QStringLiteral("ValidateFile"));
    hvn::test::seedOpenReceivables(m.company);
    const QString noMatch = u"\tCould not find matching invoice to apply payment\t"_qs;
    // A null setting means that nothing more is ticked for the run. Settings stay in the machine's
    // ini file, so one that is ticked holds for the later runs too, and the run with skip has to
    // come last.
    struct Run {
        QStringList switches;
        const char* setting;
        QString csv;
        int imported, existing, unmatched;
    };
    const QString jobRows = m.dir.filePath(u"job payments.csv"_qs);
    {
        // The inner block ends the life of the QFile, whose destructor closes it. The rows are
        // thus on disk before the first run starts.
        QFile f(jobRows);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The rows cover three situations: 2001 pays an invoice of the job, 2003 names an invoice
        // that is not there, and 2002 names none at all. The last is still imported and is listed
        // at the end with an empty applied amount.
        f.write("Check Number,Customer,Apply to Invoice,Amount,Discount Amount,Discount Account,Transaction Date,"
                "Payment Method,Deposit To,Memo\r\n"
                "2001,Acme:Job1,INV-3,40.00,,,03/20/2026,Check,Checking,\r\n"
                "2003,Acme:Job1,INV-9,1.00,,,03/20/2026,Check,Checking,\r\n"
                "2002,Baker,,1.00,,,03/20/2026,Cash,Checking,\r\n");
    }
    const QStringList job{u"/RECPAY2"_qs, u"/RECPAY2_USEJOB"_qs};
    // The second and third runs read the same file. First its two good payments are imported;
    // then, with skip ticked, the same two are reported as existing. The unmatched row counts 1
    // both times, because it was never saved and cannot be found as a duplicate.
    const std::vector<Run> runs = {
        {{u"/RECPAY2"_qs}, nullptr, kFixtures + u"receive_payments2.csv"_qs, 6, 0, 1},
        {job, nullptr, jobRows, 2, 0, 1},
        {job, "IgnoreDups", jobRows, 0, 2, 1},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.csv.toStdString() + (r.setting ? " skip" : ""));
        if (r.setting)
            m.saveSetting(QString::fromLatin1(r.setting));
        const Outcome o = m.hvn(r.csv, kFixtures + u"receive_payment2_map.dat"_qs,
                                QStringList{u"/AUTORUN"_qs, u"/HIDE"_qs} + r.switches, {}, u"Receive Payment"_qs);
        // Every run exits 2, since each file has one reference that matches no invoice. This also
        // holds for the last run, where nothing at all is imported.
        EXPECT_EQ(o.exitCode, 2) << o.err.toStdString();
        const QString log = m.onlyLog();
        // Two statuses count as imported: the plain one and the one for a payment that applied
        // itself to something, whose text goes on after the part matched here.
        EXPECT_EQ(log.count(u"\tImported\t"_qs) + log.count(u"\tImported - applied itself to "_qs), r.imported)
            << log.toStdString();
        EXPECT_EQ(log.count(u"\tTransaction Exists in QuickBooks\t"_qs), r.existing) << log.toStdString();
        EXPECT_EQ(log.count(noMatch), r.unmatched) << log.toStdString();
        QDir(m.home + QStringLiteral("/Documents/01 Halvern Rodoredo 5.0")).removeRecursively();
    }
    // These are the balances after all three runs. The repeated run must not have changed them: a
    // payment written twice would lower a balance here or add a line to the payments below.
    EXPECT_EQ(listed(csvRows(m.show(u"Invoice"_qs)), {"RefNumber", "BalanceRemaining"}),
              (std::vector<QStringList>{{u"INV-1"_qs, u"55.00"_qs},
                                        {u"INV-2"_qs, u"0.00"_qs},
                                        {u"INV-3"_qs, u"0.00"_qs},
                                        {u"INV-4"_qs, u"0.00"_qs}}));
    EXPECT_EQ(listed(csvRows(m.show(u"StatementCharge"_qs)), {"RefNumber", "BalanceRemaining"}),
              (std::vector<QStringList>{{u"SC-1"_qs, u"0.00"_qs}}));
    // One line per application.
    EXPECT_EQ(listed(csvRows(m.show(u"ReceivePayment"_qs)),
                     {"CheckNumber", "CustomerName", "TotalAmount", "AppliedTo.PaymentAmount"}),
              (std::vector<QStringList>{{u"1001"_qs, u"Acme"_qs, u"130.00"_qs, u"40.00"_qs},
                                        {u"1001"_qs, u"Acme"_qs, u"130.00"_qs, u"50.00"_qs},
                                        {u"1001"_qs, u"Acme"_qs, u"130.00"_qs, u"30.00"_qs},
                                        {u"1002"_qs, u"Acme"_qs, u"40.00"_qs, u"25.00"_qs},
                                        {u"1002"_qs, u"Acme"_qs, u"40.00"_qs, u"15.00"_qs},
                                        {u"1003"_qs, u"Baker"_qs, u"20.00"_qs, u"20.00"_qs},
                                        {u"2001"_qs, u"Acme:Job1"_qs, u"40.00"_qs, u"40.00"_qs},
                                        {u"2002"_qs, u"Baker"_qs, u"1.00"_qs, u""_qs}}));
}

// With the numbering option a hidden run numbers every payment by check number, which keeps the
// customer's check number.
TEST(HiddenRun, AutoAssignNumbersThePaymentsByCheckNumber)
{
    // The company file and the CSV are the same as in the first run of the test above, now with
    // numbering ticked, so the two results can be compared directly.
    Machine m;
    m.saveWizardSettings();
    m.saveSetting(QStringLiteral("InvoiceAutoAssign"));
    hvn::test::seedOpenReceivables(m.company);
    const Outcome o = m.hvn(kFixtures + u"receive_payments2.csv"_qs, kFixtures + u"receive_payment2_map.dat"_qs,
                            {u"/AUTORUN"_qs, u"/HIDE"_qs, u"/RECPAY2"_qs}, {}, u"Receive Payment"_qs);
    EXPECT_EQ(o.exitCode, 2) << o.err.toStdString(); // the unmatched row
    // The listing has a line per application, so a payment's number is repeated: three lines for
    // the first payment, two for the second, one for the third. Six lines thus stand for three
    // payments with the numbers 1 to 3.
    EXPECT_EQ(shownColumn(m.show(u"ReceivePayment"_qs), u"RefNumber"_qs),
              (QStringList{u"1"_qs, u"1"_qs, u"1"_qs, u"2"_qs, u"2"_qs, u"3"_qs}));
}

// Customer payments against the invoices of an earlier run, hidden with validation: a reference
// with no open invoice of the row's customer is logged and counted while the rest go in; a
// rerun with skip finds each payment before looking for its invoice, now paid; with the
// numbering option a payment by invoice number takes the next number.
TEST(HiddenRun, ImportsCustomerPaymentsAgainstTheInvoicesOfAnEarlierRun)
{
    // The settings are added one after the other between the runs and are not taken back:
    // validation from the start, then skip, then numbering. The last import runs with all three.
    Machine m;
    m.saveWizardSettings();
    m.saveSetting(QStringLiteral("ValidateFile"));
    const auto importHidden =
        [&](const QString& csv, const char* map, const QStringList& switches, const char* type, int exitCode) {
        const Outcome o = m.hvn(csv, kFixtures + QString::fromLatin1(map),
                                QStringList{QStringLiteral("/AUTORUN"), QStringLiteral("/HIDE")} + switches, {},
                                QString::fromLatin1(type));
        EXPECT_EQ(o.exitCode, exitCode) << type << ": " << o.err.toStdString();
        // The log is read first and the data folder removed after it, so the next run finds an
        // empty folder and onlyLog() again sees a single log.
        const QString log = m.onlyLog();
        QDir(m.home + QStringLiteral("/Documents/01 Halvern Rodoredo 5.0")).removeRecursively();
        return log;
    };
    // The QFile is destroyed when the lambda returns, which closes it and writes out its buffer.
    // The path can therefore be given to the program at once.
    const auto write = [&](const char* name, const QByteArray& text) {
        const QString path = m.dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    };
    (void)importHidden(kFixtures + QStringLiteral("invoices.csv"), "invoice_map.dat", {}, "Invoice", 0);

    // B-1003 is an invoice of Ann Baker, so check 702 names a reference that exists but belongs to
    // another customer. It has to be refused; matching by reference alone would pay one customer's
    // invoice with another's money.
    const QString payments = write(
        "payments.csv",
        "Customer,Check Number,Transaction Date,Payment Method,Apply to Invoice (blank auto-applies),Amount,Deposit To,Memo\n"
        "Ann Baker,701,03/10/2026,Check,B-1001,45.50,Checking,in full\n"
        "Newco Ltd,702,03/10/2026,Check,B-1003,5.00,Checking,another customer's invoice\n"
        "Newco Ltd,703,03/10/2026,Check,B-1002,29.00,Checking,in full\n");
    const QString missing = QStringLiteral("\tCould not find matching invoice to apply payment\t");
    QString log = importHidden(payments, "receive_payment_map.dat", {}, "Receive Payment", 2);
    EXPECT_EQ(log.count(QStringLiteral("\tImported\t")), 2) << log.toStdString();
    EXPECT_EQ(log.count(missing), 1) << log.toStdString();

    m.saveSetting(QStringLiteral("IgnoreDups"));
    // The same file again: 701 and 703 are found by their earlier payments and skipped. Check 702
    // was never saved, so it goes on to the search for its invoice and fails there as before.
    log = importHidden(payments, "receive_payment_map.dat", {}, "Receive Payment", 2);
    EXPECT_EQ(log.count(QStringLiteral("\tTransaction Exists in QuickBooks\t")), 2) << log.toStdString();
    EXPECT_EQ(log.count(missing), 1) << log.toStdString();

    // Numbering is ticked only now, after 701 and 703 were saved. That is why these two show an
    // empty RefNumber in the listing below, and 801 takes number 1.
    m.saveSetting(QStringLiteral("InvoiceAutoAssign"));
    // This file has no customer column. The payment is nevertheless listed under Ann Baker, so the
    // customer comes from the invoice it names.
    const QString byInvoice = write("by invoice.csv",
                                    "Check Number,Transaction Date,Apply to Invoice,Amount,Deposit To,Memo\n"
                                    "801,03/12/2026,B-1003,10.00,Checking,numbered\n");
    log = importHidden(byInvoice, "receive_payment_by_invoice_map.dat", {QStringLiteral("/RECPAY3")}, "Receive Payment", 0);
    // Three payments in all: the refused check 702 is absent, and the repeated run has added
    // nothing.
    EXPECT_EQ(listed(csvRows(m.show(QStringLiteral("ReceivePayment"))),
                     {"CustomerName", "CheckNumber", "RefNumber", "TotalAmount"}),
              (std::vector<QStringList>{{u"Ann Baker"_qs, u"701"_qs, u""_qs, u"45.50"_qs},
                                        {u"Newco Ltd"_qs, u"703"_qs, u""_qs, u"29.00"_qs},
                                        {u"Ann Baker"_qs, u"801"_qs, u"1"_qs, u"10.00"_qs}}));
    // The payments of 45.50, 29.00 and 10.00 settle the three invoices in full. B-1001 is listed
    // twice because it has two item lines, each showing the balance of the whole invoice.
    EXPECT_EQ(listed(csvRows(m.show(QStringLiteral("Invoice"))), {"RefNumber", "BalanceRemaining"}),
              (std::vector<QStringList>{{u"B-1001"_qs, u"0.00"_qs},
                                        {u"B-1001"_qs, u"0.00"_qs},
                                        {u"B-1002"_qs, u"0.00"_qs},
                                        {u"B-1003"_qs, u"0.00"_qs}}));
}

} // namespace

} // namespace hvn::batch
