// Deposits through both passes on a temporary company file: grouping by reference with the
// header from the first row, the lines and the list records they make, a deposit the company
// file refuses and the currency of a multicurrency file.
#include "txn_banking/BankingFixture.h"

namespace hvn::txn::test {

namespace {

// HVN_SOURCE_DIR is a string literal supplied by the build and joined to the path at compile time,
// so the fixture is found whatever directory the test runs in.
const QString kFixture = QStringLiteral(HVN_SOURCE_DIR "/tests/batch/fixtures/deposits.csv");

// The tests load fg3 from the fixture file or by hand, run importDeposits() and compare the saved
// deposits, line by line through depositLines(), with the statuses and messages of the run.
class DepositTest : public BankingFixture {
protected:
    void SetUp() override
    {
        BankingFixture::SetUp();
        importType = QStringLiteral("Deposit");
    }
    bool importDeposits() { return importAll(depositSpec()); }

    // "payer|account|memo|check|method|class|amount" per line.
    static QStringList depositLines(const objlib::RecordPtr& d)
    {
        // Empty fields keep their place between the bars, so a line with only payer, account and
        // amount reads "Ann Baker|Sales|||||50.00".
        QStringList out;
        const objlib::LineList& lines = d->DepositLines();
        for (int i = 1; i <= lines.Count(); ++i) {
            const objlib::Line& l = *lines.Item(i);
            out << QStringList{l.text(u"EntityName"),        l.text(u"FromAccountName"),   l.text(u"Memo"),
                               l.text(u"CheckNumber"),       l.text(u"PaymentMethodName"), l.text(u"ClassName"),
                               l.money(u"Amount").toString()}
                       .join(u'|');
        }
        return out;
    }
};

TEST_F(DepositTest, RowsOfAReferenceMakeOneDepositWithTheFirstRowsHeaderAndALinePerRow)
{
    // This payer must be on the vendor list before the import; Ann Baker is left off every list to
    // show the other outcome.
    addList(app->Vendors(), QStringLiteral("Vera Vendor"));
    fg3 = csvGrid(kFixture);
    ASSERT_TRUE(importDeposits()) << prompter.texts().join(u'|').toStdString();

    const auto deposits = all(u"Deposit"_qs);
    // Three rows make two deposits: the first two share a reference, and the third stands alone.
    ASSERT_EQ(deposits.size(), 2u) << prompter.texts().join(u'|').toStdString();
    const objlib::RecordPtr& d1 = deposits[0];
    EXPECT_EQ(d1->text(u"DepositToAccountName"), u"Checking"_qs) << "another letter case names the same account";
    EXPECT_EQ(d1->date(u"TxnDate"), QDate(2026, 3, 1));
    EXPECT_EQ(d1->text(u"Memo"), u"March takings"_qs);
    // Amounts are not summed: 125.40 and 1000.00 stay on lines of their own, each with its own
    // payer, memo and payment method.
    EXPECT_EQ(depositLines(d1), (QStringList{u"Ann Baker|Sales|first|101|Check|Shop|125.40"_qs,
                                             u"Vera Vendor|Sales|second||Cash||1000.00"_qs}));
    EXPECT_EQ(deposits[1]->text(u"DepositToAccountName"), u"Savings"_qs);
    EXPECT_EQ(depositLines(deposits[1]), QStringList{u"Ann Baker|Sales|||||50.00"_qs});

    // The payer no list held became a customer; a vendor stays a vendor.
    EXPECT_NE(app->Customers().Find(u"Ann Baker"_qs), nullptr);
    EXPECT_EQ(app->Customers().Find(u"Vera Vendor"_qs), nullptr);
    EXPECT_NE(app->Accounts().Find(u"Savings"_qs), nullptr) << "the deposit's bank account is made";
    EXPECT_NE(app->Classes().Find(u"Shop"_qs), nullptr);
    EXPECT_NE(app->PaymentMethods().Find(u"Cash"_qs), nullptr);
    // Statuses go by row, not by deposit, hence three for two deposits.
    EXPECT_EQ(rowStatuses(), QStringList(3, u"Imported"_qs));
    EXPECT_FALSE(exceptionsOccurred);
    EXPECT_EQ(prompter.texts().last(), u"Deposits Imported to QuickBooks."_qs);
}

TEST_F(DepositTest, ARefusedDepositIsReportedAgainstItsOwnRowsAndTheNextGoesIn)
{
    // "From Account" is passed as it is: an account the file lacks refuses the deposit.
    const QStringList captions = {u"RefNumber"_qs, u"Deposit to Account"_qs, u"From Account"_qs, u"Amount"_qs};
    // D1 fails through its second row only, D2 is sound, and D3 has an amount that is no number.
    // One bad line must keep the whole of D1 out, its good 5 included.
    fg3 = mappedGrid(captions, {{u"D1"_qs, u"Checking"_qs, u"Sales"_qs, u"5"_qs},
                                {u"D1"_qs, u"Checking"_qs, u"No Such Income"_qs, u"6"_qs},
                                {u"D2"_qs, u"Checking"_qs, u"Sales"_qs, u"7"_qs},
                                {u"D3"_qs, u"Checking"_qs, u"Sales"_qs, u"eight"_qs}});
    ASSERT_TRUE(importDeposits());
    const auto deposits = all(u"Deposit"_qs);
    ASSERT_EQ(deposits.size(), 1u);
    // The grid has no payer column, so the text starts with an empty field.
    EXPECT_EQ(depositLines(deposits[0]), QStringList{u"|Sales|||||7.00"_qs});
    const QStringList q = questions();
    ASSERT_FALSE(q.isEmpty());
    EXPECT_TRUE(q.front().startsWith(u"\r\nDeposits  "_qs)) << q.front().toStdString();
    EXPECT_TRUE(q.front().contains(u"No Such Income"_qs)) << q.front().toStdString();
    EXPECT_EQ(prompter.asked().front().title, u"Error in frmVizad: Function WriteDeposit"_qs);
    const QStringList statuses = rowStatuses();
    // The refused line's row carries the refusal; the other row of the deposit names it.
    EXPECT_TRUE(statuses.at(1).startsWith(u"Deposits  "_qs)) << statuses.at(1).toStdString();
    // The captions are grid row 0, so statuses.at(1) belongs to grid row 2, the number that the
    // status of D1's other row has to give.
    EXPECT_EQ(statuses.at(0), failedRowStatus(2));
    EXPECT_EQ(statuses.at(2), u"Imported"_qs);
    EXPECT_TRUE(statuses.at(3).contains(u"eight"_qs)) << statuses.at(3).toStdString();
    EXPECT_TRUE(exceptionsOccurred);
}

TEST_F(DepositTest, ACurrencyCodeBecomesItsCurrencysNameInAMulticurrencyFile)
{
    struct Case {
        const char* name;
        QString cell, expected;
    };
    // Both cells must end as the same stored name: the code is translated, and a name already
    // written out passes through unchanged.
    const std::vector<Case> cases = {{"a known code", u"EUR"_qs, u"Euro"_qs}, {"a name as typed", u"Euro"_qs, u"Euro"_qs}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // restart() calls the virtual SetUp, so the import type is set again along with the
        // cleared options, log and flags. The multicurrency file is opened after it, so that these
        // facts are the ones in force for the case.
        restart();
        objlib::CompanyFileFacts facts;
        facts.prefs.MultiCurrencyOn = true;
        open(facts);
        // A deposit is in its account's currency.
        objlib::RecordPtr bank = app->Accounts().Add(objlib::Bank, u"Euro Checking"_qs, {});
        // The currency has to be on the account before it is saved, and the account in the file
        // before the import, which names it in "Deposit to Account".
        bank->set(u"CurrencyName", u"Euro"_qs);
        ASSERT_TRUE(app->Accounts().Save(bank)) << app->Accounts().Errors().messages().join(u';').toStdString();
        fg3 = mappedGrid({u"RefNumber"_qs, u"Deposit to Account"_qs, u"From Account"_qs, u"Amount"_qs, u"Currency"_qs,
                          u"Exchange Rate"_qs},
                         {{u"D1"_qs, u"Euro Checking"_qs, u"Sales"_qs, u"5"_qs, c.cell, u"1.5"_qs}});
        ASSERT_TRUE(importDeposits());
        const auto deposits = all(u"Deposit"_qs);
        ASSERT_EQ(deposits.size(), 1u) << prompter.texts().join(u'|').toStdString();
        EXPECT_EQ(deposits[0]->text(u"CurrencyName"), c.expected);
        // 1.5 has an exact binary form, so comparing the doubles for equality holds.
        EXPECT_EQ(deposits[0]->number(u"ExchangeRate"), 1.5);
    }
}

} // namespace

} // namespace hvn::txn::test
