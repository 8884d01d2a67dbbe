// The wizard from page 0 to Finish for each of the three kinds: the writer found through the
// import dispatch, both passes, the company file and the log read back.
#include "shell/WizardTestSupport.h"
#include "txn_sales/SalesFixture.h"

namespace hvn::txn::test {

namespace {

using settings::Options;
using shell::NavButton;

TEST(WizardSales, EachKindFromPageZeroToFinish)
{
    for (const SalesKind& k : salesKinds()) {
        const QString type = QString::fromUtf16(k.importType);
        SCOPED_TRACE(type.toStdString());
        shell::testing::WizardWorld w;
        ASSERT_TRUE(w.wizard->Init()) << w.prompter.texts().join(u'|').toStdString();
        const QString map = w.path(u"sales map.dat"_qs);
        {
            QFile f(map);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[HVN 4.0 Map]\r\nRefNumber,RefNumber\r\nCustomer,Customer\r\nTransaction Date,Transaction Date\r\n"
                    "Item,Item\r\nDescription,Description\r\nQuantity,Quantity\r\nPrice,Price\r\n");
        }
        w.store->write(u"MapFiles"_qs, type, map);
        Options& o = w.options();
        o.txtFileName = QStringLiteral(HVN_SOURCE_DIR "/tests/batch/fixtures/sales.csv");
        o.setChecked(&Options::chkHasFieldNames, true);
        o.select(&Options::cboDelimiter, 1);
        ASSERT_TRUE(o.selectText(&Options::cboTxnType, type));
        w.prompter.reset();
        for (int i = 0; i < 4 && w.wizard->currentStep() < 5; ++i)
            w.wizard->cmdNav_Click(NavButton::Next);
        ASSERT_EQ(w.wizard->currentStep(), 5) << w.prompter.texts().join(u'|').toStdString();
        (void)o.selectText(&Options::cboQBAccount, u"Sales"_qs);
        (void)o.selectText(&Options::cboQBItemType, u"Service"_qs);
        o.setChecked(&Options::chkValidate, true);
        o.setChecked(&Options::chkExceptionFile, true);
        w.prompter.reset();
        w.wizard->cmdNav_Click(NavButton::Finish);

        const QStringList said = w.prompter.texts();
        ASSERT_FALSE(said.isEmpty());
        EXPECT_EQ(said.last(), summaryText(type, false, false)) << said.join(u'|').toStdString();
        EXPECT_EQ(w.wizard->statusText(), u"Import Completed"_qs);
        objlib::TxnManager& m = *w.app->txnManager(k.spec().txnKind);
        for (const auto& [ref, lines] : {std::pair{u"S-1"_qs, 2}, std::pair{u"S-2"_qs, 1}}) {
            m.Clear();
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
