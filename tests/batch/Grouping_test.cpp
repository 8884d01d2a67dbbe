// A transaction is its first row's header and every row's lines: hidden runs of each family of
// types (sales, checks and cards, journals) into a new company file, read back with their logs.
//   - a later row giving a party, date or other header cell otherwise than the first row is no
//     part of that transaction: the transaction is refused, naming the row, column and values;
//     blank header cells on later rows, and a name in another letter case, are the same header;
//   - a check or card number is a number within its account: two accounts' checks of one number
//     stay two through skip and replace;
//   - a replace that deletes another party's transaction of the reference says what it deleted.
#include "RunCases.h"

namespace hvn::batch {
namespace {

using namespace testing;

QString clash(const QString& caption, const QString& later, int row, const QString& first, int firstRow)
{
    return u"%1 \"%2\" on row %3 differs from \"%4\" on row %5, the first row of this transaction: a transaction "
           u"takes its header from its first row"_qs
        .arg(caption, later)
        .arg(row)
        .arg(first)
        .arg(firstRow);
}

QString failedRow(int row)
{
    return u"Not imported: row %1 of this transaction failed"_qs.arg(row);
}

const QString kImported = u"Imported"_qs;
const QString kExists = u"Transaction Exists in QuickBooks"_qs;

const QString kInvoiceHeader = u"RefNumber,Customer,Transaction Date,Item,Quantity,Price\n"_qs;
const QString kJournalHeader = u"RefNumber,Transaction Date,Account,Debit,Credit\n"_qs;

// A check or a card charge or credit: its account column and two accounts of that kind.
struct AccountKind {
    QString type;
    QString kind;
    QString accountColumn;
    QString accountMember;
    QString first, second, third;
};

QString accountFile(const AccountKind& k, const QString& rows)
{
    return u"RefNumber,%1,Payee,Transaction Date,Expenses Account,Expenses Amount\n"_qs.arg(k.accountColumn) + rows;
}

QString accountRow(const QString& ref, const QString& account, const QString& payee, const QString& date,
                   const QString& amount)
{
    return u"%1,%2,%3,%4,Payroll Expenses,%5\n"_qs.arg(ref, account, payee, date, amount);
}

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
        const QString statement = accountFile(k, accountRow(u"101"_qs, k.first, u"Acme Supply"_qs, u"03/01/2026"_qs, u"10.00"_qs)
                                                     + accountRow(u"101"_qs, k.second, u"Dana Lee"_qs, u"03/02/2026"_qs, u"21.00"_qs));
        const QString firstAgain =
            accountFile(k, accountRow(u"101"_qs, k.first, u"Acme Supply"_qs, u"03/01/2026"_qs, u"12.00"_qs));
        const QString secondAndThird =
            accountFile(k, accountRow(u"101"_qs, k.second, u"Dana Lee"_qs, u"03/02/2026"_qs, u"21.00"_qs)
                               + accountRow(u"101"_qs, k.third, u"Acme Supply"_qs, u"03/03/2026"_qs, u"7.00"_qs));
        const QStringList columns = {u"RefNumber"_qs, k.accountMember, u"TotalAmount"_qs};
        cases.push_back({.name = caseName((k.type + u" numbers within their account"_qs).toStdString()),
                         .runs = {{k.type, statement},
                                  {k.type, firstAgain, {u"DeleteDups"_qs}},
                                  {k.type, secondAndThird, {u"IgnoreDups"_qs}, {}, 2}},
                         .lastStatuses = {kExists, kImported},
                         .books = {{k.kind, columns,
                                    {u"101|%1|12.00"_qs.arg(k.first), u"101|%1|21.00"_qs.arg(k.second),
                                     u"101|%1|7.00"_qs.arg(k.third)}}}});
        // One payee and number, another date or account on the second row: not one transaction.
        const QString folded =
            accountFile(k, accountRow(u"102"_qs, k.first, u"Acme Supply"_qs, u"03/01/2026"_qs, u"5.00"_qs)
                               + accountRow(u"102"_qs, k.first, u"Acme Supply"_qs, u"03/09/2026"_qs, u"6.00"_qs)
                               + accountRow(u"103"_qs, k.first, u"Acme Supply"_qs, u"03/01/2026"_qs, u"5.00"_qs)
                               + accountRow(u"103"_qs, k.second, u"Acme Supply"_qs, u"03/01/2026"_qs, u"6.00"_qs)
                               + accountRow(u"104"_qs, k.first, u"Acme Supply"_qs, u"03/01/2026"_qs, u"5.00"_qs)
                               + accountRow(u"104"_qs, k.first.toUpper(), u"Acme Supply"_qs, u""_qs, u"6.00"_qs));
        cases.push_back(
            {.name = caseName((k.type + u" rows of two dates or accounts"_qs).toStdString()),
             .runs = {{k.type, folded, {}, {}, 2}},
             .lastStatuses = {failedRow(2), clash(u"Transaction Date"_qs, u"03/09/2026"_qs, 2, u"03/01/2026"_qs, 1),
                              failedRow(4), clash(k.accountColumn, k.second, 4, k.first, 3), kImported, kImported},
             .books = {{k.kind, {u"RefNumber"_qs, u"TotalAmount"_qs}, {u"104|11.00"_qs, u"104|11.00"_qs}}}});
    }
    return cases;
}

std::vector<Case> salesAndJournalCases()
{
    return {
        {.name = "invoice_rows_of_two_customers",
         .runs = {{u"Invoice"_qs,
                   kInvoiceHeader + u"500,Ann Baker,03/01/2026,Widget,1,100.00\n"
                                    u"500,Cara Diaz,03/01/2026,Widget,1,200.00\n"
                                    u"501,Ann Baker,03/01/2026,Widget,1,10.00\n"
                                    u"501,Ann Baker,,Widget,1,20.00\n"
                                    u"501,ann baker,3/1/2026,Widget,1,5.00\n"_qs,
                   {}, {}, 2}},
         .lastStatuses = {failedRow(2), clash(u"Customer"_qs, u"Cara Diaz"_qs, 2, u"Ann Baker"_qs, 1), kImported,
                          kImported, kImported},
         .books = {{u"Invoice"_qs, {u"RefNumber"_qs, u"CustomerName"_qs, u"TotalAmount"_qs},
                    {u"501|Ann Baker|35.00"_qs, u"501|Ann Baker|35.00"_qs, u"501|Ann Baker|35.00"_qs}}}},
        {.name = "a_replaced_invoice_of_another_customer_is_named",
         .runs = {{u"Invoice"_qs, kInvoiceHeader + u"600,Cara Diaz,03/01/2026,Widget,1,200.00\n"_qs},
                  {u"Invoice"_qs, kInvoiceHeader + u"600,Ann Baker,03/02/2026,Widget,1,100.00\n"
                                                   u"600,Ann Baker,,Widget,1,5.00\n"
                                                   u"601,Ann Baker,03/02/2026,Widget,1,1.00\n"_qs,
                   {u"DeleteDups"_qs}}},
         .lastStatuses = {u"Imported - replaced Invoice \"600\" of Cara Diaz, total 200.00"_qs, kImported, kImported},
         .books = {{u"Invoice"_qs, {u"RefNumber"_qs, u"CustomerName"_qs, u"TotalAmount"_qs},
                    {u"600|Ann Baker|105.00"_qs, u"600|Ann Baker|105.00"_qs, u"601|Ann Baker|1.00"_qs}}}},
        {.name = "a_replaced_invoice_of_the_same_customer_needs_no_remark",
         .runs = {{u"Invoice"_qs, kInvoiceHeader + u"700,Ann Baker,03/01/2026,Widget,1,200.00\n"_qs},
                  {u"Invoice"_qs, kInvoiceHeader + u"700,ANN BAKER,03/02/2026,Widget,1,100.00\n"_qs, {u"DeleteDups"_qs}}},
         .lastStatuses = {kImported},
         .books = {{u"Invoice"_qs, {u"RefNumber"_qs, u"CustomerName"_qs, u"TotalAmount"_qs},
                    {u"700|Ann Baker|100.00"_qs}}}},
        {.name = "journal_rows_of_two_dates",
         .runs = {{u"Journal Entry"_qs,
                   kJournalHeader + u"JE-9,03/01/2026,Payroll Expenses,10.00,\n"
                                    u"JE-9,03/01/2026,Checking,,10.00\n"
                                    u"JE-9,03/15/2026,Payroll Expenses,20.00,\n"
                                    u"JE-9,03/15/2026,Checking,,20.00\n"
                                    u"JE-10,03/16/2026,Payroll Expenses,30.00,\n"
                                    u"JE-10,,Checking,,30.00\n"_qs,
                   {}, {}, 2}},
         .lastStatuses = {failedRow(3), failedRow(3),
                          clash(u"Transaction Date"_qs, u"03/15/2026"_qs, 3, u"03/01/2026"_qs, 1), failedRow(3),
                          kImported, kImported},
         .books = {{u"JournalEntry"_qs, {u"RefNumber"_qs, u"TxnDate"_qs, u"JournalLine.Amount"_qs},
                    {u"JE-10|2026-03-16|30.00"_qs, u"JE-10|2026-03-16|30.00"_qs}}}},
    };
}

class Grouping : public ::testing::TestWithParam<Case> {};

TEST_P(Grouping, FoldsNoTwoTransactionsAndKeysByAccount)
{
    runCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(ChecksAndCards, Grouping, ::testing::ValuesIn(accountCases()), paramName);
INSTANTIATE_TEST_SUITE_P(SalesAndJournals, Grouping, ::testing::ValuesIn(salesAndJournalCases()), paramName);

} // namespace
} // namespace hvn::batch
