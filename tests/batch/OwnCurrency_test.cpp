// In a multicurrency file a check, card charge or credit, deposit or journal entry is in the
// currency of the account it is drawn on or posts to, and of its party, and a deposit's or
// expense line comes from or posts to no account, nor A/R name, in another foreign currency: hidden
// runs into a Canadian file with US-dollar accounts and names, each row in another currency or at
// a rate other than 1 in the home currency refused with nothing saved, beside rows in their own
// currency saved as before.
#include "RunCases.h"

#include <tuple>

namespace hvn::batch {
namespace {

using namespace testing;

// Builds tables of import cases and feeds them to one parameterized test, whose body passes its
// case to runCase. A case pairs CSV text with the status texts expected for its rows, in row
// order, and with the records expected when the books are read back; a refused row is thus checked
// twice, by its message and by its absence from the books. The three builders share kCanadian and
// seedDollarNames, so account and vendor names in the CSV must match those the seed adds. The
// builders only assemble strings and open no session themselves.
const QStringList kCanadian = {u"--country"_qs, u"CA"_qs, u"--multicurrency"_qs};
// Expected for a row that must be saved. The cases made by canadian() look for it within the
// status, so it need not be the whole text.
const QString kOwnImported = u"Imported"_qs;

// US-dollar bank and card accounts beside the home ones, a US-dollar vendor and customer, and a
// vendor in the home currency.
void seedDollarNames(const QString& company)
{
    // ASSERT_TRUE returns only from the function it stands in, which must return void. A failure
    // here therefore stops the seeding at that record, and the message carries the manager's own
    // errors.
    objlib::AppObject app;
    ASSERT_TRUE(app.Session().OpenSession(u"test"_qs, u"test"_qs, 2, {}, company, 0));
    objlib::AccountManager& accounts = app.Accounts();
    // The elements of a braced list in a range-for must share one type, so an account without a
    // currency carries QString() in the third place. Checking is not added here, though the cases
    // use it as a home account: the company must already have it.
    for (const auto& [type, name, currency] : {std::tuple{objlib::Bank, u"US Checking"_qs, u"US Dollar"_qs},
                                               std::tuple{objlib::CreditCard, u"Visa"_qs, QString()},
                                               std::tuple{objlib::CreditCard, u"US Visa"_qs, u"US Dollar"_qs}}) {
        objlib::RecordPtr a = accounts.Add(type, name, {});
        // Left unset, the currency is the home one: the cases expect Visa to be reported as being
        // in Canadian Dollar.
        if (!currency.isEmpty())
            a->set(u"CurrencyName", currency);
        ASSERT_TRUE(accounts.Save(a)) << accounts.Errors().messages().join(u';').toStdString();
    }
    // Vendors and customers go through one loop, which works only while both managers have the
    // same pointer type. Maple Hardware is the home-currency payee that the saved home checks and
    // charges need.
    for (const auto& [manager, name, currency] : {std::tuple{&app.Vendors(), u"Hudson Supply"_qs, u"US Dollar"_qs},
                                                  std::tuple{&app.Vendors(), u"Maple Hardware"_qs, QString()},
                                                  std::tuple{&app.Customers(), u"Boston Client"_qs, u"US Dollar"_qs}}) {
        objlib::RecordPtr r = manager->Add(name);
        if (!currency.isEmpty())
            r->set(u"CurrencyName", currency);
        ASSERT_TRUE(manager->Save(r)) << manager->Errors().messages().join(u';').toStdString();
    }
}

// A case of one run into the Canadian file: each row's status holds its text, the rows saved
// read back.
Case canadian(const QString& type, const QString& csv, const QStringList& statuses, const Books& books)
{
    // Pass one status per CSV row, not per transaction: a deposit or journal entry spread over two
    // rows needs its text twice.
    return {.name = caseName(type.toStdString()),
            .runs = {{type, csv, {}, {}, 2}},
            .books = {books},
            .company = kCanadian,
            .seed = &seedDollarNames,
            .lastStatusesHold = statuses};
}

// A check or card charge: its account column, its home and dollar accounts, and another US-dollar
// account a line of its may post to.
struct Drawn {
    QString type, kind, column, member, home, dollars, otherDollars;
};

std::vector<Case> drawnCases()
{
    // The last field is never the account the transaction itself is drawn on: a check from US
    // Checking posts its line to US Visa, and a card transaction on US Visa posts to US Checking.
    // Swapping these would make row 208 post an account to itself.
    const std::vector<Drawn> kinds = {
        {u"Check"_qs, u"Check"_qs, u"Bank Account"_qs, u"BankAccountName"_qs, u"Checking"_qs, u"US Checking"_qs,
         u"US Visa"_qs},
        {u"Credit Card Charge"_qs, u"CreditCardCharge"_qs, u"Credit Card Account"_qs, u"CreditCardAccountName"_qs,
         u"Visa"_qs, u"US Visa"_qs, u"US Checking"_qs},
        {u"Credit Card Credit"_qs, u"CreditCardCredit"_qs, u"Credit Card Account"_qs, u"CreditCardAccountName"_qs,
         u"Visa"_qs, u"US Visa"_qs, u"US Checking"_qs},
    };
    std::vector<Case> cases;
    for (const Drawn& k : kinds) {
        // The default expense account suits both currencies: row 205 in US dollars and row 206 in
        // Canadian dollars both post to Payroll Expenses and are saved. Only rows 207 and 208
        // replace it. An empty currency or rate leaves its cell blank.
        const auto row = [&k](const char* ref, const QString& account, const char* payee, const char* currency,
                              const char* rate, const QString& expense = u"Payroll Expenses"_qs) {
            // The multi-argument arg() fills the places in a single pass, so a percent sign inside
            // a value would not be taken for another place.
            return u"%1,%2,%3,03/01/2026,%4,%5,%6,10.00\n"_qs.arg(QString::fromLatin1(ref), account,
                                                                  QString::fromLatin1(payee), QString::fromLatin1(currency),
                                                                  QString::fromLatin1(rate), expense);
        };
        // Rows 201 to 204 each break a rule: a currency other than the account's, a US-dollar
        // payee on a home account, a rate of 1.5 at home, and a home payee on a dollar account.
        // Row 207 posts a line of a home transaction to a dollar account. Rows 205, 206 and 208
        // agree throughout. Row 201 also has a US-dollar payee, yet its expected text is about the
        // currency, so that check must be reported ahead of the payee's.
        const QString csv = u"RefNumber,%1,Payee,Transaction Date,Currency,Exchange Rate,Expenses Account,"
                            u"Expenses Amount\n"_qs.arg(k.column)
                          + row("201", k.home, "Hudson Supply", "EUR", "1.5") + row("202", k.home, "Hudson Supply", "", "")
                          + row("203", k.home, "Maple Hardware", "", "1.5")
                          + row("204", k.dollars, "Maple Hardware", "USD", "1.37")
                          + row("205", k.dollars, "Hudson Supply", "USD", "1.37")
                          + row("206", k.home, "Maple Hardware", "CAD", "1")
                          + row("207", k.home, "Maple Hardware", "", "", k.otherDollars)
                          + row("208", k.dollars, "Hudson Supply", "USD", "1.37", k.otherDollars);
        // The places are type, payee, payee's currency, account and account's currency. Rows 202
        // and 204 fill it with the two currencies the opposite way round.
        const QString payee = u"The %1's payee \"%2\" is in %3, but its account \"%4\" is in %5"_qs;
        // The statuses follow rows 201 to 208 in order, and the books list only 205, 206 and 208.
        // Adding a row to the CSV means adding its status at the same position and, if it is
        // saved, its line in the books.
        cases.push_back(canadian(
            k.type, csv,
            {u"The row's currency \"EUR\" is not the currency of its account \"%1\", Canadian Dollar"_qs.arg(k.home),
             payee.arg(k.type, u"Hudson Supply"_qs, u"US Dollar"_qs, k.home, u"Canadian Dollar"_qs),
             u"The %1 is in the home currency (Canadian Dollar): its exchange rate is 1, not 1.5"_qs.arg(k.type),
             payee.arg(k.type, u"Maple Hardware"_qs, u"Canadian Dollar"_qs, k.dollars, u"US Dollar"_qs), kOwnImported,
             kOwnImported,
             u"%1 line 1 posts to the account \"%2\" in US Dollar, but the %1 is in Canadian Dollar"_qs.arg(k.type,
                                                                                                            k.otherDollars),
             kOwnImported},
            {k.kind,
             {u"RefNumber"_qs, k.member, u"ExchangeRate"_qs, u"TotalAmount"_qs, u"ExpenseLine.AccountName"_qs},
             {u"205|%1|1.37|10.00|Payroll Expenses"_qs.arg(k.dollars), u"206|%1|1|10.00|Payroll Expenses"_qs.arg(k.home),
              u"208|%1|1.37|10.00|%2"_qs.arg(k.dollars, k.otherDollars)}}));
    }
    return cases;
}

std::vector<Case> postedCases()
{
    // arg() returns a new string and leaves this one as it is, so the same template serves
    // deposits and journal entries.
    const QString homeRate = u"The %1 is in the home currency (Canadian Dollar): its exchange rate is 1, not 1.5"_qs;
    // Expected on both rows of D5. Its first line is acceptable alone, but the second comes from
    // US Checking, and the deposit is refused as a whole.
    const QString depositFromDollars
        = u"Deposit line 2 is from the account \"US Checking\" in US Dollar, but the Deposit is in Canadian Dollar"_qs;
    // Expected on both rows of J1, where a euro entry names a US-dollar customer on its receivable
    // line. J3 has the same customer in US dollars and is saved, including its line to Sales.
    const QString journalCustomer
        = u"Journal line 1 names \"Boston Client\" in US Dollar, but the Journal Entry is in Euro"_qs;
    // D6 and D8 differ in what the customer's line comes from: Boston Client is refused on a
    // Canadian deposit from Accounts Receivable but accepted from Opening Balance Equity, so a
    // name's currency counts only on a receivable line. D8 is for 80.00 so that its record can be
    // told from D4's, which otherwise reads back the same.
    return {
        canadian(u"Deposit"_qs,
                 u"RefNumber,Deposit to Account,Transaction Date,Currency,Exchange Rate,Received From,From Account,Amount\n"
                 u"D1,Checking,03/01/2026,USD,1.37,,Opening Balance Equity,100.00\n"
                 u"D2,Checking,03/01/2026,,1.5,,Opening Balance Equity,100.00\n"
                 u"D3,US Checking,03/01/2026,USD,1.37,,Opening Balance Equity,100.00\n"
                 u"D4,Checking,03/01/2026,CAD,,,Opening Balance Equity,100.00\n"
                 u"D5,Checking,03/01/2026,,,,Opening Balance Equity,100.00\n"
                 u"D5,Checking,03/01/2026,,,,US Checking,50.00\n"
                 u"D6,Checking,03/01/2026,,,Boston Client,Accounts Receivable,100.00\n"
                 u"D7,US Checking,03/01/2026,USD,1.37,Boston Client,US Visa,100.00\n"
                 u"D8,Checking,03/01/2026,,,Boston Client,Opening Balance Equity,80.00\n"_qs,
                 {u"The Deposit is in US Dollar, but its account \"Checking\" is in Canadian Dollar"_qs,
                  homeRate.arg(u"Deposit"_qs), kOwnImported, kOwnImported, depositFromDollars, depositFromDollars,
                  u"Deposit line 1 names \"Boston Client\" in US Dollar, but the Deposit is in Canadian Dollar"_qs,
                  kOwnImported, kOwnImported},
                 {u"Deposit"_qs, // a deposit keeps no reference
                  {u"DepositToAccountName"_qs, u"CurrencyName"_qs, u"ExchangeRate"_qs, u"TotalAmount"_qs,
                   u"DepositLine.FromAccountName"_qs},
                  {u"US Checking|US Dollar|1.37|100.00|Opening Balance Equity"_qs,
                   // In the home currency at 1, whether or not the row named it.
                   u"Checking|Canadian Dollar|1|100.00|Opening Balance Equity"_qs,
                   u"US Checking|US Dollar|1.37|100.00|US Visa"_qs,
                   u"Checking|Canadian Dollar|1|80.00|Opening Balance Equity"_qs}}),
        canadian(u"Journal Entry"_qs,
                 u"RefNumber,Transaction Date,Currency,Exchange Rate,Account,Name,Debit,Credit\n"
                 u"J1,03/01/2026,EUR,1.5,Accounts Receivable,Boston Client,10.00,\n"
                 u"J1,03/01/2026,EUR,1.5,Sales,,,10.00\n"
                 u"J2,03/01/2026,,1.5,Payroll Expenses,,10.00,\n"
                 u"J2,03/01/2026,,1.5,Checking,,,10.00\n"
                 u"J3,03/01/2026,USD,1.37,Accounts Receivable - USD,Boston Client,10.00,\n"
                 u"J3,03/01/2026,USD,1.37,Sales,,,10.00\n"
                 u"J4,03/01/2026,,,Payroll Expenses,,10.00,\n"
                 u"J4,03/01/2026,,,Checking,,,10.00\n"_qs,
                 {journalCustomer, journalCustomer, homeRate.arg(u"Journal Entry"_qs), homeRate.arg(u"Journal Entry"_qs),
                  kOwnImported, kOwnImported, kOwnImported, kOwnImported},
                 {u"JournalEntry"_qs,
                  {u"RefNumber"_qs, u"CurrencyName"_qs, u"ExchangeRate"_qs, u"JournalLine.AccountName"_qs},
                  {u"J3|US Dollar|1.37|Accounts Receivable - USD"_qs, u"J3|US Dollar|1.37|Sales"_qs,
                   u"J4|Canadian Dollar|1|Payroll Expenses"_qs, u"J4|Canadian Dollar|1|Checking"_qs}}),
    };
}

// A US-dollar invoice at 1.35 (135.00 at home) paid at 1.40 (140.00) and at 1.30 (130.00): each
// payment clears the 135.00 of A/R and books 5.00 of exchange gain or loss.
std::vector<Case> exchangeCases()
{
    // The invoices give a rate but no currency column, so the US dollar has to come from the
    // customer. At 1.35, 100.00 becomes 135.00 at home.
    const QString invoices = u"RefNumber,Customer,Transaction Date,Exchange Rate,Item,Quantity,Price\n"
                             u"INV1,Boston Client,03/01/2026,1.35,Consulting,1,100.00\n"
                             u"INV2,Boston Client,03/01/2026,1.35,Consulting,1,100.00\n"_qs;
    // The first payment goes to a US-dollar account and the second to a home one, and both are
    // accepted. The difference is the payment's home value less the invoice's: 140.00 - 135.00 =
    // 5.00 and 130.00 - 135.00 = -5.00.
    const QString payments = u"Customer,Check Number,Transaction Date,Apply to Invoice (blank auto-applies),Amount,"
                             u"Deposit To,Exchange Rate\n"
                             u"Boston Client,501,03/10/2026,INV1,100.00,US Checking,1.40\n"
                             u"Boston Client,502,03/10/2026,INV2,100.00,Checking,1.30\n"_qs;
    // The invoice run must come first, because the payments apply to INV1 and INV2 by number. The
    // invoices are read back as well, to show that a lower rate leaves no balance: INV2 received
    // 130.00 at home, yet 135.00 is applied and 0.00 remains.
    return {{.name = "payments_at_a_higher_and_a_lower_rate",
             .runs = {{u"Invoice"_qs, invoices}, {u"Receive Payment"_qs, payments}},
             .lastStatuses = {u"Imported - exchange difference 5.00 booked to Exchange Gain or Loss"_qs,
                              u"Imported - exchange difference -5.00 booked to Exchange Gain or Loss"_qs},
             .books = {{u"ReceivePayment"_qs,
                        {u"CheckNumber"_qs, u"TotalAmountInHomeCurrency"_qs, u"AppliedTo.HomeAmount"_qs,
                         u"ExchangeGainLoss"_qs, u"ExchangeGainLossAccountName"_qs},
                        {u"501|140.00|135.00|5.00|Exchange Gain or Loss"_qs,
                         u"502|130.00|135.00|-5.00|Exchange Gain or Loss"_qs}},
                       {u"Invoice"_qs,
                        {u"RefNumber"_qs, u"TotalAmountInHomeCurrency"_qs, u"BalanceRemaining"_qs,
                         u"AppliedAmountInHomeCurrency"_qs},
                        {u"INV1|135.00|0.00|135.00"_qs, u"INV2|135.00|0.00|135.00"_qs}}},
             .company = kCanadian,
             .seed = &seedDollarNames}};
}

// Empty because a case carries its own company arguments and seed; nothing is shared through the
// fixture.
class OwnCurrency : public ::testing::TestWithParam<Case> {};

// Runs once per case, so a failure names the one transaction type or payment case at fault.
TEST_P(OwnCurrency, RefusesAnotherAndSavesItsOwn)
{
    runCase(GetParam());
}

// GoogleTest evaluates the generator when it is initialized, not during static initialization, so
// the builders can use the string constants above. The prefixes must differ, since the same suite
// is instantiated three times.
INSTANTIATE_TEST_SUITE_P(ChecksAndCards, OwnCurrency, ::testing::ValuesIn(drawnCases()), paramName);
INSTANTIATE_TEST_SUITE_P(DepositsAndJournals, OwnCurrency, ::testing::ValuesIn(postedCases()), paramName);
INSTANTIATE_TEST_SUITE_P(Payments, OwnCurrency, ::testing::ValuesIn(exchangeCases()), paramName);

} // namespace
} // namespace hvn::batch
