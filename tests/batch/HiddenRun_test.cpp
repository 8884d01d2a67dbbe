// The program itself run hidden, as a scheduler starts it: no display, a home of its own,
// the reason of a failure on standard error and the company file read back with its tool.
#include "support/QStringPrint.h"
#include "settings/SettingsStore.h"
#include "objlib/AppObject.h"
#include "objlib/ListManagers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace hvn::batch {
namespace {

const QString kHvn = QStringLiteral(HVN_BINARY_DIR "/hvn");
const QString kCompanyTool = QStringLiteral(HVN_BINARY_DIR "/tools/companyfile/companyfile");
const QString kFixtures = QStringLiteral(HVN_SOURCE_DIR "/tests/batch/fixtures/");

struct Outcome {
    int exitCode = -1;
    QString out, err;
};

Outcome runProgram(const QString& program, const QStringList& args, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

struct Machine {
    QTemporaryDir dir;
    QString home = dir.filePath(QStringLiteral("home"));
    QString company = dir.filePath(QStringLiteral("company.db"));

    Machine()
    {
        EXPECT_TRUE(QDir().mkpath(home));
        EXPECT_EQ(runProgram(kCompanyTool, {QStringLiteral("new"), company}, environment()).exitCode, 0);
    }
    // Nothing of the test's own environment: no display, this home only.
    [[nodiscard]] QProcessEnvironment environment() const
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        env.insert(QStringLiteral("HOME"), home);
        return env;
    }
    // What a first session in the wizard saves: the file has a header row; new items are
    // service items booked to Sales.
    void saveWizardSettings() const
    {
        settings::SettingsStore store(home + QStringLiteral("/.config/") + settings::kApplicationName + QStringLiteral(".ini"));
        store.write(QStringLiteral("FileHasFieldNames"), QStringLiteral("FileHasFieldNames"), QStringLiteral("1"));
        store.write(QStringLiteral("ItemSettings"), QStringLiteral("QBItemType"), QStringLiteral("Service"));
        store.write(QStringLiteral("ItemSettings"), QStringLiteral("QBAccount"), QStringLiteral("Sales"));
        EXPECT_TRUE(store.flush());
    }
    [[nodiscard]] Outcome hvn(const QString& textFile, const QString& map,
                              const QStringList& run = {QStringLiteral("/AUTORUN"), QStringLiteral("/HIDE")},
                              const QProcessEnvironment& extraEnv = {},
                              const QString& type = QStringLiteral("Invoice")) const
    {
        QProcessEnvironment env = environment();
        for (const QString& k : extraEnv.keys())
            env.insert(k, extraEnv.value(k));
        return runProgram(kHvn,
                          run + QStringList{QStringLiteral("/TEXT_FILE=") + textFile,
                                            QStringLiteral("/DELIMITER=Comma"), QStringLiteral("/MAP_FILE=") + map,
                                            QStringLiteral("/TXN_TYPE=") + type, QStringLiteral("/QB_COMPANY_PATH=") + company},
                          env);
    }
    void saveSetting(const QString& key) const
    {
        settings::SettingsStore store(home + QStringLiteral("/.config/") + settings::kApplicationName + QStringLiteral(".ini"));
        store.write(key, key, QStringLiteral("1"));
        EXPECT_TRUE(store.flush());
    }
    [[nodiscard]] QString csv(const char* name, const QByteArray& rows) const
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RefNumber,Customer,Transaction Date,Item,Description,Quantity,Price\r\n" + rows);
        return path;
    }
    [[nodiscard]] QString onlyLog() const
    {
        const QStringList logs = batchLogs();
        EXPECT_EQ(logs.size(), 1);
        QFile log(logs.value(0));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }
    [[nodiscard]] QString show(const QString& kind) const
    {
        return runProgram(kCompanyTool, {QStringLiteral("show"), company, kind}, environment()).out;
    }
    [[nodiscard]] QStringList batchLogs() const
    {
        QDir data(home + QStringLiteral("/Documents/01 Halvern Rodoredo 5.0"));
        QStringList found;
        for (const QString& name : data.entryList({QStringLiteral("HVN Log - *.txt")}, QDir::Files))
            found.append(data.filePath(name));
        return found;
    }
};

TEST(HiddenRun, FailuresExitNonZeroWithTheReasonAndWriteNothing)
{
    struct Case {
        const char* name;
        QString textFile, map, reason;
    };
    const std::vector<Case> cases = {
        {"source file missing", kFixtures + QStringLiteral("no such file.csv"), kFixtures + QStringLiteral("invoice_map.dat"),
         QStringLiteral("Error - File does not exist! Please enter a valid filename.")},
        {"map names a column the file lacks", kFixtures + QStringLiteral("invoices.csv"),
         kFixtures + QStringLiteral("foreign_map.dat"),
         QStringLiteral("Error - No data fields were mapped to the QuickBooks fields. Map each field in Red with a field "
                        "from the import file")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        m.saveWizardSettings();
        const QString invoicesBefore = m.show(QStringLiteral("Invoice"));
        const QString customersBefore = m.show(QStringLiteral("Customer"));
        const Outcome o = m.hvn(c.textFile, c.map);
        EXPECT_NE(o.exitCode, 0);
        EXPECT_NE(o.exitCode, -1) << "did not end";
        EXPECT_TRUE(o.err.contains(c.reason)) << o.err.toStdString();
        EXPECT_EQ(m.show(QStringLiteral("Invoice")), invoicesBefore);
        EXPECT_EQ(m.show(QStringLiteral("Customer")), customersBefore);
        // The reason is in the batch log too, for whoever finds the run later.
        const QStringList logs = m.batchLogs();
        ASSERT_EQ(logs.size(), 1);
        QFile log(logs.first());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(c.reason));
    }
}

TEST(HiddenRun, AStartThatCannotOpenTheCompanyFileLeavesItsReasonInTheLog)
{
    Machine m;
    m.saveWizardSettings();
    m.company = m.dir.filePath(QStringLiteral("no such company.db"));
    const Outcome o = m.hvn(kFixtures + QStringLiteral("invoices.csv"), kFixtures + QStringLiteral("invoice_map.dat"));
    EXPECT_NE(o.exitCode, 0);
    EXPECT_NE(o.exitCode, -1) << "did not end";
    const qsizetype at = o.err.indexOf(QStringLiteral("HVN AutoRun: Error - "));
    ASSERT_GE(at, 0) << o.err.toStdString();
    const QString reason = o.err.mid(at + 13).trimmed();
    EXPECT_GT(reason.size(), 8) << "the reason itself, not only that start-up ended";
    const QStringList logs = m.batchLogs();
    ASSERT_EQ(logs.size(), 1);
    QFile log(logs.first());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(reason)) << reason.toStdString();
}

// The rows of a CSV text as lists of cells (the fixtures hold no quoted commas).
std::vector<QStringList> csvRows(const QString& text)
{
    std::vector<QStringList> rows;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        rows.push_back(line.trimmed().split(QLatin1Char(',')));
    return rows;
}

TEST(HiddenRun, ImportsTheInvoicesAndLogsOneLinePerRow)
{
    Machine m;
    m.saveWizardSettings();
    const Outcome o = m.hvn(kFixtures + QStringLiteral("invoices.csv"), kFixtures + QStringLiteral("invoice_map.dat"));
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();

    QFile source(kFixtures + QStringLiteral("invoices.csv"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const std::vector<QStringList> rows = csvRows(QString::fromUtf8(source.readAll()));
    ASSERT_EQ(rows.size(), 5u);

    const QStringList logs = m.batchLogs();
    ASSERT_EQ(logs.size(), 1);
    QFile log(logs.first());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(log.readAll());
    ASSERT_TRUE(text.endsWith(u"\r\n"));
    text.chop(2);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), int(rows.size())) << text.toStdString();
    const QStringList header = lines.first().split(u'\t');
    EXPECT_EQ(header.mid(0, 2), (QStringList{QStringLiteral("Date/Time"), QStringLiteral("Status")}));
    const QStringList captions = rows.front();
    for (std::size_t r = 1; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        const QStringList cells = lines.at(int(r)).split(u'\t');
        ASSERT_EQ(cells.size(), header.size());
        EXPECT_EQ(cells.at(1), u"Imported");
        for (int c = 0; c < captions.size(); ++c)
            EXPECT_EQ(cells.at(int(header.indexOf(captions.at(c)))), rows[r].at(c)) << captions.at(c).toStdString();
    }

    // One line per item line: each invoice with its lines in the file's order.
    const std::vector<QStringList> shown = csvRows(m.show(QStringLiteral("Invoice")));
    ASSERT_EQ(shown.size(), rows.size());
    const int ref = int(shown.front().indexOf(QStringLiteral("RefNumber")));
    const int customer = int(shown.front().indexOf(QStringLiteral("CustomerName")));
    const int item = int(shown.front().indexOf(QStringLiteral("ItemLine.ItemName")));
    ASSERT_GE(std::min({ref, customer, item}), 0);
    for (std::size_t r = 1; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(shown[r].at(ref), rows[r].at(0));
        EXPECT_EQ(shown[r].at(customer), rows[r].at(1));
        EXPECT_EQ(shown[r].at(item), rows[r].at(3));
    }
}

TEST(HiddenRun, RowsLeftOutMakeTheRunExitTwoWithTheSummaryInTheLog)
{
    Machine m;
    m.saveWizardSettings();
    const QString csv = m.dir.filePath(QStringLiteral("some bad.csv"));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("RefNumber,Customer,Transaction Date,Item,Description,Quantity,Price\r\n"
            "G-1,Ann Baker,03/01/2026,Widget,Blue widget,2,10.00\r\n"
            "G-2,Ann Baker,03/01/2026,Bad:,No parent,1,5.00\r\n");
    f.close();
    const Outcome o = m.hvn(csv, kFixtures + QStringLiteral("invoice_map.dat"));
    EXPECT_EQ(o.exitCode, 2) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QStringLiteral("some rows were not imported"))) << o.err.toStdString();
    const QStringList logs = m.batchLogs();
    ASSERT_EQ(logs.size(), 1);
    QFile log(logs.first());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Invoices Imported to QuickBooks. Exceptions occurred."))) << text.toStdString();
    EXPECT_TRUE(m.show(QStringLiteral("Invoice")).contains(QStringLiteral("G-1")));
    EXPECT_FALSE(m.show(QStringLiteral("Invoice")).contains(QStringLiteral("G-2")));
}

// The value of a column in the lines of a company-file listing whose first cell is ref.
QStringList shownColumn(const QString& listing, const QString& column)
{
    const std::vector<QStringList> rows = csvRows(listing);
    QStringList out;
    if (rows.empty())
        return out;
    const int c = int(rows.front().indexOf(column));
    for (std::size_t r = 1; r < rows.size() && c >= 0; ++r)
        out << rows[r].value(c);
    return out;
}

TEST(HiddenRun, TruncatedReferencesStayTwoInvoices)
{
    Machine m;
    m.saveWizardSettings();
    m.saveSetting(QStringLiteral("TruncateFields"));
    const QString csv = m.csv("long refs.csv", "ORDER-2026-0001,T Co,03/01/2026,Widget,Blue,1,10.00\r\n"
                                                "ORDER-2026-0002,U Co,03/01/2026,Gadget,Red,1,20.00\r\n");
    const Outcome o = m.hvn(csv, kFixtures + QStringLiteral("invoice_map.dat"));
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    const QString shown = m.show(QStringLiteral("Invoice"));
    EXPECT_EQ(shownColumn(shown, QStringLiteral("RefNumber")), (QStringList{u"ORDER-2026-"_qs, u"ORDER-2026-"_qs}));
    EXPECT_EQ(shownColumn(shown, QStringLiteral("CustomerName")), (QStringList{u"T Co"_qs, u"U Co"_qs}));
    EXPECT_EQ(shownColumn(shown, QStringLiteral("ItemLine.ItemName")), (QStringList{u"Widget"_qs, u"Gadget"_qs}));
}

TEST(HiddenRun, AutoAssignNumbersTheInvoices)
{
    Machine m;
    m.saveWizardSettings();
    m.saveSetting(QStringLiteral("InvoiceAutoAssign"));
    const Outcome o = m.hvn(kFixtures + QStringLiteral("invoices.csv"), kFixtures + QStringLiteral("invoice_map.dat"));
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    const QStringList refs = shownColumn(m.show(QStringLiteral("Invoice")), QStringLiteral("RefNumber"));
    ASSERT_EQ(refs.size(), 4);
    EXPECT_EQ(QSet<QString>(refs.begin(), refs.end()), (QSet<QString>{u"1"_qs, u"2"_qs, u"3"_qs}));
}

TEST(HiddenRun, AnOverflowingAmountLeavesItsRowOutAndTheOthersIn)
{
    Machine m;
    m.saveWizardSettings();
    const QString csv = m.csv("overflow.csv", "O-1,Ann Baker,03/01/2026,Widget,Blue,1e10,1e10\r\n"
                                              "O-2,Ann Baker,03/01/2026,Widget,Blue,2,10.00\r\n");
    const Outcome o = m.hvn(csv, kFixtures + QStringLiteral("invoice_map.dat"));
    EXPECT_EQ(o.exitCode, 2) << o.err.toStdString();
    EXPECT_TRUE(m.onlyLog().contains(QStringLiteral("money range")));
    const QStringList refs = shownColumn(m.show(QStringLiteral("Invoice")), QStringLiteral("RefNumber"));
    EXPECT_EQ(refs, QStringList{u"O-2"_qs});
}

TEST(HiddenRun, HiddenWrittenAsOneArgumentRunsHidden)
{
    Machine m;
    m.saveWizardSettings();
    const Outcome o = m.hvn(kFixtures + QStringLiteral("invoices.csv"), kFixtures + QStringLiteral("invoice_map.dat"),
                            {QStringLiteral("/AUTORUN/HIDE")});
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_EQ(shownColumn(m.show(QStringLiteral("Invoice")), QStringLiteral("RefNumber")).size(), 4);
}

TEST(HiddenRun, AVisibleRunWithoutADisplayFails)
{
    Machine m;
    m.saveWizardSettings();
    const Outcome o = m.hvn(kFixtures + QStringLiteral("invoices.csv"), kFixtures + QStringLiteral("invoice_map.dat"),
                            {QStringLiteral("/AUTORUN")});
    EXPECT_EQ(o.exitCode, 1) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QStringLiteral("No display"))) << o.err.toStdString();
}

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

const QString kListFixtures = QStringLiteral(HVN_SOURCE_DIR "/tests/listimport/fixtures/");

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
    EXPECT_EQ(m.onlyLog().count(QStringLiteral("\tImported\t")), 5);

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
    EXPECT_TRUE(text.contains(QStringLiteral("\tInvalid Account Type\tSavings Jar\t"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\tAccount Exists - Update not supported\tSales\t")));
    EXPECT_TRUE(text.contains(QStringLiteral("Account Lists Imported to QuickBooks. Exceptions occurred.")));
    EXPECT_TRUE(m.show(QStringLiteral("Account")).contains(QStringLiteral("Assets:Checking")));
}

// Every other list kind run hidden, one run each into one company file, items first since the
// later kinds name them; a kind whose file leaves a row out exits 2 and names the row's status.
TEST(HiddenRun, EveryOtherListKindImportsHidden)
{
    Machine m;
    m.saveWizardSettings();
    struct Kind {
        const char* type;
        const char* csv;
        const char* map;
        int exitCode;
        int imported;
        const char* shownKind;
        const char* shown; // a record the run made
    };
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
        QDir(m.home + QStringLiteral("/Documents/01 Halvern Rodoredo 5.0")).removeRecursively();
        const Outcome o = m.hvn(kListFixtures + QLatin1String(k.csv), kFixtures + QLatin1String(k.map),
                                {QStringLiteral("/AUTORUN"), QStringLiteral("/HIDE")}, {}, QLatin1String(k.type));
        EXPECT_EQ(o.exitCode, k.exitCode) << o.err.toStdString();
        const QString text = m.onlyLog();
        EXPECT_EQ(text.count(QStringLiteral("\tImported\t")), k.imported) << text.toStdString();
        EXPECT_TRUE(m.show(QLatin1String(k.shownKind)).contains(QLatin1String(k.shown)));
    }
    EXPECT_TRUE(m.onlyLog().contains(QStringLiteral("\tNot imported: only the first row of an asset is read (row 1)\t")));
}

// The other sales kinds run hidden over the same frame: two transactions, one of two rows.
TEST(HiddenRun, ImportsEstimatesSalesOrdersAndSalesReceipts)
{
    const std::vector<std::pair<QString, QString>> kinds = {{QStringLiteral("Estimate"), QStringLiteral("Estimate")},
                                                            {QStringLiteral("Sales Order"), QStringLiteral("SalesOrder")},
                                                            {QStringLiteral("Sales Receipt"), QStringLiteral("SalesReceipt")}};
    for (const auto& [type, kind] : kinds) {
        SCOPED_TRACE(type.toStdString());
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
        const std::vector<QStringList> expected = {{QStringLiteral("S-1"), QStringLiteral("Ann Baker"), QStringLiteral("Widget")},
                                                   {QStringLiteral("S-1"), QStringLiteral("Ann Baker"), QStringLiteral("Widget")},
                                                   {QStringLiteral("S-2"), QStringLiteral("Newco Ltd"), QStringLiteral("Gizmo")}};
        for (std::size_t r = 1; r < shown.size(); ++r)
            EXPECT_EQ((QStringList{shown[r].at(ref), shown[r].at(customer), shown[r].at(item)}), expected[r - 1]);
        EXPECT_TRUE(csvRows(m.show(QStringLiteral("Invoice"))).size() <= 1u) << "no invoice is written";
    }
}

// With "Let QuickBooks Auto-Assign ... Numbers" saved, the batch run numbers every transaction,
// whatever package version the company file reports.
TEST(HiddenRun, AutoAssignedSalesTransactionsAreNumbered)
{
    for (const auto& [type, kind] : std::vector<std::pair<QString, QString>>{
             {QStringLiteral("Estimate"), QStringLiteral("Estimate")},
             {QStringLiteral("Sales Order"), QStringLiteral("SalesOrder")},
             {QStringLiteral("Sales Receipt"), QStringLiteral("SalesReceipt")}}) {
        SCOPED_TRACE(type.toStdString());
        Machine m;
        m.saveWizardSettings();
        settings::SettingsStore store(m.home + QStringLiteral("/.config/") + settings::kApplicationName + QStringLiteral(".ini"));
        store.write(QStringLiteral("InvoiceAutoAssign"), QStringLiteral("InvoiceAutoAssign"), QStringLiteral("1"));
        ASSERT_TRUE(store.flush());
        const Outcome o = m.hvn(kFixtures + QStringLiteral("sales.csv"), kFixtures + QStringLiteral("invoice_map.dat"),
                                {QStringLiteral("/AUTORUN"), QStringLiteral("/HIDE")}, {}, type);
        ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
        const std::vector<QStringList> shown = csvRows(m.show(kind));
        ASSERT_EQ(shown.size(), 4u);
        const int ref = int(shown.front().indexOf(QStringLiteral("RefNumber")));
        ASSERT_GE(ref, 0);
        EXPECT_EQ((QStringList{shown[1].at(ref), shown[2].at(ref), shown[3].at(ref)}),
                  (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2")}));
    }
}

// Credit memos and statement charges run hidden over the same frame; each statement charge is
// a row of its own, and auto-assign numbers the credit memos.
TEST(HiddenRun, ImportsCreditMemosAndStatementCharges)
{
    struct Case {
        QString type, kind, csv, map;
        bool autoAssign;
        QStringList columns;
        std::vector<QStringList> expected; // one line per line of the listing
    };
    const std::vector<Case> cases = {
        {QStringLiteral("Credit Memo"), QStringLiteral("CreditMemo"), QStringLiteral("sales.csv"),
         QStringLiteral("invoice_map.dat"), false, {u"RefNumber"_qs, u"CustomerName"_qs, u"ItemLine.ItemName"_qs},
         {{u"S-1"_qs, u"Ann Baker"_qs, u"Widget"_qs}, {u"S-1"_qs, u"Ann Baker"_qs, u"Widget"_qs},
          {u"S-2"_qs, u"Newco Ltd"_qs, u"Gizmo"_qs}}},
        {QStringLiteral("Credit Memo"), QStringLiteral("CreditMemo"), QStringLiteral("sales.csv"),
         QStringLiteral("invoice_map.dat"), true, {u"RefNumber"_qs, u"CustomerName"_qs},
         {{u"1"_qs, u"Ann Baker"_qs}, {u"1"_qs, u"Ann Baker"_qs}, {u"2"_qs, u"Newco Ltd"_qs}}},
        {QStringLiteral("Statement Charge"), QStringLiteral("StatementCharge"), QStringLiteral("statement_charges.csv"),
         QStringLiteral("statement_charge_map.dat"), false,
         {u"RefNumber"_qs, u"CustomerName"_qs, u"ItemName"_qs, u"BalanceRemaining"_qs},
         {{u"SC-1"_qs, u"Ann Baker"_qs, u"Late Fee"_qs, u"25.00"_qs},
          {u"SC-2"_qs, u"Newco Ltd"_qs, u"Service Call"_qs, u"80.00"_qs},
          {u"SC-1"_qs, u"Newco Ltd"_qs, u"Late Fee"_qs, u"25.00"_qs}}},
    };
    for (const Case& c : cases) {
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

// Hidden runs of the banking kinds' writers, each read back from the company file: time
// records one per row, inventory adjustments grouped by reference over items already on file.
TEST(HiddenRun, ImportsTimeRecordsAndInventoryAdjustments)
{
    struct Case {
        QString type, kind, csv, map;
        QStringList columns;
        QStringList expected; // the columns of every listed line, in order
    };
    const std::vector<Case> cases = {
        {u"Time Tracking"_qs, u"TimeTracking"_qs, u"time_tracking.csv"_qs, u"time_tracking_map.dat"_qs,
         {u"EntityName"_qs, u"DurationHours"_qs, u"DurationMinutes"_qs},
         {u"Dana Cole"_qs, u"7"_qs, u"30"_qs, u"Dana Cole"_qs, u"1"_qs, u"15"_qs, u"Eli Park"_qs, u"8"_qs, u"0"_qs}},
        {u"Inventory Adjustment"_qs, u"InventoryAdjustment"_qs, u"inventory_adjustments.csv"_qs,
         u"inventory_adjustment_map.dat"_qs, {u"RefNumber"_qs, u"InventoryAdjustmentLine.ItemName"_qs},
         {u"ADJ-1"_qs, u"Widget"_qs, u"ADJ-1"_qs, u"Kit"_qs, u"ADJ-2"_qs, u"Widget"_qs}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        Machine m;
        m.saveWizardSettings();
        {
            objlib::AppObject app;
            ASSERT_TRUE(app.Session().OpenSession(u"test"_qs, u"test"_qs, 2, {}, m.company, 0));
            objlib::ItemManager& items = app.Items();
            objlib::RecordPtr part = items.AddInventory(u"Widget"_qs, u"Sales"_qs, u"Cost of Goods Sold"_qs,
                                                        u"Inventory Asset"_qs, {}, 2, {}, 5, {}, 10, {});
            ASSERT_TRUE(items.Save(part));
            objlib::RecordPtr kit = items.AddAssembly(u"Kit"_qs, u"Sales"_qs, u"Cost of Goods Sold"_qs,
                                                      u"Inventory Asset"_qs, {});
            ASSERT_TRUE(items.Save(kit));
        }
        const Outcome o = m.hvn(kFixtures + c.csv, kFixtures + c.map, {QStringLiteral("/AUTORUN"), QStringLiteral("/HIDE")},
                                {}, c.type);
        ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
        EXPECT_EQ(m.onlyLog().count(QStringLiteral("\tImported\t")), 3);
        const std::vector<QStringList> shown = csvRows(m.show(c.kind));
        QStringList got;
        for (std::size_t r = 1; r < shown.size(); ++r)
            for (const QString& column : c.columns) {
                const qsizetype at = shown.front().indexOf(column);
                ASSERT_GE(at, 0) << column.toStdString();
                got << shown[r].at(at);
            }
        EXPECT_EQ(got, c.expected) << m.show(c.kind).toStdString();
    }
}

} // namespace
} // namespace hvn::batch
