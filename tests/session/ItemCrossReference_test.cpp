/*
 * Checks how items are loaded and found by the value of a custom field or by name, in one query
 * per item type or in name slices. The fixture saves a fixed set of items in a file for a given
 * country, and the country decides whether sales tax items join the item table or go to a separate
 * tax table. Lookups use column 1 for the field's value and column 0 for the name. The status
 * texts are counted exactly, so they show how many queries a load announces.
 */
#include "SessionFixture.h"
#include "session/ItemCrossReference.h"

namespace hvn::session::test {

class ItemXRef : public SessionFixture {
protected:
    // Hides the base class's open, hence the qualified call inside. The file must be open before
    // app->Items() is used, and each call starts again with a new file.
    void open(const QString& country)
    {
        objlib::CompanyFileFacts facts;
        facts.Country = country;
        SessionFixture::open(facts);
        objlib::ItemManager& items = app->Items();
        // Bolt shares SKU-1 with Zinc Plating. Bolt comes first both by name and by saving order,
        // so the later expectation of Zinc Plating can only come from the order in which item
        // types are loaded.
        saveItem(items.AddInventory(QStringLiteral("Bolt"), QStringLiteral("Sales"), QStringLiteral("Cost of Goods Sold"),
                                    QStringLiteral("Inventory Asset"), {}, 1, {}, 2, {}, 0, {}),
                 QStringLiteral("SKU-1"));
        saveItem(items.AddServiceSalesOrPurchase(QStringLiteral("Zinc Plating"), {}, {}, 5, QStringLiteral("Sales"), {}),
                 QStringLiteral("SKU-1"));
        saveItem(items.AddServiceSalesOrPurchase(QStringLiteral("Install"), {}, {}, 5, QStringLiteral("Sales"), {}),
                 QStringLiteral("SKU-2"));
        // The leading blank is stored on purpose: a lookup trims its input to "SKU-3", which does
        // not equal " SKU-3".
        saveItem(items.AddServiceSalesOrPurchase(QStringLiteral("Padded"), {}, {}, 5, QStringLiteral("Sales"), {}),
                 QStringLiteral(" SKU-3"));
        saveItem(items.AddServiceSalesOrPurchase(QStringLiteral("No Code"), {}, {}, 5, QStringLiteral("Sales"), {}), {});
        saveItem(items.AddSubtotal(QStringLiteral("Subtotal"), {}), QStringLiteral("SKU-9"));
        saveItem(items.AddSalesTax(QStringLiteral("State Tax"), {}, 6, {}), QStringLiteral("SKU-8"));
    }

    // An empty code leaves the custom field untouched. The ASSERT ends only this helper, so after
    // a failed save the caller goes on with its next item.
    void saveItem(objlib::RecordPtr r, const QString& code)
    {
        if (!code.isEmpty())
            r->CustomFields().Item(QStringLiteral("Code")).Value = code;
        ASSERT_TRUE(app->Items().Save(r)) << app->Items().Errors().messages().join(u';').toStdString();
    }

    // Replaces the base SetUp without calling it; open does the work of creating the file.
    void SetUp() override { open(QStringLiteral("US")); }
};

TEST_F(ItemXRef, BothLoadsFindItemsByCustomFieldAndByName)
{
    for (bool byRanges : {false, true}) {
        SCOPED_TRACE(byRanges);
        // A new object for each pass, so rows from the plain load cannot answer for the sliced
        // one.
        ItemCrossReference x(context(), options, QStringLiteral("US"));
        ASSERT_TRUE(byRanges ? x.GetItemCustomFieldMap_A_Z(QStringLiteral("Code"))
                             : x.GetItemCustomFieldMap(QStringLiteral("Code")));
        EXPECT_EQ(x.items().rowCount(), 8); // the seven made here and the new file's "Sales Tax" item
        // Equal values: the service item is loaded before the inventory part.
        EXPECT_EQ(x.GetItemCustomFieldFromArray(QStringLiteral(" sku-1 "), 1), QStringLiteral("Zinc Plating"));
        EXPECT_EQ(x.GetItemCustomFieldFromArray(QStringLiteral("SKU-2"), 1), QStringLiteral("Install"));
        EXPECT_EQ(x.GetItemCustomFieldFromArray(QStringLiteral("SKU-3"), 1), QString());
        EXPECT_EQ(x.GetItemCustomFieldFromArray(QStringLiteral("SKU-9"), 1), QString()); // subtotal: no value kept
        // Tax items behave like the subtotal: the stored code finds nothing, and only the name,
        // asked in column 0 below, does.
        EXPECT_EQ(x.GetItemCustomFieldFromArray(QStringLiteral("SKU-8"), 1), QString());
        EXPECT_EQ(x.GetItemCustomFieldFromArray(QStringLiteral("state tax"), 0), QStringLiteral("State Tax"));
        EXPECT_EQ(x.GetItemCustomFieldFromArray(QStringLiteral("BOLT"), 0), QStringLiteral("Bolt"));
        EXPECT_EQ(statuses.back(), QStringLiteral("Idle"));
    }
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(ItemXRef, StatusTextsCarryTheSuffixChosenOnce)
{
    options.chkNoAddItems.checked = true;
    ItemCrossReference x(context(), options, QStringLiteral("US"));
    ASSERT_TRUE(x.GetItemCustomFieldMap(QString()));
    EXPECT_EQ(statuses.front(), QStringLiteral("Loading Item Service to verify import items exists in QuickBooks..."));
    // Nine loading texts, one for each kind of item announced, and the closing "Idle".
    EXPECT_EQ(statuses.size(), 10);

    statuses.clear();
    // Unticked while x lives on: the next load must pick its suffix from the option's present
    // value.
    options.chkNoAddItems.checked = false;
    ASSERT_TRUE(x.GetItemCustomFieldMap_A_Z(QString()));
    // The first slice of each kind shows no range, so the letters begin at index 1 and the 26
    // texts of the service items end at index 25.
    EXPECT_EQ(statuses[0], QStringLiteral("Loading Service Items for cross reference..."));
    EXPECT_EQ(statuses[1], QStringLiteral("Loading Service Items A to B for cross reference..."));
    EXPECT_EQ(statuses[25], QStringLiteral("Loading Service Items Y to Z for cross reference..."));
    // Nine kinds with 26 slices each and one "Idle", 235 texts in all.
    EXPECT_EQ(statuses.size(), 9 * 26 + 1);
}

// A tax group stands where a tax item may: both loads list it with the tax items, and say
// nothing more of it in the status bar.
TEST_F(ItemXRef, SalesTaxGroupsAreListedWithTheTaxItems)
{
    objlib::RecordPtr group = app->Items().AddSalesTaxGroup(QStringLiteral("Metro Group"), {});
    // State Tax was saved by open, so the group can name it as a component.
    group->ComponentLines().AddComponent(1, QStringLiteral("State Tax"));
    saveItem(group, {});
    for (bool byRanges : {false, true}) {
        SCOPED_TRACE(byRanges);
        statuses.clear();
        ItemCrossReference x(context(), options, QStringLiteral("US"));
        ASSERT_TRUE(byRanges ? x.GetItemCustomFieldMap_A_Z(QString()) : x.GetItemCustomFieldMap(QString()));
        EXPECT_EQ(x.GetItemCustomFieldFromArray(QStringLiteral("metro group"), 0), QStringLiteral("Metro Group"));
        // The same totals as without a group, 10 and 235, because reading the groups adds no text.
        EXPECT_EQ(statuses.size(), byRanges ? 9u * 26 + 1 : 10u);
    }
}

// Outside the US the tax items and groups are read apart, and only they.
TEST_F(ItemXRef, ANonUSFileLoadsNoSalesTaxItems)
{
    for (const QString& country : {QStringLiteral("UK"), QStringLiteral("CA")}) {
        SCOPED_TRACE(country.toStdString());
        // Puts a new file for this country in place of the US file from SetUp, and of the previous
        // country's on the second pass.
        open(country);
        objlib::RecordPtr group = app->Items().AddSalesTaxGroup(QStringLiteral("Metro Group"), {});
        group->ComponentLines().AddComponent(1, QStringLiteral("State Tax"));
        saveItem(group, {});
        ItemCrossReference x(context(), options, country);
        ASSERT_TRUE(x.GetItemCustomFieldMap(QStringLiteral("Code")));
        // The tax item is absent here although open saved it, while Bolt, from the same load, is
        // present.
        EXPECT_EQ(x.GetItemCustomFieldFromArray(QStringLiteral("State Tax"), 0), QString());
        EXPECT_EQ(x.GetItemCustomFieldFromArray(QStringLiteral("Bolt"), 0), QStringLiteral("Bolt"));
        for (bool byRanges : {false, true}) {
            ASSERT_TRUE(x.GetSalesTaxItemMap(byRanges));
            // State Tax and Metro Group. The count stays 2 on the second pass, so a load has to
            // replace the earlier rows and not append to them.
            EXPECT_EQ(x.taxItems().rowCount(), 2);
            EXPECT_EQ(x.taxItems().lookup(QStringLiteral("state tax"), 0), QStringLiteral("State Tax"));
            EXPECT_EQ(x.taxItems().lookup(QStringLiteral("Metro Group"), 0), QStringLiteral("Metro Group"));
            // Loading the tax table must leave the item table as it was.
            EXPECT_EQ(x.GetItemCustomFieldFromArray(QStringLiteral("Bolt"), 0), QStringLiteral("Bolt"));
        }
    }
}

TEST_F(ItemXRef, AFailedLoadIsReportedAndEndsIdle)
{
    ItemCrossReference x(context(), options, QStringLiteral("US"));
    app->Session().CloseSession();
    EXPECT_FALSE(x.GetItemCustomFieldMap(QStringLiteral("Code")));
    EXPECT_FALSE(x.GetItemCustomFieldMap_A_Z(QStringLiteral("Code")));
    // Column 5 does not exist in the table, so this lookup adds the third message.
    EXPECT_EQ(x.GetItemCustomFieldFromArray(QStringLiteral("Bolt"), 5), QString());
    ASSERT_EQ(prompter.asked().size(), 3u);
    // This title is spelled "GetItemCustFieldMap", shorter than the method's name, and is matched
    // as a whole.
    EXPECT_EQ(prompter.asked()[0].title, QStringLiteral("Error in frmVizad: Function GetItemCustFieldMap"));
    EXPECT_EQ(prompter.asked()[1].title, QStringLiteral("Error in frmVizad: Function GetItemCustomFieldMap_A_Z"));
    EXPECT_EQ(prompter.asked()[2].title, QStringLiteral("Error in frmVizad: Function GetItemCustomFieldFromArray"));
    EXPECT_EQ(statuses.back(), QStringLiteral("Idle"));
}

} // namespace hvn::session::test
