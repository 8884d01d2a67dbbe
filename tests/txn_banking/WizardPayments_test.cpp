// The wizard from page 0 to Finish for customer payments, one per row and by invoice number:
// the writer found through the import dispatch, both passes, the invoices they pay read back.
#include "shell/WizardTestSupport.h"
#include "txn_banking/BankingFixture.h"

#include "objlib/ListManagers.h"

namespace hvn::txn::test {

namespace {

// The invoices of the batch fixture, owing 45.50, 29.00 and 10.00.
void addOpenInvoices(const QString& company)
{
    // Works through an application object of its own on the wizard's company file, and that object
    // goes away when the function returns. The function returns void because the ASSERT macros
    // need it; a failed one ends only this function, not the calling test.
    objlib::AppObject app;
    ASSERT_TRUE(app.Session().OpenSession(u"test"_qs, u"test"_qs, 2, {}, company, 0));
    for (const QString& name : {u"Ann Baker"_qs, u"Newco Ltd"_qs}) {
        objlib::RecordPtr c = app.Customers().Add(name);
        ASSERT_TRUE(app.Customers().Save(c));
    }
    // The customers and the item are saved first because the invoices below refer to them by name.
    objlib::RecordPtr item = app.Items().AddServiceSalesOrPurchase(u"Widget"_qs, {}, {}, 0, u"Sales"_qs, {});
    ASSERT_TRUE(app.Items().Save(item));
    const std::vector<std::tuple<QString, QString, double>> invoices = {{u"B-1001"_qs, u"Ann Baker"_qs, 45.5},
                                                                        {u"B-1002"_qs, u"Newco Ltd"_qs, 29},
                                                                        {u"B-1003"_qs, u"Ann Baker"_qs, 10}};
    for (const auto& [ref, customer, amount] : invoices) {
        objlib::TxnManager& m = app.Invoices();
        m.Clear();
        objlib::RecordPtr inv = m.New();
        inv->set(u"RefNumber", ref);
        inv->set(u"CustomerName", customer);
        objlib::Line& l = inv->ItemLines().Add();
        l.set(u"ItemName", u"Widget"_qs);
        // A quantity of 1 makes the line's total equal to its rate, so each invoice owes exactly
        // the amount in the table.
        l.set(u"Quantity", 1.0);
        l.set(u"Rate", amount);
        ASSERT_TRUE(m.Save(inv)) << m.Errors().messages().join(u';').toStdString();
    }
}

// Runs the wizard once for each way of matching payments to invoices, then judges the result by
// the closing message, the row statuses and what the invoices still owe.
TEST(WizardPayments, PaymentsFromPageZeroToFinishPayTheirInvoices)
{
    struct Run {
        const char* name;
        // Handed to WizardWorld at the start; /RECPAY3 selects payments by invoice number, and an
        // empty list leaves the ordinary one per row.
        QStringList switches;
        const char* file;
        QByteArray map;
        QStringList balances; // B-1001, B-1002, B-1003 afterwards
        // Only a run whose last payment finds its own invoice overrides this, because its status
        // then also tells which invoice was paid.
        QString lastStatus = kImportedStatus;
    };
    // The balances follow from the opening 45.50, 29.00 and 10.00. In the first run B-1001 is paid
    // 40.00 and keeps 5.50, and the other two are paid off. In the second B-1002 is paid 20.00 and
    // keeps 9.00.
    const std::vector<Run> runs = {
        {"one per row",
         {},
         "receive_payments.csv",
         "[HVN 4.0 Map]\r\nCustomer,Customer\r\nCheck Number,Check Number\r\nTransaction Date,Transaction Date\r\n"
         "Apply to Invoice (blank auto-applies),Apply to Invoice (blank auto-applies)\r\nAmount,Amount\r\n",
         // The last row's 10.00 pays B-1003, owing exactly that, before the older B-1001.
         {u"5.50"_qs, u"0.00"_qs, u"0.00"_qs},
         importedWith(u"applied itself to Invoice B-1003 (10.00)"_qs)},
        {"by invoice number",
         {u"/RECPAY3"_qs},
         "receive_payments_by_invoice.csv",
         "[HVN 4.0 Map]\r\nCheck Number,Check Number\r\nApply to Invoice,Apply to Invoice\r\nAmount,Amount\r\n",
         {u"0.00"_qs, u"9.00"_qs, u"0.00"_qs}},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        // A new world for each run, so the second starts with the invoices unpaid again.
        shell::testing::WizardWorld w(r.switches);
        ASSERT_TRUE(w.wizard->Init()) << w.prompter.texts().join(u'|').toStdString();
        // The invoices must be on file before Finish, or the payments would have nothing to apply
        // to.
        addOpenInvoices(w.path(u"company.db"_qs));
        const int page = w.walkCsvToLastPage(QStringLiteral(HVN_SOURCE_DIR "/tests/batch/fixtures/") + QLatin1String(r.file),
                                             u"Receive Payment"_qs, r.map);
        ASSERT_EQ(page, 5) << w.prompter.texts().join(u'|').toStdString();
        w.finishAsServiceItems();

        const QStringList said = w.prompter.texts();
        // last() on an empty list is undefined, so the test stops here if the wizard said nothing.
        ASSERT_FALSE(said.isEmpty());
        EXPECT_EQ(said.last(), summaryText(u"Receive Payment"_qs, false, false)) << said.join(u'|').toStdString();
        int extra = 0;
        EXPECT_EQ(statusesByRow(w.wizard->TxnLog.entries(), w.wizard->fg3(), &extra),
                  (QStringList{kImportedStatus, kImportedStatus, r.lastStatus}));
        QStringList balances;
        for (const QString& ref : {u"B-1001"_qs, u"B-1002"_qs, u"B-1003"_qs}) {
            objlib::TxnManager& m = w.app->Invoices();
            // The query for one number must not add to the selection left by the one before, or
            // the count of 1 would fail.
            m.Clear();
            ASSERT_TRUE(m.Query(ref, ref));
            ASSERT_EQ(m.Count(), 1);
            // Compared as text with two decimals, so a paid invoice reads 0.00.
            balances << m.Item(1)->money(u"BalanceRemaining").toString(2);
        }
        EXPECT_EQ(balances, r.balances);
    }
}

} // namespace
} // namespace hvn::txn::test
