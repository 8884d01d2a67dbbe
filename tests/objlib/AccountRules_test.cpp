// What the company file asks of accounts: each account member takes only the types the package
// allows there, a payment stays in the A/R or A/P account of what it pays, an account number
// names one account and a sub-account has its parent's type. Each refusal leaves nothing on file.
#include "CompanyFixture.h"
#include "objlib/ListManagers.h"
#include "support/QStringPrint.h"

namespace hvn::objlib::test {

namespace {

// Money counts in hundredths of a cent, so cents(1000), a price of ten, becomes 100000 units.
core::Money cents(std::int64_t n)
{
    return core::Money::fromUnits(n * 100);
}

// One row puts the named account into one member of an otherwise acceptable transaction; accepted
// is what both Validate and Save must answer.
struct CitedCase {
    const char* kind;
    const char* member;
    const char* account;
    bool accepted;
};

// Most members appear with a fitting account as well as a wrong one, so a check that refused
// everything would fail too. A sales receipt may go to a bank account or to Undeposited Funds.
const CitedCase kCitedCases[] = {
    {"Bill", "APAccountName", "Checking", false},
    {"Bill", "APAccountName", "Accounts Payable", true},
    {"VendorCredit", "APAccountName", "Sales", false},
    {"ItemReceipt", "APAccountName", "Accounts Receivable", false},
    {"Invoice", "ARAccountName", "Checking", false},
    {"Invoice", "ARAccountName", "Accounts Receivable", true},
    {"CreditMemo", "ARAccountName", "Accounts Payable", false},
    {"StatementCharge", "ARAccountName", "Sales", false},
    {"ReceivePayment", "ARAccountName", "Undeposited Funds", false},
    {"SalesReceipt", "DepositToAccountName", "Sales", false},
    {"SalesReceipt", "DepositToAccountName", "Undeposited Funds", true},
    {"SalesReceipt", "DepositToAccountName", "Checking", true},
    {"ReceivePayment", "DepositToAccountName", "Accounts Payable", false},
    {"Deposit", "DepositToAccountName", "Sales", false},
    {"Deposit", "DepositToAccountName", "Checking", true},
    {"Check", "BankAccountName", "Sales", false},
    {"Check", "BankAccountName", "Checking", true},
    {"CreditCardCharge", "CreditCardAccountName", "Checking", false},
    {"CreditCardCharge", "CreditCardAccountName", "Visa", true},
    {"CreditCardCredit", "CreditCardAccountName", "Payroll Expenses", false},
};

class AccountRules : public CompanyFixture {
protected:
    void SetUp() override
    {
        // The base fixture has to run first, since the lines below already use app.
        CompanyFixture::SetUp();
        addList(app->Customers(), QStringLiteral("Baker"));
        addList(app->Vendors(), QStringLiteral("Acme"));
        addItem(QStringLiteral("Widget"), 10);
        account(CreditCard, QStringLiteral("Visa"));
        // A second receivable account is needed to tell a wrong account from a wrong type: it has
        // the right type, but payments for invoices in the default account may not use it.
        account(AccountsReceivable, QStringLiteral("Receivables 2"));
    }

    RecordPtr account(int type, const QString& name, const QString& parent = {}, const QString& number = {})
    {
        RecordPtr r = app->Accounts().Add(type, name, parent, {}, {}, true, number);
        // An EXPECT is used because a fatal assertion cannot return from a function that has a
        // result. The manager's own messages are printed if the save fails.
        EXPECT_TRUE(app->Accounts().Save(r)) << app->Accounts().Errors().messages().join(u';').toStdString();
        return r;
    }

    // A transaction of the kind that the file takes but for the member under test.
    RecordPtr draft(const QString& kind)
    {
        // The record must be complete in all other respects; otherwise a refusal could come from a
        // missing customer or line instead of from the account being tested.
        TxnManager& m = *app->txnManager(kind);
        m.Clear();
        RecordPtr r = m.New();
        const TxnKindDef& def = *r->txnDef();
        if (def.entityMember == u"CustomerName")
            r->set(u"CustomerName", QStringLiteral("Baker"));
        else if (def.entityMember == u"VendorName")
            r->set(u"VendorName", QStringLiteral("Acme"));
        // The shape tells whether this kind has the member at all, so it is only set on kinds that
        // know it.
        if (r->shape().indexOf(u"BankAccountName") >= 0)
            r->set(u"BankAccountName", QStringLiteral("Checking"));
        if (r->shape().indexOf(u"CreditCardAccountName") >= 0)
            r->set(u"CreditCardAccountName", QStringLiteral("Visa"));
        // Deposits carry their own line type and need an account the money comes from; the other
        // branches give an amount, an item on the record itself, or one item line of quantity 1.
        if (kind == u"Deposit") {
            r->set(u"DepositToAccountName", QStringLiteral("Checking"));
            Line& l = r->lines(QStringLiteral("DepositLines")).Add();
            l.set(u"FromAccountName", QStringLiteral("Sales"));
            l.set(u"Amount", cents(1000));
        } else if (kind == u"ReceivePayment") {
            r->set(u"TotalAmount", cents(1000));
        } else if (kind == u"StatementCharge") {
            r->set(u"ItemName", QStringLiteral("Widget"));
        } else if (r->findLines(QStringLiteral("ItemLines"))) {
            Line& l = r->ItemLines().Add();
            l.set(u"ItemName", QStringLiteral("Widget"));
            l.set(u"Quantity", 1.0);
        }
        return r;
    }

    int count(const QString& kind)
    {
        TxnManager& m = *app->txnManager(kind);
        // A range never matches an empty reference: those are asked for apart.
        int n = 0;
        // The first pass asks with both ends empty, for records without a reference, and the
        // second for references up to "zzz". The two counts are added.
        for (const QString& to : {QString(), QStringLiteral("zzz")}) {
            m.Clear();
            EXPECT_TRUE(m.Query(QString(), to));
            n += m.Count();
        }
        // Leaves the manager cleared for the caller, who works with the same one. Errors of a save
        // must therefore be read before count() is called again.
        m.Clear();
        return n;
    }
};

TEST_F(AccountRules, EachAccountMemberTakesOnlyItsTypes)
{
    for (const CitedCase& c : kCitedCases) {
        const QString kind = QString::fromLatin1(c.kind);
        SCOPED_TRACE(std::string(c.kind) + " " + c.member + " " + c.account);
        RecordPtr r = draft(kind);
        // Replaces whatever account draft() may have put in this member, leaving the rest of the
        // record as it was.
        r->set(QString::fromLatin1(c.member), QString::fromLatin1(c.account));
        TxnManager& m = *app->txnManager(kind);
        // Accepted rows stay on file and several rows share a kind, so the starting count is taken
        // afresh for each row.
        const int before = count(kind);
        EXPECT_EQ(m.Validate(r), c.accepted) << m.Errors().messages().join(u';').toStdString();
        // Save is tried even after Validate has refused, to show that it refuses on its own
        // account.
        EXPECT_EQ(m.Save(r), c.accepted) << m.Errors().messages().join(u';').toStdString();
        if (!c.accepted) {
            // Entries are numbered from 1, and this stops the test before the first is read from
            // an empty list.
            ASSERT_GE(m.Errors().Count(), 1);
            EXPECT_EQ(m.Errors().Item(1).Number, err::WrongAccountType);
            EXPECT_TRUE(m.Errors().Item(1).Message.contains(QString::fromLatin1(c.account)))
                << m.Errors().Item(1).Message.toStdString();
        }
        EXPECT_EQ(count(kind), before + (c.accepted ? 1 : 0));
    }
    expectBooksAddUp();
}

// A payment in another A/R account than the invoice it pays is refused; unnamed, both are in
// the default account. Applying itself, a payment takes only what is in its own account.
TEST_F(AccountRules, APaymentStaysInTheAccountOfWhatItPays)
{
    // Each invoice is for one Widget at 10, that is 1000 cents. This one names no receivable
    // account.
    RecordPtr inDefault = invoice(QStringLiteral("Baker"), {QStringLiteral("Widget")});
    ASSERT_TRUE(app->Invoices().Save(inDefault));
    RecordPtr inOther = invoice(QStringLiteral("Baker"), {QStringLiteral("Widget")});
    inOther->set(u"ARAccountName", QStringLiteral("Receivables 2"));
    ASSERT_TRUE(app->Invoices().Save(inOther)) << app->Invoices().Errors().messages().join(u';').toStdString();

    struct Case {
        const char* paymentAccount; // "" leaves it unset
        bool paysDefault;
        bool accepted;
    };
    // The fourth row leaves the payment's account unset, which means the default one, and so
    // cannot pay the invoice in Receivables 2. Two rows pay the default invoice successfully and
    // one pays the other.
    const Case cases[] = {
        {"", true, true},   {"Accounts Receivable", true, true}, {"Receivables 2", true, false},
        {"", false, false}, {"Receivables 2", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.paymentAccount) + (c.paysDefault ? " pays default" : " pays other"));
        TxnManager& m = app->ReceivePayments();
        m.Clear();
        RecordPtr p = m.New();
        p->set(u"CustomerName", QStringLiteral("Baker"));
        if (*c.paymentAccount)
            p->set(u"ARAccountName", QString::fromLatin1(c.paymentAccount));
        p->set(u"TotalAmount", cents(100));
        // The applied amount equals the payment total, so the account is the only thing that can
        // be wrong.
        p->AppliedTo().AddAppliedTo((c.paysDefault ? inDefault : inOther)->TxnID(), cents(100));
        EXPECT_EQ(m.Save(p), c.accepted) << m.Errors().messages().join(u';').toStdString();
        if (!c.accepted) {
            EXPECT_EQ(m.Errors().Item(1).Number, err::WrongAccountType);
        }
    }
    RecordPtr back = app->Invoices().GetByTxnID(inDefault->TxnID());
    ASSERT_TRUE(back);
    // Of the 1000 cents, the two accepted payments took 100 each, leaving 800. A refused payment
    // that still changed the invoice would show here.
    EXPECT_EQ(back->money(u"BalanceRemaining"), cents(800));

    TxnManager& m = app->ReceivePayments();
    m.Clear();
    RecordPtr autoPaid = m.New();
    autoPaid->set(u"CustomerName", QStringLiteral("Baker"));
    autoPaid->set(u"ARAccountName", QStringLiteral("Receivables 2"));
    autoPaid->set(u"TotalAmount", cents(500));
    autoPaid->set(u"IsAutoApply", true);
    ASSERT_TRUE(m.Save(autoPaid)) << m.Errors().messages().join(u';').toStdString();
    // The invoice in Receivables 2 has 900 cents open, enough for the whole 500. The default
    // invoice is also open, with 800, and was saved first, yet it must get nothing.
    ASSERT_EQ(autoPaid->AppliedTo().Count(), 1);
    EXPECT_EQ(autoPaid->AppliedTo().Item(1)->text(u"TxnID"), inOther->TxnID());
    expectBooksAddUp();
}

TEST_F(AccountRules, TheChartRefusesAUsedNumberAndASubAccountOfAnotherType)
{
    // Serves both as the holder of number 6100 and as the parent for the sub-accounts below.
    account(Expense, QStringLiteral("Utilities"), {}, QStringLiteral("6100"));
    struct Case {
        int type;
        const char* name;
        const char* parent;
        const char* number;
        int error; // 0: accepted
    };
    // Telephone reuses 6100, and Petty Cash is a bank account under an expense parent. Gas shares
    // its parent's type and has a free number, and Savings has no parent to match.
    const Case cases[] = {
        {Expense, "Telephone", "", "6100", err::NumberExists},
        {Bank, "Petty Cash", "Utilities", "", err::WrongAccountType},
        {Expense, "Gas", "Utilities", "6110", 0},
        {Bank, "Savings", "", "1010", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AccountManager& m = app->Accounts();
        RecordPtr r = m.Add(c.type, QString::fromLatin1(c.name), QString::fromLatin1(c.parent), {}, {}, true,
                            QString::fromLatin1(c.number));
        // A sub-account is found by its parent's name, a colon and its own name, such as
        // Utilities:Gas.
        const QString full = *c.parent ? QString::fromLatin1(c.parent) + u':' + QString::fromLatin1(c.name)
                                       : QString::fromLatin1(c.name);
        EXPECT_EQ(m.Validate(r), c.error == 0);
        EXPECT_EQ(m.Save(r), c.error == 0);
        if (c.error != 0) {
            ASSERT_GE(m.Errors().Count(), 1);
            EXPECT_EQ(m.Errors().Item(1).Number, c.error) << m.Errors().Item(1).Message.toStdString();
        }
        // A refused account must not be findable afterwards, so a failed save may not leave a
        // half-added entry in the chart.
        EXPECT_EQ(m.Find(full) != nullptr, c.error == 0);
    }
    // An account saved again keeps its own number.
    RecordPtr utilities = app->Accounts().Find(QStringLiteral("Utilities"));
    ASSERT_TRUE(utilities);
    // Only the description changes. A search for used numbers that counted the account's own 6100
    // would refuse this save.
    utilities->set(u"Desc", QStringLiteral("Power and water"));
    EXPECT_TRUE(app->Accounts().Save(utilities)) << app->Accounts().Errors().messages().join(u';').toStdString();
}

} // namespace

} // namespace hvn::objlib::test
