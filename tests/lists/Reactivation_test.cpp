// Which writer makes an inactive record active again, and from which library version.
#include "ListsFixture.h"
#include "lists/Accounts.h"
#include "lists/Customers.h"
#include "lists/Employees.h"
#include "lists/Items.h"
#include "lists/Vendors.h"

namespace hvn::lists::test {

namespace {

// One row of the table: the writer to call, the version the company file is opened with, and
// whether the inactive record must be active afterwards.
struct ReactivationCase {
    const char* writer;
    const char* version;
    bool active; // after the call
};

const QString Name = QStringLiteral("Sleeper");

} // namespace

// ListsFixture is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ReactivationTest : public ListsFixture, public ::testing::WithParamInterface<ReactivationCase> {
protected:
    // Makes the inactive record the writer meets and calls the writer; the record's list.
    objlib::ListManager& prepareAndWrite(const QString& writer)
    {
        // Set for all writers, though only the item ones deal with the page's item settings.
        pageKind(QStringLiteral("Service"));
        if (writer == u"WriteAccount" || writer == u"WriteBankAccount") {
            // Accounts are not made with the fixture's add because they need a type. The closing
            // false makes the record inactive.
            objlib::RecordPtr r = app->Accounts().Add(objlib::Bank, Name, {}, {}, {}, false);
            EXPECT_TRUE(app->Accounts().Save(r));
            if (writer == u"WriteAccount")
                EXPECT_TRUE(WriteAccount(*cx, objlib::Bank, Name));
            else
                WriteBankAccount(*cx, Name);
            return app->Accounts();
        }
        // The prefix catches WriteItem, WriteItemAcct and WriteItem2; the last of them is the
        // plain else below.
        if (writer.startsWith(u"WriteItem")) {
            objlib::RecordPtr r = app->Items().AddServiceSalesOrPurchase(Name, {}, {}, 0, QStringLiteral("Sales"), {},
                                                                         false);
            EXPECT_TRUE(app->Items().Save(r));
            if (writer == u"WriteItem")
                WriteItem(*cx, Name, 1, {}, false);
            else if (writer == u"WriteItemAcct")
                WriteItemAcct(*cx, Name, 1, {}, QStringLiteral("Sales"));
            else
                WriteItem2(*cx, objlib::ServiceItem, Name, QStringLiteral("Sales"), 0, {}, {}, {}, {});
            return app->Items();
        }
        // Picks the list to put the sleeping record in. The prefix covers both employee writers. A
        // name that matches nothing counts as a customer here and ends in WriteCustomerName below,
        // so a new writer in the table needs its own branch in both places, or the row would test
        // the wrong one.
        const QString kind = writer == u"WriteVendor"            ? QStringLiteral("Vendor")
                           : writer == u"WriteOtherName"         ? QStringLiteral("OtherName")
                           : writer.startsWith(u"WriteEmployee") ? QStringLiteral("Employee")
                                                                 : QStringLiteral("Customer");
        objlib::ListManager& m = *app->listManager(kind);
        add(m, Name, {}, false);
        if (writer == u"WriteVendor")
            (void)WriteVendor(*cx, Name, {});
        else if (writer == u"WriteOtherName")
            (void)WriteOtherName(*cx, Name, {});
        else if (writer == u"WriteEmployee")
            (void)WriteEmployee(*cx, Name);
        else if (writer == u"WriteEmployeeWithAddress")
            WriteEmployeeWithAddress(*cx, Name, {});
        else if (writer == u"WriteCustomer")
            (void)WriteCustomer(*cx, Name, {});
        else
            (void)WriteCustomerName(*cx, Name);
        return m;
    }
};

TEST_P(ReactivationTest, InactiveRecord)
{
    const ReactivationCase& c = GetParam();
    // Has to come before the record is made, since it replaces the app and its file. The manager
    // returned next belongs to that new app.
    openVersion(c.version);
    objlib::ListManager& m = prepareAndWrite(QString::fromLatin1(c.writer));
    // Meeting an inactive record must not raise a box, whether or not the writer makes it active.
    EXPECT_TRUE(prompter.asked().empty()) << prompter.texts().join(u'|').toStdString();
    const objlib::RecordPtr r = find(m, Name);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->IsActive(), c.active);
}

// Three groups show up. WriteAccount, WriteVendor and WriteEmployee leave the record inactive at
// 2.0 or 2.1 and make it active at 3.0. The customer writers, WriteItem and WriteItem2 do so at
// 2.0 already. WriteBankAccount, WriteOtherName and WriteItemAcct leave it inactive even at 13.0.
INSTANTIATE_TEST_SUITE_P(
    Writers, ReactivationTest,
    ::testing::Values(ReactivationCase{"WriteAccount", "2.0", false}, ReactivationCase{"WriteAccount", "3.0", true},
                      ReactivationCase{"WriteBankAccount", "13.0", false}, ReactivationCase{"WriteVendor", "2.1", false},
                      ReactivationCase{"WriteVendor", "3.0", true}, ReactivationCase{"WriteOtherName", "13.0", false},
                      ReactivationCase{"WriteEmployee", "2.0", false}, ReactivationCase{"WriteEmployee", "3.0", true},
                      ReactivationCase{"WriteEmployeeWithAddress", "3.0", true},
                      ReactivationCase{"WriteCustomer", "2.0", true}, ReactivationCase{"WriteCustomerName", "2.0", true},
                      ReactivationCase{"WriteItem", "2.0", true}, ReactivationCase{"WriteItem2", "2.0", true},
                      ReactivationCase{"WriteItemAcct", "13.0", false}),
    [](const ::testing::TestParamInfo<ReactivationCase>& i) {
    // gtest wants unique names of letters, digits and underscores, so the dot has to go: "2.1"
    // becomes 21, giving WriteVendor_v21. The version is needed in the name because some writers
    // appear twice.
    return std::string(i.param.writer) + "_v" + std::to_string(int(QString::fromLatin1(i.param.version).toDouble() * 10));
    });

// A class of its own, as TEST_F cases cannot share a suite with the TEST_P ones above.
class ItemKindsTest : public ListsFixture {};

TEST_F(ItemKindsTest, OnlyTheCommonKindsAreMadeActive)
{
    objlib::ItemManager& items = app->Items();
    // All three items are saved inactive through the last argument, so a true IsActive later can
    // only come from WriteItem.
    objlib::RecordPtr d = items.AddDiscount(QStringLiteral("Disc"), {}, QStringLiteral("Sales"), {}, 0, false, {}, false);
    ASSERT_TRUE(items.Save(d));
    objlib::RecordPtr t = items.AddSalesTax(QStringLiteral("Tax"), {}, 0, {}, false);
    ASSERT_TRUE(items.Save(t));
    objlib::RecordPtr a = items.AddAssembly(QStringLiteral("Kit"), QStringLiteral("Sales"),
                                            QStringLiteral("Cost of Goods Sold"), QStringLiteral("Inventory Asset"), {}, 0,
                                            {}, 0, {}, 0, {}, {}, false);
    ASSERT_TRUE(items.Save(a));
    for (const char16_t* n : {u"Disc", u"Tax", u"Kit"})
        WriteItem(*cx, QString::fromUtf16(n), 0, {}, false);
    EXPECT_FALSE(find(items, QStringLiteral("Disc"))->IsActive());
    EXPECT_FALSE(find(items, QStringLiteral("Tax"))->IsActive());
    // The assembly is the only one of the three that WriteItem wakes; the discount and the sales
    // tax item pass through the same call and stay inactive.
    EXPECT_TRUE(find(items, QStringLiteral("Kit"))->IsActive());
    // Disc was just seen to be inactive, so CheckItem also counts inactive items, and it ignores
    // letter case.
    EXPECT_TRUE(CheckItem(*cx, QStringLiteral("disc")));
    EXPECT_FALSE(CheckItem(*cx, QStringLiteral("Nothing")));
}

} // namespace hvn::lists::test
