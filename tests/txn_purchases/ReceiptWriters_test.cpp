// Item receipts and receipts with their bill received against purchase-order lines, and bill
// payments found by reference or by payee and amount: read back from the company file.
#include "txn_purchases/VendorFixture.h"

#include "txn/purchases/OrderMatch.h"
#include "txn/purchases/ReceiptWriters.h"

namespace hvn::txn::test {

namespace {

class ReceiptWriters : public VendorFixture {
protected:
    void SetUp() override
    {
        VendorFixture::SetUp();
        // P-100 of Acme Supply: Widget 4, Gizmo 2. P-101 of Bolt Co: Widget 10.
        ASSERT_TRUE(run(u"Purchase Order"_qs, purchaseOrderSpec(), csvGrid(kVendorFixtures + u"purchase_orders.csv"_qs)));
        log.clear();
    }

    bool run(const QString& type, const WriterSpec& writer, const core::Grid& grid)
    {
        use(type, writer);
        fg3 = grid;
        exceptionsOccurred = false;
        return importKind();
    }

    // The filled quantity of each line of an order.
    std::vector<double> filled(const char* po)
    {
        std::vector<double> out;
        const objlib::RecordPtr order = one(u"PurchaseOrder"_qs, QString::fromLatin1(po));
        for (int k = 1; order && k <= order->ItemLines().Count(); ++k)
            out.push_back(order->ItemLines().Item(k)->number(u"FilledQuantity"));
        return out;
    }

    // "item:linked-to-order?" of each line of the one transaction of a kind with that reference.
    QStringList links(const QString& kind, const char* ref)
    {
        QStringList out;
        const objlib::RecordPtr r = one(kind, QString::fromLatin1(ref));
        for (int k = 1; r && k <= r->ItemLines().Count(); ++k)
            out << r->ItemLines().Item(k)->text(u"ItemName") + u':'
                       + (r->ItemLines().Item(k)->text(u"LinkTxnLineID").isEmpty() ? u'-' : u'L');
        return out;
    }
};

// The two receipt writers: item receipts, and receipts entered with their bill.
struct ReceiptKind {
    const char* type;
    const WriterSpec& (*writer)();
    const char* kind;
};

class ReceiptKinds : public ReceiptWriters, public testing::WithParamInterface<ReceiptKind> {
protected:
    QString type() const { return QString::fromLatin1(GetParam().type); }
    QString kind() const { return QString::fromLatin1(GetParam().kind); }
    bool runKind(const core::Grid& grid) { return run(type(), GetParam().writer(), grid); }
};

INSTANTIATE_TEST_SUITE_P(Writers, ReceiptKinds,
                         testing::Values(ReceiptKind{"Item Receipt", &itemReceiptSpec, "ItemReceipt"},
                                         ReceiptKind{"Item Receipt w/Bill", &itemReceiptBillSpec, "Bill"}),
                         [](const auto& info) { return std::string(info.param.kind); });

// One file, validation on: each mismatch is logged once, on its own row, and the second line
// against an order line sees what the first line of the receipt takes.
TEST_P(ReceiptKinds, LinesAreReceivedAgainstOpenOrderLines)
{
    const QStringList statuses = {
        u"Imported - SMALLER OPEN QTY (4, 3)"_qs,
        u"Imported - EXCEEDS OPEN QTY (1, 2)"_qs,
        kImportedStatus,
        kImportedStatus,
        kImportedStatus,
        u"Imported - NO PO MATCH"_qs,
        u"Imported - NO ITEM MATCH"_qs,
    };
    EXPECT_TRUE(runKind(csvGrid(kVendorFixtures + u"item_receipts.csv"_qs)));
    EXPECT_EQ(rowStatuses(), statuses);
    EXPECT_EQ(extraLines, 0) << log.entries().join(u'\n').toStdString();
    EXPECT_FALSE(exceptionsOccurred) << "every row went in, some with a remark";
    EXPECT_TRUE(questions().isEmpty()) << questions().join(u'\n').toStdString();
    EXPECT_EQ(links(kind(), "R-1"), (QStringList{u"Widget:L"_qs, u"Widget:-"_qs}));
    EXPECT_EQ(links(kind(), "R-2"), (QStringList{u"Gizmo:L"_qs, u"Widget:L"_qs}));
    EXPECT_EQ(links(kind(), "R-4"), (QStringList{u"Widget:-"_qs, u"Sprocket:-"_qs}));
    EXPECT_EQ(filled("P-100"), (std::vector<double>{4, 2}));
    EXPECT_EQ(filled("P-101"), (std::vector<double>{0}));
    EXPECT_TRUE(one(u"PurchaseOrder"_qs, u"P-100"_qs)->flag(u"IsFullyReceived"));
}

// An item receipt is found by its reference alone: a receipt whose vendor the file corrects is
// skipped for or replaced. The bill of an item receipt is found by reference and vendor: another
// vendor's of the same number is neither a duplicate nor deleted.
TEST_P(ReceiptKinds, DuplicatesAreFoundByTheKeyOfTheirKind)
{
    const bool byVendor = std::string(GetParam().kind) == "Bill";
    const QStringList captions{u"RefNumber"_qs, u"Vendor"_qs, u"Items Item"_qs, u"Items Qty"_qs, u"Items Cost"_qs};
    ASSERT_TRUE(runKind(mappedGrid(captions, {{u"R-9"_qs, u"Zenith"_qs, u"Widget"_qs, u"1"_qs, u"1"_qs},
                                              {u"R-9"_qs, u"Bolt Co"_qs, u"Widget"_qs, u"1"_qs, u"1"_qs}})));
    ASSERT_EQ(all(kind()).size(), 2u);
    struct Case {
        bool replace;
        QString status;
        QStringList after; // vendor/item of each R-9 afterwards
    };
    const std::vector<Case> cases
        = byVendor ? std::vector<Case>{{false, kExistsStatus, {u"Bolt Co/Widget"_qs, u"Zenith/Widget"_qs}},
                                       {true, kImportedStatus, {u"Bolt Co/Gizmo"_qs, u"Zenith/Widget"_qs}}}
                   : std::vector<Case>{
                       {false, kExistsStatus, {u"Bolt Co/Widget"_qs, u"Zenith/Widget"_qs}},
                       {true, u"Imported - replaced Item Receipt \"R-9\" of Zenith, total 1.00"_qs, {u"Bolt Co/Gizmo"_qs}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replace ? "replace" : "skip");
        options.chkIgnoreDups.checked = !c.replace;
        options.chkDeleteDups.checked = c.replace;
        log.clear();
        EXPECT_TRUE(runKind(mappedGrid(captions, {{u"R-9"_qs, u"Bolt Co"_qs, u"Gizmo"_qs, u"3"_qs, u"2"_qs}})));
        EXPECT_EQ(rowStatuses(), QStringList{c.status});
        QStringList items;
        for (const objlib::RecordPtr& r : all(kind()))
            items << r->text(u"VendorName") + u'/' + r->ItemLines().Item(1)->text(u"ItemName");
        items.sort();
        EXPECT_EQ(items, c.after);
    }
}

class BillPayments : public ReceiptWriters {
protected:
    void SetUp() override
    {
        ReceiptWriters::SetUp();
        // B-1 Acme Supply 10.00 (of P-100), B-2 Bolt Co 30.00 (of P-101), B-3 Bolt Co 15.00.
        ASSERT_TRUE(
            run(u"Item Receipt w/Bill"_qs, itemReceiptBillSpec(), csvGrid(kVendorFixtures + u"item_receipt_bills.csv"_qs)));
        log.clear();
    }

    std::pair<QString, bool> due(const char* bill)
    {
        const objlib::RecordPtr b = one(u"Bill"_qs, QString::fromLatin1(bill));
        return b ? std::pair(b->money(u"AmountDue").toString(2), b->flag(u"IsPaid")) : std::pair(QString(), false);
    }

    // Every bill payment of the two payees.
    std::vector<objlib::RecordPtr> payments()
    {
        objlib::TxnManager& m = manager(u"BillPayment"_qs);
        std::vector<objlib::RecordPtr> out;
        for (const QString& payee : {u"Acme Supply"_qs, u"Bolt Co"_qs}) {
            m.Clear();
            EXPECT_TRUE(m.QueryByEntity(payee));
            for (int i = 1; i <= m.Count(); ++i)
                out.push_back(m.Item(i));
        }
        m.Clear();
        return out;
    }
};

// By reference, by payee and amount (a card payment), a row that finds no bill: its payment's
// rows say so and the next payment still goes in; amounts due are kept by the company file.
TEST_F(BillPayments, BillsArePaidByReferenceOrByPayeeAndAmount)
{
    EXPECT_TRUE(run(u"Bill Payment"_qs, billPaymentSpec(), csvGrid(kVendorFixtures + u"bill_payments.csv"_qs)));
    const QString noBill = u"Could not find matching bill to apply bill payment for Bolt Co"_qs;
    EXPECT_EQ(rowStatuses(), (QStringList{kImportedStatus, kImportedStatus, noBill, failedRowStatus(3), kImportedStatus}));
    EXPECT_TRUE(questions().isEmpty()) << questions().join(u'\n').toStdString();
    EXPECT_EQ(due("B-1"), std::pair(u"6.00"_qs, false));
    EXPECT_EQ(due("B-2"), std::pair(u"0.00"_qs, true));
    EXPECT_EQ(due("B-3"), std::pair(u"0.00"_qs, true));

    struct Paid {
        QString ref;
        qint64 kind;
        QString account;
        QString total;
    };
    std::vector<Paid> got;
    for (const objlib::RecordPtr& p : payments())
        got.push_back({p->text(u"RefNumber"), p->integer(u"PaymentKind"),
                       p->text(p->integer(u"PaymentKind") == 2 ? u"CreditCardAccountName" : u"BankAccountName"),
                       p->money(u"TotalAmount").toString(2)});
    ASSERT_EQ(got.size(), 3u);
    std::sort(got.begin(), got.end(), [](const Paid& a, const Paid& b) { return a.ref < b.ref; });
    const std::vector<std::tuple<QString, qint64, QString, QString>> expected = {
        {u"101"_qs, 1, u"Checking"_qs, u"4.00"_qs},
        {u"103"_qs, 1, u"Checking"_qs, u"30.00"_qs},
        {u"CC-1"_qs, 2, u"Visa Card"_qs, u"15.00"_qs}, // a card payment keeps the file's reference too
    };
    for (std::size_t k = 0; k < got.size(); ++k)
        EXPECT_EQ(std::tuple(got[k].ref, got[k].kind, got[k].account, got[k].total), expected[k]);
}

// Two rows of one payment owing the same amount pay two bills; with a third row that finds
// none left, the whole payment is dropped: that row says why, the others which row failed.
TEST_F(BillPayments, ABillAppliedInThePendingPaymentIsNotMatchedAgain)
{
    const QStringList captions{u"RefNumber"_qs, u"Payee"_qs, u"Amount"_qs, u"Payment Method"_qs, u"Bank Account"_qs};
    const QStringList row{u"200"_qs, u"Bolt Co"_qs, u"15.00"_qs, u"Check"_qs, u"Checking"_qs};
    ASSERT_TRUE(run(u"Item Receipt w/Bill"_qs, itemReceiptBillSpec(),
                    mappedGrid({u"RefNumber"_qs, u"Vendor"_qs, u"Items Item"_qs, u"Items Qty"_qs, u"Items Cost"_qs},
                               {{u"B-4"_qs, u"Bolt Co"_qs, u"Sprocket"_qs, u"1"_qs, u"15"_qs}})));
    struct Case {
        int rows;
        QStringList statuses;
        int payments;
    };
    const QString noBill = u"Could not find matching bill to apply bill payment for Bolt Co"_qs;
    const std::vector<Case> cases = {
        {3, {failedRowStatus(3), failedRowStatus(3), noBill}, 0},
        {2, {kImportedStatus, kImportedStatus}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        log.clear();
        EXPECT_TRUE(run(u"Bill Payment"_qs, billPaymentSpec(), mappedGrid(captions, std::vector<QStringList>(c.rows, row))));
        EXPECT_EQ(rowStatuses(), c.statuses);
        ASSERT_EQ(int(payments().size()), c.payments);
        if (c.payments) {
            EXPECT_EQ(payments().front()->AppliedTo().Count(), 2);
            EXPECT_EQ(due("B-3"), std::pair(u"0.00"_qs, true));
            EXPECT_EQ(due("B-4"), std::pair(u"0.00"_qs, true));
        }
    }
}

// A payment by payee pays the bill owing the row's amount, not the older bill owing more; the
// control, a payment of the older bill's amount, pays that one.
TEST_F(BillPayments, APaymentByPayeePaysTheBillOwingItsAmountBeforeAnOlderOne)
{
    ASSERT_TRUE(run(u"Item Receipt w/Bill"_qs, itemReceiptBillSpec(),
                    mappedGrid({u"RefNumber"_qs, u"Vendor"_qs, u"Transaction Date"_qs, u"Items Item"_qs, u"Items Qty"_qs,
                                u"Items Cost"_qs},
                               {{u"D-1"_qs, u"Dray Ltd"_qs, u"03/01/2026"_qs, u"Sprocket"_qs, u"1"_qs, u"100"_qs},
                                {u"D-2"_qs, u"Dray Ltd"_qs, u"03/05/2026"_qs, u"Sprocket"_qs, u"1"_qs, u"50"_qs}})));
    struct Case {
        const char* amount;
        const char* paid;                  // the bill the payment pays
        const char* other;                 // the other bill
        std::pair<QString, bool> otherDue; // paid by the case before, or still owing all of it
    };
    const std::vector<Case> cases = {{"50.00", "D-2", "D-1", {u"100.00"_qs, false}},
                                     {"100.00", "D-1", "D-2", {u"0.00"_qs, true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        log.clear();
        EXPECT_TRUE(run(u"Bill Payment"_qs, billPaymentSpec(),
                        mappedGrid({u"RefNumber"_qs, u"Apply to Bill RefNumber"_qs, u"Payee"_qs, u"Amount"_qs,
                                    u"Payment Method"_qs, u"Bank Account"_qs},
                                   {{u"P"_qs + QString::fromLatin1(c.amount),
                                     {},
                                     u"Dray Ltd"_qs,
                                     QString::fromLatin1(c.amount),
                                     u"Check"_qs,
                                     u"Checking"_qs}})));
        EXPECT_EQ(rowStatuses(), QStringList{kImportedStatus});
        EXPECT_EQ(due(c.paid), std::pair(u"0.00"_qs, true));
        EXPECT_EQ(due(c.other), c.otherDue);
    }
}

// Several bills of the payee owe the row's amount, one of them paid already: each payment by
// payee takes the oldest one still owing, and once none is left the row finds no bill.
TEST_F(BillPayments, PaymentsByPayeeTakeTheOldestOfTheBillsOwingTheSameAmount)
{
    const QStringList billCaptions{u"RefNumber"_qs, u"Vendor"_qs, u"Items Item"_qs, u"Items Qty"_qs, u"Items Cost"_qs};
    std::vector<QStringList> bills;
    for (const QString& ref : {u"B-4"_qs, u"B-5"_qs, u"B-6"_qs})
        bills.push_back({ref, u"Bolt Co"_qs, u"Sprocket"_qs, u"1"_qs, u"15"_qs});
    ASSERT_TRUE(run(u"Item Receipt w/Bill"_qs, itemReceiptBillSpec(), mappedGrid(billCaptions, bills)));
    const QStringList captions{u"RefNumber"_qs, u"Apply to Bill RefNumber"_qs, u"Payee"_qs,
                               u"Amount"_qs,    u"Payment Method"_qs,          u"Bank Account"_qs};
    auto row = [](const QString& ref, const QString& bill) {
        return QStringList{ref, bill, u"Bolt Co"_qs, u"15.00"_qs, u"Check"_qs, u"Checking"_qs};
    };
    log.clear();
    ASSERT_TRUE(run(u"Bill Payment"_qs, billPaymentSpec(), mappedGrid(captions, {row(u"300"_qs, u"B-4"_qs)})));
    log.clear();
    EXPECT_TRUE(run(u"Bill Payment"_qs, billPaymentSpec(),
                    mappedGrid(captions, {row(u"301"_qs, {}), row(u"302"_qs, {}), row(u"303"_qs, {}), row(u"304"_qs, {})})));
    const QString noBill = u"Could not find matching bill to apply bill payment for Bolt Co"_qs;
    EXPECT_EQ(rowStatuses(), (QStringList{kImportedStatus, kImportedStatus, kImportedStatus, noBill}));

    std::map<QString, QString> billOf; // TxnID to reference
    for (const char* ref : {"B-3", "B-4", "B-5", "B-6"})
        billOf[one(u"Bill"_qs, QString::fromLatin1(ref))->TxnID()] = QString::fromLatin1(ref);
    QStringList paid;
    for (const objlib::RecordPtr& p : payments())
        if (p->text(u"PayeeName") == u"Bolt Co" && p->AppliedTo().Count() == 1)
            paid << p->text(u"RefNumber") + u'=' + billOf[p->AppliedTo().Item(1)->text(u"TxnID")];
    paid.sort();
    EXPECT_EQ(paid, (QStringList{u"300=B-4"_qs, u"301=B-3"_qs, u"302=B-5"_qs, u"303=B-6"_qs}));
}

// A bill found by payee is the one the plain vendor query gives first that is not paid and owes
// the row's amount, past those its payment applies already: each payment below is set against
// that walk of the file as it stands just before it. Several vendors; bills of the same amount
// and of others, dated against the order they were saved in, paid whole or in part first.
TEST_F(BillPayments, ABillFoundByPayeeIsTheFirstTheVendorQueryGivesOwingTheAmount)
{
    struct Bill {
        const char* ref;
        const char* vendor;
        const char* cost;      // one Sprocket
        const char* paidFirst; // by reference, before the payments by payee; null for none
    };
    const std::vector<Bill> bills = {
        {"C-1", "Cole Parts", "15", "15.00"}, {"C-2", "Cole Parts", "20", nullptr}, {"C-3", "Cole Parts", "15", nullptr},
        {"D-1", "Dray Ltd", "15", "15.00"},   {"C-4", "Cole Parts", "15", nullptr}, {"C-5", "Cole Parts", "30", "15.00"},
        {"D-2", "Dray Ltd", "15", nullptr},   {"C-6", "Cole Parts", "15", nullptr}, {"C-7", "Cole Parts", "20", "5.00"},
        {"C-8", "Cole Parts", "20", "20.00"}, {"D-3", "Dray Ltd", "20", nullptr},
    };
    const QStringList billCaptions{u"RefNumber"_qs,  u"Vendor"_qs,    u"Transaction Date"_qs,
                                   u"Items Item"_qs, u"Items Qty"_qs, u"Items Cost"_qs};
    std::vector<QStringList> billRows;
    std::vector<QStringList> firstPayments;
    const QStringList captions{u"RefNumber"_qs, u"Apply to Bill RefNumber"_qs, u"Payee"_qs,
                               u"Amount"_qs,    u"Payment Method"_qs,          u"Bank Account"_qs};
    for (std::size_t k = 0; k < bills.size(); ++k) {
        const Bill& b = bills[k];
        const QString date = QDate(2026, 3, 31).addDays(-qint64(k)).toString(u"MM/dd/yyyy"_qs);
        billRows.push_back({QString::fromLatin1(b.ref), QString::fromLatin1(b.vendor), date, u"Sprocket"_qs, u"1"_qs,
                            QString::fromLatin1(b.cost)});
        if (b.paidFirst)
            firstPayments.push_back({u"P"_qs + QString::fromLatin1(b.ref), QString::fromLatin1(b.ref),
                                     QString::fromLatin1(b.vendor), QString::fromLatin1(b.paidFirst), u"Check"_qs,
                                     u"Checking"_qs});
    }
    ASSERT_TRUE(run(u"Item Receipt w/Bill"_qs, itemReceiptBillSpec(), mappedGrid(billCaptions, billRows)));
    log.clear();
    ASSERT_TRUE(run(u"Bill Payment"_qs, billPaymentSpec(), mappedGrid(captions, firstPayments)));
    ASSERT_EQ(rowStatuses(), QStringList(qsizetype(firstPayments.size()), kImportedStatus));

    // The rule, walked over everything the vendor query gives: the bills each row of one payment
    // pays, in row order; empty when a row finds none.
    const auto byTheRule = [this](const std::vector<std::pair<QString, QString>>& rows) {
        objlib::TxnManager& m = manager(u"Bill"_qs);
        QStringList paid;
        for (const auto& [payee, amount] : rows) {
            m.Clear();
            EXPECT_TRUE(m.QueryByVendor(payee));
            QString found;
            for (int k = 1; k <= m.Count() && found.isEmpty(); ++k) {
                const objlib::RecordPtr b = m.Item(k);
                if (!b->flag(u"IsPaid") && b->money(u"AmountDue") == *core::Money::parseAmount(amount)
                    && !paid.contains(b->text(u"RefNumber")))
                    found = b->text(u"RefNumber");
            }
            if (found.isEmpty())
                return QStringList();
            paid << found;
        }
        m.Clear();
        return paid;
    };
    struct Payment {
        const char* ref;
        std::vector<std::pair<QString, QString>> rows; // payee, amount
        QStringList expected;                          // as the rule gives it
    };
    const QString cole = u"Cole Parts"_qs, dray = u"Dray Ltd"_qs, bolt = u"Bolt Co"_qs;
    const std::vector<Payment> payments = {
        {"401", {{cole, u"15.00"_qs}}, {u"C-3"_qs}},
        {"402", {{cole, u"15.00"_qs}, {cole, u"15"_qs}, {cole, u"15.00"_qs}}, {u"C-4"_qs, u"C-5"_qs, u"C-6"_qs}},
        {"403", {{cole, u"20.00"_qs}}, {u"C-2"_qs}},
        {"404", {{cole, u"15.00"_qs}}, {u"C-7"_qs}},
        {"405", {{cole, u"15.00"_qs}}, {}},
        {"406", {{dray, u"15.00"_qs}, {dray, u"20.00"_qs}}, {u"D-2"_qs, u"D-3"_qs}},
        {"407", {{bolt, u"15.00"_qs}, {bolt, u"30.00"_qs}}, {u"B-3"_qs, u"B-2"_qs}},
        {"408", {{cole, u"20.00"_qs}}, {}},
        {"409", {{dray, u"15.00"_qs}}, {}},
    };
    for (const Payment& p : payments) {
        SCOPED_TRACE(p.ref);
        const QStringList rule = byTheRule(p.rows);
        ASSERT_EQ(rule, p.expected);
        std::vector<QStringList> grid;
        for (const auto& [payee, amount] : p.rows)
            grid.push_back({QString::fromLatin1(p.ref), {}, payee, amount, u"Check"_qs, u"Checking"_qs});
        log.clear();
        EXPECT_TRUE(run(u"Bill Payment"_qs, billPaymentSpec(), mappedGrid(captions, grid)));
        const QString ref = QString::fromLatin1(p.ref);
        const std::vector<objlib::RecordPtr> found = InvoiceFixture::saved(manager(u"BillPayment"_qs), ref);
        if (rule.isEmpty()) {
            EXPECT_TRUE(found.empty());
            EXPECT_EQ(rowStatuses().last(), u"Could not find matching bill to apply bill payment for "_qs + p.rows[0].first);
            continue;
        }
        EXPECT_EQ(rowStatuses(), QStringList(qsizetype(p.rows.size()), kImportedStatus));
        ASSERT_EQ(found.size(), 1u);
        QStringList paid;
        for (int k = 1; k <= found.front()->AppliedTo().Count(); ++k)
            paid << manager(u"Bill"_qs).GetByTxnID(found.front()->AppliedTo().Item(k)->text(u"TxnID"))->text(u"RefNumber");
        EXPECT_EQ(paid, rule);
    }
}

} // namespace

} // namespace hvn::txn::test
