// The wizard from page 0 to Finish for each vendor-side kind: the writer found through the
// import dispatch, both passes, every row logged "Imported" and the transactions read back.
#include "shell/WizardTestSupport.h"
#include "txn_sales/WizardFinish.h"
#include "txn_purchases/VendorFixture.h"

namespace hvn::txn::test {

namespace {


struct WizardCase {
    const char* type;
    const char* fixture; // the CSV and its map, in the batch fixtures
    const char* map;
    QStringList switches;
    std::vector<std::pair<const char*, int>> saved; // kind and how many transactions
};

TEST(WizardVendor, EachKindFromPageZeroToFinish)
{
    const std::vector<WizardCase> cases = {
        {"Bill", "bills.csv", "bill_map.dat", {u"/BILLCOLROW=2"_qs}, {{"Bill", 2}}},
        {"Vendor Credit", "vendor_credits.csv", "vendor_credit_map.dat", {}, {{"VendorCredit", 2}}},
        {"Purchase Order", "purchase_orders.csv", "purchase_order_map.dat", {}, {{"PurchaseOrder", 2}}},
        {"Purchase Order with Bill",
         "po_bills.csv",
         "po_bill_map.dat",
         {u"/POBILL=1"_qs},
         {{"PurchaseOrder", 2}, {"Bill", 2}}},
    };
    for (const WizardCase& c : cases) {
        const QString type = QString::fromLatin1(c.type);
        SCOPED_TRACE(c.type);
        shell::testing::WizardWorld w(c.switches);
        ASSERT_TRUE(w.wizard->Init()) << w.prompter.texts().join(u'|').toStdString();
        QFile mapFile(kVendorFixtures + QString::fromLatin1(c.map));
        ASSERT_TRUE(mapFile.open(QIODevice::ReadOnly));
        finishFromPageZero(w, type, kVendorFixtures + QString::fromLatin1(c.fixture), mapFile.readAll());
        if (HasFatalFailure())
            return;

        const QStringList said = w.prompter.texts();
        ASSERT_FALSE(said.isEmpty());
        EXPECT_EQ(said.last(), summaryText(type, false, false)) << said.join(u'|').toStdString();
        for (const auto& [kind, count] : c.saved) {
            objlib::TxnManager& m = *w.app->txnManager(QString::fromLatin1(kind));
            m.Clear();
            ASSERT_TRUE(m.Query(QString(), u"zzz"_qs));
            EXPECT_EQ(m.Count(), count) << kind;
            m.Clear();
        }
        int extra = 0;
        EXPECT_EQ(statusesByRow(w.wizard->TxnLog.entries(), w.wizard->fg3(), &extra), QStringList(3, kImportedStatus));
        EXPECT_EQ(extra, 0);
    }
}

} // namespace
} // namespace hvn::txn::test
