// The wizard from page 0 to Finish for credit memos and statement charges: the writer found
// through the import dispatch, both passes, the company file, the log and, for the statement
// charge, the customer renamed after a clash shown in the wizard's own grid.
#include "txn/sales/CreditMemoWriter.h"
#include "txn/sales/StatementChargeWriter.h"
#include "txn_sales/SalesFixture.h"
#include "txn_sales/WizardFinish.h"

namespace hvn::txn::test {

namespace {

TEST(WizardCreditsAndCharges, EachKindFromPageZeroToFinish)
{
    struct Case {
        QString type;
        const WriterSpec& (*spec)();
        QString csv;
        QByteArray map;
        QStringList customersAfter;                // the grid's "Customer" column after Finish
        std::vector<std::pair<QString, int>> refs; // reference and transactions with it
    };
    const QByteArray common = "[HVN 4.0 Map]\r\nRefNumber,RefNumber\r\nCustomer,Customer\r\nTransaction Date,"
                              "Transaction Date\r\nItem,Item\r\nDescription,Description\r\nQuantity,Quantity\r\n"
                              "Price,Price\r\n";
    const std::vector<Case> cases = {
        {u"Credit Memo"_qs,
         &creditMemoSpec,
         QStringLiteral(HVN_SOURCE_DIR "/tests/batch/fixtures/sales.csv"),
         common,
         {u"Ann Baker"_qs, u"Ann Baker"_qs, u"Newco Ltd"_qs},
         {{u"S-1"_qs, 1}, {u"S-2"_qs, 1}}},
        {u"Statement Charge"_qs,
         &statementChargeSpec,
         QStringLiteral(HVN_SOURCE_DIR "/tests/batch/fixtures/statement_charges.csv"),
         common + "Bill Date,Bill Date\r\nDue Date,Due Date\r\n",
         {u"Ann Baker"_qs, u"Newco Ltd_1"_qs, u"Newco Ltd_1"_qs},
         {{u"SC-1"_qs, 2}, {u"SC-2"_qs, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        shell::testing::WizardWorld w;
        ASSERT_TRUE(w.wizard->Init()) << w.prompter.texts().join(u'|').toStdString();
        // A vendor of that name: the customer becomes "Newco Ltd_1", which only the statement
        // charge writes back into the grid.
        objlib::RecordPtr vendor = w.app->Vendors().Add(u"Newco Ltd"_qs);
        ASSERT_TRUE(w.app->Vendors().Save(vendor));
        finishFromPageZero(w, c.type, c.csv, c.map);
        if (HasFatalFailure())
            return;

        const QStringList said = w.prompter.texts();
        ASSERT_FALSE(said.isEmpty());
        EXPECT_EQ(said.last(), summaryText(c.type, false, false)) << said.join(u'|').toStdString();
        objlib::TxnManager& m = *w.app->txnManager(c.spec().txnKind);
        for (const auto& [ref, count] : c.refs) {
            m.Clear();
            ASSERT_TRUE(m.Query(ref, ref));
            EXPECT_EQ(m.Count(), count) << ref.toStdString();
        }
        QStringList customers;
        for (int r = 1; r < w.wizard->fg3().rows(); ++r)
            customers << w.wizard->fg3().cell(r, u"Customer"_qs);
        EXPECT_EQ(customers, c.customersAfter);
        int extra = 0;
        EXPECT_EQ(statusesByRow(w.wizard->TxnLog.entries(), w.wizard->fg3(), &extra), QStringList(3, kImportedStatus));
        EXPECT_EQ(extra, 0);
    }
}

} // namespace
} // namespace hvn::txn::test
