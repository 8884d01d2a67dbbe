// Customer payments, one per row, through the frame on a temporary company file: every cell
// read back from the saved payment, the application to invoices and statement charges, the
// missing invoice, duplicates tested before the invoice search, and the numbering option.
#include "txn/banking/ReceivePaymentWriters.h"
#include "txn_banking/PaymentFixture.h"

#include "objlib/ListManagers.h"
#include "objlib/Session.h"

namespace hvn::txn::test {

namespace {

const QString kApply = QStringLiteral("Apply to Invoice (blank auto-applies)");

class ReceivePaymentTest : public PaymentFixture {
protected:
    bool import(bool autoRun = false) { return importPayments(receivePaymentSpec(), autoRun); }

    // Rows of Customer, Check Number, reference, Amount.
    static core::Grid rows(const std::vector<QStringList>& cells)
    {
        return mappedGrid({u"Customer"_qs, u"Check Number"_qs, kApply, u"Amount"_qs}, cells);
    }
};

// Each cell of a row and the member it reaches, read back from the saved payment.
TEST_F(ReceivePaymentTest, EachCellReachesItsMember)
{
    struct Case {
        QString caption, cell, member, expected;
        bool autoApplyOption = false;
        bool multiCurrency = false;
    };
    const std::vector<Case> cases = {
        {u"Customer"_qs, u" Baker "_qs, u"CustomerName"_qs, u"Baker"_qs},
        {u"Customer"_qs, u"Baker:Kitchen"_qs, u"CustomerName"_qs, u"Baker:Kitchen"_qs},
        {u"Check Number"_qs, u"1001"_qs, u"CheckNumber"_qs, u"1001"_qs},
        {u"Transaction Date"_qs, u"03/15/2026"_qs, u"TxnDate"_qs, u"2026-03-15"_qs},
        {u"Payment Method"_qs, u"Barter"_qs, u"PaymentMethodName"_qs, u"Barter"_qs},
        {u"Deposit To"_qs, u"Till"_qs, u"DepositToAccountName"_qs, u"Till"_qs},
        {u"AR Account"_qs, u"AR Two"_qs, u"ARAccountName"_qs, u"AR Two"_qs},
        {u"Memo"_qs, u"thanks"_qs, u"Memo"_qs, u"thanks"_qs},
        {u"Amount"_qs, u"25.50"_qs, u"TotalAmount"_qs, u"25.50"_qs},
        {u"Exchange Rate"_qs, u"1.5"_qs, u"ExchangeRate"_qs, u""_qs}, // read only in multicurrency files
        // Baker has no currency of its own: the home currency, whose rate is 1.
        {u"Exchange Rate"_qs, u"1"_qs, u"ExchangeRate"_qs, u"1"_qs, false, true},
        {kApply, u""_qs, u"IsAutoApply"_qs, u"True"_qs},
        {kApply, u"100"_qs, u"applied"_qs, u"100 25.50 0.00 "_qs},
        {u"Discount Amount"_qs, u"2"_qs, u"applied"_qs, u"100 25.50 2.00 Discounts"_qs},
        {u"Auto Apply"_qs, u"N"_qs, u"IsAutoApply"_qs, u"False"_qs, true},
        {u"Auto Apply"_qs, u"y"_qs, u"IsAutoApply"_qs, u"True"_qs, true},
        {u"Auto Apply"_qs, u" YES"_qs, u"IsAutoApply"_qs, u"False"_qs, true}, // the cell is not trimmed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString() + "=" + c.cell.toStdString());
        restart();
        if (c.multiCurrency) {
            objlib::CompanyFileFacts facts;
            facts.prefs.MultiCurrencyOn = true;
            open(facts);
            addItem(u"Widget"_qs);
            addList(app->Customers(), u"Baker"_qs);
        }
        addAccount(u"Discounts"_qs, objlib::Income);
        openInvoice(u"100"_qs, u"Baker"_qs, 40);
        options.RecPayAutoApply = c.autoApplyOption;
        QStringList captions{u"Customer"_qs, u"Check Number"_qs, u"Amount"_qs, u"Discount Account"_qs};
        QStringList cells{u"Baker"_qs, u"77"_qs, u"25.50"_qs, u"Discounts"_qs};
        if (c.caption == u"Discount Amount") {
            captions << kApply;
            cells << u"100"_qs;
        }
        const qsizetype at = captions.indexOf(c.caption);
        if (at >= 0)
            cells[at] = c.cell;
        else {
            captions << c.caption;
            cells << c.cell;
        }
        fg3 = mappedGrid(captions, {cells});
        ASSERT_TRUE(import());
        const auto saved = all(u"ReceivePayment"_qs);
        ASSERT_EQ(saved.size(), 1u) << rowStatuses().join(u'|').toStdString();
        if (c.member == u"applied") {
            ASSERT_EQ(saved[0]->AppliedTo().Count(), 1);
            const objlib::Line& l = *saved[0]->AppliedTo().Item(1);
            EXPECT_EQ(u"%1 %2 %3 %4"_qs.arg(refOf(l.text(u"TxnID")), l.money(u"PaymentAmount").toString(2),
                                            l.money(u"DiscountAmount").toString(2), l.text(u"DiscountAccountName")),
                      c.expected);
            continue;
        }
        const objlib::Value v = saved[0]->get(c.member);
        EXPECT_EQ(v.isSet() ? v.text() : QString(), c.expected);
    }
}

// The payment takes the A/R account of the invoice it pays, the default included, whatever its
// "AR Account" cell named; the invoice is paid and the payment is saved in that account.
TEST_F(ReceivePaymentTest, APaymentTakesTheAccountOfTheInvoiceItPays)
{
    addAccount(u"AR Two"_qs, objlib::AccountsReceivable);
    const objlib::RecordPtr inDefault = openInvoice(u"100"_qs, u"Baker"_qs, 40);
    fg3 = mappedGrid({u"Customer"_qs, u"Check Number"_qs, kApply, u"Amount"_qs, u"AR Account"_qs},
                     {{u"Baker"_qs, u"1"_qs, u"100"_qs, u"25"_qs, u"AR Two"_qs}});

    ASSERT_TRUE(import());

    EXPECT_EQ(rowStatuses(), QStringList{u"Imported"_qs});
    EXPECT_EQ(payments(), QStringList{u"Baker|1|25.00|-|100 25.00 0.00 |"_qs});
    EXPECT_EQ(balance(u"Invoice"_qs, inDefault), u"15.00"_qs);
    expectBooksAddUp();
}

// Above, equal to and below the balance, the discount, the statement-charge fallback and a
// row applied by the company file, each a payment of its own.
TEST_F(ReceivePaymentTest, PaymentsPayTheNamedInvoiceOrChargeCappedAtItsBalance)
{
    addAccount(u"Discounts"_qs, objlib::Income);
    const objlib::RecordPtr i100 = openInvoice(u"100"_qs, u"Baker"_qs, 40);
    const objlib::RecordPtr i200 = openInvoice(u"200"_qs, u"Cole"_qs, 30);
    const objlib::RecordPtr i300 = openInvoice(u"300"_qs, u"Cole"_qs, 60);
    const objlib::RecordPtr charge = openCharge(u"sc-7"_qs, u"Baker"_qs, 12);
    fg3 = mappedGrid(
        {u"Customer"_qs, u"Check Number"_qs, kApply, u"Amount"_qs, u"Discount Amount"_qs, u"Discount Account"_qs},
        {{u"Baker"_qs, u"1"_qs, u"100"_qs, u"50"_qs, u"5"_qs, u"Discounts"_qs},
         {u"Cole"_qs, u"2"_qs, u"200"_qs, u"30"_qs, u""_qs, u""_qs},
         {u"Cole"_qs, u"3"_qs, u"300"_qs, u"20"_qs, u"5"_qs, u"Discounts"_qs},
         {u"Baker"_qs, u"4"_qs, u"SC-7"_qs, u"12"_qs, u""_qs, u""_qs},
         {u"Cole"_qs, u"5"_qs, u""_qs, u"10"_qs, u""_qs, u""_qs}});
    ASSERT_TRUE(import());

    // The payment left to apply itself says what it paid.
    EXPECT_EQ(rowStatuses(), (QStringList(4, u"Imported"_qs) << importedWith(u"applied itself to Invoice 300 (10.00)"_qs)));
    EXPECT_EQ(payments(), (QStringList{u"Baker|1|50.00|-|100 40.00 0.00 |"_qs, u"Cole|2|30.00|-|200 30.00 0.00 |"_qs,
                                       u"Cole|3|20.00|-|300 20.00 5.00 Discounts|"_qs,
                                       u"Baker|4|12.00|-|sc-7 12.00 0.00 |"_qs, u"Cole|5|10.00|auto|300 10.00 0.00 |"_qs}));
    EXPECT_EQ(balance(u"Invoice"_qs, i100), u"0.00"_qs);
    EXPECT_EQ(balance(u"Invoice"_qs, i200), u"0.00"_qs);
    EXPECT_EQ(balance(u"Invoice"_qs, i300), u"25.00"_qs);
    EXPECT_EQ(balance(u"StatementCharge"_qs, charge), u"0.00"_qs);
}

// A payment left to apply itself pays an open invoice owing exactly its amount before any older
// one; without one it pays the oldest first. Each case on the same three invoices.
TEST_F(ReceivePaymentTest, AutoApplyPaysAnInvoiceOwingTheAmountBeforeTheOldest)
{
    struct Case {
        const char* amount;
        QString applied;  // the payment's applications
        QString balances; // A-1 A-2 A-3 after it
    };
    const std::vector<Case> cases = {
        {"50", u"A-2 50.00 0.00 "_qs, u"100.00 0.00 50.00"_qs},
        {"50.00", u"A-2 50.00 0.00 "_qs, u"100.00 0.00 50.00"_qs},
        // Controls the oldest-first rule already got right: the oldest owes the amount, or none does.
        {"100", u"A-1 100.00 0.00 "_qs, u"0.00 50.00 50.00"_qs},
        {"60", u"A-1 60.00 0.00 "_qs, u"40.00 50.00 50.00"_qs},
        {"120", u"A-1 100.00 0.00 ;A-2 20.00 0.00 "_qs, u"0.00 30.00 50.00"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        restart();
        std::vector<objlib::RecordPtr> open;
        for (const auto& [ref, amount, day] :
             {std::tuple(u"A-1"_qs, 100, 1), std::tuple(u"A-2"_qs, 50, 5), std::tuple(u"A-3"_qs, 50, 9)}) {
            open.push_back(openInvoice(ref, u"Baker"_qs, amount));
            open.back()->set(u"TxnDate", QDate(2026, 3, day));
            ASSERT_TRUE(app->Invoices().Save(open.back()));
        }
        fg3 = rows({{u"Baker"_qs, u"1"_qs, u""_qs, QString::fromLatin1(c.amount)}});
        ASSERT_TRUE(import());
        ASSERT_EQ(payments().size(), 1);
        EXPECT_EQ(payments()[0].section(u'|', 4, 4), c.applied);
        QStringList balances;
        for (const objlib::RecordPtr& inv : open)
            balances << balance(u"Invoice"_qs, inv);
        EXPECT_EQ(balances.join(u' '), c.balances);
    }
}

// "Apply to Invoice" finds the invoice or charge whatever the letter case of either; another
// customer's invoice of that reference in any case is still not this row's.
TEST_F(ReceivePaymentTest, TheReferenceFindsItsInvoiceInAnyLetterCase)
{
    struct Case {
        QString customer, ref;
        QString applied; // "" when the row finds nothing
    };
    const QString missing = u"Could not find matching invoice to apply payment"_qs;
    const std::vector<Case> cases = {
        {u"Baker"_qs, u"C-2"_qs, u"C-2 10.00 0.00 "_qs}, // as stored: right before too
        {u"Baker"_qs, u"c-2"_qs, u"C-2 10.00 0.00 "_qs},   {u"Baker"_qs, u"inv-x"_qs, u"Inv-X 10.00 0.00 "_qs},
        {u"Baker"_qs, u"sc-9"_qs, u"Sc-9 10.00 0.00 "_qs}, {u"Cole"_qs, u"c-2"_qs, u""_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ref.toStdString());
        restart();
        openInvoice(u"C-2"_qs, u"Baker"_qs, 40);
        openInvoice(u"Inv-X"_qs, u"Baker"_qs, 40);
        openCharge(u"Sc-9"_qs, u"Baker"_qs, 40);
        fg3 = rows({{c.customer, u"1"_qs, c.ref, u"10"_qs}});
        ASSERT_TRUE(import());
        if (c.applied.isEmpty()) {
            EXPECT_EQ(rowStatuses(), QStringList{missing});
            EXPECT_TRUE(payments().isEmpty());
            continue;
        }
        EXPECT_EQ(rowStatuses(), QStringList{u"Imported"_qs});
        ASSERT_EQ(payments().size(), 1);
        EXPECT_EQ(payments()[0].section(u'|', 4, 4), c.applied);
    }
}

// A row refused for want of an invoice leaves nothing it made in an unattended run: not its new
// customer, nor its payment method or deposit account, with or without the validate pass. A
// row that goes in keeps what it made.
TEST_F(ReceivePaymentTest, ARefusedPaymentLeavesNoRecordItMade)
{
    struct Case {
        const char* name;
        bool validate;
        QString ref;
        bool imported;
    };
    const std::vector<Case> cases = {
        {"no invoice, import pass alone", false, u"404"_qs, false},
        {"no invoice, validated first", true, u"404"_qs, false},
        {"a payment that goes in", true, u""_qs, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        options.chkValidate.checked = c.validate;
        fg3 = mappedGrid({u"Customer"_qs, u"Check Number"_qs, kApply, u"Amount"_qs, u"Payment Method"_qs, u"Deposit To"_qs},
                         {{u"STRASSE AG"_qs, u"1"_qs, c.ref, u"10"_qs, u"Wire"_qs, u"Sparkasse"_qs}});
        ASSERT_TRUE(import(true));
        EXPECT_EQ(payments().size(), c.imported ? 1 : 0) << rowStatuses().join(u'|').toStdString();
        app->Customers().Clear();
        EXPECT_EQ(app->Customers().Find(u"STRASSE AG"_qs) != nullptr, c.imported);
        EXPECT_EQ(app->PaymentMethods().Find(u"Wire"_qs) != nullptr, c.imported);
        EXPECT_EQ(app->Accounts().Find(u"Sparkasse"_qs) != nullptr, c.imported);
    }
}

// What the company file refuses leaves nothing saved and every balance as it was; the row says
// why. The whole balance with a discount on top is more than the invoice owes; a negative amount
// or discount would raise what the invoice or charge owes.
TEST_F(ReceivePaymentTest, ARefusedPaymentLeavesEveryBalanceAlone)
{
    struct Case {
        const char* name;
        QString ref, amount, discount, why;
    };
    const QString over = u"more than its open balance"_qs;
    const QString negative = u"below zero"_qs;
    const std::vector<Case> cases = {
        {"balance with a discount on top", u"100"_qs, u"40"_qs, u"2"_qs, over},
        {"negative amount on an invoice", u"100"_qs, u"-10"_qs, u""_qs, negative},
        {"amount in brackets on an invoice", u"100"_qs, u"(10)"_qs, u""_qs, negative},
        {"negative discount on an invoice", u"100"_qs, u"10"_qs, u"-5"_qs, negative},
        {"negative amount on a charge", u"sc-7"_qs, u"-10"_qs, u""_qs, negative},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        addAccount(u"Discounts"_qs, objlib::Income);
        const objlib::RecordPtr inv = openInvoice(u"100"_qs, u"Baker"_qs, 40);
        const objlib::RecordPtr charge = openCharge(u"sc-7"_qs, u"Baker"_qs, 12);
        options.chkValidate.checked = false;
        ignoreErrors = true;
        fg3 = mappedGrid(
            {u"Customer"_qs, u"Check Number"_qs, kApply, u"Amount"_qs, u"Discount Amount"_qs, u"Discount Account"_qs},
            {{u"Baker"_qs, u"1"_qs, c.ref, c.amount, c.discount, u"Discounts"_qs}});
        ASSERT_TRUE(import());
        const QStringList statuses = rowStatuses();
        ASSERT_EQ(statuses.size(), 1);
        EXPECT_TRUE(statuses[0].contains(c.why)) << statuses[0].toStdString();
        EXPECT_TRUE(all(u"ReceivePayment"_qs).empty());
        EXPECT_EQ(balance(u"Invoice"_qs, inv), u"40.00"_qs);
        EXPECT_EQ(balance(u"StatementCharge"_qs, charge), u"12.00"_qs);
    }
}

// A reference with no open invoice of the row's customer, nor a charge: logged and counted in
// the wizard and in batch runs; with the log off the box ends the import.
TEST_F(ReceivePaymentTest, AMissingInvoiceIsLoggedOrEndsTheImport)
{
    struct Case {
        const char* name;
        bool log, autoRun;
        bool result;
        QStringList statuses;
        int payments;
    };
    const QString missing = u"Could not find matching invoice to apply payment"_qs;
    const std::vector<Case> cases = {
        {"log on",
         true,
         false,
         true,
         {u"Imported"_qs, missing, importedWith(u"applied itself to Invoice 100 (5.00)"_qs)},
         2},
        {"log on, batch run",
         true,
         true,
         true,
         {u"Imported"_qs, missing, importedWith(u"applied itself to Invoice 100 (5.00)"_qs)},
         2},
        {"log off", false, false, false, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        statusTexts.clear();
        openInvoice(u"100"_qs, u"Baker"_qs, 40);
        openInvoice(u"200"_qs, u"Cole"_qs, 40); // another customer's
        options.chkValidate.checked = false;
        options.chkExceptionFile.checked = c.log;
        fg3 = rows({{u"Baker"_qs, u"1"_qs, u"100"_qs, u"5"_qs},
                    {u"Baker"_qs, u"2"_qs, u"200"_qs, u"5"_qs},
                    {u"Baker"_qs, u"3"_qs, u""_qs, u"5"_qs}});
        EXPECT_EQ(import(c.autoRun), c.result);
        EXPECT_EQ(all(u"ReceivePayment"_qs).size(), std::size_t(c.payments));
        if (c.log) {
            EXPECT_EQ(rowStatuses(), c.statuses);
            EXPECT_TRUE(exceptionsOccurred);
            EXPECT_EQ(statusTexts.contains(u"Processing 2 of 3 Exception - No Matching Invoice"_qs), !c.autoRun)
                << statusTexts.join(u'|').toStdString();
            continue;
        }
        ASSERT_FALSE(prompter.asked().empty());
        EXPECT_EQ(prompter.asked().back().text, u"Could not find an unpaid invoice 200 for Baker"_qs);
        EXPECT_EQ(prompter.asked().back().icon, core::Icon::Critical);
    }
}

// A rerun with skip ticked finds each payment before looking for its invoice, now paid: a
// job's payment too, compared by the job's full name as the payment stores it.
TEST_F(ReceivePaymentTest, ARerunWithSkipFindsEveryPaymentBeforeItsInvoice)
{
    openInvoice(u"100"_qs, u"Baker:Kitchen"_qs, 40);
    openInvoice(u"200"_qs, u"Cole"_qs, 30);
    options.chkExceptionFile.checked = false; // a missing invoice would end the import
    options.chkIgnoreDups.checked = true;
    fg3 = rows({{u"Baker:Kitchen"_qs, u"1"_qs, u"100"_qs, u"40"_qs}, {u"Cole"_qs, u"2"_qs, u"200"_qs, u"30"_qs}});
    ASSERT_TRUE(import());
    ASSERT_EQ(all(u"ReceivePayment"_qs).size(), 2u);

    log.clear();
    prompter.reset();
    EXPECT_TRUE(import());
    EXPECT_EQ(rowStatuses(), QStringList(2, u"Transaction Exists in QuickBooks"_qs));
    EXPECT_EQ(all(u"ReceivePayment"_qs).size(), 2u);
}

// A payment of another customer with the same check number is no duplicate; replace takes
// out only the payment of this customer.
TEST_F(ReceivePaymentTest, ReplaceTakesOutOnlyThisCustomersPayment)
{
    options.chkDeleteDups.checked = true;
    fg3 = rows({{u"Baker"_qs, u"9"_qs, u""_qs, u"5"_qs}, {u"Cole"_qs, u"9"_qs, u""_qs, u"6"_qs}});
    ASSERT_TRUE(import());
    fg3 = rows({{u"Baker"_qs, u"9"_qs, u""_qs, u"7"_qs}});
    ASSERT_TRUE(import());
    EXPECT_EQ(payments(), (QStringList{u"Cole|9|6.00|auto||"_qs, u"Baker|9|7.00|auto||"_qs}));
}

// With the numbering option ticked every payment takes the next number, whatever flag the
// session was left with; the customer's check number stays, so a rerun with skip finds it.
TEST_F(ReceivePaymentTest, TheNumberingOptionNumbersEveryPayment)
{
    for (bool ticked : {true, false}) {
        SCOPED_TRACE(ticked);
        restart();
        options.chkQBInvoiceAssign.checked = ticked;
        app->Session().setAutoAssignFlag(!ticked);
        fg3 = rows({{u"Baker"_qs, u"501"_qs, u""_qs, u"5"_qs}, {u"Cole"_qs, u"502"_qs, u""_qs, u"6"_qs}});
        ASSERT_TRUE(import());
        const auto numbers = [&] {
            QStringList out;
            for (const objlib::RecordPtr& p : all(u"ReceivePayment"_qs))
                out << p->text(u"RefNumber") + u'|' + p->text(u"CheckNumber");
            return out;
        };
        const QStringList first = ticked ? QStringList{u"1|501"_qs, u"2|502"_qs} : QStringList{u"|501"_qs, u"|502"_qs};
        EXPECT_EQ(numbers(), first);

        options.chkIgnoreDups.checked = true;
        log.clear();
        ASSERT_TRUE(import());
        EXPECT_EQ(rowStatuses(), QStringList(2, u"Transaction Exists in QuickBooks"_qs));
        EXPECT_EQ(numbers(), first);
    }
}

// A customer name another list holds: the payment is for the name with "_1", written back.
TEST_F(ReceivePaymentTest, ACustomerNameTakenElsewhereGetsASuffixWrittenBack)
{
    addList(app->Vendors(), u"Dana"_qs);
    fg3 = rows({{u"Dana"_qs, u"1"_qs, u""_qs, u"5"_qs}});
    ASSERT_TRUE(import());
    EXPECT_EQ(fg3.cell(1, u"Customer"_qs), u"Dana_1"_qs);
    EXPECT_EQ(payments(), (QStringList{u"Dana_1|1|5.00|auto||"_qs}));
}

} // namespace
} // namespace hvn::txn::test
