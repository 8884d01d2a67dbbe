// A row that fails drops its whole transaction, whichever row of it fails, in the writers of
// each frame (invoices, credit memos, journal entries balanced to an offset account, statement
// charges one per row), with the transaction log on and off; the company file is read back and
// its books checked. A writer that ends the import early logs every row it never reached.
#include "txn/banking/InventoryAdjustmentWriter.h"
#include "txn/banking/TimeWriter.h"
#include "txn/sales/CreditMemoWriter.h"
#include "txn/sales/StatementChargeWriter.h"
#include "txn_banking/BankingFixture.h"

#include "objlib/ListManagers.h"

namespace hvn::txn::test {

namespace {

const QString kBad = u"ten"_qs;

struct WriterCase {
    const char* name;
    const WriterSpec& (*spec)();
    QString importType;
    QString kind;
    bool oneRowEach;
    QStringList captions;
    // The rows of the file: the first three one transaction (grouped writers); `bad` holds the
    // cell that does not convert.
    std::vector<QStringList> (*rows)(int bad);
};

QString amount(int row, int bad, const QString& good)
{
    return row == bad ? kBad : good;
}

std::vector<QStringList> saleRows(int bad)
{
    return {{u"T-1"_qs, u"Ann"_qs, u"Widget"_qs, amount(1, bad, u"10"_qs)},
            {u"T-1"_qs, u"Ann"_qs, u"Widget"_qs, amount(2, bad, u"20"_qs)},
            {u"T-1"_qs, u"Ann"_qs, u"Widget"_qs, amount(3, bad, u"30"_qs)},
            {u"T-2"_qs, u"Ann"_qs, u"Widget"_qs, u"40"_qs}};
}

std::vector<QStringList> chargeRows(int bad)
{
    std::vector<QStringList> rows;
    for (int r = 1; r <= 4; ++r)
        rows.push_back({u"T-%1"_qs.arg(r), u"Ann"_qs, u"Widget"_qs, amount(r, bad, QString::number(r * 10))});
    return rows;
}

// The first entry's expense row first, as a bookkeeper writes it.
std::vector<QStringList> journalRows(int bad)
{
    return {{u"T-1"_qs, u"03/01/2026"_qs, u"Rent"_qs, amount(1, bad, u"100"_qs), {}},
            {u"T-1"_qs, u"03/01/2026"_qs, u"Checking"_qs, {}, amount(2, bad, u"60"_qs)},
            {u"T-1"_qs, u"03/01/2026"_qs, u"Checking"_qs, {}, amount(3, bad, u"40"_qs)},
            {u"T-2"_qs, u"03/02/2026"_qs, u"Rent"_qs, u"10"_qs, {}},
            {u"T-2"_qs, u"03/02/2026"_qs, u"Checking"_qs, {}, u"10"_qs}};
}

const WriterCase kWriters[] = {
    {"invoices",
     &invoiceSpec,
     u"Invoice"_qs,
     u"Invoice"_qs,
     false,
     {u"RefNumber"_qs, u"Customer"_qs, u"Item"_qs, u"Price"_qs},
     &saleRows},
    {"credit memos",
     &creditMemoSpec,
     u"Credit Memo"_qs,
     u"CreditMemo"_qs,
     false,
     {u"RefNumber"_qs, u"Customer"_qs, u"Item"_qs, u"Price"_qs},
     &saleRows},
    {"journal entries",
     &journalEntrySpec,
     u"Journal Entry"_qs,
     u"JournalEntry"_qs,
     false,
     {u"RefNumber"_qs, u"Transaction Date"_qs, u"Account"_qs, u"Debit"_qs, u"Credit"_qs},
     &journalRows},
    {"statement charges, one per row",
     &statementChargeSpec,
     u"Statement Charge"_qs,
     u"StatementCharge"_qs,
     true,
     {u"RefNumber"_qs, u"Customer"_qs, u"Item"_qs, u"Price"_qs},
     &chargeRows},
};

class FailingRows : public BankingFixture {
protected:
    void prepare(const WriterCase& w, bool logOn)
    {
        restart();
        importType = w.importType;
        options.chkExceptionFile.checked = logOn;
        options.JEOffsetAccount = u"Suspense"_qs;
        addList(app->Customers(), u"Ann"_qs);
        addItem(u"Widget"_qs, 10);
        addAccount(u"Suspense"_qs, 13);
        addAccount(u"Rent"_qs, 7);
    }
};

TEST_F(FailingRows, DropTheirWholeTransactionWhicheverRowFails)
{
    for (const WriterCase& w : kWriters)
        for (const bool logOn : {true, false})
            for (const int bad : {1, 2, 3}) {
                SCOPED_TRACE(u"%1, row %2 fails, log %3"_qs.arg(QString::fromLatin1(w.name))
                                 .arg(bad)
                                 .arg(logOn ? u"on"_qs : u"off"_qs)
                                 .toStdString());
                prepare(w, logOn);
                const std::vector<QStringList> rows = w.rows(bad);
                fg3 = mappedGrid(w.captions, rows);

                EXPECT_TRUE(importAll(w.spec()));
                EXPECT_TRUE(exceptionsOccurred);

                // What went in: every transaction but the failing row's, whole.
                objlib::TxnManager& m = *app->txnManager(w.kind);
                QStringList refs;
                for (const QStringList& row : rows)
                    if (!refs.contains(row.first()))
                        refs << row.first();
                for (const QString& ref : refs) {
                    const bool failed = w.oneRowEach ? ref == rows[std::size_t(bad - 1)].first() : ref == u"T-1";
                    EXPECT_EQ(saved(m, ref).size(), failed ? 0u : 1u) << ref.toStdString();
                }

                // What the log says: the failing row its error, the rest of its transaction which
                // row failed, the other transactions "Imported".
                // With the log off it holds the rows not imported alone, for the window that opens.
                if (!logOn) {
                    const QStringList logged = rowStatuses();
                    for (const QString& status : logged)
                        EXPECT_FALSE(status.startsWith(u"Imported"_qs)) << log.entries().join(u'\n').toStdString();
                    EXPECT_GT(logged.size() - logged.count(QString()), 0) << log.entries().join(u'\n').toStdString();
                    continue;
                }
                QStringList statuses = rowStatuses();
                ASSERT_EQ(statuses.size(), qsizetype(rows.size()));
                EXPECT_TRUE(statuses[bad - 1].contains(u'"' + kBad + u'"')) << statuses[bad - 1].toStdString();
                statuses[bad - 1] = u"<error>"_qs;
                QStringList expected;
                for (int r = 1; r <= int(rows.size()); ++r) {
                    const bool sameTxn = !w.oneRowEach && r <= 3;
                    expected << (r == bad ? u"<error>"_qs : sameTxn ? failedRowStatus(bad) : kImportedStatus);
                }
                EXPECT_EQ(statuses, expected);
            }
}

// The journal entry whose expense row failed is not booked as its other rows and an offset line:
// no amount reaches the offset account.
TEST_F(FailingRows, NoOffsetLineIsBookedForAFailedEntry)
{
    prepare(kWriters[2], true);
    fg3 = mappedGrid(kWriters[2].captions, journalRows(1));
    EXPECT_TRUE(importAll(journalEntrySpec()));
    for (const objlib::RecordPtr& entry : all(u"JournalEntry"_qs))
        EXPECT_EQ(journalLines(entry, true).filter(u"Suspense"_qs), QStringList())
            << entry->text(u"RefNumber").toStdString();
    EXPECT_EQ(all(u"JournalEntry"_qs).size(), 1u);
}

// A writer that ends the import early: what went in before stays in, the failing row's
// transaction is dropped, and every row it never reached says so.
TEST_F(FailingRows, AWriterThatEndsEarlyLogsEveryRowItNeverReached)
{
    struct Case {
        const char* name;
        const WriterSpec& (*spec)();
        QString importType;
        QStringList captions;
        std::vector<QStringList> rows;
        QString error; // the failing row's status
        QStringList statuses;
    };
    const QString ended = kEndedEarlyStatus;
    const std::vector<Case> cases = {
        {"an inventory adjustment meets a service item",
         &inventoryAdjustmentSpec,
         u"Inventory Adjustment"_qs,
         {u"RefNumber"_qs, u"Account"_qs, u"Item"_qs, u"New Qty"_qs},
         {{u"A"_qs, u"Cost of Goods Sold"_qs, u"Part"_qs, u"3"_qs},
          {u"B"_qs, u"Cost of Goods Sold"_qs, u"Part"_qs, u"4"_qs},
          {u"B"_qs, u"Cost of Goods Sold"_qs, u"Widget"_qs, u"1"_qs},
          {u"C"_qs, u"Cost of Goods Sold"_qs, u"Part"_qs, u"5"_qs},
          {u"D"_qs, u"Cost of Goods Sold"_qs, u"Part"_qs, u"6"_qs}},
         kOnlyInventoryItems,
         {kImportedStatus, failedRowStatus(3), u"<error>"_qs, ended, ended}},
        // A name the company file refuses (it holds a control character).
        {"a time record whose wage item cannot be made",
         &timeTrackingSpec,
         u"Time Tracking"_qs,
         {u"Name"_qs, u"Customer"_qs, u"Service Item"_qs, u"Payroll Item"_qs, u"Duration"_qs},
         {{u"Dana Cole"_qs, u"Ann"_qs, u"Consulting"_qs, u"Regular Pay"_qs, u"2"_qs},
          {u"Dana Cole"_qs, u"Ann"_qs, u"Consulting"_qs, u"Bad\x07Pay"_qs, u"1"_qs},
          {u"Eli Park"_qs, u"Ann"_qs, u"Consulting"_qs, u"Regular Pay"_qs, u"3"_qs}},
         u"Payroll item Bad\x07Pay could not be made"_qs,
         {kImportedStatus, u"<error>"_qs, ended}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        importType = c.importType;
        options.chkValidate.checked = false;
        addList(app->Customers(), u"Ann"_qs);
        addItem(u"Widget"_qs);
        objlib::ItemManager& items = app->Items();
        objlib::RecordPtr part = items.AddInventory(u"Part"_qs, u"Sales"_qs, u"Cost of Goods Sold"_qs, u"Inventory Asset"_qs,
                                                    {}, 2, {}, 5, {}, 10, {});
        ASSERT_TRUE(items.Save(part)) << items.Errors().messages().join(u';').toStdString();
        fg3 = mappedGrid(c.captions, c.rows);

        EXPECT_FALSE(importAll(c.spec()));

        EXPECT_TRUE(exceptionsOccurred);
        QStringList statuses = rowStatuses();
        ASSERT_EQ(statuses.size(), c.statuses.size());
        const qsizetype at = c.statuses.indexOf(u"<error>"_qs);
        EXPECT_TRUE(statuses[at].contains(c.error)) << statuses[at].toStdString();
        statuses[at] = u"<error>"_qs;
        EXPECT_EQ(statuses, c.statuses);
        EXPECT_EQ(extraLines, 0);
    }
}

} // namespace
} // namespace hvn::txn::test
