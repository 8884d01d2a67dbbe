// The open transaction a payment row pays, the auto-apply decision and the application of a
// row's amount, on a temporary company file.
#include "txn/banking/PaymentTargets.h"
#include "txn_banking/PaymentFixture.h"

namespace hvn::txn::test {

namespace {

// Checks on a real company file how a payment row finds the transaction it pays and how its amount
// lands on the payment. The lookup tests save invoices and charges first, then search them through
// a writer pass built on a one-row grid. The application tests skip the lookup and hand a target
// built in memory to a payment that is never saved, so they look only at what the call left on
// that record. The grid has to be filled before the row is read, and each case that varies a cell
// builds its own grid and pass.
class PaymentTargetsTest : public PaymentFixture {
protected:
    WriterSpec spec()
    {
        WriterSpec s;
        s.writerName = QStringLiteral("WriteReceivePayment");
        s.txnKind = QStringLiteral("ReceivePayment");
        return s;
    }

    // A new payment, not saved.
    objlib::RecordPtr newPayment()
    {
        objlib::TxnManager& m = app->ReceivePayments();
        // The manager is shared by the whole company file, so it is cleared before a new record is
        // taken from it.
        m.Clear();
        return m.New();
    }
};

TEST_F(PaymentTargetsTest, InvoiceSearchMatchesTheCustomerByTheRuleGiven)
{
    // Two invoices share reference 100, so only the customer rule can tell them apart.
    // Baker:Kitchen's is saved first, and the case that matches on no customer expects that one.
    openInvoice(u"100"_qs, u"Baker:Kitchen"_qs, 40);
    openInvoice(u"100"_qs, u"Cole"_qs, 50);
    openInvoice(u"200"_qs, u"Baker"_qs, 60);
    objlib::RecordPtr paid = openInvoice(u"300"_qs, u"Cole"_qs, 10);
    objlib::TxnManager& pays = app->ReceivePayments();
    pays.Clear();
    objlib::RecordPtr pay = pays.New();
    pay->set(u"CustomerName", u"Cole"_qs);
    pay->set(u"TotalAmount", core::Money::fromDouble(10));
    // Pays invoice 300 in full: 10 applied to a balance of 10 leaves nothing open, so the search
    // for it below must come back empty although reference and customer both match.
    pay->AppliedTo().AddAppliedTo(paid->TxnID(), core::Money::fromDouble(10));
    ASSERT_TRUE(pays.Save(pay));

    struct Case {
        const char* ref;
        const char* customer;
        CustomerMatch match;
        const char* found; // the customer of the invoice found, "" for none
    };
    // FullName ignores case and surrounding blanks but does not let a parent stand for its job.
    // ParentPart compares what precedes the colon: Baker:Other and Baker:Kitchen both reduce to
    // Baker, so the one finds the other's invoice.
    const std::vector<Case> cases = {
        {"100", "Baker:Kitchen", CustomerMatch::FullName, "Baker:Kitchen"},
        {"100", " baker:kitchen ", CustomerMatch::FullName, "Baker:Kitchen"},
        {"100", "Baker", CustomerMatch::FullName, ""},
        {"100", "Baker", CustomerMatch::ParentPart, "Baker:Kitchen"},
        {"100", "Baker:Other", CustomerMatch::ParentPart, "Baker:Kitchen"},
        {"100", "Cole", CustomerMatch::ParentPart, "Cole"},
        {"100", "", CustomerMatch::None, "Baker:Kitchen"},
        {"200", "Cole", CustomerMatch::FullName, ""},
        {"300", "Cole", CustomerMatch::FullName, ""}, // paid in full
        {"400", "", CustomerMatch::None, ""},
    };
    fg3 = mappedGrid({u"Amount"_qs}, {{u"1"_qs}});
    WriterEnv e = env();
    const WriterSpec s = spec();
    WriterPass pass(s, e, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ref) + " " + c.customer);
        // Declared inside the loop so that a hit from one case cannot pass for the result of the
        // next.
        std::optional<PaymentTarget> found;
        // Finding nothing is still an ok result; a miss shows only in the empty optional.
        ASSERT_TRUE(
            findOpenInvoice(pass, 1, QString::fromLatin1(c.ref), QString::fromLatin1(c.customer), c.match, found).ok);
        EXPECT_EQ(found ? found->customer : QString(), QString::fromLatin1(c.found));
        // The fallback makes this hold on a miss, so it constrains the kind only when something
        // was found.
        EXPECT_EQ(found ? found->kind : u"Invoice"_qs, u"Invoice"_qs);
    }
}

TEST_F(PaymentTargetsTest, StatementChargesAreTheCustomersOpenOnesByReferenceIgnoringCase)
{
    openCharge(u"sc-7"_qs, u"Cole"_qs, 12);
    fg3 = mappedGrid({u"Amount"_qs}, {{u"1"_qs}});
    WriterEnv e = env();
    const WriterSpec s = spec();
    WriterPass pass(s, e, false);
    std::optional<PaymentTarget> found;
    ASSERT_TRUE(findOpenCharge(pass, 1, u"SC-7"_qs, u"Cole"_qs, found).ok);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->kind, u"StatementCharge"_qs);
    EXPECT_EQ(found->balance, core::Money::fromDouble(12));
    // The optional still holds Cole's charge here, so the search has to empty it when Baker has no
    // such charge.
    ASSERT_TRUE(findOpenCharge(pass, 1, u"SC-7"_qs, u"Baker"_qs, found).ok);
    EXPECT_FALSE(found);
}

TEST_F(PaymentTargetsTest, AutoApplyCellDecidesOnlyWithTheOption)
{
    struct Case {
        bool option;
        const char* cell;
        bool autoApplies;
    };
    // With the option off even N auto-applies. With it on, blank, y, YES and 1 do, while N does
    // not; nor does YES with a leading space, as the cell is compared untrimmed.
    const std::vector<Case> cases = {
        {false, "N", true}, {true, "", true},   {true, "y", true},     {true, "YES", true},
        {true, "1", true},  {true, "N", false}, {true, " YES", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cell) + (c.option ? " with the option" : ""));
        options.RecPayAutoApply = c.option;
        fg3 = mappedGrid({u"Auto Apply"_qs}, {{QString::fromLatin1(c.cell)}});
        WriterEnv e = env();
        const WriterSpec s = spec();
        WriterPass pass(s, e, false);
        EXPECT_EQ(rowAutoApplies(pass, 1), c.autoApplies);
    }
}

// Above, equal to and below the balance, with and without a discount; a target without the
// cap; an auto-applied row.
TEST_F(PaymentTargetsTest, ApplicationIsCappedAtTheBalanceWithTheDiscountBelowIt)
{
    struct Case {
        const char* name;
        const char* amount;
        const char* discount;
        bool capped;
        bool autoApply;
        const char* applied; // "amount discount account", "" for none, "fails" for a failure
        const char* ar;
    };
    // Against a balance of 100, a capped 120 applies 100.00 and drops the discount of 5, whereas
    // 90 keeps it. Without the cap all 120 is applied, again with no discount.
    const std::vector<Case> cases = {
        {"above the balance", "120", "5", true, false, "100.00 0.00 ", "AR Two"},
        {"equal to it", "100", "", true, false, "100.00 0.00 ", "AR Two"},
        {"below it with a discount", "90", "5", true, false, "90.00 5.00 Discounts", "AR Two"},
        {"no cap", "120", "5", false, false, "120.00 0.00 ", "AR Cell"},
        {"auto-applied", "120", "5", true, true, "", "AR Cell"},
        {"blank amount", "", "", true, false, "fails", "AR Cell"},
        {"discount not a number", "50", "x", true, false, "fails", "AR Cell"},
    };
    // TX1 belongs to no saved transaction; that does no harm because the payment is not saved.
    PaymentTarget target;
    target.kind = u"Invoice"_qs;
    target.txnId = u"TX1"_qs;
    target.balance = core::Money::fromDouble(100);
    target.arAccount = u"AR Two"_qs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fg3 = mappedGrid({u"Amount"_qs, u"Discount Amount"_qs, u"Discount Account"_qs},
                         {{QString::fromLatin1(c.amount), QString::fromLatin1(c.discount), u"Discounts"_qs}});
        WriterEnv e = env();
        const WriterSpec s = spec();
        WriterPass pass(s, e, false);
        objlib::RecordPtr pay = newPayment();
        // A recognisable account set beforehand shows whether the call replaced it with the
        // target's or left it alone.
        pay->set(u"ARAccountName", u"AR Cell"_qs);
        target.capAndDiscount = target.takesARAccount = c.capped;
        // The 7 is the step number a failure must report back; the 1 is the grid row.
        const LineResult r = applyPaymentRow(pass, *pay, &target, c.autoApply, rowAmount(pass, 1), 1, 7);
        EXPECT_EQ(pay->flag(u"IsAutoApply"), c.autoApply);
        EXPECT_EQ(pay->text(u"ARAccountName"), QString::fromLatin1(c.ar));
        // A failed row adds no application line and leaves the account as it was, yet the
        // auto-apply flag checked above is already set.
        if (std::string(c.applied) == "fails") {
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.step, 7);
            EXPECT_EQ(pay->AppliedTo().Count(), 0);
            continue;
        }
        ASSERT_TRUE(r.ok) << r.description.toStdString();
        QString applied;
        if (pay->AppliedTo().Count() == 1) {
            const objlib::Line& l = *pay->AppliedTo().Item(1);
            applied = u"%1 %2 %3"_qs.arg(l.money(u"PaymentAmount").toString(2), l.money(u"DiscountAmount").toString(2),
                                         l.text(u"DiscountAccountName"));
        }
        // An auto-applied row expects no line even though a target was passed in.
        EXPECT_EQ(pay->AppliedTo().Count(), *c.applied ? 1 : 0);
        EXPECT_EQ(applied, QString::fromLatin1(c.applied));
    }
}

// One read of the amount cell serves the total and the application: a blank amount adds nothing
// to the total and fails the application, one that is no amount fails the total first.
TEST_F(PaymentTargetsTest, TheAmountReadOnceGoesToTheTotalAndTheApplication)
{
    struct Case {
        const char* amount;
        const char* result; // "total applied", or the step that fails
    };
    // The total starts at 10, so " 1,234.5 " gives 1244.50 while the application stops at the
    // balance of 100.
    const std::vector<Case> cases = {
        {"40", "50.00 40.00"},
        {" 1,234.5 ", "1244.50 100.00"},
        {"", "fails at 8"},
        {"forty", "fails at 6"},
    };
    PaymentTarget target;
    target.kind = u"Invoice"_qs;
    target.txnId = u"TX1"_qs;
    target.balance = core::Money::fromDouble(100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        fg3 = mappedGrid({u"Amount"_qs}, {{QString::fromLatin1(c.amount)}});
        WriterEnv e = env();
        const WriterSpec s = spec();
        WriterPass pass(s, e, false);
        objlib::RecordPtr pay = newPayment();
        // A total that is not zero tells adding to it from overwriting it.
        pay->set(u"TotalAmount", core::Money::fromDouble(10));
        const RowAmount amount = rowAmount(pass, 1);
        LineResult r = addToPaymentTotal(pass, *pay, amount, 6);
        // Applying only after the total succeeded lets the step number tell which of the two calls
        // failed: 6 for the total, 8 for the application.
        if (r.ok)
            r = applyPaymentRow(pass, *pay, &target, false, amount, 1, 8);
        QString result = r.ok ? pay->money(u"TotalAmount").toString(2) : u"fails at %1"_qs.arg(r.step);
        if (r.ok && pay->AppliedTo().Count() == 1)
            result += u' ' + pay->AppliedTo().Item(1)->money(u"PaymentAmount").toString(2);
        EXPECT_EQ(result, QString::fromLatin1(c.result));
    }
}

// A target in the default A/R account puts the payment there too: the cell's account is unset.
TEST_F(PaymentTargetsTest, ATargetInTheDefaultAccountLeavesThePaymentsAccountUnset)
{
    fg3 = mappedGrid({u"Amount"_qs}, {{u"10"_qs}});
    WriterEnv e = env();
    const WriterSpec s = spec();
    WriterPass pass(s, e, false);
    objlib::RecordPtr pay = newPayment();
    pay->set(u"ARAccountName", u"AR Cell"_qs);
    // The target's account stays empty, which stands for the default one.
    PaymentTarget target;
    target.kind = u"Invoice"_qs;
    target.txnId = u"TX1"_qs;
    target.balance = core::Money::fromDouble(100);
    ASSERT_TRUE(applyPaymentRow(pass, *pay, &target, false, rowAmount(pass, 1), 1, 7).ok);
    // Tests that the field is unset, which reading its text could not tell from one set to an
    // empty string.
    EXPECT_FALSE(pay->isSet(u"ARAccountName"));
}

} // namespace
} // namespace hvn::txn::test
