// "A:B:C" with only A in the company file: every writer with levels makes B under A and C under
// A:B, leaves A as it was (not filled), and gives a level made on the way nothing of the leaf's own values.
#include "ListsFixture.h"
#include "lists/Accounts.h"
#include "lists/Customers.h"
#include "lists/Items.h"
#include "lists/SimpleLists.h"

namespace hvn::lists::test {

namespace {
const QString A = QStringLiteral("A");
const QString AB = QStringLiteral("A:B");
const QString ABC = QStringLiteral("A:B:C");
} // namespace

class LevelsTest : public ListsFixture {
protected:
    // Reads the tree back through ParentName, which holds the full name of the level above: A:B
    // must name A, and A:B:C must name A:B, not just B. A itself is only checked to exist, so a
    // test that cares about its values compares them on its own.
    void expectLevels(objlib::ListManager& m)
    {
        ASSERT_TRUE(find(m, A));
        const objlib::RecordPtr b = find(m, AB);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->text(u"ParentName"), A);
        const objlib::RecordPtr c = find(m, ABC);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->text(u"ParentName"), AB);
        EXPECT_EQ(c->text(u"Name"), QStringLiteral("C"));
        // Making missing levels is no error and no question, so not one box may have been asked
        // for. On a failure the texts of the boxes are printed.
        EXPECT_TRUE(prompter.asked().empty()) << prompter.texts().join(u'|').toStdString();
    }
};

TEST_F(LevelsTest, ClassesAreMadeUnderTheLevelAbove)
{
    add(app->Classes(), A, {});
    WriteClass(*cx, ABC);
    expectLevels(app->Classes());
    // The A added here plus the two levels the writer made. A second A made on the way would give
    // 4.
    EXPECT_EQ(count(app->Classes()), 3);
}

TEST_F(LevelsTest, ExpenseAccountsAreMadeUnderTheLevelAboveEachOfTypeExpense)
{
    // A is given its type by the test itself, so only the types of A:B and A:B:C show what the
    // writer chooses.
    objlib::RecordPtr a = app->Accounts().Add(objlib::Expense, A, {}, {}, {});
    ASSERT_TRUE(app->Accounts().Save(a));
    WriteExpenseAccount(*cx, ABC);
    expectLevels(app->Accounts());
    EXPECT_EQ(find(app->Accounts(), AB)->integer(u"AccountType"), objlib::Expense);
    EXPECT_EQ(find(app->Accounts(), ABC)->integer(u"AccountType"), objlib::Expense);
}

TEST_F(LevelsTest, ItemLevelsMadeOnTheWayCarryThePriceAndDescription)
{
    // Has to be set before WriteItem runs, since the page gives the kind of new items. A is a
    // service item, so the NonInventoryItem found on A:B comes from the page and not from its
    // parent.
    pageKind(QStringLiteral("Non-Inventory Part"));
    objlib::RecordPtr a = app->Items().AddServiceSalesOrPurchase(A, {}, {}, 0, QStringLiteral("Sales"), {});
    ASSERT_TRUE(app->Items().Save(a));
    WriteItem(*cx, ABC, 12.5, QStringLiteral("Blue widget"), false);
    expectLevels(app->Items());
    const objlib::RecordPtr b = find(app->Items(), AB);
    EXPECT_EQ(b->ItemType(), objlib::NonInventoryItem);
    // Items differ from customers here: the level made on the way gets the same 12.5 and
    // description as the leaf, with no switch set.
    EXPECT_EQ(b->number(u"SalesPrice"), 12.5);
    EXPECT_EQ(b->text(u"SalesDesc"), QStringLiteral("Blue widget"));
    EXPECT_EQ(find(app->Items(), A)->text(u"SalesDesc"), QString()) << "an existing level is left untouched";
    const objlib::RecordPtr c = find(app->Items(), ABC);
    EXPECT_EQ(c->number(u"SalesPrice"), 12.5);
    EXPECT_EQ(c->text(u"SalesDesc"), QStringLiteral("Blue widget"));
    EXPECT_EQ(c->text(u"AccountName"), QStringLiteral("Sales"));
}

TEST_F(LevelsTest, CustomersLeaveNewParentsBareWithoutTheFillSwitch)
{
    add(app->Customers(), A, {});
    CustomerValues v;
    v.phone = QStringLiteral("555-0100");
    // On success the writer answers the full name it wrote, with all levels, not just the leaf C.
    EXPECT_EQ(WriteCustomer(*cx, ABC, v), ABC);
    expectLevels(app->Customers());
    EXPECT_EQ(find(app->Customers(), AB)->text(u"Phone"), QString());
    EXPECT_EQ(find(app->Customers(), ABC)->text(u"Phone"), QStringLiteral("555-0100"));
}

TEST_F(LevelsTest, CustomersFillNewParentsUnderTheFillSwitch)
{
    add(app->Customers(), A, {});
    // The only difference from the test before: with the switch on, the phone lands on the new A:B
    // as well as on the leaf, while A, which was there already, still has none.
    options.CustomerFillParent = true;
    CustomerValues v;
    v.phone = QStringLiteral("555-0100");
    EXPECT_EQ(WriteCustomer(*cx, ABC, v), ABC);
    EXPECT_EQ(find(app->Customers(), AB)->text(u"Phone"), QStringLiteral("555-0100"));
    EXPECT_EQ(find(app->Customers(), A)->text(u"Phone"), QString()) << "an existing level is not filled";
}

TEST_F(LevelsTest, CustomerNamesAreMadeLevelByLevel)
{
    add(app->Customers(), A, {});
    EXPECT_EQ(WriteCustomerName(*cx, ABC), ABC);
    expectLevels(app->Customers());
}

TEST_F(LevelsTest, AWholeExistingNameCostsOneFindAndNothingElse)
{
    add(app->Classes(), A);
    add(app->Classes(), QStringLiteral("B"), A);
    // Both levels exist in capitals. The count staying at 2 shows that the lower-case name is
    // matched to them and no second pair is made.
    WriteClass(*cx, QStringLiteral("a:b"));
    EXPECT_EQ(count(app->Classes()), 2);
}

} // namespace hvn::lists::test
