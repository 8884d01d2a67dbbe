// Invoices and credit memos from one file on a temporary company file: the kind letter groups
// the rows with the reference, duplicates are found per kind, each kind keeps its own columns
// and error words, and the session gets the numbering flag and the communication log's name.
#include "txn_invoices/InvoiceFixture.h"

#include "objlib/AppObject.h"

#include <QDir>

namespace hvn::txn::test {

namespace {

using Rows = std::vector<QStringList>;

// Runs both kinds through one grid. Each table case calls fresh() first, so transactions, log
// lines and prompts of one case do not count in the next.
class InvoiceCreditMemo : public InvoiceFixture {
protected:
    void SetUp() override
    {
        InvoiceFixture::SetUp();
        importType = QStringLiteral("Invoice Credit Memo");
        addList(app->Customers(), QStringLiteral("Baker"));
        addItem(QStringLiteral("Widget"), 10);
    }

    // A company file of its own, as a new test would have.
    void fresh(const QString& country = u"US"_qs)
    {
        // Repeating SetUp replaces the company file and puts Baker and Widget on it. Options that
        // SetUp does not assign keep their value from the case before, so a table that varies one
        // has to set it in each case.
        SetUp();
        // SetUp has filled its own company file by now. Opening one for another edition means
        // adding the customer and the item again.
        if (country != u"US") {
            objlib::CompanyFileFacts facts;
            facts.Country = country;
            open(facts);
            addList(app->Customers(), QStringLiteral("Baker"));
            addItem(QStringLiteral("Widget"), 10);
        }
        // The run flags, the prompts and the log belong to the fixture rather than the company
        // file, so they are cleared by hand. A leftover log line would be matched to a row of the
        // next grid.
        exceptionsOccurred = ignoreErrors = false;
        prompter.reset();
        log.clear();
    }

    // Goes through importAll, so with chkValidate ticked, as SetUp leaves it, the rows pass
    // validation before anything is imported.
    bool importRows(const QStringList& captions, const Rows& rows)
    {
        fg3 = mappedGrid(captions, rows);
        return importAll(invoiceCreditMemoSpec());
    }

    // Every saved transaction of both kinds: kind, reference and item-line count, in the order
    // of the company file.
    QStringList savedTxns()
    {
        QStringList out;
        // Invoices are listed before credit memos whatever the order of the rows. "I R1 2" reads
        // as an invoice R1 with two item lines.
        for (auto [m, word] : {std::pair{&app->Invoices(), u"I"_qs}, std::pair{&app->CreditMemos(), u"C"_qs}}) {
            m->Clear();
            // The tilde sorts after ASCII letters and digits, so as the upper end of the range it
            // takes in references such as R1 and 1.
            EXPECT_TRUE(m->Query(QString(), QStringLiteral("~")));
            for (int i = 1; i <= m->Count(); ++i)
                out << QStringLiteral("%1 %2 %3")
                           .arg(word, m->Item(i)->text(u"RefNumber"))
                           .arg(m->Item(i)->ItemLines().Count());
            m->Clear();
        }
        return out;
    }
};

// Rows in the tables below give their cells in this order: kind, reference, customer, item, price.
const QStringList kCaptions{u"Transaction Type (I/C)"_qs, u"RefNumber"_qs, u"Customer"_qs, u"Item"_qs, u"Price"_qs};

TEST_F(InvoiceCreditMemo, TheKindLetterAndTheReferenceGroupTheRows)
{
    struct Case {
        const char* name;
        Rows rows; // kind and reference; every row sells one Widget to Baker
        QStringList saved;
        QStringList statuses;
    };
    const QString ok = kImportedStatus;
    const std::vector<Case> cases = {
        {"I, I, C, I sharing a reference",
         {{u"I"_qs, u"R1"_qs}, {u"I"_qs, u"R1"_qs}, {u"C"_qs, u"R1"_qs}, {u"I"_qs, u"R1"_qs}},
         {u"I R1 2"_qs, u"I R1 1"_qs, u"C R1 1"_qs},
         {ok, ok, ok, ok}},
        {"I, i and Invoice are one invoice",
         {{u"I"_qs, u"R1"_qs}, {u"i"_qs, u"R1"_qs}, {u"Invoice"_qs, u"R1"_qs}},
         {u"I R1 3"_qs},
         {ok, ok, ok}},
        {"I then X are two invoices", {{u"I"_qs, u"R1"_qs}, {u"X"_qs, u"R1"_qs}}, {u"I R1 1"_qs, u"I R1 1"_qs}, {ok, ok}},
        {"c, C with blanks and Credit are one credit memo",
         {{u"c"_qs, u"R2"_qs}, {u"  C "_qs, u"R2"_qs}, {u"Credit"_qs, u"R2"_qs}},
         {u"C R2 3"_qs},
         {ok, ok, ok}},
        {"a blank kind is an invoice", {{u""_qs, u"R3"_qs}, {u"C"_qs, u"R3"_qs}}, {u"I R3 1"_qs, u"C R3 1"_qs}, {ok, ok}},
        {"a first row without reference or kind starts nothing",
         {{u""_qs, u""_qs}, {u""_qs, u""_qs}, {u"C"_qs, u"R4"_qs}},
         {u"C R4 1"_qs},
         {noKeyStatus(u"RefNumber"_qs), noKeyStatus(u"RefNumber"_qs), ok}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        Rows rows;
        // Cases give just the kind and the reference; the other three columns are the same for
        // every row.
        for (const QStringList& r : c.rows)
            rows.push_back(r + QStringList{u"Baker"_qs, u"Widget"_qs, u"10"_qs});

        EXPECT_TRUE(importRows(kCaptions, rows));

        QStringList saved = savedTxns();
        EXPECT_EQ(saved, c.saved);
        // rowStatuses also sets extraLines, so the count on the next line is valid only after this
        // call. Rows with equal cells take their statuses in log order.
        EXPECT_EQ(rowStatuses(), c.statuses);
        EXPECT_EQ(extraLines, 0);
        EXPECT_TRUE(questions().isEmpty()) << questions().join(u'|').toStdString();
    }
}

// Both kinds use the reference R1, so a duplicate search that ignored the kind would stop or
// replace the wrong transaction.
TEST_F(InvoiceCreditMemo, DuplicatesAreFoundAndReplacedPerKind)
{
    struct Case {
        const char* name;
        bool skip;
        // Functions are stored rather than managers because fresh() opens a new company file for
        // each case, and a manager taken earlier would belong to the old one.
        std::vector<objlib::TxnManager* (*)(objlib::AppObject&)> onFile; // one-line transactions R1
        Rows rows;
        QStringList saved;
        QStringList statuses;
    };
    // Without captures these lambdas convert to the plain function pointers that onFile holds.
    // Inside this test the name hides the fixture's invoices method.
    const auto invoices = [](objlib::AppObject& a) { return &a.Invoices(); };
    const auto credits = [](objlib::AppObject& a) { return &a.CreditMemos(); };
    const QStringList i1{u"I"_qs, u"R1"_qs, u"Baker"_qs, u"Widget"_qs, u"10"_qs};
    const QStringList c1{u"C"_qs, u"R1"_qs, u"Baker"_qs, u"Widget"_qs, u"10"_qs};
    // The line count shows which transaction survived. In the replace case two credit memo rows
    // meet a one-line credit memo on file, and "C R1 2" means the new one took its place, while "I
    // R1 1" is the untouched invoice.
    const std::vector<Case> cases = {
        {"skip: a credit memo on file stops only credit-memo rows",
         true,
         {credits},
         {i1, c1},
         {u"I R1 1"_qs, u"C R1 1"_qs},
         {kImportedStatus, kExistsStatus}},
        {"skip: an invoice on file stops only invoice rows",
         true,
         {invoices},
         {c1, i1},
         {u"I R1 1"_qs, u"C R1 1"_qs},
         {kImportedStatus, kExistsStatus}},
        {"replace: the credit memo is replaced, the invoice kept",
         false,
         {invoices, credits},
         {c1, c1},
         {u"I R1 1"_qs, u"C R1 2"_qs},
         {kImportedStatus, kImportedStatus}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        // Puts the transactions on file directly through the managers, before the import and
        // without leaving anything in its log.
        for (auto managerOf : c.onFile) {
            objlib::TxnManager* m = managerOf(*app);
            m->Clear();
            objlib::RecordPtr r = m->New();
            r->set(u"CustomerName", u"Baker"_qs);
            r->set(u"RefNumber", u"R1"_qs);
            r->ItemLines().Add().set(u"ItemName", u"Widget"_qs);
            ASSERT_TRUE(m->Save(r)) << m->Errors().messages().join(u';').toStdString();
        }
        // Exactly one of the two duplicate options is on in each case, and both are assigned
        // because fresh() does not reset them.
        options.chkIgnoreDups.checked = c.skip;
        options.chkDeleteDups.checked = !c.skip;

        EXPECT_TRUE(importRows(kCaptions, c.rows));

        EXPECT_EQ(savedTxns(), c.saved);
        EXPECT_EQ(rowStatuses(), c.statuses);
        // A skipped duplicate counts as an exception; a replaced one does not.
        EXPECT_EQ(exceptionsOccurred, c.skip);
    }
}

// Both rows carry the same cells apart from kind, memo and shipping price, so any other difference
// between the saved transactions comes from the kind.
TEST_F(InvoiceCreditMemo, EachKindTakesItsOwnColumns)
{
    // A CA company: VAT on invoices only; the A/R account by the customer's currency alone.
    fresh(u"CA"_qs);
    options.NonUSARAccount = true;
    options.chkEcom.checked = true;
    options.ShipItem = u"Shipping"_qs;
    options.txtQBShipItem = u"Shipping"_qs;
    options.txtQBShipAccount = u"Freight"_qs;
    const QStringList captions{
        u"Transaction Type (I/C)"_qs, u"RefNumber"_qs,       u"Customer"_qs,   u"Item"_qs, u"Price"_qs,
        u"AmountIncludesVAT"_qs,      u"Is Tax Included"_qs, u"AR Account"_qs, u"Memo"_qs, u"Shipping"_qs};
    EXPECT_TRUE(importRows(captions, {{u"I"_qs, u"R1"_qs, u"Baker"_qs, u"Widget"_qs, u"10"_qs, u"Yes"_qs, u"Yes"_qs,
                                       u"Nowhere AR"_qs, u"inv"_qs, u"4"_qs},
                                      {u"C"_qs, u"R1"_qs, u"Baker"_qs, u"Widget"_qs, u"10"_qs, u"Yes"_qs, u"Yes"_qs,
                                       u"Nowhere AR"_qs, u"credit"_qs, u"3"_qs}}));
    // Two lines each means the item and the shipping charge. The check has to stop the test here,
    // since front() below must not be called on an empty list.
    ASSERT_EQ(savedTxns(), (QStringList{u"I R1 2"_qs, u"C R1 2"_qs})) << questions().join(u'|').toStdString();

    const objlib::RecordPtr inv = invoices(u"R1"_qs).front();
    const objlib::RecordPtr credit = saved(app->CreditMemos(), u"R1"_qs).front();
    struct Member {
        const char16_t* name;
        QString invoice, credit;
    };
    // Is Tax Included holds Yes in both rows yet stays unset even on the invoice, unlike the plain
    // invoice import, where a CA file takes it. "Nowhere AR" is ignored on both kinds.
    const std::vector<Member> members = {
        {u"Memo", u"inv"_qs, u"credit"_qs},
        {u"AmountIncludesVAT", u"true"_qs, u"unset"_qs},
        {u"IsTaxIncluded", u"unset"_qs, u"unset"_qs},
        {u"ARAccountName", u"unset"_qs, u"unset"_qs},
    };
    // Asks isSet first, so that a flag stored as false is not mistaken for one that was left
    // alone. Wrapping the name in QStringView compares its characters, not the pointers.
    const auto shown = [](const objlib::RecordPtr& r, const char16_t* m) {
        const bool isFlag = QStringView(m) != u"Memo" && QStringView(m) != u"ARAccountName";
        if (!r->isSet(m))
            return u"unset"_qs;
        return isFlag ? (r->flag(m) ? u"true"_qs : u"false"_qs) : r->text(m);
    };
    for (const Member& m : members) {
        SCOPED_TRACE(QString::fromUtf16(m.name).toStdString());
        EXPECT_EQ(shown(inv, m.name), m.invoice);
        EXPECT_EQ(shown(credit, m.name), m.credit);
    }
    EXPECT_EQ(lineItems(inv), (QStringList{u"Widget"_qs, u"Shipping"_qs}));
    EXPECT_EQ(lineItems(credit), (QStringList{u"Widget"_qs, u"Shipping"_qs}));
}

// Covers two points of failure: a price of 1e15 converts to a number but is refused when the
// transaction is saved, while "ten" already fails to convert. Either way the whole transaction is
// dropped and the import goes on to the next one.
TEST_F(InvoiceCreditMemo, ErrorsNameTheKindThatFailedAndDropItsTransaction)
{
    struct Case {
        const char* name;
        Rows rows;
        // Just the start is compared; for a refused save it names the kind that failed.
        QString begins; // of the failing row's status
        QStringList saved;
        int failing = 1; // the row that fails; the other rows of its transaction name it
    };
    const std::vector<Case> cases = {
        {"a credit memo the company file refuses",
         {{u"C"_qs, u"R1"_qs, u"Baker"_qs, u"Widget"_qs, u"1e15"_qs},
          {u"I"_qs, u"R2"_qs, u"Baker"_qs, u"Widget"_qs, u"10"_qs}},
         u"Credit Memos  3"_qs,
         {u"I R2 1"_qs}},
        {"an invoice the company file refuses",
         {{u"I"_qs, u"R1"_qs, u"Baker"_qs, u"Widget"_qs, u"1e15"_qs},
          {u"C"_qs, u"R2"_qs, u"Baker"_qs, u"Widget"_qs, u"10"_qs}},
         u"Invoices  3"_qs,
         {u"C R2 1"_qs}},
        {"a cell that does not convert on a pending credit memo",
         {{u"C"_qs, u"R1"_qs, u"Baker"_qs, u"Widget"_qs, u"10"_qs},
          {u"C"_qs, u"R1"_qs, u"Baker"_qs, u"Widget"_qs, u"ten"_qs},
          {u"I"_qs, u"R2"_qs, u"Baker"_qs, u"Widget"_qs, u"10"_qs}},
         u"Type mismatch"_qs,
         {u"I R2 1"_qs},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        // Comes after fresh(), which ticks validation again. With it off, the errors arise in the
        // import pass itself.
        options.chkValidate.checked = false;

        EXPECT_TRUE(importRows(kCaptions, c.rows));

        EXPECT_EQ(savedTxns(), c.saved);
        const QStringList statuses = rowStatuses();
        ASSERT_EQ(statuses.size(), qsizetype(c.rows.size()));
        // Stops before the last row, which belongs to the other transaction and must be imported.
        // In the third case row 2 fails, so row 1, already pending under the same reference, gets
        // the status that points to row 2.
        for (int r = 1; r < int(statuses.size()); ++r) {
            if (r == c.failing)
                EXPECT_TRUE(statuses[r - 1].startsWith(c.begins)) << statuses[r - 1].toStdString();
            else
                EXPECT_EQ(statuses[r - 1], failedRowStatus(c.failing));
        }
        EXPECT_EQ(statuses.back(), kImportedStatus);
        ASSERT_EQ(prompter.asked().size(), 2u) << "the question, then the summary";
        EXPECT_EQ(prompter.asked().front().title, u"Error in frmVizad: Function WriteInvoiceCreditMemo"_qs);
        EXPECT_TRUE(exceptionsOccurred);
    }
}

// The numbered columns may be present in a file with credit memos as long as their cells are
// blank: R2 is saved with its one line, while R3 is refused because it fills them. Invoice R1 gets
// Gizmo as a second line.
TEST_F(InvoiceCreditMemo, NumberedItemColumnsAddInvoiceLinesAndAreRefusedOnCreditMemos)
{
    options.chkEcom.checked = true;
    options.FileType = 1;
    const QStringList captions = kCaptions + QStringList{u"Item1"_qs, u"Quantity1"_qs, u"Price1"_qs};
    EXPECT_TRUE(
        importRows(captions, {{u"I"_qs, u"R1"_qs, u"Baker"_qs, u"Widget"_qs, u"10"_qs, u"Gizmo"_qs, u"2"_qs, u"3"_qs},
                              {u"C"_qs, u"R2"_qs, u"Baker"_qs, u"Widget"_qs, u"10"_qs, u""_qs, u""_qs, u""_qs},
                              {u"C"_qs, u"R3"_qs, u"Baker"_qs, u"Widget"_qs, u"10"_qs, u"Gizmo"_qs, u"1"_qs, u"3"_qs}}));

    EXPECT_EQ(savedTxns(), (QStringList{u"I R1 2"_qs, u"C R2 1"_qs}));
    const QStringList statuses = rowStatuses();
    ASSERT_EQ(statuses.size(), 3);
    EXPECT_EQ(statuses.mid(0, 2), (QStringList{kImportedStatus, kImportedStatus}));
    EXPECT_EQ(statuses.at(2), u"A Credit Memo takes no numbered item columns"_qs);
}

TEST_F(InvoiceCreditMemo, TheSessionNumbersBothKindsAndNamesTheLogAfterTheType)
{
    for (const bool logError : {false, true}) {
        SCOPED_TRACE(logError);
        fresh();
        options.chkQBInvoiceAssign.checked = true;
        options.LogError = logError;
        // Both session values start out wrong on purpose, so the test fails if the writer leaves
        // either one alone.
        app->Session().setAutoAssignFlag(false); // what an earlier import left
        app->Session().setLogFile(u"/elsewhere/Invoice Error Log.txt"_qs);
        const QString folder = QDir::temp().filePath(u"data"_qs);
        // Builds the environment here instead of using importAll, because the data folder that the
        // log's path is made from must be set on it.
        WriterEnv e = env();
        e.dataFolder = folder;
        fg3 = mappedGrid(kCaptions, {{u"I"_qs, u"R1"_qs, u"Baker"_qs, u"Widget"_qs, u"10"_qs},
                                     {u"C"_qs, u"R1"_qs, u"Baker"_qs, u"Widget"_qs, u"10"_qs},
                                     {u"I"_qs, u"R2"_qs, u"Baker"_qs, u"Widget"_qs, u"10"_qs}});

        EXPECT_TRUE(WriteInvoiceCreditMemo(e, false));

        // With logging off the old file name has to be emptied, not just left unused.
        EXPECT_EQ(app->Session().LogFile(),
                  logError ? QDir(folder).filePath(u"Invoice Credit Memo Error Log.txt"_qs) : QString());
        QStringList refs = savedTxns();
        // Sorting puts the credit memo first. Each kind counts from 1 on its own, so invoice 1 and
        // credit memo 1 exist side by side, and R1 and R2 serve to group the rows without being
        // saved.
        refs.sort();
        EXPECT_EQ(refs, (QStringList{u"C 1 1"_qs, u"I 1 1"_qs, u"I 2 1"_qs})) << "the file's references are never sent";
    }
}

} // namespace

} // namespace hvn::txn::test
