// Every import type that has a writer, in a hidden run on its fixture: the batch log holds one
// line per source row with that row's status, and the company file holds what those lines say.
// A type whose writer lands adds one row to the table.
#include "HiddenMachine.h"
#include "support/OpenReceivables.h"

#include <algorithm>
#include <functional>

namespace hvn::batch {
namespace {

using namespace testing;

const QString kLists = QStringLiteral(HVN_SOURCE_DIR "/tests/listimport/fixtures/");
const QString kOutside = QStringLiteral(HVN_FIXTURES_DIR "/");

// The status and the naming cell of one source row's log line.
struct RowOutcome {
    QString status;
    QString key;
};

struct TypeRun {
    const char* name;
    QString type;        // TXN_TYPE
    QString source;      // TEXT_FILE
    QString sheet;       // XL_SHEET: the sheet or table, when the source has them
    QString map;         // MAP_FILE
    QString keyCaption;  // the log column that names a row
    QString kind;        // what the company file lists
    QString listed;      // the listing's column that names a record
    std::vector<RowOutcome> rows;
    QStringList records; // that column of the listing, in any order
    int exitCode = 0;
    QStringList switches = {}; // further switches of the run
    // A run before it, of what the type works on (the invoices that payments pay).
    QString beforeType = {};
    QString beforeSource = {};
    QString beforeMap = {};
    std::function<void(const QString& company)> prepare = {}; // what the company file holds first
};

// Customers with open invoices, a statement charge, a check and a journal entry to pay.
void openReceivables(const QString& company)
{
    objlib::AppObject app;
    ASSERT_TRUE(app.Session().OpenSession(u"test"_qs, u"test"_qs, 2, {}, company, 0));
    hvn::test::addOpenReceivables(app);
}

std::vector<RowOutcome> allImported(const QStringList& keys)
{
    std::vector<RowOutcome> rows;
    for (const QString& k : keys)
        rows.push_back({QStringLiteral("Imported"), k});
    return rows;
}

QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

const QStringList kInvoiceRefs = {u"B-1001"_qs, u"B-1001"_qs, u"B-1002"_qs, u"B-1003"_qs};
const QStringList kSalesRefs = {u"S-1"_qs, u"S-1"_qs, u"S-2"_qs};

std::vector<TypeRun> typeRuns()
{
    const QString invoiceMap = kFixtures + u"invoice_map.dat"_qs;
    const QString accountExists = u"Account Exists - Update not supported"_qs;
    return {
        {"invoices from text", u"Invoice"_qs, kFixtures + u"invoices.csv"_qs, {}, invoiceMap, u"RefNumber"_qs,
         u"Invoice"_qs, u"RefNumber"_qs, allImported(kInvoiceRefs), kInvoiceRefs},
        {"invoices from a workbook", u"Invoice"_qs, kFixtures + u"invoices.xlsx"_qs, u"Invoices"_qs, invoiceMap,
         u"RefNumber"_qs, u"Invoice"_qs, u"RefNumber"_qs, allImported(kInvoiceRefs), kInvoiceRefs},
        {"estimates", u"Estimate"_qs, kFixtures + u"sales.csv"_qs, {}, invoiceMap, u"RefNumber"_qs, u"Estimate"_qs,
         u"RefNumber"_qs, allImported(kSalesRefs), kSalesRefs},
        {"sales orders", u"Sales Order"_qs, kFixtures + u"sales.csv"_qs, {}, invoiceMap, u"RefNumber"_qs,
         u"SalesOrder"_qs, u"RefNumber"_qs, allImported(kSalesRefs), kSalesRefs},
        {"sales receipts", u"Sales Receipt"_qs, kFixtures + u"sales.csv"_qs, {}, invoiceMap, u"RefNumber"_qs,
         u"SalesReceipt"_qs, u"RefNumber"_qs, allImported(kSalesRefs), kSalesRefs},
        {"classes from text", u"Class List"_qs, kLists + u"classes.csv"_qs, {}, kFixtures + u"class_list_map.dat"_qs,
         u"Class Name"_qs, u"Class"_qs, u"FullName"_qs,
         allImported({u"Region:East:Boston"_qs, u"Region"_qs, u"Region:East"_qs, u"Region:West:Austin"_qs,
                      u"Region:East:Boston"_qs}),
         {u"Region"_qs, u"Region:East"_qs, u"Region:East:Boston"_qs, u"Region:West"_qs, u"Region:West:Austin"_qs}},
        {"classes from an Access table", u"Class List"_qs, kOutside + u"access/DateTestDatabase.mdb"_qs,
         u"DateTest"_qs, kFixtures + u"table_class_map.dat"_qs, u"Class Name"_qs, u"Class"_qs, u"FullName"_qs,
         allImported({u"Hello"_qs, u"Year 1999"_qs, u"Pre-1900 years"_qs, u"Pre-1000 years"_qs,
                      u"Escaped new line \\r\\n in field"_qs, u"No new line"_qs}),
         {u"Hello"_qs, u"Year 1999"_qs, u"Pre-1900 years"_qs, u"Pre-1000 years"_qs,
          u"Escaped new line \\r\\n in field"_qs, u"No new line"_qs}},
        {"accounts, two refused", u"Account List"_qs, kLists + u"accounts.csv"_qs, {},
         kFixtures + u"account_list_map.dat"_qs, u"Account Name"_qs, u"Account"_qs, u"FullName"_qs,
         {{u"Imported"_qs, u"Assets:Checking"_qs},
          {u"Invalid Account Type"_qs, u"Savings Jar"_qs},
          {accountExists, u"Sales"_qs},
          {u"Imported"_qs, u"Office Rent"_qs},
          {u"Imported"_qs, u"Old Fees"_qs},
          {u"Imported"_qs, u"Petty Cash"_qs}},
         {u"Assets"_qs, u"Assets:Checking"_qs, u"Office Rent"_qs, u"Old Fees"_qs, u"Petty Cash"_qs}, 2},
        {"customers and jobs", u"Customer List"_qs, kLists + u"customers.csv"_qs, {},
         kFixtures + u"customer_list_map.dat"_qs, u"Customer Name"_qs, u"Customer"_qs, u"FullName"_qs,
         allImported({u"Acme Corp"_qs, u"Acme Corp:Warehouse Job"_qs, u"Baker & Sons:Kitchen:Phase 1"_qs,
                      u"Carl Dean"_qs}),
         {u"Acme Corp"_qs, u"Acme Corp:Warehouse Job"_qs, u"Baker & Sons"_qs, u"Baker & Sons:Kitchen"_qs,
          u"Baker & Sons:Kitchen:Phase 1"_qs, u"Carl Dean"_qs}},
        {"vendors from a Quicken export", u"Vendor List"_qs, kOutside + u"qif/abc.qif"_qs, {},
         kFixtures + u"payee_vendor_map.dat"_qs, u"Vendor Name"_qs, u"Vendor"_qs, u"FullName"_qs,
         allImported({u"from my pillow case"_qs, u"put in more money"_qs, u"paycheck"_qs,
                      u"move a pile of money to trading acct"_qs, u"hal stock"_qs, u"hal stock"_qs, u"hal stock"_qs}),
         {u"from my pillow case"_qs, u"put in more money"_qs, u"paycheck"_qs, u"move a pile of money to trading acct"_qs,
          u"hal stock"_qs}},
        // A listing has a line per application: the auto-applied payment pays two invoices.
        {"customer payments", u"Receive Payment"_qs, kFixtures + u"receive_payments.csv"_qs, {},
         kFixtures + u"receive_payment_map.dat"_qs, u"Check Number"_qs, u"ReceivePayment"_qs, u"CheckNumber"_qs,
         allImported({u"501"_qs, u"502"_qs, u"503"_qs}), {u"501"_qs, u"502"_qs, u"503"_qs, u"503"_qs}, 0, {},
         u"Invoice"_qs, kFixtures + u"invoices.csv"_qs, invoiceMap},
        {"customer payments by invoice number", u"Receive Payment"_qs, kFixtures + u"receive_payments_by_invoice.csv"_qs,
         {}, kFixtures + u"receive_payment_by_invoice_map.dat"_qs, u"Check Number"_qs, u"ReceivePayment"_qs,
         u"CheckNumber"_qs, allImported({u"601"_qs, u"601"_qs, u"602"_qs}), {u"601"_qs, u"601"_qs, u"602"_qs}, 0,
         {u"/RECPAY3"_qs}, u"Invoice"_qs, kFixtures + u"invoices.csv"_qs, invoiceMap},
        {"payments by check number", u"Receive Payment"_qs, kFixtures + u"receive_payments2.csv"_qs, {},
         kFixtures + u"receive_payment2_map.dat"_qs, u"Check Number"_qs, u"ReceivePayment"_qs, u"CheckNumber"_qs,
         {{u"Imported"_qs, u"1001"_qs},
          {u"Imported"_qs, u"1001"_qs},
          {u"Imported"_qs, u"1001"_qs},
          {u"Imported"_qs, u"1002"_qs},
          {u"Imported"_qs, u"1002"_qs},
          {u"Could not find matching invoice to apply payment"_qs, u"1004"_qs},
          {u"Imported"_qs, u"1003"_qs}},
         // a line per application
         {u"1001"_qs, u"1001"_qs, u"1001"_qs, u"1002"_qs, u"1002"_qs, u"1003"_qs}, 2, {u"/RECPAY2"_qs}, {}, {}, {},
         &openReceivables},
    };
}

// The row lines of a batch log: those with as many cells as its header, after the header.
std::vector<QStringList> rowLines(const QString& log, QStringList& header)
{
    std::vector<QStringList> rows;
    bool seenHeader = false;
    for (const QString& line : log.split(QStringLiteral("\r\n"))) {
        const QStringList cells = line.split(u'\t');
        if (!seenHeader && line.startsWith(u"Date/Time\tStatus\t")) {
            header = cells;
            seenHeader = true;
        } else if (seenHeader && cells.size() == header.size()) {
            rows.push_back(cells);
        }
    }
    return rows;
}

TEST(EveryType, HiddenRunOnItsFixtureLogsEachRowAndWritesWhatTheLogSays)
{
    for (const TypeRun& t : typeRuns()) {
        SCOPED_TRACE(t.name);
        Machine m;
        m.saveWizardSettings();
        if (!t.beforeType.isEmpty()) {
            const Outcome prep = m.hvn(t.beforeSource, t.beforeMap, {u"/AUTORUN"_qs, u"/HIDE"_qs}, {}, t.beforeType);
            ASSERT_EQ(prep.exitCode, 0) << prep.err.toStdString();
            QDir(m.home + u"/Documents/01 Halvern Rodoredo 5.0"_qs).removeRecursively();
        }
        QStringList run{u"/AUTORUN"_qs, u"/HIDE"_qs};
        run += t.switches;
        if (!t.sheet.isEmpty())
            run << u"/XL_SHEET="_qs + t.sheet;
        if (t.prepare)
            t.prepare(m.company);
        const QString before = m.show(t.kind);
        const Outcome o = m.hvn(t.source, t.map, run, {}, t.type);
        EXPECT_EQ(o.exitCode, t.exitCode) << o.err.toStdString();

        QStringList header;
        const std::vector<QStringList> lines = rowLines(m.onlyLog(), header);
        const int key = int(header.indexOf(t.keyCaption));
        ASSERT_GT(key, 1) << header.join(u'|').toStdString();
        ASSERT_EQ(lines.size(), t.rows.size());
        for (std::size_t r = 0; r < lines.size(); ++r) {
            SCOPED_TRACE(r + 1);
            EXPECT_EQ(lines[r].at(1), t.rows[r].status);
            EXPECT_EQ(lines[r].at(key), t.rows[r].key);
        }

        // The records the file held before, and those the imported rows made.
        QStringList expected = shownColumn(before, t.listed);
        expected += t.records;
        EXPECT_EQ(sorted(shownColumn(m.show(t.kind), t.listed)), sorted(expected));
    }
}

} // namespace
} // namespace hvn::batch
