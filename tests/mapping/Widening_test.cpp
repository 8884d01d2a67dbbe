/*
 * Checks how the field lists of each import type grow beyond their base captions, depending on
 * edition, version, company facts and custom fields. Most tests fill a CatalogueInput, build the
 * lists through startUp() or buildFieldLists(), and compare captions near the end of a list,
 * because order matters as much as presence. Lists can be built in start-up order or in
 * options-save order, and some tests compare the two. The last test runs both orders over a large
 * set of configurations and checks the rules that hold for all of them.
 */
#include "CatalogueTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace hvn::mapping;
using namespace hvn::mapping::test;

namespace {

FieldLists startUp(const CatalogueInput& in)
{
    // Keeps only the lists; a test that needs the errors or the SDK flag calls buildFieldLists()
    // itself.
    return buildFieldLists(in, BuildOrder::StartUp).lists;
}

// The base list without its last caption, then the given captions.
QStringList baseThen(const FieldList& base, std::initializer_list<const char*> added, bool dropLast)
{
    // Works on a copy of the captions. Dropping the last one serves lists whose closing caption
    // has to move behind the new ones, in which case the caller names it again at the end of the
    // added captions.
    QStringList out = base.captions();
    if (dropLast)
        out.removeLast();
    out += qsl(added);
    return out;
}

TEST(Widening, WorkedExampleOfAUsInvoiceWithUnitsAndSites)
{
    CatalogueInput in = company("US", 10.0f);
    in.facts.UseUOM = in.facts.InventorySites = true;
    const FieldList base = buildBaseFieldLists(in).lists[ListId::Invoice];
    // One caption is dropped and eight are added, so the list grows by seven, and Sales Tax Code
    // closes it again.
    EXPECT_EQ(startUp(in)[ListId::Invoice].captions(),
              baseThen(base,
                       {"To Be E-Mailed", "Other", "Other1", "Other2", "Unit of Measure", "AR Account", "Inventory Site",
                        "Sales Tax Code"},
                       true));
}

TEST(Widening, CanadianBillByVersionUnitsAndSites)
{
    CatalogueInput in = company("CA", 6.0f);
    const FieldList base6 = buildBaseFieldLists(in).lists[ListId::Bill];
    // Nothing is dropped here: the four tax captions simply follow the whole base list.
    EXPECT_EQ(startUp(in)[ListId::Bill].captions(),
              baseThen(base6, {"Tax1Total", "Tax2Total", "AmountIncludesVAT", "Sales Tax Code"}, false));

    in = company("CA", 7.0f);
    in.facts.UseUOM = true;
    const FieldList withUom = startUp(in)[ListId::Bill];
    const int uom = withUom.indexOf(QStringLiteral("Unit of Measure"));
    // On a Canadian bill the unit goes right behind the items' tax code, well ahead of the account
    // and tax captions that close the list.
    EXPECT_EQ(withUom.at(uom - 1).name, QStringLiteral("Items Sales Tax Code"));
    EXPECT_EQ(tail(withUom, 5), qsl({"AP Account", "Tax1Total", "Tax2Total", "AmountIncludesVAT", "Sales Tax Code"}));

    in = company("CA", 10.0f);
    in.facts.InventorySites = true;
    // Here the site follows Sales Tax Code, whereas on the US invoice above it comes before it.
    // The closing place of Sales Tax Code is therefore a rule for the sales lists, not for bills.
    EXPECT_EQ(tail(startUp(in)[ListId::Bill], 2), qsl({"Sales Tax Code", "Inventory Site"}));
}

TEST(Widening, UnitOfMeasurePlacesByEdition)
{
    CatalogueInput us = company("US", 7.0f);
    us.facts.UseUOM = true;
    // The unit is put in front of Items Billable rather than appended, so the US list keeps its
    // closing caption.
    EXPECT_EQ(tail(startUp(us)[ListId::Check], 2), qsl({"Unit of Measure", "Items Billable"}));

    CatalogueInput uk = company("UK", 7.0f);
    uk.facts.UseUOM = true;
    // In the UK check the items' tax code comes after the unit, the reverse of the Canadian bill.
    // The two orders have to be kept separately.
    EXPECT_EQ(tail(startUp(uk)[ListId::Check], 6), qsl({"Unit of Measure", "Items Sales Tax Code", "Tax1Total", "Tax2Total",
                                                        "AmountIncludesVAT", "Sales Tax Code"}));

    const FieldLists lists = startUp(us);
    EXPECT_EQ(lists[ListId::ItemAssembly].last().name, QStringLiteral("Unit of Measure"));
    // With units on, the unit takes the closing place in the assembly list and the tax code is
    // gone from it. The last check of this test shows the tax code back once units are off.
    EXPECT_FALSE(lists[ListId::ItemAssembly].contains(kSalesTaxCode));
    EXPECT_FALSE(lists[ListId::InvoiceCreditMemo].contains(QStringLiteral("Unit of Measure")));
    for (ListId id : {ListId::Estimate, ListId::CreditMemo, ListId::SalesOrder, ListId::Invoice,
                      ListId::InvoiceLinkSalesOrder, ListId::SalesReceipt, ListId::ItemList, ListId::ItemReceipt})
        EXPECT_TRUE(lists[id].contains(QStringLiteral("Unit of Measure"))) << listName(id).toStdString();
    EXPECT_EQ(tail(lists[ListId::ItemList], 2), qsl({"Manuf Part Number", "Unit of Measure"}));

    // The lists above were already built, so clearing the flag only affects the call that follows.
    us.facts.UseUOM = false;
    EXPECT_EQ(startUp(us)[ListId::ItemAssembly].last().name, kSalesTaxCode);
}

TEST(Widening, EditionCurrencyCaptions)
{
    CatalogueInput in = company("CA", 8.0f);
    in.facts.NonUSMultiCurrency = true;
    const FieldLists before = buildBaseFieldLists(in).lists;
    const FieldLists lists = startUp(in);
    EXPECT_EQ(tail(lists[ListId::CustomerList], 1), qsl({"Currency"}));
    EXPECT_EQ(tail(lists[ListId::VendorList], 1), qsl({"Currency"}));
    for (ListId id : {ListId::SalesOrder, ListId::InvoiceLinkSalesOrder, ListId::VendorCredit}) {
        SCOPED_TRACE(listName(id).toStdString());
        EXPECT_TRUE(lists[id].contains(QStringLiteral("Currency")));
        // With the non-US currency fact alone, these lists get the currency but no rate.
        EXPECT_FALSE(lists[id].contains(QStringLiteral("Exchange Rate")));
    }
    EXPECT_FALSE(lists[ListId::ItemReceiptBill].contains(QStringLiteral("Currency")));
    // The list still grows by four captions, none of which is the currency, so the size is checked
    // against the base list.
    EXPECT_EQ(lists[ListId::ItemReceiptBill].size(), before[ListId::ItemReceiptBill].size() + 4);
}

TEST(Widening, ReceivableAccountByEditionAndSwitch)
{
    CatalogueInput ca = company("CA", 8.0f);
    ca.nonUSARAccount = true;
    const FieldLists base = buildBaseFieldLists(ca).lists;
    const FieldLists lists = startUp(ca);
    for (ListId id : {ListId::Invoice, ListId::InvoiceLinkSalesOrder, ListId::CreditMemo}) {
        SCOPED_TRACE(listName(id).toStdString());
        // The first caption added after the ones _7 added.
        const int at = lists[id].indexOf(QStringLiteral("AR Account"));
        // indexOf() gives -1 for a missing caption, so this stops the test before at - 1 is used
        // as an index.
        ASSERT_GE(at, 1);
        EXPECT_EQ(lists[id].at(at - 1).name, QStringLiteral("Other2"));
    }
    // Outside the US the combined invoice and credit memo list is left out even with the switch
    // on; the US loop below expects the account there too.
    EXPECT_FALSE(lists[ListId::InvoiceCreditMemo].contains(QStringLiteral("AR Account")));

    // Both values of the switch must give the same US result, since it only matters to the other
    // editions.
    for (bool sw : {false, true}) {
        CatalogueInput us = company("US", 8.0f);
        us.nonUSARAccount = sw;
        const FieldLists usLists = startUp(us);
        for (ListId id : {ListId::Invoice, ListId::InvoiceLinkSalesOrder, ListId::CreditMemo, ListId::InvoiceCreditMemo})
            EXPECT_EQ(tail(usLists[id], 2), qsl({"AR Account", "Sales Tax Code"})) << listName(id).toStdString();
    }
}

TEST(Widening, SalesTaxCountryOnlyForUkSessionsFromVersionEleven)
{
    for (float v : {10.0f, 11.0f}) {
        CatalogueInput in = company("UK", v);
        // Needed for the Exchange Rate caption that the version 11 check measures from.
        in.facts.MultiCurrency = true;
        const FieldLists lists = startUp(in);
        for (ListId id : kSalesLists) {
            SCOPED_TRACE(listName(id).toStdString() + " v" + std::to_string(v));
            if (v < 11.0f) {
                EXPECT_FALSE(lists[id].contains(QStringLiteral("Sales Tax Country")));
            } else {
                // The country must stand directly behind the rate. If both captions were missing,
                // this would compare -1 with 0 and still fail.
                EXPECT_EQ(lists[id].indexOf(QStringLiteral("Sales Tax Country")),
                          lists[id].indexOf(QStringLiteral("Exchange Rate")) + 1);
            }
        }
    }
}

TEST(Widening, SerialNumbersOnPurchasesOnly)
{
    CatalogueInput in = company("US", 11.0f);
    const FieldLists without = startUp(in);
    in.facts.PurchaseSerialLot = true;
    const FieldLists with = startUp(in);
    for (ListId id : kSalesLists)
        EXPECT_EQ(with[id], without[id]) << listName(id).toStdString();
    for (ListId id : {ListId::Bill, ListId::Check, ListId::ItemReceipt, ListId::CreditCardCharge})
        EXPECT_EQ(with[id].last().name, QStringLiteral("Serial/Lot Number")) << listName(id).toStdString();
}

TEST(Widening, StartUpAndOptionsSaveAgreeBarTheCustomFieldOrder)
{
    CatalogueInput in = company("US", 11.0f);
    // Serial numbers are switched on for purchases only, while the custom field belongs to
    // customers. The two build orders therefore still agree here; they part further down, once
    // sales lists carry serial numbers too.
    in.facts.UseUOM = in.facts.MultiCurrency = in.facts.InventorySites = in.facts.PurchaseSerialLot = true;
    in.customFields = true;
    in.customFieldDefs = {{CustomFieldDef::Kind::Customer, QStringLiteral("Region")}};
    EXPECT_EQ(buildFieldLists(in, BuildOrder::StartUp).lists, buildFieldLists(in, BuildOrder::OptionsSave).lists);

    // Saving twice gives the same lists.
    const CatalogueResult first = buildFieldLists(in, BuildOrder::OptionsSave);
    // The first result is handed back in as the lists to start from, so a step that appended to
    // them instead of rebuilding would show up as repeated captions.
    EXPECT_EQ(buildFieldLists(in, BuildOrder::OptionsSave, first.lists).lists, first.lists);

    in.facts.SalesSerialLot = true;
    const FieldList start = buildFieldLists(in, BuildOrder::StartUp).lists[ListId::Invoice];
    const FieldList save = buildFieldLists(in, BuildOrder::OptionsSave).lists[ListId::Invoice];
    // Start-up adds serial numbers before custom fields and the options save does it the other way
    // round. Both then put Sales Tax Code last.
    EXPECT_EQ(tail(start, 3), qsl({"Serial/Lot Number", "cfc-Region", "Sales Tax Code"}));
    EXPECT_EQ(tail(save, 3), qsl({"cfc-Region", "Serial/Lot Number", "Sales Tax Code"}));
}

TEST(Widening, OptionsSaveReadsTheVersionForTheSdkSixStep)
{
    CatalogueInput in = company("US", 7.0f);
    // The flag contradicts version 7 on purpose. The base lists go by the flag and leave out
    // Other, while the options save works the answer out from the version, reports it as true and
    // adds the caption.
    in.facts.SdkAtLeast6 = false;
    EXPECT_FALSE(buildBaseFieldLists(in).lists[ListId::Estimate].contains(QStringLiteral("Other")));
    const CatalogueResult r = buildFieldLists(in, BuildOrder::OptionsSave);
    EXPECT_TRUE(r.sdkAtLeast6);
    EXPECT_TRUE(r.lists[ListId::Estimate].contains(QStringLiteral("Other")));
}

TEST(Widening, SilentSessionReportsTheMultiCurrencyStepWithoutALineNumber)
{
    CatalogueInput in = company("US", 13.0f);
    in.facts.MultiCurrency = true;
    const FieldLists good = startUp(in);
    // With no version set, the build runs into errors. The good lists made just before are passed
    // in as the ones already in place.
    in.qbxmlVersion.reset();
    const CatalogueResult r = buildFieldLists(in, BuildOrder::StartUp, good);
    // Stops the test here if the count is off, since both entries are indexed below. The general
    // step reports first and the multi-currency step second.
    ASSERT_EQ(r.errors.size(), 2u);
    EXPECT_EQ(r.errors[0].title, QStringLiteral("Error in frmVizad: Sub LoadQBFields"));
    EXPECT_EQ(r.errors[1].title, QStringLiteral("Error in frmVizad: Sub LoadQBFields_8_MultiCurrency"));
    // This message must lack the line prefix and close with two carriage returns and error number
    // 0, so the text is checked at both ends.
    EXPECT_FALSE(r.errors[1].text.startsWith(QLatin1String("Line:")));
    EXPECT_TRUE(r.errors[1].text.endsWith(QLatin1String("\r\r(Error #0)")));
}

TEST(CustomFields, CaptionsStayWholeAndAreNeverAddedTwice)
{
    CatalogueInput in = company("US", 13.0f);
    in.customFields = true;
    // The names hold a comma, an asterisk, a bar and a caret, characters that could be mistaken
    // for separators or marks. One customer field is defined twice, and Color exists for both an
    // item and a customer.
    in.customFieldDefs = {{CustomFieldDef::Kind::Customer, QStringLiteral("Region, North")},
                          {CustomFieldDef::Kind::Customer, QStringLiteral("Region, North")},
                          {CustomFieldDef::Kind::Vendor, QStringLiteral("Rating *")},
                          {CustomFieldDef::Kind::Item, QStringLiteral("Color")},
                          {CustomFieldDef::Kind::Customer, QStringLiteral("Color")},
                          {CustomFieldDef::Kind::Employee, QStringLiteral("A|B^C")}};
    const CatalogueResult r = buildFieldLists(in, BuildOrder::StartUp);
    const FieldLists& lists = r.lists;

    int customerLists = 0;
    int itemLists = 0;
    for (int i = 0; i < kListCount; ++i) {
        const FieldList& l = lists[ListId(i)];
        const QStringList names = l.names();
        EXPECT_LE(names.count(QStringLiteral("cfc-Region, North")), 1) << listName(ListId(i)).toStdString();
        // The prefix tells the two Color fields apart: the customer's appears as cfc-Color in six
        // lists and the item's as cfi-Color in nine.
        customerLists += names.count(QStringLiteral("cfc-Color"));
        itemLists += names.count(QStringLiteral("cfi-Color"));
    }
    EXPECT_EQ(customerLists, 6);
    EXPECT_EQ(itemLists, 9);
    EXPECT_TRUE(lists[ListId::Invoice].contains(QStringLiteral("cfc-Region, North")));
    EXPECT_EQ(lists[ListId::Invoice].last().name, kSalesTaxCode);

    const FieldList& vendors = lists[ListId::VendorList];
    const int rating = vendors.indexOf(QStringLiteral("cfv-Rating *"));
    ASSERT_GE(rating, 0);
    // The asterisk belongs to the field's own name and must not turn it into a required field.
    EXPECT_FALSE(vendors.at(rating).required);
    EXPECT_TRUE(lists[ListId::EmployeeList].contains(QStringLiteral("cfe-A|B^C")));
    // Custom fields are placed ahead of the closing caption, so this list still ends with Items
    // Class.
    EXPECT_EQ(lists[ListId::PurchaseOrder].last().name, QStringLiteral("Items Class"));
    EXPECT_EQ(lists[ListId::ItemAssembly].last().name, kSalesTaxCode);
    for (ListId id : {ListId::InvoiceLinkSalesOrder, ListId::InvoiceCreditMemo, ListId::StatementCharge})
        EXPECT_FALSE(lists[id].contains(QStringLiteral("cfc-Color"))) << listName(id).toStdString();

    // Three customer definitions were given, the repeated Region, North and Color. The collected
    // names keep the repeat, although each list shows the field at most once.
    EXPECT_EQ(r.customFieldNames.customer.size(), 3u);
    EXPECT_TRUE(r.customFieldNames.hasVendor());
}

TEST(CustomFields, NoDefinitionsStillMovesTheTrailingCaptions)
{
    CatalogueInput in = company("US", 7.0f);
    in.facts.UseUOM = true;
    in.customFields = true;
    const FieldLists lists = startUp(in);
    EXPECT_EQ(lists[ListId::PurchaseOrder].last().name, QStringLiteral("Items Class"));
    // Compare the units test above: with custom fields off, the same company's assembly list ends
    // with the unit and has no tax code. Switching custom fields on brings the tax code back
    // behind the unit, even with nothing defined.
    EXPECT_EQ(tail(lists[ListId::ItemAssembly], 2), qsl({"Unit of Measure", "Sales Tax Code"}));
}

void expectUniqueAndTaxCodeLast(const FieldLists& lists, const std::string& trace)
{
    for (int i = 0; i < kListCount; ++i) {
        QStringList names = lists[ListId(i)].names();
        // Sorting a copy brings equal names together, so one pass over neighbours finds any
        // repeat: A, B, A becomes A, A, B. The list itself keeps its order.
        std::sort(names.begin(), names.end());
        if (std::adjacent_find(names.begin(), names.end()) != names.end())
            ADD_FAILURE() << trace << ": " << listName(ListId(i)).toStdString() << " repeats a field";
    }
    for (ListId id : kSalesLists)
        if (lists[id].last().caption() != kSalesTaxCode)
            ADD_FAILURE() << trace << ": " << listName(id).toStdString() << " ends with "
                          << lists[id].last().caption().toStdString();
}

TEST(Widening, EveryConfigurationKeepsCaptionsUniqueAndSalesTaxCodeLast)
{
    int configurations = 0;
    forEachConfiguration([&](const CatalogueInput& in, const QString& trace) {
        ++configurations;
        const FieldLists start = buildFieldLists(in, BuildOrder::StartUp).lists;
        const FieldLists save = buildFieldLists(in, BuildOrder::OptionsSave).lists;
        // Failures are added without stopping, so one run reports every configuration that breaks
        // a rule, and the trace says which one and in which build order.
        expectUniqueAndTaxCodeLast(start, trace.toStdString() + " start-up");
        expectUniqueAndTaxCodeLast(save, trace.toStdString() + " save");
        // The two orders differ only where both serial numbers and custom fields apply.
        if (!(in.customFields && (in.facts.SalesSerialLot || in.facts.PurchaseSerialLot)) && start != save)
            ADD_FAILURE() << trace.toStdString() << ": start-up and options save differ";
    });
    // Guards against a loop that visits few or no configurations, which would otherwise pass
    // without checking anything.
    EXPECT_GT(configurations, 5000);
}

} // namespace
