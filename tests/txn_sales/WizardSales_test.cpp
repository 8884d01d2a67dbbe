// The wizard from page 0 to Finish for each of the three kinds: the writer found through the
// import dispatch, both passes, the company file and the log read back.
#include "txn_sales/SalesFixture.h"
#include "txn_sales/WizardFinish.h"

namespace hvn::txn::test {

namespace {

TEST(WizardSales, EachKindFromPageZeroToFinish)
{
    for (const SalesKind& k : salesKinds()) {
        const QString type = QString::fromUtf16(k.importType);
        SCOPED_TRACE(type.toStdString());
        // A new world for each kind, so the prompts, the log and the transactions checked below
        // come from this kind's import alone.
        shell::testing::WizardWorld w;
        ASSERT_TRUE(w.wizard->Init()) << w.prompter.texts().join(u'|').toStdString();
        finishFromPageZero(w, type, QStringLiteral(HVN_SOURCE_DIR "/tests/batch/fixtures/sales.csv"),
                           "[HVN 4.0 Map]\r\nRefNumber,RefNumber\r\nCustomer,Customer\r\nTransaction Date,"
                           "Transaction Date\r\nItem,Item\r\nDescription,Description\r\nQuantity,Quantity\r\n"
                           "Price,Price\r\n");
        // A fatal ASSERT inside finishFromPageZero returns only from that helper; without this
        // check the loop would go on to read the results of a wizard that never finished.
        if (HasFatalFailure())
            return;

        const QStringList said = w.prompter.texts();
        ASSERT_FALSE(said.isEmpty());
        EXPECT_EQ(said.last(), summaryText(type, false, false)) << said.join(u'|').toStdString();
        EXPECT_EQ(w.wizard->statusText(), u"Import Completed"_qs);
        objlib::TxnManager& m = *w.app->txnManager(k.spec().txnKind);
        // The same two references are expected for every kind: S-1 with two item lines and S-2
        // with one, which makes the three rows whose statuses are compared below.
        for (const auto& [ref, lines] : {std::pair{u"S-1"_qs, 2}, std::pair{u"S-2"_qs, 1}}) {
            m.Clear();
            // Both ends of the range are the same reference, so exactly one match also shows that
            // S-1's two rows became one transaction, not two.
            ASSERT_TRUE(m.Query(ref, ref));
            ASSERT_EQ(m.Count(), 1) << ref.toStdString();
            EXPECT_EQ(m.Item(1)->ItemLines().Count(), lines);
        }
        int extra = 0;
        EXPECT_EQ(statusesByRow(w.wizard->TxnLog.entries(), w.wizard->fg3(), &extra), QStringList(3, kImportedStatus));
        EXPECT_EQ(extra, 0);
    }
}

} // namespace
} // namespace hvn::txn::test
