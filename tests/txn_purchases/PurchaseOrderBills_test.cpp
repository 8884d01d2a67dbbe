// Purchase orders with their bill: in the import pass every saved order gets a bill linked
// line by line, the last order's bill like the others; a refused bill leaves its order saved
// once and says so on the group's rows.
#include "txn_purchases/VendorFixture.h"

namespace hvn::txn::test {

namespace {

class PurchaseOrderBills : public VendorFixture {
protected:
    void SetUp() override
    {
        VendorFixture::SetUp();
        use(QStringLiteral("Purchase Order with Bill"), purchaseOrderBillSpec());
        fg3 = csvGrid(kVendorFixtures + QStringLiteral("po_bills.csv"));
    }

    // The bill linked to an order: one whose lines all name it.
    objlib::RecordPtr billOf(const objlib::RecordPtr& order)
    {
        objlib::RecordPtr found;
        for (const objlib::RecordPtr& b : all(u"Bill"_qs))
            if (b->ItemLines().Count() > 0 && b->ItemLines().Item(1)->text(u"LinkTxnID") == order->TxnID()) {
                EXPECT_EQ(found, nullptr) << "one bill per order";
                found = b;
            }
        return found;
    }
};

TEST_F(PurchaseOrderBills, EveryOrderGetsItsLinkedBillTheLastOneIncluded)
{
    struct Expected {
        const char* po;
        const char* vendor;
        const char* billRef;
        QStringList amounts; // of the bill's lines
    };
    const std::vector<Expected> cases = {
        {"Q-1", "Acme Supply", "B-1", {u"10.00"_qs, u"6.00"_qs}},
        {"Q-2", "Bolt Co", "B-2", {u"0.00"_qs}}, // "Is Bill Paid" on its last row
    };

    EXPECT_TRUE(importKind());

    EXPECT_EQ(all(u"Bill"_qs).size(), 2u);
    for (const Expected& e : cases) {
        SCOPED_TRACE(e.po);
        const objlib::RecordPtr order = one(u"PurchaseOrder"_qs, QString::fromLatin1(e.po));
        ASSERT_NE(order, nullptr);
        const objlib::RecordPtr bill = billOf(order);
        ASSERT_NE(bill, nullptr);
        EXPECT_EQ(bill->text(u"VendorName"), QString::fromLatin1(e.vendor));
        EXPECT_EQ(bill->text(u"RefNumber"), QString::fromLatin1(e.billRef));
        EXPECT_EQ(bill->text(u"Memo"), QString::fromLatin1(e.po));
        EXPECT_EQ(bill->date(u"TxnDate"), order->date(u"TxnDate"));
        ASSERT_EQ(bill->ItemLines().Count(), order->ItemLines().Count());
        QStringList amounts;
        for (int k = 1; k <= bill->ItemLines().Count(); ++k) {
            const objlib::Line& b = *bill->ItemLines().Item(k);
            const objlib::Line& o = *order->ItemLines().Item(k);
            EXPECT_EQ(b.text(u"LinkTxnLineID"), o.TxnLineID());
            EXPECT_EQ(b.text(u"ItemName"), o.text(u"ItemName"));
            EXPECT_EQ(b.number(u"Quantity"), o.number(u"Quantity"));
            EXPECT_EQ(o.number(u"FilledQuantity"), o.number(u"Quantity")) << "the bill receives the order's line";
            amounts << b.money(u"Amount").toString(2);
        }
        EXPECT_EQ(amounts, e.amounts);
    }
    EXPECT_EQ(rowStatuses(), QStringList(3, kImportedStatus));
}

// With auto-assign ticked the company file numbers the orders; each bill takes its order's
// number as its memo.
TEST_F(PurchaseOrderBills, AutoAssignedOrdersGiveTheirNumbersToTheBills)
{
    options.chkQBInvoiceAssign.checked = true;
    app->Session().setAutoAssignFlag(false);

    EXPECT_TRUE(importKind());

    QStringList memos;
    for (const objlib::RecordPtr& b : all(u"Bill"_qs))
        memos << b->text(u"Memo");
    memos.sort();
    EXPECT_EQ(memos, (QStringList{u"1"_qs, u"2"_qs}));
    EXPECT_TRUE(saved(manager(u"PurchaseOrder"_qs), u"Q-1"_qs).empty()) << "the file's PO Number only groups the rows";
}

// The validate pass checks the orders and makes no bill; a Stop there leaves no import pass.
TEST_F(PurchaseOrderBills, TheValidatePassWritesNoTransaction)
{
    WriterEnv e = env();
    e.statusPrefix = QStringLiteral("Validating ");
    EXPECT_TRUE(runWriter(*spec, e, true));
    EXPECT_TRUE(all(u"PurchaseOrder"_qs).empty());
    EXPECT_TRUE(all(u"Bill"_qs).empty());
    EXPECT_NE(app->Vendors().Find(u"Bolt Co"_qs), nullptr) << "the names are made in the validate pass";
}

// A refused bill: its order stays saved once, no second bill follows, the next group goes on
// and the group's rows carry one status naming both outcomes.
class RefusedBill : public PurchaseOrderBills, public ::testing::WithParamInterface<bool> {};

TEST_P(RefusedBill, LeavesItsOrderSavedOnceAndSaysSoOnItsRows)
{
    const bool logOn = GetParam();
    options.chkExceptionFile.checked = logOn;
    refuseInserts("NEW.kind = 'Bill' AND NEW.ref_number = 'B-1'");

    EXPECT_TRUE(importKind());

    EXPECT_EQ(all(u"PurchaseOrder"_qs).size(), 2u);
    const std::vector<objlib::RecordPtr> bills = all(u"Bill"_qs);
    ASSERT_EQ(bills.size(), 1u);
    EXPECT_EQ(bills.front()->text(u"RefNumber"), u"B-2"_qs);
    const objlib::RecordPtr q1 = one(u"PurchaseOrder"_qs, u"Q-1"_qs);
    ASSERT_NE(q1, nullptr);
    EXPECT_EQ(q1->ItemLines().Item(1)->number(u"FilledQuantity"), 0.0) << "nothing received by the refused bill";
    ASSERT_EQ(questions().size(), 1) << questions().join(u'|').toStdString();
    EXPECT_TRUE(questions()[0].contains(u"disk is full"_qs)) << questions()[0].toStdString();
    EXPECT_TRUE(exceptionsOccurred);
    if (!logOn)
        return;
    const QStringList statuses = rowStatuses();
    ASSERT_EQ(statuses.size(), 3);
    EXPECT_EQ(statuses[0], statuses[1]);
    EXPECT_TRUE(statuses[0].startsWith(kImportedStatus + u" - Bill not saved"_qs)) << statuses[0].toStdString();
    EXPECT_EQ(statuses[2], kImportedStatus);
}

INSTANTIATE_TEST_SUITE_P(LogOnAndOff, RefusedBill, ::testing::Bool());

} // namespace

} // namespace hvn::txn::test
