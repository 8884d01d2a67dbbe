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

// Page 0 to Finish for one list import; what the wizard said.
QStringList finishImport(shell::testing::WizardWorld& w, const QString& type, const char* csv, const char* map)
{
    w.store->write(u"MapFiles"_qs, type, QStringLiteral(HVN_SOURCE_DIR "/tests/batch/fixtures/") + QLatin1String(map));
    Options& o = w.options();
    o.txtFileName = fixture(csv);
    o.setChecked(&Options::chkHasFieldNames, true);
    o.select(&Options::cboDelimiter, 1);
    EXPECT_TRUE(o.selectText(&Options::cboTxnType, type));
    w.prompter.reset();
    for (int i = 0; i < 4 && w.wizard->currentStep() < 5; ++i)
        w.wizard->cmdNav_Click(NavButton::Next);
    EXPECT_EQ(w.wizard->currentStep(), 5) << w.prompter.texts().join(u'|').toStdString();
    w.prompter.reset();
    o.setChecked(&Options::chkExceptionFile, true);
    // The item-structure kinds ask for the new-item account of page 5, as the transactions do.
    (void)o.selectText(&Options::cboQBAccount, QStringLiteral("Sales"));
    w.wizard->cmdNav_Click(NavButton::Finish);
    return w.prompter.texts();
}

TEST(WizardLists, CustomerListFromPageZeroToFinish)
{
    shell::testing::WizardWorld w;
    ASSERT_TRUE(w.wizard->Init()) << w.prompter.texts().join(u'|').toStdString();
    const QStringList said = finishImport(w, u"Customer List"_qs, "customers.csv", "customer_list_map.dat");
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

// Every other list kind reached through the wizard's import dispatch, items first since the
// price levels, assemblies and groups name them.
TEST(WizardLists, EachListKindFromPageZeroToFinish)
{
    shell::testing::WizardWorld w;
    ASSERT_TRUE(w.wizard->Init()) << w.prompter.texts().join(u'|').toStdString();
    struct Kind {
        QString type;
        const char* csv;
        const char* map;
        bool exceptions;
        QString listed; // a record the import made
        QString kind;
    };
    const Kind kinds[] = {
        {u"Item List"_qs, "items.csv", "item_list_map.dat", true, u"Hardware:Bolts:Steel Bolt"_qs, u"Item"_qs},
        {u"Employee List"_qs, "employees.csv", "employee_list_map.dat", false, u"Dana Q Reyes"_qs, u"Employee"_qs},
        {u"Other Name List"_qs, "othernames.csv", "other_name_list_map.dat", false, u"City Water Dept"_qs, u"OtherName"_qs},
        {u"Price Level List"_qs, "pricelevels.csv", "price_level_list_map.dat", false, u"Wholesale"_qs, u"PriceLevel"_qs},
        {u"Item Assembly"_qs, "assemblies.csv", "item_assembly_map.dat", false, u"Deluxe Kit"_qs, u"Item"_qs},
        {u"Item Group"_qs, "groups.csv", "item_group_map.dat", false, u"Starter Pack"_qs, u"Item"_qs},
        {u"Item Fixed Asset"_qs, "fixedassets.csv", "item_fixed_asset_map.dat", true, u"Laser Printer"_qs, u"Item"_qs},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.type.toStdString());
        const QStringList said = finishImport(w, k.type, k.csv, k.map);
        ASSERT_FALSE(said.isEmpty());
        EXPECT_EQ(said.first(), u"Begin the "_qs + k.type + u" transfer to QuickBooks?"_qs);
        EXPECT_TRUE(said.last().startsWith(
            k.type
            + (k.exceptions ? u"s Imported to QuickBooks. Exceptions occurred."_qs : u"s Imported to QuickBooks."_qs)))
            << said.join(u'|').toStdString();
        objlib::ListManager& m = *w.app->listManager(k.kind);
        m.Clear();
        EXPECT_NE(m.Find(k.listed), nullptr);
    }
}

} // namespace
} // namespace hvn::listimport::test
