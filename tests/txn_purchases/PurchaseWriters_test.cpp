// What the four purchase writers share and where they differ, read back from the company file:
// the members each edition takes, how rows group into transactions, and the item-line columns.
#include "txn_purchases/PurchaseFixture.h"

#include "settings/Options.h"

namespace hvn::txn::test {

namespace {

// The tax members a writer takes outside the US.
struct TaxMembers {
    const PurchaseKind* kind;
    bool taxIncluded;   // "Is Tax Included" (a company outside the US)
    bool salesTaxCodes; // "Expenses Sales Tax Code", "Items Sales Tax Code" (a company outside the US)
    bool taxCodes;      // "Sales Tax Code" on both lines (CA, UK, AU editions), below a line's own code
    bool totals;        // "Tax1Total", "Tax2Total", "AmountIncludesVAT" (CA, UK, AU editions)
};

void PrintTo(const TaxMembers& t, std::ostream* os)
{
    *os << t.kind->name;
}

class EditionTest : public PurchaseFixture, public ::testing::WithParamInterface<TaxMembers> {};

TEST_P(EditionTest, EachEditionTakesItsOwnTaxMembers)
{
    const TaxMembers& m = GetParam();
    use(*m.kind);
    for (const QString& country : {u"US"_qs, u"CA"_qs, u"UK"_qs, u"AU"_qs}) {
        SCOPED_TRACE(country.toStdString());
        objlib::CompanyFileFacts facts;
        facts.Country = country;
        open(facts);
        addList(app->Vendors(), u"Acme"_qs);
        addItem(u"Widget"_qs, 4);
        for (const QString& code : {u"S"_qs, u"G"_qs}) // a Canadian company holds both from the start
            if (!app->TaxCodes().Find(code))
                addList(app->TaxCodes(), code);
        // The totals of the last row stand; a blank total keeps the earlier one.
        fg3 = withAccount({u"RefNumber"_qs, u"Payee"_qs, u"Is Tax Included"_qs, u"Expenses Account"_qs,
                           u"Expenses Amount"_qs, u"Expenses Sales Tax Code"_qs, u"Items Item"_qs, u"Items Qty"_qs,
                           u"Items Cost"_qs, u"Items Sales Tax Code"_qs, u"Sales Tax Code"_qs, u"Tax1Total"_qs,
                           u"Tax2Total"_qs, u"AmountIncludesVAT"_qs},
                          {{u"1"_qs, u"Acme"_qs, u"Y"_qs, u"Fuel"_qs, u"10"_qs, u"S"_qs, u"Widget"_qs, u"1"_qs, u"4"_qs,
                            u"S"_qs, u"G"_qs, u"1.5"_qs, u"0.5"_qs, u"N"_qs},
                           {u"1"_qs, u"Acme"_qs, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, u"0.75"_qs, u"Y"_qs}});
        ASSERT_TRUE(importKind()) << questions().join(u'|').toStdString();
        const objlib::RecordPtr t = of(u"1"_qs, u"Acme"_qs);
        ASSERT_NE(t, nullptr) << rowStatuses().join(u'|').toStdString();
        ASSERT_EQ(t->ExpenseLines().Count(), 1);
        ASSERT_EQ(t->ItemLines().Count(), 1);
        const bool outsideUS = country != u"US";
        auto want = [&](bool takes, const QString& v) { return outsideUS && takes ? v : QString(); };
        EXPECT_EQ(member(t, u"IsTaxIncluded"_qs), want(m.taxIncluded, u"True"_qs));
        // Outside the US the lines' own captions name the edition's tax codes too.
        const QString lineCode = m.salesTaxCodes ? want(true, u"S"_qs) : want(m.taxCodes, u"G"_qs);
        EXPECT_FALSE(t->ExpenseLines().Item(1)->isSet(u"SalesTaxCodeName"));
        EXPECT_FALSE(t->ItemLines().Item(1)->isSet(u"SalesTaxCodeName"));
        EXPECT_EQ(t->ExpenseLines().Item(1)->text(u"TaxCodeName"), lineCode);
        EXPECT_EQ(t->ItemLines().Item(1)->text(u"TaxCodeName"), lineCode);
        EXPECT_EQ(member(t, u"Tax1Total"_qs), want(m.totals, u"1.50"_qs));
        EXPECT_EQ(member(t, u"Tax2Total"_qs), want(m.totals, u"0.75"_qs));
        EXPECT_EQ(member(t, u"AmountIncludesVAT"_qs), want(m.totals, u"True"_qs));
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, EditionTest,
                         ::testing::Values(TaxMembers{&kCheck, true, true, true, true},
                                           TaxMembers{&kCharge, true, true, true, true},
                                           TaxMembers{&kCredit, false, false, true, true},
                                           TaxMembers{&kEmployeeCheck, false, false, false, false}));

// How rows group: on the reference, a new payee starting a new transaction and a blank one
// continuing it, as any blank header cell of a later row does. Rows before the first key start
// nothing and are logged so.
struct Grouping {
    const PurchaseKind* kind;
    QStringList transactions; // "ref/payee:lines" in the order saved
};

void PrintTo(const Grouping& g, std::ostream* os)
{
    *os << g.kind->name;
}

class GroupingTest : public PurchaseFixture, public ::testing::WithParamInterface<Grouping> {};

TEST_P(GroupingTest, RowsGroupOnTheReferenceAndThePayee)
{
    use(*GetParam().kind);
    for (const QString& v : {u"Acme"_qs, u"Beta"_qs})
        addList(app->Vendors(), v);
    fg3 = withAccount({u"RefNumber"_qs, u"Payee"_qs, u"Expenses Account"_qs, u"Expenses Amount"_qs},
                      {{{}, {}, u"Fuel"_qs, u"1"_qs},
                       {u"7"_qs, u"Acme"_qs, u"Fuel"_qs, u"2"_qs},
                       {u"7"_qs, {}, u"Fuel"_qs, u"3"_qs},
                       {u"7"_qs, u"Beta"_qs, u"Fuel"_qs, u"4"_qs},
                       {u"8"_qs, u"Beta"_qs, u"Fuel"_qs, u"5"_qs}});
    EXPECT_TRUE(importKind());

    QStringList got;
    manager().Clear();
    for (const QString& ref : {u""_qs, u"7"_qs, u"8"_qs})
        for (const objlib::RecordPtr& t : saved(ref))
            got << ref + u'/' + t->text(u"PayeeName") + u':' + expenseLines(t).join(u',');
    EXPECT_EQ(got, GetParam().transactions);
    const QStringList s = rowStatuses();
    ASSERT_EQ(s.size(), 5);
    EXPECT_EQ(s[0], noKeyStatus(u"RefNumber"_qs));
    EXPECT_EQ(s.mid(1), QStringList(4, kImportedStatus));
    EXPECT_TRUE(exceptionsOccurred) << "a row was left out";
}

const QStringList kPayeeChangeGroups{u"7/Acme:Fuel 2.00,Fuel 3.00"_qs, u"7/Beta:Fuel 4.00"_qs, u"8/Beta:Fuel 5.00"_qs};

INSTANTIATE_TEST_SUITE_P(Writers, GroupingTest,
                         ::testing::Values(Grouping{&kCheck, kPayeeChangeGroups}, Grouping{&kCharge, kPayeeChangeGroups},
                                           Grouping{&kCredit, kPayeeChangeGroups},
                                           Grouping{&kEmployeeCheck, kPayeeChangeGroups}));

class EmployeeCheckTest : public PurchaseFixture {
protected:
    void SetUp() override
    {
        PurchaseFixture::SetUp();
        use(kEmployeeCheck);
    }
};

// With auto-assign and no numbers each payee's rows still make a check of their own.
TEST_F(EmployeeCheckTest, NewPayeesBecomeEmployeesAndBlankNumbersStillImport)
{
    addList(app->Vendors(), u"Acme"_qs);
    options.chkQBInvoiceAssign.checked = true;
    fg3 = withAccount({u"RefNumber"_qs, u"Payee"_qs, u"Address Line1"_qs, u"Address City"_qs, u"Expenses Account"_qs,
                       u"Expenses Amount"_qs},
                      {{{}, u"Dana Q Lee"_qs, u"8 Oak Rd"_qs, u"Oakville"_qs, u"Wages"_qs, u"100"_qs},
                       {{}, {}, {}, {}, u"Wages"_qs, u"20"_qs},
                       {{}, u"Acme"_qs, {}, {}, u"Fuel"_qs, u"5"_qs}});
    EXPECT_TRUE(importKind());
    EXPECT_EQ(rowStatuses(), QStringList(3, kImportedStatus));

    const objlib::RecordPtr dana = of({}, u"Dana Q Lee"_qs);
    ASSERT_NE(dana, nullptr);
    EXPECT_EQ(expenseLines(dana), (QStringList{u"Wages 100.00"_qs, u"Wages 20.00"_qs}));
    EXPECT_EQ(member(dana, u"IsToBePrinted"_qs), u"True"_qs);
    EXPECT_EQ(member(dana, u"Address.Line1"_qs), u"8 Oak Rd"_qs);
    const objlib::RecordPtr employee = app->Employees().Find(u"Dana Q Lee"_qs);
    ASSERT_NE(employee, nullptr);
    EXPECT_EQ(employee->text(u"MiddleName"), u"Q"_qs);
    EXPECT_EQ(employee->Address().text(u"City"), u"Oakville"_qs);
    EXPECT_NE(of({}, u"Acme"_qs), nullptr) << "a vendor of that name is the payee";
    EXPECT_EQ(app->Employees().Find(u"Acme"_qs), nullptr);
}

// Under the use-amount option the field list has "Items Amount" and no "Items Cost" column.
TEST_F(EmployeeCheckTest, UseAmountReadsTheItemsAmountAndNoMissingColumn)
{
    addList(app->Employees(), u"Dana"_qs);
    options.UseAmount = true;
    fg3 = withAccount({u"RefNumber"_qs, u"Payee"_qs, u"Items Item"_qs, u"Items Qty"_qs, u"Items Amount"_qs},
                      {{u"9"_qs, u"Dana"_qs, u"Tool"_qs, u"2"_qs, u"30"_qs}});
    EXPECT_TRUE(importKind());
    const objlib::RecordPtr t = of(u"9"_qs, u"Dana"_qs);
    ASSERT_NE(t, nullptr) << rowStatuses().join(u'|').toStdString();
    ASSERT_EQ(t->ItemLines().Count(), 1);
    EXPECT_EQ(t->ItemLines().Item(1)->money(u"Amount"), core::Money::parse(u"30"_qs));
    const objlib::RecordPtr tool = app->Items().Find(u"Tool"_qs);
    ASSERT_NE(tool, nullptr);
    // The page makes new items services, which take the value handed to the item writer as price.
    EXPECT_EQ(tool->number(u"SalesPrice"), 30.0) << "the new item's value is the amount";
}

// The item-line columns where the writers differ: a cost of zero is an amount of zero on checks
// and a rate of zero on card lines (with a quantity of zero the company file computes no rate
// from an amount).
struct ItemCase {
    const PurchaseKind* kind;
    QString qty, cost;
    QString rate, amount, quantity; // read back; "" when unset
};

void PrintTo(const ItemCase& c, std::ostream* os)
{
    *os << c.kind->name << " qty=" << c.qty.toStdString() << " cost=" << c.cost.toStdString();
}

class ItemLineTest : public PurchaseFixture, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(ItemLineTest, CostAndQuantityColumns)
{
    const ItemCase& c = GetParam();
    use(*c.kind);
    addList(app->Vendors(), u"Acme"_qs);
    addItem(u"Widget"_qs, 4);
    fg3 = withAccount({u"RefNumber"_qs, u"Payee"_qs, u"Items Item"_qs, u"Items Qty"_qs, u"Items Cost"_qs},
                      {{u"5"_qs, u"Acme"_qs, u"Widget"_qs, c.qty, c.cost}});
    EXPECT_TRUE(importKind());
    const objlib::RecordPtr t = of(u"5"_qs, u"Acme"_qs);
    ASSERT_NE(t, nullptr) << rowStatuses().join(u'|').toStdString();
    ASSERT_EQ(t->ItemLines().Count(), 1);
    const objlib::Line& l = *t->ItemLines().Item(1);
    EXPECT_EQ(l.text(u"Rate"), c.rate);
    EXPECT_EQ(l.text(u"Amount"), c.amount);
    EXPECT_EQ(l.text(u"Quantity"), c.quantity);
}

INSTANTIATE_TEST_SUITE_P(Writers, ItemLineTest,
                         ::testing::Values(ItemCase{&kCheck, u"2"_qs, u"3.5"_qs, u"3.5"_qs, u"7.00"_qs, u"2"_qs},
                                           ItemCase{&kCheck, u"0"_qs, u"0.00"_qs, {}, u"0.00"_qs, u"0"_qs},
                                           ItemCase{&kEmployeeCheck, u"0"_qs, u"0"_qs, {}, u"0.00"_qs, u"0"_qs},
                                           ItemCase{&kCharge, u"0"_qs, u"0"_qs, u"0"_qs, u"0.00"_qs, u"0"_qs},
                                           ItemCase{&kCredit, u"2"_qs, u"1.25"_qs, u"1.25"_qs, u"2.50"_qs, u"2"_qs}));

// Sites and lot numbers go on inventory parts and assemblies only; a charge puts no site on an
// assembly.
struct TrackingCase {
    const PurchaseKind* kind;
    const char* item;
    QString site, lot;
};

void PrintTo(const TrackingCase& c, std::ostream* os)
{
    *os << c.kind->name << ' ' << c.item;
}

class TrackingTest : public PurchaseFixture, public ::testing::WithParamInterface<TrackingCase> {};

TEST_P(TrackingTest, SitesAndLotsGoOnTrackedItems)
{
    const TrackingCase& c = GetParam();
    objlib::CompanyFileFacts facts;
    facts.prefs.InventorySitesOn = true;
    facts.prefs.AdvancedInventoryOn = true;
    facts.prefs.SerialLotOnPurchases = true;
    facts.prefs.SerialOrLotTracking = u"LotNumber"_qs;
    open(facts);
    use(*c.kind);
    addList(app->Vendors(), u"Acme"_qs);
    addItem(u"Widget"_qs, 4);
    objlib::ItemManager& items = app->Items();
    objlib::RecordPtr part = items.AddInventory(u"Bolt"_qs, u"Sales"_qs, u"Cost of Goods Sold"_qs, u"Inventory Asset"_qs, {},
                                                1, {}, 2, {}, 0, {});
    ASSERT_TRUE(items.Save(part)) << items.Errors().messages().join(u';').toStdString();
    objlib::RecordPtr kit = items.AddAssembly(u"Kit"_qs, u"Sales"_qs, u"Cost of Goods Sold"_qs, u"Inventory Asset"_qs, {});
    ASSERT_TRUE(items.Save(kit)) << items.Errors().messages().join(u';').toStdString();
    fg3 = withAccount({u"RefNumber"_qs, u"Payee"_qs, u"Items Item"_qs, u"Items Qty"_qs, u"Items Cost"_qs,
                       u"Inventory Site"_qs, u"Serial/Lot Number"_qs},
                      {{u"3"_qs, u"Acme"_qs, QString::fromLatin1(c.item), u"1"_qs, u"2"_qs, u"Main"_qs, u"L-9"_qs}});
    EXPECT_TRUE(importKind());
    const objlib::RecordPtr t = of(u"3"_qs, u"Acme"_qs);
    ASSERT_NE(t, nullptr) << rowStatuses().join(u'|').toStdString();
    ASSERT_EQ(t->ItemLines().Count(), 1);
    EXPECT_EQ(t->ItemLines().Item(1)->text(u"InventorySiteName"), c.site);
    EXPECT_EQ(t->ItemLines().Item(1)->text(u"LotNumber"), c.lot);
    EXPECT_EQ(t->ItemLines().Item(1)->text(u"SerialNumber"), QString());
}

INSTANTIATE_TEST_SUITE_P(Writers, TrackingTest,
                         ::testing::Values(TrackingCase{&kCheck, "Bolt", u"Main"_qs, u"L-9"_qs},
                                           TrackingCase{&kCheck, "Kit", u"Main"_qs, u"L-9"_qs},
                                           TrackingCase{&kCheck, "Widget", {}, {}},
                                           TrackingCase{&kCharge, "Bolt", u"Main"_qs, u"L-9"_qs},
                                           TrackingCase{&kCharge, "Kit", {}, u"L-9"_qs},
                                           TrackingCase{&kCredit, "Bolt", {}, {}}));

// An expense customer whose name a vendor holds is made as "Acme_1", unless the switch keeps
// expense customers as read (the card charge's own lines ignore it); the item customer always is.
struct CustomerCase {
    const PurchaseKind* kind;
    bool noAddSwitch;
    QString expenseCustomer; // "" when the row is refused
};

void PrintTo(const CustomerCase& c, std::ostream* os)
{
    *os << c.kind->name << (c.noAddSwitch ? " with the switch" : "");
}

class CustomerTest : public PurchaseFixture, public ::testing::WithParamInterface<CustomerCase> {};

TEST_P(CustomerTest, ExpenseCustomersAreMadeUnlessTheSwitchSaysNot)
{
    const CustomerCase& c = GetParam();
    use(*c.kind);
    addList(app->Vendors(), u"Acme"_qs);
    addItem(u"Widget"_qs, 4);
    if (c.noAddSwitch)
        switches = app::Switches::parse({u"/Expenses_Customer_No_Add"_qs});
    fg3 = withAccount({u"RefNumber"_qs, u"Payee"_qs, u"Expenses Account"_qs, u"Expenses Amount"_qs, u"Expenses Customer"_qs,
                       u"Items Item"_qs, u"Items Customer"_qs},
                      {{u"4"_qs, u"Acme"_qs, u"Fuel"_qs, u"1"_qs, u"Acme"_qs, u"Widget"_qs, u"Acme"_qs}});
    EXPECT_TRUE(importKind());
    const objlib::RecordPtr t = of(u"4"_qs, u"Acme"_qs);
    if (c.expenseCustomer.isEmpty()) {
        EXPECT_EQ(t, nullptr);
        EXPECT_NE(rowStatuses().value(0), kImportedStatus);
        return;
    }
    ASSERT_NE(t, nullptr) << rowStatuses().join(u'|').toStdString();
    EXPECT_EQ(t->ExpenseLines().Item(1)->text(u"CustomerName"), c.expenseCustomer);
    EXPECT_EQ(t->ItemLines().Item(1)->text(u"CustomerName"), u"Acme_1"_qs);
}

INSTANTIATE_TEST_SUITE_P(Writers, CustomerTest,
                         ::testing::Values(CustomerCase{&kCheck, false, u"Acme_1"_qs}, CustomerCase{&kCheck, true, {}},
                                           CustomerCase{&kCharge, true, u"Acme_1"_qs}, CustomerCase{&kCredit, true, {}},
                                           CustomerCase{&kEmployeeCheck, false, u"Acme_1"_qs}));

TEST_F(PurchaseFixture, ACreditsLineFiveCarriesTheClearAddressValue)
{
    use(kCredit);
    addList(app->Vendors(), u"Acme"_qs);
    options.AddrLine5 = true;
    clearAddrValue = u" "_qs;
    fg3 = withAccount({u"RefNumber"_qs, u"Payee"_qs, u"Address Line1"_qs, u"Address Line5"_qs, u"Expenses Account"_qs,
                       u"Expenses Amount"_qs},
                      {{u"1"_qs, u"Acme"_qs, u"Suite 4"_qs, {}, u"Fuel"_qs, u"1"_qs},
                       {u"2"_qs, u"Acme"_qs, {}, u"Back door"_qs, u"Fuel"_qs, u"1"_qs}});
    EXPECT_TRUE(importKind());
    const objlib::RecordPtr first = of(u"1"_qs, u"Acme"_qs);
    const objlib::RecordPtr second = of(u"2"_qs, u"Acme"_qs);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(member(first, u"Address.Line5"_qs), u" "_qs);
    EXPECT_EQ(member(first, u"Address.Line1"_qs), u"Suite 4"_qs);
    EXPECT_EQ(member(second, u"Address.Line5"_qs), u"Back door "_qs);
    EXPECT_EQ(member(second, u"Address.Line1"_qs), QString()) << "only line 5 is cleared";
}

} // namespace

} // namespace hvn::txn::test
