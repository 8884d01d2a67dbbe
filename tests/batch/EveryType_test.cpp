// Every import type that has a writer, in a hidden run on its fixture: the batch log holds one
// line per source row with that row's status, and the company file holds what those lines say.
// A type whose writer lands adds one row to the table.
#include "HiddenMachine.h"
#include "objlib/AppObject.h"
#include "objlib/ListManagers.h"
#include "shell/WizardTestSupport.h"
#include "support/OpenReceivables.h"

#include <QDir>
#include <QSet>

namespace hvn::batch {
namespace {

using namespace testing;

// Adjacent string literals are joined at compile time, so HVN_SOURCE_DIR must expand to a quoted
// literal; a plain path or a variable would not compile. The closing slash lets the table append
// bare file names.
const QString kLists = QStringLiteral(HVN_SOURCE_DIR "/tests/listimport/fixtures/");
// A separate root for the Access database and the Quicken export. It ends in a slash too, and the
// table adds the subfolder, as in "access/DateTestDatabase.mdb".
const QString kOutside = QStringLiteral(HVN_FIXTURES_DIR "/");

// The status and the naming cell of one source row's log line.
struct RowOutcome {
    // Compared whole with the log cell, so a status that carries details has to be spelled out, as
    // in "Imported - SMALLER OPEN QTY (4, 3)". The skip rerun reads just its start, to tell
    // whether the row went in.
    QString status;
    // This need not be unique or name a record: invoices repeat "B-1001" for each of its lines,
    // and the mixed invoice and credit memo file is keyed by its type letter, where "I" and "i"
    // are kept apart.
    QString key;
};

// A kind the run writes, read back from the saved company file.
struct Listing {
    // The listing's own name for the record kind, which can differ from the import type: type
    // "Sales Order" is read back as "SalesOrder", and type "Bank Statement" as both "Deposit" and
    // "Check".
    QString kind;
    // The order here is the order of the cells in each record string. The log's key column may be
    // left out: deposits are logged by RefNumber but recognised here by account, entity and
    // amounts.
    QStringList columns; // the listing's columns that name a record and prove it landed
    // Repeats count. An invoice with two lines gives two entries even when the chosen columns read
    // the same, as "B-1001|5.50" does in the customer payments row.
    QStringList records; // those columns of each line the run added, joined by '|', in any order
    // When false, the lines present before the run are expected to survive unchanged beside the
    // new ones. A run that alters an old line, such as a payment lowering an invoice balance,
    // needs true, or the old text would still be expected.
    bool whole = false;  // records are every line afterwards: the run changes lines already there
};

// The table runs in a few ctest cases, one per group, to keep each one short.
enum class Group { Sales, Purchases, Banking, Lists };

// One import with all that is expected of it. Rows fill this with designated initializers, which
// C++20 accepts only in declaration order, so moving a field here means moving it in each row that
// sets it.
struct TypeRun {
    // Picks the test case that runs the row. It also decides whether the row is rerun with skip
    // and replace, as that suite is not instantiated for Lists.
    Group group;
    // Both the label in failure messages and the key that other rows use in their after list. Keep
    // it unique, since the lookup stops at the first match, and change those lists along with it.
    const char* name;
    // Must equal the wizard's own text for the type, because the last test looks each dispatch
    // entry up by it. Several rows may share a type: the three Receive Payment rows differ in
    // source, map and switches.
    QString type;              // TXN_TYPE
    QString source;            // TEXT_FILE
    QString sheet = {};        // XL_SHEET: the sheet or table, when the source has them
    QString map;               // MAP_FILE
    // Added after the switches that each run gets, so a row lists just what is special to its
    // type, such as /RECPAY2 or /BILLCOLROW=2.
    QStringList switches = {}; // more of the command line
    // Setting names, not captions. They are saved before the first import, and a row that is run
    // as a prerequisite brings its own along.
    QStringList options = {};  // wizard options saved ticked
    // Rows of this table run first into the same company file, for the records this one needs.
    std::vector<const char*> after = {};
    // A plain function pointer: a free function or a lambda without captures fits, a capturing
    // lambda does not compile. It gets the company file and runs before the imports named in
    // after.
    void (*seed)(const QString& company) = nullptr; // records the object library puts in first
    // Must match a caption in the log header exactly and stand beyond the first two columns; the
    // test stops if it does not.
    QString keyCaption;                             // the log column that names a row
    // One entry for each source row, in file order, refused rows included. Several entries can
    // belong to one transaction.
    std::vector<RowOutcome> rows;
    // More than one kind can be listed to prove side effects, or their absence: employee checks
    // list Vendor with no records, so a vendor created by mistake would fail the row.
    std::vector<Listing> listings;
    // The rows that expect a refused source row set 2 here; those whose statuses all begin with
    // "Imported" leave it 0.
    int exitCode = 0;
    // The writer has no duplicate test (its transactions carry no reference of the file's): a
    // rerun writes its rows again.
    bool writesAgain = false;
    // A replace rerun's statuses when they differ from the first run's: later transactions of
    // the file are still on file while an earlier one is replaced.
    QStringList replacedStatuses = {};
};

// For files where each row goes in without a remark. Keys keep their order and repeats, so the
// result has as many rows as the source: three keys for S-1, S-1 and S-2 give three outcomes,
// though just two transactions.
std::vector<RowOutcome> allImported(const QStringList& keys)
{
    std::vector<RowOutcome> rows;
    for (const QString& k : keys)
        rows.push_back({QStringLiteral("Imported"), k});
    return rows;
}

// Four source rows make three invoices, as B-1001 has two lines. Both the text and the workbook
// source are expected to log these same keys.
const QStringList kInvoiceRefs = {u"B-1001"_qs, u"B-1001"_qs, u"B-1002"_qs, u"B-1003"_qs};
// Three rows, two transactions. Estimates, sales orders, sales receipts and credit memos are all
// read from the same sales.csv and share these keys.
const QStringList kSalesRefs = {u"S-1"_qs, u"S-1"_qs, u"S-2"_qs};

// The rerun with replace of purchases.csv: C-1's first check replaces both checks of that number
// and account, Dana Lee's too, and says so; Dana Lee's row then puts its own back.
QStringList replacedDanaLee(const QString& kind)
{
    // The statuses follow the four rows of purchases.csv, and just the first differs from a plain
    // import. The kind is the type's display text, so cards pass "Credit Card Charge" with spaces,
    // not the listing name "CreditCardCharge".
    return {u"Imported - replaced %1 \"C-1\" of Dana Lee, total 12.00"_qs.arg(kind), u"Imported"_qs, u"Imported"_qs,
            u"Imported"_qs};
}

// Builds a fresh table on each call. A loop directly over the result is fine, since a range-for
// keeps the temporary alive, but a reference to one row that must outlive the loop should come
// from byName.
std::vector<TypeRun> typeRuns()
{
    // One map serves the invoice rows and the four types read from sales.csv, so a change to that
    // map file touches all of them.
    const QString invoiceMap = kFixtures + u"invoice_map.dat"_qs;
    const QString accountExists = u"Account Exists - Update not supported"_qs;
    // The customer payment rows start from these amounts: B-1001 owes 20.00 + 25.50 = 45.50,
    // B-1002 owes 29.00 and B-1003 owes 10.00. Changing the invoice fixture therefore means
    // working out the balances in those rows again.
    const QStringList invoiceLines = {u"B-1001|Widget|20.00"_qs, u"B-1001|Gadget|25.50"_qs, u"B-1002|Gizmo|29.00"_qs,
                                      u"B-1003|Widget|10.00"_qs};
    // The same three lines are expected of each type read from sales.csv. The row that links
    // invoices to sales orders also builds on them, since it imports the sales orders first.
    const QStringList salesLines = {u"S-1|Ann Baker|20.00"_qs, u"S-1|Ann Baker|10.00"_qs, u"S-2|Newco Ltd|29.00"_qs};
    // Used both as the log keys and as the class names expected in the company file, so each cell
    // must arrive unaltered. The doubled backslashes stand for the literal characters \r\n inside
    // the cell, not for a line break.
    const QStringList accessClasses = {u"Hello"_qs,
                                       u"Year 1999"_qs,
                                       u"Pre-1900 years"_qs,
                                       u"Pre-1000 years"_qs,
                                       u"Escaped new line \\r\\n in field"_qs,
                                       u"No new line"_qs};
    const QStringList salesColumns = {u"RefNumber"_qs, u"CustomerName"_qs, u"ItemLine.Amount"_qs};
    // Three rows carry C-1 but they make two transactions, because two payees use the same number:
    // Acme Supply has two of the rows and Dana Lee one. That shared number is what makes the
    // replace rerun's first status differ.
    const QStringList purchaseRefs = {u"C-1"_qs, u"C-1"_qs, u"C-1"_qs, u"C-2"_qs};
    // A listing line is either an expense line or an item line, so one of the two middle cells
    // stays empty: "Fuel||32.00" is an expense, "|Widget|32.00" an item.
    const QStringList payeeColumns = {u"RefNumber"_qs, u"PayeeName"_qs, u"ExpenseLine.AccountName"_qs,
                                      u"ItemLine.ItemName"_qs, u"TotalAmount"_qs};
    // The last cell is the total of the whole transaction, repeated on each of its lines. Acme
    // Supply's C-1 shows 32.00 twice, and Dana Lee's C-1 has its own 12.00, which proves that the
    // two were not merged.
    const QStringList payeeLines = {u"C-1|Acme Supply|Fuel||32.00"_qs, u"C-1|Acme Supply||Widget|32.00"_qs,
                                    u"C-1|Dana Lee|Office||12.00"_qs, u"C-2|Acme Supply|Fuel||8.00"_qs};
    // Receipts change orders already on file, so listings with these columns are marked whole. A
    // line with nothing received has an empty quantity. In the receipts with bills, P-100 is
    // partly received and reads False on both lines; in the plain receipts, the untouched P-101
    // leaves both cells empty.
    const QStringList orderColumns = {u"RefNumber"_qs, u"ItemLine.ItemName"_qs, u"ItemLine.FilledQuantity"_qs,
                                      u"IsFullyReceived"_qs};
    // TotalAmount is the whole check, repeated for each invoice it pays, and the last cell is that
    // invoice's share. Check 601 shows 55.50 twice, with shares 45.50 and 10.00. Shares need not
    // use up the total: 1001 is 130.00 but applies 40.00 + 50.00 + 30.00 = 120.00.
    const QStringList paymentColumns = {u"CheckNumber"_qs, u"CustomerName"_qs, u"TotalAmount"_qs,
                                        u"AppliedTo.PaymentAmount"_qs};
    // The balance belongs to the invoice but is listed once per invoice line. After check 501 pays
    // 40.00 of the 45.50 owed on B-1001, both of its lines read 5.50.
    const QStringList invoiceBalance = {u"RefNumber"_qs, u"BalanceRemaining"_qs};
    // An assembly or group gives one line per component, with the item's own name, type and price
    // repeated. The lines need not match the source rows in number: Deluxe Kit is logged for four
    // rows but lists three components.
    const QStringList componentColumns = {u"FullName"_qs, u"ItemType"_qs, u"SalesPrice"_qs, u"ComponentLine.ItemName"_qs,
                                          u"ComponentLine.Quantity"_qs};
    // Rows run in table order within their group, each in its own company file, so their order has
    // no effect on results. A row that needs records from another names it in after, wherever that
    // one stands in the table. Amounts and quantities are compared as text, so "10.00" and "10"
    // are different values here.
    return {
        {.group = Group::Sales,
         .name = "invoices from text",
         .type = u"Invoice"_qs,
         .source = kFixtures + u"invoices.csv"_qs,
         .map = invoiceMap,
         .keyCaption = u"RefNumber"_qs,
         .rows = allImported(kInvoiceRefs),
         .listings = {{u"Invoice"_qs, {u"RefNumber"_qs, u"ItemLine.ItemName"_qs, u"ItemLine.Amount"_qs}, invoiceLines}}},
        {.group = Group::Sales,
         .name = "invoices from a workbook",
         .type = u"Invoice"_qs,
         .source = kFixtures + u"invoices.xlsx"_qs,
         .sheet = u"Invoices"_qs,
         .map = invoiceMap,
         .keyCaption = u"RefNumber"_qs,
         .rows = allImported(kInvoiceRefs),
         .listings = {{u"Invoice"_qs, {u"RefNumber"_qs, u"ItemLine.ItemName"_qs, u"ItemLine.Amount"_qs}, invoiceLines}}},
        {.group = Group::Sales,
         .name = "estimates",
         .type = u"Estimate"_qs,
         .source = kFixtures + u"sales.csv"_qs,
         .map = invoiceMap,
         .keyCaption = u"RefNumber"_qs,
         .rows = allImported(kSalesRefs),
         .listings = {{u"Estimate"_qs, salesColumns, salesLines}}},
        {.group = Group::Sales,
         .name = "sales orders",
         .type = u"Sales Order"_qs,
         .source = kFixtures + u"sales.csv"_qs,
         .map = invoiceMap,
         .keyCaption = u"RefNumber"_qs,
         .rows = allImported(kSalesRefs),
         .listings = {{u"SalesOrder"_qs, salesColumns, salesLines}}},
        {.group = Group::Sales,
         .name = "sales receipts",
         .type = u"Sales Receipt"_qs,
         .source = kFixtures + u"sales.csv"_qs,
         .map = invoiceMap,
         .keyCaption = u"RefNumber"_qs,
         .rows = allImported(kSalesRefs),
         .listings = {{u"SalesReceipt"_qs, salesColumns, salesLines}}},
        {.group = Group::Lists,
         .name = "classes from text",
         .type = u"Class List"_qs,
         .source = kLists + u"classes.csv"_qs,
         .map = kFixtures + u"class_list_map.dat"_qs,
         .keyCaption = u"Class Name"_qs,
         .rows = allImported({u"Region:East:Boston"_qs, u"Region"_qs, u"Region:East"_qs, u"Region:West:Austin"_qs,
                              u"Region:East:Boston"_qs}),
         .listings = {{u"Class"_qs,
                       {u"FullName"_qs},
                       {u"Region"_qs, u"Region:East"_qs, u"Region:East:Boston"_qs, u"Region:West"_qs,
                        u"Region:West:Austin"_qs}}}},
        {.group = Group::Lists,
         .name = "classes from an Access table",
         .type = u"Class List"_qs,
         .source = kOutside + u"access/DateTestDatabase.mdb"_qs,
         .sheet = u"DateTest"_qs,
         .map = kFixtures + u"table_class_map.dat"_qs,
         .keyCaption = u"Class Name"_qs,
         .rows = allImported(accessClasses),
         .listings = {{u"Class"_qs, {u"FullName"_qs}, accessClasses}}},
        {.group = Group::Lists,
         .name = "accounts, two refused",
         .type = u"Account List"_qs,
         .source = kLists + u"accounts.csv"_qs,
         .map = kFixtures + u"account_list_map.dat"_qs,
         .keyCaption = u"Account Name"_qs,
         .rows = {{u"Imported"_qs, u"Assets:Checking"_qs},
                  {u"Invalid Account Type"_qs, u"Savings Jar"_qs},
                  {accountExists, u"Sales"_qs},
                  {u"Imported"_qs, u"Office Rent"_qs},
                  {u"Imported"_qs, u"Old Fees"_qs},
                  {u"Imported"_qs, u"Petty Cash"_qs}},
         .listings = {{u"Account"_qs,
                       {u"FullName"_qs},
                       {u"Assets"_qs, u"Assets:Checking"_qs, u"Office Rent"_qs, u"Old Fees"_qs, u"Petty Cash"_qs}}},
         .exitCode = 2},
        {.group = Group::Lists,
         .name = "customers and jobs",
         .type = u"Customer List"_qs,
         .source = kLists + u"customers.csv"_qs,
         .map = kFixtures + u"customer_list_map.dat"_qs,
         .keyCaption = u"Customer Name"_qs,
         .rows = allImported(
             {u"Acme Corp"_qs, u"Acme Corp:Warehouse Job"_qs, u"Baker & Sons:Kitchen:Phase 1"_qs, u"Carl Dean"_qs}),
         .listings = {{u"Customer"_qs,
                       {u"FullName"_qs},
                       {u"Acme Corp"_qs, u"Acme Corp:Warehouse Job"_qs, u"Baker & Sons"_qs, u"Baker & Sons:Kitchen"_qs,
                        u"Baker & Sons:Kitchen:Phase 1"_qs, u"Carl Dean"_qs}}}},
        {.group = Group::Lists,
         .name = "vendors from a Quicken export",
         .type = u"Vendor List"_qs,
         .source = kOutside + u"qif/abc.qif"_qs,
         .map = kFixtures + u"payee_vendor_map.dat"_qs,
         .keyCaption = u"Vendor Name"_qs,
         .rows = allImported({u"from my pillow case"_qs, u"put in more money"_qs, u"paycheck"_qs,
                              u"move a pile of money to trading acct"_qs, u"hal stock"_qs, u"hal stock"_qs,
                              u"hal stock"_qs}),
         .listings = {{u"Vendor"_qs,
                       {u"FullName"_qs},
                       {u"from my pillow case"_qs, u"put in more money"_qs, u"paycheck"_qs,
                        u"move a pile of money to trading acct"_qs, u"hal stock"_qs}}}},
        {.group = Group::Sales,
         .name = "credit memos",
         .type = u"Credit Memo"_qs,
         .source = kFixtures + u"sales.csv"_qs,
         .map = invoiceMap,
         .keyCaption = u"RefNumber"_qs,
         .rows = allImported(kSalesRefs),
         .listings = {{u"CreditMemo"_qs, salesColumns, salesLines}}},
        {.group = Group::Sales,
         .name = "statement charges",
         .type = u"Statement Charge"_qs,
         .source = kFixtures + u"statement_charges.csv"_qs,
         .map = kFixtures + u"statement_charge_map.dat"_qs,
         .keyCaption = u"RefNumber"_qs,
         .rows = allImported({u"SC-1"_qs, u"SC-2"_qs, u"SC-1"_qs}),
         .listings = {{u"StatementCharge"_qs,
                       {u"RefNumber"_qs, u"CustomerName"_qs, u"ItemName"_qs, u"BalanceRemaining"_qs},
                       {u"SC-1|Ann Baker|Late Fee|25.00"_qs, u"SC-2|Newco Ltd|Service Call|80.00"_qs,
                        u"SC-1|Newco Ltd|Late Fee|25.00"_qs}}}},
        {.group = Group::Sales,
         .name = "invoices with credit memos",
         .type = u"Invoice Credit Memo"_qs,
         .source = kFixtures + u"invoice_credit_memo.csv"_qs,
         .map = kFixtures + u"invoice_credit_memo_map.dat"_qs,
         .switches = {u"/INVOICECREDITMEMO"_qs},
         .keyCaption = u"Transaction Type (I/C)"_qs,
         .rows = allImported({u"I"_qs, u"i"_qs, u"C"_qs, u"I"_qs}),
         .listings = {{u"Invoice"_qs,
                       {u"RefNumber"_qs, u"ItemLine.Desc"_qs, u"ItemLine.Amount"_qs},
                       {u"M-1|Blue widget|20.00"_qs, u"M-1|Gizmo|7.25"_qs, u"M-1|Another widget|30.00"_qs}},
                      {u"CreditMemo"_qs,
                       {u"RefNumber"_qs, u"ItemLine.Desc"_qs, u"ItemLine.Amount"_qs},
                       {u"M-1|Returned widget|10.00"_qs}}}},
        {.group = Group::Sales,
         .name = "invoices linked to sales orders, a line the order lacks refused",
         .type = u"Invoice Link Sales Order"_qs,
         .source = kFixtures + u"invoice_link.csv"_qs,
         .map = kFixtures + u"invoice_link_map.dat"_qs,
         .switches = {u"/INVOICESO=1"_qs},
         .after = {"sales orders"},
         .keyCaption = u"RefNumber"_qs,
         .rows = {{u"Imported"_qs, u"L-1"_qs},
                  {u"Sales Order Matching Item Not Found"_qs, u"L-1"_qs},
                  {u"Imported"_qs, u"L-2"_qs}},
         .listings = {{u"Invoice"_qs,
                       {u"RefNumber"_qs, u"ItemLine.ItemName"_qs, u"ItemLine.Amount"_qs},
                       {u"L-1|Widget|20.00"_qs, u"L-2|Gizmo|29.00"_qs}},
                      {u"SalesOrder"_qs,
                       {u"RefNumber"_qs, u"ItemLine.Desc"_qs, u"ItemLine.FilledQuantity"_qs},
                       {u"S-1|Blue widget|2"_qs, u"S-1|Second widget|"_qs, u"S-2|New item|4"_qs},
                       true}},
         .exitCode = 2},
        // The auto-applied payment 503 pays B-1003, which owes exactly its amount, before what is left
        // of the older B-1001. An invoice lists once per line.
        {.group = Group::Sales,
         .name = "customer payments",
         .type = u"Receive Payment"_qs,
         .source = kFixtures + u"receive_payments.csv"_qs,
         .map = kFixtures + u"receive_payment_map.dat"_qs,
         .after = {"invoices from text"},
         .keyCaption = u"Check Number"_qs,
         .rows = {{u"Imported"_qs, u"501"_qs},
                  {u"Imported"_qs, u"502"_qs},
                  {u"Imported - applied itself to Invoice B-1003 (10.00)"_qs, u"503"_qs}},
         .listings = {{u"ReceivePayment"_qs,
                       paymentColumns,
                       {u"501|Ann Baker|40.00|40.00"_qs, u"502|Newco Ltd|29.00|29.00"_qs, u"503|Ann Baker|10.00|10.00"_qs}},
                      {u"Invoice"_qs,
                       invoiceBalance,
                       {u"B-1001|5.50"_qs, u"B-1001|5.50"_qs, u"B-1002|0.00"_qs, u"B-1003|0.00"_qs},
                       true}}},
        {.group = Group::Sales,
         .name = "customer payments by invoice number",
         .type = u"Receive Payment"_qs,
         .source = kFixtures + u"receive_payments_by_invoice.csv"_qs,
         .map = kFixtures + u"receive_payment_by_invoice_map.dat"_qs,
         .switches = {u"/RECPAY3"_qs},
         .after = {"invoices from text"},
         .keyCaption = u"Check Number"_qs,
         .rows = allImported({u"601"_qs, u"601"_qs, u"602"_qs}),
         .listings = {{u"ReceivePayment"_qs,
                       paymentColumns,
                       {u"601|Ann Baker|55.50|45.50"_qs, u"601|Ann Baker|55.50|10.00"_qs, u"602|Newco Ltd|20.00|20.00"_qs}},
                      {u"Invoice"_qs,
                       invoiceBalance,
                       {u"B-1001|0.00"_qs, u"B-1001|0.00"_qs, u"B-1002|9.00"_qs, u"B-1003|0.00"_qs},
                       true}}},
        // Check 1001 caps INV-2 at its balance without the discount and pays SC-1; 1002 names a job
        // and pays a check and a journal entry; 1004 finds nothing; 1003 is auto-applied to INV-4.
        {.group = Group::Sales,
         .name = "customer payments by check number",
         .type = u"Receive Payment"_qs,
         .source = kFixtures + u"receive_payments2.csv"_qs,
         .map = kFixtures + u"receive_payment2_map.dat"_qs,
         .switches = {u"/RECPAY2"_qs},
         .seed = &hvn::test::seedOpenReceivables,
         .keyCaption = u"Check Number"_qs,
         .rows = {{u"Imported"_qs, u"1001"_qs},
                  {u"Imported"_qs, u"1001"_qs},
                  {u"Imported"_qs, u"1001"_qs},
                  {u"Imported"_qs, u"1002"_qs},
                  {u"Imported"_qs, u"1002"_qs},
                  {u"Could not find matching invoice to apply payment"_qs, u"1004"_qs},
                  {u"Imported - applied itself to Invoice INV-4 (20.00)"_qs, u"1003"_qs}},
         .listings = {{u"ReceivePayment"_qs,
                       paymentColumns,
                       {u"1001|Acme|130.00|40.00"_qs, u"1001|Acme|130.00|50.00"_qs, u"1001|Acme|130.00|30.00"_qs,
                        u"1002|Acme|40.00|25.00"_qs, u"1002|Acme|40.00|15.00"_qs, u"1003|Baker|20.00|20.00"_qs}},
                      {u"Invoice"_qs,
                       invoiceBalance,
                       {u"INV-1|55.00"_qs, u"INV-2|0.00"_qs, u"INV-3|40.00"_qs, u"INV-4|0.00"_qs},
                       true}},
         .exitCode = 2},
        {.group = Group::Purchases,
         .name = "checks",
         .type = u"Check"_qs,
         .source = kFixtures + u"purchases.csv"_qs,
         .map = kFixtures + u"check_map.dat"_qs,
         .keyCaption = u"RefNumber"_qs,
         .rows = allImported(purchaseRefs),
         .listings = {{u"Check"_qs, payeeColumns, payeeLines},
                      {u"Vendor"_qs, {u"FullName"_qs}, {u"Acme Supply"_qs, u"Dana Lee"_qs}}},
         .replacedStatuses = replacedDanaLee(u"Check"_qs)},
        {.group = Group::Purchases,
         .name = "employee checks",
         .type = u"Check (Employee)"_qs,
         .source = kFixtures + u"purchases.csv"_qs,
         .map = kFixtures + u"check_map.dat"_qs,
         .switches = {u"/EMPLCHECK=1"_qs},
         .keyCaption = u"RefNumber"_qs,
         .rows = allImported(purchaseRefs),
         .listings = {{u"Check"_qs, payeeColumns, payeeLines},
                      {u"Employee"_qs, {u"FullName"_qs}, {u"Acme Supply"_qs, u"Dana Lee"_qs}},
                      {u"Vendor"_qs, {u"FullName"_qs}, {}}},
         .replacedStatuses = replacedDanaLee(u"Check"_qs)},
        {.group = Group::Purchases,
         .name = "credit-card charges",
         .type = u"Credit Card Charge"_qs,
         .source = kFixtures + u"purchases.csv"_qs,
         .map = kFixtures + u"card_map.dat"_qs,
         .keyCaption = u"RefNumber"_qs,
         .rows = allImported(purchaseRefs),
         .listings = {{u"CreditCardCharge"_qs, payeeColumns, payeeLines}},
         .replacedStatuses = replacedDanaLee(u"Credit Card Charge"_qs)},
        {.group = Group::Purchases,
         .name = "credit-card credits",
         .type = u"Credit Card Credit"_qs,
         .source = kFixtures + u"purchases.csv"_qs,
         .map = kFixtures + u"card_map.dat"_qs,
         .keyCaption = u"RefNumber"_qs,
         .rows = allImported(purchaseRefs),
         .listings = {{u"CreditCardCredit"_qs, payeeColumns, payeeLines}},
         .replacedStatuses = replacedDanaLee(u"Credit Card Credit"_qs)},
        {.group = Group::Purchases,
         .name = "bills",
         .type = u"Bill"_qs,
         .source = kFixtures + u"bills.csv"_qs,
         .map = kFixtures + u"bill_map.dat"_qs,
         .switches = {u"/BILLCOLROW=2"_qs},
         .options = {u"ValidateFile"_qs},
         .keyCaption = u"RefNumber"_qs,
         .rows = allImported({u"B-10"_qs, u"B-10"_qs, u"B-11"_qs}),
         .listings = {{u"Bill"_qs,
                       {u"RefNumber"_qs, u"ExpenseLine.AccountName"_qs, u"ExpenseLine.Amount"_qs, u"ItemLine.ItemName"_qs,
                        u"ItemLine.Amount"_qs, u"AmountDue"_qs},
                       {u"B-10|Office Supplies|20.00|||44.50"_qs, u"B-10|Postage|5.00|||44.50"_qs,
                        u"B-10|Repairs|7.50|||44.50"_qs, u"B-10|||Widget|6.00|44.50"_qs, u"B-10|||Gizmo|6.00|44.50"_qs,
                        u"B-11|Utilities|40.00|||40.00"_qs}}}},
        {.group = Group::Purchases,
         .name = "vendor credits",
         .type = u"Vendor Credit"_qs,
         .source = kFixtures + u"vendor_credits.csv"_qs,
         .map = kFixtures + u"vendor_credit_map.dat"_qs,
         .options = {u"ValidateFile"_qs},
         .keyCaption = u"RefNumber"_qs,
         .rows = allImported({u"C-1"_qs, u"C-1"_qs, u"C-2"_qs}),
         .listings = {{u"VendorCredit"_qs,
                       {u"RefNumber"_qs, u"VendorName"_qs, u"ExpenseLine.AccountName"_qs, u"ItemLine.ItemName"_qs,
                        u"TotalAmount"_qs},
                       {u"C-1|Acme Supply|Office Supplies||15.00"_qs, u"C-1|Acme Supply||Widget|15.00"_qs,
                        u"C-1|Acme Supply||Gizmo|15.00"_qs, u"C-2|Bolt Co|Utilities||8.00"_qs}}}},
        {.group = Group::Purchases,
         .name = "purchase orders",
         .type = u"Purchase Order"_qs,
         .source = kFixtures + u"purchase_orders.csv"_qs,
         .map = kFixtures + u"purchase_order_map.dat"_qs,
         .options = {u"ValidateFile"_qs},
         .keyCaption = u"PO Number"_qs,
         .rows = allImported({u"P-100"_qs, u"P-100"_qs, u"P-101"_qs}),
         .listings = {{u"PurchaseOrder"_qs,
                       {u"RefNumber"_qs, u"VendorName"_qs, u"ItemLine.ItemName"_qs, u"ItemLine.Amount"_qs},
                       {u"P-100|Acme Supply|Widget|10.00"_qs, u"P-100|Acme Supply|Gizmo|0.00"_qs,
                        u"P-101|Bolt Co|Widget|30.00"_qs}}}},
        {.group = Group::Purchases,
         .name = "purchase orders with their bill",
         .type = u"Purchase Order with Bill"_qs,
         .source = kFixtures + u"po_bills.csv"_qs,
         .map = kFixtures + u"po_bill_map.dat"_qs,
         .switches = {u"/POBILL=1"_qs},
         .options = {u"ValidateFile"_qs},
         .keyCaption = u"PO Number"_qs,
         .rows = allImported({u"Q-1"_qs, u"Q-1"_qs, u"Q-2"_qs}),
         .listings = {{u"PurchaseOrder"_qs,
                       {u"RefNumber"_qs, u"VendorName"_qs, u"ItemLine.ItemName"_qs, u"ItemLine.Amount"_qs},
                       {u"Q-1|Acme Supply|Widget|10.00"_qs, u"Q-1|Acme Supply|Gizmo|6.00"_qs,
                        u"Q-2|Bolt Co|Widget|30.00"_qs}},
                      {u"Bill"_qs,
                       {u"RefNumber"_qs, u"Memo"_qs, u"ItemLine.ItemName"_qs, u"AmountDue"_qs, u"IsPaid"_qs},
                       {u"B-1|Q-1|Widget|16.00|False"_qs, u"B-1|Q-1|Gizmo|16.00|False"_qs,
                        u"B-2|Q-2|Widget|0.00|True"_qs}}}},
        {.group = Group::Purchases,
         .name = "item receipts against orders",
         .type = u"Item Receipt"_qs,
         .source = kFixtures + u"item_receipts.csv"_qs,
         .map = kFixtures + u"item_receipt_map.dat"_qs,
         .options = {u"ValidateFile"_qs},
         .after = {"purchase orders"},
         .keyCaption = u"RefNumber"_qs,
         .rows = {{u"Imported - SMALLER OPEN QTY (4, 3)"_qs, u"R-1"_qs},
                  {u"Imported - EXCEEDS OPEN QTY (1, 2)"_qs, u"R-1"_qs},
                  {u"Imported"_qs, u"R-2"_qs},
                  {u"Imported"_qs, u"R-2"_qs},
                  {u"Imported"_qs, u"R-3"_qs},
                  {u"Imported - NO PO MATCH"_qs, u"R-4"_qs},
                  {u"Imported - NO ITEM MATCH"_qs, u"R-4"_qs}},
         .listings = {{u"ItemReceipt"_qs,
                       {u"RefNumber"_qs, u"ItemLine.ItemName"_qs, u"ItemLine.Quantity"_qs, u"ItemLine.Amount"_qs},
                       {u"R-1|Widget|3|7.50"_qs, u"R-1|Widget|2|5.00"_qs, u"R-2|Gizmo|2|2.00"_qs, u"R-2|Widget|1|2.50"_qs,
                        u"R-3|Widget|5|15.00"_qs, u"R-4|Widget|1|3.00"_qs, u"R-4|Sprocket|1|4.00"_qs}},
                      {u"PurchaseOrder"_qs,
                       orderColumns,
                       {u"P-100|Widget|4|True"_qs, u"P-100|Gizmo|2|True"_qs, u"P-101|Widget||"_qs},
                       true}},
         // R-2's widget is still received while R-1 is replaced.
         .replacedStatuses = {u"Imported"_qs, u"Imported - EXCEEDS OPEN QTY (0, 2)"_qs, u"Imported"_qs, u"Imported"_qs,
                              u"Imported"_qs, u"Imported - NO PO MATCH"_qs, u"Imported - NO ITEM MATCH"_qs}},
        {.group = Group::Purchases,
         .name = "item receipts with their bill",
         .type = u"Item Receipt w/Bill"_qs,
         .source = kFixtures + u"item_receipt_bills.csv"_qs,
         .map = kFixtures + u"item_receipt_bill_map.dat"_qs,
         .options = {u"ValidateFile"_qs},
         .after = {"purchase orders"},
         .keyCaption = u"RefNumber"_qs,
         .rows = allImported({u"B-1"_qs, u"B-2"_qs, u"B-3"_qs}),
         .listings = {{u"Bill"_qs,
                       {u"RefNumber"_qs, u"VendorName"_qs, u"ItemLine.ItemName"_qs, u"ItemLine.Quantity"_qs,
                        u"AmountDue"_qs},
                       {u"B-1|Acme Supply|Widget|4|10.00"_qs, u"B-2|Bolt Co|Widget|10|30.00"_qs,
                        u"B-3|Bolt Co|Sprocket|2|15.00"_qs}},
                      {u"PurchaseOrder"_qs,
                       orderColumns,
                       {u"P-100|Widget|4|False"_qs, u"P-100|Gizmo||False"_qs, u"P-101|Widget|10|True"_qs},
                       true}}},
        {.group = Group::Purchases,
         .name = "bill payments, two rows with no bill to pay",
         .type = u"Bill Payment"_qs,
         .source = kFixtures + u"bill_payments.csv"_qs,
         .map = kFixtures + u"bill_payment_map.dat"_qs,
         .options = {u"ValidateFile"_qs},
         .after = {"purchase orders", "item receipts with their bill"},
         .keyCaption = u"RefNumber"_qs,
         .rows = {{u"Imported"_qs, u"101"_qs},
                  {u"Imported"_qs, u"CC-1"_qs},
                  {u"Could not find matching bill to apply bill payment for Bolt Co"_qs, u"102"_qs},
                  {u"Not imported: row 3 of this transaction failed"_qs, u"102"_qs},
                  {u"Imported"_qs, u"103"_qs}},
         .listings = {{u"BillPayment"_qs,
                       {u"RefNumber"_qs, u"PayeeName"_qs, u"PaymentKind"_qs, u"TotalAmount"_qs,
                        u"AppliedTo.PaymentAmount"_qs},
                       {u"101|Acme Supply|1|4.00|4.00"_qs, u"CC-1|Bolt Co|2|15.00|15.00"_qs,
                        u"103|Bolt Co|1|30.00|30.00"_qs}},
                      {u"Bill"_qs,
                       {u"RefNumber"_qs, u"AmountDue"_qs, u"IsPaid"_qs},
                       {u"B-1|6.00|False"_qs, u"B-2|0.00|True"_qs, u"B-3|0.00|True"_qs},
                       true}},
         .exitCode = 2},
        {.group = Group::Banking,
         .name = "deposits",
         .type = u"Deposit"_qs,
         .source = kFixtures + u"deposits.csv"_qs,
         .map = kFixtures + u"deposit_map.dat"_qs,
         .keyCaption = u"RefNumber"_qs,
         .rows = allImported({u"D1"_qs, u"D1"_qs, u"D2"_qs}),
         .listings = {{u"Deposit"_qs,
                       {u"DepositToAccountName"_qs, u"DepositLine.EntityName"_qs, u"DepositLine.Amount"_qs,
                        u"TotalAmount"_qs},
                       {u"Checking|Ann Baker|125.40|1125.40"_qs, u"Checking|Vera Vendor|1000.00|1125.40"_qs,
                        u"Savings|Ann Baker|50.00|50.00"_qs}}},
         .writesAgain = true},
        {.group = Group::Banking,
         .name = "journal entries balanced to the offset account",
         .type = u"Journal Entry"_qs,
         .source = kFixtures + u"journal.csv"_qs,
         .map = kFixtures + u"journal_map.dat"_qs,
         .switches = {u"/JE_OFFSET_ACCOUNT=Opening Balance Equity"_qs},
         .keyCaption = u"RefNumber"_qs,
         .rows = allImported({u"J-1"_qs, u"J-1"_qs, u"J-2"_qs}),
         .listings = {{u"JournalEntry"_qs,
                       {u"RefNumber"_qs, u"JournalLine.AccountName"_qs, u"JournalLine.IsDebit"_qs, u"JournalLine.Amount"_qs},
                       {u"J-1|Payroll Expenses|True|1250.00"_qs, u"J-1|Checking|False|1250.00"_qs,
                        u"J-2|Payroll Expenses|True|75.50"_qs, u"J-2|Opening Balance Equity|False|75.50"_qs}}}},
        {.group = Group::Banking,
         .name = "a bank statement of deposits and checks",
         .type = u"Bank Statement"_qs,
         .source = kFixtures + u"bank_statement.csv"_qs,
         .map = kFixtures + u"bank_statement_map.dat"_qs,
         .keyCaption = u"Payee"_qs,
         .rows = allImported({u"Ann Baker"_qs, u"Office Depot"_qs, u"Bank"_qs, u"Ann Baker"_qs}),
         .listings = {{u"Deposit"_qs,
                       {u"DepositToAccountName"_qs, u"DepositLine.Amount"_qs},
                       {u"Checking|125.40"_qs, u"Savings|60.00"_qs}},
                      {u"Check"_qs,
                       {u"RefNumber"_qs, u"PayeeName"_qs, u"BankAccountName"_qs, u"ExpenseLine.AccountName"_qs,
                        u"TotalAmount"_qs},
                       {u"1001|Office Depot|Checking|Office Supplies|125.40"_qs,
                        u"1002|Bank|Checking|Bank Charges|0.00"_qs}}},
         .writesAgain = true},
        {.group = Group::Banking,
         .name = "time records",
         .type = u"Time Tracking"_qs,
         .source = kFixtures + u"time_tracking.csv"_qs,
         .map = kFixtures + u"time_tracking_map.dat"_qs,
         .keyCaption = u"Name"_qs,
         .rows = allImported({u"Dana Cole"_qs, u"Dana Cole"_qs, u"Eli Park"_qs}),
         .listings = {{u"TimeTracking"_qs,
                       {u"EntityName"_qs, u"TxnDate"_qs, u"ServiceItemName"_qs, u"DurationHours"_qs, u"DurationMinutes"_qs},
                       {u"Dana Cole|2026-03-02|Consulting|7|30"_qs, u"Dana Cole|2026-03-03|Consulting|1|15"_qs,
                        u"Eli Park|2026-03-03|Installation|8|0"_qs}}},
         .writesAgain = true},
        {.group = Group::Banking,
         .name = "inventory adjustments",
         .type = u"Inventory Adjustment"_qs,
         .source = kFixtures + u"inventory_adjustments.csv"_qs,
         .map = kFixtures + u"inventory_adjustment_map.dat"_qs,
         .seed = [](const QString& company) { seedInventoryItems(company); },
         .keyCaption = u"RefNumber"_qs,
         .rows = allImported({u"ADJ-1"_qs, u"ADJ-1"_qs, u"ADJ-2"_qs}),
         .listings = {{u"InventoryAdjustment"_qs,
                       {u"RefNumber"_qs, u"InventoryAdjustmentLine.ItemName"_qs},
                       {u"ADJ-1|Widget"_qs, u"ADJ-1|Kit"_qs, u"ADJ-2|Widget"_qs}},
                      {u"Item"_qs,
                       {u"FullName"_qs, u"QuantityOnHand"_qs},
                       {u"Kit|0"_qs, u"Sales Tax|"_qs, u"Widget|10"_qs}, // with the new file's sales-tax item
                       true}}},
        {.group = Group::Lists,
         .name = "items of four types, one type refused",
         .type = u"Item List"_qs,
         .source = kLists + u"items.csv"_qs,
         .map = kFixtures + u"item_list_map.dat"_qs,
         .keyCaption = u"Item Name"_qs,
         .rows = {{u"Imported"_qs, u"Widget"_qs},
                  {u"Imported"_qs, u"Hardware:Bolts:Steel Bolt"_qs},
                  {u"Imported"_qs, u"Consulting"_qs},
                  {u"Imported"_qs, u"Rush Fee"_qs},
                  {u"Invalid Item Type"_qs, u"Gizmo"_qs}},
         .listings = {{u"Item"_qs,
                       {u"FullName"_qs, u"ItemType"_qs, u"SalesPrice"_qs, u"PurchaseCost"_qs},
                       {u"Widget|2|12.5|4.25"_qs, u"Hardware|3|0.35|0.1"_qs, u"Hardware:Bolts|3|0.35|0.1"_qs,
                        u"Hardware:Bolts:Steel Bolt|3|0.35|0.1"_qs, u"Consulting|1|95|"_qs, u"Rush Fee|4||"_qs}}},
         .exitCode = 2},
        {.group = Group::Lists,
         .name = "employees",
         .type = u"Employee List"_qs,
         .source = kLists + u"employees.csv"_qs,
         .map = kFixtures + u"employee_list_map.dat"_qs,
         .keyCaption = u"Last Name"_qs,
         .rows = allImported({u"Reyes"_qs, u"Park"_qs}),
         .listings = {{u"Employee"_qs,
                       {u"FullName"_qs, u"HiredDate"_qs},
                       {u"Dana Q Reyes|2020-01-15"_qs, u"Lee Park|2021-03-01"_qs}}}},
        {.group = Group::Lists,
         .name = "other names",
         .type = u"Other Name List"_qs,
         .source = kLists + u"othernames.csv"_qs,
         .map = kFixtures + u"other_name_list_map.dat"_qs,
         .keyCaption = u"Other Name"_qs,
         .rows = allImported({u"City Water Dept"_qs, u"Pat Owner"_qs}),
         .listings = {{u"OtherName"_qs,
                       {u"FullName"_qs, u"Phone"_qs},
                       {u"City Water Dept|555-0300"_qs, u"Pat Owner|555-0400"_qs}}}},
        {.group = Group::Lists,
         .name = "price levels",
         .type = u"Price Level List"_qs,
         .source = kLists + u"pricelevels.csv"_qs,
         .map = kFixtures + u"price_level_list_map.dat"_qs,
         .after = {"items of four types, one type refused"},
         .keyCaption = u"Name"_qs,
         .rows = allImported({u"Wholesale"_qs, u"Wholesale"_qs, u"Wholesale"_qs, u"Staff"_qs, u"Staff"_qs}),
         .listings = {{u"PriceLevel"_qs,
                       {u"FullName"_qs, u"IsActive"_qs, u"FixedPercentage"_qs, u"PriceLevelItem.ItemName"_qs,
                        u"PriceLevelItem.CustomPrice"_qs, u"PriceLevelItem.Adjustment"_qs},
                       {u"Wholesale|True||Widget|10|"_qs, u"Wholesale|True||Consulting|0|-5"_qs,
                        u"Wholesale|True||Hardware:Bolts:Steel Bolt|0|2"_qs, u"Staff|False|-15|||"_qs}}}},
        {.group = Group::Lists,
         .name = "item assemblies",
         .type = u"Item Assembly"_qs,
         .source = kLists + u"assemblies.csv"_qs,
         .map = kFixtures + u"item_assembly_map.dat"_qs,
         .after = {"items of four types, one type refused"},
         .keyCaption = u"Assembly Item Name"_qs,
         .rows = allImported({u"Deluxe Kit"_qs, u"Deluxe Kit"_qs, u"Deluxe Kit"_qs, u"Deluxe Kit"_qs}),
         .listings = {{u"Item"_qs,
                       componentColumns,
                       {u"Deluxe Kit|11|79.99|Widget|3"_qs, u"Deluxe Kit|11|79.99|Consulting|1.5"_qs,
                        u"Deluxe Kit|11|79.99|Hardware:Bolts:Steel Bolt|4"_qs}}}},
        {.group = Group::Lists,
         .name = "item groups",
         .type = u"Item Group"_qs,
         .source = kLists + u"groups.csv"_qs,
         .map = kFixtures + u"item_group_map.dat"_qs,
         .after = {"items of four types, one type refused"},
         .keyCaption = u"Group Name"_qs,
         .rows = allImported({u"Starter Pack"_qs, u"Starter Pack"_qs}),
         .listings = {{u"Item"_qs, componentColumns, {u"Starter Pack|6||Widget|1"_qs, u"Starter Pack|6||Consulting|1"_qs}}}},
        {.group = Group::Lists,
         .name = "fixed-asset items, a second row of an asset refused",
         .type = u"Item Fixed Asset"_qs,
         .source = kLists + u"fixedassets.csv"_qs,
         .map = kFixtures + u"item_fixed_asset_map.dat"_qs,
         .keyCaption = u"Asset Name"_qs,
         .rows = {{u"Imported"_qs, u"Delivery Van"_qs},
                  {u"Not imported: only the first row of an asset is read (row 1)"_qs, u"Delivery Van"_qs},
                  {u"Imported"_qs, u"Laser Printer"_qs}},
         .listings = {{u"Item"_qs,
                       {u"FullName"_qs, u"ItemType"_qs, u"PurchaseCost"_qs, u"Location"_qs},
                       {u"Delivery Van|12|18500|Main lot"_qs, u"Laser Printer|12|899.99|Front office"_qs}}},
         .exitCode = 2},
    };
}

// Finds a prerequisite by name. An unknown name fails the test but does not stop it: the first row
// is returned so that the caller still has something valid to run. ASSERT_ and FAIL cannot be used
// here, as they return without a value.
const TypeRun& byName(const char* name)
{
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid while the caller runs imports with it.
    static const std::vector<TypeRun> runs = typeRuns();
    // Compares the characters. Using == on the two pointers would compare addresses, and equal
    // literals in different places need not share one.
    const auto it = std::find_if(runs.begin(), runs.end(), [&](const TypeRun& t) { return qstrcmp(t.name, name) == 0; });
    if (it == runs.end())
        ADD_FAILURE() << "no row named " << name;
    // Calling front() relies on the table having at least one row.
    return it == runs.end() ? runs.front() : *it;
}

// The single way this file starts an import, used for prerequisites, first runs and reruns alike,
// so they differ only in the row and in the settings saved beforehand.
Outcome runHidden(const Machine& m, const TypeRun& t)
{
    QStringList run{u"/AUTORUN"_qs, u"/HIDE"_qs};
    // Text sources have no sheet, and for them the switch is left out altogether rather than
    // passed with an empty value.
    if (!t.sheet.isEmpty())
        run << u"/XL_SHEET="_qs + t.sheet;
    // The row's switches come after the common ones. The type is handed over as an argument of its
    // own and so does not belong in a row's switches.
    return m.hvn(t.source, t.map, run + t.switches, {}, t.type);
}

// Callers compare this result with lists they have sorted themselves, so they count on the listing
// coming back in the order QStringList::sort gives.
QStringList shown(const Machine& m, const Listing& l)
{
    return m.listing(l.kind, l.columns);
}

// The settings the type runs with, and what the runs it needs first put in.
void prepare(const Machine& m, const TypeRun& t)
{
    // The general settings are saved first and the row's own options after them, so an option is
    // the later write if both touch the same setting.
    m.saveWizardSettings();
    for (const QString& option : t.options)
        m.saveSetting(option);
    // Seeding happens here, before the caller takes its snapshot of the books, so seeded records
    // count as already present and not as work of the import.
    if (t.seed)
        t.seed(m.company);
    // Prerequisites run in the order written and are not followed further: neither the after list
    // nor the seed of a prerequisite is used. Each row must name its full chain, so bill payments
    // list "purchase orders" as well as "item receipts with their bill", which needs those orders.
    for (const char* first : t.after) {
        const TypeRun& p = byName(first);
        // These options are saved in the same place as the row's own and are not cleared
        // afterwards, so they still hold when the row itself runs.
        for (const QString& option : p.options)
            m.saveSetting(option);
        const Outcome o = runHidden(m, p);
        // A prerequisite is held to its own exit code, not to zero. Price levels build on the item
        // list, whose run ends with 2 because Gizmo is refused, and its other items are still
        // there to use.
        EXPECT_EQ(o.exitCode, p.exitCode) << "first " << first << ": " << o.err.toStdString();
        EXPECT_EQ(m.booksProblems(), QString()) << "first " << first;
        // The tests read the log through onlyLog, so the logs of prerequisites have to be gone
        // before the run under test writes its own.
        m.dropLogs();
    }
}

// Every listing of the type as the company file shows it now.
std::vector<QStringList> books(const Machine& m, const TypeRun& t)
{
    // One entry per listing, in the row's order, so two results can be compared directly with ==.
    // The listings are complete and include lines that were there before the import.
    std::vector<QStringList> out;
    for (const Listing& l : t.listings)
        out.push_back(shown(m, l));
    return out;
}

// A row of a key that went in on the first run is found by skip; any other row fails as before.
QStringList skippedStatuses(const TypeRun& t)
{
    // Collected over all rows before any status is chosen, because a refused row may share its key
    // with one that went in, earlier or later in the file.
    QSet<QString> imported;
    // Testing the start accepts remarks such as "Imported - NO PO MATCH" and rejects "Not
    // imported: row 3 of this transaction failed", which holds the word further along and in lower
    // case.
    for (const RowOutcome& r : t.rows)
        if (r.status.startsWith(u"Imported"))
            imported.insert(r.key);
    QStringList out;
    // The choice goes by key, not by row. In the linked invoices, the refused second row of L-1
    // becomes "Transaction Exists" because the first row of L-1 went in. In the bill payments, no
    // row of 102 went in, so both keep their first messages while 101, CC-1 and 103 are found.
    for (const RowOutcome& r : t.rows)
        out << (imported.contains(r.key) ? u"Transaction Exists in QuickBooks"_qs : r.status);
    return out;
}

// What a replace rerun should log when the row gives no statuses of its own: the same as the first
// run, refusals included.
QStringList firstStatuses(const TypeRun& t)
{
    QStringList out;
    for (const RowOutcome& r : t.rows)
        out << r.status;
    return out;
}

// The parameter is a group, not a single row, so each case loops over the table and picks its
// rows. Table rows can be added without touching the suite.
class EveryType : public ::testing::TestWithParam<Group> {};
// The list imports have no duplicate options: the rerun runs for the transaction groups only.
class EveryTypeRerun : public ::testing::TestWithParam<Group> {};

// The fixture run again with skip, then again with replace: skip finds every transaction the
// first run saved, replace puts each back as it was, and the books read back the same.
TEST_P(EveryTypeRerun, ARerunWithSkipThenWithReplaceLeavesTheSameBooks)
{
    // Counts the rows really run, so that a group whose rows are all filtered out fails instead of
    // passing without having tested anything.
    int ran = 0;
    for (const TypeRun& t : typeRuns()) {
        // Rows that write again would add a second copy under either setting. Banking still has
        // rows to rerun without them: the journal entries and the inventory adjustments.
        if (t.group != GetParam() || t.writesAgain)
            continue;
        ++ran;
        // One case covers many rows, so the row's name has to accompany each failure message.
        SCOPED_TRACE(t.name);
        // Created anew for each row, so that records, settings and logs of one import cannot reach
        // the next.
        Machine m;
        prepare(m, t);
        const Outcome first = runHidden(m, t);
        // Fatal on purpose: without a proper first run there is nothing to compare the reruns
        // with. It leaves the whole test, so the remaining rows of the group are not run either.
        ASSERT_EQ(first.exitCode, t.exitCode) << first.err.toStdString();
        // The reference for both reruns. It is not compared with the row's expected records here,
        // since the other suite does that.
        const std::vector<QStringList> firstBooks = books(m, t);
        const Outcome firstCheck = m.checkBooks();
        EXPECT_EQ(firstCheck.exitCode, 0) << firstCheck.out.toStdString() << firstCheck.err.toStdString();

        // One rerun with the settings it needs and the results it should give. It holds its own
        // copy of the statuses, as they are worked out in the loop header.
        struct Rerun {
            const char* name;
            // Text, because it is saved as the setting's value. Each rerun turns on one of the two
            // settings and turns off the other.
            const char* ignoreDups;
            const char* deleteDups;
            QStringList statuses;
            // Skip ends with 2, as its rows are reported as already existing and not as imported.
            // Replace ends with the first run's code, since the same rows go in and the same ones
            // are refused.
            int exitCode;
        };
        // Skip comes first and must change nothing, so replace starts from the books of the first
        // run. Replacement statuses can differ: in the item receipts, R-1 first met open
        // quantities of 4 and 1. When it is replaced, R-2's one widget still counts, so its rows
        // meet 3, an exact fit logged as plain "Imported", and then 0.
        for (const Rerun& r : {Rerun{"skip", "1", "0", skippedStatuses(t), 2},
                               Rerun{"replace", "0", "1",
                                     t.replacedStatuses.isEmpty() ? firstStatuses(t) : t.replacedStatuses, t.exitCode}}) {
            SCOPED_TRACE(r.name);
            // The log of the previous run has to go first, since the statuses below are read from
            // the only log left.
            m.dropLogs();
            // Both settings are written each time. The replace rerun follows the skip rerun on the
            // same machine, so IgnoreDups must be set back to 0 explicitly.
            m.saveSetting(u"IgnoreDups"_qs, QString::fromLatin1(r.ignoreDups));
            m.saveSetting(u"DeleteDups"_qs, QString::fromLatin1(r.deleteDups));
            // The row is not prepared again: prerequisites and seeds are already in the file, and
            // importing them twice would alter the books that are compared.
            const Outcome o = runHidden(m, t);
            EXPECT_EQ(o.exitCode, r.exitCode) << o.err.toStdString();
            // Compares the full lists, so a missing, extra or reordered log line fails just as a
            // wrong status does.
            EXPECT_EQ(loggedStatuses(m.onlyLog()), r.statuses);
            // Checked after each rerun. A transaction written twice would add lines and a lost one
            // would remove them, while a payment put back wrongly would show in the invoice
            // balances that its row lists.
            EXPECT_EQ(books(m, t), firstBooks);
            // Equal listings vouch just for the columns a row names, so the books check is
            // repeated after each rerun as well.
            const Outcome checked = m.checkBooks();
            EXPECT_EQ(checked.exitCode, 0) << checked.out.toStdString() << checked.err.toStdString();
        }
    }
    EXPECT_GT(ran, 0);
}

TEST_P(EveryType, HiddenRunOnItsFixtureLogsEachRowAndWritesWhatTheLogSays)
{
    // Guards against an empty pass, as in the rerun test.
    int ran = 0;
    for (const TypeRun& t : typeRuns()) {
        if (t.group != GetParam())
            continue;
        ++ran;
        SCOPED_TRACE(t.name);
        Machine m;
        // Has to come before the snapshot below, so that records of seeds and prerequisites are
        // not taken for results of this import.
        prepare(m, t);

        // What the file holds just before the run, listing by listing. A new company file is not
        // necessarily empty: the inventory row, for one, expects a Sales Tax item that the import
        // did not add.
        std::vector<QStringList> before;
        for (const Listing& l : t.listings)
            before.push_back(shown(m, l));
        const Outcome o = runHidden(m, t);
        // Not fatal, so that after a wrong exit code the log and the books are still compared,
        // which usually tells more about the cause.
        EXPECT_EQ(o.exitCode, t.exitCode) << o.err.toStdString();
        EXPECT_EQ(m.booksProblems(), QString());

        // Filled by rowLines below, which takes it by reference, so it is empty until that call.
        QStringList header;
        const QString log = m.onlyLog();
        const std::vector<QStringList> lines = rowLines(log, header);
        // Looked up by caption because its position depends on the columns of the source and so
        // differs from row to row.
        const int key = int(header.indexOf(t.keyCaption));
        // indexOf gives -1 for a caption that is missing, and column 1 holds the status, so a
        // usable key column has an index of at least 2. The check has to stop the test here, as
        // the loop below reads cells with this index.
        ASSERT_GT(key, 1) << header.join(u'|').toStdString();
        // Fatal because the loop indexes both lists with the same counter; with more log lines
        // than expected rows it would read past the end of the table's rows.
        ASSERT_EQ(lines.size(), t.rows.size()) << log.toStdString();
        for (std::size_t r = 0; r < lines.size(); ++r) {
            // Counts from 1, as the log messages do: "row 3 of this transaction failed" in the
            // bill payments refers to the third source row.
            SCOPED_TRACE(r + 1);
            EXPECT_EQ(lines[r].at(1), t.rows[r].status);
            // An exact, case-sensitive comparison, which shows that the log repeats the source
            // cell as written: the lower-case "i" stays "i".
            EXPECT_EQ(lines[r].at(key), t.rows[r].key);
        }

        // The records the file held before, and those the imported rows made.
        for (std::size_t i = 0; i < t.listings.size(); ++i) {
            // The index is needed because before was filled in the same order, one entry per
            // listing.
            const Listing& l = t.listings[i];
            SCOPED_TRACE(l.kind.toStdString());
            // Customer payments show both cases. Their payment lines are new and are added to what
            // was there. Their invoice lines are whole: B-1001 read 45.50 before and 5.50 after,
            // so keeping the earlier lines in the expectation would ask for balances that no
            // longer exist.
            QStringList expected = l.whole ? l.records : before[i] + l.records;
            // The old lines and the expected ones are simply joined, and the table writes its
            // records in any handy order, so they need sorting before they can match the listing.
            expected.sort();
            EXPECT_EQ(shown(m, l), expected);
        }
    }
    EXPECT_GT(ran, 0);
}

// A writer plugged into the wizard without a row here would go untried unattended.
TEST(EveryTypeTable, HoldsEveryTypeWithAWriter)
{
    shell::testing::WizardWorld w;
    // Types with several rows appear here more than once, which does no harm as just their
    // presence is asked for.
    QStringList tabled;
    for (const TypeRun& t : typeRuns())
        tabled << t.type;
    int plugged = 0;
    for (const shell::DispatchEntry& e : w.wizard->dispatch().entries()) {
        // An entry without a writer cannot import, so it needs no row in the table.
        if (!e.writer)
            continue;
        ++plugged;
        // Works in one direction: each type with a writer must have a row, but a row whose type
        // has no writer is not noticed here. Not being fatal, it reports all the types that lack a
        // row in one go.
        EXPECT_TRUE(tabled.contains(e.typeText)) << e.typeText.toStdString();
    }
    // A lower bound, so the loop cannot pass just because few or no writers were plugged in. New
    // writers may push the count above it without a change here.
    EXPECT_GE(plugged, 35);
}

// Indexed by the enum's value, so the names must stay in the order of Group, and a new group needs
// its name here too, or the index runs past the end of the array.
const char* const kGroupNames[] = {"Sales", "Purchases", "Banking", "Lists"};

// The group's name, for the case's name and its parameter in ctest's listing.
void PrintTo(Group g, std::ostream* os)
{
    *os << kGroupNames[int(g)];
}

// GoogleTest builds the case name from this and accepts only letters, digits and underscores, with
// no two alike. The group names must therefore stay single plain words.
std::string groupName(const ::testing::TestParamInfo<Group>& g)
{
    return kGroupNames[int(g.param)];
}

// A group is run only if it is listed here, so adding one to the enum is not enough. The names
// come out as ByGroup/EveryType, then the test's name, then the group, for example /Sales.
INSTANTIATE_TEST_SUITE_P(ByGroup, EveryType, ::testing::Values(Group::Sales, Group::Purchases, Group::Banking, Group::Lists),
                         groupName);
// Add a new group here only if its types take the duplicate settings and at least one of its rows
// does not write again; otherwise the count of rows run stays 0 and the case fails.
INSTANTIATE_TEST_SUITE_P(ByGroup, EveryTypeRerun, ::testing::Values(Group::Sales, Group::Purchases, Group::Banking),
                         groupName);

} // namespace
} // namespace hvn::batch
