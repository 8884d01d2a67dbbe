/*
 * Checks the handlers behind the options window: the box rules in table form, the auto-assign
 * caption, the accounts an item kind needs, the e-commerce texts and the save. The tests fill an
 * Options by hand, call the handler as a free function and read the fields back. The save also
 * takes a settings store and two callbacks, and the last test follows it through a refusal and
 * then a success on the same Options.
 */
#include <gtest/gtest.h>
#include "SettingsTestSupport.h"
#include "settings/OptionRules.h"
#include "settings/OptionsFrame.h"
#include "settings/SettingsKeys.h"

using namespace hvn;
using namespace hvn::settings;
using hvn::settings::testing::SettingsWorld;

namespace {
using Box = CheckBox Options::*;
}

// Each box with a rule, ticked then unticked, and what it does to the box it governs.
TEST(OptionBoxRules, TickedExcludesUntickedEnables)
{
    struct Case {
        const char* name;
        Box box;
        Box governed;
    };
    // Auto-assign appears twice because it governs both duplicate boxes, and those two govern each
    // other.
    const std::vector<Case> cases = {
        {"chkCustAcctNoMap", &Options::chkCustAcctNoMap, &Options::chkNoAddCustomers},
        {"chkVendAcctNoMap", &Options::chkVendAcctNoMap, &Options::chkNoAddVendors},
        {"chkAcctXRef", &Options::chkAcctXRef, &Options::chkNoAddAccounts},
        {"chkItemXRef", &Options::chkItemXRef, &Options::chkNoAddItems},
        {"chkQBInvoiceAssign", &Options::chkQBInvoiceAssign, &Options::chkIgnoreDups},
        {"chkQBInvoiceAssign", &Options::chkQBInvoiceAssign, &Options::chkDeleteDups},
        {"chkIgnoreDups", &Options::chkIgnoreDups, &Options::chkDeleteDups},
        {"chkDeleteDups", &Options::chkDeleteDups, &Options::chkIgnoreDups},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options o;
        // The governed box is ticked first so that its clearing shows. In the row where
        // chkIgnoreDups governs chkDeleteDups, this first tick greys chkIgnoreDups, yet the next
        // line still ticks it: setChecked works on a greyed box too.
        o.setChecked(c.governed, true);
        o.setChecked(c.box, true);
        EXPECT_FALSE((o.*c.governed).checked);
        EXPECT_FALSE((o.*c.governed).enabled);
        o.setChecked(c.box, false);
        EXPECT_TRUE((o.*c.governed).enabled);
        EXPECT_FALSE((o.*c.governed).checked);
    }
}

TEST(OptionsFrame, OpeningSetsTheAutoAssignCaptionByType)
{
    struct Case {
        QString type;
        QString caption;
        bool stillTicked;
    };
    // This is the caption a new Options starts with. "Customer List" has no text of its own, so
    // opening the window leaves it as it is.
    const QString start = QStringLiteral("Let QuickBooks Auto-Assign Sales Receipt Numbers");
    const std::vector<Case> cases = {
        {QStringLiteral("Bill"), QStringLiteral("Let QuickBooks Auto-Assign Bill Numbers"), false},
        {QStringLiteral("Check (Employee)"), QStringLiteral("Set all checks as To Be Printed"), true},
        {QStringLiteral("Invoice Link Sales Order"), QStringLiteral("Let QuickBooks Auto-Assign Invoice Numbers"), true},
        {QStringLiteral("Purchase Order with Bill"),
         QStringLiteral("Let QuickBooks Auto-Assign Purchase Order/Bill Numbers"), true},
        {QStringLiteral("Customer List"), start, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        Options o;
        o.setChecked(&Options::chkQBInvoiceAssign, true);
        // The box is ticked beforehand because opening for a bill unticks it, while the other
        // types here keep it.
        cmdOptions_Click(o, c.type);
        EXPECT_EQ(o.chkQBInvoiceAssignCaption, c.caption);
        EXPECT_EQ(o.chkQBInvoiceAssign.checked, c.stillTicked);
        // The duplicate box follows through the box rule: for "Bill" auto-assign ends up unticked,
        // which frees chkIgnoreDups, and for the others it stays greyed.
        EXPECT_EQ(o.chkIgnoreDups.enabled, !c.stillTicked);
    }
}

TEST(OptionsFrame, ItemKindEnablesTheAccountsItNeeds)
{
    Options o;
    o.cboQBItemType.entries = itemTypeEntries();
    // Each account combo starts with an entry selected, so a later -1 can only come from the
    // handler.
    for (Combo Options::*c :
         {&Options::cboQBAccount, &Options::cboQBCOGSAccount, &Options::cboQBIncomeAccount, &Options::cboQBAssetAccount}) {
        (o.*c).entries = {QStringLiteral("A")};
        (o.*c).index = 0;
    }
    o.cboQBItemType.index = 1; // "Inventory Part"
    // Assigning the index runs no rule by itself, so the click handler is called by hand after
    // each change. An inventory part drops the single account and keeps the cost of goods account
    // with its selection.
    cboQBItemType_Click(o);
    EXPECT_FALSE(o.cboQBAccount.enabled);
    EXPECT_EQ(o.cboQBAccount.index, -1);
    EXPECT_TRUE(o.cboQBCOGSAccount.enabled);
    EXPECT_EQ(o.cboQBCOGSAccount.index, 0);
    o.cboQBItemType.index = 0; // "Service"
    cboQBItemType_Click(o);
    EXPECT_TRUE(o.cboQBAccount.enabled);
    EXPECT_EQ(o.cboQBAccount.index, -1); // a cleared selection stays cleared
    for (Combo Options::*c : {&Options::cboQBCOGSAccount, &Options::cboQBIncomeAccount, &Options::cboQBAssetAccount}) {
        EXPECT_FALSE((o.*c).enabled);
        EXPECT_EQ((o.*c).index, -1);
    }
}

TEST(OptionsFrame, EcommerceBoxesOfBlanksFail)
{
    Options o;
    // Every key carries a pointer to its text field in Options and the default for it, so the loop
    // fills the whole set without naming the fields.
    for (const EcomKey& k : ecomKeys())
        o.*k.box = k.defaultText;
    EXPECT_TRUE(ValidateEcomSettings(o)); // an empty prefix passes
    // Two blanks count as empty for the ship item, while the prefix may be empty.
    o.txtQBShipItem = QStringLiteral("  ");
    EXPECT_FALSE(ValidateEcomSettings(o));
}

TEST(OptionsFrame, SaveRefusesAnEmptyCrossReferenceFieldButStoresTheLayout)
{
    SettingsWorld w;
    Options o;
    o.hooks.prompter = &w.prompter;
    o.cboItemXRef.entries = {QString(), QStringLiteral("Color")};
    o.setChecked(&Options::chkEcom, true);
    o.optFileStructure = 1;
    o.setChecked(&Options::chkItemXRef, true);
    bool stored = false;
    // The box is ticked but no entry is selected, so the save is refused. By then the file layout
    // has been written to the store, which is why FileType reads "1" although the callback that
    // stores the rest did not run.
    EXPECT_EQ(cmdOptSave_Click(o, *w.store, {[&] { stored = true; }, {}}), OptSaveResult::ItemXRefMissing);
    EXPECT_FALSE(stored);
    // The refusal also unticks the box, and through its rule that frees chkNoAddItems again.
    EXPECT_FALSE(o.chkItemXRef.checked);
    EXPECT_TRUE(o.chkNoAddItems.enabled);
    EXPECT_EQ(o.FileType, 1);
    EXPECT_EQ(w.store->read(QStringLiteral("FileType"), QStringLiteral("FileType")), QStringLiteral("1"));
    EXPECT_EQ(w.prompter.texts(), QStringList{kItemXRefMissing});

    o.select(&Options::cboItemXRef, -1);
    // The refused save left the box unticked, so it is ticked again before an entry is picked.
    // Entry 1 is "Color"; entry 0 is the empty one.
    o.setChecked(&Options::chkItemXRef, true);
    o.select(&Options::cboItemXRef, 1);
    o.setChecked(&Options::chkEcom, false);
    // Both callbacks draw from one counter, so the values 1 and 2 prove their order as well as
    // that each ran: storing comes before rebuilding.
    int order = 0, storedAt = 0, rebuiltAt = 0;
    EXPECT_EQ(cmdOptSave_Click(o, *w.store, {[&] { storedAt = ++order; }, [&] { rebuiltAt = ++order; }}),
              OptSaveResult::Saved);
    EXPECT_EQ(storedAt, 1);
    EXPECT_EQ(rebuiltAt, 2);
    EXPECT_EQ(o.ItemXRefField, QStringLiteral("Color"));
    EXPECT_EQ(o.FileType, 0); // e-commerce off stores rows whatever the layout
}
