// What a row says is what the books hold, or the row is refused: hidden runs into a new company
// file, each case a short sequence, the books read back and checked after every run.
//   - a row whose name the merge could not find (the do-not-add options) drops its transaction;
//   - a reference too long for its field refuses its file, never cut into another one;
//   - skip and replace find a transaction by the key of its type after a corrected party;
//   - every amount is stored at cents, rounded once.
#include "RunCases.h"

#include <functional>

namespace hvn::batch {
namespace {

using namespace testing;

// ---- Rows the merge marked ------------------------------------------------------------------

// A purchase type: its columns before the line, the cells of a good line and of one naming a
// record the company file lacks.
struct PurchaseType {
    QString type;
    // The name the books list the transaction under. Types can share one: Check and Check
    // (Employee) both read back as Check.
    QString kind;
    QString header;  // up to the line's columns
    // No comma at either end, as the row builder in markedRowCases adds both; header does end in
    // one, so that lineColumns can follow it directly.
    QString opening; // the cells before the line's, after the reference
    QString lineColumns;
    QString option;  // the do-not-add option
    QString missing; // the status of the row naming "Nope"
    QStringList switches = {};
};

// The option tells which line columns the type has: NoAddItem goes with item, quantity and cost,
// the other option with account and amount. The quantity is 1, so both shapes add exactly the
// amount to the total: for 10 the line is "Widget,1,10.00" or "Payroll Expenses,10.00".
QString goodLine(const PurchaseType& t, int amount)
{
    return t.option == u"NoAddItem" ? u"Widget,1,%1.00"_qs.arg(amount) : u"Payroll Expenses,%1.00"_qs.arg(amount);
}

// Keeps the cells of goodLine and changes the name alone, so that the unknown name is the one
// reason for the row to fail.
QString missingLine(const PurchaseType& t, int amount)
{
    return t.option == u"NoAddItem" ? u"Nope,1,%1.00"_qs.arg(amount) : u"Nope,%1.00"_qs.arg(amount);
}

const QString kNoAccount = u"Expenses Account \"Nope\": Account does not exist in QuickBooks"_qs;
const QString kNoItem = u"Items Item \"Nope\": Item does not exist in QuickBooks"_qs;

// In each entry the option, the line columns and the expected status belong together: NoAddItem
// with the item columns and kNoItem, NoAddAccount with the expense columns and kNoAccount. The
// cells of the opening must follow the order of the header, which puts the bank or card account
// before the payee.
std::vector<PurchaseType> purchaseTypes()
{
    const QString vendorHeader = u"RefNumber,Vendor,Transaction Date,"_qs;
    const QString expense = u"Expenses Account,Expenses Amount"_qs;
    return {
        {u"Bill"_qs, u"Bill"_qs, vendorHeader, u"Acme Supply,03/01/2026"_qs, expense, u"NoAddAccount"_qs, kNoAccount},
        {u"Vendor Credit"_qs, u"VendorCredit"_qs, vendorHeader, u"Acme Supply,03/01/2026"_qs, expense, u"NoAddAccount"_qs,
         kNoAccount},
        {u"Check"_qs, u"Check"_qs, u"RefNumber,Bank Account,Payee,Transaction Date,"_qs,
         u"Checking,Acme Supply,03/01/2026"_qs, expense, u"NoAddAccount"_qs, kNoAccount},
        {u"Check (Employee)"_qs,
         u"Check"_qs,
         u"RefNumber,Bank Account,Payee,Transaction Date,"_qs,
         u"Checking,Dana Lee,03/01/2026"_qs,
         expense,
         u"NoAddAccount"_qs,
         kNoAccount,
         {u"/EMPLCHECK=1"_qs}},
        {u"Credit Card Charge"_qs, u"CreditCardCharge"_qs, u"RefNumber,Credit Card Account,Payee,Transaction Date,"_qs,
         u"Visa,Acme Supply,03/01/2026"_qs, expense, u"NoAddAccount"_qs, kNoAccount},
        {u"Credit Card Credit"_qs, u"CreditCardCredit"_qs, u"RefNumber,Credit Card Account,Payee,Transaction Date,"_qs,
         u"Visa,Acme Supply,03/01/2026"_qs, expense, u"NoAddAccount"_qs, kNoAccount},
        {u"Item Receipt"_qs, u"ItemReceipt"_qs, vendorHeader, u"Acme Supply,03/01/2026"_qs,
         u"Items Item,Items Qty,Items Cost"_qs, u"NoAddItem"_qs, kNoItem},
    };
}

// T-1 of three lines goes in; a replace naming "Nope" on one of its rows leaves it whole as it
// was, and T-2 of the same file goes in beside it.
std::vector<Case> markedRowCases()
{
    // Seven types by three positions give 21 cases. The bad row comes first, in the middle and
    // last, because good rows ahead of it must not have changed the books by the time it is met.
    std::vector<Case> cases;
    for (const PurchaseType& t : purchaseTypes()) {
        for (int position = 1; position <= 3; ++position) {
            const QString header = t.header + t.lineColumns + u'\n';
            auto row = [&](const QString& ref, const QString& line) { return ref + u',' + t.opening + u',' + line + u'\n'; };
            QString first = header, second = header;
            QStringList statuses;
            for (int r = 1; r <= 3; ++r) {
                first += row(u"T-1"_qs, goodLine(t, r * 10));
                // Each amount is one more than in the first file, whose 10, 20 and 30 make 60.00.
                // A replace done in part would therefore show: with the bad row second, the good
                // rows alone would leave T-1 at 11 + 31 = 42.00.
                second += row(u"T-1"_qs, r == position ? missingLine(t, r * 10 + 1) : goodLine(t, r * 10 + 1));
                // The bad row carries its own reason and the other two point to it by number. T-1
                // opens the file, so the number is the same whether counted in the file or in the
                // transaction.
                statuses << (r == position ? t.missing
                                           : u"Not imported: row %1 of this transaction failed"_qs.arg(position));
            }
            // T-2 is good and new to the books, which shows that a marked row costs its own
            // transaction and not the file.
            second += row(u"T-2"_qs, goodLine(t, 5));
            statuses << u"Imported"_qs;
            // In the second run one option forbids adding the missing name and DeleteDups asks for
            // T-1 to be replaced. The books list a row per line, so the untouched T-1 appears
            // three times with its total and T-2 once. seedItems is set for item receipts alone:
            // their good lines name Widget, which NoAddItem would keep the run from adding.
            cases.push_back(
                {.name = caseName((t.type + u" row %1"_qs.arg(position)).toStdString()),
                 .runs = {{t.type, first, {}, t.switches}, {t.type, second, {t.option, u"DeleteDups"_qs}, t.switches, 2}},
                 .lastStatuses = statuses,
                 .books = {{t.kind,
                            {u"RefNumber"_qs, u"TotalAmount"_qs},
                            {u"T-1|60.00"_qs, u"T-1|60.00"_qs, u"T-1|60.00"_qs, u"T-2|5.00"_qs}}},
                 .seedItems = t.option == u"NoAddItem"});
        }
    }
    return cases;
}

// Empty, but each table needs a class of its own: gtest uses it to tie a TEST_P body to the values
// of INSTANTIATE_TEST_SUITE_P, so the cases of the other tables do not reach this body.
class MarkedRows : public ::testing::TestWithParam<Case> {};

TEST_P(MarkedRows, DropTheirWholeTransaction)
{
    runCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(PurchaseWriters, MarkedRows, ::testing::ValuesIn(markedRowCases()), paramName);

// ---- Skip and replace after a corrected party ----------------------------------------------

// A type, the kind and party member its transactions are listed by, and a file of one
// transaction whose party is the one given.
struct KeyedType {
    QString type;
    QString kind;
    QString partyMember;
    // A function and not a string, because a case needs the file twice, the same but for the
    // party.
    std::function<QString(const QString& party)> file;
    QString firstParty, corrected;
    bool byParty = false; // bills keep a transaction per vendor
    QStringList switches = {};
    bool seedItems = false;
};

// The files share the reference 1047 and a total of 700.00, since keyCases expects both in the
// replace status; the item receipt gets there with 70 at 10.00. A file for a new type has to keep
// to them.
std::vector<KeyedType> keyedTypes()
{
    // Makes the file builder for the types with a payee, which differ in the account column and
    // its cell. The inner lambda captures by copy because it outlives both arguments, which are
    // temporaries in the table below.
    auto check = [](const QString& accountColumn, const QString& account) {
        return [=](const QString& party) {
            return u"RefNumber,%1,Payee,Transaction Date,Expenses Account,Expenses Amount\n"
                   u"1047,%2,%3,03/01/2026,Payroll Expenses,700.00\n"_qs.arg(accountColumn, account, party);
        };
    };
    auto vendorFile = [](const QString& party) {
        return u"RefNumber,Vendor,Transaction Date,Expenses Account,Expenses Amount\n"
               u"1047,%1,03/01/2026,Payroll Expenses,700.00\n"_qs.arg(party);
    };
    return {
        {u"Check"_qs, u"Check"_qs, u"PayeeName"_qs, check(u"Bank Account"_qs, u"Checking"_qs), u"Acme Supply"_qs,
         u"Dana Lee"_qs},
        {u"Check (Employee)"_qs,
         u"Check"_qs,
         u"PayeeName"_qs,
         check(u"Bank Account"_qs, u"Checking"_qs),
         u"Ann Baker"_qs,
         u"Bob Cole"_qs,
         false,
         {u"/EMPLCHECK=1"_qs}},
        {u"Credit Card Charge"_qs, u"CreditCardCharge"_qs, u"PayeeName"_qs, check(u"Credit Card Account"_qs, u"Visa"_qs),
         u"Acme Supply"_qs, u"Dana Lee"_qs},
        {u"Credit Card Credit"_qs, u"CreditCardCredit"_qs, u"PayeeName"_qs, check(u"Credit Card Account"_qs, u"Visa"_qs),
         u"Acme Supply"_qs, u"Dana Lee"_qs},
        {u"Vendor Credit"_qs, u"VendorCredit"_qs, u"VendorName"_qs, vendorFile, u"Acme Supply"_qs, u"Dana Lee"_qs},
        {u"Item Receipt"_qs,
         u"ItemReceipt"_qs,
         u"VendorName"_qs,
         [](const QString& party) {
        return u"RefNumber,Vendor,Transaction Date,Items Item,Items Qty,Items Cost\n"
               u"1047,%1,03/01/2026,Widget,70,10.00\n"_qs.arg(party);
         },
         u"Acme Supply"_qs,
         u"Dana Lee"_qs,
         false,
         {},
         true},
        {u"Invoice"_qs, u"Invoice"_qs, u"CustomerName"_qs,
         [](const QString& party) {
        return u"RefNumber,Customer,Transaction Date,Item,Quantity,Price\n"
               u"1047,%1,03/01/2026,Widget,1,700.00\n"_qs.arg(party);
         },
         u"Ann Baker"_qs, u"Zed Traders"_qs},
        {u"Bill"_qs, u"Bill"_qs, u"VendorName"_qs, vendorFile, u"Acme Supply"_qs, u"Dana Lee"_qs, true},
        };
}

std::vector<Case> keyCases()
{
    std::vector<Case> cases;
    for (const KeyedType& t : keyedTypes()) {
        for (const QString& option : {u"IgnoreDups"_qs, u"DeleteDups"_qs}) {
            const bool skip = option == u"IgnoreDups";
            const QString first = u"1047|"_qs + t.firstParty, corrected = u"1047|"_qs + t.corrected;
            // The first run stores 1047 for the first party and the second brings it for the
            // corrected one. In these tables the number closing a run is 2 when some rows are left
            // out and 1 when the whole file is refused. A skipped row counts as left out, hence 2
            // here; a replace, or a bill under either option, imports its row and has 0.
            Case c{.name = caseName((t.type + (skip ? u" skip"_qs : u" replace"_qs)).toStdString()),
                   .runs = {{t.type, t.file(t.firstParty), {}, t.switches},
                            {t.type, t.file(t.corrected), {option}, t.switches, skip && !t.byParty ? 2 : 0}},
                   .seedItems = t.seedItems};
            // Bills are found by reference and vendor together, so 1047 of another vendor matches
            // nothing. Neither option has anything to act on: the row is plainly imported and both
            // bills stay in the books.
            if (t.byParty) {
                c.lastStatuses = {u"Imported"_qs};
                c.books = {{t.kind, {u"RefNumber"_qs, t.partyMember}, {first, corrected}}};
            } else {
                // Replace found the reference's transaction of the first party: the row says so.
                const QString kind = t.type == u"Check (Employee)" ? u"Check"_qs : t.type;
                // The status names the party whose transaction went away, hence firstParty and not
                // corrected. It also spells the type with its blanks, as in "Credit Card Charge",
                // so t.kind would not match; the employee check alone is named differently from
                // its type.
                const QString replaced = u"Imported - replaced %1 \"1047\" of %2, total 700.00"_qs.arg(kind, t.firstParty);
                c.lastStatuses = {skip ? u"Transaction Exists in QuickBooks"_qs : replaced};
                // A single entry under either option rules out a second 1047 beside the first:
                // skip keeps the old party, replace leaves only the new one.
                c.books = {{t.kind, {u"RefNumber"_qs, t.partyMember}, {skip ? first : corrected}}};
            }
            cases.push_back(std::move(c));
        }
    }
    return cases;
}

class CorrectedParty : public ::testing::TestWithParam<Case> {};

TEST_P(CorrectedParty, FindsTheTransactionByTheKeyOfItsType)
{
    runCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Types, CorrectedParty, ::testing::ValuesIn(keyCases()), paramName);

// ---- References too long for their fields --------------------------------------------------

const QString kInvoices = u"RefNumber,Customer,Transaction Date,Item,Quantity,Price\n"
                          u"INV-2026-0001,Ann Baker,03/01/2026,Widget,1,10.00\n"
                          u"INV-2026-0002,Ann Baker,03/01/2026,Widget,1,20.00\n"
                          u"INV-1,Ann Baker,03/01/2026,Widget,1,5.00\n"_qs;

// A hidden run validates its file: a reference too long for its field, left whole, refuses the
// file, each row saying why, and nothing is cut into another reference or replaced by one.
std::vector<Case> referenceCases()
{
    // For rows whose own reference is too long. The good INV-1 row of the same file gets the other
    // wording, that the file did not pass, because one bad row stops them all.
    const QString refused = u"Not imported: RefNumber did not pass the validation"_qs;
    // Lines of kInvoices are picked by number: 0 is the header and 3 is INV-1, so the first run
    // stores INV-1 alone. The other two references have 13 characters where 11 fit; cut, both
    // would become INV-2026-00 and merge into one invoice. The check numbers of the second case
    // also differ in their last character alone. There P-1 keeps its whole balance of 50.00, and
    // the empty list says that no payment was stored.
    return {
        {.name = "invoices_longer_than_their_reference_are_never_merged",
         .runs = {{u"Invoice"_qs, kInvoices.section(u'\n', 0, 0) + u'\n' + kInvoices.section(u'\n', 3, 3) + u'\n'},
                  {u"Invoice"_qs, kInvoices, {u"TruncateFields"_qs, u"DeleteDups"_qs}, {}, 1}},
         .lastStatuses = {refused, refused, u"Not imported: the file did not pass the validation"_qs},
         .books = {{u"Invoice"_qs, {u"RefNumber"_qs, u"BalanceRemaining"_qs}, {u"INV-1|5.00"_qs}}}},
        {.name = "a_payment_check_number_longer_than_its_field_is_refused",
         .runs = {{u"Invoice"_qs, kInvoices.section(u'\n', 0, 0) + u"\nP-1,Ann Baker,03/01/2026,Widget,1,50.00\n"_qs},
                  {u"Receive Payment"_qs,
                   u"Customer,Check Number,Transaction Date,Apply to Invoice (blank auto-applies),Amount\n"
                   u"Ann Baker,CHK-2026-00001,03/02/2026,P-1,10.00\n"
                   u"Ann Baker,CHK-2026-00002,03/02/2026,P-1,20.00\n"_qs,
                   {u"TruncateFields"_qs},
                   {},
                   1}},
         .lastStatuses = QStringList(2, u"Not imported: Check Number did not pass the validation"_qs),
         .books = {{u"Invoice"_qs, {u"RefNumber"_qs, u"BalanceRemaining"_qs}, {u"P-1|50.00"_qs}},
                   {u"ReceivePayment"_qs, {u"CheckNumber"_qs}, {}}}},
    };
}

class LongReferences : public ::testing::TestWithParam<Case> {};

TEST_P(LongReferences, AreRefusedOnTheirRows)
{
    runCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Files, LongReferences, ::testing::ValuesIn(referenceCases()), paramName);

// ---- Amounts at cents, rounded once ------------------------------------------------------------

const QString kJournalHeader = u"RefNumber,Transaction Date,Account,Debit,Credit,Name\n"_qs;

// The figures tell one rounding of the exact value from other ways to reach cents. Halves go up:
// 50.005 becomes 50.01 and pays its invoice in full, 29.995 becomes 30.00. A line is rounded after
// multiplying: 3 at 0.335 is 1.005 and gives 1.01, where a price first rounded to 0.34 would give
// 1.02. 1.00495 gives 1.00; a stop at 1.005 on the way would make it 1.01.
std::vector<Case> roundingCases()
{
    // The debits of J-1 add up to 1.000 as typed but are stored as 0.33 three times, so 0.99
    // stands against 1.00 and its four rows are refused. J-2 is the reverse: 1,000.005 against
    // 1000.01 balances only once rounded. Its debit is quoted, or the thousands comma would split
    // the cell.
    return {
        {.name = "journal_entries_balance_as_stored",
         .runs = {{u"Journal Entry"_qs,
                   kJournalHeader
                       + u"J-1,03/01/2026,Payroll Expenses,0.333,,\n"
                         u"J-1,03/01/2026,Payroll Expenses,0.333,,\n"
                         u"J-1,03/01/2026,Payroll Expenses,0.334,,\n"
                         u"J-1,03/01/2026,Checking,,1.00,\n"
                         u"J-2,03/01/2026,Payroll Expenses,\"1,000.005\",,\n"
                         u"J-2,03/01/2026,Checking,,1000.01,\n"
                         u"J-3,03/01/2026,Payroll Expenses,1.00495,,\n"
                         u"J-3,03/01/2026,Checking,,1.00,\n"_qs,
                   {},
                   {},
                   2}},
         .lastStatuses = QStringList(4, u"Journal Entries  3040 Journal lines do not balance Ref Number: J-1 Total Debits: "
                                        u"$0.99 Total Credits: $1.00"_qs)
                       + QStringList(4, u"Imported"_qs),
         .books = {{u"JournalEntry"_qs,
                    {u"RefNumber"_qs, u"JournalLine.Amount"_qs},
                    {u"J-2|1000.01"_qs, u"J-2|1000.01"_qs, u"J-3|1.00"_qs, u"J-3|1.00"_qs}}}},
        {.name = "a_payment_of_half_a_cent_more_pays_the_invoice",
         .runs = {{u"Invoice"_qs, u"RefNumber,Customer,Transaction Date,Item,Quantity,Price\n"
                                  u"P-1,Ann Baker,03/01/2026,Widget,1,50.01\n"
                                  u"P-2,Ann Baker,03/01/2026,Widget,3,0.335\n"
                                  u"P-3,Ann Baker,03/01/2026,Widget,1,1.00495\n"_qs},
                  {u"Receive Payment"_qs,
                   u"Customer,Check Number,Transaction Date,Apply to Invoice (blank auto-applies),Amount\n"
                   u"Ann Baker,9001,03/02/2026,P-1,50.005\n"_qs}},
         .lastStatuses = {u"Imported"_qs},
         .books = {{u"Invoice"_qs,
                    {u"RefNumber"_qs, u"BalanceRemaining"_qs},
                    {u"P-1|0.00"_qs, u"P-2|1.01"_qs, u"P-3|1.00"_qs}},
                   {u"ReceivePayment"_qs, {u"CheckNumber"_qs, u"TotalAmount"_qs}, {u"9001|50.01"_qs}}}},
        {.name = "a_bill_payment_of_half_a_cent_less_pays_the_bill",
         .runs = {{u"Bill"_qs, u"RefNumber,Vendor,Transaction Date,Expenses Account,Expenses Amount\n"
                               u"BP-1,Acme Supply,03/01/2026,Payroll Expenses,30.00\n"
                               u"BP-2,Acme Supply,03/01/2026,Payroll Expenses,12.345\n"_qs},
                  {u"Bill Payment"_qs,
                   u"RefNumber,Payee,Apply to Bill RefNumber,Amount,Transaction Date,Payment Method,Bank Account\n"
                   u"201,Acme Supply,BP-1,29.995,03/10/2026,Check,Checking\n"_qs}},
         .lastStatuses = {u"Imported"_qs},
         .books = {{u"Bill"_qs, {u"RefNumber"_qs, u"AmountDue"_qs}, {u"BP-1|0.00"_qs, u"BP-2|12.35"_qs}},
                   {u"BillPayment"_qs, {u"RefNumber"_qs, u"TotalAmount"_qs}, {u"201|30.00"_qs}}}},
    };
}

class Amounts : public ::testing::TestWithParam<Case> {};

TEST_P(Amounts, AreStoredAtCentsRoundedOnce)
{
    runCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Kinds, Amounts, ::testing::ValuesIn(roundingCases()), paramName);

// ---- What the package refuses, and what a rerun is told -------------------------------------

std::vector<Case> smallerCases()
{
    // The refusals pair a bad entry with a good one in the same file, so the books show just the
    // bad one missing: (100) is a negative limit, and J-1 and J-2 post to receivables and payables
    // without the name that J-3 gives. 123456789012345.67 has 17 digits, over the 15 kept, and is
    // refused instead of rounded, while 1234567.890123 has 13 and is stored whole. Net 30 brings
    // 30 days, so a bill of 03/01 falls due on 2026-03-31.
    return {
        {.name = "a_negative_credit_limit_is_refused",
         .runs = {{u"Customer List"_qs, u"Customer Name,Credit Limit\nZed Traders,(100)\nYork Ltd,100\n"_qs, {}, {}, 2}},
         .books = {{u"Customer"_qs, {u"FullName"_qs, u"CreditLimit"_qs}, {u"York Ltd|100.00"_qs}}}},
        {.name = "journal_lines_to_receivables_and_payables_need_their_party",
         .runs = {{u"Invoice"_qs, kInvoices.section(u'\n', 0, 0) + u"\nI-1,Ann Baker,03/01/2026,Widget,1,5.00\n"_qs},
                  {u"Journal Entry"_qs,
                   kJournalHeader
                       + u"J-1,03/01/2026,Accounts Receivable,10.00,,\n"
                         u"J-1,03/01/2026,Sales,,10.00,\n"
                         u"J-2,03/01/2026,Checking,10.00,,\n"
                         u"J-2,03/01/2026,Accounts Payable,,10.00,\n"
                         u"J-3,03/01/2026,Accounts Receivable,10.00,,Ann Baker\n"
                         u"J-3,03/01/2026,Sales,,10.00,\n"_qs,
                   {},
                   {},
                   2}},
         .books = {{u"JournalEntry"_qs, {u"RefNumber"_qs, u"JournalLine.Amount"_qs}, {u"J-3|10.00"_qs, u"J-3|10.00"_qs}}}},
        {.name = "an_expense_line_to_receivables_needs_its_customer",
         .runs = {{u"Check"_qs,
                   u"RefNumber,Bank Account,Payee,Transaction Date,Expenses Account,Expenses Amount\n"
                   u"101,Checking,Acme Supply,03/01/2026,Accounts Receivable,10.00\n"
                   u"102,Checking,Acme Supply,03/01/2026,Payroll Expenses,10.00\n"_qs,
                   {},
                   {},
                   2}},
         .books = {{u"Check"_qs, {u"RefNumber"_qs}, {u"102"_qs}}}},
        {.name = "terms_made_on_the_way_carry_their_days",
         .runs = {{u"Bill"_qs, u"RefNumber,Vendor,Transaction Date,Terms,Expenses Account,Expenses Amount\n"
                               u"B-1,Acme Supply,03/01/2026,Net 30,Payroll Expenses,10.00\n"_qs}},
         .lastStatuses = {u"Imported"_qs},
         .books = {{u"Bill"_qs, {u"RefNumber"_qs, u"DueDate"_qs}, {u"B-1|2026-03-31"_qs}},
                   {u"Terms"_qs, {u"Name"_qs, u"StdDueDays"_qs}, {u"Net 30|30"_qs}}}},
        {.name = "adjusted_quantities_keep_their_places_or_are_refused",
         .runs = {{u"Inventory Adjustment"_qs,
                   u"RefNumber,Account,Transaction Date,Item,New Qty\n"
                   u"A-1,Cost of Goods Sold,03/01/2026,Widget,123456789012345.67\n"
                   u"A-2,Cost of Goods Sold,03/01/2026,Widget,1234567.890123\n"_qs,
                   {},
                   {},
                   2}},
         .lastStatuses = {u"New Qty \"123456789012345.67\" has more than the 15 significant digits a quantity keeps"_qs,
                          u"Imported"_qs},
         .books = {{u"InventoryAdjustment"_qs,
                    {u"RefNumber"_qs, u"InventoryAdjustmentLine.NewQuantity"_qs},
                    {u"A-2|1234567.890123"_qs}}},
         .seedItems = true},
        {.name = "a_rerun_of_deposits_is_told_skip_does_not_apply",
         .runs = {{u"Deposit"_qs, u"RefNumber,Deposit to Account,Transaction Date,From Account,Amount\n"
                                  u"D1,Checking,03/01/2026,Sales,10.00\nD2,Checking,03/02/2026,Sales,20.00\n"_qs},
                  {u"Deposit"_qs,
                   u"RefNumber,Deposit to Account,Transaction Date,From Account,Amount\n"
                   u"D1,Checking,03/01/2026,Sales,10.00\nD2,Checking,03/02/2026,Sales,20.00\n"_qs,
                   {u"IgnoreDups"_qs}}},
         .lastStatuses = {u"Imported"_qs, u"Imported"_qs},
         .logHolds = u"\"Skip transactions with matching reference numbers\" does not apply to Deposit"_qs},
    };
}

// The deposit rerun is not a refusal: both rows go in again although skip was asked for, and the
// log is where the user learns that the option does not apply. Cases without lastStatuses state
// their outcome by the books and the number closing the run.
class Refusals : public ::testing::TestWithParam<Case> {};

TEST_P(Refusals, FollowThePackage)
{
    runCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, Refusals, ::testing::ValuesIn(smallerCases()), paramName);

} // namespace
} // namespace hvn::batch
