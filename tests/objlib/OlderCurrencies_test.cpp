// A Canadian multicurrency file written by a build whose transactions kept no currency, rate or
// home total, or not each: brought up to date when opened, every one of a kind that keeps a
// currency is given what its save gives it now, so the books add up at once and a later payment
// clears what is left. One whose currency cannot be told is named and left as it was. The US
// dollar is on file at 1.25; figures by hand, 100.00 at each rate.
#include "CompanyFixture.h"

#include "objlib/records/TypeCodes.h"

namespace hvn::objlib::test {

namespace {

// A transaction of 100.00 on one account, its one line (or two, a journal's) on another.
struct OlderTxn {
    const char16_t* kind;
    const char16_t* accountMember; // the bank, card or deposit account; null: none
    const char* account;
    const char16_t* partyMember; // null: none
    const char* party;
    const char* currency; // given; "" for none
    double rate;          // given; 0 for none
    const char* debit;    // a journal's debit line, else its one line's account ("" for an item line)
    const char* debitName;
    const char* credit; // a journal's credit line
    const char* creditName;
};

struct OlderKind {
    const char* what;
    OlderTxn saved;
    const char* dropped; // what the older build did not keep, as json paths
    const char* back;    // CurrencyName|ExchangeRate|TotalAmountInHomeCurrency once up to date
};

const char* const kDropCurrency = "'$.m.CurrencyName', '$.m.TotalAmountInHomeCurrency'";
const char* const kDropHome = "'$.m.TotalAmountInHomeCurrency'";
const char* const kDropAll = "'$.m.CurrencyName', '$.m.ExchangeRate', '$.m.TotalAmountInHomeCurrency'";

} // namespace

class OlderCurrencies : public CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFileFacts f;
        f.Country = u"CA"_qs;
        f.prefs.MultiCurrencyOn = true;
        open(f);
        RecordPtr usd = app->Currencies().Find(u"US Dollar"_qs);
        ASSERT_TRUE(usd);
        usd->set(u"ExchangeRate", 1.25);
        ASSERT_TRUE(app->Currencies().Save(usd));
        for (const auto& [m, name, currency] : {std::tuple{&app->Customers(), u"Boston"_qs, u"US Dollar"_qs},
                                                std::tuple{&app->Vendors(), u"Hudson"_qs, u"US Dollar"_qs},
                                                std::tuple{&app->Customers(), u"Rhein"_qs, u"Euro"_qs}}) {
            RecordPtr r = m->Add(name);
            r->set(u"CurrencyName", currency);
            ASSERT_TRUE(m->Save(r)) << m->Errors().messages().join(u';').toStdString();
        }
        for (const auto& [type, name] : {std::pair{Bank, u"US Checking"_qs}, std::pair{CreditCard, u"US Visa"_qs}}) {
            RecordPtr a = app->Accounts().Add(type, name, {});
            a->set(u"CurrencyName", u"US Dollar"_qs);
            ASSERT_TRUE(app->Accounts().Save(a)) << app->Accounts().Errors().messages().join(u';').toStdString();
        }
        addItem(u"Widget"_qs, 10);
    }

    RecordPtr save(const OlderTxn& d, const QString& ref)
    {
        TxnManager& m = *app->txnManager(d.kind);
        m.Clear();
        RecordPtr r = m.New();
        r->set(m.def().refMember, ref);
        if (d.accountMember)
            r->set(d.accountMember, QString::fromLatin1(d.account));
        if (d.partyMember)
            r->set(d.partyMember, QString::fromLatin1(d.party));
        if (*d.currency)
            r->set(u"CurrencyName", QString::fromLatin1(d.currency));
        if (d.rate > 0)
            r->set(u"ExchangeRate", d.rate);
        const core::Money amount = core::Money::fromDouble(100);
        if (m.def().journalBalance) {
            r->JournalLines().AddJournalLine(QString::fromLatin1(d.debit), amount, true, QString::fromLatin1(d.debitName));
            r->JournalLines().AddJournalLine(QString::fromLatin1(d.credit), amount, false,
                                             QString::fromLatin1(d.creditName));
        } else if (!*d.debit) {
            Line& l = r->ItemLines().Add();
            l.set(u"ItemName", u"Widget"_qs);
            l.set(u"Quantity", 10.0);
            l.set(u"Rate", 10.0);
        } else {
            const bool deposit = r->findLines(u"DepositLines"_qs);
            Line& l = deposit ? r->DepositLines().Add() : r->ExpenseLines().Add();
            l.set(deposit ? u"FromAccountName" : u"AccountName", QString::fromLatin1(d.debit));
            l.set(u"Amount", amount);
        }
        EXPECT_TRUE(m.Save(r)) << m.Errors().messages().join(u';').toStdString();
        return r;
    }

    // 100.00 owed by Boston and to Hudson, at 1.30.
    std::pair<RecordPtr, RecordPtr> saveOwed()
    {
        return {save({u"Invoice", nullptr, "", u"CustomerName", "Boston", "", 1.3, "", "", "", ""}, u"I1"_qs),
                save({u"Bill", nullptr, "", u"VendorName", "Hudson", "", 1.3, "Payroll Expenses", "", "", ""}, u"B1"_qs)};
    }

    // What an older build wrote: the members dropped from every transaction, then `more`.
    void makeOlder(const char* dropped, const char* more = "")
    {
        app.reset();
        const std::string sql = std::string("UPDATE txn SET data = json_remove(data, ") + dropped + "); " + more
                              + "UPDATE meta SET value = 'hvn-company-5' WHERE key = 'format';";
        ASSERT_TRUE(execSql(sql.c_str()));
        QStringList problems;
        ASSERT_EQ(checkExit(&problems), 2); // of an earlier form: not read until brought up to date
    }

    void reopen()
    {
        app = std::make_unique<AppObject>();
        ASSERT_TRUE(app->Session().OpenSession(u"test"_qs, u"test"_qs, 2, {}, path(), 0));
        EXPECT_EQ(app->companyFile()->meta(u"format"_qs), u"hvn-company-7"_qs);
    }

    QString figures(const char16_t* kind, const QString& id)
    {
        const RecordPtr r = app->txnManager(kind)->GetByTxnID(id);
        if (!r)
            return u"not on file"_qs;
        return u"%1|%2|%3"_qs.arg(r->text(u"CurrencyName"), r->isSet(u"ExchangeRate") ? r->text(u"ExchangeRate") : QString(),
                                  r->isSet(u"TotalAmountInHomeCurrency") ? r->money(u"TotalAmountInHomeCurrency").toString(2)
                                                                         : QString());
    }

    QStringList problems()
    {
        QStringList found;
        (void)checkExit(&found);
        return found;
    }
};

TEST_F(OlderCurrencies, EveryKindKeepsItsCurrencyAndHomeTotalAndALaterPaymentClearsWhatIsLeft)
{
    const OlderKind cases[] = {
        {"a journal entry on a foreign A/R",
         {u"JournalEntry", nullptr, "", nullptr, "", "", 1.37, "Accounts Receivable - USD", "Boston", "Sales", ""},
         kDropCurrency,
         "US Dollar|1.37|137.00"},
        {"a journal entry on a foreign A/P in its given currency",
         {u"JournalEntry", nullptr, "", nullptr, "", "US Dollar", 1.36, "Payroll Expenses", "", "Accounts Payable - USD",
          "Hudson"},
         kDropHome,
         "US Dollar|1.36|136.00"},
        {"a check in a foreign bank, at the rate on file",
         {u"Check", u"BankAccountName", "US Checking", u"PayeeName", "Hudson", "", 0, "Payroll Expenses", "", "", ""},
         kDropAll,
         "US Dollar|1.25|125.00"},
        {"a deposit in a foreign bank",
         {u"Deposit", u"DepositToAccountName", "US Checking", nullptr, "", "", 1.3, "Opening Balance Equity", "", "", ""},
         kDropCurrency,
         "US Dollar|1.3|130.00"},
        {"a card charge in a foreign card account",
         {u"CreditCardCharge", u"CreditCardAccountName", "US Visa", u"PayeeName", "Hudson", "", 1.32, "Payroll Expenses", "",
          "", ""},
         kDropCurrency,
         "US Dollar|1.32|132.00"},
        {"a sales receipt into a foreign bank",
         {u"SalesReceipt", u"DepositToAccountName", "US Checking", u"CustomerName", "Boston", "", 1.33, "", "", "", ""},
         kDropCurrency,
         "US Dollar|1.33|133.00"},
        {"a credit memo, at the rate on file",
         {u"CreditMemo", nullptr, "", u"CustomerName", "Boston", "", 1.34, "", "", "", ""},
         kDropAll,
         "US Dollar|1.25|125.00"},
        {"a home-currency check",
         {u"Check", u"BankAccountName", "Checking", u"PayeeName", "", "", 0, "Payroll Expenses", "", "", ""},
         kDropAll,
         "Canadian Dollar|1|100.00"},
    };
    for (const OlderKind& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const QString id = save(c.saved, u"R1"_qs)->TxnID();
        const auto [invoice, bill] = saveOwed();
        makeOlder(c.dropped);
        reopen();
        EXPECT_EQ(figures(c.saved.kind, id), QString::fromLatin1(c.back));
        EXPECT_EQ(problems(), QStringList{});
        payApplied(app->ReceivePayments(), u"Boston"_qs, invoice, 100);
        payApplied(app->BillPayments(), u"Hudson"_qs, bill, 100);
        for (const auto& [kind, owed, open] :
             {std::tuple{u"Invoice", invoice, u"BalanceRemaining"}, std::tuple{u"Bill", bill, u"AmountDue"}}) {
            const RecordPtr paid = app->txnManager(kind)->GetByTxnID(owed->TxnID());
            ASSERT_TRUE(paid);
            EXPECT_EQ(paid->money(open), core::Money());
            EXPECT_EQ(paid->money(u"AppliedAmountInHomeCurrency"), paid->money(u"TotalAmountInHomeCurrency"));
        }
        EXPECT_EQ(problems(), QStringList{});
    }
}

// A journal entry on the euro A/R with no rate of its own, the euro with none on file, and a
// check kept in euros in a dollar bank: neither currency is taken on a guess. The update names
// them and leaves them as they were, the check names them, and the rest is brought up to date.
TEST_F(OlderCurrencies, OnesWhoseCurrencyCannotBeToldAreNamedAndLeftAsTheyWere)
{
    const QString journal = save({u"JournalEntry", nullptr, "", nullptr, "", "", 0, "Accounts Receivable - EUR", "Rhein",
                                  "Sales", ""},
                                 u"J9"_qs)
                                ->TxnID();
    const QString check = save({u"Check", u"BankAccountName", "US Checking", u"PayeeName", "Hudson", "", 0,
                                "Payroll Expenses", "", "", ""},
                               u"C9"_qs)
                              ->TxnID();
    const QString deposit = save({u"Deposit", u"DepositToAccountName", "US Checking", nullptr, "", "", 0,
                                  "Opening Balance Equity", "", "", ""},
                                 u"D9"_qs)
                                ->TxnID();
    makeOlder(kDropAll, "UPDATE txn SET data = json_set(data, '$.m.CurrencyName', 'Euro') WHERE ref_number = 'C9';");
    ::testing::internal::CaptureStderr();
    reopen();
    const QString said = QString::fromStdString(::testing::internal::GetCapturedStderr());
    const QString up = u"The company file %1 is brought up to date but for "_qs.arg(path());
    EXPECT_EQ(said,
              up
                  + u"Check \"C9\" (%1): its currency cannot be told: The Check is in Euro, but its account "
                    u"\"US Checking\" is in US Dollar; it is left as it was\n"_qs.arg(check)
                  + up
                  + u"Journal Entry \"J9\" (%1): its home-currency total cannot be told: The Journal Entry is in "
                    u"Euro and gives no exchange rate, and Euro has no exchange rate on file; it is left as it was\n"_qs.arg(
                        journal));
    EXPECT_EQ(figures(u"JournalEntry", journal), u"||"_qs);
    EXPECT_EQ(figures(u"Check", check), u"Euro||"_qs);
    EXPECT_EQ(figures(u"Deposit", deposit), u"US Dollar|1.25|125.00"_qs);
    EXPECT_EQ(problems(), (QStringList{u"Check \"C9\" (%1): it is in US Dollar but keeps Euro"_qs.arg(check),
                                       u"Journal Entry \"J9\" (%1): it is in Euro but keeps no currency"_qs.arg(journal)}));
}

} // namespace hvn::objlib::test
