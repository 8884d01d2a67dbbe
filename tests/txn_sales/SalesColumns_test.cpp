// One row per column rule of the three kinds: a cell on the first row of a transaction and the
// member read back from the saved transaction ("" for a member left unset).
#include "txn_sales/SalesFixture.h"

namespace hvn::txn::test {

namespace {

// One cell and the one member it should reach. The import is otherwise the same for every case.
struct ColumnCase {
    const char* kind; // the SalesKind name
    QString caption;
    QString cell;
    // The form of the path tells member() where to look: on the transaction, in a part of it such
    // as BillAddress.Line1, or on its first line.
    QString member; // "Member", "Sub.Member" or "line:Member"
    QString expected;
};

// Thirty characters, enough to show a cut: a PO number keeps 25 of them, while the check number of
// a sales receipt keeps them all.
const QString k30 = QStringLiteral("123456789012345678901234567890");

// The kinds read the same text differently, so a rule cannot be carried over from one to another.
// A "1" under To Be Printed gives True on a sales order but leaves the member unset on an estimate
// and a sales receipt, and under Is Pending it gives False.
const std::vector<ColumnCase>& columnCases()
{
    static const std::vector<ColumnCase> cases = {
        {"Estimate", u"To Be Printed"_qs, u"y"_qs, u"IsToBePrinted"_qs, u"True"_qs},
        {"Estimate", u"To Be Printed"_qs, u"1"_qs, u"IsToBePrinted"_qs, u""_qs},
        {"Estimate", u"PO Number"_qs, k30, u"PONumber"_qs, k30.left(25)},
        {"Estimate", u"BillTo Line1"_qs, u"1 Main St"_qs, u"BillAddress.Line1"_qs, u"1 Main St"_qs},
        {"Estimate", u"Customer Message"_qs, u"Thanks: see you"_qs, u"CustomerMsgName"_qs, u"Thanks see you"_qs},
        {"Estimate", u"Terms"_qs, u"Net 15"_qs, u"TermsName"_qs, u"Net 15"_qs},
        {"Estimate", u"Memo"_qs, u"A memo"_qs, u"EstimateOption"_qs, u"1"_qs},
        {"Estimate", u"Markup"_qs, u"12.5"_qs, u"line:Markup"_qs, u"12.5"_qs},
        {"Estimate", u"Markup"_qs, u""_qs, u"line:Markup"_qs, u""_qs},
        {"Estimate", u"Markup Is Percent"_qs, u""_qs, u"line:MarkupIsPercent"_qs, u"False"_qs},
        {"Estimate", u"Markup Is Percent"_qs, u"no"_qs, u"line:MarkupIsPercent"_qs, u"False"_qs},
        {"Estimate", u"Markup Is Percent"_qs, u"y"_qs, u"line:MarkupIsPercent"_qs, u"True"_qs},
        {"SalesOrder", u"To Be Printed"_qs, u"1"_qs, u"IsToBePrinted"_qs, u"True"_qs},
        {"SalesOrder", u"To Be Printed"_qs, u"-1"_qs, u"IsToBePrinted"_qs, u"True"_qs},
        {"SalesOrder", u"To Be Printed"_qs, u"0"_qs, u"IsToBePrinted"_qs, u""_qs},
        {"SalesOrder", u"To Be Printed"_qs, u"false"_qs, u"IsToBePrinted"_qs, u""_qs},
        {"SalesOrder", u"To Be E-Mailed"_qs, u"-1"_qs, u"IsToBeEmailed"_qs, u"True"_qs},
        {"SalesOrder", u"Ship Date"_qs, u"03/05/2026"_qs, u"ShipDate"_qs, u"2026-03-05"_qs},
        {"SalesOrder", u"Exchange Rate"_qs, u"1.5"_qs, u"ExchangeRate"_qs, u""_qs},
        {"SalesOrder", u"Ship Method"_qs, u"UPS"_qs, u"ShipMethodName"_qs, u"UPS"_qs},
        {"SalesOrder", u"Terms"_qs, u"Net 30"_qs, u"TermsName"_qs, u"Net 30"_qs},
        {"SalesOrder", u"ShipTo Line2"_qs, u"Dock 4"_qs, u"ShipAddress.Line2"_qs, u"Dock 4"_qs},
        {"SalesOrder", u"Quantity"_qs, u"0"_qs, u"line:Quantity"_qs, u"0"_qs},
        {"SalesReceipt", u"Check Number"_qs, k30, u"CheckNumber"_qs, k30},
        {"SalesReceipt", u"Is Pending"_qs, u""_qs, u"IsPending"_qs, u"False"_qs},
        {"SalesReceipt", u"Is Pending"_qs, u"t"_qs, u"IsPending"_qs, u"True"_qs},
        {"SalesReceipt", u"Is Pending"_qs, u"1"_qs, u"IsPending"_qs, u"False"_qs},
        {"SalesReceipt", u"To Be Printed"_qs, u"1"_qs, u"IsToBePrinted"_qs, u""_qs},
        {"SalesReceipt", u"Payment Method"_qs, u"Cash"_qs, u"PaymentMethodName"_qs, u"Cash"_qs},
        {"SalesReceipt", u"Deposit To"_qs, u"Till"_qs, u"DepositToAccountName"_qs, u"Till"_qs},
        {"SalesReceipt", u"Customer Message"_qs, u"Thanks: see you"_qs, u"CustomerMsgName"_qs, u"Thanks see you"_qs},
        {"SalesReceipt", u"Service Date"_qs, u"03/05/2026"_qs, u"line:ServiceDate"_qs, u"2026-03-05"_qs},
        {"SalesReceipt", u"Item Line Class"_qs, u"East"_qs, u"line:ClassName"_qs, u"East"_qs},
    };
    return cases;
}

// Names are compared as text through string_view, since comparing two char pointers would compare
// addresses.
const SalesKind& kindNamed(const char* name)
{
    for (const SalesKind& k : salesKinds())
        if (std::string_view(k.name) == name)
            return k;
    // A name that matches no kind gives the first one, so a row of the table has to spell its kind
    // exactly as salesKinds() does.
    return salesKinds().front();
}

class SalesColumnsTest : public SalesFixture {};

// Follows a path of the table to its value. With "line:" the transaction needs at least one line,
// because the first is read without a check.
objlib::Value member(objlib::Record& t, const QString& path)
{
    // The prefix "line:" is five characters long, so mid(5) leaves the bare member name.
    if (path.startsWith(u"line:"))
        return t.ItemLines().Item(1)->get(path.mid(5));
    // indexOf gives -1 when there is no dot, and the path is then a member of the transaction
    // itself. BillAddress.Line1 is split into the part BillAddress and its member Line1.
    const qsizetype dot = path.indexOf(u'.');
    if (dot > 0)
        return t.sub(path.left(dot)).get(path.mid(dot + 1));
    return t.get(path);
}

TEST_F(SalesColumnsTest, EachCellReachesItsMemberOrNone)
{
    for (const ColumnCase& c : columnCases()) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.caption.toStdString() + "=" + c.cell.toStdString());
        SetUp(); // a fresh company file for each case
        // The kind is chosen after SetUp(), because the fresh state would not carry over the
        // choice made for the case before.
        use(kindNamed(c.kind));
        // The tested column comes last, after the cells that each kind needs for a transaction
        // with one line.
        fg3 = mappedGrid({u"RefNumber"_qs, u"Customer"_qs, u"Item"_qs, u"Price"_qs, c.caption},
                         {{u"C-1"_qs, u"Ann"_qs, u"Bolt"_qs, u"2"_qs, c.cell}});
        ASSERT_TRUE(importKind());
        const objlib::RecordPtr t = one(u"C-1"_qs);
        ASSERT_NE(t, nullptr) << rowStatuses().join(u'|').toStdString();
        const objlib::Value v = member(*t, c.member);
        // An unset member is turned into an empty text, which Qt holds equal to the "" of the
        // table. A member set to an empty text would therefore pass as unset.
        EXPECT_EQ(v.isSet() ? v.text() : QString(), c.expected);
    }
}

// A cell after them that does not convert fails the receipt; the lists it named stay.
TEST_F(SalesColumnsTest, ListRecordsNamedBeforeAFailingCellStay)
{
    use(kindNamed("SalesReceipt"));
    options.chkValidate.checked = true;
    // The order of the columns matters: Payment Method and Deposit To stand before the Due Date
    // that fails, so their records have been made by then.
    fg3 = mappedGrid({u"RefNumber"_qs, u"Customer"_qs, u"Item"_qs, u"Payment Method"_qs, u"Deposit To"_qs, u"Due Date"_qs},
                     {{u"R-1"_qs, u"Ann"_qs, u"Bolt"_qs, u"Barter"_qs, u"Till"_qs, u"not a date"_qs}});
    EXPECT_TRUE(importKind());
    EXPECT_TRUE(saved(u"R-1"_qs).empty());
    // The receipt is not saved, but Barter and Till stay on file: list records made on the way are
    // not taken back when their transaction fails.
    EXPECT_NE(app->PaymentMethods().Find(u"Barter"_qs), nullptr);
    EXPECT_NE(app->Accounts().Find(u"Till"_qs), nullptr);
}

} // namespace
} // namespace hvn::txn::test
