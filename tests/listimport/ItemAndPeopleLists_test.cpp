// The item, employee and other-name lists imported from fixtures, new and then as updates, read
// back from the company file with the log's status row by row.
#include "listimport/ItemList.h"
#include "listimport/ListImportFixture.h"
#include "listimport/PeopleLists.h"

#include "objlib/ListManagers.h"

namespace hvn::listimport::test {

namespace {

// Drives item, employee and other-name writers against a temporary company file and asserts on the
// records they leave there. A test assigns fg3 and calls import(), which clears the log and the
// two error flags and runs the writer once; statuses() then gives the result of the rows and
// find() the stored records. Update tests run two imports on one company file, so the second meets
// what the first made. The prompter is not cleared by import(), so a test that counts the second
// run's questions has to reset it in between.
class ItemLists : public ListImportFixture {
protected:
    qint64 accountType(const QString& name)
    {
        // A missing account answers -1, so it shows up as a failed comparison with the expected
        // type and not as a null dereference.
        const objlib::RecordPtr a = find(app->Accounts(), name);
        return a ? a->integer(u"AccountType") : -1;
    }
};

TEST_F(ItemLists, FourKindsAreMadeWithTheirAccountsLevelsAndVendor)
{
    // A customer already holds the vendor's name: the vendor is made as "Acme Corp_1".
    (void)addList(app->Customers(), u"Acme Corp"_qs);
    fg3 = csvGrid(fixture("items.csv"));
    ASSERT_TRUE(import(WriteItemList, QStringLiteral("Item List")));

    // Four rows import yet six items are checked below, because the Steel Bolt row also makes its
    // parent levels Hardware and Hardware:Bolts. The fifth row is refused since its type reads
    // "Non Inventory", without the hyphen that "Non-Inventory Part" has.
    EXPECT_EQ(statuses(),
              (QStringList{u"Imported"_qs, u"Imported"_qs, u"Imported"_qs, u"Imported"_qs, u"Invalid Item Type"_qs}));
    // Stops the test here if nothing was asked, so the index on the next line stays in range.
    ASSERT_EQ(questions().size(), 1);
    EXPECT_TRUE(questions()[0].startsWith(u"Invalid Item Type (Non Inventory) \r\n\r\n"_qs)) << questions()[0].toStdString();

    struct Expected {
        QString name;
        qint64 kind;
        // Compared with IsSalesAndPurchase. A two-sided item holds separate income and expense
        // accounts.
        bool twoSided;
        // The member that holds the income account depends on the item: the one-sided service and
        // other charge items use AccountName, the inventory part and the two-sided items use
        // IncomeAccountName.
        QString incomeMember, income;
        double price;
        bool active;
    };
    // The parent levels are expected with the same kind, income account and price as the bolt
    // under them, 0.35 at all three levels. Rush Fee expects a price of 0 because its amount is a
    // percentage, checked further down as 15 in DiscountRatePercent.
    const std::vector<Expected> items = {
        {u"Widget"_qs, objlib::InventoryItem, false, u"IncomeAccountName"_qs, u"Product Sales"_qs, 12.5, true},
        {u"Hardware"_qs, objlib::NonInventoryItem, true, u"IncomeAccountName"_qs, u"Hardware Sales"_qs, 0.35, true},
        {u"Hardware:Bolts"_qs, objlib::NonInventoryItem, true, u"IncomeAccountName"_qs, u"Hardware Sales"_qs, 0.35, true},
        {u"Hardware:Bolts:Steel Bolt"_qs, objlib::NonInventoryItem, true, u"IncomeAccountName"_qs, u"Hardware Sales"_qs,
         0.35, true},
        {u"Consulting"_qs, objlib::ServiceItem, false, u"AccountName"_qs, u"Service Income"_qs, 95, true},
        {u"Rush Fee"_qs, objlib::OtherChargeItem, false, u"AccountName"_qs, u"Service Income"_qs, 0, false},
    };
    for (const Expected& e : items) {
        SCOPED_TRACE(e.name.toStdString());
        const objlib::RecordPtr it = find(app->Items(), e.name);
        // A null here ends the whole test, not just this pass, so the lookups after the loop can
        // use these items without checking them again.
        ASSERT_NE(it, nullptr);
        EXPECT_EQ(it->ItemType(), e.kind);
        EXPECT_EQ(it->flag(u"IsSalesAndPurchase"), e.twoSided);
        EXPECT_EQ(it->text(e.incomeMember), e.income);
        EXPECT_DOUBLE_EQ(it->number(u"SalesPrice"), e.price);
        EXPECT_EQ(it->IsActive(), e.active);
    }
    const objlib::RecordPtr widget = find(app->Items(), u"Widget"_qs);
    EXPECT_EQ(widget->text(u"COGSAccountName"), u"Cost of Widgets"_qs);
    EXPECT_EQ(widget->text(u"PrefVendorName"), u"Mill Supply"_qs);
    EXPECT_DOUBLE_EQ(widget->number(u"PurchaseCost"), 4.25);
    EXPECT_DOUBLE_EQ(widget->number(u"ReorderPoint"), 20);
    const objlib::RecordPtr bolt = find(app->Items(), u"Hardware:Bolts:Steel Bolt"_qs);
    EXPECT_EQ(bolt->text(u"ExpenseAccountName"), u"Hardware Costs"_qs);
    // The plain name belongs to the customer added at the start, so the item must refer to the
    // vendor by the name it was really saved under.
    EXPECT_EQ(bolt->text(u"PrefVendorName"), u"Acme Corp_1"_qs);
    EXPECT_DOUBLE_EQ(find(app->Items(), u"Rush Fee"_qs)->number(u"DiscountRatePercent"), 15);
    // A refused row must leave no item behind.
    EXPECT_EQ(find(app->Items(), u"Gizmo"_qs), nullptr);

    // Accounts take the types the items post to: cost of goods sold and other current asset for
    // an inventory part, expense for a two-sided non-inventory part.
    EXPECT_EQ(accountType(u"Product Sales"_qs), objlib::Income);
    EXPECT_EQ(accountType(u"Cost of Widgets"_qs), objlib::CostOfGoodsSold);
    EXPECT_EQ(accountType(u"Stock on Hand"_qs), objlib::OtherCurrentAsset);
    EXPECT_EQ(accountType(u"Hardware Costs"_qs), objlib::Expense);
    EXPECT_NE(find(app->Vendors(), u"Acme Corp_1"_qs), nullptr);
    // One refused row is enough to raise the flag, even though the other four were imported.
    EXPECT_TRUE(exceptionsOccurred);
}

TEST_F(ItemLists, ExistingItemsKeepTheirKindAndOtherKindsAreReported)
{
    fg3 = csvGrid(fixture("items.csv"));
    ASSERT_TRUE(import(WriteItemList, QStringLiteral("Item List")));
    // Kit is a group saved through the library and not by an import, so the update run meets an
    // existing item of a kind it will not change. Its component Widget comes from the import
    // above, which therefore has to run first.
    objlib::RecordPtr kit = app->Items().AddGroup(u"Kit"_qs, {}, 0, true);
    kit->ComponentLines().AddComponent(1, u"Widget"_qs);
    ASSERT_TRUE(app->Items().Save(kit));
    // The first import asked about its invalid type. Without this reset that question would be
    // counted by the check for no questions at the end.
    prompter.reset();

    fg3 = csvGrid(fixture("items_update.csv"));
    ASSERT_TRUE(import(WriteItemList, QStringLiteral("Item List")));
    // The statuses belong to the second run alone, since import() clears the log before the writer
    // starts.
    EXPECT_EQ(statuses(),
              (QStringList{u"Imported"_qs, u"Imported"_qs, u"Imported"_qs, u"Item Exists - Group update not supported"_qs}));
    const objlib::RecordPtr widget = find(app->Items(), u"Widget"_qs);
    EXPECT_EQ(widget->ItemType(), objlib::InventoryItem);
    EXPECT_FALSE(widget->IsActive());
    EXPECT_DOUBLE_EQ(widget->number(u"SalesPrice"), 13.75);
    EXPECT_DOUBLE_EQ(widget->number(u"PurchaseCost"), 4.25); // a blank cost leaves it
    EXPECT_EQ(widget->text(u"SalesDesc"), u"Blue widget"_qs);
    const objlib::RecordPtr consulting = find(app->Items(), u"Consulting"_qs);
    EXPECT_EQ(consulting->ItemType(), objlib::ServiceItem);
    EXPECT_EQ(consulting->text(u"SalesDesc"), u"Senior consulting"_qs);
    EXPECT_DOUBLE_EQ(consulting->number(u"SalesPrice"), 110);
    EXPECT_DOUBLE_EQ(find(app->Items(), u"Rush Fee"_qs)->number(u"DiscountRatePercent"), 20);
    // Refusing the group raises the flag but asks the user nothing, unlike an invalid item type,
    // which does raise a question.
    EXPECT_TRUE(exceptionsOccurred);
    EXPECT_EQ(questions().size(), 0);
}

// An "Expense/COGS Account" on an existing item is attached by the two-sided update: a one-sided
// item becomes two-sided with its account as the income account; an expense account already
// held stays, and the row says so.
TEST_F(ItemLists, AnUpdateAttachesTheExpenseAccountOrSaysWhyNot)
{
    fg3 = csvGrid(fixture("items.csv"));
    ASSERT_TRUE(import(WriteItemList, QStringLiteral("Item List")));
    prompter.reset();
    log.clear();
    // The three rows take the three paths: a one-sided item given an account, a two-sided item
    // that already holds another one, and a one-sided item with a blank account cell.
    fg3 = mappedGrid({u"Item Name"_qs, u"Item Type"_qs, u"Expense/COGS Account"_qs},
                     {{u"Consulting"_qs, u"Service"_qs, u"Contract Labor"_qs},
                      {u"Hardware:Bolts:Steel Bolt"_qs, u"Non-Inventory Part"_qs, u"Other Costs"_qs},
                      {u"Rush Fee"_qs, u"Other Charge"_qs, {}}});
    ASSERT_TRUE(import(WriteItemList, QStringLiteral("Item List")));

    const QStringList s = statuses();
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[0], u"Imported"_qs);
    // Keeping the old account still counts as imported, with the reason added to the status.
    // "Other Costs" from the row is not taken over.
    EXPECT_TRUE(s[1].startsWith(u"Imported"_qs) && s[1].contains(u"keeps its expense account Hardware Costs"_qs))
        << s[1].toStdString();
    EXPECT_EQ(s[2], u"Imported"_qs);
    const objlib::RecordPtr consulting = find(app->Items(), u"Consulting"_qs);
    ASSERT_NE(consulting, nullptr);
    EXPECT_TRUE(consulting->flag(u"IsSalesAndPurchase"));
    // Consulting held Service Income in AccountName while it was one-sided; the change moves it to
    // IncomeAccountName.
    EXPECT_EQ(consulting->text(u"IncomeAccountName"), u"Service Income"_qs);
    EXPECT_EQ(consulting->text(u"ExpenseAccountName"), u"Contract Labor"_qs);
    // The account did not come from a fixture lookup but from the row's cell, and it must be of
    // the expense type to serve the purchase side.
    EXPECT_EQ(accountType(u"Contract Labor"_qs), objlib::Expense);
    const objlib::RecordPtr bolt = find(app->Items(), u"Hardware:Bolts:Steel Bolt"_qs);
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(bolt->text(u"ExpenseAccountName"), u"Hardware Costs"_qs);
    const objlib::RecordPtr rush = find(app->Items(), u"Rush Fee"_qs);
    ASSERT_NE(rush, nullptr);
    // A blank cell must not turn the item two-sided, so its single account is still read from
    // AccountName.
    EXPECT_FALSE(rush->flag(u"IsSalesAndPurchase"));
    EXPECT_EQ(rush->text(u"AccountName"), u"Service Income"_qs);
    expectBooksAddUp();
}

TEST_F(ItemLists, ItemTypeWordsAndCellsThatAreNoNumbers)
{
    struct Case {
        QString type, price;
        QString status;
    };
    // The first four rows show that letter case and outer spaces do not matter and that "stock
    // part" and "other" are accepted words. The last row has a valid type but a price that is no
    // number, and its status quotes both the column heading and the cell.
    const std::vector<Case> cases = {
        {u"stock part"_qs, u"1"_qs, u"Imported"_qs},
        {u"  Inventory  "_qs, u"1"_qs, u"Imported"_qs},
        {u"NON-STOCK PART"_qs, u"1"_qs, u"Imported"_qs},
        {u"other"_qs, u"1"_qs, u"Imported"_qs},
        {u"Non Inventory"_qs, u"1"_qs, u"Invalid Item Type"_qs},
        {u"Service"_qs, u"ten"_qs, u"\"Price or %\" is not a number: ten"_qs},
    };
    std::vector<QStringList> rows;
    // The index gives the rows distinct names, Item 0 to Item 5, so a row cannot update the record
    // of another.
    for (std::size_t k = 0; k < cases.size(); ++k)
        rows.push_back({QStringLiteral("Item %1").arg(k), cases[k].type, cases[k].price});
    fg3 = mappedGrid({u"Item Name"_qs, u"Item Type"_qs, u"Price or %"_qs}, rows);
    ASSERT_TRUE(import(WriteItemList, QStringLiteral("Item List")));
    const QStringList s = statuses();
    ASSERT_EQ(s.size(), int(cases.size()));
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(cases[k].type.toStdString());
        EXPECT_EQ(s[int(k)], cases[k].status);
        // The record must exist exactly when the row says Imported: Item 0 to Item 3 are found,
        // Item 4 and Item 5 are not.
        EXPECT_EQ(find(app->Items(), QStringLiteral("Item %1").arg(k)) != nullptr, cases[k].status == u"Imported");
    }
}

// Adds nothing to the fixture; it gives the employee and other-name tests a suite name of their
// own.
class PeopleLists : public ListImportFixture {};

TEST_F(PeopleLists, EmployeesImportNewThenUpdateWithoutHalfWrittenRows)
{
    fg3 = csvGrid(fixture("employees.csv"));
    ASSERT_TRUE(import(WriteEmployeeList, QStringLiteral("Employee List")));
    EXPECT_EQ(statuses(), QStringList(2, txn::kImportedStatus));
    // The log shows only the last four characters of a social security number.
    EXPECT_FALSE(log.entries().join(u'\n').contains(u"123-45-6789"_qs));

    // The record is looked up by its full name, with the middle initial between first and last
    // name.
    objlib::RecordPtr dana = find(app->Employees(), u"Dana Q Reyes"_qs);
    ASSERT_NE(dana, nullptr);
    EXPECT_EQ(dana->text(u"SSN"), u"123-45-6789"_qs);
    EXPECT_EQ(dana->integer(u"Gender"), 2);
    EXPECT_EQ(dana->text(u"Notes"), u"."_qs); // new, no notes cell, library 13.0
    EXPECT_EQ(dana->date(u"BirthDate"), QDate(1985, 4, 12));
    EXPECT_EQ(dana->Address().text(u"City"), u"Riverton"_qs);
    const objlib::RecordPtr lee = find(app->Employees(), u"Lee Park"_qs);
    ASSERT_NE(lee, nullptr);
    EXPECT_EQ(lee->integer(u"Gender"), 1);
    EXPECT_EQ(lee->text(u"Notes"), u"Night shift"_qs);

    // Set before the second import, where both employees already exist.
    options.chkListUpdate.checked = true;
    fg3 = csvGrid(fixture("employees_update.csv"));
    ASSERT_TRUE(import(WriteEmployeeList, QStringLiteral("Employee List")));
    const QStringList s = statuses();
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(s[0], txn::kImportedStatus);
    // One bad cell fails its own row only; the row before it is still imported. The status names
    // the column and repeats the cell.
    EXPECT_EQ(s[1], u"\"Date Hired\" is not a date: not a date"_qs);
    // Read again from the company file, so the checks look at what the update stored.
    dana = find(app->Employees(), u"Dana Q Reyes"_qs);
    EXPECT_FALSE(dana->IsActive());
    EXPECT_EQ(dana->text(u"SSN"), u"123-45-6789"_qs); // found: name, SSN and gender stay
    EXPECT_EQ(dana->integer(u"Gender"), 2);
    EXPECT_EQ(dana->date(u"ReleasedDate"), QDate(2024, 6, 30));
    EXPECT_EQ(dana->text(u"Notes"), u"Left for school"_qs);
    EXPECT_EQ(dana->Address().text(u"City"), u"Riverton"_qs); // addresses not updated
    // The failed row wrote nothing, not even the cells before the bad date.
    EXPECT_EQ(find(app->Employees(), u"Lee Park"_qs)->text(u"Phone"), QString());
    EXPECT_TRUE(exceptionsOccurred);
}

TEST_F(PeopleLists, TheDotNoteComesWithLibraryElevenOnly)
{
    // One version on each side of the limit: 10.0 leaves the notes empty, 11.0 puts in a dot. The
    // grid has no notes column, which is the case where the dot applies.
    for (const auto& [version, note] : {std::pair{u"10.0"_qs, QString()}, std::pair{u"11.0"_qs, u"."_qs}}) {
        SCOPED_TRACE(version.toStdString());
        objlib::CompanyFileFacts facts;
        facts.VersionNumber = version;
        // The version is part of the facts the company file is opened with, so it has to be set
        // before this call.
        open(facts);
        fg3 = mappedGrid({u"First Name"_qs, u"Last Name"_qs}, {{u"Ann"_qs, u"Lowe"_qs}});
        ASSERT_TRUE(import(WriteEmployeeList, QStringLiteral("Employee List")));
        EXPECT_EQ(find(app->Employees(), u"Ann Lowe"_qs)->text(u"Notes"), note);
    }
}

TEST_F(PeopleLists, OtherNamesImportNewThenKeepTheirNotes)
{
    fg3 = csvGrid(fixture("othernames.csv"));
    ASSERT_TRUE(import(WriteOtherNameList, QStringLiteral("Other Name List")));
    EXPECT_EQ(statuses(), QStringList(2, txn::kImportedStatus));
    objlib::RecordPtr water = find(app->OtherNames(), u"City Water Dept"_qs);
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->text(u"Notes"), u"Pays quarterly"_qs);
    EXPECT_EQ(water->Address().text(u"Country"), u"USA"_qs);
    EXPECT_EQ(water->text(u"AccountNumber"), u"W-77"_qs);
    EXPECT_EQ(find(app->OtherNames(), u"Pat Owner"_qs)->text(u"MiddleName"), u"J"_qs);

    // This test leaves chkListUpdate as it is, unlike the employee test, and the existing name is
    // updated all the same.
    fg3 = csvGrid(fixture("othernames_update.csv"));
    ASSERT_TRUE(import(WriteOtherNameList, QStringLiteral("Other Name List")));
    EXPECT_EQ(statuses(), QStringList(1, txn::kImportedStatus));
    water = find(app->OtherNames(), u"City Water Dept"_qs);
    EXPECT_EQ(water->text(u"Notes"), u"Pays quarterly"_qs);
    EXPECT_FALSE(water->IsActive());
    EXPECT_EQ(water->text(u"Contact"), u"Service desk"_qs);
    EXPECT_EQ(water->text(u"CompanyName"), u"City of Riverton"_qs);
    // Other names do have their address updated when found: the country goes from USA to Canada.
    // Employees keep theirs.
    EXPECT_EQ(water->Address().text(u"Line1"), u"1 River Rd"_qs);
    EXPECT_EQ(water->Address().text(u"Country"), u"Canada"_qs);
    EXPECT_FALSE(exceptionsOccurred);
    // The closing message is the last thing the prompter was given.
    EXPECT_EQ(lastSaid(), u"Other Name Lists Imported to QuickBooks."_qs);
}

} // namespace
} // namespace hvn::listimport::test
