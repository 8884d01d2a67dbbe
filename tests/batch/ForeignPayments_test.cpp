// Foreign parties in a Canadian, an Australian and a British multicurrency file, by hidden runs:
// payments and bill payments that apply themselves choose among what the party owes in its own
// currency (the very amount first, else the oldest first) and book each exchange difference; a
// row of a type without an "Exchange Rate" column takes its currency's rate on file, given by
// `companyfile exchange-rate`, and is refused naming the currency when that has none. The books
// are checked after every run.
#include "CurrencyFiles.h"

namespace hvn::batch {
namespace {

using namespace testing;

struct HomeEdition {
    QString country, home;
};

void PrintTo(const HomeEdition& e, std::ostream* os)
{
    *os << e.country.toStdString();
}

Outcome companyTool(const Machine& m, const QStringList& args)
{
    return runProgram(kCompanyTool, args, m.environment());
}

// Dollar and euro banks, customers and vendors; only the dollar has a rate on file, 1.25.
void seedForeignParties(Machine& m, const HomeEdition& ed)
{
    m.renewCompany({u"--country"_qs, ed.country, u"--multicurrency"_qs});
    m.saveWizardSettings();
    for (const QString& key : kOptionKeys)
        m.saveSetting(key, u"0"_qs);
    {
        objlib::AppObject app;
        ASSERT_TRUE(app.Session().OpenSession(u"test"_qs, u"test"_qs, 2, {}, m.company, 0));
        for (const QString& name : {u"US Checking"_qs, u"Euro Checking"_qs}) {
            objlib::RecordPtr a = app.Accounts().Add(objlib::Bank, name, {});
            ASSERT_TRUE(app.Accounts().Save(a)) << app.Accounts().Errors().messages().join(u';').toStdString();
        }
        seedDollarAndEuroParties(app);
    }
    for (const QStringList& args : {QStringList{u"currency"_qs, m.company, u"US Checking"_qs, u"USD"_qs},
                                    QStringList{u"currency"_qs, m.company, u"Euro Checking"_qs, u"EUR"_qs},
                                    QStringList{u"exchange-rate"_qs, m.company, u"usd"_qs, u"1.25"_qs}}) {
        const Outcome set = companyTool(m, args);
        ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    }
}

// One run, exiting 0 when every row went in and 2 when some were left out; its statuses, the
// books checked.
QStringList runForeign(Machine& m, const QString& type, const QString& csv, const QString& name,
                       const QStringList& switches = {}, int exitCode = 0)
{
    m.dropLogs();
    const Outcome o = runRows(m, testing::Run{type, csv}, name, switches);
    EXPECT_EQ(o.exitCode, exitCode) << o.err.toStdString();
    EXPECT_EQ(m.booksProblems(), QString());
    const Outcome checked = m.checkBooks();
    EXPECT_EQ(checked.exitCode, 0) << checked.out.toStdString();
    return loggedStatuses(m.onlyLog());
}

void expectListing(const Machine& m, const QString& kind, const QStringList& columns, QStringList lines)
{
    SCOPED_TRACE(kind.toStdString());
    lines.sort();
    EXPECT_EQ(m.listing(kind, columns), lines) << m.show(kind).toStdString();
}

class ForeignParties : public ::testing::TestWithParam<HomeEdition> {};

// Invoices of 100.00 at 1.30 (130.00 at home), 200.00 at 1.40 (280.00) and 50.00 at 1.35 (67.50);
// bills of 150.00 at 1.30 (195.00), 150.00 at 1.40 (210.00) and 80.00 at 1.25 (100.00), dated in
// that order. Each payment's difference is its home total less the home A/R it clears (a gain),
// each bill payment's the home A/P it clears less its home total.
TEST_P(ForeignParties, PaymentsThatApplyThemselvesPayInTheirCurrencyAndBookEachDifference)
{
    Machine m;
    seedForeignParties(m, GetParam());
    const QStringList imported = {u"Imported"_qs, u"Imported"_qs, u"Imported"_qs};
    EXPECT_EQ(runForeign(m, u"Invoice"_qs,
                         u"RefNumber,Customer,Transaction Date,Exchange Rate,Item,Quantity,Price\n"
                         u"INV1,Boston Client,03/01/2026,1.30,Consulting,1,100.00\n"
                         u"INV2,Boston Client,03/02/2026,1.40,Consulting,1,200.00\n"
                         u"INV3,Boston Client,03/03/2026,1.35,Consulting,1,50.00\n"_qs,
                         u"invoices"_qs),
              imported);
    // 200.00 is INV2's very amount: it is paid before the older INV1, 300.00 for 280.00 of A/R.
    // 120.00 pays the oldest first: INV1's 100.00 (130.00) and 20.00 of INV3 at 1.35 (27.00),
    // 144.00 for 157.00. The last 30.00 of INV3 at its own rate clears the 40.50 left of it.
    EXPECT_EQ(runForeign(m, u"Receive Payment"_qs,
                         u"Customer,Check Number,Transaction Date,Apply to Invoice (blank auto-applies),Amount,"
                         u"Deposit To,Exchange Rate,Auto Apply\n"
                         u"Boston Client,501,03/10/2026,,200.00,Checking,1.50,\n"
                         u"Boston Client,502,03/11/2026,,120.00,US Checking,1.20,Y\n"
                         u"Boston Client,503,03/12/2026,,30.00,Checking,1.35,yes\n"_qs,
                         u"payments"_qs, {u"/RECPAY_AUTOAPPLY"_qs}),
              (QStringList{u"Imported - applied itself to Invoice INV2 (200.00); exchange difference 20.00 booked to "
                           u"Exchange Gain or Loss"_qs,
                           u"Imported - applied itself to Invoice INV1 (100.00), Invoice INV3 (20.00); exchange "
                           u"difference -13.00 booked to Exchange Gain or Loss"_qs,
                           u"Imported - applied itself to Invoice INV3 (30.00)"_qs}));
    expectListing(m, u"ReceivePayment"_qs,
                  {u"CheckNumber"_qs, u"TotalAmountInHomeCurrency"_qs, u"AppliedTo.PaymentAmount"_qs,
                   u"AppliedTo.HomeAmount"_qs, u"ExchangeGainLoss"_qs},
                  {u"501|300.00|200.00|280.00|20.00"_qs, u"502|144.00|100.00|130.00|-13.00"_qs,
                   u"502|144.00|20.00|27.00|-13.00"_qs, u"503|40.50|30.00|40.50|0.00"_qs});
    expectListing(
        m, u"Invoice"_qs,
        {u"RefNumber"_qs, u"TotalAmountInHomeCurrency"_qs, u"BalanceRemaining"_qs, u"AppliedAmountInHomeCurrency"_qs},
        {u"INV1|130.00|0.00|130.00"_qs, u"INV2|280.00|0.00|280.00"_qs, u"INV3|67.50|0.00|67.50"_qs});

    EXPECT_EQ(runForeign(m, u"Bill"_qs,
                         u"RefNumber,Vendor,Transaction Date,Exchange Rate,Expenses Account,Expenses Amount\n"
                         u"B1,Hudson Supply,03/01/2026,1.30,Payroll Expenses,150.00\n"
                         u"B2,Hudson Supply,03/02/2026,1.40,Payroll Expenses,150.00\n"
                         u"B3,Hudson Supply,03/03/2026,1.25,Payroll Expenses,80.00\n"_qs,
                         u"bills"_qs),
              imported);
    // Two rows of 150.00 pay the two bills owing it, the older first: 450.00 for 405.00 of A/P.
    // 80.00 at 1.20 pays B3: 96.00 for 100.00.
    EXPECT_EQ(runForeign(m, u"Bill Payment"_qs,
                         u"RefNumber,Payee,Apply to Bill RefNumber,Amount,Transaction Date,Payment Method,Bank Account,"
                         u"Exchange Rate\n"
                         u"BP1,Hudson Supply,,150.00,03/10/2026,Check,Checking,1.50\n"
                         u"BP1,Hudson Supply,,150.00,03/10/2026,Check,Checking,1.50\n"
                         u"BP2,Hudson Supply,,80.00,03/11/2026,Check,US Checking,1.20\n"_qs,
                         u"bill payments"_qs),
              (QStringList{u"Imported - exchange difference -45.00 booked to Exchange Gain or Loss"_qs, u"Imported"_qs,
                           u"Imported - exchange difference 4.00 booked to Exchange Gain or Loss"_qs}));
    expectListing(
        m, u"BillPayment"_qs,
        {u"RefNumber"_qs, u"TotalAmountInHomeCurrency"_qs, u"AppliedTo.PaymentAmount"_qs, u"AppliedTo.HomeAmount"_qs,
         u"ExchangeGainLoss"_qs},
        {u"BP1|450.00|150.00|195.00|-45.00"_qs, u"BP1|450.00|150.00|210.00|-45.00"_qs, u"BP2|96.00|80.00|100.00|4.00"_qs});
    expectListing(m, u"Bill"_qs, {u"RefNumber"_qs, u"AmountDue"_qs, u"AppliedAmountInHomeCurrency"_qs},
                  {u"B1|0.00|195.00"_qs, u"B2|0.00|210.00"_qs, u"B3|0.00|100.00"_qs});
}

// A type without a rate column, each row a dollar one and a euro one: 80.00 at the dollar's 1.25
// is 100.00 at home; the euro rows are refused until the euro has a rate on file, 1.5 (120.00).
struct Rateless {
    QString type, kind, header, dollars, euros;
    QStringList refused; // of the euro rows, in order
    QStringList columns; // read back
    QStringList dollarLines, euroLines;
};

std::vector<Rateless> ratelessTypes()
{
    const QString euroNone = u"is in Euro and gives no exchange rate, and Euro has no exchange rate on file"_qs;
    const QStringList figures = {u"CurrencyName"_qs, u"ExchangeRate"_qs, u"TotalAmountInHomeCurrency"_qs};
    return {
        {u"Statement Charge"_qs,
         u"StatementCharge"_qs,
         u"Customer,Transaction Date,RefNumber,Item,Quantity,Price"_qs,
         u"Boston Client,03/01/2026,SC1,Consulting,1,80.00\n"_qs,
         u"Paris Client,03/01/2026,SC2,Consulting,1,80.00\n"_qs,
         {u"The Statement Charge "_qs + euroNone},
         QStringList{u"RefNumber"_qs} + figures,
         {u"SC1|US Dollar|1.25|100.00"_qs},
         {u"SC2|Euro|1.5|120.00"_qs}},
        {u"Item Receipt w/Bill"_qs,
         u"Bill"_qs,
         u"RefNumber,Vendor,Transaction Date,Items Item,Items Qty,Items Cost"_qs,
         u"IR1,Hudson Supply,03/01/2026,Parts,2,40.00\n"_qs,
         u"IR2,Lyon Supply,03/01/2026,Parts,2,40.00\n"_qs,
         {u"The Bill "_qs + euroNone},
         QStringList{u"RefNumber"_qs} + figures,
         {u"IR1|US Dollar|1.25|100.00"_qs},
         {u"IR2|Euro|1.5|120.00"_qs}},
        {u"Bank Statement"_qs,
         u"Check"_qs,
         u"Bank Account,Transaction Date,Payee,Chk No.,Account,Amount,Memo"_qs,
         u"US Checking,03/01/2026,Hudson Supply,71,Payroll Expenses,-80.00,\n"
         u"US Checking,03/01/2026,Boston Client,,Sales,80.00,\n"_qs,
         u"Euro Checking,03/01/2026,Lyon Supply,72,Payroll Expenses,-80.00,\n"
         u"Euro Checking,03/01/2026,Paris Client,,Sales,80.00,\n"_qs,
         {u"The Check "_qs + euroNone, u"The Deposit "_qs + euroNone},
         QStringList{u"BankAccountName"_qs} + figures,
         {u"US Checking|US Dollar|1.25|100.00"_qs},
         {u"Euro Checking|Euro|1.5|120.00"_qs}},
    };
}

TEST_P(ForeignParties, RowsOfATypeWithoutARateColumnTakeTheRateOnFile)
{
    for (const Rateless& t : ratelessTypes()) {
        SCOPED_TRACE(t.type.toStdString());
        Machine m;
        seedForeignParties(m, GetParam());
        const QStringList first = runForeign(m, t.type, t.header + u'\n' + t.dollars + t.euros, u"first"_qs, {}, 2);
        const qsizetype dollarRows = t.dollars.count(u'\n');
        ASSERT_EQ(first.size(), dollarRows + t.refused.size());
        for (qsizetype i = 0; i < first.size(); ++i) {
            SCOPED_TRACE(first[i].toStdString());
            if (i < dollarRows) {
                EXPECT_TRUE(first[i].startsWith(u"Imported - no exchange rate given: US Dollar taken at its rate on "
                                                u"file, 1.25, home-currency total"_qs));
            } else {
                EXPECT_TRUE(first[i].contains(t.refused[i - dollarRows]));
            }
        }
        expectListing(m, t.kind, t.columns, t.dollarLines);
        const Outcome set = companyTool(m, {u"exchange-rate"_qs, m.company, u"Euro"_qs, u"1.5"_qs});
        ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
        for (const QString& status : runForeign(m, t.type, t.header + u'\n' + t.euros, u"again"_qs))
            EXPECT_TRUE(status.contains(u"Euro taken at its rate on file, 1.5"_qs)) << status.toStdString();
        // A deposit of the statement is read back beside its checks.
        expectListing(m, t.kind, t.columns, t.dollarLines + t.euroLines);
        if (t.kind == u"Check"_qs)
            expectListing(m, u"Deposit"_qs, QStringList{u"DepositToAccountName"_qs} + t.columns.mid(1),
                          {u"US Checking|US Dollar|1.25|100.00"_qs, u"Euro Checking|Euro|1.5|120.00"_qs});
    }
}

// An order's bill is the order's, at the rate its row gave (1.30, not the 1.25 on file): 80.00 is
// 104.00 at home on both, and the home A/P holds the bill at what the order said.
TEST_P(ForeignParties, AnOrdersBillTakesTheOrdersRate)
{
    Machine m;
    seedForeignParties(m, GetParam());
    EXPECT_EQ(runForeign(m, u"Purchase Order with Bill"_qs,
                         u"PO Number,Vendor,Transaction Date,Exchange Rate,Item,Quantity,Rate\n"
                         u"PO1,Hudson Supply,03/01/2026,1.30,Parts,2,40.00\n"_qs,
                         u"order"_qs, {u"/POBILL=1"_qs}),
              QStringList{u"Imported"_qs});
    const QStringList figures = {u"CurrencyName"_qs, u"ExchangeRate"_qs, u"TotalAmountInHomeCurrency"_qs};
    expectListing(m, u"PurchaseOrder"_qs, figures, {u"US Dollar|1.3|104.00"_qs});
    expectListing(m, u"Bill"_qs, figures, {u"US Dollar|1.3|104.00"_qs});
}

INSTANTIATE_TEST_SUITE_P(Editions, ForeignParties,
                         ::testing::Values(HomeEdition{u"CA"_qs, u"Canadian Dollar"_qs},
                                           HomeEdition{u"AU"_qs, u"Australian Dollar"_qs},
                                           HomeEdition{u"UK"_qs, u"British Pound Sterling"_qs}),
                         [](const ::testing::TestParamInfo<HomeEdition>& info) { return info.param.country.toStdString(); });

// What the tool refuses, by name, leaving the file as it was: a rate outside a multicurrency
// file, for the home currency, an unknown currency or a rate that is no number above 0, and a
// currency for an account that holds no money of its own.
TEST(CurrencyTool, RefusesRatesAndAccountsThatTakeNone)
{
    Machine m;
    seedForeignParties(m, {u"CA"_qs, u"Canadian Dollar"_qs});
    struct Refusal {
        QStringList args; // after the verb and the file
        const char* verb;
        const char* said;
    };
    const Refusal refusals[] = {
        {{u"CAD"_qs, u"1.1"_qs}, "exchange-rate", "Canadian Dollar is the home currency"},
        {{u"XYZ"_qs, u"1.1"_qs}, "exchange-rate", "No currency \"XYZ\" is on file"},
        {{u"EUR"_qs, u"0"_qs}, "exchange-rate", "must be a number more than 0, not 0"},
        {{u"EUR"_qs, u"-1.5"_qs}, "exchange-rate", "must be a number more than 0, not -1.5"},
        {{u"EUR"_qs, u"inf"_qs}, "exchange-rate", "inf"},
        {{u"EUR"_qs, u"1,5"_qs}, "exchange-rate", "The exchange rate \"1,5\" is no number"},
        {{u"EUR"_qs, u"rate"_qs}, "exchange-rate", "The exchange rate \"rate\" is no number"},
        {{u"Sales"_qs, u"EUR"_qs}, "currency", "The account \"Sales\" is of the type Income"},
        {{u"Payroll Expenses"_qs, u"EUR"_qs}, "currency", "The account \"Payroll Expenses\" is of the type Expense"},
        {{u"Undeposited Funds"_qs, u"EUR"_qs}, "currency", "is of the type Other Current Asset"},
        // Where the home currency's customers and vendors post what names no account.
        {{u"Accounts Receivable"_qs, u"EUR"_qs},
         "currency",
         "The account \"Accounts Receivable\" keeps the home currency, Canadian Dollar: it is the file's accounts "
         "receivable account, which the customers in the home currency use"},
        {{u"accounts payable"_qs, u"USD"_qs},
         "currency",
         "The account \"Accounts Payable\" keeps the home currency, Canadian Dollar: it is the file's accounts "
         "payable account, which the vendors in the home currency use"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.said);
        const Outcome o = companyTool(m, QStringList{QString::fromLatin1(r.verb), m.company} + r.args);
        EXPECT_EQ(o.exitCode, 1);
        EXPECT_TRUE(o.err.contains(QString::fromLatin1(r.said))) << o.err.toStdString();
    }
    expectListing(m, u"Currency"_qs, {u"FullName"_qs, u"ExchangeRate"_qs},
                  {u"Australian Dollar|"_qs, u"British Pound Sterling|"_qs, u"Canadian Dollar|"_qs, u"Euro|"_qs,
                   u"US Dollar|1.25"_qs});
    for (const QString& home :
         {u"Sales|"_qs, u"Accounts Receivable|Canadian Dollar"_qs, u"Accounts Payable|Canadian Dollar"_qs})
        EXPECT_TRUE(m.listing(u"Account"_qs, {u"FullName"_qs, u"CurrencyName"_qs}).contains(home)) << home.toStdString();
    // Outside a multicurrency file no currency has a rate.
    m.renewCompany({u"--country"_qs, u"CA"_qs});
    const Outcome single = companyTool(m, {u"exchange-rate"_qs, m.company, u"USD"_qs, u"1.25"_qs});
    EXPECT_EQ(single.exitCode, 1);
    EXPECT_TRUE(single.err.contains(u"does not use multiple currencies"_qs)) << single.err.toStdString();
}

// The rate is read in the user's number form, as a row's Exchange Rate cell is, and said back in
// it; a rate in another form is no number there.
TEST(CurrencyTool, ReadsTheRateInTheUsersNumberForm)
{
    Machine m;
    seedForeignParties(m, {u"CA"_qs, u"Canadian Dollar"_qs});
    struct Typed {
        const char* locale;
        const char* rate;
        const char* said; // refused with; null: taken
        const char* onFile;
    };
    const Typed typed[] = {
        {"fr_CA.UTF-8", "1,3", nullptr, "US Dollar|1.3"},
        {"de_DE.UTF-8", "1,35", nullptr, "US Dollar|1.35"},
        {"de_DE.UTF-8", "1.234,5", nullptr, "US Dollar|1234.5"},
        {"fr_CA.UTF-8", "-1,25", "must be a number more than 0, not -1,25", "US Dollar|1234.5"},
        {"de_DE.UTF-8", "0,0", "must be a number more than 0, not 0", "US Dollar|1234.5"},
        {"fr_CA.UTF-8", "1.5", "The exchange rate \"1.5\" is no number", "US Dollar|1234.5"},
        {"en_US.UTF-8", "1.4", nullptr, "US Dollar|1.4"},
    };
    for (const Typed& t : typed) {
        SCOPED_TRACE(::testing::Message() << t.locale << " " << t.rate);
        QProcessEnvironment env = m.environment();
        env.insert(u"LC_ALL"_qs, QString::fromLatin1(t.locale));
        const Outcome o = runProgram(kCompanyTool, {u"exchange-rate"_qs, m.company, u"USD"_qs, QString::fromLatin1(t.rate)},
                                     env);
        EXPECT_EQ(o.exitCode, t.said ? 1 : 0) << o.err.toStdString();
        if (t.said) {
            EXPECT_TRUE(o.err.contains(QString::fromUtf8(t.said))) << o.err.toStdString();
        }
        EXPECT_TRUE(m.listing(u"Currency"_qs, {u"FullName"_qs, u"ExchangeRate"_qs}).contains(QString::fromLatin1(t.onFile)));
    }
}

} // namespace
} // namespace hvn::batch
