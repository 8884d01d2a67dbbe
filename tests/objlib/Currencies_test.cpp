// A multicurrency company file keeps one A/R and one A/P account per currency in use: a
// customer or vendor in a currency brings its account, and its transactions are kept in that
// account with their currency, exchange rate and total in the home currency.
#include "CompanyFixture.h"
#include "objlib/store/TxnDecode.h"
#include "objlib/store/TxnQueries.h"
#include "objlib/store/TxnStore.h"
#include "core/Regional.h"
#include "objlib/CurrencyRules.h"
#include "objlib/CurrencySetup.h"
#include <functional>

namespace hvn::objlib::test {

namespace {

// The A/R or A/P accounts on file, "name=currency" each.
QStringList ledgers(AppObject& app, AccountTypeCode type)
{
    // The manager holds what the query found, and Count and Item read it back from there, with
    // Item counting from 1. An account manager used for something else between the query and the
    // loop would change what is listed.
    AccountManager& accounts = app.Accounts();
    EXPECT_TRUE(accounts.QueryByType(type));
    // The tests compare this list whole, so the order the query gives is part of what they expect:
    // the home account first, then the one ending in CAD, then the one ending in EUR.
    QStringList out;
    for (int i = 1; i <= accounts.Count(); ++i)
        out << accounts.Item(i)->FullName() + u'=' + accounts.Item(i)->text(u"CurrencyName");
    return out;
}

} // namespace

// A multicurrency file with US Dollar as home currency, the Euro at 1.1, and parties in three
// currencies: customers Maple (Canadian), Rhein (Euro) and Hometown (home), and the vendor Lyon
// (Euro). No rate is set for the Canadian Dollar, so a test that needs a known home total for
// Maple has to give a rate itself.
class Currencies : public CompanyFixture {
protected:
    // Stands in place of the base SetUp, which would open a file with default facts. It may be
    // called again inside a test: open numbers each file anew and replaces app, so a second call
    // starts from a new company file, and references taken from the earlier app are dead.
    void SetUp() override
    {
        CompanyFileFacts f;
        f.prefs.MultiCurrencyOn = true;
        open(f);
        // A transaction in euros that gives no rate takes this one, and several expected totals
        // rest on it: 30.00 becomes 33.00 and 10.00 becomes 11.00. Changing the rate here means
        // working those out again.
        RecordPtr euro = app->Currencies().Find(u"Euro"_qs);
        ASSERT_TRUE(euro);
        euro->set(u"ExchangeRate", 1.1);
        ASSERT_TRUE(app->Currencies().Save(euro));
        // Saving these parties is also what brings the foreign accounts. Maple brings the Canadian
        // A/R, Rhein the Euro A/R and Lyon the Euro A/P; Hometown uses the home A/R. The account
        // names that later tests spell out depend on these saves.
        party(app->Customers(), u"Maple"_qs, u"Canadian Dollar"_qs);
        party(app->Customers(), u"Rhein"_qs, u"Euro"_qs);
        party(app->Customers(), u"Hometown"_qs, u"US Dollar"_qs);
        party(app->Vendors(), u"Lyon"_qs, u"Euro"_qs);
        addItem(u"Widget"_qs, 10);
    }

    // Takes customers and vendors alike, since both managers are a ListManager with a CurrencyName
    // on their records. The ASSERT leaves this helper alone, not its caller; gtest skips the test
    // body after a fatal failure in its own call of SetUp, but a test calling party directly runs
    // on.
    void party(ListManager& m, const QString& name, const QString& currency)
    {
        RecordPtr r = m.Add(name);
        r->set(u"CurrencyName", currency);
        ASSERT_TRUE(m.Save(r)) << m.Errors().messages().join(u';').toStdString();
    }

    // Saves and then fetches the transaction again by its TxnID, so a test looks at what was kept,
    // not at the record it filled in. The failure is an EXPECT because a gtest ASSERT cannot be
    // used in a function that returns a value; callers therefore check the result with ASSERT_TRUE
    // before reading it.
    RecordPtr saved(TxnManager& m, RecordPtr rec)
    {
        EXPECT_TRUE(m.Save(rec)) << m.Errors().messages().join(u';').toStdString();
        return m.GetByTxnID(rec->TxnID());
    }
};

TEST_F(Currencies, EachCurrencyInUseHasItsOwnReceivablesAndPayables)
{
    // Two customers and one vendor are in foreign currencies, so there are two foreign receivables
    // but one foreign payable. No Canadian A/P is expected, since a customer in a currency brings
    // the A/R alone.
    EXPECT_EQ(ledgers(*app, AccountsReceivable),
              (QStringList{u"Accounts Receivable=US Dollar"_qs, u"Accounts Receivable - CAD=Canadian Dollar"_qs,
                           u"Accounts Receivable - EUR=Euro"_qs}));
    EXPECT_EQ(ledgers(*app, AccountsPayable),
              (QStringList{u"Accounts Payable=US Dollar"_qs, u"Accounts Payable - EUR=Euro"_qs}));
    // A second party in a currency finds the account; none is made twice.
    party(app->Customers(), u"Quebec"_qs, u"Canadian Dollar"_qs);
    // Quebec shares Maple's currency, so the count stays at the three accounts listed above.
    EXPECT_EQ(ledgers(*app, AccountsReceivable).size(), 3);
}

TEST_F(Currencies, InvoicesAreKeptInTheirCurrencysReceivablesWithRateAndHomeTotal)
{
    struct Case {
        QString customer;
        std::optional<double> rate; // as given; none takes the currency's
        QString account, currency;
        double keptRate;
        qint64 homeUnits; // total 30.00 at the rate, in ten-thousandths
    };
    // Rhein comes twice to tell a rate taken from one given: without a rate the invoice takes the
    // 1.1 of SetUp, 30.00 x 1.1 = 33.00 or 330000 units, while a given 1.0837 wins over it.
    // Maple's 30.00 x 0.75 is 22.50, or 225000 units. Hometown is at home, so its rate is 1 and
    // both totals are equal.
    const Case cases[] = {
        {u"Maple"_qs, 0.75, u"Accounts Receivable - CAD"_qs, u"Canadian Dollar"_qs, 0.75, 225000},
        {u"Rhein"_qs, std::nullopt, u"Accounts Receivable - EUR"_qs, u"Euro"_qs, 1.1, 330000},
        {u"Rhein"_qs, 1.0837, u"Accounts Receivable - EUR"_qs, u"Euro"_qs, 1.0837, 325100}, // 32.511 kept at cents
        {u"Hometown"_qs, std::nullopt, u"Accounts Receivable"_qs, u"US Dollar"_qs, 1, 300000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.customer.toStdString());
        // Three lines of one Widget at the helper's default rate of 10 make the 30.00 that each
        // expected home total starts from. The account and currency are not set here, so what is
        // read back was filled in from the customer.
        RecordPtr inv = invoice(c.customer, {u"Widget"_qs, u"Widget"_qs, u"Widget"_qs});
        if (c.rate)
            inv->set(u"ExchangeRate", *c.rate);
        const RecordPtr back = saved(app->Invoices(), inv);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->text(u"ARAccountName"), c.account);
        EXPECT_EQ(back->text(u"CurrencyName"), c.currency);
        EXPECT_DOUBLE_EQ(back->number(u"ExchangeRate"), c.keptRate);
        // TotalAmount stays in the customer's currency whatever the rate; the rate shows in the
        // home total alone.
        EXPECT_EQ(back->money(u"TotalAmount"), core::Money::fromUnits(300000));
        EXPECT_EQ(back->money(u"TotalAmountInHomeCurrency"), core::Money::fromUnits(c.homeUnits));
    }
    // A payment in the customer's currency pays the invoice in that currency's account.
    app->Invoices().Clear();
    // Maple has one row in the table above, so one invoice is on file for it and Item(1) is that
    // invoice. Another Maple row would break the count below.
    ASSERT_TRUE(app->Invoices().QueryByEntity(u"Maple"_qs, true));
    ASSERT_EQ(app->Invoices().Count(), 1);
    // Neither A/R account nor currency is given: the payment has to find the Canadian account from
    // its customer, as the invoice did. Both amounts are the full 30.00 in Canadian Dollars, not
    // the 22.50 at home.
    RecordPtr pay = app->ReceivePayments().New();
    pay->set(u"CustomerName", u"Maple"_qs);
    pay->set(u"TotalAmount", core::Money::fromUnits(300000));
    pay->AppliedTo().AddAppliedTo(app->Invoices().Item(1)->TxnID(), core::Money::fromUnits(300000));
    const RecordPtr paid = saved(app->ReceivePayments(), pay);
    ASSERT_TRUE(paid);
    EXPECT_EQ(paid->text(u"ARAccountName"), u"Accounts Receivable - CAD"_qs);
    expectBooksAddUp();
}

// The total in the home currency is the total times the exchange rate on their decimals, rounded
// once at cents, however many places the rate has; the books check agrees.
TEST_F(Currencies, HomeTotalsAreRoundedOnceFromTheDecimalProduct)
{
    struct Case {
        const char* kind;
        double price, rate;
        const char* home;
    };
    // Rounding to four places before cents would go wrong here: 10.004951 would become 10.0050 and
    // then 10.01. The rate 1.005 tests the other side. As a binary double it lies just below
    // 1.005, so a product taken in binary would round to 1.00; 1.01 comes out when the rate is
    // taken as the decimal it was written as.
    const Case cases[] = {
        {"Invoice", 1, 1.00495, "1.00"},                                    // 1.00495: not 1.0050 and again 1.01
        {"Invoice", 10, 1.0004951, "10.00"},                                // 10.004951
        {"Bill", 10, 1.0004951, "10.00"},    {"Invoice", 1, 1.005, "1.01"}, // half away from zero
        {"Bill", 3, 0.33335, "1.00"},                                       // 1.00005
        {"Invoice", 30, 1.0837, "32.51"},                                   // the rule before got this right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kind << " " << c.price << " at " << c.rate);
        TxnManager& m = *app->txnManager(QString::fromLatin1(c.kind));
        m.Clear();
        RecordPtr r = m.New();
        // The kind's own entity member tells a sale from a purchase, so one body serves both
        // invoices and bills. Both parties are in Euro because a home-currency party would have
        // any rate but 1 refused.
        const bool sale = m.def().entityMember == u"CustomerName";
        r->set(m.def().entityMember, sale ? u"Rhein"_qs : u"Lyon"_qs);
        r->set(u"ExchangeRate", c.rate);
        Line& l = r->ItemLines().Add();
        l.set(u"ItemName", u"Widget"_qs);
        l.set(u"Quantity", 1.0);
        l.set(u"Rate", c.price);
        const RecordPtr back = saved(m, r);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->money(u"TotalAmountInHomeCurrency").toString(2), QString::fromLatin1(c.home));
    }
    expectBooksAddUp();
}

TEST_F(Currencies, BillsAreKeptInTheirCurrencysPayables)
{
    // The bill gives neither currency nor A/P account; both must come from Lyon. Its rate of 1.2
    // differs from the 1.1 on file for the Euro, so the home total also shows that the given rate
    // is the one used.
    RecordPtr bill = app->Bills().New();
    bill->set(u"VendorName", u"Lyon"_qs);
    bill->set(u"ExchangeRate", 1.2);
    Line& l = bill->ExpenseLines().Add();
    // An expense account in the home currency is accepted on a Euro bill; the line's amount is
    // still in euros. 1000000 units are 100.00, and at 1.2 the home total is 120.00, or 1200000
    // units.
    l.set(u"AccountName", u"Payroll Expenses"_qs);
    l.set(u"Amount", core::Money::fromUnits(1000000));
    const RecordPtr back = saved(app->Bills(), bill);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->text(u"APAccountName"), u"Accounts Payable - EUR"_qs);
    EXPECT_EQ(back->text(u"CurrencyName"), u"Euro"_qs);
    EXPECT_EQ(back->money(u"TotalAmountInHomeCurrency"), core::Money::fromUnits(1200000));
    expectBooksAddUp();
}

TEST_F(Currencies, TransactionsDisagreeingWithTheirPartysCurrencyAreRefused)
{
    // An empty account and an absent rate mean the member is not set at all, leaving it to be
    // filled in. The rate is optional rather than zero for "none" because a rate of 0 given
    // outright is itself a case, and must be refused.
    struct Case {
        const char* what;
        QString customer;
        QString account;
        std::optional<double> rate;
        QString message;
    };
    const Case cases[] = {
        {"home A/R for a Canadian customer", u"Maple"_qs, u"Accounts Receivable"_qs, std::nullopt,
         u"The account \"Accounts Receivable\" is in US Dollar; the ARAccountName of the Invoice must be an "
         "account in Canadian Dollar, the customer's currency"_qs},
        {"euro A/R for a Canadian customer", u"Maple"_qs, u"Accounts Receivable - EUR"_qs, std::nullopt,
         u"The account \"Accounts Receivable - EUR\" is in Euro; the ARAccountName of the Invoice must be an "
         "account in Canadian Dollar, the customer's currency"_qs},
        {"a rate on a home-currency invoice",
         u"Hometown"_qs,
         {},
         1.5,
         u"The Invoice is in the home currency (US Dollar): its exchange rate is 1, not 1.5"_qs},
        {"a rate of nothing", u"Rhein"_qs, {}, 0.0, u"The exchange rate of the Invoice must be more than 0, not 0"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordPtr inv = invoice(c.customer, {u"Widget"_qs});
        if (!c.account.isEmpty())
            inv->set(u"ARAccountName", c.account);
        if (c.rate)
            inv->set(u"ExchangeRate", *c.rate);
        // Validate and Save are both asked, since a caller may go straight to Save. The messages
        // are read after Save, so they are the ones a user would get from a refused save.
        EXPECT_FALSE(app->Invoices().Validate(inv));
        EXPECT_FALSE(app->Invoices().Save(inv));
        EXPECT_TRUE(app->Invoices().Errors().messages().contains(c.message))
            << app->Invoices().Errors().messages().join(u';').toStdString();
        // A TxnID comes with a successful save, so an empty one shows that the refused record was
        // not given an identity on the way.
        EXPECT_TRUE(inv->TxnID().isEmpty());
    }
    // SetUp saves no invoice, so a count of zero for each customer in the table proves that no
    // refused invoice was left in the file.
    for (const char* customer : {"Maple", "Hometown", "Rhein"}) {
        app->Invoices().Clear();
        ASSERT_TRUE(app->Invoices().QueryByEntity(QString::fromLatin1(customer)));
        EXPECT_EQ(app->Invoices().Count(), 0);
    }
    expectBooksAddUp();
}

// A check, card transaction or deposit is in the currency of its account, and so is its payee; a
// journal entry's, deposit's or expense lines' A/R and A/P lines and their names, and its accounts
// in a foreign currency, are in the entry's currency (a journal's given, else its first foreign
// line's); another line's name, whom a deposit came from or an expense is billed to, is not held.
TEST_F(Currencies, BankSideTransactionsAreInTheirAccountsCurrency)
{
    // Both accounts get their currency before their first save, while nothing is on file in them.
    // Checking stays in US Dollar, which gives the table below a home account and a foreign one to
    // draw on.
    RecordPtr bank = app->Accounts().Add(Bank, u"Euro Bank"_qs, {});
    bank->set(u"CurrencyName", u"Euro"_qs);
    ASSERT_TRUE(app->Accounts().Save(bank));
    RecordPtr card = app->Accounts().Add(CreditCard, u"Euro Card"_qs, {});
    card->set(u"CurrencyName", u"Euro"_qs);
    ASSERT_TRUE(app->Accounts().Save(card));
    // A transaction of 10.00 from or to Sales; its currency and rate where given.
    const auto drawn =
        [this](const char16_t* kind, const char16_t* accountMember, const char* account, const char* currency, double rate) {
        RecordPtr r = app->txnManager(kind)->New();
        r->set(accountMember, QString::fromLatin1(account));
        // An empty currency or a rate of 0 leaves the member unset, so the case tests what the
        // transaction takes from its account. A rate of zero can therefore not be tried through
        // this helper.
        if (*currency)
            r->set(u"CurrencyName", QString::fromLatin1(currency));
        if (rate > 0)
            r->set(u"ExchangeRate", rate);
        // A record without deposit lines gives null here, which tells a deposit from the other
        // kinds. The two sorts of line name their account by different members, FromAccountName
        // and AccountName, so the choice also settles which member is set.
        const bool deposit = r->findLines(u"DepositLines"_qs);
        objlib::Line& l = deposit ? r->DepositLines().Add() : r->ExpenseLines().Add();
        l.set(deposit ? u"FromAccountName" : u"AccountName", u"Sales"_qs);
        l.set(u"Amount", core::Money::fromUnits(100000));
        return r;
    };
    const auto check = [&](const char* account, const char* payee, const char* currency, double rate) {
        RecordPtr r = drawn(u"Check", u"BankAccountName", account, currency, rate);
        r->set(u"PayeeName", QString::fromLatin1(payee));
        return r;
    };
    const auto deposit = [&](const char* currency, double rate) {
        return drawn(u"Deposit", u"DepositToAccountName", "Checking", currency, rate);
    };
    // A deposit of 10.00 from the account, received from the name where given.
    const auto depositFrom = [&](const char* account, const char* from, const char* name) {
        RecordPtr r = drawn(u"Deposit", u"DepositToAccountName", account, "", 0);
        objlib::Line& l = *r->DepositLines().Item(1);
        l.set(u"FromAccountName", QString::fromLatin1(from));
        if (*name)
            l.set(u"EntityName", QString::fromLatin1(name));
        return r;
    };
    // A check, card charge or credit, or bill of 10.00 whose line posts to `to`, for the customer where given.
    const auto paid =
        [&](const char16_t* kind, const char16_t* member, const char* from, const char* to, const char* customer) {
        // The member says what `from` is: a bank account for a check, a card account for a card
        // charge or credit, and the vendor for a bill, whose currency is then the vendor's. No
        // currency or rate is given, so the transaction takes its own.
        RecordPtr r = drawn(kind, member, from, "", 0);
        objlib::Line& l = *r->ExpenseLines().Item(1);
        l.set(u"AccountName", QString::fromLatin1(to));
        if (*customer)
            l.set(u"CustomerName", QString::fromLatin1(customer));
        return r;
    };
    const auto journal = [this](const char* currency, const char* ledger, const char* name) {
        RecordPtr r = app->txnManager(u"JournalEntry")->New();
        if (*currency)
            r->set(u"CurrencyName", QString::fromLatin1(currency));
        // The two lines carry the same 10.00 on opposite sides, so the entry balances and a
        // refusal comes from currencies alone. The name goes on the first line, the one posting to
        // the tested account; Sales is a home account without a name.
        r->JournalLines().AddJournalLine(QString::fromLatin1(ledger), core::Money::fromUnits(100000), true,
                                         QString::fromLatin1(name));
        r->JournalLines().AddJournalLine(u"Sales"_qs, core::Money::fromUnits(100000), false);
        return r;
    };
    struct Case {
        const char* what;
        RecordPtr rec;
        QString refusal; // empty: saved
    };
    // The cases come in pairs around one rule. Rhein on a deposit line from Sales is let through,
    // but on a line from Accounts Receivable the name is held to the deposit's currency. The
    // journal without a currency becomes a Euro one through Rhein on its first line, and that same
    // line's US Dollar account is then what is refused.
    Case cases[] = {
        {"a check in its account's currency", check("Euro Bank", "Lyon", "Euro", 1.2), {}},
        {"a check in another", check("Checking", "Lyon", "Euro", 1.2),
         u"The Check is in Euro, but its account \"Checking\" is in US Dollar"_qs},
        {"a payee in another", check("Checking", "Lyon", "", 0),
         u"The Check's payee \"Lyon\" is in Euro, but its account \"Checking\" is in US Dollar"_qs},
        {"a deposit in another", deposit("Euro", 1.2),
         u"The Deposit is in Euro, but its account \"Checking\" is in US Dollar"_qs},
        {"a rate in the home currency", deposit("", 1.5),
         u"The Deposit is in the home currency (US Dollar): its exchange rate is 1, not 1.5"_qs},
        {"a deposit from its customer's own receivables",
         depositFrom("Euro Bank", "Accounts Receivable - EUR", "Rhein"),
         {}},
        {"a deposit from a foreign account in another", depositFrom("Checking", "Euro Bank", ""),
         u"Deposit line 1 is from the account \"Euro Bank\" in Euro, but the Deposit is in US Dollar"_qs},
        {"a deposit received from a customer in another", depositFrom("Checking", "Sales", "Rhein"), {}},
        {"a deposit from receivables for a customer in another", depositFrom("Checking", "Accounts Receivable", "Rhein"),
         u"Deposit line 1 names \"Rhein\" in Euro, but the Deposit is in US Dollar"_qs},
        {"a deposit from receivables in the home currency", depositFrom("Euro Bank", "Accounts Receivable", "Rhein"),
         u"Deposit line 1 is from the account \"Accounts Receivable\" in US Dollar, but the Deposit is in Euro"_qs},
        {"a check to a foreign account in another", paid(u"Check", u"BankAccountName", "Checking", "Euro Bank", ""),
         u"Check line 1 posts to the account \"Euro Bank\" in Euro, but the Check is in US Dollar"_qs},
        {"a check billed to a customer in another",
         paid(u"Check", u"BankAccountName", "Checking", "Payroll Expenses", "Rhein"),
         {}},
        {"a check to receivables for a customer in another",
         paid(u"Check", u"BankAccountName", "Checking", "Accounts Receivable", "Rhein"),
         u"Check line 1 names \"Rhein\" in Euro, but the Check is in US Dollar"_qs},
        {"a card charge to a home expense account",
         paid(u"CreditCardCharge", u"CreditCardAccountName", "Euro Card", "Payroll Expenses", ""),
         {}},
        {"a card credit to an account in its own currency",
         paid(u"CreditCardCredit", u"CreditCardAccountName", "Euro Card", "Euro Bank", ""),
         {}},
        {"a bill to payables in the home currency", paid(u"Bill", u"VendorName", "Lyon", "Accounts Payable", ""),
         u"Bill line 1 posts to the account \"Accounts Payable\" in US Dollar, but the Bill is in Euro"_qs},
        {"a journal in its customer's currency", journal("Euro", "Accounts Receivable - EUR", "Rhein"), {}},
        {"a journal taking its customer's", journal("", "Accounts Receivable", "Rhein"),
         u"Journal line 1 posts to the account \"Accounts Receivable\" in US Dollar, but the Journal Entry is in Euro"_qs},
        {"a journal of another customer", journal("Euro", "Accounts Receivable - EUR", "Hometown"),
         u"Journal line 1 names \"Hometown\" in US Dollar, but the Journal Entry is in Euro"_qs},
    };
    // Each record goes to the manager of its own kind, since the table mixes checks, deposits,
    // card transactions, bills and journals. The loop is not over const cases because saving
    // writes to the record.
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        TxnManager& m = *app->txnManager(c.rec->kind());
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(m.Save(c.rec)) << m.Errors().messages().join(u';').toStdString();
            // Accepted cases stay on file, so the books check at the end covers them as well as
            // the absence of the refused ones.
            continue;
        }
        EXPECT_FALSE(m.Validate(c.rec));
        EXPECT_FALSE(m.Save(c.rec));
        EXPECT_TRUE(m.Errors().messages().contains(c.refusal)) << m.Errors().messages().join(u';').toStdString();
        EXPECT_TRUE(c.rec->TxnID().isEmpty());
    }
    expectBooksAddUp();
}

TEST(CurrencyFree, WithoutMulticurrencyNothingIsAddedToATransaction)
{
    // This test stands outside the fixture because the Currencies SetUp turns multicurrency on.
    // The directory is declared before the AppObject, so the AppObject is destroyed first and the
    // file is no longer held by it when the directory is removed.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"c.db"_qs);
    QString error;
    ASSERT_TRUE(CompanyFile::create(path, CompanyFileFacts{}, &error)) << error.toStdString();
    AppObject app;
    ASSERT_TRUE(app.Session().OpenSession(u"t"_qs, u"t"_qs, 2, {}, path, 0));
    RecordPtr c = app.Customers().Add(u"Baker"_qs);
    ASSERT_TRUE(app.Customers().Save(c));
    RecordPtr inv = app.Invoices().New();
    inv->set(u"CustomerName", u"Baker"_qs);
    // One line with a description and no item, quantity or amount is enough to save: the test asks
    // which members are added, not what they come to.
    inv->ItemLines().Add().set(u"Desc", u"Note"_qs);
    ASSERT_TRUE(app.Invoices().Save(inv)) << app.Invoices().Errors().messages().join(u';').toStdString();
    const RecordPtr back = app.Invoices().GetByTxnID(inv->TxnID());
    ASSERT_TRUE(back);
    // isSet is asked rather than the values, because an empty text or a rate of 0 would already be
    // something added. The A/R account is among them: without multicurrency the invoice does not
    // name its receivables account either.
    for (const char16_t* m : {u"CurrencyName", u"ExchangeRate", u"TotalAmountInHomeCurrency", u"ARAccountName"})
        EXPECT_FALSE(back->isSet(m)) << QString::fromUtf16(m).toStdString();
}

// A payment in another currency at another rate than what it pays: what it clears of the home
// A/R or A/P is what it pays at that one's rate (all that is left of its home total when it clears
// it), and the difference from the payment's own home total is the exchange gain or loss, booked
// to "Exchange Gain or Loss". Worked by hand: a CAD invoice of 100.00 at 0.75 is 75.00 at home, a
// EUR bill of 100.00 at 1.1 is 110.00.
TEST_F(Currencies, PaymentsAtAnotherRateBookTheExchangeDifference)
{
    // Amount is in the currency of the invoice or bill, rate is the payment's own, and the two
    // texts are home-currency amounts at two decimals. Payments of a case are made in order, so a
    // later one sees what the earlier one cleared.
    struct Payment {
        double amount, rate;
        const char* cleared; // of the home A/R or A/P
        const char* gain;    // a loss below zero
    };
    struct Case {
        const char* name;
        bool sale;
        std::vector<Payment> payments;
    };
    // The sign turns with the side. A customer's payment gains what it brings above what it
    // clears, 80.00 - 75.00 = 5.00; a bill payment gains what it clears above what it costs,
    // 110.00 - 120.00 = -10.00. The same higher rate is thus a gain on a sale and a loss on a
    // bill.
    const Case cases[] = {
        {"an invoice paid at its rate", true, {{100, 0.75, "75.00", "0.00"}}},
        {"an invoice paid at a higher rate: 80.00 for 75.00 of A/R", true, {{100, 0.80, "75.00", "5.00"}}},
        {"an invoice paid at a lower rate: 70.00 for 75.00 of A/R", true, {{100, 0.70, "75.00", "-5.00"}}},
        // 40 at 0.75 clears 30.00 and brought 32.00; the rest clears the 45.00 left for 42.00.
        {"an invoice paid in two parts", true, {{40, 0.80, "30.00", "2.00"}, {60, 0.70, "45.00", "-3.00"}}},
        {"a bill paid at its rate", false, {{100, 1.1, "110.00", "0.00"}}},
        {"a bill paid at a higher rate: 120.00 for 110.00 of A/P", false, {{100, 1.2, "110.00", "-10.00"}}},
        {"a bill paid at a lower rate: 100.00 for 110.00 of A/P", false, {{100, 1.0, "110.00", "10.00"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case a new company file, so the books check at its end sees that case alone.
        // It has to come before the managers are fetched, since it replaces app and their
        // references belong to it.
        SetUp();
        TxnManager& owed = c.sale ? app->Invoices() : app->Bills();
        owed.Clear();
        RecordPtr target = owed.New();
        target->set(owed.def().entityMember, c.sale ? u"Maple"_qs : u"Lyon"_qs);
        target->set(u"ExchangeRate", c.sale ? 0.75 : 1.1);
        // Ten lines of 10.00 make the 100.00 that the payments share out, worth 75.00 at home for
        // the invoice and 110.00 for the bill.
        for (int i = 0; i < 10; ++i) {
            Line& l = target->ItemLines().Add();
            l.set(u"ItemName", u"Widget"_qs);
            l.set(u"Quantity", 1.0);
            l.set(u"Rate", 10.0);
        }
        target = saved(owed, target);
        ASSERT_TRUE(target);
        TxnManager& pays = c.sale ? app->ReceivePayments() : app->BillPayments();
        for (const Payment& p : c.payments) {
            pays.Clear();
            RecordPtr pay = pays.New();
            pay->set(pays.def().entityMember, c.sale ? u"Maple"_qs : u"Lyon"_qs);
            // A bill payment also has to say how and from where it is paid. It is drawn on
            // Checking, a home-currency account, although the bill is in euros.
            if (!c.sale) {
                pay->set(u"PaymentKind", 1);
                pay->set(u"BankAccountName", u"Checking"_qs);
            }
            pay->set(u"ExchangeRate", p.rate);
            pay->set(u"TotalAmount", core::Money::fromDouble(p.amount));
            // The applied amount is given in the foreign currency. How much of the home total it
            // clears is not given; it is worked out on saving and read back below as HomeAmount.
            pay->AppliedTo().AddAppliedTo(target->TxnID(), core::Money::fromDouble(p.amount));
            const RecordPtr back = saved(pays, pay);
            ASSERT_TRUE(back);
            EXPECT_EQ(back->AppliedTo().Item(1)->money(u"HomeAmount").toString(2), QString::fromLatin1(p.cleared));
            EXPECT_EQ(back->money(u"ExchangeGainLoss").toString(2), QString::fromLatin1(p.gain));
            // Without a difference no account is named, so the member reads as empty text rather
            // than as the gain and loss account with a zero amount.
            EXPECT_EQ(back->text(u"ExchangeGainLossAccountName"),
                      QString::fromLatin1(p.gain) == u"0.00"_qs ? QString() : u"Exchange Gain or Loss"_qs);
        }
        // Paid in full, all of its home total is cleared.
        const RecordPtr paid = owed.GetByTxnID(target->TxnID());
        // The invoice or bill is fetched again because target was read before any payment. With
        // two parts the home amounts must add up exactly, 30.00 + 45.00 = 75.00, with no cent left
        // over from rounding.
        EXPECT_EQ(paid->money(u"AppliedAmountInHomeCurrency"), paid->money(u"TotalAmountInHomeCurrency"));
        expectBooksAddUp();
    }
}

// The books check on a multicurrency file broken one rule at a time by writing a stored
// transaction directly, as no Save would: a foreign check without its currency or home total, or
// with a home total other than its total at its rate, a journal entry in its own currency on home
// accounts without that currency or its home total, and an A/R whose home balance no longer
// matches its open items.
TEST_F(Currencies, TheCheckReportsForeignTransactionsAndHomeBalancesBroken)
{
    Db& db = app->companyFile()->db();
    // Goes through the store instead of a manager, so the changed record is written without a save
    // working its members out again. The row is looked up by the saved record's rowId and must
    // exist, since the result is dereferenced at once.
    const auto rewrite = [&](const RecordPtr& saved, const std::function<void(Record&)>& fn) {
        const TxnKindDef& def = *saved->txnDef();
        RecordPtr stored = TxnStore::load(db, def, *TxnStore::byId(db, def.kind, saved->rowId));
        fn(*stored);
        ASSERT_TRUE(TxnStore::update(db, *stored));
    };
    // With its bank account in Euro the check is a foreign one even when its own currency is taken
    // away, which is what lets the check say which currency is lacking.
    RecordPtr bank = app->Accounts().Add(Bank, u"Euro Bank"_qs, {});
    bank->set(u"CurrencyName", u"Euro"_qs);
    ASSERT_TRUE(app->Accounts().Save(bank));
    TxnManager& checks = app->Checks();
    RecordPtr check = checks.New();
    check->set(u"BankAccountName", u"Euro Bank"_qs);
    check->set(u"PayeeName", u"Lyon"_qs);
    check->set(u"RefNumber", u"C-1"_qs);
    Line& line = check->ExpenseLines().Add();
    line.set(u"AccountName", u"Payroll Expenses"_qs);
    line.set(u"Amount", core::Money::fromDouble(10));
    check = saved(checks, check);
    ASSERT_TRUE(check);
    // Neither currency nor rate was given: Euro comes from the bank account and 1.1 from the
    // currency list, so 10.00 is 11.00 at home. The mending steps below put back these very
    // values.
    EXPECT_EQ(check->text(u"CurrencyName"), u"Euro"_qs);
    EXPECT_EQ(check->money(u"TotalAmountInHomeCurrency").toString(2), u"11.00"_qs);

    // The invoice is worth 75.00 at home and the payment, at 0.8, brings 80.00. The save therefore
    // keeps 75.00 as cleared and 5.00 as exchange gain, the two figures that the last cases spoil
    // and put back.
    RecordPtr inv = invoice(u"Maple"_qs, QStringList(10, u"Widget"_qs));
    inv->set(u"RefNumber", u"I-1"_qs);
    inv->set(u"ExchangeRate", 0.75);
    inv = saved(app->Invoices(), inv);
    RecordPtr pay = app->ReceivePayments().New();
    pay->set(u"CustomerName", u"Maple"_qs);
    pay->set(u"CheckNumber", u"P-1"_qs);
    pay->set(u"ExchangeRate", 0.8);
    pay->set(u"TotalAmount", core::Money::fromDouble(100));
    pay->AppliedTo().AddAppliedTo(inv->TxnID(), core::Money::fromDouble(100));
    pay = saved(app->ReceivePayments(), pay);
    ASSERT_TRUE(inv && pay);
    // A journal entry in euros on home accounts alone: only what it keeps tells its currency.
    RecordPtr journal = app->JournalEntries().New();
    journal->set(u"RefNumber", u"J-1"_qs);
    journal->set(u"CurrencyName", u"Euro"_qs);
    journal->set(u"ExchangeRate", 1.1);
    journal->JournalLines().AddJournalLine(u"Checking"_qs, core::Money::fromDouble(10), true);
    journal->JournalLines().AddJournalLine(u"Sales"_qs, core::Money::fromDouble(10), false);
    journal = saved(app->JournalEntries(), journal);
    ASSERT_TRUE(journal);
    // The books must be in order before anything is broken; otherwise a problem already there
    // would be taken for the work of the first case.
    expectBooksAddUp();

    // The check names a transaction by kind, number and TxnID. The numbers are set above for this,
    // while the TxnIDs are known once the records are saved, so these texts cannot be written out
    // in the table.
    const QString c1 = u"Check \"C-1\" ("_qs + check->TxnID() + u')';
    const QString i1 = u"Invoice \"I-1\" ("_qs + inv->TxnID() + u')';
    const QString j1 = u"Journal Entry \"J-1\" ("_qs + journal->TxnID() + u')';
    // Both steps work on the same stored file, so mendIt has to restore just what the save had
    // kept. They hold the records by reference and must run within this test.
    struct Case {
        const char* name;
        std::function<void()> breakIt, mendIt;
        QStringList expected;
    };
    // In the A/R case the balance is 75.00 for the invoice less 80.00 received plus 5.00 gain,
    // which is 0.00; without the gain it is -5.00. In the last case 70.00 cleared of 75.00 leaves
    // 5.00 open while the balance stays 0.00, so one wrong member breaks two rules and both are
    // expected, in this order.
    const std::vector<Case> cases = {
        {"a foreign check without a home total",
         [&] { rewrite(check, [](Record& r) { r.unset(u"TotalAmountInHomeCurrency"); }); },
         [&] { rewrite(check, [](Record& r) { r.put(u"TotalAmountInHomeCurrency", core::Money::fromDouble(11)); }); },
         {c1 + u": it is in Euro but keeps no home-currency total"_qs}},
        {"a foreign check whose home total is not its total at its rate",
         [&] { rewrite(check, [](Record& r) { r.put(u"TotalAmountInHomeCurrency", core::Money::fromDouble(11.01)); }); },
         [&] { rewrite(check, [](Record& r) { r.put(u"TotalAmountInHomeCurrency", core::Money::fromDouble(11)); }); },
         {c1 + u": its home-currency total 11.01 is not its total 10.00 at the rate 1.1"_qs}},
        {"a foreign check without a currency",
         [&] { rewrite(check, [](Record& r) { r.unset(u"CurrencyName"); }); },
         [&] { rewrite(check, [](Record& r) { r.put(u"CurrencyName", u"Euro"_qs); }); },
         {c1 + u": it is in Euro but keeps no currency"_qs}},
        {"a journal entry on home accounts without a currency",
         [&] { rewrite(journal, [](Record& r) { r.unset(u"CurrencyName"); }); },
         [&] { rewrite(journal, [](Record& r) { r.put(u"CurrencyName", u"Euro"_qs); }); },
         {j1 + u": it keeps no currency"_qs}},
        {"a journal entry in its own currency on home accounts without a home total",
         [&] { rewrite(journal, [](Record& r) { r.unset(u"TotalAmountInHomeCurrency"); }); },
         [&] { rewrite(journal, [](Record& r) { r.put(u"TotalAmountInHomeCurrency", core::Money::fromDouble(11)); }); },
         {j1 + u": it is in Euro but keeps no home-currency total"_qs}},
        {"an A/R whose home balance lost the payment's exchange gain",
         [&] { rewrite(pay, [](Record& r) { r.put(u"ExchangeGainLoss", core::Money()); }); },
         [&] { rewrite(pay, [](Record& r) { r.put(u"ExchangeGainLoss", core::Money::fromDouble(5)); }); },
         {u"Accounts Receivable - CAD: its home-currency balance -5.00 is not its open items' 0.00"_qs}},
        {"an invoice paid in full with home currency left on it",
         [&] { rewrite(inv, [](Record& r) { r.put(u"AppliedAmountInHomeCurrency", core::Money::fromDouble(70)); }); },
         [&] { rewrite(inv, [](Record& r) { r.put(u"AppliedAmountInHomeCurrency", core::Money::fromDouble(75)); }); },
         {i1 + u": it is paid in full, but 5.00 of its home-currency total 75.00 is not cleared"_qs,
          u"Accounts Receivable - CAD: its home-currency balance 0.00 is not its open items' 5.00"_qs}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakIt();
        // The whole list is compared, so a case fails as well when the damage sets off a rule it
        // should not touch.
        EXPECT_EQ(checkBooks(*app->companyFile()), c.expected);
        c.mendIt();
        // Shows that the mending worked, so the next case starts from a file in order.
        expectBooksAddUp();
    }
}

// A refused rate is written as the user writes numbers: "-1,37" under fr_CA, not "-1.37".
TEST_F(Currencies, RefusedRatesAreWrittenInTheUsersNumberForm)
{
    // Has to be in place before the saves, as the messages are written while they run. The rates
    // are set as numbers, not text, so the French form matters for writing them and not for
    // reading them.
    const core::RegionalScope french(QLocale(u"fr_CA"_qs));
    struct Case {
        const char* customer;
        double rate;
        const char* said;
    };
    // One row for each rule that quotes a rate: it must be above zero, and it must be 1 in the
    // home currency. The first also shows that a negative rate is refused like a zero one.
    const Case cases[] = {
        {"Maple", -1.37, "must be more than 0, not -1,37"},
        {"Hometown", 1.5, "its exchange rate is 1, not 1,5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.customer);
        RecordPtr inv = invoice(QString::fromLatin1(c.customer), {u"Widget"_qs});
        inv->set(u"ExchangeRate", c.rate);
        EXPECT_FALSE(app->Invoices().Save(inv));
        const QString errors = app->Invoices().Errors().messages().join(u';');
        EXPECT_TRUE(errors.contains(QString::fromLatin1(c.said))) << errors.toStdString();
    }
}

// An account gets its currency as a user gives it, by code or name in any case, before anything
// is on file in it; what is on file in an account keeps it in its currency.
TEST_F(Currencies, AnAccountIsGivenItsCurrencyBeforeAnythingIsOnFileInIt)
{
    // Both references point into the open company file, so app must keep it open for as long as
    // they are used.
    Db& db = app->companyFile()->db();
    const CompanyFileFacts& facts = app->companyFile()->facts();
    RecordPtr bank = app->Accounts().Add(Bank, u"Euro Bank"_qs, {});
    ASSERT_TRUE(app->Accounts().Save(bank));
    struct Case {
        const char* account;
        const char* currency;
        const char* refusal; // empty: given
        const char* kept;
    };
    // The rows run in order on one file and build on each other: Euro Bank becomes Euro, then
    // Canadian Dollar, and the unknown XYZ must leave it Canadian. An empty `kept` skips the last
    // look, as there is no account to ask about.
    const Case cases[] = {
        {"Euro Bank", "eur", "", "Euro"},
        {"euro bank", "canadian dollar", "", "Canadian Dollar"},
        {"Euro Bank", "XYZ", "No currency \"XYZ\" is on file, by name or code", "Canadian Dollar"},
        {"No Such Bank", "EUR", "No account \"No Such Bank\" is on file", ""},
        {"Checking", "EUR", "The account \"Checking\" keeps its currency: Check ", "US Dollar"},
        // An account whose amounts are home ones takes none.
        {"Sales", "EUR", "The account \"Sales\" is of the type Income: only bank, credit card", "US Dollar"},
    };
    // A check from Checking is on file.
    TxnManager& checks = app->Checks();
    // Must be saved before the loop: this check is what makes Checking refuse a new currency, and
    // its kind opens the reason given. Euro Bank has nothing on file, so it may change twice.
    RecordPtr check = checks.New();
    check->set(u"BankAccountName", u"Checking"_qs);
    check->set(u"PayeeName", u"Hometown"_qs);
    Line& line = check->ExpenseLines().Add();
    line.set(u"AccountName", u"Payroll Expenses"_qs);
    line.set(u"Amount", core::Money::fromDouble(10));
    ASSERT_TRUE(saved(checks, check));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        QString why;
        const bool given = CurrencyRules::setAccountCurrency(db, facts, QString::fromLatin1(c.account),
                                                             QString::fromLatin1(c.currency), &why);
        // An empty refusal text means the currency is to be given, so success is expected just
        // when the text's first character is its end.
        EXPECT_EQ(given, *c.refusal == 0) << why.toStdString();
        if (*c.refusal) {
            // The start of the message is enough, since what follows may name things this table
            // cannot know beforehand, such as the check's TxnID.
            EXPECT_TRUE(why.startsWith(QString::fromLatin1(c.refusal))) << why.toStdString();
        }
        if (*c.kept) {
            // Asked after refusals too, to show that a refused change left the account's currency
            // as it was.
            EXPECT_EQ(CurrencyRules::accountCurrency(db, facts, QString::fromLatin1(c.account)),
                      QString::fromLatin1(c.kept));
        }
    }
    expectBooksAddUp();
}

} // namespace hvn::objlib::test
