// Rules that reach other transactions: journal balance, payments lowering open balances,
// lines linked to order lines raising their filled quantity; each read back from the file.
#include "CompanyFixture.h"
#include "objlib/store/TxnQueries.h"
#include "objlib/TxnRules.h"
#include "support/QStringPrint.h"

namespace hvn::objlib::test {

namespace {

using core::Money;

// Expected amounts go through the same conversion as the amounts the tests store, so the
// comparisons below are Money against Money and do not depend on how a double such as 99.99 is
// rounded.
Money effectMoney(double d)
{
    return Money::fromDouble(d);
}

// Joins the messages of the manager's last operation. Some tests look for a fragment in the result
// and others compare the whole of it, and a whole comparison holds only when there is exactly one
// message, since a second would add a semicolon and its own text.
QString effectErrors(TxnManager& m)
{
    return m.Errors().messages().join(u';');
}

// Customer payments of invoices, and bill payments (by check) of bills.
struct Side {
    // The kind names are narrow strings that go through fromLatin1 to txnManager, while the
    // balance is a char16_t literal because it is passed straight to the record as a member name.
    const char* payment;
    const char* target;
    const char* party;
    // The member that holds what is still owed differs by side: an invoice keeps it in
    // BalanceRemaining, a bill in AmountDue. Tests that run over both sides must read it through
    // this field.
    const char16_t* balance;
};
// The parties named here must be among those SetUp adds, and each must be of the list its kind
// expects: a customer for the receivable side, a vendor for the payable side.
const Side sides[] = {
    {"ReceivePayment", "Invoice", "Baker", u"BalanceRemaining"},
    {"BillPayment", "Bill", "Acme", u"AmountDue"},
};

} // namespace

// Fixture for rules where saving or deleting one transaction changes another. The helpers save
// through the managers of one application object and hand back the record in hand; the effect on
// the other transaction is then checked through reread, because the record a test still holds for
// it was filled before the effect took place.
class TxnEffects : public CompanyFixture {
protected:
    void SetUp() override
    {
        // The base fixture has to run first, since the lists and items below are added through the
        // application object it provides.
        CompanyFixture::SetUp();
        addList(app->Customers(), QStringLiteral("Baker"));
        // Two customers and two vendors, so that a test can offer one party's transaction to the
        // other and expect a refusal, or check that the other's is left out of a query.
        addList(app->Customers(), QStringLiteral("Cole"));
        addList(app->Vendors(), QStringLiteral("Acme"));
        addList(app->Vendors(), QStringLiteral("Zenith"));
        addItem(QStringLiteral("Widget"), 10);
        // The price of 4 matters only where a test sets no rate: a statement charge for 3 gadgets
        // comes to 12. Lines made by saved carry a rate of their own.
        addItem(QStringLiteral("Gadget"), 4);
    }

    // A saved transaction of the kind for the party, one item line per (item, quantity).
    RecordPtr saved(TxnManager& m, const QString& party, const QString& ref,
                    const std::vector<std::pair<QString, double>>& lines, double rate = 10)
    {
        m.Clear();
        RecordPtr r = m.New();
        // The member naming the party depends on the kind, so it is taken from the definition;
        // this lets one helper make invoices, bills and both kinds of order.
        r->set(m.def().entityMember, party);
        r->set(u"RefNumber", ref);
        for (const auto& [item, qty] : lines) {
            Line& l = r->ItemLines().Add();
            l.set(u"ItemName", item);
            l.set(u"Quantity", qty);
            // The rate is written on each line, so the item's own price does not count: 10 widgets
            // make 100 and a single gadget costs 10, not 4, unless the caller passes another rate.
            // The expected balances in the tests rest on this.
            l.set(u"Rate", rate);
        }
        // EXPECT and not ASSERT, because gtest's fatal checks return without a value and cannot be
        // used in a function that returns one. After a failed save the record is still returned,
        // and the test goes on with it.
        EXPECT_TRUE(m.Save(r)) << effectErrors(m).toStdString();
        return r;
    }

    // Fetches the transaction by its id again, which is how a test sees changes made to it by
    // saving or deleting another one. The result is null once the transaction has been deleted, so
    // callers that may meet that case must check.
    RecordPtr reread(TxnManager& m, const RecordPtr& r) { return m.GetByTxnID(r->TxnID()); }

    // A saved invoice or statement charge of Baker's for one Widget at the rate, dated in March.
    RecordPtr datedOfBaker(TxnManager& m, const QString& ref, int day, double rate = 10)
    {
        m.Clear();
        RecordPtr r = m.New();
        r->set(u"CustomerName", QStringLiteral("Baker"));
        r->set(u"RefNumber", ref);
        r->set(u"TxnDate", QDate(2026, 3, day));
        // A statement charge has no item lines here: item, quantity and rate are members of the
        // record itself. An invoice needs a line for the same three values. Either way the
        // transaction owes the rate, as the quantity is 1.
        if (m.def().kind == u"StatementCharge") {
            r->set(u"ItemName", QStringLiteral("Widget"));
            r->set(u"Quantity", 1.0);
            r->set(u"Rate", rate);
        } else {
            Line& l = r->ItemLines().Add();
            l.set(u"ItemName", QStringLiteral("Widget"));
            l.set(u"Quantity", 1.0);
            l.set(u"Rate", rate);
        }
        EXPECT_TRUE(m.Save(r)) << effectErrors(m).toStdString();
        return r;
    }

    // A saved payment of Baker's: applied to the invoice given, else left to apply itself.
    RecordPtr bakerPays(double amount, const RecordPtr& applied = nullptr)
    {
        TxnManager& pays = app->ReceivePayments();
        pays.Clear();
        RecordPtr p = pays.New();
        p->set(u"CustomerName", QStringLiteral("Baker"));
        p->set(u"TotalAmount", effectMoney(amount));
        // The two ways exclude each other. With an invoice given, the whole amount is applied to
        // it and it must owe at least that much, or the save is refused; without one the payment
        // picks its own targets while it is saved.
        if (applied)
            p->AppliedTo().AddAppliedTo(applied->TxnID(), effectMoney(amount));
        else
            p->set(u"IsAutoApply", true);
        EXPECT_TRUE(pays.Save(p)) << effectErrors(pays).toStdString();
        return p;
    }

    // What a payment of Baker's that applies itself pays, as "ref=amount" in its order (refs
    // by TxnID); the payment is deleted again, so the next one starts from the same books.
    QString autoApplied(double amount, const std::map<QString, QString>& refOf)
    {
        TxnManager& pays = app->ReceivePayments();
        // The payment is saved, read back, listed and deleted. The list comes from the stored
        // payment, so it shows what was really written, in the stored order of the applications.
        const RecordPtr p = bakerPays(amount);
        const RecordPtr back = reread(pays, p);
        QStringList applied;
        // Items are numbered from 1. A payment that could not be read back gives an empty string
        // here, which then fails the caller's comparison without following a null pointer.
        for (int k = 1; back && k <= back->AppliedTo().Count(); ++k) {
            const Line& l = *back->AppliedTo().Item(k);
            // The lookup uses at, which throws for an id that is not in the map. A payment that
            // reaches a transaction the test did not list, such as another customer's, therefore
            // fails the test and is not passed over.
            applied << refOf.at(l.text(u"TxnID")) + u'=' + l.money(u"PaymentAmount").toString(2);
        }
        // Deleting the payment gives the balances back, which is what lets a table of amounts run
        // one after another on the same invoices. If this fails, the later cases start from
        // lowered balances and their results mean little.
        EXPECT_TRUE(pays.Delete(p->TxnID())) << effectErrors(pays).toStdString();
        return applied.join(u' ');
    }

    // A saved bill payment of Acme's by check, applied to the bill given.
    RecordPtr acmePays(double amount, const RecordPtr& bill)
    {
        TxnManager& pays = app->BillPayments();
        pays.Clear();
        RecordPtr p = pays.New();
        p->set(u"PayeeName", QStringLiteral("Acme"));
        // Payment kind 1 is the check and needs the bank account set on the next line. The refusal
        // test further down covers kind 2 without its card account, and a kind that does not
        // exist.
        p->set(u"PaymentKind", 1);
        p->set(u"BankAccountName", QStringLiteral("Checking"));
        p->set(u"TotalAmount", effectMoney(amount));
        p->AppliedTo().AddAppliedTo(bill->TxnID(), effectMoney(amount));
        EXPECT_TRUE(pays.Save(p)) << effectErrors(pays).toStdString();
        return p;
    }
};

// Entries carry positive amounts, and the flag alone says which side each is on. An entry is
// accepted when the two sides add up to the same, however many lines each has.
TEST_F(TxnEffects, JournalEntriesBalanceByTheirDebitFlag)
{
    struct Case {
        const char* name;
        std::vector<std::pair<double, bool>> lines; // amount, is debit
        bool balanced;
    };
    // The sums behind the cases: 60 + 40 credits meet 100 of debit; 100 against 99.99 leaves one
    // cent and is refused, so there is no tolerance; two debits of 10 leave 20 with nothing
    // opposite; two lines of zero balance as 0 = 0.
    const std::vector<Case> cases = {
        {"one debit, one credit", {{50, true}, {50, false}}, true},
        {"two credits against one debit", {{100, true}, {60, false}, {40, false}}, true},
        {"a cent out", {{100, true}, {99.99, false}}, false},
        {"debits alone", {{10, true}, {10, true}}, false},
        {"zero lines both sides", {{0, true}, {0, false}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TxnManager& m = app->JournalEntries();
        m.Clear();
        RecordPtr je = m.New();
        // Debits go to Checking and credits to Sales, so the side shows in the account as well as
        // in the flag passed last.
        for (const auto& [amount, debit] : c.lines)
            je->JournalLines().AddJournalLine(debit ? QStringLiteral("Checking") : QStringLiteral("Sales"),
                                              effectMoney(amount), debit);
        EXPECT_EQ(m.Save(je), c.balanced);
        if (c.balanced) {
            EXPECT_EQ(reread(m, je)->JournalLines().Count(), int(c.lines.size()));
        } else {
            // Fatal, because the next line reads the first error and must not do so when there is
            // none.
            ASSERT_EQ(m.Errors().Count(), 1);
            EXPECT_EQ(m.Errors().Item(1).Message, QStringLiteral("Journal lines do not balance"));
            // A refused entry must not be given an id; an id here would suggest that part of it
            // had been written.
            EXPECT_EQ(je->TxnID(), QString());
        }
    }
}

// Runs the same four payments on the receivable and the payable side. Each case makes its own
// target, so a balance lowered by one case does not reach the next.
TEST_F(TxnEffects, PaymentsLowerTheBalanceTheyApplyToAndAreRefusedAboveIt)
{
    // The discount counts towards the balance just as the payment does, but only the payment is
    // part of the total amount. The last field is what the target owes after the attempt, which
    // for a refused payment is still the full 100.
    struct Case {
        const char* name;
        double pay, discount;
        bool accepted;
        double balanceAfter;
    };
    // Each target owes 10 times 10, which is 100. 30 leaves 70; 95 with a discount of 5 uses up
    // exactly 100 and leaves 0; 100.01 is one cent too much; 98 with a discount of 3 comes to 101
    // and is refused although the payment alone would fit.
    const std::vector<Case> cases = {
        {"part", 30, 0, true, 70},
        {"all with discount", 95, 5, true, 0},
        {"a cent above", 100.01, 0, false, 100},
        {"discount takes it above", 98, 3, false, 100},
    };
    for (const Side& side : sides)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(side.payment) + " " + c.name);
            TxnManager& targets = *app->txnManager(QString::fromLatin1(side.target));
            RecordPtr inv = saved(targets, QString::fromLatin1(side.party), QString::fromLatin1(c.name),
                                  {{QStringLiteral("Widget"), 10}});
            TxnManager& m = *app->txnManager(QString::fromLatin1(side.payment));
            m.Clear();
            RecordPtr pay = m.New();
            pay->set(m.def().entityMember, QString::fromLatin1(side.party));
            // Asks the record's shape whether it has the member, so one body serves both sides: a
            // bill payment must say how it is paid and from which account, a customer payment has
            // no such member.
            if (pay->shape().indexOf(u"PaymentKind") >= 0) {
                pay->set(u"PaymentKind", 1);
                pay->set(u"BankAccountName", QStringLiteral("Checking"));
            }
            pay->set(u"TotalAmount", effectMoney(c.pay));
            // The discount names an account of its own, passed here with each case, including
            // those whose discount is zero.
            pay->AppliedTo().AddAppliedTo(inv->TxnID(), effectMoney(c.pay), effectMoney(c.discount),
                                          QStringLiteral("Sales"));
            EXPECT_EQ(m.Save(pay), c.accepted) << effectErrors(m).toStdString();
            RecordPtr back = reread(targets, inv);
            EXPECT_EQ(back->money(side.balance), effectMoney(c.balanceAfter));
            // The paid flag has to agree with the balance in both directions: set at exactly zero,
            // clear while anything is owed, and clear after a refused payment.
            EXPECT_EQ(back->flag(u"IsPaid"), c.balanceAfter == 0);
            if (!c.accepted) {
                EXPECT_TRUE(effectErrors(m).contains(u"open balance")) << effectErrors(m).toStdString();
                // A refused payment was never stored, so there is nothing to delete and the rest
                // of the loop does not apply to it.
                continue;
            }
            // Deleting the payment gives the balance back.
            ASSERT_TRUE(m.Delete(pay->TxnID()));
            back = reread(targets, inv);
            EXPECT_EQ(back->money(side.balance), effectMoney(100));
            EXPECT_FALSE(back->flag(u"IsPaid"));
        }
}

// A run that only adds transactions, invoices among them, keeps the engine's page cache; the
// first save that pays others, whose pages lie all over the file, keeps more of them.
TEST_F(TxnEffects, OnlyASaveThatChangesOthersWidensThePageCache)
{
    // Read through the pragma's table, which asks the connection at each step: the pragma
    // itself gives the size it was compiled with.
    const auto cacheSize = [this] {
        StmtUse s = app->companyFile()->db().prepare("SELECT cache_size FROM pragma_cache_size");
        // Gives 0 when the statement cannot be prepared or stepped. That never passes for a real
        // answer, because the engine's own value is asserted to be other than 0 before the two are
        // compared.
        return s && s->step() ? s->integer(0) : 0;
    };
    // The engine's default is asked of a separate connection in memory, so the test holds for
    // whatever value the SQLite in use was built with, and no number has to be kept in step here.
    qint64 engines = 0;
    {
        sqlite3* h = nullptr;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_open(":memory:", &h) == SQLITE_OK
            && sqlite3_prepare_v2(h, "PRAGMA cache_size", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            engines = sqlite3_column_int64(s, 0);
        // The statement goes before the connection, because sqlite3_close refuses to close a
        // connection that still has an unfinalized statement. Both calls accept null, so this also
        // holds when opening or preparing failed.
        sqlite3_finalize(s);
        sqlite3_close(h);
    }
    ASSERT_NE(engines, 0);
    TxnManager& invoices = *app->txnManager(QStringLiteral("Invoice"));
    RecordPtr inv = saved(invoices, QStringLiteral("Baker"), QStringLiteral("W-1"), {{QStringLiteral("Widget"), 10}});
    // Saving an invoice changes no other transaction, so the size must still be the engine's own.
    // This has to be checked before the payment, which raises it for this connection.
    EXPECT_EQ(cacheSize(), engines);
    payApplied(app->ReceivePayments(), QStringLiteral("Baker"), inv, 30);
    // The sign is part of the setting: SQLite takes a positive cache size as a number of pages and
    // a negative one as an amount in KiB.
    EXPECT_EQ(cacheSize(), -Db::kMorePagesKiB);
}

// A payment sets the applied amount, balance and paid flag of what it pays in place: after
// partial payments, two applications to one transaction, a delete and a replace, the stored
// transaction reads as rewriting it whole would have stored it, and its open state follows.
TEST_F(TxnEffects, PaidBalancesReadAsAWholeRewriteWouldStoreThem)
{
    // Two records are compared by their JSON bytes, so a difference in any member that is written
    // shows, not only in the three members a payment touches.
    const auto encoded = [](const Record& r) {
        QByteArray out;
        r.appendJson(out, true);
        return out;
    };
    for (const Side& side : sides) {
        SCOPED_TRACE(side.payment);
        TxnManager& targets = *app->txnManager(QString::fromLatin1(side.target));
        TxnManager& pays = *app->txnManager(QString::fromLatin1(side.payment));
        const QString party = QString::fromLatin1(side.party);
        const RecordPtr target = saved(targets, party, QStringLiteral("P1"), {{QStringLiteral("Widget"), 10}});
        // Builds a payment with one application per amount, all of them to the same target, and
        // leaves saving to the caller, who may want Save or Replace. The list {20, 50} thus gives
        // two applications of one payment with a total of 70.
        const auto payment = [&](std::initializer_list<double> amounts) {
            pays.Clear();
            RecordPtr p = pays.New();
            p->set(pays.def().entityMember, party);
            if (p->shape().indexOf(u"PaymentKind") >= 0) {
                p->set(u"PaymentKind", 1);
                p->set(u"BankAccountName", QStringLiteral("Checking"));
            }
            double total = 0;
            for (const double a : amounts) {
                p->AppliedTo().AddAppliedTo(target->TxnID(), effectMoney(a));
                total += a;
            }
            p->set(u"TotalAmount", effectMoney(total));
            return p;
        };
        // Checks one state of the target from three sides: its amounts and flag, its bytes against
        // a recomputed copy, and whether an open query finds it. The step's name goes into the
        // trace, as the helper is called from five places with the same checks.
        const auto expectStored = [&](const char* step, double balance) {
            SCOPED_TRACE(step);
            const RecordPtr back = reread(targets, target);
            ASSERT_TRUE(back);
            EXPECT_EQ(back->money(side.balance), effectMoney(balance));
            // The target was saved for 100 and nothing else changes it, so what is applied and
            // what is still owed must add up to 100 at each step.
            EXPECT_EQ(back->money(u"AppliedAmount"), effectMoney(100 - balance));
            EXPECT_EQ(back->flag(u"IsPaid"), balance == 0);
            RecordPtr whole = back->clone();
            // An empty string is success. The totals are computed again on a clone, so the record
            // as read stays untouched and can be compared with it; if the update in place had left
            // a member stale, recomputing would change it and the bytes would differ.
            EXPECT_EQ(TxnRules::computeTotals(*whole), QString());
            EXPECT_EQ(encoded(*back), encoded(*whole));
            targets.Clear();
            ASSERT_TRUE(targets.QueryByEntity(party, true));
            // The target is the party's only transaction of its kind in this test, so the open
            // query finds one or none, and the count follows from the balance alone.
            EXPECT_EQ(targets.Count(), balance > 0 ? 1 : 0);
            targets.Clear();
        };
        RecordPtr first = payment({30});
        // The balance through the steps: 100 - 30 = 70, then 70 - 20 - 50 = 0, then 0 + 30 = 30
        // when the first payment goes, then 30 + 70 - 10 = 90 by the replacement. The last payment
        // of 95 is above 90 and changes nothing.
        ASSERT_TRUE(pays.Save(first)) << effectErrors(pays).toStdString();
        expectStored("a part paid", 70);
        // Both applications reach the same target in one save, so the second must be taken off
        // what the first left. Were each taken off the 70 that was owed before the save, the
        // balance would not end at 0.
        RecordPtr twice = payment({20, 50});
        ASSERT_TRUE(pays.Save(twice)) << effectErrors(pays).toStdString();
        expectStored("the rest paid by two applications of one payment", 0);
        ASSERT_TRUE(pays.Delete(first->TxnID()));
        expectStored("the first payment deleted", 30);
        RecordPtr smaller = payment({10});
        // Replace takes the new payment and the ids of those it stands in for. The 70 of the old
        // payment has to come back as the new 10 is taken: without that the target would owe 20
        // and not 90.
        ASSERT_TRUE(pays.Replace(smaller, {twice->TxnID()})) << effectErrors(pays).toStdString();
        expectStored("the second payment replaced by a smaller one", 90);
        RecordPtr over = payment({95});
        EXPECT_FALSE(pays.Save(over));
        expectStored("a payment of more than is open refused", 90);
        pays.Clear();
    }
    expectBooksAddUp();
}

TEST_F(TxnEffects, OpenQueriesSeeOnlyWhatIsStillOwed)
{
    // Both invoices carry the reference 7 and the same customer, so a query by reference finds
    // them both and only the open balance can tell them apart.
    RecordPtr paid = saved(app->Invoices(), QStringLiteral("Baker"), QStringLiteral("7"), {{QStringLiteral("Widget"), 1}});
    RecordPtr open = saved(app->Invoices(), QStringLiteral("Baker"), QStringLiteral("7"), {{QStringLiteral("Gadget"), 1}});
    TxnManager& pays = app->ReceivePayments();
    pays.Clear();
    RecordPtr pay = pays.New();
    pay->set(u"CustomerName", QStringLiteral("Baker"));
    pay->set(u"TotalAmount", effectMoney(10));
    // The invoice owes 1 times 10, so this pays it in full and it leaves the open ones, while it
    // must still be found when the query does not ask for open ones only.
    pay->AppliedTo().AddAppliedTo(paid->TxnID(), effectMoney(10));
    ASSERT_TRUE(pays.Save(pay)) << effectErrors(pays).toStdString();

    TxnManager& inv = app->Invoices();
    inv.Clear();
    ASSERT_TRUE(inv.Query(QStringLiteral("7"), QStringLiteral("7"), false, 0, TxnManager::OpenOnly));
    ASSERT_EQ(inv.Count(), 1);
    EXPECT_EQ(inv.Item(1)->TxnID(), open->TxnID());
    inv.Clear();
    ASSERT_TRUE(inv.Query(QStringLiteral("7"), QStringLiteral("7")));
    EXPECT_EQ(inv.Count(), 2);

    TxnManager& charges = app->StatementCharges();
    charges.Clear();
    RecordPtr charge = charges.New();
    charge->set(u"CustomerName", QStringLiteral("Cole"));
    charge->set(u"ItemName", QStringLiteral("Gadget"));
    charge->set(u"Quantity", 3.0);
    charge->set(u"RefNumber", QStringLiteral("SC1"));
    ASSERT_TRUE(charges.Save(charge)) << effectErrors(charges).toStdString();
    // No rate was given, so the gadget's own price of 4 is used, and 3 times 4 is 12. The record
    // in hand already shows the amount and the balance after the save, without being read again.
    EXPECT_EQ(charge->money(u"Amount"), effectMoney(12));
    EXPECT_EQ(charge->money(u"BalanceRemaining"), effectMoney(12));
    charges.Clear();
    // The customer was added as Cole; the query must find the charge whatever the letter case of
    // the name.
    ASSERT_TRUE(charges.QueryOpen(QStringLiteral("cole")));
    ASSERT_EQ(charges.Count(), 1);

    pays.Clear();
    RecordPtr all = pays.New();
    all->set(u"CustomerName", QStringLiteral("Cole"));
    all->set(u"TotalAmount", effectMoney(12));
    all->AppliedTo().AddAppliedTo(charge->TxnID(), effectMoney(12));
    ASSERT_TRUE(pays.Save(all)) << effectErrors(pays).toStdString();
    charges.Clear();
    ASSERT_TRUE(charges.QueryOpen(QStringLiteral("Cole")));
    EXPECT_EQ(charges.Count(), 0);
}

// Open queries are answered from the balance stored beside each transaction: it must follow
// every save, payment and delete, and give the same answer as the records themselves.
TEST_F(TxnEffects, OpenAndNotPaidQueriesFollowTheStoredBalance)
{
    TxnManager& invoices = app->Invoices();
    TxnManager& bills = app->Bills();
    RecordPtr whole = saved(invoices, QStringLiteral("Baker"), QStringLiteral("I1"), {{QStringLiteral("Widget"), 1}});
    RecordPtr part = saved(invoices, QStringLiteral("Baker"), QStringLiteral("I2"), {{QStringLiteral("Widget"), 2}});
    RecordPtr unpaid = saved(invoices, QStringLiteral("Baker"), QStringLiteral("I3"), {{QStringLiteral("Widget"), 3}});
    saved(invoices, QStringLiteral("Cole"), QStringLiteral("I4"), {{QStringLiteral("Widget"), 1}});
    RecordPtr paidBill = saved(bills, QStringLiteral("Acme"), QStringLiteral("B1"), {{QStringLiteral("Widget"), 1}});
    RecordPtr owedBill = saved(bills, QStringLiteral("Acme"), QStringLiteral("B2"), {{QStringLiteral("Widget"), 2}});
    // A quantity of -1 at 10 makes a bill of -10, a credit. It is the case that separates the two
    // filters below: it is not settled, yet nothing is owed on it.
    RecordPtr creditBill = saved(bills, QStringLiteral("Acme"), QStringLiteral("B3"), {{QStringLiteral("Widget"), -1}});
    ASSERT_EQ(creditBill->money(u"AmountDue"), effectMoney(-10));

    TxnManager& pays = app->ReceivePayments();
    auto pay = [&](const RecordPtr& inv, double amount) {
        pays.Clear();
        RecordPtr p = pays.New();
        p->set(u"CustomerName", QStringLiteral("Baker"));
        p->set(u"TotalAmount", effectMoney(amount));
        p->AppliedTo().AddAppliedTo(inv->TxnID(), effectMoney(amount));
        EXPECT_TRUE(pays.Save(p)) << effectErrors(pays).toStdString();
        return p;
    };
    // After these three payments I1 owes 0, I2 owes 15 of its 20, I3 still owes 30 and B1 owes 0.
    // The expected lists in the table follow from that.
    pay(whole, 10);
    RecordPtr partPayment = pay(part, 5);
    acmePays(10, paidBill);

    // Lists the references in the order the query gave them, so the expected strings check order
    // as well as membership. An empty result gives an empty string.
    auto refs = [](TxnManager& m) {
        QStringList out;
        for (int k = 1; k <= m.Count(); ++k)
            out << m.Item(k)->text(u"RefNumber");
        return out.join(u',');
    };
    struct Case {
        // The query is kept as a function because it must run after the manager has been cleared,
        // not when the table is built.
        const char* name;
        std::function<bool()> query;
        TxnManager* manager;
        const char* refs;
    };
    // Open means a balance above zero, so B3 with its -10 is left out; not paid means any balance
    // other than zero, so B3 is in. An amount owing is matched with its sign: 20 finds B2 and -10
    // finds B3, while 10 finds none, as B1 is paid and B3 must not match by its size.
    const std::vector<Case> cases = {
        {"every invoice of the customer", [&] { return invoices.QueryByEntity(QStringLiteral("baker")); }, &invoices,
         "I1,I2,I3"},
        {"the open ones", [&] { return invoices.QueryByEntity(QStringLiteral("Baker"), true); }, &invoices, "I2,I3"},
        {"open by reference",
         [&] { return invoices.Query(QStringLiteral("I1"), QStringLiteral("I3"), false, 0, TxnManager::OpenOnly); },
         &invoices, "I2,I3"},
        {"every bill of the vendor", [&] { return bills.QueryByVendor(QStringLiteral("Acme")); }, &bills, "B1,B2,B3"},
        {"the bills not paid, a credit too",
         [&] { return bills.QueryByVendor(QStringLiteral("ACME"), TxnManager::NotPaidOnly); }, &bills, "B2,B3"},
        {"the bills open", [&] { return bills.QueryByEntity(QStringLiteral("Acme"), true); }, &bills, "B2"},
        {"the bills not paid owing 20",
         [&] { return bills.QueryByVendor(QStringLiteral("acme"), TxnManager::NotPaidOnly, effectMoney(20).units()); },
         &bills, "B2"},
        {"the bills not paid owing a credit",
         [&] { return bills.QueryByVendor(QStringLiteral("Acme"), TxnManager::NotPaidOnly, effectMoney(-10).units()); },
         &bills, "B3"},
        {"the bills not paid owing what none owes",
         [&] { return bills.QueryByVendor(QStringLiteral("Acme"), TxnManager::NotPaidOnly, effectMoney(10).units()); },
         &bills, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.manager->Clear();
        ASSERT_TRUE(c.query());
        EXPECT_EQ(refs(*c.manager), QString::fromLatin1(c.refs));
    }

    // Deleting the part payment opens the invoice again; paying the rest closes it.
    ASSERT_TRUE(pays.Delete(partPayment->TxnID()));
    invoices.Clear();
    ASSERT_TRUE(invoices.QueryByEntity(QStringLiteral("Baker"), true));
    EXPECT_EQ(refs(invoices), QStringLiteral("I2,I3"));
    // The payment of 5 was the only one on I2, so deleting it brings the balance from 15 back to
    // 20, the full amount that the next payment can then take.
    EXPECT_EQ(reread(invoices, part)->money(u"BalanceRemaining"), effectMoney(20));
    pay(part, 20);
    pay(unpaid, 30);
    invoices.Clear();
    ASSERT_TRUE(invoices.QueryByEntity(QStringLiteral("Baker"), true));
    EXPECT_EQ(invoices.Count(), 0);
}

// A vendor owing one amount on many bills hands over the first few by id, whatever their
// dates; a party's transactions, paid or not, come in id order. The same whichever party
// indexes the file keeps: this program's, those an earlier one put back when it last opened
// the file, or those of a file opened while another program held it.
TEST_F(TxnEffects, BillsOwingAnAmountComeFirstByIdAndAsManyAsAsked)
{
    TxnManager& bills = app->Bills();
    for (const char* ref : {"O1", "O2", "O3", "O4"}) {
        RecordPtr b = saved(bills, QStringLiteral("Acme"), QString::fromLatin1(ref), {{QStringLiteral("Widget"), 2}});
        // Later bills are dated earlier, so date order is not id order.
        b->set(u"TxnDate", QDate(2026, 6, 30).addDays(-b->rowId));
        // The bill is saved a second time because its new date is worked out from its row id,
        // which it only has once it is stored.
        ASSERT_TRUE(bills.Save(b)) << effectErrors(bills).toStdString();
    }
    // O5 owes 10 and P6 is paid down to 0, so neither may appear among the bills owing 20. O5 does
    // belong to the unpaid ones, and P6 only to the list of all.
    saved(bills, QStringLiteral("Acme"), QStringLiteral("O5"), {{QStringLiteral("Widget"), 1}});
    RecordPtr paid = saved(bills, QStringLiteral("Acme"), QStringLiteral("P6"), {{QStringLiteral("Widget"), 2}});
    acmePays(20, paid);
    ASSERT_EQ(reread(bills, paid)->money(u"AmountDue"), effectMoney(0));

    // An owing of 0 puts no condition on the amount, and an atMost of 0 sets no limit. The first
    // is why the query without an amount also returns O5, the second why a limit of 0 gives all
    // four bills and not none.
    const auto refs = [&](qint64 status, qint64 owing, qint64 atMost) {
        bills.Clear();
        EXPECT_TRUE(bills.QueryByVendor(QStringLiteral("acme"), status, owing, {}, atMost));
        QStringList out;
        for (int k = 1; k <= bills.Count(); ++k)
            out << bills.Item(k)->text(u"RefNumber");
        bills.Clear();
        return out.join(u',');
    };
    Db& db = app->companyFile()->db();
    // The indexes a file may have: this program's; an earlier program's beside them; neither the
    // earlier ones nor the index of bills owing (another program held the file when it was opened).
    struct Indexes {
        // One state of the file's indexes to run the same queries under. The answers must be equal
        // in all states; only the index that serves them may differ.
        const char* what;
        const char* change;     // made to the file before, or null
        // Null where the choice of index is left open: with the earlier indexes present too, only
        // the results are checked and not the plan of this query.
        const char* owingIndex; // the index the bills owing an amount are read through
    };
    // The states build on one another and must stay in this order, since the third drops the two
    // indexes that the second creates. Run on its own it would fail, as DROP INDEX without IF
    // EXISTS is an error for an index that is not there.
    const Indexes states[] = {
        {"with this program's indexes", nullptr, "txn_bill_owing"},
        {"with the indexes of an earlier program",
         "CREATE INDEX txn_entity ON txn (kind, entity); "
         "CREATE INDEX txn_owing ON txn (kind, entity, balance) WHERE balance <> 0",
         nullptr},
        {"without the index of bills owing", "DROP INDEX txn_entity; DROP INDEX txn_owing; DROP INDEX txn_bill_owing",
         "txn_unpaid"},
    };
    for (const Indexes& state : states) {
        SCOPED_TRACE(state.what);
        if (state.change) {
            ASSERT_TRUE(db.exec(state.change));
        }
        if (state.owingIndex) {
            // The plan is read again for each state, because the engine chooses its index from
            // those that exist at that moment. With txn_bill_owing gone, the same statement has to
            // fall back on txn_unpaid and still not scan the table.
            const QString steps = plan(TxnStore::BillsOwingSql);
            EXPECT_TRUE(steps.contains(QString::fromLatin1(state.owingIndex))) << steps.toStdString();
            EXPECT_FALSE(steps.contains(QStringLiteral("SCAN txn"))) << steps.toStdString();
        }
        EXPECT_EQ(refs(TxnManager::NotPaidOnly, effectMoney(20).units(), 1), QStringLiteral("O1"));
        // Bills were dated in reverse, O4 earliest. Getting O1, O2 and O3 for a limit of 3 shows
        // that the limit is applied in id order; by date it would have been O4, O3 and O2.
        EXPECT_EQ(refs(TxnManager::NotPaidOnly, effectMoney(20).units(), 3), QStringLiteral("O1,O2,O3"));
        EXPECT_EQ(refs(TxnManager::NotPaidOnly, effectMoney(20).units(), 0), QStringLiteral("O1,O2,O3,O4"));
        EXPECT_EQ(refs(TxnManager::NotPaidOnly, effectMoney(20).units(), 9), QStringLiteral("O1,O2,O3,O4"));
        EXPECT_EQ(refs(TxnManager::NotPaidOnly, 0, 0), QStringLiteral("O1,O2,O3,O4,O5"));
        EXPECT_EQ(refs(TxnManager::AllTxns, 0, 0), QStringLiteral("O1,O2,O3,O4,O5,P6"));
        // Each half is searched through an index of the party, never a scan of every transaction.
        const QString steps = plan(TxnStore::PartyTxnsSql);
        // The count must be exactly two: one search would mean that a half had been answered in
        // another way, which the check for a scan on the next line would then help to name.
        EXPECT_EQ(steps.count(QStringLiteral("SEARCH txn USING")), 2) << steps.toStdString();
        EXPECT_FALSE(steps.contains(QStringLiteral("SCAN txn"))) << steps.toStdString();
    }

    // Opened again, the file is given this program's party indexes in place of the others.
    app.reset();
    // The old object has been let go before this one is made, so the file is opened anew and the
    // step that sets up its indexes runs again.
    app = std::make_unique<AppObject>();
    ASSERT_TRUE(app->Session().OpenSession(QStringLiteral("test"), QStringLiteral("test"), 2, {}, path(), 0));
    const auto indexes = [this] {
        // The names are sorted in an inner query, so the joined string has a settled order and can
        // be compared as a whole.
        StmtUse s = app->companyFile()->db().prepare(
            "SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_schema WHERE type = 'index' "
            "AND tbl_name = 'txn' ORDER BY name)");
        const QString names = s && s->step() ? s->text(0) : QString();
        return names;
    };
    // The loop left the file without txn_bill_owing, so finding it here shows that opening put it
    // back. The two earlier indexes, txn_entity and txn_owing, must not be on the list.
    EXPECT_EQ(indexes(),
              QStringLiteral("txn_bill_owing,txn_charge_ref,txn_receivable_owing,txn_ref,txn_settled,txn_unpaid"));
}

// Each invoice owes 30. A payment of 45 matches none of them exactly, so it closes the first, puts
// the remaining 15 on the second and leaves nothing over. Cole's invoice owes as much but belongs
// to another customer.
TEST_F(TxnEffects, AutoApplyPaysTheOldestOpenTransactionsFirst)
{
    TxnManager& invoices = app->Invoices();
    RecordPtr first = saved(invoices, QStringLiteral("Baker"), QStringLiteral("A1"), {{QStringLiteral("Widget"), 3}});
    RecordPtr second = saved(invoices, QStringLiteral("Baker"), QStringLiteral("A2"), {{QStringLiteral("Widget"), 3}});
    saved(invoices, QStringLiteral("Cole"), QStringLiteral("C1"), {{QStringLiteral("Widget"), 3}});
    TxnManager& m = app->ReceivePayments();
    m.Clear();
    RecordPtr pay = m.New();
    pay->set(u"CustomerName", QStringLiteral("Baker"));
    pay->set(u"TotalAmount", effectMoney(45));
    pay->set(u"IsAutoApply", true);
    ASSERT_TRUE(m.Save(pay)) << effectErrors(m).toStdString();
    EXPECT_EQ(reread(invoices, first)->money(u"BalanceRemaining"), effectMoney(0));
    EXPECT_EQ(reread(invoices, second)->money(u"BalanceRemaining"), effectMoney(15));
    RecordPtr back = reread(m, pay);
    // Exactly two applications: a third would mean that Cole's invoice had been reached, or that
    // one had been written with nothing left to pay.
    ASSERT_EQ(back->AppliedTo().Count(), 2);
    EXPECT_EQ(back->money(u"UnusedPayment"), effectMoney(0));
}

// An open invoice or charge owing exactly the amount is paid before any older one, the oldest
// of several first, found by the amount through an index; without one the oldest go first.
TEST_F(TxnEffects, AutoApplyPaysOneOwingTheAmountBeforeTheOldest)
{
    std::map<QString, QString> refOf;
    // Saves one transaction and notes its reference under its id. Owing is passed as the rate of a
    // single widget, so it is also the balance.
    auto dated = [&](TxnManager& m, const QString& ref, int day, double owing) {
        refOf[datedOfBaker(m, ref, day, owing)->TxnID()] = ref;
    };
    dated(app->Invoices(), QStringLiteral("OLD"), 1, 30);
    dated(app->Invoices(), QStringLiteral("TEN-LATE"), 6, 10);
    // Saved after TEN-LATE but dated before it, so that the order of saving and the order of dates
    // disagree for the two that owe 10.
    dated(app->Invoices(), QStringLiteral("TEN"), 3, 10);
    dated(app->StatementCharges(), QStringLiteral("CHARGE"), 4, 20);
    struct Case {
        double amount;
        QString applied; // ref=amount, in the payment's order
    };
    // 10 goes to TEN, the earlier dated of the two owing 10, although OLD is older still. 20 goes
    // to the charge, so kinds other than invoices are matched too. Nothing owes 25 or 45, so these
    // go by date: 45 closes OLD with 30 and TEN with 10 and puts the last 5 on CHARGE.
    const std::vector<Case> cases = {
        {10, QStringLiteral("TEN=10.00")},
        {20, QStringLiteral("CHARGE=20.00")},
        {30, QStringLiteral("OLD=30.00")},
        {25, QStringLiteral("OLD=25.00")},
        {45, QStringLiteral("OLD=30.00 TEN=10.00 CHARGE=5.00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(autoApplied(c.amount, refOf), c.applied);
    }
    const QString steps = plan(TxnStore::OwingExactlySql);
    EXPECT_TRUE(steps.contains(QStringLiteral("txn_receivable_owing"))) << steps.toStdString();
    // A temporary B-tree in the plan would mean that the engine collects the matches and sorts
    // them. Its absence shows that the index already yields them in the order wanted.
    EXPECT_FALSE(steps.contains(QStringLiteral("TEMP B-TREE"))) << steps.toStdString();
}

// Oldest by date across kinds, whatever order they were saved in; what the amount does not
// reach stays owed.
TEST_F(TxnEffects, AutoApplyTakesTheDatesOfEveryKindInOrder)
{
    // Each transaction owes the default of 10, so the 25 below equals no balance and the payment
    // has to go by date.
    auto dated = [&](TxnManager& m, const QString& ref, int day) { return datedOfBaker(m, ref, day); };
    RecordPtr late = dated(app->Invoices(), QStringLiteral("L"), 20);
    RecordPtr early = dated(app->Invoices(), QStringLiteral("E"), 2);
    RecordPtr charge = dated(app->StatementCharges(), QStringLiteral("S"), 5);
    // Shares the 5th with the charge but was saved after it, so between the two the charge is paid
    // first and this one gets what is left.
    RecordPtr sameDay = dated(app->Invoices(), QStringLiteral("D"), 5);
    TxnManager& m = app->ReceivePayments();
    m.Clear();
    RecordPtr pay = m.New();
    pay->set(u"CustomerName", QStringLiteral("Baker"));
    pay->set(u"TotalAmount", effectMoney(25));
    pay->set(u"IsAutoApply", true);
    ASSERT_TRUE(m.Save(pay)) << effectErrors(m).toStdString();
    QStringList applied;
    for (int k = 1; k <= pay->AppliedTo().Count(); ++k)
        applied << pay->AppliedTo().Item(k)->text(u"TxnID") + u'='
                       + pay->AppliedTo().Item(k)->money(u"PaymentAmount").toString(2);
    // In date order E on the 2nd takes 10, the charge on the 5th takes 10, and D, also on the 5th,
    // gets the last 5. L was saved first but is dated the 20th, so it is not reached. The
    // applications are read from the record in hand, which the save has filled in.
    EXPECT_EQ(applied, (QStringList{early->TxnID() + QStringLiteral("=10.00"), charge->TxnID() + QStringLiteral("=10.00"),
                                    sameDay->TxnID() + QStringLiteral("=5.00")}));
    EXPECT_EQ(reread(app->Invoices(), late)->money(u"BalanceRemaining"), effectMoney(10));
    EXPECT_EQ(reread(app->Invoices(), sameDay)->money(u"BalanceRemaining"), effectMoney(5));
}

// With invoices paid in full and in part on file, auto-apply passes over the paid ones and pays
// what is still owed oldest first, whatever order the invoices were saved in; the other
// customer's invoice is never reached.
TEST_F(TxnEffects, AutoApplyWithPaidHistoryPaysWhatIsStillOwedOldestFirst)
{
    TxnManager& invoices = app->Invoices();
    auto dated = [&](const QString& customer, const QString& ref, int day) {
        RecordPtr r = saved(invoices, customer, ref, {{QStringLiteral("Widget"), 3}});
        r->set(u"TxnDate", QDate(2026, 3, day));
        // The helper saves without a date, so the date is set afterwards and stored by this second
        // save of the same record.
        EXPECT_TRUE(invoices.Save(r)) << effectErrors(invoices).toStdString();
        return r;
    };
    const RecordPtr late = dated(QStringLiteral("Baker"), QStringLiteral("LATE"), 9);
    const RecordPtr paid = dated(QStringLiteral("Baker"), QStringLiteral("PAID"), 1);
    const RecordPtr part = dated(QStringLiteral("Baker"), QStringLiteral("PART"), 2);
    const RecordPtr mid = dated(QStringLiteral("Baker"), QStringLiteral("MID"), 4);
    dated(QStringLiteral("Cole"), QStringLiteral("COLE"), 1);
    // PAID is now closed although it has the earliest date, and PART is down from 30 to 20. The
    // open ones by date are therefore PART with 20, MID with 30 and LATE with 30.
    bakerPays(30, paid);
    bakerPays(10, part);
    // PAID and Cole's invoice are left out on purpose of the lookup: if a payment reached either,
    // the lookup by id in autoApplied would throw and the case would fail.
    const std::map<QString, QString> refOf = {{late->TxnID(), QStringLiteral("LATE")},
                                              {part->TxnID(), QStringLiteral("PART")},
                                              {mid->TxnID(), QStringLiteral("MID")}};

    struct Case {
        double amount;
        QString applied; // ref=amount, in the payment's order
    };
    // 15 stays within PART; 20 closes it; 50 closes PART and MID. With 95 the payment is larger
    // than the 80 that is open, so all three are closed and 15 stays unapplied, which does not
    // stop the save.
    const std::vector<Case> cases = {
        {15, QStringLiteral("PART=15.00")},
        {20, QStringLiteral("PART=20.00")},
        {50, QStringLiteral("PART=20.00 MID=30.00")},
        {95, QStringLiteral("PART=20.00 MID=30.00 LATE=30.00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(autoApplied(c.amount, refOf), c.applied);
    }
    // After four payments were saved and deleted PART must owe what it did before them, which also
    // confirms that each case above started from the same balances.
    EXPECT_EQ(reread(invoices, part)->money(u"BalanceRemaining"), effectMoney(20));
}

// Invoices of one date are paid oldest first by their order on file, not by what they owe:
// the amount that runs out inside that date reaches the first saved of it, however small the
// balances saved after it.
TEST_F(TxnEffects, AutoApplyPaysTheInvoicesOfOneDateInTheOrderSaved)
{
    TxnManager& invoices = app->Invoices();
    auto dated = [&](const QString& ref, double quantity, int day) {
        RecordPtr r = saved(invoices, QStringLiteral("Baker"), ref, {{QStringLiteral("Widget"), quantity}});
        r->set(u"TxnDate", QDate(2026, 4, day));
        EXPECT_TRUE(invoices.Save(r)) << effectErrors(invoices).toStdString();
        return r;
    };
    // A, B and C share the 5th and owe 30, 20 and 10 in the order saved, so order by balance would
    // be the reverse of order on file. E is saved after them but dated before them, and L comes
    // last both ways.
    const RecordPtr a = dated(QStringLiteral("A"), 3, 5);
    const RecordPtr b = dated(QStringLiteral("B"), 2, 5);
    const RecordPtr smallest = dated(QStringLiteral("C"), 1, 5);
    const RecordPtr early = dated(QStringLiteral("E"), 1, 1);
    const RecordPtr later = dated(QStringLiteral("L"), 1, 9);
    std::map<QString, QString> refOf;
    for (const RecordPtr& r : {a, b, smallest, early, later})
        refOf[r->TxnID()] = r->text(u"RefNumber");
    // The amount, and what it pays as ref=amount in the payment's order.
    const std::vector<std::pair<double, QString>> cases = {
        {5, QStringLiteral("E=5.00")},
        {10, QStringLiteral("E=10.00")},
        {35, QStringLiteral("E=10.00 A=25.00")},
        {45, QStringLiteral("E=10.00 A=30.00 B=5.00")},
        {70, QStringLiteral("E=10.00 A=30.00 B=20.00 C=10.00")},
        {75, QStringLiteral("E=10.00 A=30.00 B=20.00 C=10.00 L=5.00")},
    };
    for (const auto& [amount, expected] : cases) {
        SCOPED_TRACE(amount);
        EXPECT_EQ(autoApplied(amount, refOf), expected);
    }
}

// A query hands out each transaction when it is first asked for, as the file holds it then, as
// a record of the caller's own; one deleted since the query reads as its TxnID alone.
TEST_F(TxnEffects, QueryResultsAreReadWhenFirstHandedOut)
{
    TxnManager& invoices = app->Invoices();
    const RecordPtr first = saved(invoices, QStringLiteral("Baker"), QStringLiteral("Q1"), {{QStringLiteral("Widget"), 1}});
    const RecordPtr paidLater = saved(invoices, QStringLiteral("Baker"), QStringLiteral("Q2"),
                                      {{QStringLiteral("Widget"), 2}});
    const RecordPtr gone = saved(invoices, QStringLiteral("Baker"), QStringLiteral("Q3"), {{QStringLiteral("Widget"), 3}});
    invoices.Clear();
    ASSERT_TRUE(invoices.QueryByEntity(QStringLiteral("Baker"), true));
    ASSERT_EQ(invoices.Count(), 3);
    // Changed by the caller: neither the file nor a later query sees it.
    invoices.Item(1)->set(u"Memo", QStringLiteral("the caller's"));

    // Both changes are made after the query and before the second and third results are first
    // asked for, so those two show what is read at that moment. The first was already handed out
    // above.
    bakerPays(20, paidLater);
    ASSERT_TRUE(invoices.Delete(gone->TxnID())) << effectErrors(invoices).toStdString();

    // Puts the id, reference, balance, memo and number of lines into one string, so one comparison
    // covers the header, the lines and the caller's own change.
    auto seen = [](const RecordPtr& r) {
        return r->TxnID() + u'|' + r->text(u"RefNumber") + u'|' + r->money(u"BalanceRemaining").toString(2) + u'|'
             + r->text(u"Memo") + u'|' + QString::number(r->ItemLines().Count());
    };
    struct Case {
        int item;
        QString expected;
    };
    // The first keeps the memo the caller set on it. The second was found as open with 20 but now
    // reads 0.00, as it was paid before it was handed out. The third was deleted: its id is kept,
    // while the rest is blank, with a zero balance and no lines.
    const std::vector<Case> cases = {
        {1, first->TxnID() + QStringLiteral("|Q1|10.00|the caller's|1")},
        {2, paidLater->TxnID() + QStringLiteral("|Q2|0.00||1")},
        {3, gone->TxnID() + QStringLiteral("||0.00||0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(seen(invoices.Item(c.item)), c.expected);
    }
    // Asking twice gives the same record and not a second copy, which is why the memo set on the
    // first result was still there in the table above.
    EXPECT_EQ(invoices.Item(1), invoices.Item(1));
    EXPECT_EQ(reread(invoices, first)->text(u"Memo"), QString());
    invoices.Clear();
    ASSERT_TRUE(invoices.QueryByEntity(QStringLiteral("Baker"), true));
    // A new query sees the file as it is now: Q2 is paid and Q3 deleted, so Q1 alone is open, and
    // it is read without the memo, which was never saved.
    ASSERT_EQ(invoices.Count(), 1);
    EXPECT_EQ(seen(invoices.Item(1)), first->TxnID() + QStringLiteral("|Q1|10.00||1"));
}

// Each payment here has one thing wrong and must be refused whole: the message names the reason,
// the payment gets no id, and the balances checked at the end are those from before the loop.
TEST_F(TxnEffects, PaymentsAndBillPaymentsRefuseWhatTheyCannotPay)
{
    RecordPtr bakers = saved(app->Invoices(), QStringLiteral("Baker"), QStringLiteral("X1"),
                             {{QStringLiteral("Widget"), 1}});
    RecordPtr bill = saved(app->Bills(), QStringLiteral("Acme"), QStringLiteral("B1"), {{QStringLiteral("Widget"), 2}});
    struct Case {
        const char* name;
        const char* kind;
        const char* party;
        std::function<QString()> target;
        double amount;
        // 0 means that the member is not set at all, as for customer payments, which are not asked
        // for one.
        int paymentKind;
        const char16_t* expected;
    };
    // The name Bak is the start of Baker, so the case fails if the owner of the invoice is
    // compared by prefix and not by the whole name. The amounts of 5 lie below both balances, 10
    // and 20, so no case is refused for asking too much of its target.
    const std::vector<Case> cases = {
        {"another customer's invoice", "ReceivePayment", "Cole", [&] { return bakers->TxnID(); }, 5, 0,
         u"of another customer"},
        {"a customer whose name begins another's", "ReceivePayment", "Bak", [&] { return bakers->TxnID(); }, 5, 0,
         u"of another customer"},
        {"no such transaction", "ReceivePayment", "Baker", [] { return QStringLiteral("TX99999"); }, 5, 0, u"\"TX99999\""},
        {"applied above the total", "ReceivePayment", "Baker", [&] { return bakers->TxnID(); }, 5, 0,
         u"more than the Receive Payment's total"},
        {"another vendor's bill", "BillPayment", "Zenith", [&] { return bill->TxnID(); }, 5, 1, u"of another vendor"},
        {"a bill paid by card without a card account", "BillPayment", "Acme", [&] { return bill->TxnID(); }, 5, 2,
         u"CreditCardAccountName"},
        {"an unknown payment kind", "BillPayment", "Acme", [&] { return bill->TxnID(); }, 5, 7, u"PaymentKind"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TxnManager& m = *app->txnManager(QString::fromLatin1(c.kind));
        m.Clear();
        RecordPtr pay = m.New();
        pay->set(m.def().entityMember, QString::fromLatin1(c.party));
        // The case for a payment below its applications is told from the others by the word total
        // in the message it expects: it gets a total of 4 with 5 applied. Another case whose
        // expected text contains that word would get the lower total as well.
        const bool aboveTotal = QString::fromUtf16(c.expected).contains(u"total");
        pay->set(u"TotalAmount", effectMoney(aboveTotal ? c.amount - 1 : c.amount));
        if (c.paymentKind) {
            pay->set(u"PaymentKind", c.paymentKind);
            // Only the check gets its account. Kind 2 is left without a card account so that this
            // is what the save complains of, and kind 7 so that the kind itself is.
            if (c.paymentKind == 1)
                pay->set(u"BankAccountName", QStringLiteral("Checking"));
        }
        pay->AppliedTo().AddAppliedTo(c.target(), effectMoney(c.amount));
        EXPECT_FALSE(m.Save(pay));
        EXPECT_TRUE(effectErrors(m).contains(QString::fromUtf16(c.expected))) << effectErrors(m).toStdString();
        EXPECT_EQ(pay->TxnID(), QString());
    }
    EXPECT_EQ(reread(app->Invoices(), bakers)->money(u"BalanceRemaining"), effectMoney(10));
    EXPECT_EQ(reread(app->Bills(), bill)->money(u"AmountDue"), effectMoney(20));
}

TEST_F(TxnEffects, LinkedLinesRaiseTheOrderLinesFilledQuantity)
{
    // The linking transaction and the order must be of the same party; the other party is one of
    // the same list, used for the link that must be refused.
    struct Case {
        const char* kind;      // the linking kind
        const char* orderKind; // the order it fills
        const char* party;
        const char* otherParty;
        const char16_t* fullFlag;
    };
    const std::vector<Case> cases = {
        {"Invoice", "SalesOrder", "Baker", "Cole", u"IsFullyInvoiced"},
        {"ItemReceipt", "PurchaseOrder", "Acme", "Zenith", u"IsFullyReceived"},
        {"Bill", "PurchaseOrder", "Acme", "Zenith", u"IsFullyReceived"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TxnManager& orders = *app->txnManager(QString::fromLatin1(c.orderKind));
        TxnManager& m = *app->txnManager(QString::fromLatin1(c.kind));
        RecordPtr order = saved(orders, QString::fromLatin1(c.party), QStringLiteral("O1"),
                                {{QStringLiteral("Widget"), 5}, {QStringLiteral("Gadget"), 2}});
        // The line's id is taken from the record in hand after the save; the links name it
        // together with the order's id, as one order has several lines.
        const QString widgetLine = order->ItemLines().Item(1)->TxnLineID();
        // Saves a transaction of the linking kind with one line that fills part of the given order
        // line, and returns whether it was accepted along with the record. It does not check the
        // result itself, as some of the calls are meant to fail.
        const auto link = [&](const QString& party, const QString& lineId, double qty) {
            m.Clear();
            RecordPtr r = m.New();
            r->set(m.def().entityMember, party);
            Line& l = r->ItemLines().Add();
            l.set(u"ItemName", QStringLiteral("Widget"));
            l.set(u"Quantity", qty);
            l.set(u"LinkTxnID", order->TxnID());
            l.set(u"LinkTxnLineID", lineId);
            const bool ok = m.Save(r);
            return std::pair(ok, r);
        };
        auto [ok, three] = link(QString::fromLatin1(c.party), widgetLine, 3);
        ASSERT_TRUE(ok) << effectErrors(m).toStdString();
        EXPECT_EQ(reread(orders, order)->ItemLines().Item(1)->number(u"FilledQuantity"), 3.0);

        // 3 of the 5 are filled, so 2 are open and 2.5 is refused as a whole; the filled quantity
        // is not topped up to 5. The links for another party and to a line the order lacks must
        // leave it alone too.
        EXPECT_FALSE(link(QString::fromLatin1(c.party), widgetLine, 2.5).first);
        EXPECT_TRUE(effectErrors(m).contains(u"only 2 open")) << effectErrors(m).toStdString();
        EXPECT_FALSE(link(QString::fromLatin1(c.otherParty), widgetLine, 1).first);
        EXPECT_TRUE(effectErrors(m).contains(u"of another")) << effectErrors(m).toStdString();
        EXPECT_FALSE(link(QString::fromLatin1(c.party), QStringLiteral("TL999999"), 1).first);
        EXPECT_TRUE(effectErrors(m).contains(u"does not have")) << effectErrors(m).toStdString();

        // That exactly 2 can still be linked shows that the three refused attempts left the filled
        // quantity at 3.
        ASSERT_TRUE(link(QString::fromLatin1(c.party), widgetLine, 2).first) << effectErrors(m).toStdString();
        RecordPtr back = reread(orders, order);
        EXPECT_EQ(back->ItemLines().Item(1)->number(u"FilledQuantity"), 5.0);
        // The flag belongs to the whole order. The widget line is full at 5 of 5, but none of the
        // 2 gadgets has been linked, so it stays clear.
        EXPECT_FALSE(back->flag(c.fullFlag)); // the gadgets are still open

        ASSERT_TRUE(m.Delete(three->TxnID()));
        // Deleting the first link takes back its own 3 and leaves the 2 of the other one: 5 - 3 =
        // 2.
        EXPECT_EQ(reread(orders, order)->ItemLines().Item(1)->number(u"FilledQuantity"), 2.0);
    }
}

// A transaction others depend on is not deleted from under them, by Delete or by Replace: the
// refusal names each dependent and the file keeps both. Once the dependent goes, it can go.
TEST_F(TxnEffects, DeleteRefusesWhatOtherTransactionsDependOn)
{
    struct Case {
        const char* name;
        const char* kind;      // the transaction deleted
        const char* dependent; // the kind that depends on it
        const char* party;
        QString refusal;
    };
    // The part of the refusal that does not depend on the kinds. The whole text is compared below,
    // so the spaces at both ends matter.
    const QString tail = u" cannot be deleted while other transactions depend on it: "_qs;
    const std::vector<Case> cases = {
        {"an invoice a payment pays", "Invoice", "ReceivePayment", "Baker",
         u"Invoice \"D1\""_qs + tail + u"Receive Payment \"CK-1\""_qs},
        {"a bill a bill payment pays", "Bill", "BillPayment", "Acme",
         u"Bill \"D1\""_qs + tail + u"Bill Payment \"CK-1\""_qs},
        {"a sales order an invoice links to", "SalesOrder", "Invoice", "Baker",
         u"Sales Order \"D1\""_qs + tail + u"Invoice \"CK-1\""_qs},
        {"a purchase order a receipt links to", "PurchaseOrder", "ItemReceipt", "Acme",
         u"Purchase Order \"D1\""_qs + tail + u"Item Receipt \"CK-1\""_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TxnManager& m = *app->txnManager(QString::fromLatin1(c.kind));
        TxnManager& deps = *app->txnManager(QString::fromLatin1(c.dependent));
        const QString party = QString::fromLatin1(c.party);
        RecordPtr target = saved(m, party, QStringLiteral("D1"), {{QStringLiteral("Widget"), 1}});
        deps.Clear();
        RecordPtr dep = deps.New();
        dep->set(deps.def().entityMember, party);
        // The member that holds the reference differs between kinds, so its name is taken from the
        // definition. The refusal quotes this value to name the dependent.
        dep->set(deps.def().refMember, QStringLiteral("CK-1"));
        // There are two ways to depend on a transaction: by applying money to it, or by a line
        // that links to it. The kind's definition says which one applies.
        if (deps.def().effect == TxnEffect::PaysBalance) {
            dep->set(u"TotalAmount", effectMoney(10));
            if (dep->shape().indexOf(u"PaymentKind") >= 0) {
                dep->set(u"PaymentKind", qint64(1));
                dep->set(u"BankAccountName", QStringLiteral("Checking"));
            }
            dep->AppliedTo().AddAppliedTo(target->TxnID(), effectMoney(10));
        } else {
            Line& l = dep->ItemLines().Add();
            l.set(u"ItemName", QStringLiteral("Widget"));
            l.set(u"Quantity", 1.0);
            // Only the order's id is given, without a line id; that is enough for the order to
            // count the invoice or receipt as a dependent.
            l.set(u"LinkTxnID", target->TxnID());
        }
        ASSERT_TRUE(deps.Save(dep)) << effectErrors(deps).toStdString();
        ASSERT_EQ(m.Dependents(target->TxnID()).size(), 1u);

        EXPECT_FALSE(m.Delete(target->TxnID()));
        EXPECT_EQ(m.lastError().number, err::HasDependents);
        EXPECT_EQ(effectErrors(m), c.refusal);
        // The replacement is saved first under a reference of its own, so the refusal that follows
        // can only come from the old transaction that Replace would have to delete.
        RecordPtr newer = saved(m, party, QStringLiteral("D2"), {{QStringLiteral("Gadget"), 1}});
        EXPECT_FALSE(m.Replace(newer, {target->TxnID()}));
        EXPECT_EQ(effectErrors(m), c.refusal);
        EXPECT_NE(reread(m, target), nullptr);
        EXPECT_NE(reread(deps, dep), nullptr);

        // With its only dependent deleted the target has none left, and the same Delete that was
        // refused above must now succeed.
        ASSERT_TRUE(deps.Delete(dep->TxnID())) << effectErrors(deps).toStdString();
        EXPECT_TRUE(m.Dependents(target->TxnID()).empty());
        EXPECT_TRUE(m.Delete(target->TxnID())) << effectErrors(m).toStdString();
        EXPECT_EQ(reread(m, target), nullptr);
    }
}

} // namespace hvn::objlib::test
