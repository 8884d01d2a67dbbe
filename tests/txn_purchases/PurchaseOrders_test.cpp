// Purchase orders through the frame on a temporary company file: the fixture through both
// passes, the one address block, the yes-words, numbering and the line columns.
#include "txn_purchases/VendorFixture.h"

namespace hvn::txn::test {

namespace {

const QStringList kOrderCaptions = {u"PO Number"_qs, u"Vendor"_qs, u"Item"_qs, u"Quantity"_qs, u"Rate"_qs};

class PurchaseOrders : public VendorFixture {
protected:
    void SetUp() override
    {
        VendorFixture::SetUp();
        use(QStringLiteral("Purchase Order"), purchaseOrderSpec());
    }
};

TEST_F(PurchaseOrders, FixtureOfTwoOrdersWithShipToCustomerAndCustomFields)
{
    options.CustomFields = true;
    customFields.vendor = {u"Region"_qs};
    customFields.item = {u"Colour"_qs};
    fg3 = csvGrid(kVendorFixtures + QStringLiteral("purchase_orders.csv"));

    EXPECT_TRUE(importKind());

    const objlib::RecordPtr first = one(u"PurchaseOrder"_qs, u"P-100"_qs);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(u"VendorName"), u"Acme Supply"_qs);
    EXPECT_EQ(first->text(u"ShipToEntityName"), u"Dock Site"_qs);
    EXPECT_EQ(first->text(u"Memo"), u"First order"_qs);
    EXPECT_EQ(first->date(u"TxnDate"), QDate(2026, 3, 1));
    EXPECT_EQ(address(first, u"Address"), u"4 Quay St|Hull"_qs) << "the ship-to block";
    EXPECT_EQ(lineItems(first), (QStringList{u"Widget"_qs, u"Gizmo"_qs}));
    const objlib::Line& gizmo = *first->ItemLines().Item(2);
    EXPECT_EQ(gizmo.money(u"Amount"), core::Money()) << "a rate of 0 is the amount 0";
    EXPECT_FALSE(gizmo.number(u"Rate") != 0);
    EXPECT_EQ(gizmo.text(u"CustomerName"), u"Ann Baker"_qs);
    EXPECT_EQ(first->money(u"TotalAmount"), core::Money::parse(u"10.00"_qs));
    ASSERT_NE(first->CustomFields().find(u"Region"_qs), nullptr);
    EXPECT_EQ(first->CustomFields().find(u"Region"_qs)->Value, u"North"_qs);
    QStringList colours;
    for (int k = 1; k <= first->ItemLines().Count(); ++k) {
        const objlib::CustomField* c = first->ItemLines().Item(k)->CustomFields().find(u"Colour"_qs);
        colours << (c ? c->Value : QString());
    }
    EXPECT_EQ(colours, (QStringList{u"Red"_qs, u"Blue"_qs}));

    const objlib::RecordPtr second = one(u"PurchaseOrder"_qs, u"P-101"_qs);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(address(second, u"Address"), u"9 High St|York"_qs) << "no ship-to cell: the bill-to block";
    EXPECT_EQ(second->CustomFields().find(u"Region"_qs)->Value, u"South"_qs);

    const objlib::RecordPtr dock = app->Customers().Find(u"Dock Site"_qs);
    ASSERT_NE(dock, nullptr) << "the ship-to entity is made as a customer";
    EXPECT_EQ(address(dock, u"ShipAddress"), u"4 Quay St|Hull"_qs);
    const objlib::RecordPtr acme = app->Vendors().Find(u"Acme Supply"_qs);
    ASSERT_NE(acme, nullptr);
    EXPECT_EQ(address(acme, u"Address"), u"1 Mill Rd|Leeds"_qs) << "the vendor from the bill-to cells";
    EXPECT_EQ(rowStatuses(), QStringList(3, kImportedStatus));
    EXPECT_TRUE(questions().isEmpty()) << questions().join(u'|').toStdString();
}

// The order has one address: the ship-to cells as a block when any is given, else the bill-to
// cells. Cells of the block not taken never reach it; clearing blanks the block's empty cells.
TEST_F(PurchaseOrders, OneAddressBlockFromShipToElseBillTo)
{
    struct Case {
        const char* name;
        QStringList cells; // BillTo Line1, BillTo City, ShipTo Line1, ShipTo City
        QString clear;
        QString expected; // Line1|City
    };
    const std::vector<Case> cases = {
        {"bill-to only", {u"1 Mill Rd"_qs, u"Leeds"_qs, {}, {}}, {}, u"1 Mill Rd|Leeds"_qs},
        {"ship-to only", {{}, {}, u"4 Quay St"_qs, u"Hull"_qs}, {}, u"4 Quay St|Hull"_qs},
        {"both, ship-to city blank", {u"1 Mill Rd"_qs, u"Leeds"_qs, u"4 Quay St"_qs, {}}, {}, u"4 Quay St|"_qs},
        {"cleared, bill-to block", {u"1 Mill Rd"_qs, {}, {}, {}}, u" "_qs, u"1 Mill Rd| "_qs},
        {"cleared, ship-to block", {u"1 Mill Rd"_qs, u"Leeds"_qs, u"4 Quay St"_qs, {}}, u" "_qs, u"4 Quay St| "_qs},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString po = u"A-"_qs + QString::number(++n);
        fg3 = mappedGrid({u"PO Number"_qs, u"Vendor"_qs, u"Item"_qs, u"BillTo Line1"_qs, u"BillTo City"_qs,
                          u"ShipTo Line1"_qs, u"ShipTo City"_qs},
                         {QStringList{po, u"Acme"_qs, u"Widget"_qs} + c.cells});
        clearAddrValue = c.clear;
        EXPECT_TRUE(importKind());
        const objlib::RecordPtr order = one(u"PurchaseOrder"_qs, po);
        ASSERT_NE(order, nullptr);
        EXPECT_EQ(address(order, u"Address"), c.expected);
    }
}

// Flags take "1" and "-1" as yes; any other word leaves them unset. Each row is an order.
TEST_F(PurchaseOrders, FlagsTakeNumericYesWordsAndOtherwiseStayUnset)
{
    const std::vector<std::pair<QString, bool>> cases = {{u"1"_qs, true},  {u"-1"_qs, true}, {u"y"_qs, true},
                                                         {u"N"_qs, false}, {u"0"_qs, false}, {u"no"_qs, false}};
    std::vector<QStringList> rows;
    for (std::size_t i = 0; i < cases.size(); ++i)
        rows.push_back({u"F-"_qs + QString::number(i), u"Acme"_qs, u"Widget"_qs, cases[i].first});
    fg3 = mappedGrid({u"PO Number"_qs, u"Vendor"_qs, u"Item"_qs, u"To Be Printed"_qs}, rows);

    EXPECT_TRUE(importKind());

    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].first.toStdString());
        const objlib::RecordPtr order = one(u"PurchaseOrder"_qs, u"F-"_qs + QString::number(i));
        ASSERT_NE(order, nullptr);
        EXPECT_EQ(order->isSet(u"IsToBePrinted"), cases[i].second);
        EXPECT_EQ(order->flag(u"IsToBePrinted"), cases[i].second);
    }
}

// With auto-assign ticked the file numbers every order, whatever the session was left with;
// the rows are still grouped by "PO Number". A vendor name another list holds becomes "_1".
TEST_F(PurchaseOrders, AutoAssignNumbersOrdersGroupedByPONumberAndAClashingVendorIsRenamed)
{
    addList(app->Customers(), u"Acme"_qs);
    options.chkQBInvoiceAssign.checked = true;
    app->Session().setAutoAssignFlag(false);
    fg3 = mappedGrid(kOrderCaptions, {{u"P-7"_qs, u"Acme"_qs, u"Widget"_qs, u"1"_qs, u"2"_qs},
                                      {u"P-7"_qs, {}, u"Widget"_qs, u"3"_qs, u"2"_qs},
                                      {u"P-8"_qs, u"Acme"_qs, u"Widget"_qs, u"1"_qs, u"2"_qs}});

    EXPECT_TRUE(importKind());

    const std::vector<objlib::RecordPtr> orders = all(u"PurchaseOrder"_qs);
    ASSERT_EQ(orders.size(), 2u);
    QStringList refs;
    for (const objlib::RecordPtr& o : orders) {
        refs << o->text(u"RefNumber");
        EXPECT_EQ(o->text(u"VendorName"), u"Acme_1"_qs);
    }
    refs.sort();
    EXPECT_EQ(refs, (QStringList{u"1"_qs, u"2"_qs}));
    EXPECT_EQ(one(u"PurchaseOrder"_qs, u"1"_qs)->ItemLines().Count(), 2);
}

// A quantity or rate that is no number fails its row; the row is tried again, then passed
// over, and the order is not saved with it.
TEST_F(PurchaseOrders, ARateThatIsNoNumberFailsTheOrderAndNamesTheRow)
{
    options.chkValidate.checked = false;
    fg3 = mappedGrid(kOrderCaptions, {{u"P-1"_qs, u"Acme"_qs, u"Widget"_qs, u"1"_qs, u"abc"_qs},
                                      {u"P-2"_qs, u"Acme"_qs, u"Widget"_qs, u"0"_qs, u"5"_qs}});

    EXPECT_TRUE(importKind());

    EXPECT_TRUE(saved(manager(u"PurchaseOrder"_qs), u"P-1"_qs).empty());
    const objlib::RecordPtr p2 = one(u"PurchaseOrder"_qs, u"P-2"_qs);
    ASSERT_NE(p2, nullptr);
    EXPECT_EQ(p2->ItemLines().Item(1)->number(u"Quantity"), 0.0);
    EXPECT_TRUE(p2->ItemLines().Item(1)->isSet(u"Quantity"));
    const QStringList statuses = rowStatuses();
    ASSERT_EQ(statuses.size(), 2);
    EXPECT_TRUE(statuses[0].contains(u"abc"_qs)) << statuses[0].toStdString();
    EXPECT_EQ(statuses[1], kImportedStatus);
    ASSERT_EQ(questions().size(), 1);
    EXPECT_TRUE(questions()[0].contains(u"Row 1"_qs)) << questions()[0].toStdString();
}

} // namespace

} // namespace hvn::txn::test
