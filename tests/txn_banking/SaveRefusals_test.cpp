// A later line of a transaction that the company file refuses only at the save (a name on file
// but inactive, which the writers find and do not make again): the refused row carries the refusal, the transaction's other
// rows name that row, in the writers of each grouped kind; nothing of the transaction is saved.
#include "txn/purchases/PurchaseWriters.h"
#include "txn/purchases/VendorWriters.h"
#include "txn/sales/SalesTxnWriters.h"
#include "txn_banking/BankingFixture.h"

#include "objlib/ListManagers.h"

namespace hvn::txn::test {

namespace {

// One case per writer. The captions map the columns and the rows fill them, so another kind of
// transaction is covered by adding an entry to refusedLines() without touching the test body.
struct RefusedLine {
    const char* name;
    // Held as a function pointer, so the table only names the writer; the spec is fetched when its
    // case runs.
    const WriterSpec& (*spec)();
    QString importType;
    // The key passed to all() when records are read back. It can differ from importType: "Sales
    // Receipt" is the import type, "SalesReceipt" the kind.
    QString kind;
    QStringList captions;
    std::vector<QStringList> rows; // rows 1 to 3 one transaction; row 2 names what is missing
    QString refusal;               // the start of row 2's status
};

const QString kFixedDate = u"03/01/2026"_qs;

// Rows 1 and 3 of each case name only things the test puts on file, so row 2 alone can cause the
// refusal. The journal entry also balances, 100 debit against 60 and 40 credit, which keeps a
// difference between the sides from being the reason.
std::vector<RefusedLine> refusedLines()
{
    const QStringList sale{u"RefNumber"_qs, u"Customer"_qs, u"Item"_qs, u"Price"_qs, u"Sales Tax Code"_qs};
    // Only row 2 has a tax code. The test adds no code named XX, and the empty cells in rows 1 and
    // 3 give those rows nothing to look up.
    const std::vector<QStringList> saleRows{{u"T-1"_qs, u"Ann"_qs, u"Widget"_qs, u"10"_qs, {}},
                                            {u"T-1"_qs, u"Ann"_qs, u"Widget"_qs, u"20"_qs, u"XX"_qs},
                                            {u"T-1"_qs, u"Ann"_qs, u"Widget"_qs, u"30"_qs, {}}};
    return {
        {"invoice, a tax code", &invoiceSpec, u"Invoice"_qs, u"Invoice"_qs, sale, saleRows,
         u"Invalid reference to Sales Tax Code \"XX\""_qs},
        {"sales receipt, a tax code", &salesReceiptSpec, u"Sales Receipt"_qs, u"SalesReceipt"_qs, sale, saleRows,
         u"Invalid reference to Sales Tax Code \"XX\""_qs},
        {"journal entry, an account",
         &journalEntrySpec,
         u"Journal Entry"_qs,
         u"JournalEntry"_qs,
         {u"RefNumber"_qs, u"Transaction Date"_qs, u"Account"_qs, u"Debit"_qs, u"Credit"_qs},
         {{u"T-1"_qs, kFixedDate, u"Rent"_qs, u"100"_qs, {}},
          {u"T-1"_qs, kFixedDate, u"Retired"_qs, {}, u"60"_qs},
          {u"T-1"_qs, kFixedDate, u"Checking"_qs, {}, u"40"_qs}},
         u"Invalid reference to Account \"Retired\": it is inactive"_qs},
        {"deposit, an account",
         &depositSpec,
         u"Deposit"_qs,
         u"Deposit"_qs,
         {u"RefNumber"_qs, u"Deposit to Account"_qs, u"From Account"_qs, u"Amount"_qs},
         {{u"D1"_qs, u"Checking"_qs, u"Rent"_qs, u"5"_qs},
          {u"D1"_qs, u"Checking"_qs, u"Nowhere"_qs, u"6"_qs},
          {u"D1"_qs, u"Checking"_qs, u"Rent"_qs, u"7"_qs}},
         u"Invalid reference to Account \"Nowhere\""_qs},
        {"check, an expense account",
         &checkSpec,
         u"Check"_qs,
         u"Check"_qs,
         {u"RefNumber"_qs, u"Bank Account"_qs, u"Payee"_qs, u"Transaction Date"_qs, u"Expenses Account"_qs,
          u"Expenses Amount"_qs},
         {{u"301"_qs, u"Checking"_qs, u"Acme"_qs, kFixedDate, u"Rent"_qs, u"10"_qs},
          {u"301"_qs, u"Checking"_qs, u"Acme"_qs, kFixedDate, u"Retired"_qs, u"20"_qs},
          {u"301"_qs, u"Checking"_qs, u"Acme"_qs, kFixedDate, u"Rent"_qs, u"30"_qs}},
         u"Invalid reference to Account \"Retired\": it is inactive"_qs},
        {"bill, an expense account",
         &billSpec,
         u"Bill"_qs,
         u"Bill"_qs,
         {u"RefNumber"_qs, u"Vendor"_qs, u"Transaction Date"_qs, u"Expenses Account"_qs, u"Expenses Amount"_qs},
         {{u"B-1"_qs, u"Acme"_qs, kFixedDate, u"Rent"_qs, u"10"_qs},
          {u"B-1"_qs, u"Acme"_qs, kFixedDate, u"Retired"_qs, u"20"_qs},
          {u"B-1"_qs, u"Acme"_qs, kFixedDate, u"Rent"_qs, u"30"_qs}},
         u"Invalid reference to Account \"Retired\": it is inactive"_qs},
    };
}

class SaveRefusals : public BankingFixture {};

// Runs each case on the same lists and checks three things: row 2 has the refusal, rows 1 and 3
// point to row 2, and no record of that kind is on file.
TEST_F(SaveRefusals, TheRefusedRowNamesItsErrorAndTheOthersItsRow)
{
    for (const RefusedLine& c : refusedLines()) {
        SCOPED_TRACE(c.name);
        // Each round adds the same names again and expects no records of its kind, so nothing may
        // carry over from the case before.
        restart();
        importType = c.importType;
        options.chkExceptionFile.checked = true;
        options.chkValidate.checked = false;
        addList(app->Customers(), u"Ann"_qs);
        addItem(u"Widget"_qs, 10);
        addAccount(u"Rent"_qs, 7);
        addList(app->Vendors(), u"Acme"_qs);
        // Names on file but no longer in use: the writers find them, the save refuses them.
        addItem(u"Retired"_qs, 5);
        addAccount(u"Retired"_qs, 7);
        // The addresses are cast to the base pointer because a braced list in a range-for needs
        // one element type.
        for (objlib::ListManager* m :
             {static_cast<objlib::ListManager*>(&app->Items()), static_cast<objlib::ListManager*>(&app->Accounts())}) {
            objlib::RecordPtr r = m->Find(u"Retired"_qs);
            ASSERT_NE(r, nullptr);
            r->setIsActive(false);
            // The flag is set on the record in hand; the save puts it on file, where the writers'
            // later saves meet it.
            ASSERT_TRUE(m->Save(r));
        }
        fg3 = mappedGrid(c.captions, c.rows);

        // True even though the transaction is refused: a refusal is reported through the row
        // statuses, not through the result of the run.
        EXPECT_TRUE(importAll(c.spec()));

        const QStringList statuses = rowStatuses();
        // Stops here on a wrong count, since the checks below index into the list; the log is
        // printed to show what was reported instead.
        ASSERT_EQ(statuses.size(), 3) << log.entries().join(u'\n').toStdString();
        // The list counts from 0 and the grid from 1, so statuses[1] belongs to row 2, the same
        // row that failedRowStatus(2) names below.
        EXPECT_TRUE(statuses[1].contains(c.refusal)) << statuses[1].toStdString();
        EXPECT_EQ(statuses[0], failedRowStatus(2));
        EXPECT_EQ(statuses[2], failedRowStatus(2));
        // Rows 1 and 3 are good by themselves, so an empty result shows that they were not saved
        // as a smaller transaction.
        EXPECT_TRUE(all(c.kind).empty());
        EXPECT_TRUE(exceptionsOccurred);
    }
}

} // namespace

} // namespace hvn::txn::test
