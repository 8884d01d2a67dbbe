// "Do not add new ..." is the user's word that nothing is to be added, whether the name comes
// from a column of the file or from a fixed value of the map: hidden runs into new company
// files, each kind the options cover both ways, the same refusal and no record made.
#include "RunCases.h"

namespace hvn::batch {
namespace {

using namespace testing;

const QString kName = u"Static Name Pty Ltd"_qs;

// A kind of record a "Do not add" option covers: a file of one transaction without the column
// that names it, the field and option, the list the record would go to and its missing line.
struct Guarded {
    QString option;
    QString type;
    QString kind;   // the transaction's kind
    QString header; // the file's columns but the guarded one
    QString row;
    QString caption; // the guarded field
    QString list;    // the list kind
    QString noun;    // "Account" does not exist in QuickBooks
    QStringList switches = {};
};

std::vector<Guarded> guardedKinds()
{
    return {
        {u"NoAddAccount"_qs, u"Check"_qs, u"Check"_qs, u"RefNumber,Bank Account,Payee,Transaction Date,Expenses Amount"_qs,
         u"301,Checking,Acme Supply,03/01/2026,10.00"_qs, u"Expenses Account"_qs, u"Account"_qs, u"Account"_qs},
        {u"NoAddVend"_qs, u"Check"_qs, u"Check"_qs,
         u"RefNumber,Bank Account,Transaction Date,Expenses Account,Expenses Amount"_qs,
         u"302,Checking,03/01/2026,Payroll Expenses,10.00"_qs, u"Payee"_qs, u"Vendor"_qs, u"Vendor"_qs},
        {u"NoAddEmployee"_qs,
         u"Check (Employee)"_qs,
         u"Check"_qs,
         u"RefNumber,Bank Account,Transaction Date,Expenses Account,Expenses Amount"_qs,
         u"303,Checking,03/01/2026,Payroll Expenses,10.00"_qs,
         u"Payee"_qs,
         u"Employee"_qs,
         u"Employee"_qs,
         {u"/EMPLCHECK=1"_qs}},
        {u"NoAddCust"_qs, u"Invoice"_qs, u"Invoice"_qs, u"RefNumber,Transaction Date,Item,Quantity,Price"_qs,
         u"304,03/01/2026,Widget,1,10.00"_qs, u"Customer"_qs, u"Customer"_qs, u"Customer"_qs},
        {u"NoAddItem"_qs, u"Invoice"_qs, u"Invoice"_qs, u"RefNumber,Customer,Transaction Date,Quantity,Price"_qs,
         u"305,Ann Baker,03/01/2026,1,10.00"_qs, u"Item"_qs, u"Item"_qs, u"Item"_qs},
    };
}

// One hidden run of the kind's file, the name in a column of the file or a fixed value of the
// map: its exit status, the statuses of its rows and its batch log.
struct Outcomes {
    int exitCode = -1;
    QStringList statuses;
    QString log;
    QString err;
};

Outcomes runGuarded(const Guarded& g, bool fixed)
{
    Machine m;
    m.saveWizardSettings();
    for (const QString& key : kOptionKeys)
        m.saveSetting(key, key == g.option ? u"1"_qs : u"0"_qs);
    const QString csv = fixed ? g.header + u'\n' + g.row + u'\n'
                              : g.header + u',' + g.caption + u'\n' + g.row + u',' + kName + u'\n';
    const QString source = m.dir.filePath(u"run.csv"_qs);
    const QString map = m.dir.filePath(u"run map.dat"_qs);
    const QStringList fixedValues = fixed ? QStringList{g.caption + u',' + kName} : QStringList{};
    for (const auto& [path, text] : {std::pair{source, csv}, std::pair{map, identityMap(csv, fixedValues)}}) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    Outcomes out;
    const Outcome run = m.hvn(source, map, QStringList{u"/AUTORUN"_qs, u"/HIDE"_qs} + g.switches, {}, g.type);
    out.exitCode = run.exitCode;
    out.err = run.err;
    out.log = m.onlyLog();
    out.statuses = loggedStatuses(out.log);
    // Nothing is made: neither the transaction nor the record the name would have been.
    EXPECT_EQ(m.listing(g.kind, {u"RefNumber"_qs}), QStringList());
    const QString listed = m.show(g.list);
    EXPECT_FALSE(listed.contains(kName)) << listed.toStdString();
    EXPECT_EQ(m.booksProblems(), QString());
    return out;
}

class NoNewNames : public ::testing::TestWithParam<Guarded> {};

TEST_P(NoNewNames, HoldForColumnsAndFixedValuesAlike)
{
    const Guarded& g = GetParam();
    const Outcomes column = runGuarded(g, false);
    const Outcomes fixed = runGuarded(g, true);
    // The missing-lists line names the record, and the row is not imported.
    const QString missing = g.noun + u" does not exist in QuickBooks"_qs;
    EXPECT_TRUE(column.log.contains(missing) && column.log.contains(kName)) << column.log.toStdString();
    EXPECT_NE(column.exitCode, 0);
    ASSERT_EQ(column.statuses.size(), 1);
    EXPECT_FALSE(column.statuses.front().startsWith(u"Imported"_qs)) << column.log.toStdString();
    // The fixed value is refused the same way.
    EXPECT_EQ(fixed.exitCode, column.exitCode);
    EXPECT_EQ(fixed.statuses, column.statuses) << fixed.log.toStdString();
    EXPECT_TRUE(fixed.log.contains(missing) && fixed.log.contains(kName)) << fixed.log.toStdString();
    // A refusal of the whole file names on standard error what the log's head names, not the
    // emptied cell alone.
    for (const Outcomes* o : {&column, &fixed})
        if (o->exitCode == 1) {
            EXPECT_TRUE(o->err.contains(kName)) << o->err.toStdString();
        }
}

void PrintTo(const Guarded& g, std::ostream* os)
{
    *os << g.option.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, NoNewNames, ::testing::ValuesIn(guardedKinds()),
                         [](const ::testing::TestParamInfo<Guarded>& info) { return info.param.option.toStdString(); });

} // namespace
} // namespace hvn::batch

namespace hvn::batch {
namespace {

using namespace testing;

// A customer taxed by the file's "Sales Tax" item (made here in a CA file, which starts with
// none), and a taxable item to sell.
void seedTaxedCustomer(const QString& company)
{
    objlib::AppObject app;
    ASSERT_TRUE(app.Session().OpenSession(u"test"_qs, u"test"_qs, 2, {}, company, 0));
    const bool us = app.Session().Country() == u"US";
    if (!us) {
        objlib::RecordPtr tax = app.Items().AddSalesTax(u"Sales Tax"_qs, {}, 0, {});
        ASSERT_TRUE(app.Items().Save(tax));
    }
    objlib::RecordPtr widget = app.Items().AddServiceSalesOrPurchase(u"Widget"_qs, {}, {}, 100, u"Sales"_qs,
                                                                     us ? u"Tax"_qs : QString());
    ASSERT_TRUE(app.Items().Save(widget));
    objlib::RecordPtr ann = app.Customers().Add(u"Ann Baker"_qs);
    ann->set(u"SalesTaxItemName", u"Sales Tax"_qs);
    ASSERT_TRUE(app.Customers().Save(ann)) << app.Customers().Errors().messages().join(u';').toStdString();
}

const QString kTaxedInvoice = u"RefNumber,Customer,Transaction Date,Item,Quantity,Price,Sales Tax Code"_qs;
const QString kNoTaxItem = u"Item Name\tMetro Tax\tItem does not exist in QuickBooks"_qs;
const QString kRefused = u"Sales Tax Item \"Metro Tax\": Item does not exist in QuickBooks"_qs;

// An unknown sales-tax item is no new item either: neither made at 0% nor handed to the
// customer, whose later invoices would book no tax; the row is refused, a known one (in any
// letter case) taxes as before. A CA file lists its tax items apart from its other items, and
// is held to the same word.
std::vector<Case> taxItemCases()
{
    const QStringList columns = {u"RefNumber"_qs, u"SalesTaxItemName"_qs, u"SalesTaxTotal"_qs};
    const Books customer{u"Customer"_qs, {u"Name"_qs, u"SalesTaxItemName"_qs}, {u"Ann Baker|Sales Tax"_qs}};
    // Two rows naming the tax item in a column: an unknown one, then a known one in other letters.
    const auto aColumn = [&](std::string name, const QString& code, Books invoice, const QString& country) {
        return Case{
            .name = std::move(name),
            .runs = {{u"Invoice"_qs,
                      kTaxedInvoice + u",Sales Tax Item\n"_qs + u"401,Ann Baker,03/01/2026,Widget,1,100.00,"_qs + code
                          + u",Metro Tax\n402,Ann Baker,03/01/2026,Widget,1,100.00,"_qs + code + u",sales tax\n"_qs,
                      {u"NoAddItem"_qs},
                      {},
                      2}},
            .lastStatuses = {kRefused, u"Imported"_qs},
            .books = {std::move(invoice), customer},
            .logHolds = kNoTaxItem,
            .absent = {u"Item|Metro Tax"_qs},
            .seed = &seedTaxedCustomer,
            .country = country};
    };
    return {
        aColumn("a_column", u"Tax"_qs, {u"Invoice"_qs, columns, {u"402|Sales Tax|7.25"_qs}}, {}),
        {.name = "a_fixed_value",
         .runs = {{u"Invoice"_qs,
                   kTaxedInvoice + u"\n402,Ann Baker,03/01/2026,Widget,1,100.00,Tax\n"_qs,
                   {u"NoAddItem"_qs},
                   {},
                   0,
                   {u"Sales Tax Item,Sales Tax"_qs}},
                  {u"Invoice"_qs,
                   kTaxedInvoice + u"\n401,Ann Baker,03/01/2026,Widget,1,100.00,Tax\n"_qs,
                   {u"NoAddItem"_qs},
                   {},
                   2,
                   {u"Sales Tax Item,Metro Tax"_qs}}},
         .lastStatuses = {kRefused},
         .books = {{u"Invoice"_qs, columns, {u"402|Sales Tax|7.25"_qs}}, customer},
         .logHolds = kNoTaxItem,
         .absent = {u"Item|Metro Tax"_qs},
         .seed = &seedTaxedCustomer},
        aColumn("a_column_in_a_CA_file", u"G"_qs,
                {u"Invoice"_qs, {u"RefNumber"_qs, u"SalesTaxItemName"_qs, u"Tax1Total"_qs}, {u"402|Sales Tax|5.00"_qs}},
                u"CA"_qs),
    };
}

class UnknownTaxItem : public ::testing::TestWithParam<Case> {};

TEST_P(UnknownTaxItem, IsRefusedAndMadeNowhere)
{
    runCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(AsGiven, UnknownTaxItem, ::testing::ValuesIn(taxItemCases()), paramName);

} // namespace
} // namespace hvn::batch
