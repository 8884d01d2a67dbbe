// The lists that make one record per run of rows: price levels, assemblies, groups and fixed
// assets from fixtures, read back from the company file, and where a run goes on after a failure.
#include "listimport/ItemList.h"
#include "listimport/ItemStructures.h"
#include "listimport/ListImportFixture.h"
#include "listimport/PeopleLists.h"
#include "listimport/PriceLevels.h"

#include "objlib/ListManagers.h"

namespace hvn::listimport::test {

namespace {

// Drives the list writers that build one record from neighbouring rows, and compares what each row
// is told with what the company file then holds. A test puts a grid in fg3, hands a writer to
// import, and then reads statuses(), questions() and the records found through app. Items are
// loaded before each test, since most grids name them as components or priced items. The tables of
// failures pin down which rows share a failure and with which row the writer starts its next
// record.
const QString kImported = txn::kImportedStatus;
const QString kStopped = txn::kStoppedStatus;

class RunLists : public ListImportFixture {
protected:
    // The base fixture is set up first, as the item import already uses its grid, options and
    // company file. Widget, Consulting and the bolt must be on file before a test starts, or the
    // rows naming them would fail for that reason alone. Resetting the prompter drops whatever the
    // item import asked, so a test that counts questions counts its own.
    void SetUp() override
    {
        ListImportFixture::SetUp();
        fg3 = csvGrid(fixture("items.csv"));
        ASSERT_TRUE(import(WriteItemList, QStringLiteral("Item List")));
        prompter.reset();
    }

    // "item=quantity" of each component line, in order.
    QStringList components(const QString& name)
    {
        QStringList out;
        const objlib::RecordPtr r = find(app->Items(), name);
        // A record that is not on file gives the single word "missing", which lets a table expect
        // "A: missing" through the same comparison as a saved record.
        if (!r)
            return {u"missing"_qs};
        const objlib::LineList& lines = r->ComponentLines();
        // Lines count from 1. QString::number writes a whole quantity without decimals, so 3.0
        // reads "Widget=3" while 1.5 reads "Consulting=1.5".
        for (int k = 1; k <= lines.Count(); ++k)
            out << lines.Item(k)->text(u"ItemName") + u'=' + QString::number(lines.Item(k)->number(u"Quantity"));
        return out;
    }

    // An account that is not on file gives -1, so the comparison fails with a visible value
    // instead of a null record being read.
    qint64 accountType(const QString& name)
    {
        const objlib::RecordPtr a = find(app->Accounts(), name);
        return a ? a->integer(u"AccountType") : -1;
    }
};

TEST_F(RunLists, PriceLevelsOfBothKindsImportNewThenUpdate)
{
    fg3 = csvGrid(fixture("pricelevels.csv"));
    ASSERT_TRUE(import(WritePriceLevelList, QStringLiteral("Price Level List")));
    EXPECT_EQ(statuses(), QStringList(5, kImported));
    objlib::RecordPtr wholesale = find(app->PriceLevels(), u"Wholesale"_qs);
    ASSERT_NE(wholesale, nullptr);
    EXPECT_EQ(wholesale->text(u"PriceLevelType"), u"PerItem"_qs);
    // Use this list only while wholesale still holds the record it came from; after the second
    // import the record is fetched anew and asked for its lines again.
    const objlib::LineList& prices = wholesale->PriceLevelItems();
    ASSERT_EQ(prices.Count(), 3);
    struct Price {
        QString item;
        double custom, adjustment;
        qint64 base;
    };
    // Listed in the level's own order, because the loop compares by position. Widget has a price
    // of its own and no adjustment; the other two have an adjustment with its base and a custom
    // price of 0.
    const Price expected[] = {{u"Widget"_qs, 10, 0, 0},
                              {u"Consulting"_qs, 0, -5, 2},
                              {u"Hardware:Bolts:Steel Bolt"_qs, 0, 2, 3}};
    // The array counts from 0 and the level's lines from 1, hence k + 1 below.
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(expected[k].item.toStdString());
        const objlib::Line& p = *prices.Item(k + 1);
        EXPECT_EQ(p.text(u"ItemName"), expected[k].item);
        EXPECT_DOUBLE_EQ(p.number(u"CustomPrice"), expected[k].custom);
        EXPECT_DOUBLE_EQ(p.number(u"Adjustment"), expected[k].adjustment);
        EXPECT_EQ(p.integer(u"AdjustRelativeTo"), expected[k].base);
    }
    objlib::RecordPtr staff = find(app->PriceLevels(), u"Staff"_qs);
    ASSERT_NE(staff, nullptr);
    EXPECT_DOUBLE_EQ(staff->number(u"FixedPercentage"), -15);
    EXPECT_FALSE(staff->IsActive()); // the run's last row

    fg3 = csvGrid(fixture("pricelevels_update.csv"));
    ASSERT_TRUE(import(WritePriceLevelList, QStringLiteral("Price Level List")));
    // An unknown base and an unknown item are told on their own rows, and only there.
    EXPECT_EQ(statuses(), (QStringList{kImported, u"Invalid Adjust Relative To"_qs, u"Item does not exist"_qs, kImported}));
    // One question for each refused row, in row order: index 0 belongs to the unknown base, index
    // 1 to the unknown item.
    ASSERT_EQ(questions().size(), 2);
    EXPECT_TRUE(questions()[1].startsWith(u"Invalid Item (Nothing Such) \r\n\r\n"_qs));
    // The record is looked up again because the one read earlier shows the level as it was before
    // the update.
    wholesale = find(app->PriceLevels(), u"Wholesale"_qs);
    QStringList items;
    for (int k = 1; k <= wholesale->PriceLevelItems().Count(); ++k)
        items << wholesale->PriceLevelItems().Item(k)->text(u"ItemName");
    // The level keeps its kind; Widget's price is replaced (as the row spells it); Consulting's stays.
    EXPECT_EQ(items, (QStringList{u"Consulting"_qs, u"Hardware:Bolts:Steel Bolt"_qs, u"WIDGET"_qs}));
    // Widget was first of three. Its old entry is taken out, the other two move up, and the new
    // one lands at position 3 with the price 9.5.
    EXPECT_DOUBLE_EQ(wholesale->PriceLevelItems().Item(3)->number(u"CustomPrice"), 9.5);
    staff = find(app->PriceLevels(), u"Staff"_qs);
    EXPECT_DOUBLE_EQ(staff->number(u"FixedPercentage"), -20);
    EXPECT_TRUE(staff->IsActive());
}

// An item's price replaces the one the level holds for it, letter case aside, wherever it sits;
// the replaced entry goes to the end, as the row spells the item.
TEST_F(RunLists, APriceReplacesTheLevelsEntryForTheSameItem)
{
    // Each case uses a level name of its own, A to D. They share one company file, so a repeated
    // name would start from the entries of an earlier case.
    struct Case {
        const char* name;
        std::vector<QStringList> rows; // Name, Type, Item, Custom Price
        QStringList expected;          // "item=price" in the level's order
    };
    // Case C step by step: Widget=1 is replaced by WIDGET=2, Consulting=3 is added after it, then
    // widget=4 removes WIDGET=2 and goes to the end, leaving Consulting=3, widget=4. In case D the
    // unknown item neither adds an entry nor ends the run, so CONSULTING=3 still finds and
    // replaces Consulting=1.
    const std::vector<Case> cases = {
        {"no item twice",
         {{u"A"_qs, u"PerItem"_qs, u"Widget"_qs, u"1"_qs}, {u"A"_qs, u"PerItem"_qs, u"Consulting"_qs, u"2"_qs}},
         {u"Widget=1"_qs, u"Consulting=2"_qs}},
        {"the first entry again in other letters",
         {{u"B"_qs, u"PerItem"_qs, u"Widget"_qs, u"1"_qs},
          {u"B"_qs, u"PerItem"_qs, u"Consulting"_qs, u"2"_qs},
          {u"B"_qs, u"PerItem"_qs, u"wIDGET"_qs, u"3"_qs}},
         {u"Consulting=2"_qs, u"wIDGET=3"_qs}},
        {"one item three times, another between",
         {{u"C"_qs, u"PerItem"_qs, u"Widget"_qs, u"1"_qs},
          {u"C"_qs, u"PerItem"_qs, u"WIDGET"_qs, u"2"_qs},
          {u"C"_qs, u"PerItem"_qs, u"Consulting"_qs, u"3"_qs},
          {u"C"_qs, u"PerItem"_qs, u"widget"_qs, u"4"_qs}},
         {u"Consulting=3"_qs, u"widget=4"_qs}},
        {"an unknown item between adds nothing",
         {{u"D"_qs, u"PerItem"_qs, u"Consulting"_qs, u"1"_qs},
          {u"D"_qs, u"PerItem"_qs, u"Nothing Such"_qs, u"2"_qs},
          {u"D"_qs, u"PerItem"_qs, u"CONSULTING"_qs, u"3"_qs}},
         {u"CONSULTING=3"_qs}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fg3 = mappedGrid({u"Name"_qs, u"Type"_qs, u"Item"_qs, u"Custom Price"_qs}, c.rows);
        ASSERT_TRUE(import(WritePriceLevelList, QStringLiteral("Price Level List")));
        // The level's name is read from the first cell of the first row, so a case needs at least
        // one row and the same name in all its rows.
        const objlib::RecordPtr level = find(app->PriceLevels(), c.rows.front().front());
        ASSERT_NE(level, nullptr);
        QStringList prices;
        for (int k = 1; k <= level->PriceLevelItems().Count(); ++k)
            prices << level->PriceLevelItems().Item(k)->text(u"ItemName") + u'='
                          + QString::number(level->PriceLevelItems().Item(k)->number(u"CustomPrice"));
        EXPECT_EQ(prices, c.expected);
    }
}

TEST_F(RunLists, ALevelOfNoKnownKindIsToldOnItsFirstRow)
{
    // "Peritem" differs from the valid "PerItem" only in the case of one letter, which shows that
    // the kind is matched exactly, unlike item names.
    fg3 = mappedGrid({u"Name"_qs, u"Type"_qs, u"Fixed Percentage"_qs},
                     {{u"Silver"_qs, u"Peritem"_qs, u"-3"_qs}, {u"Silver"_qs, u"Peritem"_qs, u"-5"_qs}});
    ASSERT_TRUE(import(WritePriceLevelList, QStringLiteral("Price Level List")));
    // Both rows carry the bad kind, yet only one question is asked: the kind is judged where the
    // run begins.
    ASSERT_EQ(questions().size(), 1);
    EXPECT_EQ(questions()[0], u"Invalid Price Level Type (Peritem) . Valid Price Level Types are PerItem or "
                              "FixedPercentage. \r\n\r\nIgnore future error messages for this import?"_qs);
    const QStringList s = statuses();
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(s[0], u"Invalid Price Level Type"_qs);
    // The first row adds nothing; the rest of the run fills the percentage.
    EXPECT_EQ(s[1], kImported);
    const objlib::RecordPtr silver = find(app->PriceLevels(), u"Silver"_qs);
    ASSERT_NE(silver, nullptr);
    EXPECT_DOUBLE_EQ(silver->number(u"FixedPercentage"), -5);
    // The flag stays set although the last row was imported and the level was saved.
    EXPECT_TRUE(exceptionsOccurred);
}

TEST_F(RunLists, AssemblyOfThreeComponentsGroupAndFixedAssets)
{
    fg3 = csvGrid(fixture("assemblies.csv"));
    ASSERT_TRUE(import(WriteItemAssy, QStringLiteral("Item Assembly")));
    EXPECT_EQ(statuses(), QStringList(4, kImported));
    // Three rows of one name become one item with three component lines in row order, and a
    // fractional quantity is kept.
    EXPECT_EQ(components(u"Deluxe Kit"_qs),
              (QStringList{u"Widget=3"_qs, u"Consulting=1.5"_qs, u"Hardware:Bolts:Steel Bolt=4"_qs}));
    const objlib::RecordPtr kit = find(app->Items(), u"Deluxe Kit"_qs);
    EXPECT_EQ(kit->ItemType(), objlib::AssemblyItem);
    EXPECT_DOUBLE_EQ(kit->number(u"SalesPrice"), 79.99);
    EXPECT_DOUBLE_EQ(kit->number(u"BuildPoint"), 5);
    // Each account must have the type that its role in the kit calls for; a single wrong type for
    // all three would fail here.
    EXPECT_EQ(accountType(u"Kit Sales"_qs), objlib::Income);
    EXPECT_EQ(accountType(u"Kit Costs"_qs), objlib::CostOfGoodsSold);
    EXPECT_EQ(accountType(u"Kit Stock"_qs), objlib::OtherCurrentAsset);

    fg3 = csvGrid(fixture("groups.csv"));
    ASSERT_TRUE(import(WriteItemGroup, QStringLiteral("Item Group")));
    EXPECT_EQ(statuses(), QStringList(2, kImported));
    EXPECT_EQ(components(u"Starter Pack"_qs), (QStringList{u"Widget=1"_qs, u"Consulting=1"_qs}));
    const objlib::RecordPtr pack = find(app->Items(), u"Starter Pack"_qs);
    EXPECT_TRUE(pack->flag(u"IsPrintItemsInGroup"));
    EXPECT_EQ(pack->text(u"Desc"), u"Widget and an hour"_qs);

    fg3 = csvGrid(fixture("fixedassets.csv"));
    ASSERT_TRUE(import(WriteItemFixedAsset, QStringLiteral("Item Fixed Asset")));
    // The second row of the van is not read, and says so.
    EXPECT_EQ(statuses(),
              (QStringList{kImported, u"Not imported: only the first row of an asset is read (row 1)"_qs, kImported}));
    const objlib::RecordPtr van = find(app->Items(), u"Delivery Van"_qs);
    ASSERT_NE(van, nullptr);
    EXPECT_EQ(van->text(u"Location"), u"Main lot"_qs);
    // The van checks the false side of this flag and the printer below the true side, so a default
    // value cannot satisfy both.
    EXPECT_FALSE(van->flag(u"IsAcquiredAsNew"));
    EXPECT_EQ(van->date(u"PurchaseDate"), QDate(2023, 3, 15));
    EXPECT_DOUBLE_EQ(van->number(u"PurchaseCost"), 18500);
    EXPECT_EQ(accountType(u"Vehicles"_qs), objlib::FixedAsset);
    EXPECT_TRUE(find(app->Items(), u"Laser Printer"_qs)->flag(u"IsAcquiredAsNew"));
}

TEST_F(RunLists, ExistingAssembliesGroupsAndAssetsAreUpdatedRunByRun)
{
    // The same fixtures as in the test before give a known start: Deluxe Kit with Widget=3,
    // Consulting=1.5 and four bolts, Starter Pack with one each of Widget and Consulting.
    fg3 = csvGrid(fixture("assemblies.csv"));
    ASSERT_TRUE(import(WriteItemAssy, QStringLiteral("Item Assembly")));
    fg3 = csvGrid(fixture("groups.csv"));
    ASSERT_TRUE(import(WriteItemGroup, QStringLiteral("Item Group")));
    fg3 = csvGrid(fixture("fixedassets.csv"));
    ASSERT_TRUE(import(WriteItemFixedAsset, QStringLiteral("Item Fixed Asset")));

    // Runs of Deluxe Kit, Kit B, Deluxe Kit: the second run finds what the first saved.
    fg3 = mappedGrid({u"Assembly Item Name"_qs, u"Sales Price"_qs, u"Component Item Name"_qs, u"Component Item Qty"_qs},
                     {{u"Deluxe Kit"_qs, u"89"_qs, u" WIDGET "_qs, u"0"_qs},
                      {u"Deluxe Kit"_qs, {}, u"Consulting"_qs, {}},
                      {u"Kit B"_qs, {}, u"Widget"_qs, u"1"_qs},
                      {u"Deluxe Kit"_qs, {}, u"Consulting"_qs, u"2"_qs}});
    ASSERT_TRUE(import(WriteItemAssy, QStringLiteral("Item Assembly")));
    EXPECT_EQ(statuses(), QStringList(4, kImported));
    // Component lines are updated in place, unlike price level entries: " WIDGET " is matched
    // without its spaces and letter case, and the line keeps its position and spelling. The 0
    // counts as a given quantity and replaces 3. Consulting ends at 2 from the kit's second run,
    // and the bolt, which no row names, keeps its 4.
    EXPECT_EQ(components(u"Deluxe Kit"_qs),
              (QStringList{u"Widget=0"_qs, u"Consulting=2"_qs, u"Hardware:Bolts:Steel Bolt=4"_qs}));
    // Only the first row gives a price. The empty cells after it, in the same run and in the later
    // one, leave 89 standing.
    EXPECT_DOUBLE_EQ(find(app->Items(), u"Deluxe Kit"_qs)->number(u"SalesPrice"), 89);
    EXPECT_EQ(components(u"Kit B"_qs), QStringList{u"Widget=1"_qs});

    // The print flag is never cleared; a line for the same item takes the new quantity.
    fg3 = mappedGrid({u"Group Name"_qs, u"Print Items in Group"_qs, u"Group Line Item Name"_qs, u"Group Line Item Qty"_qs},
                     {{u"Starter Pack"_qs, u"no"_qs, u"widget"_qs, u"5"_qs}});
    ASSERT_TRUE(import(WriteItemGroup, QStringLiteral("Item Group")));
    EXPECT_EQ(components(u"Starter Pack"_qs), (QStringList{u"Widget=5"_qs, u"Consulting=1"_qs}));
    EXPECT_TRUE(find(app->Items(), u"Starter Pack"_qs)->flag(u"IsPrintItemsInGroup"));

    // A word in neither list leaves the asset's flag as it is.
    fg3 = mappedGrid({u"Asset Name"_qs, u"Acquired as New"_qs, u"Location"_qs},
                     {{u"Delivery Van"_qs, u"maybe"_qs, u"Yard"_qs}});
    ASSERT_TRUE(import(WriteItemFixedAsset, QStringLiteral("Item Fixed Asset")));
    const objlib::RecordPtr van = find(app->Items(), u"Delivery Van"_qs);
    EXPECT_EQ(van->text(u"Location"), u"Yard"_qs);
    EXPECT_FALSE(van->flag(u"IsAcquiredAsNew"));
    // The grid has no column for the serial number, so the value from the fixture must survive the
    // update.
    EXPECT_EQ(van->text(u"SerialNumber"), u"VAN123"_qs);
}

TEST_F(RunLists, ANameHeldByAnotherKindIsToldOnEveryRowOfItsRun)
{
    fg3 = mappedGrid({u"Assembly Item Name"_qs, u"Component Item Name"_qs, u"Component Item Qty"_qs},
                     {{u"Widget"_qs, u"Consulting"_qs, u"1"_qs}, {u"Widget"_qs, u"Consulting"_qs, u"2"_qs}});
    // With this option off, the import must still raise exceptionsOccurred, which is checked at
    // the end.
    options.chkExceptionFile.checked = false;
    ASSERT_TRUE(import(WriteItemAssy, QStringLiteral("Item Assembly")));
    EXPECT_EQ(statuses(), QStringList(2, u"Error - Already exists as type Inventory"_qs));
    // The refused rows must not turn the existing inventory item into an assembly.
    EXPECT_EQ(find(app->Items(), u"Widget"_qs)->ItemType(), objlib::InventoryItem);
    EXPECT_TRUE(exceptionsOccurred);
}

// Where an assembly run goes on after a failure: five rows, A A B B C.
TEST_F(RunLists, AssemblyRunsAfterAFailureAtEachPoint)
{
    struct Case {
        const char* point;
        std::vector<QStringList> rows; // name, component, quantity, purchase cost
        int stopAfterRow;              // 0: no Stop
        QStringList statuses;
        QStringList saved; // "name: components"
    };
    // A status of "?" in the tables stands for a refused save. Only this opening and the name that
    // was not found are compared, not the whole message.
    const QString missingRef = u"Item Assembly  "_qs;
    // Builds the five rows anew on each call, so a change made for one case does not reach
    // another. The row counts from 1 and the column from 0; row 0 changes nothing, as the Stop
    // cases need.
    auto rowsWith = [](int row, int col, const QString& text) {
        std::vector<QStringList> r = {{u"A"_qs, u"Widget"_qs, u"1"_qs, {}},
                                      {u"A"_qs, u"Consulting"_qs, u"2"_qs, {}},
                                      {u"B"_qs, u"Widget"_qs, u"3"_qs, {}},
                                      {u"B"_qs, u"Hardware:Bolts:Steel Bolt"_qs, u"4"_qs, {}},
                                      {u"C"_qs, u"Widget"_qs, u"5"_qs, {}}};
        if (row > 0)
            r[std::size_t(row - 1)][col] = text;
        return r;
    };
    const QString qtyError = u"\"Component Item Qty\" is not a number: x"_qs;
    const QString costError = u"\"Purchase Cost\" is not a number: x"_qs;
    // A bad reference shows only on saving, which happens when the next name arrives: "Nowhere" in
    // row 2 fails both A rows, and B still keeps row 3. A bad number shows on reading. In row 2 it
    // drops the whole of A, row 1 included. In row 3, the first of B, only that row fails, and row
    // 4 starts B afresh with the bolt alone. Stop after row 3 leaves B unsaved, so row 3 counts as
    // stopped; after row 4, B is complete and saved.
    const std::vector<Case> cases = {
        {"save refused when the key changes",
         rowsWith(2, 1, u"Nowhere"_qs),
         0,
         {u"?"_qs, u"?"_qs, kImported, kImported, kImported},
         {u"A: missing"_qs, u"B: Widget=3,Hardware:Bolts:Steel Bolt=4"_qs, u"C: Widget=5"_qs}},
        {"a later row of a run",
         rowsWith(2, 2, u"x"_qs),
         0,
         {qtyError, qtyError, kImported, kImported, kImported},
         {u"A: missing"_qs, u"B: Widget=3,Hardware:Bolts:Steel Bolt=4"_qs, u"C: Widget=5"_qs}},
        {"the first row of a run, tried twice",
         rowsWith(3, 3, u"x"_qs),
         0,
         {kImported, kImported, costError, kImported, kImported},
         {u"A: Widget=1,Consulting=2"_qs, u"B: Hardware:Bolts:Steel Bolt=4"_qs, u"C: Widget=5"_qs}},
        {"Stop in the middle of a run",
         rowsWith(0, 0, {}),
         3,
         {kImported, kImported, kStopped, kStopped, kStopped},
         {u"A: Widget=1,Consulting=2"_qs, u"B: missing"_qs, u"C: missing"_qs}},
        {"Stop between runs",
         rowsWith(0, 0, {}),
         4,
         {kImported, kImported, kImported, kImported, kStopped},
         {u"A: Widget=1,Consulting=2"_qs, u"B: Widget=3,Hardware:Bolts:Steel Bolt=4"_qs, u"C: missing"_qs}},
        {"save refused after the last row",
         rowsWith(5, 1, u"Nowhere"_qs),
         0,
         {kImported, kImported, kImported, kImported, u"?"_qs},
         {u"A: Widget=1,Consulting=2"_qs, u"B: Widget=3,Hardware:Bolts:Steel Bolt=4"_qs, u"C: missing"_qs}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        // The cases reuse the names A, B and C, so each gets a new company file, and the items
        // have to be imported into it again.
        open(objlib::CompanyFileFacts{});
        // A Stop case leaves this set; without clearing it, the item import of the next case would
        // begin already stopped.
        stopImport = false;
        fg3 = csvGrid(fixture("items.csv"));
        ASSERT_TRUE(import(WriteItemList, QStringLiteral("Item List")));
        prompter.reset();
        fg3 = mappedGrid(
            {u"Assembly Item Name"_qs, u"Component Item Name"_qs, u"Component Item Qty"_qs, u"Purchase Cost"_qs}, c.rows);
        int row = 0;
        // Installed after the item import, so only assembly rows are counted. The hook assigns the
        // flag on each call, which means a further call after the chosen row would clear it again;
        // the writer has to see it before going on to another row.
        afterRow = [&] { stopImport = c.stopAfterRow != 0 && ++row == c.stopAfterRow; };
        ASSERT_TRUE(import(WriteItemAssy, QStringLiteral("Item Assembly")));
        // The hook holds references to row and c, which end with this pass of the loop, so it must
        // be gone before the next item import runs.
        afterRow = nullptr;
        const QStringList s = statuses();
        ASSERT_EQ(s.size(), c.statuses.size());
        for (int k = 0; k < s.size(); ++k) {
            if (c.statuses[k] == u"?")
                EXPECT_TRUE(s[k].startsWith(missingRef) && s[k].contains(u"Nowhere"_qs)) << k << ' ' << s[k].toStdString();
            else
                EXPECT_EQ(s[k], c.statuses[k]) << k;
        }
        for (const QString& entry : c.saved) {
            // The separator is a colon with a space, so the bare colons in "Hardware:Bolts:Steel
            // Bolt" do not split the entry: "C: Widget=5" gives the name "C".
            const QString name = entry.section(u": "_qs, 0, 0);
            EXPECT_EQ(name + u": "_qs + components(name).join(u','), entry);
        }
        // Every outcome short of a clean import is told in the summary.
        EXPECT_TRUE(exceptionsOccurred);
        EXPECT_TRUE(lastSaid().contains(u"Exceptions occurred."_qs)) << lastSaid().toStdString();
    }
}

// Where a price-level run goes on after a failure: the failing run's rows say so, the next run's
// first row keeps its cells.
TEST_F(RunLists, PriceLevelRunsAfterAFailureAtEachPoint)
{
    struct Case {
        const char* point;
        std::vector<QStringList> rows; // name, item, price
        QStringList statuses;
        QStringList saved; // "name: items"
    };
    // A name holding the character U+0001 is refused when the level is saved, not when its rows
    // are read, so both rows of that run must bear the message.
    const QString control = u"Bad"_qs + QChar(1) + u"Level"_qs;
    // In the second case all three rows name Gold. The bad price in row 2 fails rows 1 and 2, and
    // row 3 begins Gold again with its own cells intact.
    const std::vector<Case> cases = {
        {"save refused when the name changes",
         {{control, u"Widget"_qs, u"1"_qs}, {control, u"Consulting"_qs, u"2"_qs}, {u"Gold"_qs, u"Widget"_qs, u"3"_qs}},
         {u"?"_qs, u"?"_qs, kImported},
         {u"Gold: Widget"_qs}},
        {"a price that is no number",
         {{u"Gold"_qs, u"Widget"_qs, u"1"_qs},
          {u"Gold"_qs, u"Consulting"_qs, u"x"_qs},
          {u"Gold"_qs, u"Hardware:Bolts:Steel Bolt"_qs, u"3"_qs}},
         {u"\"Custom Price\" is not a number: x"_qs, u"\"Custom Price\" is not a number: x"_qs, kImported},
         {u"Gold: Hardware:Bolts:Steel Bolt"_qs}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        std::vector<QStringList> rows;
        // The tables leave out the kind, which is the same for all rows; it is put in here as the
        // second column.
        for (const QStringList& r : c.rows)
            rows.push_back({r[0], u"PerItem"_qs, r[1], r[2]});
        fg3 = mappedGrid({u"Name"_qs, u"Type"_qs, u"Item"_qs, u"Custom Price"_qs}, rows);
        ASSERT_TRUE(import(WritePriceLevelList, QStringLiteral("Price Level List")));
        const QStringList s = statuses();
        ASSERT_EQ(s.size(), c.statuses.size());
        for (int k = 0; k < s.size(); ++k) {
            if (c.statuses[k] == u"?")
                EXPECT_TRUE(s[k].startsWith(u"Price Levels "_qs) && s[k].contains(u"control characters"_qs))
                    << s[k].toStdString();
            else
                EXPECT_EQ(s[k], c.statuses[k]) << k;
        }
        for (const QString& entry : c.saved) {
            const objlib::RecordPtr level = find(app->PriceLevels(), entry.section(u": "_qs, 0, 0));
            ASSERT_NE(level, nullptr);
            QStringList items;
            for (int k = 1; k <= level->PriceLevelItems().Count(); ++k)
                items << level->PriceLevelItems().Item(k)->text(u"ItemName");
            // Asks only whether the item is among the entries. The company file is kept between
            // the cases, so in the second one Gold already holds Widget from the first.
            EXPECT_TRUE(items.contains(entry.section(u": "_qs, 1))) << items.join(u',').toStdString();
        }
        EXPECT_TRUE(exceptionsOccurred);
    }
}

// Custom fields go into the record each import saved: a run's values come from its last row.
TEST_F(RunLists, CustomFieldsFollowTheSavedRecord)
{
    // The fields have to be defined for items and employees, and the option switched on, before
    // the grids' custom columns can lead anywhere.
    customFields.item = {u"Color"_qs};
    customFields.employee = {u"Shirt"_qs};
    options.CustomFields = true;
    struct Case {
        QString type;
        bool (*writer)(txn::WriterEnv&);
        QStringList captions;
        std::vector<QStringList> rows;
        QString kind, name, field, value;
    };
    // The caption's prefix selects the kind of record: "cfi-" for items, "cfe-" for employees. The
    // group has two rows, Red then Blue, and must end with Blue. The employee is looked up as "Ann
    // Lowe", the name made of the first and last name cells.
    const std::vector<Case> cases = {
        {u"Item List"_qs,
         WriteItemList,
         {u"Item Name"_qs, u"Item Type"_qs, u"cfi-Color"_qs},
         {{u"Gadget"_qs, u"Service"_qs, u"Green"_qs}},
         u"Item"_qs,
         u"Gadget"_qs,
         u"Color"_qs,
         u"Green"_qs},
        {u"Item Group"_qs,
         WriteItemGroup,
         {u"Group Name"_qs, u"Group Line Item Name"_qs, u"Group Line Item Qty"_qs, u"cfi-Color"_qs},
         {{u"Pair"_qs, u"Widget"_qs, u"1"_qs, u"Red"_qs}, {u"Pair"_qs, u"Consulting"_qs, u"1"_qs, u"Blue"_qs}},
         u"Item"_qs,
         u"Pair"_qs,
         u"Color"_qs,
         u"Blue"_qs},
        {u"Item Fixed Asset"_qs,
         WriteItemFixedAsset,
         {u"Asset Name"_qs, u"cfi-Color"_qs},
         {{u"Forklift"_qs, u"Yellow"_qs}},
         u"Item"_qs,
         u"Forklift"_qs,
         u"Color"_qs,
         u"Yellow"_qs},
        {u"Employee List"_qs,
         WriteEmployeeList,
         {u"First Name"_qs, u"Last Name"_qs, u"cfe-Shirt"_qs},
         {{u"Ann"_qs, u"Lowe"_qs, u"Large"_qs}},
         u"Employee"_qs,
         u"Ann Lowe"_qs,
         u"Shirt"_qs,
         u"Large"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        fg3 = mappedGrid(c.captions, c.rows);
        ASSERT_TRUE(import(c.writer, c.type));
        EXPECT_EQ(statuses(), QStringList(int(c.rows.size()), kImported));
        // The list is chosen by the name in kind, so one loop can read back items and employees
        // alike.
        const objlib::RecordPtr r = find(*app->listManager(c.kind), c.name);
        ASSERT_NE(r, nullptr);
        // A field that was never filled may be absent, so the pointer is checked before its value
        // is compared.
        const objlib::CustomField* f = r->CustomFields().find(c.field);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->Value, c.value);
    }
}

} // namespace
} // namespace hvn::listimport::test
