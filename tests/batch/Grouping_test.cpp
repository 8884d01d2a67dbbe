// A transaction is its first row's header and every row's lines: hidden runs of each family of
// types (sales, checks and cards, deposits, journals) into a new company file, read back with
// their logs.
//   - a later row giving a party, date, account, tax item or other cell that moves money
//     otherwise than the first row is no part of that transaction: the transaction is refused,
//     naming the row, column and values; blank header cells on later rows, and a name in another
//     letter case, are the same header;
//   - a later row giving another note keeps the first row's, and its status says so;
//   - a payee or vendor in another letter case is the same party: its rows make one transaction;
//   - a check or card number is a number within its account: two accounts' checks of one number
//     stay two through skip and replace;
//   - a replace that deletes another party's transaction of the reference says what it deleted.
#include "RunCases.h"

#include <functional>

namespace hvn::batch {
namespace {

using namespace testing;

// Builds the status expected on the later row that contradicts its transaction's first row; that
// transaction's other rows get failedRow with the same row number. Rows are counted from 1 through
// the whole file, leaving out the header line, so the second row of the second transaction can be
// row 4. With "Customer", "Cara Diaz", 2, "Ann Baker", 1 it begins: Customer "Cara Diaz" on row 2
// differs from "Ann Baker" on row 1.
QString clash(const QString& caption, const QString& later, int row, const QString& first, int firstRow)
{
    // The two-argument arg fills %1 and %2 in one pass, then each single arg fills the lowest
    // marker left: row, first, firstRow. The calls must keep that order, and a cell text passed in
    // must hold no marker such as %1 itself, or a later arg would fill that one instead.
    return u"%1 \"%2\" on row %3 differs from \"%4\" on row %5, the first row of this transaction: a transaction "
           u"takes its header from its first row"_qs.arg(caption, later)
               .arg(row)
               .arg(first)
               .arg(firstRow);
}

// The row given is the one that clashed, not the row that carries this status. In JE-9, rows 1, 2
// and 4 all expect failedRow(3), although row 4 has the other date too: the refusal names only the
// first row that differs.
QString failedRow(int row)
{
    return u"Not imported: row %1 of this transaction failed"_qs.arg(row);
}

// Compared as the whole status, so it also asserts that nothing was remarked: a row with an unused
// note or a replaced stranger's transaction has more text after this word.
const QString kGroupedImported = u"Imported"_qs;
// Expected for a row that the IgnoreDups option skips because its account already holds the
// number.
const QString kExists = u"Transaction Exists in QuickBooks"_qs;

// The headers end in a line break because rows are appended straight to them. The cells of those
// rows must follow this column order, and a blank header cell still needs its comma.
const QString kGroupedInvoiceHeader = u"RefNumber,Customer,Transaction Date,Item,Quantity,Price\n"_qs;
const QString kGroupedJournalHeader = u"RefNumber,Transaction Date,Account,Debit,Credit\n"_qs;

// A check or a card charge or credit: its account column and two accounts of that kind.
struct AccountKind {
    // The import type a run is given. It also goes into the case name, which keeps the names of
    // the three kinds apart.
    QString type;
    // The kind of transaction the books are read back by, which is not spelled like the import
    // type: "Credit Card Charge" is read as "CreditCardCharge".
    QString kind;
    // The caption in the CSV header. The refusal quotes the same caption, so one field serves both
    // the file and the expected clash.
    QString accountColumn;
    // The name of the same account column when the books are read back.
    QString accountMember;
    // The first two accounts get number 101 in the opening run. The third gets it only in the last
    // run, where it must count as new although the number is already in use twice.
    QString first, second, third;
};

// The arg call applies to the header alone, before the rows are added, so percent signs in the
// rows are left as they are.
QString accountFile(const AccountKind& k, const QString& rows)
{
    return u"RefNumber,%1,Payee,Transaction Date,Expenses Account,Expenses Amount\n"_qs.arg(k.accountColumn) + rows;
}

// Cells are joined without quoting, so no value may hold a comma. An empty date yields a blank
// cell, which is how row 6 of the folded file leaves its date to the first row.
QString accountRow(const QString& ref, const QString& account, const QString& payee, const QString& date,
                   const QString& amount)
{
    // The expense account is the same in each row, so only header cells and the amount can make a
    // difference between two rows.
    return u"%1,%2,%3,%4,Payroll Expenses,%5\n"_qs.arg(ref, account, payee, date, amount);
}

// Gives two cases for each kind: one shows that equal numbers in different accounts stay apart,
// the other that rows of one number are refused when their date or account differs.
std::vector<Case> accountCases()
{
    const std::vector<AccountKind> kinds = {
        {u"Check"_qs, u"Check"_qs, u"Bank Account"_qs, u"BankAccountName"_qs, u"Checking"_qs, u"Savings"_qs,
         u"Petty Cash"_qs},
        {u"Credit Card Charge"_qs, u"CreditCardCharge"_qs, u"Credit Card Account"_qs, u"CreditCardAccountName"_qs,
         u"Visa"_qs, u"Amex"_qs, u"Diners"_qs},
        {u"Credit Card Credit"_qs, u"CreditCardCredit"_qs, u"Credit Card Account"_qs, u"CreditCardAccountName"_qs,
         u"Visa"_qs, u"Amex"_qs, u"Diners"_qs},
    };
    std::vector<Case> cases;
    for (const AccountKind& k : kinds) {
        // Two rows share number 101 but name different accounts, so they must become two
        // transactions of 10.00 and 21.00 and not a two-row transaction that clashes.
        const QString statement = accountFile(
            k, accountRow(u"101"_qs, k.first, u"Acme Supply"_qs, u"03/01/2026"_qs, u"10.00"_qs)
                   + accountRow(u"101"_qs, k.second, u"Dana Lee"_qs, u"03/02/2026"_qs, u"21.00"_qs));
        // Run with DeleteDups, this replaces the first account's 101, turning 10.00 into 12.00. If
        // the number alone were the key, the second account's 21.00 would be deleted as well.
        const QString firstAgain = accountFile(
            k, accountRow(u"101"_qs, k.first, u"Acme Supply"_qs, u"03/01/2026"_qs, u"12.00"_qs));
        // Run with IgnoreDups: the second account's row is skipped as existing, while the third
        // account's row is imported. A key without the account would skip both.
        const QString secondAndThird = accountFile(
            k, accountRow(u"101"_qs, k.second, u"Dana Lee"_qs, u"03/02/2026"_qs, u"21.00"_qs)
                   + accountRow(u"101"_qs, k.third, u"Acme Supply"_qs, u"03/03/2026"_qs, u"7.00"_qs));
        // The account is read back beside number and total, because the three transactions share
        // number 101 and only the account shows which of them was replaced.
        const QStringList columns = {u"RefNumber"_qs, k.accountMember, u"TotalAmount"_qs};
        // The runs build on each other in one company file, so their order matters. After them the
        // books hold 12.00 from the second run, 21.00 still from the first and 7.00 from the
        // third. The statuses are those of the last run only, one for each of its rows.
        cases.push_back({.name = caseName((k.type + u" numbers within their account"_qs).toStdString()),
                         .runs = {{k.type, statement},
                                  {k.type, firstAgain, {u"DeleteDups"_qs}},
                                  {k.type, secondAndThird, {u"IgnoreDups"_qs}, {}, 2}},
                         .lastStatuses = {kExists, kGroupedImported},
                         .books = {{k.kind,
                                    columns,
                                    {u"101|%1|12.00"_qs.arg(k.first), u"101|%1|21.00"_qs.arg(k.second),
                                     u"101|%1|7.00"_qs.arg(k.third)}}}});
        // One payee and number, another date or account on the second row: not one transaction.
        const QString folded = accountFile(
            k, accountRow(u"102"_qs, k.first, u"Acme Supply"_qs, u"03/01/2026"_qs, u"5.00"_qs)
                   + accountRow(u"102"_qs, k.first, u"Acme Supply"_qs, u"03/09/2026"_qs, u"6.00"_qs)
                   + accountRow(u"103"_qs, k.first, u"Acme Supply"_qs, u"03/01/2026"_qs, u"5.00"_qs)
                   + accountRow(u"103"_qs, k.second, u"Acme Supply"_qs, u"03/01/2026"_qs, u"6.00"_qs)
                   + accountRow(u"104"_qs, k.first, u"Acme Supply"_qs, u"03/01/2026"_qs, u"5.00"_qs)
                   + accountRow(u"104"_qs, k.first.toUpper(), u"Acme Supply"_qs, u""_qs, u"6.00"_qs));
        // Number 102 is refused for its date at row 2 and 103 for its account at row 4, so neither
        // may appear in the books, not even with its first row. Number 104 differs only by an
        // upper-case account and a blank date, so it is saved with 5.00 + 6.00 = 11.00. The books
        // give the header values once per line, hence 104 appears twice.
        cases.push_back(
            {.name = caseName((k.type + u" rows of two dates or accounts"_qs).toStdString()),
             .runs = {{k.type, folded, {}, {}, 2}},
             .lastStatuses = {failedRow(2), clash(u"Transaction Date"_qs, u"03/09/2026"_qs, 2, u"03/01/2026"_qs, 1),
                              failedRow(4), clash(k.accountColumn, k.second, 4, k.first, 3), kGroupedImported,
                              kGroupedImported},
             .books = {{k.kind, {u"RefNumber"_qs, u"TotalAmount"_qs}, {u"104|11.00"_qs, u"104|11.00"_qs}}}});
    }
    return cases;
}

// The replace cases check the remark from both sides. Invoice 600 belonged to Cara Diaz, so the
// first row of its replacement says what was deleted, and its second row says only Imported.
// Invoice 700 belonged to Ann Baker and is replaced by ANN BAKER, the same customer, so no remark
// is made and the name reads back in its old letter case.
std::vector<Case> salesAndJournalCases()
{
    // In the first case invoice 501 mixes a blank date, 3/1/2026 and "ann baker" with its first
    // row's cells; these count as equal, giving 10 + 20 + 5 = 35.00. In the last case JE-9 is
    // refused although its debits and credits balance on each date: two dates under one number are
    // neither merged nor split into two entries.
    return {
        {.name = "invoice_rows_of_two_customers",
         .runs = {{u"Invoice"_qs,
                   kGroupedInvoiceHeader
                       + u"500,Ann Baker,03/01/2026,Widget,1,100.00\n"
                         u"500,Cara Diaz,03/01/2026,Widget,1,200.00\n"
                         u"501,Ann Baker,03/01/2026,Widget,1,10.00\n"
                         u"501,Ann Baker,,Widget,1,20.00\n"
                         u"501,ann baker,3/1/2026,Widget,1,5.00\n"_qs,
                   {},
                   {},
                   2}},
         .lastStatuses = {failedRow(2), clash(u"Customer"_qs, u"Cara Diaz"_qs, 2, u"Ann Baker"_qs, 1), kGroupedImported,
                          kGroupedImported, kGroupedImported},
         .books = {{u"Invoice"_qs,
                    {u"RefNumber"_qs, u"CustomerName"_qs, u"TotalAmount"_qs},
                    {u"501|Ann Baker|35.00"_qs, u"501|Ann Baker|35.00"_qs, u"501|Ann Baker|35.00"_qs}}}},
        {.name = "a_replaced_invoice_of_another_customer_is_named",
         .runs = {{u"Invoice"_qs, kGroupedInvoiceHeader + u"600,Cara Diaz,03/01/2026,Widget,1,200.00\n"_qs},
                  {u"Invoice"_qs,
                   kGroupedInvoiceHeader
                       + u"600,Ann Baker,03/02/2026,Widget,1,100.00\n"
                         u"600,Ann Baker,,Widget,1,5.00\n"
                         u"601,Ann Baker,03/02/2026,Widget,1,1.00\n"_qs,
                   {u"DeleteDups"_qs}}},
         .lastStatuses = {u"Imported - replaced Invoice \"600\" of Cara Diaz, total 200.00"_qs, kGroupedImported,
                          kGroupedImported},
         .books = {{u"Invoice"_qs,
                    {u"RefNumber"_qs, u"CustomerName"_qs, u"TotalAmount"_qs},
                    {u"600|Ann Baker|105.00"_qs, u"600|Ann Baker|105.00"_qs, u"601|Ann Baker|1.00"_qs}}}},
        {.name = "a_replaced_invoice_of_the_same_customer_needs_no_remark",
         .runs = {{u"Invoice"_qs, kGroupedInvoiceHeader + u"700,Ann Baker,03/01/2026,Widget,1,200.00\n"_qs},
                  {u"Invoice"_qs,
                   kGroupedInvoiceHeader + u"700,ANN BAKER,03/02/2026,Widget,1,100.00\n"_qs,
                   {u"DeleteDups"_qs}}},
         .lastStatuses = {kGroupedImported},
         .books = {{u"Invoice"_qs, {u"RefNumber"_qs, u"CustomerName"_qs, u"TotalAmount"_qs}, {u"700|Ann Baker|100.00"_qs}}}},
        {.name = "journal_rows_of_two_dates",
         .runs = {{u"Journal Entry"_qs,
                   kGroupedJournalHeader
                       + u"JE-9,03/01/2026,Payroll Expenses,10.00,\n"
                         u"JE-9,03/01/2026,Checking,,10.00\n"
                         u"JE-9,03/15/2026,Payroll Expenses,20.00,\n"
                         u"JE-9,03/15/2026,Checking,,20.00\n"
                         u"JE-10,03/16/2026,Payroll Expenses,30.00,\n"
                         u"JE-10,,Checking,,30.00\n"_qs,
                   {},
                   {},
                   2}},
         .lastStatuses = {failedRow(3), failedRow(3),
                          clash(u"Transaction Date"_qs, u"03/15/2026"_qs, 3, u"03/01/2026"_qs, 1), failedRow(3),
                          kGroupedImported, kGroupedImported},
         .books = {{u"JournalEntry"_qs,
                    {u"RefNumber"_qs, u"TxnDate"_qs, u"JournalLine.Amount"_qs},
                    {u"JE-10|2026-03-16|30.00"_qs, u"JE-10|2026-03-16|30.00"_qs}}}},
    };
}

// The counterpart of clash for cells that move no money, such as a memo or a check number. The row
// itself is imported, so the text starts with Imported, and the transaction's other rows keep
// their own status.
QString notUsed(const QString& caption, const QString& later, int row, const QString& first, int firstRow)
{
    // Markers are filled from the lowest up, as in clash, so the order of the calls matters and
    // the cell texts must hold no marker. It fits only a first row that has a value: where that
    // row is blank the status is worded otherwise, and the case for it writes the text out.
    return u"Imported - %1 \"%2\" on row %3 not used: the transaction keeps \"%4\" of row %5, its first row"_qs
        .arg(caption, later)
        .arg(row)
        .arg(first)
        .arg(firstRow);
}

// A purchase type whose rows name their party in the given letter case.
struct PartyType {
    // May differ from the kind for more than spacing: "Check (Employee)" is an import type of its
    // own but is read back as a Check.
    QString type;
    QString kind;
    // The party column in the books: PayeeName for checks and cards, VendorName for bills, vendor
    // credits and item receipts.
    QString partyMember;
    // Must list its columns in the order in which row writes its cells, and end in a line break.
    QString header;
    // A std::function because the makers differ: payee's carry an account with them, while the
    // vendor and item receipt ones capture nothing.
    std::function<QString(const QString& party, const QString& amount)> row;
    // Command switches for the run. Only the employee check sets one; the default lets the other
    // entries leave it out.
    QStringList switches = {};
    // Handed on to the case. Only the item receipt sets it, being the one type here whose rows
    // name an item instead of an expense account.
    bool seedItems = false;
};

// The rows of a type share number 203 and one date, so the party's letter case is the only header
// difference between the two rows of a file.
std::vector<PartyType> partyTypes()
{
    const QString expense = u"Expenses Account,Expenses Amount\n"_qs;
    // Makes a row writer for one account, so that checks and cards can share a row layout and
    // differ only in the account cell.
    auto payee = [](const QString& account) {
        // The account is captured by value because the returned function is stored in PartyType
        // and called later, when the string passed to payee is gone.
        return [account](const QString& party, const QString& amount) {
            return u"203,%1,%2,03/01/2026,Payroll Expenses,%3\n"_qs.arg(account, party, amount);
        };
    };
    auto vendor = [](const QString& party, const QString& amount) {
        return u"203,%1,03/01/2026,Payroll Expenses,%2\n"_qs.arg(party, amount);
    };
    const QString checkHeader = u"RefNumber,Bank Account,Payee,Transaction Date,"_qs + expense;
    const QString cardHeader = u"RefNumber,Credit Card Account,Payee,Transaction Date,"_qs + expense;
    const QString vendorHeader = u"RefNumber,Vendor,Transaction Date,"_qs + expense;
    // Entries rely on the defaults of the last two members. The item receipt has to give an empty
    // switch list to reach seedItems, which comes after it.
    return {
        {u"Check"_qs, u"Check"_qs, u"PayeeName"_qs, checkHeader, payee(u"Checking"_qs)},
        {u"Check (Employee)"_qs, u"Check"_qs, u"PayeeName"_qs, checkHeader, payee(u"Checking"_qs), {u"/EMPLCHECK=1"_qs}},
        {u"Credit Card Charge"_qs, u"CreditCardCharge"_qs, u"PayeeName"_qs, cardHeader, payee(u"Visa"_qs)},
        {u"Credit Card Credit"_qs, u"CreditCardCredit"_qs, u"PayeeName"_qs, cardHeader, payee(u"Visa"_qs)},
        {u"Bill"_qs, u"Bill"_qs, u"VendorName"_qs, vendorHeader, vendor},
        {u"Vendor Credit"_qs, u"VendorCredit"_qs, u"VendorName"_qs, vendorHeader, vendor},
        {u"Item Receipt"_qs,
         u"ItemReceipt"_qs,
         u"VendorName"_qs,
         u"RefNumber,Vendor,Transaction Date,Items Item,Items Qty,Items Cost\n"_qs,
         [](const QString& party,
            const QString& amount) { return u"203,%1,03/01/2026,Widget,1,%2\n"_qs.arg(party, amount); },
         {},
         true},
    };
}

// "Dana Lee" then "DANA LEE": one party, so one transaction of both rows.
std::vector<Case> partyCaseCases()
{
    std::vector<Case> cases;
    for (const PartyType& t : partyTypes()) {
        // Both rows go into one file, so the test is about grouping within a run and not about
        // finding an earlier transaction.
        const QString file = t.header + t.row(u"Dana Lee"_qs, u"10.00"_qs) + t.row(u"DANA LEE"_qs, u"20.00"_qs);
        // One transaction of 10.00 + 20.00 = 30.00 is expected under the first row's spelling,
        // Dana Lee. Both statuses are the plain Imported: the other spelling is neither refused
        // nor reported as unused.
        cases.push_back({.name = caseName((t.type + u" party in two letter cases"_qs).toStdString()),
                         .runs = {{t.type, file, {}, t.switches}},
                         .lastStatuses = {kGroupedImported, kGroupedImported},
                         .books = {{t.kind,
                                    {u"RefNumber"_qs, t.partyMember, u"TotalAmount"_qs},
                                    {u"203|Dana Lee|30.00"_qs, u"203|Dana Lee|30.00"_qs}}},
                         .seedItems = t.seedItems});
    }
    return cases;
}

// Its case sets the two outcomes side by side. D1 is refused for its account and D2 for its date,
// while D3, with "checking" and a blank date, is saved as 7.00 + 8.00 = 15.00 under the memo Week
// 1, and its second row says that Week 2 was not used.
const QString kDepositHeader = u"RefNumber,Deposit to Account,Transaction Date,Deposit Memo,From Account,Amount\n"_qs;
// For invoices whose first row leaves the receivables account blank. Number 851 then names
// "accounts receivable", which agrees, and is saved with 10.00 + 20.00 = 30.00; its account still
// reads back blank, so an agreeing later row adds nothing to the header. Number 852 names Trade
// Receivables and is refused at row 4.
const QString kLedgerInvoiceHeader = u"RefNumber,Customer,Transaction Date,AR Account,Item,Quantity,Price\n"_qs;
// The same pattern for payables: B51 agrees and totals 30.00, B52 is refused. The bill's total is
// read back as AmountDue, not as TotalAmount.
const QString kLedgerBillHeader = u"RefNumber,Vendor,Transaction Date,AP Account,Expenses Account,Expenses Amount\n"_qs;

// The status for a later row that contradicts a value the first row never wrote. The implied
// argument is the value the blank stands for, and whence is the phrase telling where it comes
// from, such as "the A/R account the file books it in".
QString impliedClash(const QString& caption, const QString& later, int row, const QString& implied, const QString& whence,
                     int firstRow)
{
    // The order of filling is caption and later cell, row, implied value and whence, then the
    // first row. The phrase in whence is set between commas, so it must read as an aside without
    // punctuation of its own at the ends.
    return u"%1 \"%2\" on row %3 differs from \"%4\", %5, which row %6, the first row of this transaction, takes by "
           u"leaving it blank: a transaction takes its header from its first row"_qs.arg(caption, later)
               .arg(row)
               .arg(implied, whence)
               .arg(firstRow);
}

// Has both a memo and a sales tax item, so that one layout serves the cells that are merely not
// used and those that refuse the transaction. Rows must keep both commas even when the two cells
// are blank.
const QString kNotedInvoiceHeader = u"RefNumber,Customer,Transaction Date,Memo,Sales Tax Item,Item,Quantity,Price\n"_qs;

// Header cells of later rows: another account, date or tax item refuses the transaction; another
// note is not used and said so; the same name in another letter case, or a blank, is the same.
std::vector<Case> headerCellCases()
{
    // Some cases hang on run order or arithmetic. The run with invoice 840 comes first because it
    // names Sales Tax for Eve Ford, the item that the blank first rows of 841 and 842 are then
    // expected to take. Purchase order P1 totals 1 x 2.50 + 2 x 2.50 = 7.50. In invoice 801 the
    // first row's blank memo wins over a later text, so the memo reads back empty, and the "%1"
    // inside the unused memo must come through the status unfilled.
    return {
        {.name = "deposit_rows_of_two_accounts_dates_or_memos",
         .runs = {{u"Deposit"_qs,
                   kDepositHeader
                       + u"D1,Checking,03/02/2026,,Sales,10.00\n"
                         u"D1,Savings,03/02/2026,,Sales,20.00\n"
                         u"D2,Checking,03/02/2026,,Sales,5.00\n"
                         u"D2,Checking,03/09/2026,,Sales,6.00\n"
                         u"D3,Checking,03/02/2026,Week 1,Sales,7.00\n"
                         u"D3,checking,,Week 2,Sales,8.00\n"_qs,
                   {},
                   {},
                   2}},
         .lastStatuses = {failedRow(2), clash(u"Deposit to Account"_qs, u"Savings"_qs, 2, u"Checking"_qs, 1), failedRow(4),
                          clash(u"Transaction Date"_qs, u"03/09/2026"_qs, 4, u"03/02/2026"_qs, 3), kGroupedImported,
                          notUsed(u"Deposit Memo"_qs, u"Week 2"_qs, 6, u"Week 1"_qs, 5)},
         .books = {{u"Deposit"_qs,
                    {u"DepositToAccountName"_qs, u"TxnDate"_qs, u"Memo"_qs, u"TotalAmount"_qs},
                    {u"Checking|2026-03-02|Week 1|15.00"_qs, u"Checking|2026-03-02|Week 1|15.00"_qs}}}},
        // A shop's export: a note per line. The invoice takes its first row's, whatever the rest say.
        {.name = "invoice_rows_of_their_own_memos",
         .runs = {{u"Invoice"_qs, kNotedInvoiceHeader
                                      + u"800,Ann Baker,03/01/2026,Order 77 line 1,,Widget,1,10.00\n"
                                        u"800,Ann Baker,03/01/2026,Order 77 line 2,,Widget,1,20.00\n"
                                        u"800,Ann Baker,,,,Widget,1,5.00\n"
                                        u"801,Ann Baker,03/01/2026,,,Widget,1,1.00\n"
                                        u"801,Ann Baker,03/01/2026,50% off %1,,Widget,1,2.00\n"_qs}},
         .lastStatuses = {kGroupedImported, notUsed(u"Memo"_qs, u"Order 77 line 2"_qs, 2, u"Order 77 line 1"_qs, 1),
                          kGroupedImported, kGroupedImported,
                          u"Imported - Memo \"50% off %1\" on row 5 not used: row 4, its first row, leaves it blank"_qs},
         .books = {{u"Invoice"_qs,
                    {u"RefNumber"_qs, u"Memo"_qs, u"TotalAmount"_qs},
                    {u"800|Order 77 line 1|35.00"_qs, u"800|Order 77 line 1|35.00"_qs, u"800|Order 77 line 1|35.00"_qs,
                     u"801||3.00"_qs, u"801||3.00"_qs}}}},
        // Blanks around a later row's cells leave them the same; a row past ASCII, or a name in
        // another letter case, is compared as text.
        {.name = "invoice_rows_padded_or_past_ascii",
         .runs = {{u"Invoice"_qs, kNotedInvoiceHeader
                                      + u"821,Ann Baker,03/01/2026,Week 1,,Widget,1,1.00\n"
                                        u"821, Ann Baker , 03/01/2026,Week 1 ,,Widget,1,2.00\n"
                                        u"821,Ann Baker,03/01/2026,W\u00EBek 1,,Widget,1,3.00\n"
                                        u"821,ann baker,03/01/2026,Week 2,,Widget,1,4.00\n"_qs}},
         .lastStatuses = {kGroupedImported, kGroupedImported, notUsed(u"Memo"_qs, u"W\u00EBek 1"_qs, 3, u"Week 1"_qs, 1),
                          notUsed(u"Memo"_qs, u"Week 2"_qs, 4, u"Week 1"_qs, 1)},
         .books = {{u"Invoice"_qs,
                    {u"RefNumber"_qs, u"Memo"_qs, u"TotalAmount"_qs},
                    {u"821|Week 1|10.00"_qs, u"821|Week 1|10.00"_qs, u"821|Week 1|10.00"_qs, u"821|Week 1|10.00"_qs}}}},
        {.name = "invoice_rows_of_two_sales_tax_items",
         .runs = {{u"Invoice"_qs,
                   kNotedInvoiceHeader
                       + u"810,Ann Baker,03/01/2026,,Sales Tax,Widget,1,10.00\n"
                         u"810,Ann Baker,03/01/2026,,County Tax,Widget,1,20.00\n"
                         u"811,Ann Baker,03/01/2026,,Sales Tax,Widget,1,10.00\n"
                         u"811,Ann Baker,03/01/2026,,sales tax,Widget,1,20.00\n"_qs,
                   {},
                   {},
                   2}},
         .lastStatuses = {failedRow(2), clash(u"Sales Tax Item"_qs, u"County Tax"_qs, 2, u"Sales Tax"_qs, 1),
                          kGroupedImported, kGroupedImported},
         .books = {{u"Invoice"_qs, {u"RefNumber"_qs, u"SalesTaxItemName"_qs}, {u"811|Sales Tax"_qs, u"811|Sales Tax"_qs}}}},
        // A check number moves no money: a later row's other one is not used, and said so.
        {.name = "sales_receipt_rows_of_two_check_numbers",
         .runs = {{u"Sales Receipt"_qs, u"RefNumber,Customer,Transaction Date,Check Number,Item,Quantity,Price\n"
                                        u"830,Ann Baker,03/01/2026,1001,Widget,1,10.00\n"
                                        u"830,Ann Baker,03/01/2026,1002,Widget,1,20.00\n"
                                        u"830,Ann Baker,03/01/2026,,Widget,1,5.00\n"_qs}},
         .lastStatuses = {kGroupedImported, notUsed(u"Check Number"_qs, u"1002"_qs, 2, u"1001"_qs, 1), kGroupedImported},
         .books = {{u"SalesReceipt"_qs,
                    {u"RefNumber"_qs, u"CheckNumber"_qs, u"TotalAmount"_qs},
                    {u"830|1001|35.00"_qs, u"830|1001|35.00"_qs, u"830|1001|35.00"_qs}}}},
        // The order keeps the due date its field list offers.
        {.name = "purchase_order_rows_keep_their_due_date",
         .runs = {{u"Purchase Order"_qs, u"PO Number,Vendor,Transaction Date,Due Date,Item,Quantity,Rate\n"
                                         u"P1,Acme Supply,03/01/2026,03/31/2026,Widget,1,2.50\n"
                                         u"P1,Acme Supply,03/01/2026,,Widget,2,2.50\n"_qs}},
         .lastStatuses = {kGroupedImported, kGroupedImported},
         .books = {{u"PurchaseOrder"_qs,
                    {u"RefNumber"_qs, u"DueDate"_qs, u"TotalAmount"_qs},
                    {u"P1|2026-03-31|7.50"_qs, u"P1|2026-03-31|7.50"_qs}}}},
        // A first row without a tax item takes its customer's own; a later row naming that one in
        // any case agrees, one naming another is refused by name.
        {.name = "invoice_rows_naming_the_customers_own_tax_item",
         .runs = {{u"Invoice"_qs, kNotedInvoiceHeader + u"840,Eve Ford,03/01/2026,,Sales Tax,Widget,1,1.00\n"_qs},
                  {u"Invoice"_qs,
                   kNotedInvoiceHeader
                       + u"841,Eve Ford,03/01/2026,,,Widget,1,10.00\n"
                         u"841,Eve Ford,03/01/2026,,sales tax,Widget,1,20.00\n"
                         u"842,Eve Ford,03/01/2026,,,Widget,1,10.00\n"
                         u"842,Eve Ford,03/01/2026,,County Tax,Widget,1,20.00\n"_qs,
                   {},
                   {},
                   2}},
         .lastStatuses = {kGroupedImported, kGroupedImported, failedRow(4),
                          u"Sales Tax Item \"County Tax\" on row 4 differs from \"Sales Tax\", its customer's, which "
                          u"row 3, the first row of this transaction, takes by leaving it blank: a transaction takes its "
                          u"header from its first row"_qs},
         .books = {{u"Invoice"_qs,
                    {u"RefNumber"_qs, u"CustomerName"_qs, u"TotalAmount"_qs},
                    {u"840|Eve Ford|1.00"_qs, u"841|Eve Ford|30.00"_qs, u"841|Eve Ford|30.00"_qs}}}},
        // A first row without an A/R or A/P account is booked in the file's own; a later row
        // naming that one in any case agrees, one naming another is refused by name.
        {.name = "invoice_rows_naming_the_files_own_receivables",
         .runs = {{u"Invoice"_qs, kLedgerInvoiceHeader + u"850,Ann Baker,03/01/2026,Trade Receivables,Widget,1,1.00\n"_qs},
                  {u"Invoice"_qs,
                   kLedgerInvoiceHeader
                       + u"851,Ann Baker,03/01/2026,,Widget,1,10.00\n"
                         u"851,Ann Baker,03/01/2026,accounts receivable,Widget,1,20.00\n"
                         u"852,Ann Baker,03/01/2026,,Widget,1,10.00\n"
                         u"852,Ann Baker,03/01/2026,Trade Receivables,Widget,1,20.00\n"_qs,
                   {},
                   {},
                   2}},
         .lastStatuses = {kGroupedImported, kGroupedImported, failedRow(4),
                          impliedClash(u"AR Account"_qs, u"Trade Receivables"_qs, 4, u"Accounts Receivable"_qs,
                                       u"the A/R account the file books it in"_qs, 3)},
         .books = {{u"Invoice"_qs,
                    {u"RefNumber"_qs, u"ARAccountName"_qs, u"TotalAmount"_qs},
                    {u"850|Trade Receivables|1.00"_qs, u"851||30.00"_qs, u"851||30.00"_qs}}}},
        {.name = "bill_rows_naming_the_files_own_payables",
         .runs = {{u"Bill"_qs, kLedgerBillHeader + u"B50,Acme Supply,03/01/2026,Trade Payables,Payroll Expenses,1.00\n"_qs},
                  {u"Bill"_qs,
                   kLedgerBillHeader
                       + u"B51,Acme Supply,03/01/2026,,Payroll Expenses,10.00\n"
                         u"B51,Acme Supply,03/01/2026,accounts payable,Payroll Expenses,20.00\n"
                         u"B52,Acme Supply,03/01/2026,,Payroll Expenses,10.00\n"
                         u"B52,Acme Supply,03/01/2026,Trade Payables,Payroll Expenses,20.00\n"_qs,
                   {},
                   {},
                   2}},
         .lastStatuses = {kGroupedImported, kGroupedImported, failedRow(4),
                          impliedClash(u"AP Account"_qs, u"Trade Payables"_qs, 4, u"Accounts Payable"_qs,
                                       u"the A/P account the file books it in"_qs, 3)},
         .books = {{u"Bill"_qs,
                    {u"RefNumber"_qs, u"APAccountName"_qs, u"AmountDue"_qs},
                    {u"B50|Trade Payables|1.00"_qs, u"B51||30.00"_qs, u"B51||30.00"_qs}}}},
    };
}

// One empty fixture for the four suites below, so a new family of types needs only a function
// returning cases and one more instantiation.
class Grouping : public ::testing::TestWithParam<Case> {};

TEST_P(Grouping, FoldsNoTwoTransactionsAndKeysByAccount)
{
    runCase(GetParam());
}

// The first argument becomes the prefix of the test names and must differ between instantiations
// of Grouping. Within one, paramName has to give each case a distinct name of letters, digits and
// underscores, or GoogleTest rejects it; names built from captions with spaces go through caseName
// for that reason.
INSTANTIATE_TEST_SUITE_P(ChecksAndCards, Grouping, ::testing::ValuesIn(accountCases()), paramName);
INSTANTIATE_TEST_SUITE_P(SalesAndJournals, Grouping, ::testing::ValuesIn(salesAndJournalCases()), paramName);
INSTANTIATE_TEST_SUITE_P(PartyLetterCase, Grouping, ::testing::ValuesIn(partyCaseCases()), paramName);
// GoogleTest evaluates the case functions in InitGoogleTest, after this file's constant strings
// are built, so the cases may use them freely.
INSTANTIATE_TEST_SUITE_P(HeaderCells, Grouping, ::testing::ValuesIn(headerCellCases()), paramName);

} // namespace
} // namespace hvn::batch
