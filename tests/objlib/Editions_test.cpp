// A new company file of each edition holds what the package's own new company holds: the
// edition's everyday tax codes with their rates, which invoices, bills and items cite and keep;
// with units of measure on, the usual unit-of-measure sets, which lines and items cite.
#include "CompanyFixture.h"

namespace hvn::objlib::test {

namespace {

// One expected tax code. For the US cases the rate is a placeholder 0 that no test compares,
// because the rate check is skipped there.
struct Code {
    const char* name;
    double rate; // percent; US codes carry none
};

struct EditionCase {
    const char* country;
    // A subset of the list: each entry must be found by name, while extra codes on file are
    // allowed and still go through the item, invoice and bill round trip.
    std::vector<Code> everyday; // codes the edition's new company must hold, among others
};

// Sets the country alone, so every other fact keeps its default and the cases differ by edition
// only.
CompanyFileFacts factsOf(const char* country)
{
    CompanyFileFacts f;
    f.Country = QString::fromLatin1(country);
    return f;
}

} // namespace

// Runs each test against a new company file of the parameter's edition. The flag us decides both
// which list codes() returns and which member name codeMember holds; the two must agree, or a code
// would be looked up in one list and cited through the other's member.
class Editions : public CompanyFixture, public ::testing::WithParamInterface<EditionCase> {
protected:
    void SetUp() override
    {
        open(factsOf(GetParam().country));
        // Comparing with a std::string compares the characters; two const char* would compare
        // addresses.
        us = GetParam().country == std::string("US");
        codeMember = us ? u"SalesTaxCodeName"_qs : u"TaxCodeName"_qs;
        addList(app->Customers(), u"Baker"_qs);
        addList(app->Vendors(), u"Miller"_qs);
    }

    // The cast gives both arms of the conditional one type, so that a reference to either list can
    // be returned.
    ListManager& codes() { return us ? static_cast<ListManager&>(app->SalesTaxCodes()) : app->TaxCodes(); }

    // An item citing the code, saved; the item's code as the file holds it.
    QString itemWith(const QString& item, const QString& code)
    {
        ItemManager& items = app->Items();
        RecordPtr r = items.AddServiceSalesOrPurchase(item, {}, {}, 10, u"Sales"_qs, {});
        r->set(codeMember, code);
        // EXPECT is used here because gtest's ASSERT macros return without a value and so can't
        // stand in a function that returns a QString.
        EXPECT_TRUE(items.Save(r)) << items.Errors().messages().join(u';').toStdString();
        // Clearing the manager before Find makes the answer come from the file and not from the
        // record just built.
        items.Clear();
        const RecordPtr back = items.Find(item);
        // A missing item gives a null string, which fails the caller's comparison with the code's
        // name where a dereference would crash.
        return back ? back->text(codeMember) : QString();
    }

    bool us = true;
    QString codeMember;
};

TEST_P(Editions, EverydayCodesAreOnFileAndEveryOneIsKeptOnItemsInvoicesAndBills)
{
    ListManager& list = codes();
    ASSERT_TRUE(list.QueryAll());
    QStringList names;
    // Items count from 1, while names counts from 0; the later comparisons therefore pair names[i]
    // with Item(i + 1).
    for (int i = 1; i <= list.Count(); ++i)
        names << list.Item(i)->FullName();
    for (const Code& c : GetParam().everyday) {
        SCOPED_TRACE(c.name);
        const RecordPtr code = list.Find(QString::fromLatin1(c.name));
        // On failure the message lists the codes that are on file, which shows at once whether a
        // code is missing or differently named.
        ASSERT_TRUE(code) << names.join(u',').toStdString();
        if (!us) {
            EXPECT_DOUBLE_EQ(code->number(u"TaxRate"), c.rate);
        }
    }
    // The other edition's list stays empty: codes never land in the wrong list.
    ListManager& other = us ? app->TaxCodes() : static_cast<ListManager&>(app->SalesTaxCodes());
    ASSERT_TRUE(other.QueryAll());
    EXPECT_EQ(other.Count(), 0);

    TxnManager& invoices = app->Invoices();
    TxnManager& bills = app->Bills();
    RecordPtr inv = invoices.New();
    inv->set(u"CustomerName", u"Baker"_qs);
    RecordPtr bill = bills.New();
    bill->set(u"VendorName", u"Miller"_qs);
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        // Every code on file gets its own item, one invoice line, one bill item line and one bill
        // expense line, all added in the order of names. That shared order is what lets the
        // read-back match by index.
        const QString item = QStringLiteral("Work %1").arg(i);
        EXPECT_EQ(itemWith(item, names[i]), names[i]);
        for (Record* txn : {inv.get(), bill.get()}) {
            Line& l = txn->ItemLines().Add();
            l.set(u"ItemName", item);
            l.set(u"Quantity", 1.0);
            l.set(codeMember, names[i]);
        }
        Line& e = bill->ExpenseLines().Add();
        e.set(u"AccountName", u"Payroll Expenses"_qs);
        // Money counts 10000 units to 1.00, so this expense is 5.00.
        e.set(u"Amount", core::Money::fromUnits(50000));
        e.set(codeMember, names[i]);
    }
    // Saving waits until all lines are added, so a single invoice and a single bill carry every
    // code of the edition.
    ASSERT_TRUE(invoices.Save(inv)) << invoices.Errors().messages().join(u';').toStdString();
    ASSERT_TRUE(bills.Save(bill)) << bills.Errors().messages().join(u';').toStdString();

    const RecordPtr invBack = invoices.GetByTxnID(inv->TxnID());
    const RecordPtr billBack = bills.GetByTxnID(bill->TxnID());
    ASSERT_TRUE(invBack && billBack);
    // A lost line stops the test here, before the loop indexes into the lines.
    ASSERT_EQ(invBack->ItemLines().Count(), names.size());
    ASSERT_EQ(billBack->ExpenseLines().Count(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(invBack->ItemLines().Item(i + 1)->text(codeMember), names[i]);
        EXPECT_EQ(billBack->ItemLines().Item(i + 1)->text(codeMember), names[i]);
        EXPECT_EQ(billBack->ExpenseLines().Item(i + 1)->text(codeMember), names[i]);
    }
    expectBooksAddUp();
}

TEST_P(Editions, UnknownCodeIsRefusedByNameOnItemsAndLines)
{
    const QString list = us ? u"Sales Tax Code"_qs : u"Tax Code"_qs;
    // QString::arg fills both %1 markers with the list name. In the US the text becomes: Invalid
    // reference to Sales Tax Code "XQ": it is not in the Sales Tax Code list.
    const QString expected = QStringLiteral("Invalid reference to %1 \"XQ\": it is not in the %1 list").arg(list);

    ItemManager& items = app->Items();
    RecordPtr item = items.AddServiceSalesOrPurchase(u"Odd"_qs, {}, {}, 10, u"Sales"_qs, {});
    item->set(codeMember, u"XQ"_qs);
    EXPECT_FALSE(items.Save(item));
    EXPECT_TRUE(items.Errors().messages().contains(expected)) << items.Errors().messages().join(u';').toStdString();
    items.Clear();
    // A refused save must leave nothing behind: after the clear, the item can't be found on file.
    EXPECT_FALSE(items.Find(u"Odd"_qs));

    // The invoice line cites an item that exists, with no code of its own set here, so the unknown
    // code on the line is what the refusal must name.
    addItem(u"Plain"_qs, 5);
    TxnManager& invoices = app->Invoices();
    RecordPtr inv = invoices.New();
    inv->set(u"CustomerName", u"Baker"_qs);
    Line& l = inv->ItemLines().Add();
    l.set(u"ItemName", u"Plain"_qs);
    l.set(codeMember, u"XQ"_qs);
    EXPECT_FALSE(invoices.Save(inv));
    EXPECT_TRUE(invoices.Errors().messages().contains(expected)) << invoices.Errors().messages().join(u';').toStdString();

    TxnManager& bills = app->Bills();
    RecordPtr bill = bills.New();
    bill->set(u"VendorName", u"Miller"_qs);
    // An expense line has no item, so this covers the code check on a line that cites an account.
    Line& e = bill->ExpenseLines().Add();
    e.set(u"AccountName", u"Payroll Expenses"_qs);
    e.set(u"Amount", core::Money::fromUnits(10000));
    e.set(codeMember, u"XQ"_qs);
    EXPECT_FALSE(bills.Save(bill));
    EXPECT_TRUE(bills.Errors().messages().contains(expected)) << bills.Errors().messages().join(u';').toStdString();
    expectBooksAddUp();
}

// Each case runs both tests above, and the last argument names the run after its country. The
// country strings must therefore stay unique and purely alphanumeric, as gtest requires of
// parameter names.
INSTANTIATE_TEST_SUITE_P(
    EveryEdition, Editions,
    ::testing::Values(EditionCase{"US", {{"Tax", 0}, {"Non", 0}}},
                      EditionCase{"UK", {{"S", 20}, {"R", 5}, {"Z", 0}, {"E", 0}, {"ES", 20}, {"EZ", 0}, {"ESS", 20}}},
                      EditionCase{"AU",
                                  {{"GST", 10},
                                   {"FRE", 0},
                                   {"EXP", 0},
                                   {"INP", 0},
                                   {"NCG", 10},
                                   {"ITS", 0},
                                   {"CAG", 10},
                                   {"NCI", 10},
                                   {"ADJ", 10}}},
                      EditionCase{"CA",
                                  {{"G", 5}, {"H", 13}, {"HA", 15}, {"P", 7}, {"Q", 9.975}, {"S", 12}, {"E", 0}, {"Z", 0}}}),
    [](const ::testing::TestParamInfo<EditionCase>& info) { return std::string(info.param.country); });

TEST(EditionUnits, UnitSetsComeOnlyWithUnitsOfMeasureOn)
{
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        // Each pass has its own directory, so the second file doesn't meet the first. It is
        // declared before app and so destroyed after it: the session's object is gone before the
        // directory is removed.
        QTemporaryDir dir;
        CompanyFileFacts f;
        f.prefs.UnitOfMeasureOn = on;
        QString error;
        const QString path = dir.filePath(u"c.db"_qs);
        ASSERT_TRUE(CompanyFile::create(path, f, &error)) << error.toStdString();
        AppObject app;
        ASSERT_TRUE(app.Session().OpenSession(u"t"_qs, u"t"_qs, 2, {}, path, 0));
        ASSERT_TRUE(app.UnitOfMeasureSets().QueryAll());
        // The six sets are the six kinds that the Units test below lists by type.
        EXPECT_EQ(app.UnitOfMeasureSets().Count(), on ? 6 : 0);
    }
}

// Opens a company of the default country with units of measure switched on, without which the file
// would hold no unit sets at all.
class Units : public CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFileFacts f;
        f.prefs.UnitOfMeasureOn = true;
        open(f);
        addList(app->Customers(), u"Baker"_qs);
        addList(app->Vendors(), u"Miller"_qs);
    }
};

TEST_F(Units, EachKindHasItsBaseAndRelatedUnits)
{
    ListManager& sets = app->UnitOfMeasureSets();
    ASSERT_TRUE(sets.QueryAll());
    QStringList kinds;
    for (int i = 1; i <= sets.Count(); ++i) {
        const RecordPtr s = sets.Item(i);
        SCOPED_TRACE(s->FullName().toStdString());
        kinds << s->text(u"UnitOfMeasureType");
        EXPECT_FALSE(s->text(u"BaseUnitName").isEmpty());
        EXPECT_FALSE(s->text(u"BaseUnitAbbreviation").isEmpty());
        ASSERT_GE(s->RelatedUnits().Count(), 2);
        for (int u = 1; u <= s->RelatedUnits().Count(); ++u) {
            const Line& r = *s->RelatedUnits().Item(u);
            EXPECT_FALSE(r.text(u"Name").isEmpty());
            EXPECT_FALSE(r.text(u"Abbreviation").isEmpty());
            EXPECT_GT(r.number(u"ConversionRatio"), 0);
        }
    }
    // Sorting makes the check independent of list order. The joined text also pins the number of
    // sets: a second Weight set would give "Weight,Weight" and fail.
    kinds.sort();
    EXPECT_EQ(kinds.join(u','), u"Area,Count,Length,Time,Volume,Weight"_qs);
}

TEST_F(Units, ItemSetAndLineUnitsAreKeptAndAnUnknownUnitIsRefused)
{
    ItemManager& items = app->Items();
    RecordPtr flour = items.AddNonInventorySalesOrPurchase(u"Flour"_qs, {}, {}, 2, u"Sales"_qs, {});
    flour->set(u"UnitOfMeasureSetName", u"Weight"_qs);
    ASSERT_TRUE(items.Save(flour)) << items.Errors().messages().join(u';').toStdString();
    items.Clear();
    EXPECT_EQ(items.Find(u"Flour"_qs)->text(u"UnitOfMeasureSetName"), u"Weight"_qs);

    // The same kind of item as Flour, differing in its set name, so the refusal comes down to the
    // unknown set.
    RecordPtr odd = items.AddNonInventorySalesOrPurchase(u"Odd"_qs, {}, {}, 2, u"Sales"_qs, {});
    odd->set(u"UnitOfMeasureSetName", u"Furlongs"_qs);
    EXPECT_FALSE(items.Save(odd));
    EXPECT_TRUE(items.Errors().messages().contains(
        u"Invalid reference to Unit of Measure Set \"Furlongs\": it is not in the Unit of Measure Set list"_qs))
        << items.Errors().messages().join(u';').toStdString();

    // Base units and related units alike, on sales and purchases.
    const QStringList units{u"Pound"_qs, u"Kilogram"_qs, u"Each"_qs, u"Dozen"_qs, u"Litre"_qs, u"Hour"_qs};
    TxnManager& invoices = app->Invoices();
    TxnManager& bills = app->Bills();
    RecordPtr inv = invoices.New();
    inv->set(u"CustomerName", u"Baker"_qs);
    RecordPtr bill = bills.New();
    bill->set(u"VendorName", u"Miller"_qs);
    for (const QString& unit : units)
        for (Record* txn : {inv.get(), bill.get()}) {
            // Flour's set is Weight, yet the units include Each, Dozen, Litre and Hour. The saves
            // below must succeed, which pins that a line's unit isn't limited to its item's own
            // set. Six units give six lines on each transaction.
            Line& l = txn->ItemLines().Add();
            l.set(u"ItemName", u"Flour"_qs);
            l.set(u"Quantity", 2.0);
            l.set(u"UnitOfMeasure", unit);
        }
    ASSERT_TRUE(invoices.Save(inv)) << invoices.Errors().messages().join(u';').toStdString();
    ASSERT_TRUE(bills.Save(bill)) << bills.Errors().messages().join(u';').toStdString();
    // The list holds its own RecordPtr copies, which keep both loaded records alive for the whole
    // loop.
    for (const RecordPtr& back : {invoices.GetByTxnID(inv->TxnID()), bills.GetByTxnID(bill->TxnID())}) {
        ASSERT_TRUE(back);
        ASSERT_EQ(back->ItemLines().Count(), units.size());
        for (int i = 0; i < units.size(); ++i)
            EXPECT_EQ(back->ItemLines().Item(i + 1)->text(u"UnitOfMeasure"), units[i]);
    }

    RecordPtr bad = invoices.New();
    bad->set(u"CustomerName", u"Baker"_qs);
    Line& l = bad->ItemLines().Add();
    l.set(u"ItemName", u"Flour"_qs);
    // Here the unit itself is unknown, not the set as above, and the message must name the Unit of
    // Measure list instead of the set list.
    l.set(u"UnitOfMeasure", u"Furlong"_qs);
    EXPECT_FALSE(invoices.Save(bad));
    EXPECT_TRUE(invoices.Errors().messages().contains(
        u"Invalid reference to Unit of Measure \"Furlong\": it is not in the Unit of Measure list"_qs))
        << invoices.Errors().messages().join(u';').toStdString();
    // Checked last, so it covers the file after the two saved transactions and the refused item
    // and invoice.
    expectBooksAddUp();
}

} // namespace hvn::objlib::test
