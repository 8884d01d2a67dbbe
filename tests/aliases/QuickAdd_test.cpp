/*
 * Checks how new names enter the company file and how existing names are read out of it for the
 * alias lists. quickAdd is called directly with a mode and an option number, and each result is
 * confirmed by searching the list where the record should be. LoadAliasLists is run in both query
 * modes and once on a closed session, and the dialog is tested only for its window frame and size.
 * Lists, company file and prompter come from the shared fixture.
 */
#include "aliases/CompanyNames.h"
#include "aliases/QuickAdd.h"
#include "ui/aliases/QuickAddDialog.h"
#include "lists/Accounts.h"
#include "lists/ListsFixture.h"
#include "support/QStringPrint.h"
#include "support/Utf8.h"

#include <QDialog>
#include <QWindow>

namespace hvn::aliases {
namespace {

using lists::test::ListsFixture;
// Adds nothing to the base fixture; it only gives these tests a suite name of their own.
class QuickAddTest : public ListsFixture {};

TEST_F(QuickAddTest, CreatesAVendorAndAnAccountInTheCompanyFile)
{
    // Option 0 means a vendor in payee mode. Blanks around the name are trimmed before the record
    // is made, and the trimmed name is what comes back.
    QuickAddResult r = quickAdd(*cx, QuickAddMode::Payee, 0, q("  Acme Fuel  "));
    EXPECT_EQ(r.name, q("Acme Fuel"));
    ASSERT_TRUE(find(app->Vendors(), q("Acme Fuel")));

    // The same option number in account mode means an expense account.
    r = quickAdd(*cx, QuickAddMode::Account, 0, q("Fuel Costs"));
    EXPECT_EQ(r.name, q("Fuel Costs"));
    objlib::RecordPtr acct = find(app->Accounts(), q("Fuel Costs"));
    ASSERT_TRUE(acct);
    EXPECT_EQ(acct->integer(u"AccountType"), objlib::Expense);
    // A successful add asks and reports nothing.
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(QuickAddTest, EveryKindGoesToItsList)
{
    // The list member is a plain function pointer, so only lambdas without captures can fill it.
    // An accountType of 0 marks a case that is not an account and skips the type check.
    struct Case {
        QuickAddMode mode;
        int option;
        const char* name;
        objlib::ListManager& (*list)(objlib::AppObject&);
        int accountType;
    };
    // The cases write to the same company file one after another, so each needs a name of its own
    // or it would clash with an earlier one.
    const std::vector<Case> cases = {
        {QuickAddMode::Payee, 1, "Cust A", [](objlib::AppObject& a) -> objlib::ListManager& { return a.Customers(); }, 0},
        {QuickAddMode::Payee, 2, "Emp B", [](objlib::AppObject& a) -> objlib::ListManager& { return a.Employees(); }, 0},
        {QuickAddMode::Payee, 3, "Other C", [](objlib::AppObject& a) -> objlib::ListManager& { return a.OtherNames(); }, 0},
        {QuickAddMode::Account, 1, "Sales X", [](objlib::AppObject& a) -> objlib::ListManager& { return a.Accounts(); },
         objlib::Income},
        {QuickAddMode::Account, 2, "Deposits Y", [](objlib::AppObject& a) -> objlib::ListManager& { return a.Accounts(); },
         objlib::OtherCurrentAsset},
        {QuickAddMode::Account, 3, "Loan Z", [](objlib::AppObject& a) -> objlib::ListManager& { return a.Accounts(); },
         objlib::OtherCurrentLiability},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(quickAdd(*cx, c.mode, c.option, q(c.name)).name, q(c.name));
        objlib::RecordPtr rec = find(c.list(*app), q(c.name));
        ASSERT_TRUE(rec);
        if (c.accountType) {
            EXPECT_EQ(rec->integer(u"AccountType"), c.accountType);
        }
    }
    // The captions must stay in option order: index 0 is Expense, and 1 to 3 are the Income, Asset
    // and Liability cases used above.
    EXPECT_EQ(quickAddCaptions(QuickAddMode::Account), (QStringList{q("Expense"), q("Income"), q("Asset"), q("Liability")}));
}

// Both failures leave the file unchanged, but the result tells them apart: blank is set only for
// an empty name, while a clash gives an empty name with blank unset.
TEST_F(QuickAddTest, BlankNameAndNameClashCreateNothing)
{
    QuickAddResult r = quickAdd(*cx, QuickAddMode::Payee, 0, q("   "));
    EXPECT_TRUE(r.blank);
    // value(0) yields an empty string when nothing was asked, so a missing message fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(prompter.texts().value(0), kEnterName);
    EXPECT_EQ(count(app->Vendors()), 0);

    add(app->Customers(), q("Shared Name"));
    r = quickAdd(*cx, QuickAddMode::Payee, 0, q("Shared Name"));
    EXPECT_FALSE(r.blank);
    EXPECT_EQ(r.name, QString());
    EXPECT_TRUE(prompter.texts().last().contains(q("Name specified already exists on file")));
    EXPECT_FALSE(find(app->Vendors(), q("Shared Name")));
}

TEST_F(QuickAddTest, CompanyNamesInTheirOrderOnceEach)
{
    add(app->Vendors(), q("Bert's Garage"));
    add(app->Vendors(), q("Zulu"));
    add(app->Customers(), q("Carla"));
    add(app->Employees(), q("Ed Smith"));
    add(app->OtherNames(), q("Owen"));
    ASSERT_TRUE(lists::WriteAccount(*cx, objlib::Expense, q("Fuel")));

    // The small mode must deliver the same names as the single query; only the status texts
    // differ.
    for (bool small : {false, true}) {
        SCOPED_TRACE(small ? "small query" : "one query");
        CompanyNames names;
        QStringList statuses;
        session::SessionContext sc{*app, prompter, [&](const QString& s) { statuses << s; }, {}};
        ASSERT_TRUE(LoadAliasLists(sc, small, names));
        QStringList payees;
        for (const AliasPayee& p : names.AliasPayees)
            payees << p.name + u'/' + p.kind;
        // Grouped by kind, not sorted as a whole: Bert's Garage follows Owen because vendors come
        // last.
        EXPECT_EQ(payees, (QStringList{q("Carla/Customer"), q("Ed Smith/Employee"), q("Owen/OtherName"),
                                       q("Bert's Garage/Vendor"), q("Zulu/Vendor")}));
        // Searches for the one account instead of comparing the whole list, so other accounts in
        // the file do not disturb the check.
        bool fuel = false;
        for (const AliasAccount& a : names.AliasAccounts)
            fuel = fuel || (a.name == u"Fuel" && a.type == app->EnumToText(objlib::Expense, 7));
        EXPECT_TRUE(fuel);
        EXPECT_EQ(statuses.last(), q("Idle"));
        // The text naming a letter range is expected only when the vendors are loaded in pieces.
        EXPECT_EQ(statuses.contains(q("Loading Vendors A to B for alias management...")), small);
    }
}

// A failed reload must not empty or half fill the names that are already in use.
TEST_F(QuickAddTest, FailedLoadKeepsThePreviousNames)
{
    add(app->Vendors(), q("Kept"));
    CompanyNames names;
    session::SessionContext sc{*app, prompter, {}, {}};
    ASSERT_TRUE(LoadAliasLists(sc, false, names));
    // Closing the session under the loader is what makes the second call fail.
    app->Session().CloseSession();
    EXPECT_FALSE(LoadAliasLists(sc, false, names));
    ASSERT_EQ(names.AliasPayees.size(), 1u);
    EXPECT_EQ(names.AliasPayees[0].name, q("Kept"));
    ASSERT_FALSE(prompter.asked().empty());
    EXPECT_EQ(prompter.asked().back().title, q("Error in frmVizad: Function LoadAliasLists"));
}

TEST_F(QuickAddTest, TheDialogIsFixedInSizeWithItsWholeTitleAndNoMinimiseOrMaximise)
{
    // Alone, and opened over a window that can be maximised, as the alias window is.
    QDialog owner;
    owner.setWindowFlags(owner.windowFlags() | Qt::WindowMinMaxButtonsHint);
    // An initializer list needs a single element type, hence the casts to QWidget*. The dialog
    // lives inside the loop body, so it is destroyed before owner and is never deleted by its
    // parent.
    for (const auto& [mode, parent] : {std::pair{QuickAddMode::Payee, static_cast<QWidget*>(nullptr)},
                                       std::pair{QuickAddMode::Account, static_cast<QWidget*>(nullptr)},
                                       std::pair{QuickAddMode::Payee, static_cast<QWidget*>(&owner)}}) {
        QuickAddDialog d(*cx, mode, parent);
        d.show();
        // The native window normally exists only after show(), and its flags are the ones really
        // in effect. The widget's own flags are the fallback.
        const Qt::WindowFlags flags = d.windowHandle() ? d.windowHandle()->flags() : d.windowFlags();
        SCOPED_TRACE(d.windowTitle().toStdString());
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
        // Equal minimum and maximum sizes are what stops the user from resizing the dialog.
        EXPECT_EQ(d.minimumSize(), d.maximumSize());
        EXPECT_GT(d.width(), d.fontMetrics().horizontalAdvance(d.windowTitle()) + 64);
    }
}

} // namespace
} // namespace hvn::aliases
