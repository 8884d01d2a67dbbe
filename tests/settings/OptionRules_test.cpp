/*
 * Checks the rules that run when a box changes through Options::setChecked: one box clears and
 * greys another, a combo follows its box, and some ticks first ask the user or the session. The
 * tests set the hooks, change boxes and read the state back from the Options fields. Answers must
 * be queued on the prompter before the tick that asks for them.
 */
#include "core/Prompter.h"
#include "settings/OptionRules.h"
#include "settings/Options.h"

#include <gtest/gtest.h>

using namespace hvn;
using namespace hvn::settings;

TEST(OptionRules, LookupsAndCrossReferencesExcludeTheirDoNotAddBox)
{
    using Box = CheckBox Options::*;
    const struct {
        Box box;
        Box excluded;
    } cases[] = {
        {&Options::chkCustAcctNoMap, &Options::chkNoAddCustomers},
        {&Options::chkVendAcctNoMap, &Options::chkNoAddVendors},
        {&Options::chkAcctXRef, &Options::chkNoAddAccounts},
        {&Options::chkItemXRef, &Options::chkNoAddItems},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        Options o;
        // The excluded box is ticked first, since otherwise its unticked state afterwards would
        // prove nothing.
        o.setChecked(cases[i].excluded, true);
        o.setChecked(cases[i].box, true);
        EXPECT_FALSE((o.*cases[i].excluded).checked);
        EXPECT_FALSE((o.*cases[i].excluded).enabled);
        o.setChecked(cases[i].box, false);
        EXPECT_TRUE((o.*cases[i].excluded).enabled);
        EXPECT_FALSE((o.*cases[i].excluded).checked); // enabling leaves the value alone
    }
}

TEST(OptionRules, ComboBesideABoxIsClearedAndGreyedWhenUnticked)
{
    Options o;
    o.cboItemXRef.entries = {QString(), QStringLiteral("Color")};
    o.setChecked(&Options::chkItemXRef, true);
    EXPECT_TRUE(o.cboItemXRef.enabled);
    // Selecting "Color" first makes the later -1 a real change. Unticking drops the selection, so
    // ticking again does not bring it back.
    o.select(&Options::cboItemXRef, 1);
    o.setChecked(&Options::chkItemXRef, false);
    EXPECT_FALSE(o.cboItemXRef.enabled);
    EXPECT_EQ(o.cboItemXRef.index, -1);
    EXPECT_EQ(o.cboItemXRef.text(), QString());

    o.setChecked(&Options::chkVendAcctNoMap, true);
    EXPECT_EQ(o.VendAcctNoMap, 1);
    o.setChecked(&Options::chkEcom, true);
    EXPECT_TRUE(o.fraFileStructureEnabled);
}

TEST(OptionRules, DuplicateQuestionsWaitForTheFirstActivation)
{
    core::ScriptedPrompter prompter;
    Options o;
    o.hooks.prompter = &prompter;
    // formActivated is not yet set, so ticking the duplicate box asks nothing and leaves
    // auto-assign ticked, although the two are otherwise exclusive.
    o.setChecked(&Options::chkQBInvoiceAssign, true);
    o.setChecked(&Options::chkIgnoreDups, true); // restore: silent
    EXPECT_TRUE(prompter.asked().empty());
    EXPECT_TRUE(o.chkQBInvoiceAssign.checked);
    EXPECT_FALSE(o.chkDeleteDups.enabled);

    o.setChecked(&Options::chkIgnoreDups, false);
    o.hooks.formActivated = true;
    // With No as the answer the tick is taken back, and the boxes it would have greyed stay
    // usable.
    prompter.push(core::Answer::No);
    o.setChecked(&Options::chkDeleteDups, true);
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].text, kDeleteDupsQuestion);
    EXPECT_FALSE(o.chkDeleteDups.checked);
    EXPECT_TRUE(o.chkQBInvoiceAssign.enabled);
    EXPECT_TRUE(o.chkIgnoreDups.enabled);

    // With Yes the tick stands, and both auto-assign and the other duplicate box are greyed.
    prompter.push(core::Answer::Yes);
    o.setChecked(&Options::chkIgnoreDups, true);
    EXPECT_TRUE(o.chkIgnoreDups.checked);
    EXPECT_FALSE(o.chkQBInvoiceAssign.checked);
    EXPECT_FALSE(o.chkQBInvoiceAssign.enabled);
    EXPECT_FALSE(o.chkDeleteDups.enabled);
}

TEST(OptionRules, PriceLevelsAndCreditCardsAskTheSession)
{
    // Ticking price levels unticks auto-assign when the session reports 3.0 and leaves it alone at
    // 4.0, so 4.0 itself already counts as new enough.
    for (const double version : {3.0, 4.0}) {
        SCOPED_TRACE(version);
        Options o;
        o.hooks.qbxmlVersionNumber = [version] { return version; };
        o.setChecked(&Options::chkQBInvoiceAssign, true);
        o.setChecked(&Options::chkPriceLevels, true);
        EXPECT_EQ(o.chkQBInvoiceAssign.checked, version >= 4.0);
    }

    core::ScriptedPrompter prompter;
    Options o;
    o.hooks.prompter = &prompter;
    o.hooks.msgBoxTitle = QStringLiteral("01 Halvern Import Wizard 5.0");
    // When the session refuses, the box does not stay ticked and one critical message appears
    // under the title from the hooks.
    o.hooks.creditCardInfoAllowed = [] { return false; };
    o.setChecked(&Options::chkEnableCCFields, true);
    EXPECT_FALSE(o.chkEnableCCFields.checked);
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].icon, core::Icon::Critical);
    EXPECT_EQ(prompter.asked()[0].title, QStringLiteral("01 Halvern Import Wizard 5.0"));
}
