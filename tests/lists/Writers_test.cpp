// Account checks and boxes, setup records, employees and reps, wage and tax items, small lists.
#include "ListsFixture.h"
#include "lists/Accounts.h"
#include "lists/Employees.h"
#include "lists/Items.h"
#include "lists/SetupData.h"
#include "lists/SimpleLists.h"
#include "lists/TaxAndWage.h"
#include "objlib/CompanyFile.h"

namespace hvn::lists::test {

// Tests share the open company file, the options and the scripted prompter that ListsFixture
// supplies. gtest builds a new fixture object for each test, so a test has to add whatever records
// and settings it relies on.
class WritersTest : public ListsFixture {};

TEST_F(WritersTest, AnARAccountOfAnotherTypeGetsTheMismatchBoxEvenWhenErrorsAreIgnored)
{
    // Set before the call to show that the type mismatch is reported regardless of this flag,
    // unlike the sales tax conflict further down, which it does mute.
    run.IgnoreErrors = true;
    // "Checking" is already a Bank account, so an unchanged count shows that no second account was
    // added beside it.
    const int before = count(app->Accounts());
    WriteARAccount(*cx, QStringLiteral("Checking"));
    EXPECT_EQ(count(app->Accounts()), before);
    ASSERT_EQ(prompter.asked().size(), 1u);
    const core::Message& m = prompter.asked()[0];
    EXPECT_EQ(m.title, QStringLiteral("Error in modMain: Function WriteARAccount"));
    EXPECT_EQ(m.icon, core::Icon::Critical);
    EXPECT_EQ(m.text, QStringLiteral("\"Checking\" already exists as type \"Bank\".\r\nIt must be an Accounts "
                                     "Receivable type account. Please specify an account of type Accounts Receivable."));
}

TEST_F(WritersTest, OneLevelAccountWritersPassColonsToTheLibrary)
{
    // No account "Cards" exists. The writer hands over the whole name without splitting it at the
    // colon, the library refuses it, and the failure comes back as one box that ends with the
    // name.
    WriteCreditCardAccount(*cx, QStringLiteral("Cards:Visa"));
    ASSERT_EQ(prompter.asked().size(), 1u) << "the library wants the parent of a one-level name";
    EXPECT_EQ(prompter.asked()[0].title, QStringLiteral("Error in modMain: Function WriteCreditCardAccount"));
    EXPECT_TRUE(prompter.asked()[0].text.endsWith(QStringLiteral("\r\rCards:Visa")));
    // The refused write must not leave a parent account behind.
    EXPECT_FALSE(find(app->Accounts(), QStringLiteral("Cards")));
}

TEST_F(WritersTest, CheckARAccountMakesOneOnlyWhenTheCompanyHasNone)
{
    EXPECT_TRUE(checkARAccount(*cx));
    // Taken after the first call, so it is the count with a receivable account present; the second
    // call has to bring the list back to exactly this number.
    const int seeded = count(app->Accounts());
    // Removes the record directly in the table, so the second check meets a company without a
    // receivable account.
    ASSERT_TRUE(app->companyFile()->db().exec("DELETE FROM list_record WHERE kind = 'Account' AND "
                                              "full_name = 'Accounts Receivable'"));
    EXPECT_TRUE(checkARAccount(*cx));
    const objlib::RecordPtr ar = find(app->Accounts(), QStringLiteral("Accounts Receivable"));
    ASSERT_TRUE(ar);
    EXPECT_EQ(ar->integer(u"AccountType"), objlib::AccountsReceivable);
    EXPECT_EQ(count(app->Accounts()), seeded);
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(WritersTest, SetupDataMakesItsRecordsOnceAcrossTwoPasses)
{
    // Each account box and its item box get the same text, so every name below has to be looked up
    // in the right list: "Online Shipping" is both an account and an item.
    for (QString* box : {&options.txtQBDiscountAccount, &options.txtQBDiscountItem})
        *box = QStringLiteral("Online Discount");
    for (QString* box : {&options.txtQBTaxAccount, &options.txtQBTaxItem})
        *box = QStringLiteral("Online Taxes");
    for (QString* box : {&options.txtQBShipAccount, &options.txtQBShipItem})
        *box = QStringLiteral("Online Shipping");
    for (QString* box : {&options.txtQBHandlingAccount, &options.txtQBHandlingItem})
        *box = QStringLiteral("Online Handling");
    WriteSetupData(*cx);
    // The counts after the first pass are the baseline. If the second pass failed to find a record
    // by name, it would either raise a count or ask something.
    const int accounts = count(app->Accounts()), items = count(app->Items()), codes = count(app->SalesTaxCodes());
    WriteSetupData(*cx);
    EXPECT_TRUE(prompter.asked().empty()) << prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(count(app->Accounts()), accounts);
    EXPECT_EQ(count(app->Items()), items);
    EXPECT_EQ(count(app->SalesTaxCodes()), codes);
    EXPECT_EQ(items, 5); // the four made here and the new file's everyday "Sales Tax" item
    EXPECT_EQ(codes, 2); // "Tax" and "Non", held from the start: none is made
    // The test fills only the txtQB boxes, so ShipItem must have been set from the shipping item's
    // name by WriteSetupData.
    EXPECT_EQ(options.ShipItem, QStringLiteral("Online Shipping"));
    const objlib::RecordPtr ship = find(app->Items(), QStringLiteral("Online Shipping"));
    EXPECT_EQ(ship->ItemType(), objlib::OtherChargeItem);
    EXPECT_EQ(ship->text(u"SalesTaxCodeName"), QStringLiteral("Non"));
    EXPECT_EQ(ship->text(u"SalesDesc"), QStringLiteral("Online Shipping"));
    EXPECT_EQ(find(app->Accounts(), QStringLiteral("Online Shipping"))->integer(u"AccountType"), objlib::OtherIncome);
    EXPECT_EQ(find(app->Items(), QStringLiteral("Online Discount"))->ItemType(), objlib::DiscountItem);
}

TEST_F(WritersTest, EmployeeNameSplit)
{
    // lastFirst says whether "Lee, Ann" may be read as last name first. When it is false the words
    // are taken in the order written, and the comma stays on the first one.
    struct Case {
        const char* name;
        bool lastFirst;
        const char *first, *middle, *last;
    };
    // Words are parted by spaces and a run of spaces counts as one. Two words give first and last;
    // with three or more the second is the middle name and the rest is the last name, so "Ann
    // Marie Lee Smith" ends in "Lee Smith". A single word is a last name, and "Lee,Ann" is a
    // single word because no space follows the comma.
    const std::vector<Case> cases = {
        {"Ann Lee", true, "Ann", "", "Lee"},
        {"Ann Marie Lee", true, "Ann", "Marie", "Lee"},
        {"Ann Marie Lee Smith", true, "Ann", "Marie", "Lee Smith"},
        {"Lee, Ann", true, "Ann", "", "Lee"},
        {"Lee, Ann", false, "Lee,", "", "Ann"},
        {"Lee, Ann Marie", true, "Ann", "Marie", "Lee"},
        {"Cher", true, "", "", "Cher"},
        {"Lee,Ann", true, "", "", "Lee,Ann"},
        {"Ann    Lee", true, "Ann", "", "Lee"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.lastFirst ? "" : " (with address)"));
        const NameParts p = splitEmployeeName(QString::fromLatin1(c.name), c.lastFirst);
        EXPECT_EQ(p.first, QString::fromLatin1(c.first));
        EXPECT_EQ(p.middle, QString::fromLatin1(c.middle));
        EXPECT_EQ(p.last, QString::fromLatin1(c.last));
    }
}

TEST_F(WritersTest, NewEmployeesCarryTheSplitAndTimeData)
{
    // The writer returns the name the employee is listed under, which stays as given; only the
    // name fields hold the split parts.
    EXPECT_EQ(WriteEmployee(*cx, QStringLiteral("Lee, Ann")), QStringLiteral("Lee, Ann"));
    const objlib::RecordPtr e = find(app->Employees(), QStringLiteral("Lee, Ann"));
    EXPECT_EQ(e->text(u"FirstName"), QStringLiteral("Ann"));
    EXPECT_EQ(e->text(u"LastName"), QStringLiteral("Lee"));
    EXPECT_EQ(e->text(u"Notes"), QStringLiteral("."));
    EXPECT_EQ(e->integer(u"TimeDataMode"), UseTimeData);
}

TEST_F(WritersTest, ASalesRepGetsAnEmployeeOnlyWhenItsInitialsNameNobody)
{
    // "VV" already names a vendor, so the rep can refer to that record and needs no employee of
    // its own.
    add(app->Vendors(), QStringLiteral("VV"));
    WriteSalesRep(*cx, QStringLiteral("VV"));
    WriteSalesRep(*cx, QStringLiteral("JD"));
    // Differs from the call before only in case, so it must find the existing rep; the count of 2
    // below is VV and JD.
    WriteSalesRep(*cx, QStringLiteral("jd"));
    EXPECT_TRUE(prompter.asked().empty()) << prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(count(app->SalesReps()), 2);
    EXPECT_FALSE(find(app->Employees(), QStringLiteral("VV")));
    const objlib::RecordPtr jd = find(app->Employees(), QStringLiteral("JD"));
    ASSERT_TRUE(jd);
    // "JD" is one word, so the name split puts all of it in the last name.
    EXPECT_EQ(jd->text(u"LastName"), QStringLiteral("JD"));
    EXPECT_EQ(find(app->SalesReps(), QStringLiteral("JD"))->text(u"SalesRepEntityName"), QStringLiteral("JD"));
}

TEST_F(WritersTest, WageTypeCodes)
{
    // Names are compared exactly. The spelling "SalaryVacaction" gives 6 just like
    // "SalaryVacation", and text that matches no name, the empty string included, falls back to 1,
    // the code of HourlyRegular.
    const std::vector<std::pair<const char*, qint64>> cases = {
        {"HourlyRegular", 1},  {"HourlyVacation", 3}, {"SalaryVacation", 6}, {"SalaryVacaction", 6},
        {"HourlyOverTime", 9}, {"hourlysick", 1},     {"Hourly Sick", 1},    {"", 1}};
    for (const auto& [text, code] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(wageTypeCode(QString::fromLatin1(text)), code);
    }
}

TEST_F(WritersTest, WageItemsAreFoundByTrimmedNameAndGetTheDefaultAccount)
{
    QString account;
    // The account is passed by reference and starts empty, so the writer fills in the default and
    // the caller sees it.
    EXPECT_TRUE(WritePayrollItemWage(*cx, QStringLiteral("Regular Pay"), account, QStringLiteral("SalaryVacation")));
    EXPECT_EQ(account, QStringLiteral("Payroll Expenses"));
    QString other = QStringLiteral("Wages:Field");
    // Trimmed and compared without case, this is the item made above. The call succeeds without
    // using its own arguments: "Wages:Field" is not created, and the empty wage type, which would
    // give 1, does not replace the stored 6.
    EXPECT_TRUE(WritePayrollItemWage(*cx, QStringLiteral("  regular pay "), other, {}));
    EXPECT_EQ(count(app->PayrollWageItems()), 1);
    EXPECT_EQ(find(app->PayrollWageItems(), QStringLiteral("Regular Pay"))->integer(u"WageType"), 6);
    EXPECT_FALSE(find(app->Accounts(), QStringLiteral("Wages")));
}

TEST_F(WritersTest, SalesTaxItemConflictIsMutedByIgnoreErrors)
{
    // The page kind decides what WriteItem creates, so "Freight" becomes a Service item that
    // stands in the way of a sales tax item of that name.
    pageKind(QStringLiteral("Service"));
    WriteItem(*cx, QStringLiteral("Freight"), 0, {}, false);
    EXPECT_FALSE(WriteSalesTaxItem(*cx, QStringLiteral("Freight")));
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].text,
              QStringLiteral(
                  "Line: 3 Trying to add sales tax item for item \"Freight\" "
                  "and this item already exists as item type Service\rWhen specifying a Sales Tax Item for a transaction "
                  "it must not exist as any other item type than Sales Tax Item or Sales Tax Group."));
    run.IgnoreErrors = true;
    // The flag silences the box but not the result: the caller still gets false and must not go on
    // as if the tax item existed.
    EXPECT_FALSE(WriteSalesTaxItem(*cx, QStringLiteral("Freight")));
    EXPECT_TRUE(WriteSalesTaxItem(*cx, QStringLiteral("State Tax")));
    // A sales tax item that already exists, here in another case, counts as success. The size
    // check after it covers all three calls made with the flag on.
    EXPECT_TRUE(WriteSalesTaxItem(*cx, QStringLiteral("state tax")));
    EXPECT_EQ(prompter.asked().size(), 1u);
}

TEST_F(WritersTest, IgnoreErrorsMutesWriteItemButNotWriteItemService)
{
    pageKind(QStringLiteral("Service"));
    // An account that does not exist makes both item writers below fail for the same reason, so
    // only their treatment of the flag differs.
    options.cboQBAccount.freeText = QStringLiteral("No Such Account");
    run.IgnoreErrors = true;
    WriteItem(*cx, QStringLiteral("Widget"), 1, {}, false);
    EXPECT_TRUE(prompter.asked().empty());
    WriteItemService(*cx, QStringLiteral("Labor"));
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].title, QStringLiteral("Error in modMain: Function WriteItemService"));
    EXPECT_TRUE(prompter.asked()[0].text.endsWith(QStringLiteral("\r\rLabor")));
    // The muted failure still left no item, so a caller that needs to know has to look for it.
    EXPECT_FALSE(CheckItem(*cx, QStringLiteral("Widget")));
}

TEST_F(WritersTest, InventoryValueSideFollowsThePurchaseFlag)
{
    pageKind(QStringLiteral("Inventory Part"));
    // Both items get the same 12.5; the last argument alone decides whether it is stored as
    // purchase cost or as sales price, and the other side stays 0.
    WriteItem(*cx, QStringLiteral("Bought"), 12.5, QStringLiteral("d"), true);
    WriteItem(*cx, QStringLiteral("Sold"), 12.5, QStringLiteral("d"), false);
    EXPECT_TRUE(prompter.asked().empty()) << prompter.texts().join(u'|').toStdString();
    const objlib::RecordPtr bought = find(app->Items(), QStringLiteral("Bought"));
    EXPECT_EQ(bought->number(u"PurchaseCost"), 12.5);
    EXPECT_EQ(bought->number(u"SalesPrice"), 0.0);
    EXPECT_EQ(find(app->Items(), QStringLiteral("Sold"))->number(u"SalesPrice"), 12.5);
}

TEST_F(WritersTest, SmallLists)
{
    add(app->Terms(), QStringLiteral("Net 30"));
    WriteTerms(*cx, QStringLiteral("NET 30"));
    EXPECT_EQ(count(app->Terms()), 1);
    QString message = QStringLiteral("Thanks: come again: soon");
    // The message is passed by reference and loses its colons, so the caller's string matches the
    // stored name and can be used for the lookup that follows.
    WriteCustomerMessages(*cx, message);
    EXPECT_EQ(message, QStringLiteral("Thanks come again soon"));
    EXPECT_TRUE(find(app->CustomerMsgs(), message));
    // No price level is made: the call returns false and, as the last check shows, without a box.
    EXPECT_FALSE(WritePriceLevel(*cx, QStringLiteral("Wholesale")));
    EXPECT_EQ(count(app->PriceLevels()), 0);
    WriteShipMethod(*cx, QStringLiteral("UPS"));
    WriteShipMethod(*cx, QStringLiteral("ups"));
    EXPECT_EQ(count(app->ShipMethods()), 1);
    // A missing code is made not taxable; one the company holds from the start is left as it is.
    WriteSalesTaxCode(*cx, QStringLiteral("Resale"));
    EXPECT_EQ(find(app->SalesTaxCodes(), QStringLiteral("Resale"))->flag(u"IsTaxable"), false);
    WriteSalesTaxCode(*cx, QStringLiteral("tax"));
    EXPECT_EQ(find(app->SalesTaxCodes(), QStringLiteral("Tax"))->flag(u"IsTaxable"), true);
    // "Tax" and "Non" from the start plus "Resale"; "tax" matched the existing code despite its
    // case.
    EXPECT_EQ(count(app->SalesTaxCodes()), 3);
    EXPECT_TRUE(prompter.asked().empty()) << prompter.texts().join(u'|').toStdString();
}

} // namespace hvn::lists::test
