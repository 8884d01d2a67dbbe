/*
 * Checks reading tables through ODBC, from finding the data sources and listing their tables to
 * filling a grid, and the text helpers around it. The Odbc tests share one temporary ODBC set-up,
 * made before the first of them and deleted after the last, while each test gets its own Env and
 * so starts with no recorded prompts. Failures are checked in two places: the returned status and
 * the message left in the prompter. The OdbcText tests work on strings alone and run without the
 * driver.
 */
#include "sources/databases/OdbcSource.h"
#include "sources/databases/OdbcText.h"
#include "sources/SourceLoading.h"
#include "SourceTestSupport.h"
#include "support/TempOdbc.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace hvn;
using namespace hvn::sources;
using namespace Qt::StringLiterals;

namespace {

// A system data source "HvnTest" over a SQLite database, in a temporary ODBC set-up.
class Odbc : public ::testing::Test {
protected:
    // GoogleTest runs this once before the first test of the fixture, also when SetUp then skips
    // every test for want of the driver.
    static void SetUpTestSuite() { s_odbc = new hvn::testing::TempOdbc; }
    static void TearDownTestSuite()
    {
        delete s_odbc;
        s_odbc = nullptr;
    }
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so a machine without the driver
        // reports skipped tests instead of failed ones.
        if (!hvn::testing::haveSqliteOdbc())
            GTEST_SKIP() << "the SQLite ODBC driver (libsqliteodbc) is not installed";
    }

    // Takes the same path as a file load: the connect string goes in as the file name and the
    // table as the sheet.
    LoadOutcome load(core::Grid& fg1, const QString& table, LoadCaller caller = LoadCaller::Wizard)
    {
        SourceOptions o;
        o.fileName = u"DSN=HvnTest; "_s;
        o.kind = SourceKind::Dsn;
        o.sheet = table;
        return loadFileGrid(fg1, o, caller, env.ctx);
    }

    static inline hvn::testing::TempOdbc* s_odbc = nullptr;
    test::Env env;
};

} // namespace

TEST_F(Odbc, ListsTheTablesAsTheDriverNamesThemWithoutSys)
{
    const ObjectList list = populateTables(u"DSN=HvnTest; "_s, env.ctx);
    ASSERT_TRUE(list.ok) << list.description.toStdString();
    // The lists are compared whole, so a system table in the listing would fail the test as much
    // as a missing one.
    EXPECT_EQ(list.names(), QStringList({u"Cust\"omers"_s, u"Orders"_s}));
    EXPECT_TRUE(env.prompter.asked().empty());
}

TEST_F(Odbc, TableWithAQuoteInItsNameLoadsWithNullsEmpty)
{
    core::Grid fg1;
    ASSERT_EQ(load(fg1, u"Cust\"omers"_s).status, LoadStatus::Loaded);
    ASSERT_EQ(fg1.rows(), 3);
    EXPECT_EQ(fg1.rowTexts(0), QStringList({u"Record #"_s, u"id"_s, u"name"_s, u"amount"_s, u"joined"_s}));
    // The comma in the name does not split the cell, and the date arrives as month/day/year.
    EXPECT_EQ(fg1.rowTexts(1), QStringList({u"1"_s, u"1"_s, u"Ann, Ltd"_s, u"12.5"_s, u"01/31/2024"_s}));
    // Record 2 has an id only; its null text, number and date all become empty cells, not a word
    // such as NULL or a zero.
    EXPECT_EQ(fg1.rowTexts(2), QStringList({u"2"_s, u"2"_s, QString(), QString(), QString()}));
    EXPECT_TRUE(env.prompter.asked().empty());
}

// The name asked for is looked up in the table listing without regard to case. Text that matches
// no listed table fails with a message and is not run as part of a statement.
TEST_F(Odbc, NameIsTakenFromTheListingOnlyAnyCase)
{
    core::Grid fg1;
    ASSERT_EQ(load(fg1, u"orders"_s).status, LoadStatus::Loaded);
    EXPECT_EQ(fg1.rowTexts(1), QStringList({u"1"_s, u"A-1"_s}));

    fg1 = core::Grid::fromRows({{u"Record #"_s, u"Old"_s}, {u"1"_s, u"kept"_s}});
    EXPECT_EQ(load(fg1, u"Orders; DROP TABLE Orders"_s).status, LoadStatus::Failed);
    // A failed load must leave the grid as it was, so the old row is still there.
    EXPECT_EQ(fg1.text(1, 1), u"kept"_s);
    ASSERT_EQ(env.prompter.asked().size(), 1u);
    EXPECT_EQ(env.prompter.asked().front().title, u"Error in frmVizad: Function LoadFileDSN"_s);
    EXPECT_TRUE(env.prompter.asked().front().text.contains(u"holds no table named 'Orders; DROP TABLE Orders'"_s));
    EXPECT_TRUE(env.prompter.asked().front().text.contains(u"(Error #3078)"_s));
    // Loading Orders once more shows that the table still exists after the refused name.
    EXPECT_EQ(load(fg1, u"Orders"_s).status, LoadStatus::Loaded);
}

TEST_F(Odbc, UnknownSourceIsReportedByTheListingAndTheLoad)
{
    const ObjectList list = populateTables(u"DSN=NoSuchSource; "_s, env.ctx);
    EXPECT_FALSE(list.ok);
    ASSERT_EQ(env.prompter.asked().size(), 1u);
    EXPECT_TRUE(env.prompter.asked().front().text.startsWith(
        u"Cannot connect to your data source. Check your database type selection and try again.\r\n"
        "The following message was returned: Cannot connect to NoSuchSource"_s));
    EXPECT_EQ(env.prompter.asked().front().title, u"Error in frmVizad: Function populateTables"_s);
}

TEST_F(Odbc, MissingDriverIsNamedAndNothingBreaks)
{
    EXPECT_FALSE(populateTables(u"DSN=HvnBroken; "_s, env.ctx).ok);
    core::Grid fg1 = core::Grid::fromRows({{u"Record #"_s, u"Old"_s}, {u"1"_s, u"kept"_s}});
    SourceOptions o;
    o.fileName = u"DSN=HvnBroken; "_s;
    o.sheet = u"Orders"_s;
    // The batch caller gets the failure as a status as well as a message, and the grid keeps its
    // old row.
    EXPECT_EQ(loadFileGrid(fg1, o, LoadCaller::Batch, env.ctx).status, LoadStatus::Failed);
    EXPECT_EQ(fg1.text(1, 1), u"kept"_s);
    // One message comes from the listing and one from the load; both must name the driver library
    // that could not be found.
    ASSERT_EQ(env.prompter.asked().size(), 2u);
    for (const core::Message& m : env.prompter.asked())
        EXPECT_TRUE(m.text.contains(u"libhvnmissing.so"_s)) << m.text.toStdString();
}

TEST_F(Odbc, SystemSourcesAndTheirKind)
{
    const QStringList system = SystemDSNs();
    // Entries have the form "name | driver". The user source HvnUser is left out here but appears
    // in dataSources(), which covers both sorts.
    EXPECT_TRUE(system.contains(u"HvnTest | SQLite3"_s)) << system.join(u',').toStdString();
    EXPECT_FALSE(system.join(u',').contains(u"HvnUser"_s));
    // SQLite3 is a driver with no kind of its own, so the answer is UNKNOWN although the source
    // exists.
    EXPECT_EQ(getDSN(u"DSN=HvnTest; "_s), u"UNKNOWN"_s);
    QStringList all;
    for (const DataSource& s : dataSources())
        all.append(s.name);
    EXPECT_TRUE(all.contains(u"HvnUser"_s));
    EXPECT_TRUE(all.contains(u"HvnTest"_s));
}

// The connect string returned carries no password. It is remembered apart from that string, and
// withRememberedPassword puts it back when a connection needs it.
TEST_F(Odbc, ConnectKeepsThePasswordOutOfTheConnectString)
{
    const ConnectResult r = connectDataSource(u"HvnTest"_s, u"ann"_s, u"se;cr}et"_s);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.connectString.startsWith(u"DSN=HvnTest;"_s)) << r.connectString.toStdString();
    EXPECT_FALSE(r.connectString.contains(u"; "_s)) << r.connectString.toStdString();
    EXPECT_FALSE(r.connectString.contains(u"se;cr"_s));
    EXPECT_FALSE(r.connectString.toUpper().contains(u"PWD"_s));
    // A semicolon would end the value, so the password is put in braces, and its own closing brace
    // is doubled: se;cr}et becomes {se;cr}}et}.
    EXPECT_EQ(withRememberedPassword(u"DSN=HvnTest; UID=ann; "_s), u"DSN=HvnTest; UID=ann;PWD={se;cr}}et}"_s);
    // A source no password was given for comes back unchanged.
    EXPECT_EQ(withRememberedPassword(u"DSN=Other"_s), u"DSN=Other"_s);
    EXPECT_FALSE(connectDataSource(u"NoSuchSource"_s, {}, {}).ok);
}

TEST(OdbcText, AddSpacesCaseConvertAndKinds)
{
    EXPECT_EQ(AddSpaces(u"abc"_s), u"abc"_s);
    // A blank follows each semicolon, the last one too; text without a semicolon is left alone.
    EXPECT_EQ(AddSpaces(u"DSN=a;UID=b;"_s), u"DSN=a; UID=b; "_s);
    // Mode 1 lowers, 2 raises, and 3 capitalizes the first letter and those after a blank, hyphen
    // or apostrophe. Mode 4 is not known and gives an empty text.
    const std::vector<std::tuple<const char*, int, const char*>> cases{{"MiXed Name", 1, "mixed name"},
                                                                       {"MiXed Name", 2, "MIXED NAME"},
                                                                       {"mary-ann o'neil", 3, "Mary-Ann O'Neil"},
                                                                       {"x", 4, ""}};
    for (const auto& [in, mode, out] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(CaseConvert(QString::fromUtf8(in), mode), QString::fromUtf8(out));
    }
    // The kind comes from words within the driver's name. "SQL" alone does not make a SQL SERVER:
    // MySQL has its own kind and SQLite3 has none.
    const std::vector<std::pair<const char*, const char*>> kinds{{"SQL Server Native Client", "SQL SERVER"},
                                                                 {"Oracle in OraHome", "ORACLE"},
                                                                 {"MySQL ODBC 8.0", "MYSQL"},
                                                                 {"Adaptive Server Enterprise", "SYBASE"},
                                                                 {"Pervasive ODBC", "PERVASIVE"},
                                                                 {"SQLite3", "UNKNOWN"},
                                                                 {"", "UNKNOWN"}};
    for (const auto& [driver, kind] : kinds) {
        SCOPED_TRACE(driver);
        EXPECT_EQ(dsnKindOf(QString::fromUtf8(driver)), QString::fromUtf8(kind));
    }
    // The DSN name picks the "name | driver" entry, and the driver part then gives the kind. An
    // empty entry matches nothing.
    EXPECT_EQ(dsnKindIn({u"Sales | MySQL ODBC 8.0 Driver"_s}, u"DSN=Sales; UID=x"_s), u"MYSQL"_s);
    EXPECT_EQ(dsnKindIn({QString()}, u"DSN=Sales"_s), u"UNKNOWN"_s);
    EXPECT_EQ(dsnName(u"dsn=Sales; UID=x"_s), u"Sales"_s);
}

// What a driver's text turns into: connect strings with blanks before their keys, the texts of
// boolean columns, money in the form a server writes with no regional settings.
TEST(OdbcText, ConnectKeysYesNoAndMoney)
{
    // Blanks around a key and the closing semicolon go, while blanks inside a value stay, as in
    // "DSN= S ". The semicolon within {a; b} does not end the value.
    const std::vector<std::pair<const char*, const char*>> connects{
        {"DSN=ShopPG; UID=clerk; PWD=x; ", "DSN=ShopPG;UID=clerk;PWD=x"},
        {"DSN=ShopPG;UID=clerk", "DSN=ShopPG;UID=clerk"},
        {" DSN = S ; PWD={a; b}; UID= ann", "DSN= S ;PWD={a; b};UID= ann"},
        {"", ""}};
    for (const auto& [in, out] : connects) {
        SCOPED_TRACE(in);
        EXPECT_EQ(tidyConnectString(QString::fromUtf8(in)), QString::fromUtf8(out));
    }
    // Any number but 0 is True, so "5" is too; words count in any case, and text that is neither
    // yes nor no passes through unchanged.
    const std::vector<std::pair<const char*, const char*>> yesNo{{"1", "True"},  {"0", "False"},     {"5", "True"},
                                                                 {"t", "True"},  {"FALSE", "False"}, {"yes", "True"},
                                                                 {"n", "False"}, {"", ""},           {"maybe", "maybe"}};
    for (const auto& [in, out] : yesNo) {
        SCOPED_TRACE(in);
        EXPECT_EQ(yesNoText(QString::fromUtf8(in)), QString::fromUtf8(out));
    }
    // An empty result means the text was not understood. "$1,23.45" has a group of two digits, and
    // "1.234,56 €" uses the comma as its decimal sign, so both are refused instead of misread. The
    // longest amount has 19 digits, more than a double can hold exactly, and must keep them all.
    const std::vector<std::pair<const char*, const char*>> money{{"$1,234.56", "1234.56"},
                                                                 {"-$1,234.56", "-1234.56"},
                                                                 {"$0.05", "0.05"},
                                                                 {"1234.5600", "1234.5600"},
                                                                 {"$92,233,720,368,547,758.07", "92233720368547758.07"},
                                                                 {"1.234,56 €", ""},
                                                                 {"-1.234,56 €", ""},
                                                                 {"$1,23.45", ""},
                                                                 {"", ""},
                                                                 {"$", ""}};
    for (const auto& [in, out] : money) {
        SCOPED_TRACE(in);
        EXPECT_EQ(moneyAmountText(QString::fromUtf8(in)), QString::fromUtf8(out));
    }
}
