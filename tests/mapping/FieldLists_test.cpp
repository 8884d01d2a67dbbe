/*
 * Pins down which captions each import list holds, in what order, and which conditions add, rename
 * or remove them. Most tests start from company(), change a few options, run buildBaseFieldLists()
 * and compare sizes, neighbours or whole caption lists. Some follow the build itself: the lists
 * are made in a fixed order, the Bill list reads the version partway through, and lists after that
 * point depend on what the read gave. The last tests cover the import type entries and the small
 * grammar of marks within a caption. Expected sizes are literal numbers, so adding a caption means
 * updating them here.
 */
#include "CatalogueTestSupport.h"

#include <gtest/gtest.h>

using namespace hvn::mapping;
using namespace hvn::mapping::test;

namespace {

// One row of the count table: setup changes a plain US input, and counts holds the sizes expected
// afterwards.
struct CountCase {
    const char* name;
    std::function<void(CatalogueInput&)> setup;
    // Sales Receipt, Invoice, Invoice Link Sales Order, Sales Order, Estimate, Credit Memo,
    // Invoice Credit Memo, Statement Charge.
    std::array<int, 8> counts;
};

// Switches on the sales options for the count table. ItemAcct is a parameter because one case
// leaves it off while all the others are on.
void allSalesOptions(CatalogueInput& in, bool itemAcct)
{
    in.addrLine5 = in.custCompany = in.creditCardFields = in.useAmount = in.ecommerce = true;
    in.itemAcct = itemAcct;
    // Only this country and the flag below are replaced. The version, the session country and
    // NonUSEdition keep what company() derived for US at 5.0.
    in.facts.Country = QStringLiteral("CA");
    in.facts.SdkAtLeast6 = true;
}

TEST(SalesLists, CaptionCountsOfEachLayout)
{
    // The column layout adds 90 captions to six of the lists. For the Sales Receipt list, 65 in
    // rows becomes 155 in columns; for Invoice, 65 less the item account is 64, which becomes 154.
    // The Credit Memo and Statement Charge lists stay at 56 and 11 in both layouts.
    const std::vector<CountCase> cases = {
        {"every condition off, rows", [](CatalogueInput&) {}, {48, 47, 48, 46, 45, 46, 48, 11}},
        {"all on, rows", [](CatalogueInput& in) { allSalesOptions(in, true); }, {65, 65, 66, 63, 55, 56, 65, 11}},
        {"all on but ItemAcct, columns",
         [](CatalogueInput& in) {
             allSalesOptions(in, false);
             in.fileType = ItemLayout::Columns;
         },
         {155, 154, 155, 153, 145, 56, 154, 11}},
        {"only e-commerce, columns",
         [](CatalogueInput& in) {
             // E-commerce alone accounts for 4 captions, seen in the Credit Memo list growing from
             // 46 to 50. Sales Receipt grows from 48 by those 4 and the 90 of the columns to 142.
             in.ecommerce = true;
             in.fileType = ItemLayout::Columns;
         },
         {142, 141, 142, 140, 139, 50, 142, 11}},
    };
    // The order must match that of the counts, since both are read with the same index.
    const ListId ids[] = {ListId::SalesReceipt, ListId::Invoice,    ListId::InvoiceLinkSalesOrder, ListId::SalesOrder,
                          ListId::Estimate,     ListId::CreditMemo, ListId::InvoiceCreditMemo,     ListId::StatementCharge};
    for (const CountCase& c : cases) {
        CatalogueInput in = company("US", 5.0f);
        // Setup runs after company(), so what it assigns wins over the derived facts.
        c.setup(in);
        const FieldLists lists = buildBaseFieldLists(in).lists;
        for (std::size_t i = 0; i < 8; ++i) {
            SCOPED_TRACE(std::string(c.name) + " / " + listName(ids[i]).toStdString());
            EXPECT_EQ(lists[ids[i]].size(), c.counts[i]);
        }
    }
}

TEST(SalesLists, InvoiceInOrderWithEveryConditionOff)
{
    const FieldLists lists = buildBaseFieldLists(company("US", 5.0f)).lists;
    // The whole list is compared, because a count alone would not notice two captions that changed
    // places. These are the 47 captions of the first case above.
    EXPECT_EQ(lists[ListId::Invoice].captions(), qsl({"Customer *",
                                                      "Transaction Date",
                                                      "RefNumber *",
                                                      "PO Number",
                                                      "Terms",
                                                      "Class",
                                                      "Template Name",
                                                      "To Be Printed",
                                                      "Ship Date",
                                                      "BillTo Line1",
                                                      "BillTo Line2",
                                                      "BillTo Line3",
                                                      "BillTo Line4",
                                                      "BillTo City",
                                                      "BillTo State",
                                                      "BillTo PostalCode",
                                                      "BillTo Country",
                                                      "ShipTo Line1",
                                                      "ShipTo Line2",
                                                      "ShipTo Line3",
                                                      "ShipTo Line4",
                                                      "ShipTo City",
                                                      "ShipTo State",
                                                      "ShipTo PostalCode",
                                                      "ShipTo Country",
                                                      "Phone",
                                                      "Fax",
                                                      "Email",
                                                      "Contact Name",
                                                      "First Name",
                                                      "Last Name",
                                                      "Rep",
                                                      "Due Date",
                                                      "Ship Method",
                                                      "Customer Message",
                                                      "Memo",
                                                      "Item *",
                                                      "Quantity",
                                                      "Description",
                                                      "Price",
                                                      "Is Pending",
                                                      "Item Line Class",
                                                      "Service Date",
                                                      "FOB",
                                                      "Customer Acct No",
                                                      "Sales Tax Item",
                                                      "Sales Tax Code"}));
    // The linked invoice has its sales order number directly after RefNumber, which makes its list
    // one longer than Invoice, 48 against 47.
    EXPECT_EQ(lists[ListId::InvoiceLinkSalesOrder].captions().mid(0, 6),
              qsl({"Customer *", "Transaction Date", "RefNumber *", "SO RefNumber *", "PO Number", "Terms"}));
    EXPECT_EQ(lists[ListId::InvoiceCreditMemo].at(0).caption(), QStringLiteral("Transaction Type (I/C) *"));
    EXPECT_EQ(lists[ListId::StatementCharge].last().caption(), QStringLiteral("AR Account"));
}

TEST(SalesLists, UseAmountRenamesPriceExceptInStatementCharges)
{
    // The column layout is used first, so that the rename is checked on the numbered captions as
    // well as the plain one.
    CatalogueInput in = company("US", 5.0f);
    in.useAmount = true;
    in.fileType = ItemLayout::Columns;
    FieldLists lists = buildBaseFieldLists(in).lists;
    for (ListId id : kSalesLists) {
        SCOPED_TRACE(listName(id).toStdString());
        EXPECT_TRUE(lists[id].contains(QStringLiteral("Amount")));
        // The search is for "Price" anywhere in the name, so a leftover such as a numbered price
        // column fails as well.
        for (const Field& f : lists[id])
            EXPECT_FALSE(f.name.contains(QLatin1String("Price"))) << f.name.toStdString();
    }
    // Numbered columns run up to 15 in the Invoice list, while Credit Memo has none even in the
    // column layout.
    EXPECT_TRUE(lists[ListId::Invoice].contains(QStringLiteral("Amount15")));
    EXPECT_FALSE(lists[ListId::CreditMemo].contains(QStringLiteral("Amount1")));
    // Statement charges keep Price. They must therefore stay out of kSalesLists, or the loop above
    // would fail on them.
    EXPECT_TRUE(lists[ListId::StatementCharge].contains(QStringLiteral("Price")));

    in.fileType = ItemLayout::Rows;
    lists = buildBaseFieldLists(in).lists;
    // In rows the renamed caption has to stay in the place of Price, directly after Description.
    EXPECT_EQ(lists[ListId::SalesReceipt].indexOf(QStringLiteral("Amount")),
              lists[ListId::SalesReceipt].indexOf(QStringLiteral("Description")) + 1);
}

TEST(SalesLists, ItemAccountFollowsItemInTheInvoiceListsOnly)
{
    CatalogueInput in = company("US", 5.0f);
    in.itemAcct = true;
    const FieldLists plain = buildBaseFieldLists(company("US", 5.0f)).lists;
    for (auto layout : {ItemLayout::Rows, ItemLayout::Columns}) {
        in.fileType = layout;
        // The comparison input uses the same layout, so that any difference between the two builds
        // comes from the item account alone.
        CatalogueInput off = company("US", 5.0f);
        off.fileType = layout;
        const FieldLists with = buildBaseFieldLists(in).lists;
        const FieldLists without = buildBaseFieldLists(off).lists;
        // The loop covers every list id and not just the sales lists, so an item account that
        // strayed into another list would be caught.
        for (int i = 0; i < kListCount; ++i) {
            const ListId id = ListId(i);
            SCOPED_TRACE(listName(id).toStdString() + (layout == ItemLayout::Rows ? " rows" : " columns"));
            const bool invoiceKind = id == ListId::Invoice || id == ListId::InvoiceLinkSalesOrder
                                  || id == ListId::InvoiceCreditMemo;
            const int at = with[id].indexOf(QStringLiteral("Item Account"));
            EXPECT_EQ(at >= 0, invoiceKind);
            if (invoiceKind) {
                EXPECT_TRUE(with[id].at(at).required);
                EXPECT_EQ(with[id].at(at - 1).caption(), QStringLiteral("Item *"));
                // One caption more is expected in the column layout too: the item account is added
                // once and not for each numbered column.
                EXPECT_EQ(with[id].size(), without[id].size() + 1);
            } else {
                // Lists outside the invoice kind must be equal field by field, which is stricter
                // than equal sizes.
                EXPECT_EQ(with[id], without[id]);
            }
        }
    }
}

// Expected size of one list and the growth under two separate conditions, each measured against
// the plain size.
struct PurchaseCount {
    ListId id;
    int plain;     // no condition, US, version below 9.5
    int addrLine5; // captions AddrLine5 adds
    int nonUSTax;  // captions the CA tax condition adds
};

TEST(PurchaseLists, CaptionCountsAndWhatEachConditionAdds)
{
    // The conditions are measured one at a time and not together. PurchaseOrder has 39 captions
    // plain, 41 with the fifth address lines and 41 for CA.
    const std::vector<PurchaseCount> cases = {
        {ListId::JournalEntry, 9, 0, 0},         {ListId::Check, 27, 1, 3},
        {ListId::CreditCardCharge, 26, 1, 3},    {ListId::CreditCardCredit, 26, 1, 0},
        {ListId::PurchaseOrder, 39, 2, 2},       {ListId::Bill, 29, 1, 3},
        {ListId::TimeTracking, 9, 0, 0},         {ListId::Deposit, 11, 0, 0},
        {ListId::VendorCredit, 27, 1, 2},        {ListId::ReceivePayment, 11, 0, 0},
        {ListId::PurchaseOrderBill, 37, 2, 0},   {ListId::ItemReceipt, 14, 0, 0},
        {ListId::ItemReceiptBill, 14, 0, 1},     {ListId::BillPayment, 12, 0, 0},
        {ListId::InventoryAdjustment, 10, 0, 0}, {ListId::BankStatement, 7, 0, 1},
    };
    // Version 9.0 keeps "Adj Value" out of the inventory adjustment list, so its plain count is
    // 10.
    CatalogueInput plainIn = company("US", 9.0f);
    plainIn.facts.SdkAtLeast6 = false; // the bill's version read sets it again
    CatalogueInput line5 = plainIn;
    line5.addrLine5 = true;
    const FieldLists plain = buildBaseFieldLists(plainIn).lists;
    const FieldLists five = buildBaseFieldLists(line5).lists;
    const FieldLists ca = buildBaseFieldLists(company("CA", 9.0f)).lists;
    // The US company with SdkAtLeast6 set must give the plain counts again, which shows that this
    // flag alone does not bring in the tax captions.
    const FieldLists usSdk6 = buildBaseFieldLists(company("US", 9.0f)).lists;
    for (const PurchaseCount& c : cases) {
        SCOPED_TRACE(listName(c.id).toStdString());
        EXPECT_EQ(plain[c.id].size(), c.plain);
        EXPECT_EQ(five[c.id].size(), c.plain + c.addrLine5);
        EXPECT_EQ(ca[c.id].size(), c.plain + c.nonUSTax);
        EXPECT_EQ(usSdk6[c.id].size(), c.plain);
    }
}

TEST(PurchaseLists, ExpenseColumnGroupsShareOneCount)
{
    // No count is set in the input, so the build falls back to 15 and reports it in the result.
    CatalogueInput in = company("US", 9.0f);
    in.checkColRow = in.billColRow = true;
    CatalogueResult r = buildBaseFieldLists(in);
    EXPECT_EQ(r.colRowCount, 15);
    const FieldList& check = r.lists[ListId::Check];
    // Each numbered group has six captions: 27 + 15 * 6 = 117. Bill grows by the same 90, while
    // the credit card list keeps its 26 because its own option is still off.
    EXPECT_EQ(check.size(), 117);
    // The numbered groups start right after the plain expense group and end right before the first
    // item caption, so expense and item columns do not mix.
    EXPECT_EQ(check.at(check.indexOf(QStringLiteral("Expenses Billable")) + 1).caption(),
              QStringLiteral("Expenses Account1"));
    EXPECT_EQ(check.at(check.indexOf(QStringLiteral("Items Item")) - 1).caption(), QStringLiteral("Expenses Billable15"));
    EXPECT_EQ(r.lists[ListId::Bill].size(), 29 + 90);
    EXPECT_EQ(r.lists[ListId::CreditCardCharge].size(), 26);

    in.creditCardColRow = true;
    // A count given in the input replaces the default for all four lists: group 3 is the last, and
    // there is no group 4.
    in.colRowCount = 3;
    r = buildBaseFieldLists(in);
    for (ListId id : {ListId::Check, ListId::CreditCardCharge, ListId::CreditCardCredit, ListId::Bill}) {
        SCOPED_TRACE(listName(id).toStdString());
        EXPECT_TRUE(r.lists[id].contains(QStringLiteral("Expenses Billable3")));
        EXPECT_FALSE(r.lists[id].contains(QStringLiteral("Expenses Account4")));
    }
    // A negative count adds no groups and is no error. Check falls back to its plain 27, and the
    // result returns the count as it was given.
    in.colRowCount = -2;
    r = buildBaseFieldLists(in);
    EXPECT_EQ(r.lists[ListId::Check].size(), 27);
    EXPECT_EQ(r.colRowCount, -2);
}

TEST(PurchaseLists, OptionVariantsOfJournalReceivePaymentAndItemCost)
{
    CatalogueInput in = company("US", 9.0f);
    in.jeDebitCredit = in.jeName = in.recPay3 = in.recPayAutoApply = in.useAmount = true;
    const FieldLists lists = buildBaseFieldLists(in).lists;
    // The plain journal has 9 captions, so the two journal options add another 9.
    EXPECT_EQ(lists[ListId::JournalEntry].size(), 18);
    EXPECT_EQ(lists[ListId::JournalEntry].captions().mid(0, 8),
              qsl({"RefNumber *", "Transaction Date", "Account *", "Debit (+) or Credit(-) *", "Memo", "Name", "Class",
                   "JE Name Type *"}));
    EXPECT_EQ(lists[ListId::JournalEntry].last().caption(), QStringLiteral("Billable"));
    // This list has 11 captions with the options on, the same as in the plain count table, so only
    // comparing the captions themselves can tell the variants apart.
    EXPECT_EQ(lists[ListId::ReceivePayment].captions(),
              qsl({"Check Number *", "Transaction Date", "Payment Method", "Memo", "Apply to Invoice *", "Amount *",
                   "Deposit To", "Discount Amount", "Discount Account", "AR Account", "Auto Apply"}));
    // The amount option renames the item cost in the Check and Bill lists, while the three lists
    // below keep Items Cost with the same option on.
    for (ListId id : {ListId::Check, ListId::Bill})
        EXPECT_TRUE(lists[id].contains(QStringLiteral("Items Amount")));
    for (ListId id : {ListId::CreditCardCharge, ListId::VendorCredit, ListId::ItemReceipt})
        EXPECT_TRUE(lists[id].contains(QStringLiteral("Items Cost")));
}

TEST(PurchaseLists, AdjValueFollowsTheRoundedVersion)
{
    // The change comes between 9.0 and 9.5 and not at 10.0, so a plain comparison of the version
    // with 10 would fail the 9.5 case.
    const std::vector<std::pair<float, bool>> cases = {{9.0f, false},
                                                       {9.5f, true},
                                                       {10.0f, true},
                                                       {10.5f, true},
                                                       {8.5f, false}};
    for (const auto& [version, present] : cases) {
        SCOPED_TRACE(version);
        const FieldList ia = buildBaseFieldLists(company("US", version)).lists[ListId::InventoryAdjustment];
        EXPECT_EQ(ia.contains(QStringLiteral("Adj Value")), present);
        if (present) {
            // The place matters as well: the value has to come directly after the quantity.
            EXPECT_EQ(ia.indexOf(QStringLiteral("Adj Value")), ia.indexOf(QStringLiteral("Adj Qty")) + 1);
        }
    }
}

TEST(PurchaseLists, BillVersionReadTurnsOnTheTaxCaptionsForTheLaterLists)
{
    CatalogueInput in = company("CA", 13.0f);
    // The flag is set to disagree with version 13.0, so that the test can see at what point in the
    // build the version takes over.
    in.facts.SdkAtLeast6 = false;
    const CatalogueResult r = buildBaseFieldLists(in);
    EXPECT_TRUE(r.sdkAtLeast6);
    // Check is built before the version is read, so it still sees the flag as false and gets no
    // tax caption.
    EXPECT_FALSE(r.lists[ListId::Check].contains(QStringLiteral("Is Tax Included")));
    // The read falls inside the Bill list: its earlier tax caption is left out, but the item tax
    // code, added after the read, is there. VendorCredit comes later and has it too.
    EXPECT_FALSE(r.lists[ListId::Bill].contains(QStringLiteral("Is Tax Included")));
    EXPECT_TRUE(r.lists[ListId::Bill].contains(QStringLiteral("Items Sales Tax Code")));
    EXPECT_TRUE(r.lists[ListId::VendorCredit].contains(QStringLiteral("Items Sales Tax Code")));
}

TEST(PurchaseLists, SilentSessionStopsTheBuildAndLeavesLaterListsAsTheyWere)
{
    CatalogueInput good = company("US", 9.0f);
    const FieldLists before = buildBaseFieldLists(good).lists;
    // The fifth address line is switched on so that a list built in this run differs from its copy
    // in "before".
    CatalogueInput silent = good;
    silent.addrLine5 = true;
    // An input without a version stands for a session that does not answer. The build only notices
    // it when the Bill list reads the version.
    silent.qbxmlVersion.reset();
    // The earlier lists are passed as the starting state; those the build does not reach keep that
    // content.
    const CatalogueResult r = buildBaseFieldLists(silent, before);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].title, QStringLiteral("Error in frmVizad: Sub LoadQBFields"));
    EXPECT_TRUE(r.errors[0].text.startsWith(QLatin1String("Line: ")));
    // Bill is left cut off at the caption where the read failed, without its item captions.
    EXPECT_EQ(r.lists[ListId::Bill].last().caption(), QStringLiteral("Expenses Billable"));
    // PurchaseOrder comes before Bill, so it was rebuilt and shows the new address line.
    EXPECT_TRUE(r.lists[ListId::PurchaseOrder].contains(QStringLiteral("BillTo Line5")));
    EXPECT_EQ(r.lists[ListId::TimeTracking], before[ListId::TimeTracking]);
    // VendorCredit would have gained a caption from the fifth address line, so being equal to its
    // old content proves that it was not rebuilt.
    EXPECT_EQ(r.lists[ListId::VendorCredit], before[ListId::VendorCredit]);
}

TEST(ListImports, CaptionCountsAndCustomerConditions)
{
    const std::vector<std::pair<ListId, int>> plain = {
        {ListId::CustomerList, 46},  {ListId::VendorList, 29}, {ListId::EmployeeList, 25},  {ListId::ItemList, 13},
        {ListId::OtherNameList, 23}, {ListId::AccountList, 6}, {ListId::ClassList, 1},      {ListId::ItemAssembly, 13},
        {ListId::PriceLevelList, 7}, {ListId::ItemGroup, 5},   {ListId::ItemFixedAsset, 17}};
    const FieldLists us = buildBaseFieldLists(company("US", 13.0f)).lists;
    for (const auto& [id, n] : plain) {
        SCOPED_TRACE(listName(id).toStdString());
        EXPECT_EQ(us[id].size(), n);
    }
    struct Case {
        const char* country;
        float version;
        bool taxRegistration;
    };
    // The tax registration needs both the edition and the version: CA has it at 8 but not at 7, UK
    // has it at 13, and US and AU lack it even at 13.
    for (const Case& c :
         {Case{"US", 13, false}, Case{"AU", 13, false}, Case{"CA", 7, false}, Case{"CA", 8, true}, Case{"UK", 13, true}}) {
        SCOPED_TRACE(c.country);
        CatalogueInput in = company(c.country, c.version);
        in.creditCardFields = true;
        const FieldList customers = buildBaseFieldLists(in).lists[ListId::CustomerList];
        EXPECT_EQ(customers.contains(QStringLiteral("Tax Registration No.")), c.taxRegistration);
        EXPECT_EQ(customers.last().caption(), QStringLiteral("Credit Card Postal Code"));
        // The 46 plain captions grow by 6 for the credit card fields and by 1 for the tax
        // registration, so CA at 8 comes to 53.
        EXPECT_EQ(customers.size(), 46 + 6 + (c.taxRegistration ? 1 : 0));
    }
}

TEST(ImportTypes, ComboEntriesWithAndWithoutTheSwitchOnlyTypes)
{
    const QStringList plain = importTypeEntries({});
    // The 21 import types come first, then the separator, then the 11 list types. The separator's
    // zero-based index is therefore also the number of types before it.
    EXPECT_EQ(plain.size(), 21 + 1 + 11);
    EXPECT_EQ(plain.indexOf(kListsSeparator), 21);
    const QStringList all = importTypeEntries({true, true, true, true});
    // The four switches add one entry each, all ahead of the separator, which moves from 21 to 25.
    EXPECT_EQ(all.size(), 25 + 1 + 11);
    EXPECT_EQ(all.indexOf(kListsSeparator), 25);
    EXPECT_EQ(all.first(), QStringLiteral("Bank Statement"));
    EXPECT_EQ(all.last(), QStringLiteral("Vendor List"));
    EXPECT_EQ(all.at(4), QStringLiteral("Check (Employee)"));
    EXPECT_TRUE(isSeparatorEntry(kListsSeparator));

    CatalogueInput in = company("US", 13.0f);
    in.checkColRow = true;
    const FieldLists lists = buildFieldLists(in, BuildOrder::StartUp).lists;
    // The addresses are compared, not the contents: the employee check shares the Check list
    // itself. The pointer refers into lists and is good only as long as that object lives.
    EXPECT_EQ(lists.forImportType(QStringLiteral("Check (Employee)")), &lists[ListId::Check]);
    EXPECT_EQ(lists.forImportType(kListsSeparator), nullptr);
    // Type names are matched with case, so "invoice" finds no list.
    EXPECT_EQ(lists.forImportType(QStringLiteral("invoice")), nullptr);
}

TEST(Captions, GrammarOfRequiredMarkDisplayMarkerAndNoReq)
{
    EXPECT_TRUE(isRequiredCaption(QStringLiteral("Customer *")));
    EXPECT_FALSE(isRequiredCaption(QStringLiteral("Memo")));
    EXPECT_EQ(fieldNameOf(QStringLiteral("Vendor *")), QStringLiteral("Vendor"));
    // Only the marks are taken out here, and the text after the caret stays. headerKeyOf() below
    // instead cuts everything from the caret on, along with the space before it.
    EXPECT_EQ(mappingText(QStringLiteral("Amount^x *")), QStringLiteral("Amountx"));
    EXPECT_EQ(headerKeyOf(QStringLiteral("Amount ^(net) *")), QStringLiteral("Amount"));
    // Only the asterisk is removed and the space before it stays, so the result is not the same
    // string as the bare field name.
    EXPECT_EQ(applyNoReq(QStringLiteral("Customer *"), true), QStringLiteral("Customer "));
    EXPECT_FALSE(isRequiredCaption(applyNoReq(QStringLiteral("Customer *"), true)));
    const Field f = Field::fromCaption(QStringLiteral("Customer *"));
    // The argument switches the requirement off for this question only. The field keeps its own
    // mark, so caption() still gives back the text it was made from.
    EXPECT_TRUE(f.isRequired(false));
    EXPECT_FALSE(f.isRequired(true));
    EXPECT_EQ(f.caption(), QStringLiteral("Customer *"));
}

} // namespace
