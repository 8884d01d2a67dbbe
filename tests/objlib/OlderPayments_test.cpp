// A multicurrency file written by a build whose payments in another currency cleared no home
// amount of what they paid and booked no exchange difference: brought up to date when opened, each
// such payment clears what it paid at that one's rate and books the difference from its own, so
// the books add up at once and the next payment clears only what is left. Figures by hand: a CAD
// invoice of 200.00 at 0.75 is 150.00 at home, a EUR bill of 200.00 at 1.5 is 300.00.
#include "CompanyFixture.h"

namespace hvn::objlib::test {

namespace {

struct OlderPay {
    double amount, rate;
    const char* cleared; // HomeAmount of its application
    const char* gain;    // ExchangeGainLoss, a loss below zero
};

struct OlderCase {
    const char* name;
    bool sale;
    double rate;                  // the invoice's or bill's
    std::vector<OlderPay> before; // saved by the older build
    const char* homeApplied;      // of the invoice or bill once brought up to date
    std::vector<OlderPay> after;  // saved once brought up to date
};

} // namespace

class OlderPayments : public CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFileFacts f;
        f.prefs.MultiCurrencyOn = true;
        open(f);
        for (const auto& [m, name, currency] : {std::tuple{&app->Customers(), u"Maple"_qs, u"Canadian Dollar"_qs},
                                                std::tuple{&app->Vendors(), u"Lyon"_qs, u"Euro"_qs}}) {
            RecordPtr r = m->Add(name);
            r->set(u"CurrencyName", currency);
            ASSERT_TRUE(m->Save(r)) << m->Errors().messages().join(u';').toStdString();
        }
        addItem(u"Widget"_qs, 10);
    }

    TxnManager& owed(bool sale) { return sale ? app->Invoices() : app->Bills(); }
    TxnManager& pays(bool sale) { return sale ? app->ReceivePayments() : app->BillPayments(); }

    // 20 widgets at 10.00: 200.00 in the party's currency.
    QString saveOwed(bool sale, double rate)
    {
        TxnManager& m = owed(sale);
        m.Clear();
        RecordPtr r = m.New();
        r->set(m.def().entityMember, sale ? u"Maple"_qs : u"Lyon"_qs);
        r->set(u"ExchangeRate", rate);
        Line& l = r->ItemLines().Add();
        l.set(u"ItemName", u"Widget"_qs);
        l.set(u"Quantity", 20.0);
        l.set(u"Rate", 10.0);
        EXPECT_TRUE(m.Save(r)) << m.Errors().messages().join(u';').toStdString();
        return r->TxnID();
    }

    // The payment as saved and read back.
    RecordPtr pay(bool sale, const QString& target, const OlderPay& p)
    {
        TxnManager& m = pays(sale);
        m.Clear();
        RecordPtr r = m.New();
        r->set(m.def().entityMember, sale ? u"Maple"_qs : u"Lyon"_qs);
        if (!sale) {
            r->set(u"PaymentKind", 1);
            r->set(u"BankAccountName", u"Checking"_qs);
        }
        r->set(u"ExchangeRate", p.rate);
        r->set(u"TotalAmount", core::Money::fromDouble(p.amount));
        r->AppliedTo().AddAppliedTo(target, core::Money::fromDouble(p.amount));
        EXPECT_TRUE(m.Save(r)) << m.Errors().messages().join(u';').toStdString();
        return m.GetByTxnID(r->TxnID());
    }

    void expectSettled(const RecordPtr& payment, const OlderPay& p)
    {
        ASSERT_TRUE(payment);
        ASSERT_EQ(payment->AppliedTo().Count(), 1);
        EXPECT_EQ(payment->AppliedTo().Item(1)->money(u"HomeAmount").toString(2), QString::fromLatin1(p.cleared));
        EXPECT_EQ(payment->money(u"ExchangeGainLoss").toString(2), QString::fromLatin1(p.gain));
    }

    void expectClean(const char* when)
    {
        SCOPED_TRACE(when);
        QStringList problems;
        EXPECT_EQ(checkExit(&problems), 0) << problems.join(u'\n').toStdString();
    }
};

TEST_F(OlderPayments, AreSettledWhenTheFileIsBroughtUpToDateAndTheRestClearsWhatIsLeft)
{
    const OlderCase cases[] = {
        // 10.00 at 0.75 clears 7.50; 40.00 at 0.80 clears 30.00 and brought 32.00. Of the 112.50
        // left, 100.00 at 0.75 clears 75.00 even; the last 50.00 at 0.70 brings 35.00 for 37.50.
        {"a CAD invoice part-paid at its rate and at another",
         true,
         0.75,
         {{10, 0.75, "7.50", "0.00"}, {40, 0.80, "30.00", "2.00"}},
         "37.50",
         {{100, 0.75, "75.00", "0.00"}, {50, 0.70, "37.50", "-2.50"}}},
        // 10.00 at 1.5 clears 15.00; 40.00 at 1.6 clears 60.00 and cost 64.00. Of the 225.00 left,
        // 100.00 at 1.5 clears 150.00 even; the last 50.00 at 1.4 costs 70.00 for 75.00.
        {"a EUR bill part-paid at its rate and at another",
         false,
         1.5,
         {{10, 1.5, "15.00", "0.00"}, {40, 1.6, "60.00", "-4.00"}},
         "75.00",
         {{100, 1.5, "150.00", "0.00"}, {50, 1.4, "75.00", "5.00"}}},
    };
    for (const OlderCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const QString target = saveOwed(c.sale, c.rate);
        for (const OlderPay& p : c.before)
            (void)pay(c.sale, target, p);
        app.reset();
        // What that build wrote: no home amount on an application, no exchange difference, no
        // home amount cleared of what was paid, and no exchange account.
        ASSERT_TRUE(execSql("UPDATE txn_line SET data = json_remove(data, '$.HomeAmount') WHERE list = 'AppliedTo';"
                            "UPDATE txn SET data = json_remove(data, '$.m.ExchangeGainLoss', "
                            "'$.m.ExchangeGainLossAccountName', '$.m.AppliedAmountInHomeCurrency');"
                            "DELETE FROM list_record WHERE kind = 'Account' AND full_name = 'Exchange Gain or Loss';"
                            "UPDATE meta SET value = 'hvn-company-5' WHERE key = 'format';"));
        QStringList problems;
        ASSERT_EQ(checkExit(&problems), 2); // of an earlier form: not read until brought up to date
        app = std::make_unique<AppObject>();
        ASSERT_TRUE(app->Session().OpenSession(u"test"_qs, u"test"_qs, 2, {}, path(), 0));
        EXPECT_EQ(app->companyFile()->meta(u"format"_qs), u"hvn-company-7"_qs);
        TxnManager& m = pays(c.sale);
        m.Clear();
        ASSERT_TRUE(m.QueryByEntity(c.sale ? u"Maple"_qs : u"Lyon"_qs));
        ASSERT_EQ(m.Count(), int(c.before.size()));
        for (int i = 1; i <= m.Count(); ++i)
            expectSettled(m.GetByTxnID(m.Item(i)->TxnID()), c.before[std::size_t(i - 1)]);
        EXPECT_EQ(owed(c.sale).GetByTxnID(target)->money(u"AppliedAmountInHomeCurrency").toString(2),
                  QString::fromLatin1(c.homeApplied));
        expectClean("brought up to date");
        for (const OlderPay& p : c.after) {
            expectSettled(pay(c.sale, target, p), p);
            expectClean("after a payment of the rest");
        }
        const RecordPtr paid = owed(c.sale).GetByTxnID(target);
        EXPECT_EQ(paid->money(c.sale ? u"BalanceRemaining" : u"AmountDue"), core::Money());
        EXPECT_EQ(paid->money(u"AppliedAmountInHomeCurrency"), paid->money(u"TotalAmountInHomeCurrency"));
    }
}

} // namespace hvn::objlib::test
