// Bank statements through both passes on a temporary company file: a deposit or a check per
// row by the sign of the amount, the kind of a row without one, the names and accounts made on
// the way, a payee's address on its check, and rows the company file or the data refuse.
#include "txn_banking/BankingFixture.h"

namespace hvn::txn::test {

namespace {

// These captions also become the column keys in mappedGrid, and row() below fills its cells in
// this same order, so a column added or moved here has to change there too.
const QStringList kCaptions = {u"Bank Account"_qs, u"Transaction Date"_qs, u"Payee"_qs, u"Chk No."_qs,
                               u"Account"_qs,      u"Amount"_qs,           u"Memo"_qs};

// Each test fills fg3, runs importStatement() and then judges the result from two sides: what the
// company file now holds, through written() and all(), and what the user was told, through
// rowStatuses() and the prompter.
class BankStatementTest : public BankingFixture {
protected:
    void SetUp() override
    {
        // The base set-up goes first, so nothing it does can overwrite the import type set after
        // it.
        BankingFixture::SetUp();
        importType = QStringLiteral("Bank Statement");
    }
    bool importStatement() { return importAll(bankStatementSpec()); }

    // Bank account and date are the same in every row, so cases differ only in what decides the
    // outcome. An argument of {} leaves its cell empty.
    static QStringList row(const QString& payee, const QString& check, const QString& account, const QString& amount,
                           const QString& memo = {})
    {
        return {u"Checking"_qs, u"03/01/2026"_qs, payee, check, account, amount, memo};
    }

    // "payee|ref|account amount" of each check, "payer|account amount" of each deposit.
    QStringList written()
    {
        // Checks are listed before deposits whatever the order of the rows; within each kind all()
        // keeps the order saved. Only the first line of a transaction is read, and Item counts
        // from 1.
        QStringList out;
        for (const objlib::RecordPtr& c : all(u"Check"_qs)) {
            const objlib::Line* l = c->ExpenseLines().Item(1);
            out << u"check "_qs + c->text(u"PayeeName") + u'|' + c->text(u"RefNumber") + u'|'
                       + (l ? l->text(u"AccountName") + u' ' + l->money(u"Amount").toString() : u"no line"_qs);
        }
        for (const objlib::RecordPtr& d : all(u"Deposit"_qs)) {
            const objlib::Line* l = d->DepositLines().Item(1);
            // An amount that was never set reads "unset", which keeps it apart from a real zero,
            // "0.00". The check side above prints its amount without that distinction.
            out << u"deposit "_qs + l->text(u"EntityName") + u'|' + l->text(u"FromAccountName") + u' '
                       + (l->isSet(u"Amount") ? l->money(u"Amount").toString() : u"unset"_qs);
        }
        return out;
    }
};

TEST_F(BankStatementTest, MixedSignsBecomeDepositsAndChecksAndARowWithoutAmountTakesTheKindBefore)
{
    // The rows in turn: a blank amount with no row before it gives a check; 125.40 gives a
    // deposit; a blank after that deposit gives another deposit; -125.40 gives a check; 0, coming
    // after a check, gives a check.
    fg3 = mappedGrid(kCaptions, {row(u"Cal Customer"_qs, {}, u"Refunds"_qs, {}),
                                 row(u"Ann Baker"_qs, u"77"_qs, u"Sales"_qs, u"125.40"_qs, u"takings"_qs),
                                 row(u"Ann Baker"_qs, {}, u"Sales"_qs, {}),
                                 row(u"Office Depot"_qs, u"1001"_qs, u"Office Supplies"_qs, u"-125.40"_qs, u"paper"_qs),
                                 row(u"Office Depot"_qs, u"1002"_qs, u"Bank Charges"_qs, u"0"_qs)});
    ASSERT_TRUE(importStatement()) << prompter.texts().join(u'|').toStdString();
    // The sign only picks the kind: -125.40 is stored on its check as 125.40. The blank amount
    // reads 0.00 on the check but stays unset on the deposit.
    EXPECT_EQ(written(),
              (QStringList{u"check Cal Customer||Refunds 0.00"_qs, u"check Office Depot|1001|Office Supplies 125.40"_qs,
                           u"check Office Depot|1002|Bank Charges 0.00"_qs, u"deposit Ann Baker|Sales 125.40"_qs,
                           u"deposit Ann Baker|Sales unset"_qs}))
        << prompter.texts().join(u'|').toStdString();
    const auto deposits = all(u"Deposit"_qs);
    EXPECT_EQ(deposits[0]->text(u"Memo"), u"takings"_qs);
    // For a deposit the "Chk No." cell lands on the line as the payer's check number, while for a
    // check the same column becomes the RefNumber of the transaction.
    EXPECT_EQ(deposits[0]->DepositLines().Item(1)->text(u"CheckNumber"), u"77"_qs);
    EXPECT_EQ(deposits[0]->text(u"DepositToAccountName"), u"Checking"_qs);
    const auto checks = all(u"Check"_qs);
    // Index 1 is check 1001, since Cal Customer's check was saved first. Its memo is looked for on
    // the expense line, where the deposit's was read from the header.
    EXPECT_EQ(checks[1]->ExpenseLines().Item(1)->text(u"Memo"), u"paper"_qs);
    EXPECT_FALSE(checks[1]->flag(u"IsToBePrinted"));

    // Payees no list held: vendors for checks, customers for deposits; accounts by the side.
    EXPECT_NE(app->Vendors().Find(u"Office Depot"_qs), nullptr);
    EXPECT_NE(app->Customers().Find(u"Ann Baker"_qs), nullptr);
    EXPECT_EQ(app->Customers().Find(u"Office Depot"_qs), nullptr);
    struct AccountCase {
        QString name;
        qint64 type;
    };
    // All three accounts come from rows that became checks, so one type is expected throughout.
    // Sales, the deposits' account, is not in this table.
    for (const AccountCase& a :
         std::vector<AccountCase>{{u"Refunds"_qs, 7}, {u"Office Supplies"_qs, 7}, {u"Bank Charges"_qs, 7}}) {
        const objlib::RecordPtr acct = app->Accounts().Find(a.name);
        ASSERT_NE(acct, nullptr) << a.name.toStdString();
        EXPECT_EQ(acct->integer(u"AccountType"), a.type) << a.name.toStdString();
    }
    // One status per row: the rows with a blank or zero amount count as imported like the others.
    EXPECT_EQ(rowStatuses(), QStringList(5, u"Imported"_qs));
    EXPECT_EQ(prompter.texts().last(), u"Bank Statements Imported to QuickBooks."_qs);
}

TEST_F(BankStatementTest, RefusedRowsAreReportedAgainstThemselvesAndTheRowsAroundGoIn)
{
    // Good and bad rows alternate: the second has no account, so its check would have no line, and
    // the third has an amount that is no number. The fourth shows that the run carries on after
    // both.
    fg3 = mappedGrid(kCaptions,
                     {row(u"Ann Baker"_qs, {}, u"Sales"_qs, u"10"_qs), row(u"Office Depot"_qs, u"5"_qs, {}, u"-3"_qs),
                      row(u"Ann Baker"_qs, {}, u"Sales"_qs, u"twelve"_qs),
                      row(u"Office Depot"_qs, u"6"_qs, u"Rent"_qs, u"-4"_qs)});
    // The import still returns true with two rows refused, so the result says nothing about single
    // rows; the statuses below do.
    ASSERT_TRUE(importStatement());
    EXPECT_EQ(written(), (QStringList{u"check Office Depot|6|Rent 4.00"_qs, u"deposit Ann Baker|Sales 10.00"_qs}));
    // The same refusal is expected in two places: wrapped in line breaks and a question for the
    // user, and bare as the status of its row.
    const QString noLine = u"Checks  3030 Transactions must have at least one line item - Make sure an account or item "
                           u"is specified on at least one transaction line"_qs;
    ASSERT_FALSE(questions().isEmpty());
    EXPECT_EQ(questions().front(), u"\r\n"_qs + noLine + u"\r\n\r\nIgnore future error messages for this import?"_qs);
    EXPECT_EQ(prompter.asked().front().title, u"Error in frmVizad: Function WriteBankStatement"_qs);
    const QStringList statuses = rowStatuses();
    ASSERT_EQ(statuses.size(), 4);
    EXPECT_EQ(statuses[0], u"Imported"_qs);
    EXPECT_EQ(statuses[1], noLine);
    // Only the offending cell text is looked for here, so the rest of the message may be reworded
    // without breaking the test.
    EXPECT_TRUE(statuses[2].contains(u"twelve"_qs)) << statuses[2].toStdString();
    EXPECT_EQ(statuses[3], u"Imported"_qs);
    EXPECT_EQ(app->Customers().Find(u"Ann Baker"_qs)->FullName(), u"Ann Baker"_qs);
}

TEST_F(BankStatementTest, AChecksPayeeOnFileGivesItsAddressAnEmployeesNameFirst)
{
    // Vendor and employee are saved before the import, so that both payees are already on file
    // when their checks are written.
    objlib::RecordPtr vendor = app->Vendors().Add(u"Vera Vendor"_qs);
    vendor->sub(u"Address").set(u"Line1", u"1 Mill Lane"_qs);
    vendor->sub(u"Address").set(u"City", u"York"_qs);
    ASSERT_TRUE(app->Vendors().Save(vendor));
    objlib::RecordPtr employee = app->Employees().Add(u"Ed Employee"_qs);
    employee->sub(u"Address").set(u"Line1", u"2 Oak Road"_qs);
    employee->sub(u"Address").set(u"Line2", u"Flat 3"_qs);
    employee->sub(u"Address").set(u"City", u"Hull"_qs);
    ASSERT_TRUE(app->Employees().Save(employee));

    fg3 = mappedGrid(kCaptions, {row(u"Vera Vendor"_qs, u"1"_qs, u"Rent"_qs, u"-1"_qs),
                                 row(u"Ed Employee"_qs, u"2"_qs, u"Wages"_qs, u"-2"_qs),
                                 row(u"New Payee"_qs, u"3"_qs, u"Rent"_qs, u"-3"_qs)});
    ASSERT_TRUE(importStatement()) << prompter.texts().join(u'|').toStdString();
    const auto checks = all(u"Check"_qs);
    ASSERT_EQ(checks.size(), 3u);
    // Takes the four address parts that tell the cases apart; a part without text compares equal
    // to {}.
    auto lines = [](const objlib::RecordPtr& c) {
        const objlib::MemberSet& a = c->sub(u"Address");
        return QStringList{a.text(u"Line1"), a.text(u"Line2"), a.text(u"Line3"), a.text(u"City")};
    };
    EXPECT_EQ(lines(checks[0]), (QStringList{u"1 Mill Lane"_qs, {}, {}, u"York"_qs}));
    // The employee's name takes Line1 and pushes the street to Line2 and the flat to Line3, while
    // the city keeps its own field. The vendor's address above is copied unshifted, without the
    // name.
    EXPECT_EQ(lines(checks[1]), (QStringList{u"Ed Employee"_qs, u"2 Oak Road"_qs, u"Flat 3"_qs, u"Hull"_qs}));
    EXPECT_EQ(lines(checks[2]), (QStringList{{}, {}, {}, {}})) << "a payee made on the way has no address";
    EXPECT_EQ(checks[1]->text(u"PayeeName"), u"Ed Employee"_qs);
    EXPECT_EQ(app->Vendors().Find(u"Ed Employee"_qs), nullptr) << "an employee is no new vendor";
}

} // namespace

} // namespace hvn::txn::test
