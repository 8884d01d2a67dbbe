/*
 * Drives the import wizard through Init, Form_Activate, cmdNav_Click and requestClose against a
 * company file in a temporary folder, and checks the page shown, the boxes asked and the state
 * left behind. Paging tests begin with readyPage0, which runs Init and fills page 0, and then
 * click Next with nextTimes. Answers have to be pushed on the prompter before the click that asks
 * for them, and said() returns the asked texts and resets the prompter, so its result covers what
 * was asked since the last reset. Several Finish tests put a lambda in the dispatch table as the
 * type's writer, which lets them watch the passes, or stop them, from inside a running import.
 */
#include "WizardTestSupport.h"
#include "settings/OptionRules.h"
#include "settings/OptionsFrame.h"
#include "shell/Roads.h"
#include "shell/WizardSwitches.h"

using namespace hvn;
using namespace hvn::shell;
using hvn::shell::testing::WizardWorld;
using settings::Options;

namespace {

// The same text is the entry in the type list, the key under MapFiles and the name used for
// dispatch and field lists, so it has to match the list entry exactly.
const QString kInvoice = QStringLiteral("Invoice");

// Start-up, then page 0 holding the fixture file, its header row and the chosen type, with a
// remembered map for invoices.
void readyPage0(WizardWorld& w, const QString& type = kInvoice)
{
    // A fatal assertion needs a void function and leaves just this helper, not the test that
    // called it, so tests check currentStep() again after paging.
    ASSERT_TRUE(w.wizard->Init()) << w.prompter.texts().join(u'|').toStdString();
    // The invoice map is stored under whatever type was passed. A run with Bill therefore gets
    // invoice columns, which is why the paging test sets NoReq for it.
    w.store->write(QStringLiteral("MapFiles"), type, w.invoiceMap());
    Options& o = w.options();
    o.txtFileName = w.fixture(QStringLiteral("invoices.csv"));
    o.setChecked(&Options::chkHasFieldNames, true);
    o.select(&Options::cboDelimiter, 1);
    ASSERT_TRUE(o.selectText(&Options::cboTxnType, type));
    // Drops whatever start-up and the type choice asked, so a test's first said() holds just the
    // boxes it caused itself.
    w.prompter.reset();
}

// Counts clicks, not pages. A refused click stays where it is, and a skipped page takes no click:
// for an invoice without ecommerce, three clicks reach step 3 and the fourth lands on step 5.
void nextTimes(WizardWorld& w, int n)
{
    for (int i = 0; i < n; ++i)
        w.wizard->cmdNav_Click(NavButton::Next);
}

} // namespace

// Start-up with no extra switches on a default company file has to run through without asking
// anything; the lists checked here are the baseline that the switch tests depart from.
TEST(WizardInit, FillsListsTitlesAndShowsPageZero)
{
    WizardWorld w;
    ASSERT_TRUE(w.wizard->Init());
    const Wizard& wz = *w.wizard;
    // WizardWorld starts the counter at 10 and adds each amount Init reports, so the reported
    // steps have to add up to exactly 90.
    EXPECT_EQ(w.splash, 100);
    EXPECT_EQ(wz.statusText(), QStringLiteral("Idle"));
    EXPECT_EQ(w.statuses.first(), QStringLiteral("Initializing..."));
    EXPECT_EQ(wz.shownStep(), 0);
    EXPECT_FALSE(wz.nav().backEnabled);
    EXPECT_EQ(wz.msgBoxTitle(), QStringLiteral("01 Halvern Import Wizard 5.0"));
    EXPECT_EQ(wz.dress().versionLabel, QStringLiteral("Version 5.00"));
    const Options& o = wz.options();
    EXPECT_EQ(o.cboTxnType.entries.size(), 33);
    EXPECT_FALSE(o.cboTxnType.entries.contains(QStringLiteral("Purchase Order with Bill")));
    EXPECT_EQ(o.cboQBItemType.text(), QStringLiteral("Other Charge"));
    EXPECT_TRUE(o.cboQBAccount.entries.contains(QStringLiteral("Sales")));
    EXPECT_TRUE(o.cboQBIncomeAccount.entries.contains(QStringLiteral("Sales")));
    // Compared as a whole list, unlike the income and asset lists, so an account of another kind
    // slipping in here fails the test.
    EXPECT_EQ(o.cboQBCOGSAccount.entries, QStringList{QStringLiteral("Cost of Goods Sold")});
    EXPECT_TRUE(o.cboQBAssetAccount.entries.contains(QStringLiteral("Inventory Asset")));
    EXPECT_FALSE(o.cboQBAssetAccount.entries.contains(QStringLiteral("Undeposited Funds")));
    // One blank entry, not an empty list.
    EXPECT_EQ(o.cboItemXRef.entries, QStringList{QString()});
    EXPECT_EQ(wz.facts().Country, QStringLiteral("US"));
    EXPECT_EQ(wz.facts().QBVersionNumber, 13);
    EXPECT_TRUE(wz.facts().SdkAtLeast7);
    ASSERT_NE(wz.fieldLists().forImportType(kInvoice), nullptr);
    EXPECT_FALSE(wz.fieldLists().forImportType(kInvoice)->isEmpty());
    EXPECT_TRUE(w.prompter.asked().empty());
}

TEST(WizardInit, NonUSEditionHidesTheTaxCodeList)
{
    objlib::CompanyFileFacts facts;
    facts.Country = QStringLiteral("UK");
    WizardWorld w({}, facts);
    ASSERT_TRUE(w.wizard->Init());
    EXPECT_TRUE(w.wizard->facts().NonUSEdition);
    EXPECT_FALSE(w.wizard->dress().taxCodeVisible);
    // Only Country differs from the default facts, yet the version number comes out as 0 where the
    // US file gives 13.
    EXPECT_EQ(w.wizard->facts().QBVersionNumber, 0);
}

TEST(WizardInit, ConnectionFailureOffersRetryThenCancelEndsAtOnce)
{
    // The company path is still passed by the switch, but no file is created there, so opening it
    // fails on every attempt.
    WizardWorld w({}, {}, false);
    w.prompter.push(core::Answer::Retry);
    w.prompter.push(core::Answer::Cancel);
    EXPECT_FALSE(w.wizard->Init());
    // Two boxes show that Retry made a second attempt, which failed as well and took the queued
    // Cancel.
    ASSERT_EQ(w.prompter.asked().size(), 2u);
    EXPECT_EQ(w.prompter.asked()[0].buttons, core::Buttons::RetryCancel);
    EXPECT_EQ(w.prompter.asked()[0].icon, core::Icon::Critical);
    EXPECT_TRUE(w.prompter.asked()[0].title.isEmpty());
    // The program ends through endNow with code 1; the unload callback, which a granted close
    // request uses, stays untouched.
    EXPECT_EQ(w.endedWith, 1);
    EXPECT_FALSE(w.unloaded);
}

TEST(WizardInit, ItemXRefNamingNoFieldWarnsAndTurnsOff)
{
    // The new company file has no item field called color, so the switch names nothing that can be
    // matched.
    WizardWorld w({QStringLiteral("/ITEMXREF=color")});
    ASSERT_TRUE(w.wizard->Init());
    ASSERT_EQ(w.prompter.asked().size(), 1u);
    EXPECT_EQ(w.prompter.asked()[0].title, QStringLiteral("Item Cross Reference Feature Disabled"));
    EXPECT_TRUE(w.prompter.asked()[0].text.contains(QStringLiteral("named color.")));
    // Clearing the field name is what turns the feature off. The run goes on after the warning,
    // and Init still returns true.
    EXPECT_TRUE(w.options().ItemXRefField.isEmpty());
    EXPECT_FALSE(w.options().chkNoAddItems.enabled);
}

TEST(WizardSwitches, FlagsAndCounts)
{
    struct Case {
        QStringList args;
        bool poBill;
        int colRowCount;
    };
    // POBILL is on when its value reads as the number 1, so 01 counts while 2, yes and a bare
    // switch do not. For the row count the later switch wins: BILLCOLROW=20 followed by
    // CHECKCOLROW gives 15, the reverse order gives 20. A value that is no number leaves 15.
    const std::vector<Case> cases = {
        {{QStringLiteral("/POBILL=1")}, true, 15},
        {{QStringLiteral("/POBILL=01")}, true, 15},
        {{QStringLiteral("/POBILL=2")}, false, 15},
        {{QStringLiteral("/POBILL=yes")}, false, 15},
        {{QStringLiteral("/POBILL")}, false, 15},
        {{QStringLiteral("/BILLCOLROW=20"), QStringLiteral("/CHECKCOLROW")}, false, 15},
        {{QStringLiteral("/CHECKCOLROW"), QStringLiteral("/BILLCOLROW=20")}, false, 20},
        {{QStringLiteral("/BILLCOLROW=many")}, false, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        // Fresh options for each case, because applyInitSwitches writes into the object it is
        // given and an earlier case would show through.
        Options o;
        applyInitSwitches(o, app::Switches::parse(c.args));
        EXPECT_EQ(o.ShowPOBill, c.poBill);
        EXPECT_EQ(o.ColRowCount, c.colRowCount);
    }
    Options o;
    applyInitSwitches(o, app::Switches::parse({QStringLiteral("/ACCTXREF")}));
    EXPECT_TRUE(o.chkAcctXRef.checked);
    EXPECT_FALSE(o.chkNoAddAccounts.enabled); // the box's rule ran
}

TEST(WizardInit, ACustomerCustomFieldOfTheCompanyFileBecomesOneCaption)
{
    WizardWorld w({QStringLiteral("/CUSTOMFIELDS")});
    {
        // A second session adds the field to the same file before the wizard opens it. The inner
        // block ends that object's life before Init runs.
        objlib::AppObject other;
        ASSERT_TRUE(other.Session().OpenSession(QStringLiteral("test"), QStringLiteral("test"), 2, {},
                                                w.dir.filePath(QStringLiteral("company.db")), 0));
        ASSERT_TRUE(other.CustomFieldDefs().Add(objlib::OwnerCustomer, QStringLiteral("Region, North")));
        // The company file refuses a second field of the same name for the same owner, so a
        // repeated caption could not come from the file's own data.
        EXPECT_FALSE(other.CustomFieldDefs().Add(objlib::OwnerCustomer, QStringLiteral("Region, North")));
    }
    ASSERT_TRUE(w.wizard->Init()) << w.prompter.texts().join(u'|').toStdString();
    const QStringList captions = w.wizard->fieldListCaptions(kInvoice);
    // The comma in the field name is the point of the case: the caption has to stay one entry and
    // not be split into two at the comma.
    EXPECT_EQ(captions.count(QStringLiteral("cfc-Region, North")), 1) << captions.join(u'|').toStdString();
}

TEST(WizardInit, SwitchedTypesJoinTheList)
{
    WizardWorld w({QStringLiteral("/POBILL=1"), QStringLiteral("/INVOICECREDITMEMO")});
    ASSERT_TRUE(w.wizard->Init());
    const QStringList& types = w.options().cboTxnType.entries;
    EXPECT_EQ(types.indexOf(QStringLiteral("Purchase Order with Bill")), 16); // two switch-only types before it are absent
    EXPECT_TRUE(types.contains(QStringLiteral("Invoice Credit Memo")));
}

TEST(WizardNav, PageZeroChecks)
{
    WizardWorld w;
    readyPage0(w);
    Options& o = w.options();
    // A name made of blanks counts as no name and gets the first message, not the one about a
    // missing file.
    o.txtFileName = QStringLiteral("  ");
    w.wizard->cmdNav_Click(NavButton::Next);
    o.txtFileName = w.path(QStringLiteral("missing.csv"));
    w.wizard->cmdNav_Click(NavButton::Next);
    // With file type 1 the name is not looked up on disk: Sales is no file either, but the message
    // asks for a database connection.
    o.setFileType(1);
    o.txtFileName = QStringLiteral("Sales");
    w.wizard->cmdNav_Click(NavButton::Next);
    // The boxes are compared as one ordered list, so each of the three clicks must raise exactly
    // one box.
    EXPECT_EQ(w.said(), (QStringList{QStringLiteral("Please select an import file"),
                                     QStringLiteral("File does not exist! Please enter a valid filename."),
                                     QStringLiteral("Please connect to a database file")}));
    EXPECT_EQ(w.wizard->currentStep(), 0);
}

TEST(WizardNav, SeparatorTypeWarnsAndKeepsTheMappedGrid)
{
    WizardWorld w;
    readyPage0(w);
    nextTimes(w, 3);
    ASSERT_EQ(w.wizard->currentStep(), 3);
    // Taken before the type changes, since choosing the separator line must leave the mapped grid
    // as it was.
    const int rows = w.wizard->fg3().rows();
    (void)w.options().selectText(&Options::cboTxnType, QStringLiteral("--------- Lists ---------"));
    // The warning comes from the choice itself; no Next is clicked here.
    EXPECT_EQ(w.said(), QStringList{QStringLiteral("Please select a transaction or list type to import")});
    EXPECT_EQ(w.wizard->fg3().rows(), rows);
}

TEST(WizardNav, EcommercePageSkippedBothWaysUnlessSalesTypeWithEcom)
{
    struct Case {
        QString type;
        bool ecom;
        int afterNextFrom3;
        bool aliases;
    };
    // Page 4 appears only when both conditions hold: a sales type and the ecommerce box. Bill with
    // the box ticked still goes from 3 to 5 but shows the aliases button, while Invoice with the
    // box ticked goes to 4 and hides it.
    const std::vector<Case> cases = {
        {kInvoice, false, 5, false},
        {QStringLiteral("Bill"), true, 5, true},
        {kInvoice, true, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.type + (c.ecom ? QStringLiteral(" ecom") : QString())).toStdString());
        WizardWorld w;
        readyPage0(w, c.type);
        w.options().setChecked(&Options::chkEcom, c.ecom);
        // The invoice fixture leaves a bill's required fields unmapped; this case is about paging.
        w.options().NoReq = c.type == u"Bill";
        nextTimes(w, 3);
        ASSERT_EQ(w.wizard->currentStep(), 3) << w.prompter.texts().join(u'|').toStdString();
        EXPECT_EQ(w.wizard->nav().aliasesVisible, c.aliases);
        w.wizard->cmdNav_Click(NavButton::Next);
        EXPECT_EQ(w.wizard->currentStep(), c.afterNextFrom3);
        EXPECT_EQ(w.wizard->shownStep(), c.afterNextFrom3);
        if (c.afterNextFrom3 == 5) {
            EXPECT_TRUE(w.wizard->nav().finishVisible);
            EXPECT_FALSE(w.wizard->nav().nextVisible);
            // Back has to skip the same page that Next skipped, so from step 5 it lands on 3, with
            // the aliases button as it was before.
            w.wizard->cmdNav_Click(NavButton::Back);
            EXPECT_EQ(w.wizard->shownStep(), 3);
            EXPECT_EQ(w.wizard->nav().aliasesVisible, c.aliases);
            continue;
        }
        // Page 4 refuses a box of blanks and stays.
        w.options().txtQBTaxItem = QStringLiteral("   ");
        w.wizard->cmdNav_Click(NavButton::Next);
        EXPECT_EQ(w.wizard->currentStep(), 4);
        EXPECT_EQ(w.said(), QStringList{settings::kEcomIncomplete});
        w.options().txtQBTaxItem = QStringLiteral("Online Taxes");
        w.wizard->cmdNav_Click(NavButton::Next);
        EXPECT_EQ(w.wizard->currentStep(), 5);
        // Where page 4 was visited on the way forward, Back returns to it.
        w.wizard->cmdNav_Click(NavButton::Back);
        EXPECT_EQ(w.wizard->shownStep(), 4);
    }
}

TEST(WizardNav, OverwriteQuestionOnlyWhileTheFileIsUnchanged)
{
    WizardWorld w;
    readyPage0(w);
    nextTimes(w, 3);
    ASSERT_EQ(w.wizard->currentStep(), 3);
    // Marks the mapped grid. Building it again from the file would put Ann back in this cell, so
    // the text tells a kept grid from a rebuilt one.
    w.wizard->fg3().setText(1, 0, QStringLiteral("edited"));
    w.wizard->cmdNav_Click(NavButton::Back); // page 2
    // No means the mapped grid is not overwritten, so the edit survives the step forward to page
    // 3.
    w.prompter.push(core::Answer::No);
    w.wizard->cmdNav_Click(NavButton::Next);
    EXPECT_EQ(w.said().size(), 1);
    EXPECT_EQ(w.wizard->fg3().text(1, 0), QStringLiteral("edited"));

    // Back to page 0 and load the file again: the old mapped grid is not offered.
    for (int i = 0; i < 3; ++i)
        w.wizard->cmdNav_Click(NavButton::Back);
    ASSERT_EQ(w.wizard->currentStep(), 0);
    nextTimes(w, 3);
    EXPECT_EQ(w.wizard->currentStep(), 3);
    // Loading the file again drops the claim of the old grid, so it is rebuilt without a question
    // and the edit is gone.
    EXPECT_TRUE(w.said().isEmpty());
    EXPECT_EQ(w.wizard->fg3().text(1, 0), QStringLiteral("Ann"));
}

TEST(WizardNav, HeaderBoxReloadsTheFileOnPageOne)
{
    WizardWorld w;
    readyPage0(w);
    nextTimes(w, 1);
    ASSERT_EQ(w.wizard->currentStep(), 1);
    // A reference to the wizard's own grid, so reloads show through it; the row count and first
    // name below are copies kept for comparison.
    const core::Grid& fg1 = w.wizard->fg1();
    const int rows = fg1.rows();
    const QString firstName = fg1.text(0, 1);
    w.options().setChecked(&Options::chkHasFieldNames, false);
    // Without the header box the file's first line becomes data. The grid gains one row, row 0
    // gets made-up names such as Field1, and the old column name moves down to row 1.
    EXPECT_EQ(fg1.rows(), rows + 1);
    EXPECT_EQ(fg1.text(0, 1), QStringLiteral("Field1"));
    EXPECT_EQ(fg1.text(1, 1), firstName);
    w.options().setChecked(&Options::chkHasFieldNames, true);
    EXPECT_EQ(fg1.rows(), rows);
    EXPECT_EQ(fg1.text(0, 1), firstName);
}

TEST(WizardNav, CancelAsksToExit)
{
    WizardWorld w;
    readyPage0(w);
    w.prompter.push(core::Answer::Cancel);
    w.wizard->cmdNav_Click(NavButton::Cancel);
    // The world starts endedWith at -1, so this value means endNow was not called and the wizard
    // stays open.
    EXPECT_EQ(w.endedWith, -1);
    w.prompter.push(core::Answer::Ok);
    w.wizard->cmdNav_Click(NavButton::Cancel);
    EXPECT_EQ(w.said(), (QStringList{QStringLiteral("Exit Wizard?"), QStringLiteral("Exit Wizard?")}));
    // Leaving by choice ends with code 0, while a failed connection ends with 1.
    EXPECT_EQ(w.endedWith, 0);
    EXPECT_FALSE(w.unloaded);
}

TEST(WizardActivate, DuplicateQuestionsWaitForTheFirstActivation)
{
    WizardWorld w;
    ASSERT_TRUE(w.wizard->Init());
    Options& o = w.options();
    o.setChecked(&Options::chkIgnoreDups, true);
    EXPECT_TRUE(w.said().isEmpty());
    // The box's rule runs even before activation; just the question is held back.
    EXPECT_FALSE(o.chkDeleteDups.enabled);
    // Unticked again so that the delete box is free to be ticked once the form is active.
    o.setChecked(&Options::chkIgnoreDups, false);
    ASSERT_TRUE(w.wizard->Form_Activate());
    EXPECT_TRUE(w.said().isEmpty()); // the chart of accounts was read
    w.prompter.push(core::Answer::No);
    o.setChecked(&Options::chkDeleteDups, true);
    EXPECT_EQ(w.said(), QStringList{settings::kDeleteDupsQuestion});
    // Answering No takes the tick back, so a refused question leaves the option off.
    EXPECT_FALSE(o.chkDeleteDups.checked);
}

TEST(WizardActivate, VisibleBatchRunStartsOncePerProcess)
{
    int runs = 0;
    // The runner is set by a free function, not on one wizard, and the lambda holds a reference to
    // the local counter. It has to be set before the first activation.
    setAutoRunner([&runs](Program&) {
        ++runs;
        return QStringLiteral("Error - no map");
    });
    WizardWorld w({QStringLiteral("/AUTORUN")});
    ASSERT_TRUE(w.wizard->Init());
    EXPECT_TRUE(w.wizard->Form_Activate());
    EXPECT_TRUE(w.wizard->Form_Activate());
    // Clears the shared runner before the counter it refers to goes out of scope, so no later test
    // can call into it.
    setAutoRunner({});
    // Form_Activate was called twice and reports success both times, but just the first call
    // starts the run and shows its box.
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(w.prompter.asked().size(), 1u);
    EXPECT_EQ(w.prompter.asked()[0].title, QStringLiteral("HVN AutoRun"));
}

TEST(WizardFinish, AccountCombosMustHoldAnAccount)
{
    struct Case {
        QString type;
        QString itemType;
        QString firstBox; // "" when Finish goes on to its question
    };
    // Which account is demanded depends on type and item type together. An invoice with Inventory
    // Part is stopped at the COGS account, while Customer List with the same item type goes
    // straight to the begin question, as do Journal Entry and Receive Payment. Item Group and Bill
    // are checked like an invoice.
    const std::vector<Case> cases = {
        {kInvoice, QStringLiteral("Other Charge"), QStringLiteral("Please specify a QuickBooks Account for new items")},
        {kInvoice, QStringLiteral("Inventory Part"),
         QStringLiteral("Please specify a QuickBooks COGS Account for new items")},
        {QStringLiteral("Item Group"), QStringLiteral("Service"),
         QStringLiteral("Please specify a QuickBooks Account for new items")},
        {QStringLiteral("Journal Entry"), QStringLiteral("Service"),
         QStringLiteral("Begin the Journal Entry transfer to QuickBooks?")},
        {QStringLiteral("Customer List"), QStringLiteral("Inventory Part"),
         QStringLiteral("Begin the Customer List transfer to QuickBooks?")},
        {QStringLiteral("Receive Payment"), QStringLiteral("Service"),
         QStringLiteral("Begin the Receive Payment transfer to QuickBooks?")},
        {QStringLiteral("Bill"), QStringLiteral("Service"),
         QStringLiteral("Please specify a QuickBooks Account for new items")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.type + QLatin1Char('/') + c.itemType).toStdString());
        WizardWorld w;
        ASSERT_TRUE(w.wizard->Init());
        Options& o = w.options();
        ASSERT_TRUE(o.selectText(&Options::cboTxnType, c.type));
        ASSERT_TRUE(o.selectText(&Options::cboQBItemType, c.itemType));
        w.prompter.reset();
        // One Cancel is enough for every row: it answers either the account box or the begin
        // question, so no transfer is started from the latter.
        w.prompter.push(core::Answer::Cancel);
        // Finish is clicked straight after start-up, with no file loaded, so the first box shows
        // the account check on its own.
        w.wizard->cmdNav_Click(NavButton::Finish);
        ASSERT_FALSE(w.prompter.asked().empty());
        EXPECT_EQ(w.prompter.asked()[0].text, c.firstBox);
    }
}

TEST(WizardFinish, TypeWithoutWriterSaysSoAndImportsNothing)
{
    WizardWorld w;
    readyPage0(w);
    nextTimes(w, 4);
    ASSERT_EQ(w.wizard->currentStep(), 5);
    (void)w.options().selectText(&Options::cboQBAccount, QStringLiteral("Sales"));
    // An empty function takes the writer away but leaves the type in the table, so the type is
    // still found and the begin question still comes first.
    ASSERT_TRUE(w.wizard->dispatch().setWriter(QStringLiteral("WriteInvoice"), {}));
    w.wizard->cmdNav_Click(NavButton::Finish);
    EXPECT_EQ(w.said(), (QStringList{QStringLiteral("Begin the Invoice transfer to QuickBooks?"),
                                     QStringLiteral("Importing Invoice is not available in this version.")}));
    EXPECT_EQ(w.wizard->statusText(), QStringLiteral("Nothing Imported"));
    EXPECT_EQ(w.wizard->shownStep(), 0);
    // The last-file record must stay empty when nothing was imported, or the next load of this
    // file would be taken for a repeat.
    EXPECT_EQ(w.store->read(settings::kLastFileSection, QStringLiteral("FileName")), QString()) << "nothing was imported";
    // The same file again loads without the same-file question.
    w.wizard->cmdNav_Click(NavButton::Next);
    EXPECT_EQ(w.wizard->currentStep(), 1);
    for (const QString& t : w.said())
        EXPECT_FALSE(t.startsWith(QStringLiteral("This file appears to be the same file"))) << t.toStdString();
}

struct PassLog {
    QStringList passes;
};

TEST(WizardFinish, PassesFollowTheTableAndTheValidateBox)
{
    struct Case {
        QString type;
        QStringList args;
        bool validate;
        QStringList passes;
    };
    const QString v = QStringLiteral("Validating "), p = QStringLiteral("Processing ");
    // A validating pass needs both the ticked box and a table entry that allows it. Invoice with
    // the box gives Validating then Processing; Customer List and Item Group give Processing alone
    // even when ticked. Receive Payment validates under RECPAY3 but not under RECPAY2.
    const std::vector<Case> cases = {
        {kInvoice, {}, true, {v, p}},
        {kInvoice, {}, false, {p}},
        {QStringLiteral("Customer List"), {}, true, {p}},
        {QStringLiteral("Item Group"), {}, true, {p}},
        {QStringLiteral("Receive Payment"), {QStringLiteral("/RECPAY2")}, true, {p}},
        {QStringLiteral("Receive Payment"), {QStringLiteral("/RECPAY3")}, true, {v, p}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.type + c.args.join(u' ')).toStdString());
        WizardWorld w(c.args);
        ASSERT_TRUE(w.wizard->Init());
        Options& o = w.options();
        ASSERT_TRUE(o.selectText(&Options::cboTxnType, c.type));
        (void)o.selectText(&Options::cboQBAccount, QStringLiteral("Sales"));
        o.setChecked(&Options::chkValidate, c.validate);
        QStringList seen;
        // The lookup takes both switches because they decide which entry Receive Payment gets; the
        // writer must then be replaced under that entry's own name.
        const DispatchEntry* e = w.wizard->dispatch().find(c.type, o.RecPay2, o.RecPay3);
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(w.wizard->dispatch().setWriter(e->writerName, [&](bool validate) {
            // The flag handed to the writer and the status prefix have to agree, since progress
            // texts are built from the prefix.
            EXPECT_EQ(validate, w.wizard->StatusPrefix == v);
            seen.append(w.wizard->StatusPrefix);
            return true;
        }));
        w.wizard->cmdNav_Click(NavButton::Finish);
        EXPECT_EQ(seen, c.passes);
    }
}

TEST(WizardFinish, StopDuringValidationSkipsTheImportPass)
{
    WizardWorld w;
    readyPage0(w);
    nextTimes(w, 4);
    Options& o = w.options();
    (void)o.selectText(&Options::cboQBAccount, QStringLiteral("Sales"));
    o.setChecked(&Options::chkValidate, true);
    QStringList passes;
    // Stands in for a writer working through three rows. Row 1 reports progress, row 2 reports and
    // then clicks Cancel, and row 3 finds StopImport set and leaves the loop.
    ASSERT_TRUE(w.wizard->dispatch().setWriter(QStringLiteral("WriteInvoice"), [&](bool validate) {
        passes.append(validate ? QStringLiteral("validate") : QStringLiteral("import"));
        EXPECT_TRUE(w.wizard->importRunning());
        EXPECT_TRUE(w.wizard->nav().cancelEnabled);
        EXPECT_FALSE(w.wizard->nav().backEnabled);
        for (int row = 1; row <= 3; ++row) {
            if (w.wizard->StopImport)
                break;
            w.wizard->showProgress(row, 3);
            // While an import runs, the first Cancel means stop and asks nothing.
            if (row == 2)
                w.wizard->cmdNav_Click(NavButton::Cancel); // Stop
        }
        // Returns true although it was stopped, so the wizard has to look at StopImport itself to
        // skip the import pass.
        return true;
    }));
    w.wizard->cmdNav_Click(NavButton::Finish);
    EXPECT_EQ(passes, QStringList{QStringLiteral("validate")});
    EXPECT_TRUE(w.statuses.contains(QStringLiteral("Validating 2 of 3")));
    EXPECT_EQ(w.said().last(), QStringLiteral("The import was stopped during validation. Nothing was imported."));
    EXPECT_EQ(w.wizard->statusText(), QStringLiteral("Import Stopped"));
    EXPECT_FALSE(w.wizard->importRunning());
    // Cleared at the end of the run; left set, it would stop the next import at its first row.
    EXPECT_FALSE(w.wizard->StopImport);
    EXPECT_EQ(w.wizard->shownStep(), 0);
}

TEST(WizardFinish, SecondCancelAsksToExitAndClosingMeansStop)
{
    WizardWorld w;
    readyPage0(w);
    nextTimes(w, 4);
    (void)w.options().selectText(&Options::cboQBAccount, QStringLiteral("Sales"));
    bool closeRefused = false;
    ASSERT_TRUE(w.wizard->dispatch().setWriter(QStringLiteral("WriteInvoice"), [&](bool) {
        // Asking to close in the middle of a run is refused, but it sets StopImport just as the
        // first Cancel would.
        closeRefused = !w.wizard->requestClose();
        EXPECT_TRUE(w.wizard->StopImport);
        // The import is already stopping, so this Cancel click brings up the exit question; the
        // queued answer declines it and the wizard stays.
        w.prompter.push(core::Answer::Cancel);
        w.wizard->cmdNav_Click(NavButton::Cancel);
        return true;
    }));
    w.wizard->cmdNav_Click(NavButton::Finish);
    EXPECT_TRUE(closeRefused);
    // The refused request is remembered past the end of the run, and asking again once nothing is
    // running is granted and unloads the form.
    EXPECT_TRUE(w.wizard->closePending());
    EXPECT_TRUE(w.said().contains(QStringLiteral("Exit Wizard?")));
    EXPECT_TRUE(w.wizard->requestClose());
    EXPECT_TRUE(w.unloaded);
}

TEST(WizardFinish, LostCompanyFileEndsTheProgram)
{
    WizardWorld w;
    readyPage0(w);
    nextTimes(w, 4);
    (void)w.options().selectText(&Options::cboQBAccount, QStringLiteral("Sales"));
    // Removed only after the pages were walked, so start-up connected normally and it is Finish
    // that has to notice the loss.
    QFile::remove(w.path(QStringLiteral("company.db")));
    w.wizard->cmdNav_Click(NavButton::Finish);
    ASSERT_FALSE(w.prompter.asked().empty());
    EXPECT_TRUE(w.prompter.texts().last().startsWith(QStringLiteral("Cannot communicate with QuickBooks.")));
    // Ends with code 1, the same as a connection given up at start-up.
    EXPECT_EQ(w.endedWith, 1);
}
