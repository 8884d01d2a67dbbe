// A bookkeeper's second week: files run again with skip or replace into the company file the
// first runs wrote, each sequence in hidden runs. After the last run the rows' statuses say what
// happened, and the books read back as they must: nothing paid twice, nothing pointing at a
// transaction that is gone, a replace that cannot be done leaving the old transaction as it was.
#include "HiddenMachine.h"

#include <map>

namespace hvn::batch {
namespace {

using namespace testing;

// Each entry of sequences() becomes a test of its own: the files it needs, the runs in order, the
// statuses expected of the last run and the listings expected afterwards. The test body writes the
// files, then sends every step through the program against one company file, setting the duplicate
// handling and clearing the logs before each step and checking the books after it. The order of
// the steps matters, because a later run meets what the earlier ones stored. Only the last run's
// statuses are compared, while the listings show the sum of all runs.
const QString kBillHeader = u"RefNumber,Vendor,Transaction Date,Terms,Bill Due,Memo,Address Line1,Address City,"
                            u"Expenses Account,Expenses Amount,Expenses Memo,Expenses Account1,Expenses Amount1,"
                            u"Expenses Account2,Expenses Amount2,Items Item,Items Qty,Items Cost,Items Description\n"_qs;
// Rows under this header end in a comma when paid from a bank account: the eighth cell, Credit
// Card Account, is then empty.
const QString kBillPaymentHeader
    = u"RefNumber,Payee,Apply to Bill RefNumber,Amount,Transaction Date,Payment Method,Bank Account,Credit Card Account\n"_qs;
const QString kPaymentHeader = u"Customer,Check Number,Transaction Date,Payment Method,"
                               u"Apply to Invoice (blank auto-applies),Amount,Deposit To,Memo\n"_qs;
const QString kRerunInvoiceHeader = u"RefNumber,Customer,Transaction Date,Item,Description,Quantity,Price\n"_qs;

// The test turns these into two settings: Skip sets IgnoreDups, Replace sets DeleteDups, and
// Neither clears both. For statement charges, two rows sharing a reference and customer must both
// be stored even under Skip, and a Replace run must still leave exactly two.
enum class Dups { Neither, Skip, Replace };

// One hidden run of the sequence.
struct Step {
    QString type;
    // A name that is also a key of Sequence::files wins over a fixture of the same name.
    QString source; // a file the sequence writes, else a fixture of the every-type test
    QString map;    // a fixture
    // Appended after /AUTORUN and /HIDE, which every step gets.
    QStringList switches = {};
    Dups dups = Dups::Neither;
};

struct Books {
    QString kind;
    QStringList columns;
    // A listing has a line per transaction line, so a bill of five lines appears five times even
    // when the chosen columns are the same. Repeats count in the comparison.
    QStringList lines; // every line of the listing afterwards, in any order
};

struct Sequence {
    const char* name;
    std::map<QString, QString> files = {}; // written beside the company file
    std::vector<Step> steps;
    // One status per source row, not per transaction: an invoice of two rows that is refused gives
    // the same refusal twice.
    QStringList lastStatuses; // every row of the last run, in order
    std::vector<Books> books;
};

// Builds the whole status text, which is compared exactly. Several dependents are passed as one
// string, joined by a comma and a space.
QString refusal(const QString& what, const QString& dependents)
{
    return what + u" cannot be deleted while other transactions depend on it: "_qs + dependents;
}

// The auto-applied 503 pays B-1003, which owes exactly its 10.00.
const QStringList kInvoiceBalances = {u"B-1001|5.50"_qs, u"B-1001|5.50"_qs, u"B-1002|0.00"_qs, u"B-1003|0.00"_qs};
// Check number, total and applied amount. 501 pays 40.00 of the 45.50 that B-1001 owes, which
// leaves the 5.50 in the balances above; 502 clears the 29.00 of B-1002.
const QStringList kPaymentsOfFixture = {u"501|40.00|40.00"_qs, u"502|29.00|29.00"_qs, u"503|10.00|10.00"_qs};
const QStringList kBalanceColumns = {u"RefNumber"_qs, u"BalanceRemaining"_qs};
const QStringList kPaymentColumns = {u"CheckNumber"_qs, u"TotalAmount"_qs, u"AppliedTo.PaymentAmount"_qs};
// Serves sales orders and purchase orders alike. The filled quantity is an empty cell, not 0, for
// a line with nothing invoiced or received.
const QStringList kOrderColumns = {u"RefNumber"_qs, u"ItemLine.ItemName"_qs, u"ItemLine.FilledQuantity"_qs};

std::vector<Sequence> sequences()
{
    // B-1001 takes two rows and B-1002 and B-1003 one each, so replacing them all after payment
    // gives four refusals.
    const Step invoices{u"Invoice"_qs, u"invoices.csv"_qs, u"invoice_map.dat"_qs};
    // With check700.csv as source, one check number covers two rows, stored as payments of 45.50
    // and 10.00. A replace has to remove the old pair without the second row deleting what the
    // first has just written, or B-1001 would owe its 45.50 again.
    const Step payments{u"Receive Payment"_qs, u"receive_payments.csv"_qs, u"receive_payment_map.dat"_qs};
    // B-10 takes two rows and owes 44.50; B-11 takes one and owes 40.00. A payment on B-10 blocks
    // its replacement only, so the same run refuses two rows and imports the third.
    const Step bills{u"Bill"_qs, u"bills.csv"_qs, u"bill_map.dat"_qs, {u"/BILLCOLROW=2"_qs}};
    // S-1 is refused as a whole although just one of its two lines has been invoiced.
    const Step salesOrders{u"Sales Order"_qs, u"sales.csv"_qs, u"invoice_map.dat"_qs};
    // P-100 has two receipts, both named in its refusal. P-101 has none, so it is replaced.
    const Step orders{u"Purchase Order"_qs, u"purchase_orders.csv"_qs, u"purchase_order_map.dat"_qs};
    // Each order here brings a bill that carries the order's number as its memo, such as B-1 for
    // Q-1. Replacing the order means deleting that bill too, so a payment on B-1 must keep both
    // B-1 and Q-1 in place.
    const Step ordersWithBill{u"Purchase Order with Bill"_qs, u"po_bills.csv"_qs, u"po_bill_map.dat"_qs, {u"/POBILL=1"_qs}};
    // Runs first to create a customer called Harbor Client, which makes a vendor of the same name
    // become Harbor Client_1. The later files still say Harbor Client, so the duplicate search has
    // to reach the renamed vendor; if it did not, Replace would add a second bill and Skip would
    // import a third.
    const Step harborInvoice{u"Invoice"_qs, u"harbor_invoice.csv"_qs, u"invoice_map.dat"_qs};
    // Takes the step by value, so the shared steps above stay unchanged. An empty source keeps the
    // step's own file.
    auto with = [](Step s, Dups d, const QString& source = {}) {
        s.dups = d;
        if (!source.isEmpty())
            s.source = source;
        return s;
    };
    // Designated initialisers must follow the order in which Sequence declares its members. In the
    // last entry the first payment of 4.00 leaves B-10 owing 40.50. The replacement of 50.00 is
    // measured against 44.50, the balance without the old payment, and is refused; the listing
    // must then show 40.50 again, which proves the old payment is still applied.
    return {
        {.name = "invoices replaced after their payments stay as they were",
         .steps = {invoices, payments, with(invoices, Dups::Replace)},
         .lastStatuses = {refusal(u"Invoice \"B-1001\""_qs, u"Receive Payment \"501\""_qs),
                          refusal(u"Invoice \"B-1001\""_qs, u"Receive Payment \"501\""_qs),
                          refusal(u"Invoice \"B-1002\""_qs, u"Receive Payment \"502\""_qs),
                          refusal(u"Invoice \"B-1003\""_qs, u"Receive Payment \"503\""_qs)},
         .books = {{u"Invoice"_qs, kBalanceColumns, kInvoiceBalances},
                   {u"ReceivePayment"_qs, kPaymentColumns, kPaymentsOfFixture}}},
        {.name = "a paid bill replaced stays paid, an unpaid one is replaced",
         .files = {{u"pay_b10.csv"_qs, kBillPaymentHeader + u"201,Acme Supply,B-10,44.50,03/10/2026,Check,Checking,\n"_qs}},
         .steps = {bills, {u"Bill Payment"_qs, u"pay_b10.csv"_qs, u"bill_payment_map.dat"_qs}, with(bills, Dups::Replace)},
         .lastStatuses = {refusal(u"Bill \"B-10\""_qs, u"Bill Payment \"201\""_qs),
                          refusal(u"Bill \"B-10\""_qs, u"Bill Payment \"201\""_qs), u"Imported"_qs},
         .books = {{u"Bill"_qs,
                    {u"RefNumber"_qs, u"AmountDue"_qs, u"IsPaid"_qs},
                    {u"B-10|0.00|True"_qs, u"B-10|0.00|True"_qs, u"B-10|0.00|True"_qs, u"B-10|0.00|True"_qs,
                     u"B-10|0.00|True"_qs, u"B-11|40.00|False"_qs}}}},
        {.name = "sales orders replaced after invoicing keep their filled quantities",
         .steps
         = {salesOrders,
            {u"Invoice Link Sales Order"_qs, u"invoice_link.csv"_qs, u"invoice_link_map.dat"_qs, {u"/INVOICESO=1"_qs}},
            with(salesOrders, Dups::Replace)},
         .lastStatuses = {refusal(u"Sales Order \"S-1\""_qs, u"Invoice \"L-1\""_qs),
                          refusal(u"Sales Order \"S-1\""_qs, u"Invoice \"L-1\""_qs),
                          refusal(u"Sales Order \"S-2\""_qs, u"Invoice \"L-2\""_qs)},
         .books = {{u"SalesOrder"_qs, kOrderColumns, {u"S-1|Widget|2"_qs, u"S-1|Widget|"_qs, u"S-2|Gizmo|4"_qs}}}},
        {.name = "purchase orders replaced after receiving keep their received quantities",
         .steps = {orders,
                   {u"Item Receipt"_qs, u"item_receipts.csv"_qs, u"item_receipt_map.dat"_qs},
                   with(orders, Dups::Replace)},
         .lastStatuses = {refusal(u"Purchase Order \"P-100\""_qs, u"Item Receipt \"R-1\", Item Receipt \"R-2\""_qs),
                          refusal(u"Purchase Order \"P-100\""_qs, u"Item Receipt \"R-1\", Item Receipt \"R-2\""_qs),
                          u"Imported"_qs},
         .books = {{u"PurchaseOrder"_qs, kOrderColumns, {u"P-100|Widget|4"_qs, u"P-100|Gizmo|2"_qs, u"P-101|Widget|"_qs}}}},
        {.name = "orders with bill replaced take their bill along unless it is paid",
         .files = {{u"pay_b1.csv"_qs, kBillPaymentHeader + u"301,Acme Supply,B-1,16.00,03/10/2026,Check,Checking,\n"_qs}},
         .steps = {ordersWithBill,
                   {u"Bill Payment"_qs, u"pay_b1.csv"_qs, u"bill_payment_map.dat"_qs},
                   with(ordersWithBill, Dups::Replace)},
         .lastStatuses = {refusal(u"Bill \"B-1\""_qs, u"Bill Payment \"301\""_qs),
                          refusal(u"Bill \"B-1\""_qs, u"Bill Payment \"301\""_qs), u"Imported"_qs},
         .books = {{u"Bill"_qs,
                    {u"RefNumber"_qs, u"Memo"_qs, u"ItemLine.ItemName"_qs, u"AmountDue"_qs},
                    {u"B-1|Q-1|Widget|0.00"_qs, u"B-1|Q-1|Gizmo|0.00"_qs, u"B-2|Q-2|Widget|0.00"_qs}},
                   {u"PurchaseOrder"_qs,
                    {u"RefNumber"_qs, u"ItemLine.ItemName"_qs},
                    {u"Q-1|Widget"_qs, u"Q-1|Gizmo"_qs, u"Q-2|Widget"_qs}}}},
        {.name = "two statement charges of one reference and customer stay two",
         .files = {{u"sc2.csv"_qs,
                    u"Customer,Transaction Date,RefNumber,Item,Description,Quantity,Price,Bill Date,Due Date\n"
                    u"Newco Ltd,03/02/2026,SC-2,Service Call,Monthly service,2,40.00,03/02/2026,04/01/2026\n"
                    u"Newco Ltd,03/03/2026,SC-2,Service Call,Extra visit,1,40.00,03/03/2026,04/02/2026\n"_qs}},
         .steps = {{u"Statement Charge"_qs, u"sc2.csv"_qs, u"statement_charge_map.dat"_qs, {}, Dups::Skip},
                   {u"Statement Charge"_qs, u"sc2.csv"_qs, u"statement_charge_map.dat"_qs, {}, Dups::Replace}},
         .lastStatuses = {u"Imported"_qs, u"Imported"_qs},
         .books = {{u"StatementCharge"_qs,
                    {u"RefNumber"_qs, u"Desc"_qs, u"BalanceRemaining"_qs},
                    {u"SC-2|Monthly service|80.00"_qs, u"SC-2|Extra visit|40.00"_qs}}}},
        {.name = "one check paying two invoices in two rows is replaced as two payments",
         .files = {{u"check700.csv"_qs, kPaymentHeader
                                            + u"Ann Baker,700,03/10/2026,Check,B-1001,45.50,Checking,\n"
                                              u"Ann Baker,700,03/10/2026,Check,B-1003,10.00,Checking,\n"_qs}},
         .steps = {invoices, with(payments, Dups::Neither, u"check700.csv"_qs),
                   with(payments, Dups::Replace, u"check700.csv"_qs)},
         .lastStatuses = {u"Imported"_qs, u"Imported"_qs},
         .books = {{u"Invoice"_qs,
                    kBalanceColumns,
                    {u"B-1001|0.00"_qs, u"B-1001|0.00"_qs, u"B-1002|29.00"_qs, u"B-1003|0.00"_qs}},
                   {u"ReceivePayment"_qs, kPaymentColumns, {u"700|45.50|45.50"_qs, u"700|10.00|10.00"_qs}}}},
        {.name = "a bill of a vendor renamed on a clash is found again",
         .files = {{u"harbor_invoice.csv"_qs,
                    kRerunInvoiceHeader + u"H-1,Harbor Client,03/01/2026,Widget,Thing,1,10.00\n"_qs},
                   {u"harbor_bill.csv"_qs, kBillHeader
                                               + u"HB-1,Harbor Client,03/01/2026,,,,,,Office Supplies,12.00,"
                                                 u",,,,,,,,\n"_qs}},
         .steps = {harborInvoice, with(bills, Dups::Neither, u"harbor_bill.csv"_qs),
                   with(bills, Dups::Replace, u"harbor_bill.csv"_qs), with(bills, Dups::Skip, u"harbor_bill.csv"_qs)},
         .lastStatuses = {u"Transaction Exists in QuickBooks"_qs},
         .books = {{u"Bill"_qs, {u"RefNumber"_qs, u"VendorName"_qs, u"AmountDue"_qs}, {u"HB-1|Harbor Client_1|12.00"_qs}}}},
        {.name = "a vendor credit of a vendor renamed on a clash is found again",
         .files = {{u"harbor_invoice.csv"_qs,
                    kRerunInvoiceHeader + u"H-1,Harbor Client,03/01/2026,Widget,Thing,1,10.00\n"_qs},
                   {u"harbor_credit.csv"_qs, u"RefNumber,Vendor,Transaction Date,Memo,Expenses Account,Expenses Amount,"
                                             u"Items Item,Items Qty,Items Cost\n"
                                             u"HC-1,Harbor Client,03/05/2026,Return,Office Supplies,12.00,,,\n"_qs}},
         .steps = {harborInvoice,
                   {u"Vendor Credit"_qs, u"harbor_credit.csv"_qs, u"vendor_credit_map.dat"_qs},
                   {u"Vendor Credit"_qs, u"harbor_credit.csv"_qs, u"vendor_credit_map.dat"_qs, {}, Dups::Replace},
                   {u"Vendor Credit"_qs, u"harbor_credit.csv"_qs, u"vendor_credit_map.dat"_qs, {}, Dups::Skip}},
         .lastStatuses = {u"Transaction Exists in QuickBooks"_qs},
         .books = {{u"VendorCredit"_qs,
                    {u"RefNumber"_qs, u"VendorName"_qs, u"TotalAmount"_qs},
                    {u"HC-1|Harbor Client_1|12.00"_qs}}}},
        {.name = "a replacement the company file refuses leaves the old payment",
         .files = {{u"pay4.csv"_qs, kBillPaymentHeader + u"201,Acme Supply,B-10,4.00,03/10/2026,Check,Checking,\n"_qs},
                   {u"pay50.csv"_qs, kBillPaymentHeader + u"201,Acme Supply,B-10,50.00,03/10/2026,Check,Checking,\n"_qs}},
         .steps = {bills,
                   {u"Bill Payment"_qs, u"pay4.csv"_qs, u"bill_payment_map.dat"_qs},
                   {u"Bill Payment"_qs, u"pay50.csv"_qs, u"bill_payment_map.dat"_qs, {}, Dups::Replace}},
         .lastStatuses = {u"Bill Payments  3060 The amount applied to Bill \"B-10\" (50.00) is more than its open "
                          u"balance (44.50)"_qs},
         .books = {{u"BillPayment"_qs, {u"RefNumber"_qs, u"TotalAmount"_qs}, {u"201|4.00"_qs}},
                   {u"Bill"_qs,
                    {u"RefNumber"_qs, u"AmountDue"_qs},
                    {u"B-10|40.50"_qs, u"B-10|40.50"_qs, u"B-10|40.50"_qs, u"B-10|40.50"_qs, u"B-10|40.50"_qs,
                     u"B-11|40.00"_qs}}}},
    };
}

// Holds no state: each sequence makes its own Machine in the test body, so none depends on another
// having run.
class Rerun : public ::testing::TestWithParam<Sequence> {};

TEST_P(Rerun, LeavesTheBooksRight)
{
    const Sequence& s = GetParam();
    Machine m;
    m.saveWizardSettings();
    for (const auto& [name, text] : s.files) {
        QFile f(m.dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file closes at the end of this loop pass, so its bytes are on disk before another
        // process opens it.
        f.write(text.toUtf8());
    }
    for (std::size_t i = 0; i < s.steps.size(); ++i) {
        const Step& step = s.steps[i];
        // Counts from 1, so a failure names the step by its place in the sequence.
        SCOPED_TRACE(i + 1);
        // Leaves the log of the current run as the only one, which the status check after the loop
        // relies on.
        m.dropLogs();
        // Both settings are written at every step, since the values of the step before would
        // otherwise still hold.
        m.saveSetting(u"IgnoreDups"_qs, step.dups == Dups::Skip ? u"1"_qs : u"0"_qs);
        m.saveSetting(u"DeleteDups"_qs, step.dups == Dups::Replace ? u"1"_qs : u"0"_qs);
        const QString source = s.files.count(step.source) ? m.dir.filePath(step.source) : kFixtures + step.source;
        const Outcome o = m.hvn(source, kFixtures + step.map, QStringList{u"/AUTORUN"_qs, u"/HIDE"_qs} + step.switches, {},
                                step.type);
        // 2: the run ended with rows not imported, as reruns with skip and refusals do.
        EXPECT_TRUE(o.exitCode == 0 || o.exitCode == 2) << o.exitCode << o.err.toStdString();
        // Checked after every step, so damage done by a middle run shows there and is not hidden
        // by a later replace.
        const Outcome checked = m.checkBooks();
        EXPECT_EQ(checked.exitCode, 0) << checked.out.toStdString() << checked.err.toStdString();
    }
    EXPECT_EQ(loggedStatuses(m.onlyLog()), s.lastStatuses);
    for (const Books& b : s.books) {
        SCOPED_TRACE(b.kind.toStdString());
        QStringList expected = b.lines;
        // The expected lines are sorted to match the order of the listing, so entries above can be
        // written in any order.
        expected.sort();
        EXPECT_EQ(m.listing(b.kind, b.columns), expected);
    }
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Sequence. Without it a failing parameter is printed as raw bytes.
void PrintTo(const Sequence& s, std::ostream* os)
{
    *os << s.name;
}

// GoogleTest accepts only letters, digits and underscores here and wants each name to be unique.
// Every other character becomes an underscore, so "stays paid, an unpaid" gives
// "stays_paid__an_unpaid", and two names that differ only in punctuation would collide.
std::string sequenceName(const ::testing::TestParamInfo<Sequence>& info)
{
    std::string out;
    // The cast is needed because isalnum is undefined for negative values, which a plain char may
    // hold.
    for (const char* c = info.param.name; *c; ++c)
        out += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return out;
}

// A new entry in sequences() becomes a test without further code, listed as
// Sequences/Rerun.LeavesTheBooksRight/ followed by its converted name.
INSTANTIATE_TEST_SUITE_P(Sequences, Rerun, ::testing::ValuesIn(sequences()), sequenceName);

} // namespace
} // namespace hvn::batch
