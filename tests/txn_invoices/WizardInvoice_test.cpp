// The wizard from page 0 to Finish on a file of invoices: the real merge and validation (which
// refuse the impossible date until the cell is corrected), the invoice writer plugged into the
// import dispatch, both passes, and the company file, the log and the summary read back.
#include "shell/WizardTestSupport.h"
#include "txn_invoices/InvoiceFixture.h"

#include "objlib/AppObject.h"

namespace hvn::txn::test {

namespace {

using settings::Options;
using shell::NavButton;

// Clicks one wizard through its pages and then reads the outcome back through the same AppObject
// that seeded the company file. The customers, the item and invoice 900 have to be saved before
// Finish, because the fourth data row is expected to meet an invoice already on file. The map path
// and the options are set up front, so the Next clicks find them in place. The prompter gathers
// the messages and is reset before the first Next and again before Finish, so each group of checks
// sees only its own.
TEST(WizardInvoice, FromPageZeroToFinish)
{
    shell::testing::WizardWorld w;
    ASSERT_TRUE(w.wizard->Init()) << w.prompter.texts().join(u'|').toStdString();

    objlib::AppObject& app = *w.app;
    for (const QString& name : {u"Ann Baker"_qs, u"Carl Dean"_qs}) {
        objlib::RecordPtr c = app.Customers().Add(name);
        ASSERT_TRUE(app.Customers().Save(c));
    }
    objlib::RecordPtr widget = app.Items().AddServiceSalesOrPurchase(u"Widget"_qs, {}, {}, 10, u"Sales"_qs, {});
    ASSERT_TRUE(app.Items().Save(widget));
    app.Invoices().Clear();
    objlib::RecordPtr old = app.Invoices().New();
    old->set(u"CustomerName", u"Carl Dean"_qs);
    old->set(u"RefNumber", u"900"_qs);
    old->ItemLines().Add().set(u"ItemName", u"Widget"_qs);
    ASSERT_TRUE(app.Invoices().Save(old));

    const QString map = w.path(u"invoice map.dat"_qs);
    {
        // The inner block ends the life of the QFile, which flushes and closes the map before the
        // wizard comes to read it.
        QFile f(map);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[HVN 4.0 Map]\r\nRefNumber,RefNumber,\r\nCustomer,Customer,\r\nTransaction Date,Transaction Date,\r\n"
                "Item,Item,\r\nDescription,Description,\r\nQuantity,Quantity,\r\nPrice,Price,\r\n");
    }
    w.store->write(u"MapFiles"_qs, u"Invoice"_qs, map);
    Options& o = w.options();
    o.txtFileName = QStringLiteral(HVN_SOURCE_DIR "/tests/txn_invoices/fixtures/invoices.csv");
    o.setChecked(&Options::chkHasFieldNames, true);
    o.select(&Options::cboDelimiter, 1);
    ASSERT_TRUE(o.selectText(&Options::cboTxnType, u"Invoice"_qs));
    w.prompter.reset();

    for (int i = 0; i < 3; ++i)
        w.wizard->cmdNav_Click(NavButton::Next);
    // The mapped-data page refuses the impossible date; the user corrects the cell.
    ASSERT_EQ(w.wizard->currentStep(), 3);
    EXPECT_TRUE(w.prompter.texts().last().contains(u"\"Transaction Date\" column must contain a date value"_qs));
    core::Grid& fg3 = w.wizard->fg3();
    // Row 0 holds the captions, so seven rows mean six data rows, matching the six statuses
    // expected at the end.
    ASSERT_EQ(fg3.rows(), 7);
    ASSERT_EQ(fg3.cell(5, u"Transaction Date"_qs), u"31/02/2024"_qs);
    // 03/03/2024 is 3 March whether day or month is read first, so the date checked on invoice
    // 1002 does not hang on that order.
    fg3.setCell(5, u"Transaction Date"_qs, u"03/03/2024"_qs);
    w.wizard->cmdNav_Click(NavButton::Next);
    // A single click leads from step 3 to step 5; step 4 is passed over.
    ASSERT_EQ(w.wizard->currentStep(), 5) << w.prompter.texts().join(u'|').toStdString();
    w.prompter.reset();
    (void)o.selectText(&Options::cboQBAccount, u"Sales"_qs);
    (void)o.selectText(&Options::cboQBItemType, u"Service"_qs);
    o.setChecked(&Options::chkValidate, true);
    o.setChecked(&Options::chkExceptionFile, true);
    o.setChecked(&Options::chkIgnoreDups, true);
    w.wizard->cmdNav_Click(NavButton::Finish);

    const QStringList said = w.prompter.texts();
    ASSERT_FALSE(said.isEmpty());
    EXPECT_EQ(said.first(), u"Begin the Invoice transfer to QuickBooks?"_qs);
    // With the date corrected no row fails, so the question that follows a failing row must not
    // turn up in either pass.
    for (const QString& t : said)
        EXPECT_FALSE(t.contains(u"Ignore future error messages for this import?"_qs)) << t.toStdString();
    EXPECT_EQ(said.last(), summaryText(u"Invoice"_qs, true, false));
    EXPECT_EQ(w.wizard->statusText(), u"Import Completed"_qs);

    // The list is emptied before each query so that Count and Item(1) speak for the one reference
    // asked for.
    app.Invoices().Clear();
    ASSERT_TRUE(app.Invoices().Query(u"1001"_qs, u"1001"_qs));
    ASSERT_EQ(app.Invoices().Count(), 1);
    const objlib::RecordPtr inv = app.Invoices().Item(1);
    EXPECT_EQ(inv->text(u"CustomerName"), u"Ann Baker"_qs);
    ASSERT_EQ(inv->ItemLines().Count(), 3);
    EXPECT_EQ(inv->ItemLines().Item(2)->text(u"ItemName"), u"Gadget"_qs);
    EXPECT_EQ(inv->ItemLines().Item(3)->number(u"Quantity"), 3.0);
    app.Invoices().Clear();
    ASSERT_TRUE(app.Invoices().Query(u"900"_qs, u"900"_qs));
    EXPECT_EQ(app.Invoices().Count(), 1);
    app.Invoices().Clear();
    ASSERT_TRUE(app.Invoices().Query(u"1002"_qs, u"1002"_qs));
    ASSERT_EQ(app.Invoices().Count(), 1);
    EXPECT_EQ(app.Invoices().Item(1)->date(u"TxnDate"), QDate(2024, 3, 3));
    app.Invoices().Clear();
    ASSERT_TRUE(app.Invoices().Query(u"1003"_qs, u"1003"_qs));
    ASSERT_EQ(app.Invoices().Count(), 1);
    EXPECT_EQ(app.Invoices().Item(1)->text(u"CustomerName"), u"Newco Ltd"_qs);
    // Neither Gizmo nor Newco Ltd was seeded, so finding them shows that the import made them.
    EXPECT_NE(app.Items().Find(u"Gizmo"_qs), nullptr);

    int extra = 0;
    EXPECT_EQ(
        statusesByRow(w.wizard->TxnLog.entries(), w.wizard->fg3(), &extra),
        (QStringList{kImportedStatus, kImportedStatus, kImportedStatus, kExistsStatus, kImportedStatus, kImportedStatus}));
    EXPECT_EQ(extra, 0);
}

} // namespace
} // namespace hvn::txn::test
