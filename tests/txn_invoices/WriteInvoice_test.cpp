// The invoice writer through the frame on a temporary company file: a whole import of a small
// file, duplicates skipped or replaced, the customer name clash, every row's status.
#include "txn_invoices/InvoiceFixture.h"

#include "core/Text.h"

namespace hvn::txn::test {

namespace {

// Runs the invoice writer over small grids and checks what is left behind: the invoices read back,
// the status of the rows, the messages and the fixture's flags. A test seeds the lists, sets the
// options and fills fg3 before it calls importAll, which works from that state. With validation
// on, the grid is gone through twice, first to validate and then to save; tests that untick
// chkValidate go straight to saving and so seed the names they need. The afterRow hook lets a test
// step in between rows, to stop the run or to act as a second user of the file.
const QString kMismatch = QStringLiteral("Type mismatch: \"31/02/2024\" in \"Transaction Date\" does not convert");

class WriteInvoiceTest : public InvoiceFixture {
protected:
    // Sets up the books that invoices.csv is run against: Ann Baker, Carl Dean and Widget are
    // known, while Newco Ltd, Gadget and Gizmo are left for the import to make. Invoice 900 is
    // saved so that the file's own 900 meets a duplicate. The function returns void because
    // ASSERT_TRUE needs that.
    void seed()
    {
        addList(app->Customers(), QStringLiteral("Ann Baker"));
        addList(app->Customers(), QStringLiteral("Carl Dean"));
        addItem(QStringLiteral("Widget"), 10);
        objlib::RecordPtr old = invoice(QStringLiteral("Carl Dean"), {QStringLiteral("Widget")});
        old->set(u"RefNumber", QStringLiteral("900"));
        ASSERT_TRUE(app->Invoices().Save(old));
    }
};

TEST_F(WriteInvoiceTest, FileOfInvoicesEndsWithOneStatusPerRowAndTheSummary)
{
    seed();
    options.chkIgnoreDups.checked = true;
    fg3 = csvGrid(QStringLiteral(HVN_SOURCE_DIR "/tests/txn_invoices/fixtures/invoices.csv"));

    EXPECT_TRUE(importAll());

    const auto first = invoices(QStringLiteral("1001"));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->text(u"CustomerName"), QStringLiteral("Ann Baker"));
    EXPECT_EQ(lineItems(first[0]), (QStringList{u"Widget"_qs, u"Gadget"_qs, u"Widget"_qs}));
    EXPECT_EQ(first[0]->ItemLines().Item(2)->text(u"Desc"), QStringLiteral("Small gadget"));
    EXPECT_EQ(first[0]->money(u"TotalAmount"), core::Money::parse(QStringLiteral("75.50")));
    EXPECT_EQ(invoices(QStringLiteral("900")).size(), 1u) << "the existing invoice is skipped, not doubled";
    // The bad date costs the whole invoice: nothing of 1002 is saved, yet 1003 after it goes
    // through.
    EXPECT_TRUE(invoices(QStringLiteral("1002")).empty());
    const auto third = invoices(QStringLiteral("1003"));
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(third[0]->text(u"CustomerName"), QStringLiteral("Newco Ltd"));
    EXPECT_NE(app->Customers().Find(QStringLiteral("Newco Ltd")), nullptr);
    EXPECT_NE(app->Items().Find(QStringLiteral("Gizmo")), nullptr);

    // Three rows of 1001, then one row each for 900, 1002 and 1003, make the six statuses in grid
    // order.
    EXPECT_EQ(rowStatuses(), (QStringList{u"Imported"_qs, u"Imported"_qs, u"Imported"_qs,
                                          u"Transaction Exists in QuickBooks"_qs, kMismatch, u"Imported"_qs}));
    EXPECT_EQ(extraLines, 0) << "every row is logged once";
    // Row 5 fails in both passes and is not tried again: one question a pass.
    const QStringList q = questions();
    // No Yes is queued here, so the failure in the validating pass does not silence the one in the
    // saving pass.
    ASSERT_EQ(q.size(), 2);
    EXPECT_TRUE(q[0].startsWith(QStringLiteral("Line: 1 ") + kMismatch + QStringLiteral("\rRow 5\r\r(Error #13)")));
    EXPECT_TRUE(q[0].endsWith(QStringLiteral("\r\n\r\nIgnore future error messages for this import?")));
    EXPECT_EQ(prompter.asked().front().title, QStringLiteral("Error in frmVizad: Function WriteInvoice"));
    EXPECT_EQ(prompter.asked().front().defaultAnswer, core::Answer::No);
    EXPECT_EQ(prompter.asked().back().text,
              QStringLiteral("Invoices Imported to QuickBooks. Exceptions occurred.\r\nThe transaction log will now load. "
                             "Examine this log for transactions that did not process."));
    EXPECT_EQ(logWindows, 1);
}

// The bad date fails in both passes, but the Yes given in the first is kept in ignoreErrors and
// holds for the second, which leaves one question instead of two. Only the question is silenced:
// exceptionsOccurred is still set.
TEST_F(WriteInvoiceTest, YesToTheQuestionSilencesBothPasses)
{
    fg3 = mappedGrid({u"RefNumber"_qs, u"Customer"_qs, u"Transaction Date"_qs, u"Item"_qs},
                     {{u"1"_qs, u"Ann"_qs, u"not a date"_qs, u"Widget"_qs}});
    prompter.push(core::Answer::Yes);
    EXPECT_TRUE(importAll());
    EXPECT_EQ(questions().size(), 1);
    EXPECT_TRUE(ignoreErrors);
    EXPECT_TRUE(exceptionsOccurred);
}

TEST_F(WriteInvoiceTest, CleanImportSaysSoAndOpensTheLogOnlyWhenAsked)
{
    addItem(QStringLiteral("Widget"), 10);
    fg3 = mappedGrid({u"RefNumber"_qs, u"Customer"_qs, u"Item"_qs}, {{u"7"_qs, u"Ann"_qs, u"Widget"_qs}});
    // With this option off, an import without errors shows one message, opens no log window and
    // leaves the log empty, even though a row was imported.
    options.chkExceptionFile.checked = false;
    EXPECT_TRUE(importAll());
    EXPECT_EQ(prompter.texts(), QStringList{u"Invoices Imported to QuickBooks."_qs});
    EXPECT_EQ(logWindows, 0);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(WriteInvoiceTest, ReplaceSwapsTheOldInvoiceAndNeverDeletesByABlankReference)
{
    addList(app->Customers(), QStringLiteral("Ann"));
    addItem(QStringLiteral("Widget"), 10);
    addItem(QStringLiteral("Gadget"), 10);
    // Seeds two old invoices, one with reference 55 and one with none, so that replace has a match
    // to delete and a blank one it must leave alone.
    for (const QString& ref : {u"55"_qs, QString()}) {
        objlib::RecordPtr old = invoice(QStringLiteral("Ann"), {QStringLiteral("Widget")});
        if (!ref.isEmpty())
            old->set(u"RefNumber", ref);
        ASSERT_TRUE(app->Invoices().Save(old));
    }
    options.chkDeleteDups.checked = true;
    // With automatic numbering off, the imported invoice keeps its blank reference and can be
    // counted beside the old blank one.
    app->Session().setAutoAssignFlag(false);
    fg3 = mappedGrid(
        {u"RefNumber"_qs, u"Customer"_qs, u"Item"_qs},
        {{u"55"_qs, u"Ann"_qs, u"Gadget"_qs}, {u"55"_qs, u"Ann"_qs, u"Gadget"_qs}, {u""_qs, u"Ann"_qs, u"Gadget"_qs}});
    EXPECT_TRUE(importAll());
    const auto replaced = invoices(QStringLiteral("55"));
    ASSERT_EQ(replaced.size(), 1u);
    // The two consecutive rows of 55 form one invoice with two Gadget lines; a Widget here would
    // mean that the old invoice had survived or been added to.
    EXPECT_EQ(lineItems(replaced[0]), (QStringList{u"Gadget"_qs, u"Gadget"_qs}));
    // Two is the old blank invoice plus the new one. Deleting by the blank reference would have
    // left only the new one.
    EXPECT_EQ(invoices(QString()).size(), 2u) << "the blank reference deleted nothing";
}

TEST_F(WriteInvoiceTest, ReplaceKeepsTheOldInvoiceWhenTheNewOneIsRefused)
{
    addList(app->Customers(), QStringLiteral("Ann"));
    addItem(QStringLiteral("Widget"), 10);
    objlib::RecordPtr old = invoice(QStringLiteral("Ann"), {QStringLiteral("Widget")});
    old->set(u"RefNumber", QStringLiteral("56"));
    ASSERT_TRUE(app->Invoices().Save(old));
    options.chkDeleteDups.checked = true;
    // Without the validating pass the missing customer is met only when the invoice is saved,
    // which is the moment replace must not already have lost the old one.
    options.chkValidate.checked = false;
    // No customer: the library refuses the new invoice.
    fg3 = mappedGrid({u"RefNumber"_qs, u"Item"_qs}, {{u"56"_qs, u"Widget"_qs}});
    EXPECT_TRUE(importAll());
    const auto kept = invoices(QStringLiteral("56"));
    ASSERT_EQ(kept.size(), 1u);
    // The same TxnID shows that the old record itself is still there, not a copy saved again under
    // reference 56.
    EXPECT_EQ(kept[0]->TxnID(), old->TxnID());
    const QStringList s = rowStatuses();
    ASSERT_EQ(s.size(), 1);
    EXPECT_TRUE(s[0].startsWith(QStringLiteral("Invoices  "))) << s[0].toStdString();
}

// Acme and Acme_1 are both taken by vendors, so the customer becomes Acme_2. The second row names
// Acme again and must come to the same Acme_2, not go on to Acme_3.
TEST_F(WriteInvoiceTest, CustomerNamedLikeAVendorTakesTheFirstFreeSuffix)
{
    addList(app->Vendors(), QStringLiteral("Acme"));
    addList(app->Vendors(), QStringLiteral("Acme_1"));
    addItem(QStringLiteral("Widget"), 10);
    fg3 = mappedGrid({u"RefNumber"_qs, u"Customer"_qs, u"Item"_qs},
                     {{u"1"_qs, u"Acme"_qs, u"Widget"_qs}, {u"2"_qs, u"Acme"_qs, u"Widget"_qs}});
    EXPECT_TRUE(importAll());
    for (const QString& ref : {u"1"_qs, u"2"_qs}) {
        const auto inv = invoices(ref);
        ASSERT_EQ(inv.size(), 1u);
        EXPECT_EQ(inv[0]->text(u"CustomerName"), QStringLiteral("Acme_2"));
    }
    EXPECT_EQ(fg3.cell(1, u"Customer"_qs), QStringLiteral("Acme")) << "the grid keeps the name";
    EXPECT_EQ(rowStatuses(), (QStringList{u"Imported"_qs, u"Imported"_qs}));
}

TEST_F(WriteInvoiceTest, LibraryErrorsStayWithTheirOwnInvoice)
{
    addList(app->Customers(), QStringLiteral("Ann"));
    addItem(QStringLiteral("Widget"), 10);
    options.chkValidate.checked = false;
    // The first invoice lacks its customer, the second cites a tax code the file does not have.
    fg3 = mappedGrid({u"RefNumber"_qs, u"Customer"_qs, u"Item"_qs, u"Sales Tax Code"_qs},
                     {{u"1"_qs, u""_qs, u"Widget"_qs, u""_qs},
                      {u"2"_qs, u"Ann"_qs, u"Widget"_qs, u"ZZ"_qs},
                      {u"2"_qs, u"Ann"_qs, u"Widget"_qs, u"ZZ"_qs}});
    EXPECT_TRUE(importAll());
    const QStringList s = rowStatuses();
    ASSERT_EQ(s.size(), 3);
    EXPECT_TRUE(s[0].startsWith(u"Invoices  "_qs)) << s[0].toStdString();
    // The first refused line's row gives the refusal; the other row of the invoice names it.
    EXPECT_EQ(s[2], failedRowStatus(2));
    EXPECT_TRUE(s[1].startsWith(u"Invoices  "_qs)) << s[1].toStdString();
    EXPECT_NE(s[0], s[1]) << "the second invoice's text does not repeat the first one's";
    // The prefix "Invoices" with its two spaces is 10 characters long and common to both statuses,
    // so mid(10) leaves just the first refusal's own text. The check fails if that text is carried
    // over into the second invoice's status.
    EXPECT_FALSE(s[1].contains(s[0].mid(10))) << s[1].toStdString();
    EXPECT_TRUE(s[1].contains(u"ZZ"_qs)) << s[1].toStdString();
}

TEST_F(WriteInvoiceTest, StopDuringAnInvoiceSavesNothingHalfRead)
{
    addList(app->Customers(), QStringLiteral("Ann"));
    addItem(QStringLiteral("Widget"), 10);
    // Validation is off so that the hook counts rows of the saving pass; otherwise the stop would
    // fall in the validating pass, which ends differently.
    options.chkValidate.checked = false;
    fg3 = mappedGrid({u"RefNumber"_qs, u"Customer"_qs, u"Item"_qs}, {{u"1"_qs, u"Ann"_qs, u"Widget"_qs},
                                                                     {u"2"_qs, u"Ann"_qs, u"Widget"_qs},
                                                                     {u"2"_qs, u"Ann"_qs, u"Widget"_qs},
                                                                     {u"3"_qs, u"Ann"_qs, u"Widget"_qs}});
    int rows = 0;
    // The assignment binds last, so the flag becomes true only when the count reaches 2. At that
    // point invoice 2 has one of its two rows read, and the half-built draft must be dropped.
    afterRow = [&] { stopImport = ++rows == 2; };
    // A stop in the saving pass still returns true and ends with a message, unlike a stop while
    // validating, which returns false and says nothing.
    EXPECT_TRUE(importAll());
    EXPECT_EQ(invoices(QStringLiteral("1")).size(), 1u);
    EXPECT_TRUE(invoices(QStringLiteral("2")).empty());
    // Row 2 was already read when the stop came, but its invoice was not saved, so it is marked as
    // stopped along with the rows not reached.
    EXPECT_EQ(rowStatuses(), (QStringList{u"Imported"_qs, kStoppedStatus, kStoppedStatus, kStoppedStatus}));
    EXPECT_TRUE(prompter.texts().back().contains(u"The import was stopped"_qs));
}

// Another run saves the same reference after this one checked for it: with skip ticked the
// company file refuses the second copy and the rows say the invoice exists.
TEST_F(WriteInvoiceTest, SkipHoldsWhenAnotherRunSavesTheReferenceFirst)
{
    addList(app->Customers(), QStringLiteral("Ann"));
    addItem(QStringLiteral("Widget"), 10);
    options.chkValidate.checked = false;
    options.chkIgnoreDups.checked = true;
    fg3 = mappedGrid({u"RefNumber"_qs, u"Customer"_qs, u"Item"_qs},
                     {{u"R-1"_qs, u"Ann"_qs, u"Widget"_qs}, {u"R-1"_qs, u"Ann"_qs, u"Widget"_qs}});
    objlib::AppObject other;
    // A second session on the same company file plays the other run, so its save goes past
    // whatever the importing session holds in memory.
    ASSERT_TRUE(other.Session().OpenSession(u"t2"_qs, u"t2"_qs, 2, {}, path(), 0));
    // The invoice has two rows, so the call after the first falls between the check for duplicates
    // and the save. The hook captures the local session by reference, so it must not be called
    // once this test body has ended.
    afterRow = [&] {
        objlib::TxnManager& m = other.Invoices();
        // The hook runs again after the second row; this query keeps the other run from saving R-1
        // twice.
        if (m.Query(u"R-1"_qs, u"R-1"_qs) && m.Count() > 0)
            return;
        objlib::RecordPtr inv = m.New();
        inv->set(u"CustomerName", u"Ann"_qs);
        inv->set(u"RefNumber", u"R-1"_qs);
        inv->ItemLines().Add().set(u"ItemName", u"Widget"_qs);
        ASSERT_TRUE(m.Save(inv));
    };
    EXPECT_TRUE(importAll());
    EXPECT_EQ(invoices(QStringLiteral("R-1")).size(), 1u);
    EXPECT_EQ(rowStatuses(), QStringList(2, kExistsStatus));
    EXPECT_TRUE(exceptionsOccurred);
}

TEST_F(WriteInvoiceTest, StopWhileValidatingSkipsTheImportPass)
{
    addItem(QStringLiteral("Widget"), 10);
    fg3 = mappedGrid({u"RefNumber"_qs, u"Customer"_qs, u"Item"_qs},
                     {{u"1"_qs, u"Ann"_qs, u"Widget"_qs}, {u"2"_qs, u"Ann"_qs, u"Widget"_qs}});
    // Stops after the first row of the validating pass, so the saving pass is not entered and no
    // summary is shown.
    afterRow = [&] { stopImport = true; };
    EXPECT_FALSE(importAll());
    EXPECT_TRUE(invoices(QStringLiteral("1")).empty());
    EXPECT_TRUE(prompter.texts().isEmpty());
}

// Keys are compared trimmed and without regard to case, and only with the row before. The blank
// first row has no key and no invoice to join. "A" and " A " form one invoice, B another, and the
// later "A" and "a" a third, so A is found twice and B once.
TEST_F(WriteInvoiceTest, BlankLeadingKeysAndConsecutiveGrouping)
{
    addList(app->Customers(), QStringLiteral("Ann"));
    addItem(QStringLiteral("Widget"), 10);
    options.chkValidate.checked = false;
    fg3 = mappedGrid({u"RefNumber"_qs, u"Customer"_qs, u"Item"_qs}, {{u" "_qs, u"Ann"_qs, u"Widget"_qs},
                                                                     {u"A"_qs, u"Ann"_qs, u"Widget"_qs},
                                                                     {u" A "_qs, u"Ann"_qs, u"Widget"_qs},
                                                                     {u"B"_qs, u"Ann"_qs, u"Widget"_qs},
                                                                     {u"A"_qs, u"Ann"_qs, u"Widget"_qs},
                                                                     {u"a"_qs, u"Ann"_qs, u"Widget"_qs}});
    EXPECT_TRUE(importAll());
    EXPECT_EQ(invoices(QStringLiteral("A")).size(), 2u);
    EXPECT_EQ(invoices(QStringLiteral("B")).size(), 1u);
    EXPECT_EQ(rowStatuses()[0], noKeyStatus(QStringLiteral("RefNumber")));
    EXPECT_EQ(rowStatuses().mid(1), QStringList(5, kImportedStatus));
}

// Rows of one reference apart are two invoices, as without the options: what this import saved
// is neither taken for one on file by skip nor deleted by replace.
TEST_F(WriteInvoiceTest, RowsOfOneReferenceApartNeverUndoWhatThisImportSaved)
{
    addList(app->Customers(), QStringLiteral("Ann"));
    addItem(QStringLiteral("Widget"), 10);
    addItem(QStringLiteral("Gadget"), 10);
    options.chkValidate.checked = false;
    app->Session().setAutoAssignFlag(false);
    // Each round has a reference of its own, S-1 for skip and R-1 for replace, so the invoices of
    // the first round are no duplicates in the second.
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replace" : "skip");
        options.chkIgnoreDups.checked = !replace;
        options.chkDeleteDups.checked = replace;
        const QString ref = replace ? u"R-1"_qs : u"S-1"_qs;
        // The middle row carries another reference and so splits the two rows of ref into separate
        // groups. The different items tell which group each saved invoice came from.
        fg3 = mappedGrid(
            {u"RefNumber"_qs, u"Customer"_qs, u"Item"_qs},
            {{ref, u"Ann"_qs, u"Widget"_qs}, {u"Other"_qs + ref, u"Ann"_qs, u"Widget"_qs}, {ref, u"Ann"_qs, u"Gadget"_qs}});
        EXPECT_TRUE(importAll());
        const auto saved = invoices(ref);
        ASSERT_EQ(saved.size(), 2u);
        EXPECT_EQ(lineItems(saved[0]), QStringList{u"Widget"_qs}) << "the earlier rows' invoice stays whole";
        EXPECT_EQ(lineItems(saved[1]), QStringList{u"Gadget"_qs});
        EXPECT_EQ(rowStatuses(), QStringList(3, kImportedStatus));
    }
}

// Two references cut to one length: the merge leaves the whole texts on the grid.
core::Grid cutReferences(const QStringList& refs, const QStringList& customers, int length)
{
    std::vector<QStringList> rows;
    // Indexes customers by the position in refs, so customers must be at least as long as refs.
    for (qsizetype i = 0; i < refs.size(); ++i)
        rows.push_back({refs[i].left(length), customers[i], u"Widget"_qs});
    core::Grid g = mappedGrid({u"RefNumber"_qs, u"Customer"_qs, u"Item"_qs}, rows);
    // Grid rows start at 1 below the captions while refs starts at 0, hence refs[r - 1].
    for (int r = 1; r < g.rows(); ++r)
        g.setWholeText(r, g.colIndex(u"RefNumber"_qs), refs[r - 1]);
    return g;
}

TEST_F(WriteInvoiceTest, ReferencesCutToOneTextStayTwoInvoices)
{
    addList(app->Customers(), QStringLiteral("T Co"));
    addList(app->Customers(), QStringLiteral("U Co"));
    addItem(QStringLiteral("Widget"), 10);
    const QStringList refs{u"ORDER-2026-0001"_qs, u"ORDER-2026-0001"_qs, u"ORDER-2026-0002"_qs};
    // Cut to 11 characters, all three references read "ORDER-2026-". Grouping has to go by the
    // whole texts: rows 1 and 2 agree, row 3 does not. Going by the cells would join three
    // consecutive equal keys and put U Co's line on T Co's invoice.
    fg3 = cutReferences(refs, {u"T Co"_qs, u"T Co"_qs, u"U Co"_qs}, 11);
    EXPECT_TRUE(importAll());
    const auto saved = invoices(QStringLiteral("ORDER-2026-"));
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0]->text(u"CustomerName"), QStringLiteral("T Co"));
    EXPECT_EQ(lineItems(saved[0]).size(), 2);
    EXPECT_EQ(saved[1]->text(u"CustomerName"), QStringLiteral("U Co"));
    EXPECT_EQ(lineItems(saved[1]).size(), 1) << "U Co's line stays on its own invoice";
    EXPECT_EQ(rowStatuses(), QStringList(3, kImportedStatus));

    // Two references cut to one: replace deletes the old ones of it once, and this import's own
    // first invoice stays beside the second.
    log.clear();
    options.chkDeleteDups.checked = true;
    // Both references are cut to "BATCH-", so when the second invoice is written, a lookup by that
    // text can find the first one, saved moments earlier in this same run.
    fg3 = cutReferences({u"BATCH-00001"_qs, u"BATCH-00002"_qs}, {u"T Co"_qs, u"U Co"_qs}, 6);
    EXPECT_TRUE(importAll());
    const auto batch = invoices(QStringLiteral("BATCH-"));
    ASSERT_EQ(batch.size(), 2u);
    EXPECT_EQ(batch[0]->text(u"CustomerName"), QStringLiteral("T Co"));
    EXPECT_EQ(batch[1]->text(u"CustomerName"), QStringLiteral("U Co"));
    EXPECT_EQ(rowStatuses(), QStringList(2, kImportedStatus));
}

TEST_F(WriteInvoiceTest, AnAmountOutsideTheMoneyRangeFailsItsInvoiceOnly)
{
    addList(app->Customers(), QStringLiteral("Ann"));
    addItem(QStringLiteral("Widget"), 10);
    // Row 1 multiplies to 1e20, beyond the range by itself. Rows 3 and 4 give 8.1e13 each, which
    // fits, but their total of 1.62e14 does not, so both the line amount and the sum need the
    // check. Invoice 2 stands between them and must still come out at 2 x 10 = 20.
    fg3 = mappedGrid({u"RefNumber"_qs, u"Customer"_qs, u"Item"_qs, u"Quantity"_qs, u"Price"_qs},
                     {{u"1"_qs, u"Ann"_qs, u"Widget"_qs, u"1e10"_qs, u"1e10"_qs},
                      {u"2"_qs, u"Ann"_qs, u"Widget"_qs, u"2"_qs, u"10"_qs},
                      {u"3"_qs, u"Ann"_qs, u"Widget"_qs, u"9000000"_qs, u"9000000"_qs},
                      {u"3"_qs, u"Ann"_qs, u"Widget"_qs, u"9000000"_qs, u"9000000"_qs}});
    EXPECT_TRUE(importAll());
    EXPECT_TRUE(invoices(QStringLiteral("1")).empty()) << "never a wrapped amount";
    EXPECT_TRUE(invoices(QStringLiteral("3")).empty()) << "two lines in range whose sum is not";
    const auto fine = invoices(QStringLiteral("2"));
    ASSERT_EQ(fine.size(), 1u);
    EXPECT_EQ(fine[0]->money(u"TotalAmount"), core::Money::parse(u"20"_qs));
    const QStringList s = rowStatuses();
    ASSERT_EQ(s.size(), 4);
    EXPECT_TRUE(s[0].contains(u"money range"_qs)) << s[0].toStdString();
    EXPECT_EQ(s[1], kImportedStatus);
    EXPECT_TRUE(s[2].contains(u"money range"_qs)) << s[2].toStdString();
    EXPECT_TRUE(exceptionsOccurred);
}

TEST_F(WriteInvoiceTest, IgnoringErrorsNeverStopsTheNameClashRename)
{
    addList(app->Vendors(), QStringLiteral("Acme"));
    addItem(QStringLiteral("Widget"), 10);
    options.chkValidate.checked = false;
    prompter.push(core::Answer::Yes); // ignore future error messages
    // The first row's bad date uses up the queued Yes, so errors are already being ignored when
    // the second row meets the clash with vendor Acme. It must still get Acme_1 and not fail
    // without a word.
    fg3 = mappedGrid(
        {u"RefNumber"_qs, u"Customer"_qs, u"Transaction Date"_qs, u"Item"_qs},
        {{u"1"_qs, u"Acme"_qs, u"31/02/2024"_qs, u"Widget"_qs}, {u"2"_qs, u"Acme"_qs, u"03/01/2024"_qs, u"Widget"_qs}});
    EXPECT_TRUE(importAll());
    EXPECT_TRUE(ignoreErrors);
    const auto inv = invoices(QStringLiteral("2"));
    ASSERT_EQ(inv.size(), 1u);
    EXPECT_EQ(inv[0]->text(u"CustomerName"), QStringLiteral("Acme_1"));
}

TEST_F(WriteInvoiceTest, CustomFieldsThatFailAfterTheSaveLeaveTheInvoiceImported)
{
    addList(app->Customers(), QStringLiteral("Ann"));
    addItem(QStringLiteral("Widget"), 10);
    options.CustomFields = true;
    options.chkValidate.checked = false;
    customFields.customer = {u"Region"_qs};
    customFields.item = {u"Color"_qs};
    // Invoice 5 gets a line no row wrote, so its rows' item fields cannot be paired after the save.
    WriterSpec spec = invoiceSpec();
    // Only this local copy of the spec is changed. The hook lets invoiceLine write the row's own
    // line first and returns its result unchanged, so the extra line is not reported as a failure
    // and trouble shows up only after the save.
    spec.line = [](WriterPass& pass, TxnDraft& draft, int row) {
        const LineResult r = invoiceLine(pass, draft, row);
        if (pass.cell(row, u"RefNumber"_qs) == u"5")
            draft.record().ItemLines().Add().set(u"Desc", u"untracked"_qs);
        return r;
    };
    fg3 = mappedGrid({u"RefNumber"_qs, u"Customer"_qs, u"Item"_qs, u"cfc-Region"_qs, u"cfi-Color"_qs},
                     {{u"5"_qs, u"Ann"_qs, u"Widget"_qs, u"North"_qs, u"Red"_qs},
                      {u"5"_qs, u"Ann"_qs, u"Widget"_qs, u""_qs, u"Blue"_qs},
                      {u"6"_qs, u"Ann"_qs, u"Widget"_qs, u""_qs, u""_qs}});
    EXPECT_TRUE(importAll(spec));
    EXPECT_EQ(invoices(QStringLiteral("5")).size(), 1u);
    EXPECT_EQ(invoices(QStringLiteral("6")).size(), 1u) << "the next invoice is not passed over";
    const QStringList s = rowStatuses();
    ASSERT_EQ(s.size(), 3);
    // The status still begins with Imported, because the invoice is on file; the text after the
    // dash tells of the custom fields. Both rows of invoice 5 carry it, while row 3 has the plain
    // status.
    EXPECT_TRUE(s[0].startsWith(kImportedStatus + u" - "_qs)) << s[0].toStdString();
    EXPECT_EQ(s[1], s[0]);
    EXPECT_EQ(s[2], kImportedStatus);
    EXPECT_TRUE(exceptionsOccurred);
}

} // namespace

} // namespace hvn::txn::test
