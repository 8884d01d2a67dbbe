// Payments by check number on a company file that holds open invoices, a statement charge, a
// check and a journal entry: each read back from the file after the writer's one pass.
#include "txn/banking/ReceivePayment2Writer.h"
#include "objlib/check/BooksCheck.h"
#include "support/OpenReceivables.h"
#include "txn_banking/BankingFixture.h"

namespace hvn::txn::test {

namespace {

const QString kNoMatch = u"Could not find matching invoice to apply payment"_qs;
const QString kRef = u"Apply to Invoice (blank auto-applies)"_qs;

// A row of a payment file: the cells the cases vary.
struct PayRow {
    QString customer, check, ref, amount, discount = {}, discountAccount = {}, memo = {};
};

class ReceivePayment2Test : public BankingFixture {
protected:
    void SetUp() override
    {
        BankingFixture::SetUp();
        importType = u"Receive Payment"_qs;
        hvn::test::addOpenReceivables(*app);
        for (const char* kind : {"Invoice", "StatementCharge", "Check", "JournalEntry"})
            for (const objlib::RecordPtr& t : all(QString::fromLatin1(kind)))
                refOf.insert(t->TxnID(), t->text(u"RefNumber"));
    }

    // The writer as the dispatch runs it: one call, asked for a validate pass to show that it
    // imports all the same.
    bool importRows(const std::vector<PayRow>& rows, const QStringList& args = {})
    {
        std::vector<QStringList> cells;
        for (const PayRow& r : rows)
            cells.push_back({r.customer, r.check, r.ref, r.amount, r.discount, r.discountAccount, r.memo});
        fg3 = mappedGrid({u"Customer"_qs, u"Check Number"_qs, kRef, u"Amount"_qs, u"Discount Amount"_qs,
                          u"Discount Account"_qs, u"Memo"_qs},
                         cells);
        switches = app::Switches::parse(args);
        WriterEnv e = env();
        e.statusPrefix = u"Processing "_qs;
        e.status = [this](const QString& s) { statusBar = s; };
        e.autoRunMode = batchRun;
        e.dataFolder = u"/data"_qs;
        return WriteReceivePayment2(e, true);
    }

    std::vector<objlib::RecordPtr> payments() { return all(u"ReceivePayment"_qs); }

    // "INV-2 50.00 0.00" per application.
    QStringList applied(const objlib::RecordPtr& payment)
    {
        QStringList out;
        const objlib::LineList& lines = payment->AppliedTo();
        for (int k = 1; k <= lines.Count(); ++k) {
            const objlib::Line& l = *lines.Item(k);
            out << refOf.value(l.text(u"TxnID")) + u' ' + l.money(u"PaymentAmount").toString(2) + u' '
                       + l.money(u"DiscountAmount").toString(2);
        }
        return out;
    }

    // "CUSTOMER CHECK TOTAL" per payment.
    QStringList paymentList()
    {
        QStringList out;
        for (const objlib::RecordPtr& p : payments())
            out << p->text(u"CustomerName") + u' ' + p->text(u"CheckNumber") + u' ' + p->money(u"TotalAmount").toString(2);
        return out;
    }

    QHash<QString, QString> refOf; // TxnID -> reference of what the company file held before
    QString statusBar;
    bool batchRun = false;
};

// Every header cell from the row that opens the payment, read back from the saved payment.
TEST_F(ReceivePayment2Test, HeaderCellsOfTheOpeningRowReachThePayment)
{
    struct Cell {
        QString caption, text, member, readBack;
    };
    const std::vector<Cell> cells = {
        {u"Customer"_qs, u"Acme"_qs, u"CustomerName"_qs, u"Acme"_qs},
        {u"Check Number"_qs, u"2001"_qs, u"CheckNumber"_qs, u"2001"_qs},
        {u"Transaction Date"_qs, u"03/15/2026"_qs, u"TxnDate"_qs, u"2026-03-15"_qs},
        {u"Payment Method"_qs, u"Money Order"_qs, u"PaymentMethodName"_qs, u"Money Order"_qs},
        {u"Deposit To"_qs, u"Till"_qs, u"DepositToAccountName"_qs, u"Till"_qs},
        {u"AR Account"_qs, u"Receivables Two"_qs, u"ARAccountName"_qs, u"Receivables Two"_qs},
        {u"Memo"_qs, u"for March"_qs, u"Memo"_qs, u"for March"_qs},
        {u"Amount"_qs, u"12.5"_qs, u"TotalAmount"_qs, u"12.50"_qs},
        {kRef, u""_qs, u"IsAutoApply"_qs, u"True"_qs},
    };
    QStringList captions, row;
    for (const Cell& c : cells) {
        captions << c.caption;
        row << c.text;
    }
    fg3 = mappedGrid(captions, {row});
    WriterEnv e = env();
    ASSERT_TRUE(WriteReceivePayment2(e, false));
    const auto saved = payments();
    ASSERT_EQ(saved.size(), 1u) << rowStatuses().join(u'|').toStdString();
    for (const Cell& c : cells) {
        SCOPED_TRACE(c.caption.toStdString());
        const objlib::Value v = saved[0]->get(c.member);
        const QString got = c.member == u"TxnDate"     ? v.date().toString(Qt::ISODate)
                          : c.member == u"TotalAmount" ? v.money().toString(2)
                          : c.member == u"IsAutoApply" ? (v.flag() ? u"True"_qs : u"False"_qs)
                                                       : v.text();
        EXPECT_EQ(got, c.readBack);
    }
    // The list records the cells named were made.
    EXPECT_NE(app->PaymentMethods().Find(u"Money Order"_qs), nullptr);
    EXPECT_NE(app->Accounts().Find(u"Till"_qs), nullptr);
    EXPECT_NE(app->Accounts().Find(u"Receivables Two"_qs), nullptr);
}

// What each row's reference finds, and what the payment applies to it.
TEST_F(ReceivePayment2Test, EachRowPaysWhatItsReferenceFinds)
{
    struct Case {
        const char* name;
        std::vector<PayRow> rows;
        QStringList applied;
        QString total;
        bool autoApply;
        QString arAccount = {}; // an invoice's; nothing else changes the payment's
        QString remark = {};    // the first row's, when the payment applied itself
    };
    const std::vector<Case> cases = {
        {"above the balance: the balance, no discount",
         {{u"Acme"_qs, u"1"_qs, u"INV-2"_qs, u"60"_qs, u"5"_qs, u"Sales"_qs}},
         {u"INV-2 50.00 0.00"_qs},
         u"60.00"_qs,
         false,
         u"Accounts Receivable"_qs},
        {"equal to the balance",
         {{u"Acme"_qs, u"1"_qs, u"INV-2"_qs, u"50"_qs}},
         {u"INV-2 50.00 0.00"_qs},
         u"50.00"_qs,
         false,
         u"Accounts Receivable"_qs},
        {"below the balance with a discount",
         {{u"Acme"_qs, u"1"_qs, u"INV-1"_qs, u"40"_qs, u"5"_qs, u"Sales"_qs}},
         {u"INV-1 40.00 5.00"_qs},
         u"40.00"_qs,
         false,
         u"Accounts Receivable"_qs},
        {"a statement charge", {{u"Acme"_qs, u"1"_qs, u"sc-1"_qs, u"30"_qs}}, {u"SC-1 30.00 0.00"_qs}, u"30.00"_qs, false},
        {"a check whose line names a job of the customer",
         {{u"Acme"_qs, u"1"_qs, u"CK-7"_qs, u"25"_qs}},
         {u"CK-7 25.00 0.00"_qs},
         u"25.00"_qs,
         false},
        {"a journal entry whose line names the customer",
         {{u"ACME"_qs, u"1"_qs, u"JE-5"_qs, u"15"_qs}},
         {u"JE-5 15.00 0.00"_qs},
         u"15.00"_qs,
         false},
        {"a blank reference: the oldest open invoice first",
         {{u"Acme"_qs, u"1"_qs, u""_qs, u"100"_qs}},
         {u"INV-1 100.00 0.00"_qs},
         u"100.00"_qs,
         true,
         {},
         u"applied itself to Invoice INV-1 (100.00)"_qs},
        {"rows of one check: one payment, the amounts summed",
         {{u"Acme"_qs, u"1"_qs, u"INV-1"_qs, u"10"_qs},
          {u"Acme"_qs, u"1"_qs, u"INV-2"_qs, u"20"_qs},
          {u"Acme"_qs, u"1"_qs, u""_qs, u""_qs}},
         {u"INV-1 10.00 0.00"_qs, u"INV-2 20.00 0.00"_qs},
         u"30.00"_qs,
         true,
         u"Accounts Receivable"_qs},
        // Earlier rows of the check count against the balance, as pending order lines do.
        {"two rows on one invoice: the second pays what the first left open",
         {{u"Acme"_qs, u"1"_qs, u"INV-1"_qs, u"100.00"_qs}, {u"Acme"_qs, u"1"_qs, u"INV-1"_qs, u"10.00"_qs}},
         {u"INV-1 100.00 0.00"_qs},
         u"110.00"_qs,
         false,
         u"Accounts Receivable"_qs},
        {"two rows on one invoice within its balance",
         {{u"Acme"_qs, u"1"_qs, u"INV-2"_qs, u"40"_qs}, {u"Acme"_qs, u"1"_qs, u"INV-2"_qs, u"30"_qs}},
         {u"INV-2 40.00 0.00"_qs, u"INV-2 10.00 0.00"_qs},
         u"70.00"_qs,
         false,
         u"Accounts Receivable"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        ASSERT_TRUE(importRows(c.rows));
        QStringList statuses(int(c.rows.size()), kImportedStatus);
        if (!c.remark.isEmpty())
            statuses[0] = importedWith(c.remark);
        EXPECT_EQ(rowStatuses(), statuses);
        const auto saved = payments();
        ASSERT_EQ(saved.size(), 1u);
        EXPECT_EQ(applied(saved[0]), c.applied);
        EXPECT_EQ(saved[0]->money(u"TotalAmount").toString(2), c.total);
        EXPECT_EQ(saved[0]->flag(u"IsAutoApply"), c.autoApply);
        EXPECT_EQ(saved[0]->text(u"ARAccountName"), c.arAccount);
        EXPECT_EQ(objlib::checkBooks(*app->companyFile()), QStringList());
    }
}

// Which rows make one payment: a check number and a customer (a job standing for its parent).
// A row without a check number is refused by itself; a new customer keeps the letter case typed.
TEST_F(ReceivePayment2Test, ACheckNumberAndACustomerMakeOnePayment)
{
    const QString noCheck = u"Row %1 has no Check Number: a payment needs one"_qs;
    struct Case {
        const char* name;
        std::vector<PayRow> rows;
        QStringList payments;
        QStringList statuses;
    };
    const std::vector<Case> cases = {
        {"another customer under the same check number",
         {{u"Acme"_qs, u"7"_qs, u"INV-1"_qs, u"10"_qs}, {u"Baker"_qs, u"7"_qs, u"INV-4"_qs, u"20"_qs}},
         {u"Acme 7 10.00"_qs, u"Baker 7 20.00"_qs},
         {kImportedStatus, kImportedStatus}},
        {"a job and its parent in any case",
         {{u"Acme:Job1"_qs, u"7"_qs, u""_qs, u"5"_qs}, {u"acme"_qs, u"7"_qs, u""_qs, u"6"_qs}},
         {u"Acme 7 11.00"_qs},
         {importedWith(u"applied itself to Invoice INV-1 (11.00)"_qs), kImportedStatus}},
        {"blank check numbers",
         {{u"Acme"_qs, u""_qs, u""_qs, u"5"_qs},
          {u"Acme"_qs, u" "_qs, u""_qs, u"6"_qs},
          {u"Acme"_qs, u"8"_qs, u""_qs, u"7"_qs},
          {u"Acme"_qs, u""_qs, u""_qs, u"8"_qs}},
         {u"Acme 8 7.00"_qs},
         {noCheck.arg(1), noCheck.arg(2), importedWith(u"applied itself to Invoice INV-1 (7.00)"_qs), noCheck.arg(4)}},
        {"a new customer", {{u"Dana Fox"_qs, u"9"_qs, u""_qs, u"5"_qs}}, {u"Dana Fox 9 5.00"_qs}, {kImportedStatus}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        ASSERT_TRUE(importRows(c.rows));
        EXPECT_EQ(rowStatuses(), c.statuses);
        EXPECT_EQ(paymentList(), c.payments);
        EXPECT_TRUE(questions().isEmpty()) << questions().join(u'|').toStdString();
    }
    const objlib::RecordPtr dana = app->Customers().Find(u"dana fox"_qs);
    ASSERT_NE(dana, nullptr);
    EXPECT_EQ(dana->FullName(), u"Dana Fox"_qs);
}

// A reference that finds nothing, with the log on, in the wizard and in a batch run: the row
// is logged, and the payment of its check goes with it, as a failing row takes its whole
// transaction: nothing of check 3 is saved, half a payment least of all.
TEST_F(ReceivePayment2Test, AnUnmatchedReferenceDropsItsWholePayment)
{
    for (const bool batch : {false, true}) {
        SCOPED_TRACE(batch ? "batch" : "wizard");
        restart();
        batchRun = batch;
        ASSERT_TRUE(importRows({{u"Acme"_qs, u"3"_qs, u"INV-2"_qs, u"20"_qs, {}, {}, u"first"_qs},
                                {u"Acme"_qs, u"3"_qs, u"INV-9"_qs, u"10"_qs, {}, {}, u"second"_qs},
                                {u"Baker"_qs, u"4"_qs, u"INV-1"_qs, u"5"_qs}}));
        EXPECT_EQ(rowStatuses(), (QStringList{u"Not imported: row 2 of this transaction failed"_qs, kNoMatch, kNoMatch}));
        EXPECT_TRUE(exceptionsOccurred);
        EXPECT_EQ(statusBar, batch ? u"Processing 3 of 3"_qs : u"Processing 3 of 3 Exception - No Matching Invoice"_qs);
        EXPECT_TRUE(questions().isEmpty()) << questions().join(u'|').toStdString();
        EXPECT_TRUE(payments().empty());
    }
}

// With the log off, an unmatched reference ends the import: what was saved stays, the payment
// of its check and the rows below are not imported.
TEST_F(ReceivePayment2Test, AnUnmatchedReferenceWithTheLogOffEndsTheImport)
{
    options.chkExceptionFile.checked = false;
    EXPECT_FALSE(importRows({{u"Acme"_qs, u"1"_qs, u"INV-1"_qs, u"10"_qs},
                             {u"Acme"_qs, u"2"_qs, u"INV-2"_qs, u"5"_qs},
                             {u"Acme"_qs, u"2"_qs, u"NOPE"_qs, u"5"_qs},
                             {u"Baker"_qs, u"3"_qs, u""_qs, u"1"_qs}}));
    EXPECT_EQ(paymentList(), QStringList{u"Acme 1 10.00"_qs});
    ASSERT_FALSE(prompter.asked().empty());
    const core::Message& box = prompter.asked().back();
    EXPECT_EQ(box.text, u"Could not find an unpaid invoice NOPE for Acme"_qs);
    EXPECT_EQ(box.icon, core::Icon::Critical);
    EXPECT_EQ(prompter.asked().size(), 1u) << "no summary after the box";
}

// /RECPAY2_USEJOB: the payment is the job's and matches only the job's invoices; checks and
// journal entries match by the parent either way.
TEST_F(ReceivePayment2Test, TheJobSwitchPaysTheJobItself)
{
    struct Case {
        const char* name;
        QStringList args;
        QString ref;
        QStringList payments;
        QString status;
    };
    const QStringList job{u"/RECPAY2_USEJOB"_qs};
    const std::vector<Case> cases = {
        {"no switch: the parent's invoice", {}, u"INV-1"_qs, {u"Acme 5 10.00"_qs}, kImportedStatus},
        {"switch: the job's invoice", job, u"INV-3"_qs, {u"Acme:Job1 5 10.00"_qs}, kImportedStatus},
        {"switch: the parent's invoice is not the job's", job, u"INV-1"_qs, {}, kNoMatch},
        {"switch: a check naming the job", job, u"CK-7"_qs, {u"Acme:Job1 5 10.00"_qs}, kImportedStatus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        ASSERT_TRUE(importRows({{u"Acme:Job1"_qs, u"5"_qs, c.ref, u"10"_qs}}, c.args));
        EXPECT_EQ(rowStatuses(), QStringList{c.status});
        EXPECT_EQ(paymentList(), c.payments);
    }
}

// A second import of the same file finds the payments this writer saved, a job's payment too.
TEST_F(ReceivePayment2Test, RerunsSkipOrReplaceThePaymentsOfTheFirstImport)
{
    struct Case {
        const char* name;
        QStringList args;
        QString customer;
        bool skip;
        QString status;
        QString first = {}; // the first row's status, when not `status`
    };
    const QStringList job{u"/RECPAY2_USEJOB"_qs};
    const std::vector<Case> cases = {
        {"skip", {}, u"Acme:Job1"_qs, true, kExistsStatus},
        {"skip, job switch", job, u"Acme:Job1"_qs, true, kExistsStatus},
        {"replace",
         {},
         u"Acme:Job1"_qs,
         false,
         kImportedStatus,
         importedWith(u"applied itself to Invoice INV-1 (12.00)"_qs)},
        {"replace, job switch", job, u"Acme:Job1"_qs, false, kImportedStatus,
         importedWith(u"applied itself to Invoice INV-3 (12.00)"_qs)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        const std::vector<PayRow> rows = {{c.customer, u"6"_qs, u""_qs, u"10"_qs}, {c.customer, u"6"_qs, u""_qs, u"2"_qs}};
        ASSERT_TRUE(importRows(rows, c.args));
        const QString first = payments().at(0)->TxnID();
        log.clear();
        options.chkIgnoreDups.checked = c.skip;
        options.chkDeleteDups.checked = !c.skip;
        ASSERT_TRUE(importRows(rows, c.args));
        EXPECT_EQ(rowStatuses(), (QStringList{c.first.isEmpty() ? c.status : c.first, c.status}));
        const auto saved = payments();
        ASSERT_EQ(saved.size(), 1u);
        EXPECT_EQ(saved[0]->TxnID() == first, c.skip);
        EXPECT_EQ(saved[0]->money(u"TotalAmount").toString(2), u"12.00"_qs);
    }
}

// A discount that with its amount overpays the invoice: the company file refuses the payment,
// the question names it as the payment writer's and every row of the payment says why.
TEST_F(ReceivePayment2Test, ARefusedPaymentIsAskedAboutAndItsRowsSayWhy)
{
    ASSERT_TRUE(importRows({{u"Acme"_qs, u"1"_qs, u"INV-2"_qs, u"40"_qs, u"20"_qs, u"Sales"_qs},
                            {u"Acme"_qs, u"1"_qs, u"INV-1"_qs, u"10"_qs},
                            {u"Baker"_qs, u"2"_qs, u"INV-4"_qs, u"5"_qs}}));
    EXPECT_EQ(paymentList(), QStringList{u"Baker 2 5.00"_qs});
    ASSERT_EQ(questions().size(), 1);
    EXPECT_TRUE(questions().front().startsWith(u"\r\nReceive Payments  "_qs)) << questions().front().toStdString();
    EXPECT_EQ(prompter.asked().front().title, u"Error in frmVizad: Function WriteReceivePayment"_qs);
    const QStringList statuses = rowStatuses();
    EXPECT_TRUE(statuses[0].contains(u"more than its open balance"_qs)) << statuses[0].toStdString();
    EXPECT_EQ(statuses[1], statuses[0]);
    EXPECT_EQ(statuses[2], kImportedStatus);
}

// The session's communication log is named after the import type while the error log is on,
// and cleared otherwise, whatever an earlier import left.
TEST_F(ReceivePayment2Test, TheCommunicationLogIsNamedAfterTheTypeOrCleared)
{
    for (const bool logError : {true, false}) {
        SCOPED_TRACE(logError);
        app->Session().setLogFile(u"/elsewhere/Invoice Error Log.txt"_qs);
        options.LogError = logError;
        ASSERT_TRUE(importRows({{u"Acme"_qs, u"1"_qs, u""_qs, u"1"_qs}}));
        EXPECT_EQ(app->Session().LogFile(),
                  logError ? QDir(u"/data"_qs).filePath(u"Receive Payment Error Log.txt"_qs) : QString());
    }
}

// With the auto-assign option ticked every payment takes the company file's next number,
// whatever the session's flag was left at; the check numbers of the file only group the rows.
TEST_F(ReceivePayment2Test, AutoAssignNumbersEveryPayment)
{
    for (const bool assign : {true, false}) {
        SCOPED_TRACE(assign);
        restart();
        app->Session().setAutoAssignFlag(!assign);
        options.chkQBInvoiceAssign.checked = assign;
        ASSERT_TRUE(importRows({{u"Acme"_qs, u"11"_qs, u""_qs, u"1"_qs},
                                {u"Acme"_qs, u"11"_qs, u""_qs, u"2"_qs},
                                {u"Baker"_qs, u"12"_qs, u""_qs, u"1"_qs}}));
        EXPECT_EQ(paymentList(), (QStringList{u"Acme 11 3.00"_qs, u"Baker 12 1.00"_qs}));
        QStringList numbers;
        for (const objlib::RecordPtr& p : payments())
            numbers << p->text(u"RefNumber");
        EXPECT_EQ(numbers, assign ? (QStringList{u"1"_qs, u"2"_qs}) : (QStringList{u""_qs, u""_qs}));
    }
}

} // namespace

} // namespace hvn::txn::test
