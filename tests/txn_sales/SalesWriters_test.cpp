// Estimates, sales orders and sales receipts through the frame on a temporary company file:
// a fixture of two transactions through both passes, the columns each kind takes and those
// it leaves alone, numbering, duplicates and the errors of the company file.
#include "txn_sales/SalesFixture.h"

#include <sqlite3.h>

namespace hvn::txn::test {

namespace {

// Runs the writers of salesKinds() through one shared set of tests, so a rule that differs between
// estimates, sales orders and sales receipts shows up as a condition on the kind. A test prepares
// the company's lists, the options and the grid fg3, calls importKind(), then reads the result
// back through saved() or one(). What the user would see is checked separately, in rowStatuses(),
// questions() and the prompter's texts. The grid, options, log and prompter are fixture state, so
// a test that imports more than once has to clear what it counts again. use() has to come before
// importKind() and manager(), which both go through the kind pointer.
const QString kSales = QStringLiteral(HVN_SOURCE_DIR "/tests/batch/fixtures/sales.csv");

class SalesKindTest : public SalesFixture, public ::testing::WithParamInterface<SalesKind> {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then the kind is chosen. Until use() runs, kind is
        // null and importKind() would dereference it. use() keeps the address of the parameter,
        // not a copy, which works because googletest keeps the parameter alive for the whole test.
        SalesFixture::SetUp();
        use(GetParam());
    }
};

TEST_P(SalesKindTest, TwoTransactionsThroughBothPassesOneWithANewCustomerAndItem)
{
    // Only Ann Baker and Widget exist beforehand, so finding Newco Ltd and Gizmo afterwards proves
    // that the import itself made them.
    addList(app->Customers(), QStringLiteral("Ann Baker"));
    addItem(QStringLiteral("Widget"), 10);
    fg3 = csvGrid(kSales);

    EXPECT_TRUE(importKind());

    const objlib::RecordPtr first = one(QStringLiteral("S-1"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(u"CustomerName"), QStringLiteral("Ann Baker"));
    EXPECT_EQ(lineItems(first), (QStringList{u"Widget"_qs, u"Widget"_qs}));
    // Item() counts from 1, so Item(2) is the second line of S-1, made from the second row with
    // that reference.
    EXPECT_EQ(first->ItemLines().Item(2)->text(u"Desc"), QStringLiteral("Second widget"));
    EXPECT_EQ(first->money(u"TotalAmount"), core::Money::parse(QStringLiteral("30.00")));
    EXPECT_EQ(first->date(u"TxnDate"), QDate(2026, 3, 1));
    const objlib::RecordPtr second = one(QStringLiteral("S-2"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text(u"CustomerName"), QStringLiteral("Newco Ltd"));
    EXPECT_EQ(second->money(u"TotalAmount"), core::Money::parse(QStringLiteral("29.00")));
    EXPECT_NE(app->Customers().Find(QStringLiteral("Newco Ltd")), nullptr);
    EXPECT_NE(app->Items().Find(QStringLiteral("Gizmo")), nullptr);
    // Guards against a writer that saves its transaction under the invoice kind.
    EXPECT_EQ(app->Invoices().Count(), 0);

    EXPECT_EQ(rowStatuses(), QStringList(3, kImportedStatus));
    EXPECT_EQ(extraLines, 0);
    EXPECT_TRUE(questions().isEmpty()) << questions().join(u'|').toStdString();
    // last() must not be called on an empty list, so this has to stop the test rather than just
    // record a failure.
    ASSERT_FALSE(prompter.texts().isEmpty());
    EXPECT_EQ(prompter.texts().last(), summaryText(importType, false, false));
}

TEST_P(SalesKindTest, AutoAssignNumbersEveryTransactionWhateverTheSessionWasLeftWith)
{
    options.chkQBInvoiceAssign.checked = true;
    app->Session().setAutoAssignFlag(false); // what a package of version 4 or more left
    fg3 = csvGrid(kSales);

    EXPECT_TRUE(importKind());

    objlib::TxnManager& m = manager();
    m.Clear();
    // An empty lower bound with the upper bound "zzz" takes in both the assigned numbers and the
    // file's own S- references, so a reference sent by mistake would show up in refs as well.
    ASSERT_TRUE(m.Query(QString(), QStringLiteral("zzz")));
    QStringList refs;
    for (int i = 1; i <= m.Count(); ++i)
        refs << m.Item(i)->text(u"RefNumber");
    m.Clear();
    // Sorted so that the check doesn't depend on the order in which the query returns the
    // transactions.
    refs.sort();
    EXPECT_EQ(refs, (QStringList{u"1"_qs, u"2"_qs})) << "grouped by the file's references, numbered by the file";
    EXPECT_TRUE(saved(QStringLiteral("S-1")).empty()) << "the reference cell is never sent";
}

TEST_P(SalesKindTest, ColumnsOfOtherKindsHaveNoEffect)
{
    addList(app->Customers(), QStringLiteral("Ann"));
    options.ItemAcct = true;
    options.chkEnableCCFields.checked = false;
    const QStringList captions = {u"RefNumber"_qs,  u"Customer"_qs,          u"Item"_qs,         u"Price"_qs,
                                  u"AR Account"_qs, u"Item Account"_qs,      u"Is Pending"_qs,   u"Terms"_qs,
                                  u"PO Number"_qs,  u"Payment Method"_qs,    u"Check Number"_qs, u"Deposit To"_qs,
                                  u"Markup"_qs,     u"Markup Is Percent"_qs, u"Service Date"_qs, u"Ship Date"_qs,
                                  u"ShipTo City"_qs};
    // One row fills a column for every caption. Names such as "Odd AR", "Net 99", "Barter" and
    // "Jar" are new to the company, so whether a list holds them afterwards tells whether the
    // writer used that cell.
    fg3 = mappedGrid(captions, {{u"X-1"_qs, u"Ann"_qs, u"Bolt"_qs, u"3"_qs, u"Odd AR"_qs, u"Odd Income"_qs, u"yes"_qs,
                                 u"Net 99"_qs, u"PO-7"_qs, u"Barter"_qs, u"C-12"_qs, u"Jar"_qs, u"12.5"_qs, u"y"_qs,
                                 u"03/05/2026"_qs, u"03/06/2026"_qs, u"Leeds"_qs}});

    ASSERT_TRUE(importKind());
    const objlib::RecordPtr t = one(QStringLiteral("X-1"));
    ASSERT_NE(t, nullptr);
    const objlib::Line& line = *t->ItemLines().Item(1);
    // The expectations below compare this with literal names. Changing a name in salesKinds()
    // without changing them here would flip the conditions, for example making a sales receipt
    // expect terms.
    const QString k = QString::fromLatin1(kind->name);
    EXPECT_EQ(app->Accounts().Find(QStringLiteral("Odd AR")), nullptr);
    EXPECT_EQ(app->Accounts().Find(QStringLiteral("Odd Income")), nullptr) << "items are made without an account";
    EXPECT_FALSE(t->isSet(u"ARAccountName"));
    EXPECT_EQ(t->flag(u"IsPending"), k == u"SalesReceipt" && true);
    EXPECT_EQ(app->Terms().Find(QStringLiteral("Net 99")) != nullptr, k != u"SalesReceipt");
    EXPECT_EQ(t->text(u"PONumber"), k == u"SalesReceipt" ? QString() : QStringLiteral("PO-7"));
    EXPECT_EQ(app->PaymentMethods().Find(QStringLiteral("Barter")) != nullptr, k == u"SalesReceipt");
    EXPECT_EQ(t->text(u"CheckNumber"), k == u"SalesReceipt" ? QStringLiteral("C-12") : QString());
    EXPECT_EQ(app->Accounts().Find(QStringLiteral("Jar")) != nullptr, k == u"SalesReceipt");
    EXPECT_EQ(line.isSet(u"Markup"), k == u"Estimate");
    EXPECT_EQ(line.isSet(u"MarkupIsPercent"), k == u"Estimate");
    EXPECT_EQ(line.isSet(u"ServiceDate"), k == u"SalesReceipt");
    EXPECT_EQ(t->isSet(u"ShipDate"), k != u"Estimate");
    // An estimate has no ship-to address: the city reaches the customer record only.
    EXPECT_EQ(t->sub(u"ShipAddress").isSet(u"City"), k != u"Estimate");
}

TEST_P(SalesKindTest, AReferenceOfAnotherKindIsNoDuplicate)
{
    addList(app->Customers(), QStringLiteral("Ann Baker"));
    addItem(QStringLiteral("Widget"), 10);
    // The invoice takes the reference S-1 before the import, with skipping of duplicates ticked.
    // If the duplicate test looked across kinds, the two S-1 rows would be logged as existing
    // instead of imported.
    objlib::RecordPtr inv = invoice(QStringLiteral("Ann Baker"), {QStringLiteral("Widget")});
    inv->set(u"RefNumber", QStringLiteral("S-1"));
    ASSERT_TRUE(app->Invoices().Save(inv));
    options.chkIgnoreDups.checked = true;
    fg3 = csvGrid(kSales);

    EXPECT_TRUE(importKind());
    EXPECT_EQ(saved(QStringLiteral("S-1")).size(), 1u);
    EXPECT_EQ(rowStatuses(), QStringList(3, kImportedStatus));

    // A second run of the same file finds its own kind and skips every reference.
    log.clear();
    // fg3 still holds the same grid, and the log was cleared so that rowStatuses() reports this
    // run alone.
    EXPECT_TRUE(importKind());
    EXPECT_EQ(saved(QStringLiteral("S-1")).size(), 1u);
    EXPECT_EQ(rowStatuses(), QStringList(3, kExistsStatus));
}

// The company file refuses the save itself, an error of the manager rather than of anything
// the writer set: the question names it and every row of the transaction is logged with it.
TEST_P(SalesKindTest, AStorageFailureYieldsAQuestionAndALogLine)
{
    fg3 = csvGrid(kSales);
    options.chkValidate.checked = false;
    sqlite3* db = nullptr;
    // A second connection to the same company file plants the trigger. A trigger is part of the
    // database schema, so it stays in force after this connection closes and fires on the
    // application's own inserts.
    ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse_s2 BEFORE INSERT ON txn WHEN NEW.ref_number = 'S-2' "
                           "BEGIN SELECT RAISE(ABORT, 'disk is full'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    // True although S-2 is refused: a failed transaction is reported through the question, the log
    // and exceptionsOccurred, not through the return value.
    EXPECT_TRUE(importKind());
    EXPECT_EQ(saved(QStringLiteral("S-1")).size(), 1u);
    EXPECT_TRUE(saved(QStringLiteral("S-2")).empty());
    const QStringList asked = questions();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(kind->spec().errorPrefix)) << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains(u"disk is full"_qs)) << asked[0].toStdString();
    const QStringList statuses = rowStatuses();
    ASSERT_EQ(statuses.size(), 3);
    EXPECT_EQ(statuses[0], kImportedStatus);
    // Index 2 is the third data row, the one that belongs to S-2; the first two rows are S-1.
    EXPECT_TRUE(statuses[2].contains(u"disk is full"_qs)) << statuses[2].toStdString();
    // The error text may span lines where it is shown, but a log status has to stay on one line.
    EXPECT_FALSE(statuses[2].contains(u"\r\n"_qs));
    EXPECT_TRUE(exceptionsOccurred);
}

// Two transactions refused for different reasons: each question and log line names its own
// transaction's error only; with the log option off the summary still reports exceptions.
TEST_P(SalesKindTest, ErrorTextsBelongToTheirOwnTransaction)
{
    for (const bool logged : {true, false}) {
        SCOPED_TRACE(logged ? "log on" : "log off");
        // Each round needs a fresh company: with E-3 left over from the first round, the count of
        // one below would fail in the second.
        SetUp();
        use(GetParam());
        options.chkExceptionFile.checked = logged;
        fg3 = mappedGrid({u"RefNumber"_qs, u"Customer"_qs, u"Item"_qs, u"Sales Tax Code"_qs},
                         {{u"E-1"_qs, u"Ann"_qs, u"Bolt"_qs, u"ZZ"_qs},
                          {u"E-2"_qs, u"Ann"_qs, u"Bolt"_qs, u"QQ"_qs},
                          {u"E-3"_qs, u"Ann"_qs, u"Bolt"_qs, u""_qs}});
        // Questions, log and the exception flag are cleared so that the checks below see this
        // round's results alone.
        prompter.reset();
        log.clear();
        exceptionsOccurred = false;
        EXPECT_TRUE(importKind());
        const QStringList asked = questions();
        ASSERT_EQ(asked.size(), 4) << "two in each pass";
        for (int pass = 0; pass < 2; ++pass) {
            // Questions come in row order within a pass, so the four are ZZ, QQ, ZZ, QQ. For pass
            // 1 the indexes are 2 and 3.
            EXPECT_TRUE(asked[2 * pass].contains(u"ZZ"_qs)) << asked[2 * pass].toStdString();
            EXPECT_TRUE(asked[2 * pass + 1].contains(u"QQ"_qs)) << asked[2 * pass + 1].toStdString();
            EXPECT_FALSE(asked[2 * pass + 1].contains(u"ZZ"_qs)) << "nothing carried over";
        }
        EXPECT_TRUE(saved(u"E-1"_qs).empty());
        EXPECT_TRUE(saved(u"E-2"_qs).empty());
        EXPECT_EQ(saved(u"E-3"_qs).size(), 1u);
        EXPECT_TRUE(exceptionsOccurred);
        // The second argument is true here and false in the clean import above: it selects the
        // summary that reports exceptions, expected with the log on or off.
        EXPECT_EQ(prompter.texts().last(), summaryText(importType, true, false));
        if (logged) {
            const QStringList statuses = rowStatuses();
            ASSERT_EQ(statuses.size(), 3);
            EXPECT_TRUE(statuses[0].contains(u"ZZ"_qs) && !statuses[0].contains(u"QQ"_qs)) << statuses[0].toStdString();
            EXPECT_TRUE(statuses[1].contains(u"QQ"_qs) && !statuses[1].contains(u"ZZ"_qs)) << statuses[1].toStdString();
            EXPECT_EQ(statuses[2], kImportedStatus);
        }
    }
}

// Clearing addresses sends a blank cell as " " and a filled one as it is.
TEST_P(SalesKindTest, ClearedAddressesBlankOnlyTheBlankCells)
{
    clearAddrValue = QStringLiteral(" ");
    fg3 = mappedGrid({u"RefNumber"_qs, u"Customer"_qs, u"Item"_qs, u"BillTo Line1"_qs, u"BillTo Line2"_qs},
                     {{u"A-1"_qs, u"Ann"_qs, u"Bolt"_qs, u"2 Elm St"_qs, u""_qs}});
    ASSERT_TRUE(importKind());
    const objlib::RecordPtr t = one(u"A-1"_qs);
    ASSERT_NE(t, nullptr);
    objlib::MemberSet& bill = t->sub(u"BillAddress");
    EXPECT_EQ(bill.text(u"Line1"), u"2 Elm St"_qs);
    EXPECT_EQ(bill.text(u"Line2"), u" "_qs);
    // The grid was given no "BillTo City" caption at all, and the field is still sent as " ", so
    // an absent column counts as blank too.
    EXPECT_EQ(bill.text(u"City"), u" "_qs);
}

// A row that fails drops its whole transaction: nothing of the rows before it is saved, and
// the rows after it with the same reference add nothing.
TEST_P(SalesKindTest, ARowErrorLeavesNothingOfItsTransaction)
{
    // P-1 has a good row, a bad one ("x" as quantity) and another good one. P-2 follows to show
    // that the import recovers with the next reference.
    fg3 = mappedGrid({u"RefNumber"_qs, u"Customer"_qs, u"Item"_qs, u"Quantity"_qs},
                     {{u"P-1"_qs, u"Ann"_qs, u"Bolt"_qs, u"1"_qs},
                      {u"P-1"_qs, u"Ann"_qs, u"Bolt"_qs, u"x"_qs},
                      {u"P-1"_qs, u"Ann"_qs, u"Bolt"_qs, u"3"_qs},
                      {u"P-2"_qs, u"Ann"_qs, u"Bolt"_qs, u"2"_qs}});
    EXPECT_TRUE(importKind());
    EXPECT_TRUE(saved(u"P-1"_qs).empty());
    const objlib::RecordPtr next = one(u"P-2"_qs);
    ASSERT_NE(next, nullptr);
    // A count of 1 shows that no line collected for P-1 leaked into P-2.
    EXPECT_EQ(next->ItemLines().Count(), 1);
    const QStringList statuses = rowStatuses();
    ASSERT_EQ(statuses.size(), 4);
    // The failing row says why; the other rows of its transaction, which row failed.
    EXPECT_TRUE(statuses[1].contains(u"\"x\" in \"Quantity\""_qs)) << statuses[1].toStdString();
    // Row numbers in the status count data rows from 1, while statuses counts from 0:
    // failedRowStatus(2) refers to statuses[1]. Row 1 had nothing wrong itself, yet its status
    // must point to row 2.
    EXPECT_EQ(statuses[0], failedRowStatus(2));
    EXPECT_EQ(statuses[2], failedRowStatus(2));
    EXPECT_EQ(statuses[3], kImportedStatus);
}

// The name becomes part of the test's name, where googletest accepts letters, digits and
// underscores only. That is why it comes from name ("SalesOrder") and not from importType ("Sales
// Order"), which has a space.
INSTANTIATE_TEST_SUITE_P(Kinds, SalesKindTest, ::testing::ValuesIn(salesKinds()),
                         [](const ::testing::TestParamInfo<SalesKind>& i) { return std::string(i.param.name); });

} // namespace
} // namespace hvn::txn::test
