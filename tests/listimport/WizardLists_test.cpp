// The wizard from page 0 to Finish on a file of customers with jobs: the real merge and
// validation, the list writer reached through the import dispatch, and the company file, the
// log and the summary read back.
#include "listimport/ListImportFixture.h"
#include "shell/WizardTestSupport.h"

#include "objlib/AppObject.h"

namespace hvn::listimport::test {

namespace {

using settings::Options;
using shell::NavButton;

TEST(WizardLists, CustomerListFromPageZeroToFinish)
{
    shell::testing::WizardWorld w;
    ASSERT_TRUE(w.wizard->Init()) << w.prompter.texts().join(u'|').toStdString();
    const QString map = QStringLiteral(HVN_SOURCE_DIR "/tests/batch/fixtures/customer_list_map.dat");
    w.store->write(u"MapFiles"_qs, u"Customer List"_qs, map);
    Options& o = w.options();
    o.txtFileName = fixture("customers.csv");
    o.setChecked(&Options::chkHasFieldNames, true);
    o.select(&Options::cboDelimiter, 1);
    ASSERT_TRUE(o.selectText(&Options::cboTxnType, u"Customer List"_qs));
    w.prompter.reset();
    for (int i = 0; i < 4 && w.wizard->currentStep() < 5; ++i)
        w.wizard->cmdNav_Click(NavButton::Next);
    ASSERT_EQ(w.wizard->currentStep(), 5) << w.prompter.texts().join(u'|').toStdString();
    w.prompter.reset();
    o.setChecked(&Options::chkExceptionFile, true);
    w.wizard->cmdNav_Click(NavButton::Finish);

    const QStringList said = w.prompter.texts();
    ASSERT_FALSE(said.isEmpty());
    EXPECT_EQ(said.first(), u"Begin the Customer List transfer to QuickBooks?"_qs);
    EXPECT_EQ(said.last(), u"Customer Lists Imported to QuickBooks."_qs) << said.join(u'|').toStdString();
    EXPECT_EQ(w.wizard->statusText(), u"Import Completed"_qs);

    objlib::AppObject& app = *w.app;
    app.Customers().Clear();
    const objlib::RecordPtr job = app.Customers().Find(u"Acme Corp:Warehouse Job"_qs);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->integer(u"JobStatus"), 3);
    app.Customers().Clear();
    const objlib::RecordPtr acme = app.Customers().Find(u"Acme Corp"_qs);
    ASSERT_NE(acme, nullptr);
    EXPECT_EQ(acme->BillAddress().text(u"Line1"), u"1 Main St"_qs);
    int imported = 0;
    for (const QString& line : w.wizard->TxnLog.lines())
        imported += line.split(u'\t').value(1) == txn::kImportedStatus;
    EXPECT_EQ(imported, 4);
}

} // namespace
} // namespace hvn::listimport::test
