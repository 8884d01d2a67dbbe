/*
 * Loads tables and saved queries from fixture databases into a grid and checks the texts that
 * arrive there. Loads go through load(), which fills a SourceOptions and calls loadFileGrid, while
 * the object lists come from populateTablesMDB. A test::Env supplies the context for both and
 * records prompts and statuses, so a fresh one is needed wherever prompts are counted. Row 0 of a
 * loaded grid is the header and column 0 the record number, so database values start at row 1,
 * column 1. Outside the locale test, expected texts are month first with a decimal point.
 */
#include "sources/databases/AccessDatabase.h"
#include "sources/SourceLoading.h"
#include "core/Numbers.h"
#include "SourceTestSupport.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace hvn;
using namespace hvn::sources;
using namespace Qt::StringLiterals;

namespace {

const QString kDates = QStringLiteral(HVN_FIXTURES_DIR "/access/DateTestDatabase.mdb");
const QString kAssets = QStringLiteral(HVN_FIXTURES_DIR "/access/ASampleDatabase.accdb");

// The table or query name travels in the option that also names a sheet, so one options type
// serves workbooks and databases. Failures come back in the outcome's status and as prompts
// recorded in env.
LoadOutcome load(core::Grid& fg1, const QString& file, const QString& object, test::Env& env)
{
    SourceOptions o;
    o.fileName = file;
    o.sheet = object;
    return loadFileGrid(fg1, o, LoadCaller::Wizard, env.ctx);
}

} // namespace

TEST(AccessDatabase, ListsTablesThenQueriesLowerCasedWithoutSystemTables)
{
    test::Env env;
    const ObjectList assets = populateTablesMDB(kAssets, env.ctx);
    ASSERT_TRUE(assets.ok) << assets.description.toStdString();
    // The order is part of the check: the one table comes first, then the six queries, which are
    // not sorted by name. The ~sq_ queries are listed too; leaving out system tables does not
    // remove them.
    EXPECT_EQ(assets.names(),
              QStringList({u"asset items"_s, u"~sq_rrptassetsgroupedbyowners"_s, u"qrycomputerhardwareinownerorder"_s,
                           u"qrycostssummedbyowner"_s, u"qrygstcalculations"_s, u"~sq_rrptassetlistinginnumberorder"_s,
                           u"~sq_ffrmassetinventory"_s}));
    EXPECT_EQ(assets.objects.front().kind, ObjectKind::Table);
    EXPECT_EQ(assets.objects.back().kind, ObjectKind::Query);
    // The names are lower-cased for the list, yet the date test below loads the same table as
    // DateTest, so both spellings have to find it.
    EXPECT_EQ(populateTablesMDB(kDates, env.ctx).names(), QStringList{u"datetest"_s});
    EXPECT_TRUE(env.prompter.asked().empty());
}

TEST(AccessDatabase, AccdbTableLoadsWithPlainNumbersAndFourDigitYears)
{
    test::Env env;
    core::Grid fg1;
    ASSERT_EQ(load(fg1, kAssets, u"asset items"_s, env).status, LoadStatus::Loaded);
    // 65 records and the header row; the last record is therefore row 65, checked below.
    ASSERT_EQ(fg1.rows(), 66);
    EXPECT_EQ(fg1.rowTexts(0), QStringList({u"Record #"_s, u"Asset No"_s, u"Asset Category"_s, u"Make"_s, u"Model"_s,
                                            u"Description"_s, u"Owner"_s, u"Serial No"_s, u"Acquired"_s, u"Cost"_s,
                                            u"Warranty"_s, u"Tax Scale"_s, u"Supplier No"_s, u"Comments"_s}));
    // Cost must arrive as 1995.5, without currency sign or padding zeros. QString compares null
    // and empty as equal, so the QString() at the end accepts either form of a blank Comments
    // cell.
    EXPECT_EQ(fg1.rowTexts(1),
              QStringList({u"1"_s, u"30050"_s, u"Computer Hardware"_s, u"GEO Rocket"_s, u"220ZX"_s, u"Computer"_s,
                           u"Sales"_s, u"344-667"_s, u"09/02/1997"_s, u"1995.5"_s, u"12"_s, u"A"_s, u"44577"_s, QString()}));
    // mid(8, 2) takes Acquired and Cost; a whole amount shows as 2450, with no decimals.
    EXPECT_EQ(fg1.rowTexts(2).mid(8, 2), QStringList({u"09/02/1997"_s, u"2450"_s}));
    EXPECT_EQ(fg1.rowTexts(65), QStringList({u"65"_s, u"30118"_s, u"Office Furniture"_s, u"Davis Reece"_s, u"Esquire"_s,
                                             u"Directors Desk"_s, u"Management"_s, u"DR555677"_s, u"10/27/1999"_s,
                                             u"3425.5"_s, u"0"_s, QString(), QString(), QString()}));
    EXPECT_EQ(fg1.colKey(9), u"Cost"_s);
    EXPECT_EQ(env.statuses.back(), u"Idle"_s);
}

TEST(AccessDatabase, DatesOutsideTheUsualRangeLoadAsTheirDates)
{
    test::Env env;
    core::Grid fg1;
    ASSERT_EQ(load(fg1, kDates, u"DateTest"_s, env).status, LoadStatus::Loaded);
    ASSERT_EQ(fg1.rows(), 7);
    EXPECT_EQ(fg1.rowTexts(0), QStringList({u"Record #"_s, u"IDCol"_s, u"DateTimeCol"_s, u"DateCol"_s, u"TimeCol"_s,
                                            u"LongTextCol"_s, u"ShortTextCol"_s}));
    EXPECT_EQ(fg1.rowTexts(1),
              QStringList({u"1"_s, u"1"_s, u"12/02/2021"_s, u"12/02/2021"_s, u"12/02/2021"_s, u"Hello"_s, u"Hello"_s}));
    // Column 2 onwards holds the same day in three differently typed columns, and the year 9999
    // must survive in them. mid(1) drops the record number.
    EXPECT_EQ(fg1.rowTexts(2).mid(1),
              QStringList({u"2"_s, u"01/01/9999"_s, u"01/01/9999"_s, u"01/01/9999"_s, u"Year 9999"_s, u"Year 1999"_s}));
    EXPECT_EQ(fg1.rowTexts(3).mid(1, 4), QStringList({u"3"_s, u"01/01/1898"_s, u"01/01/1899"_s, u"01/01/1900"_s}));
    // Years below 1000 are padded to four digits, so the year 632 reads 0632 and the date text
    // stays ten characters long.
    EXPECT_EQ(fg1.rowTexts(4).mid(1, 4), QStringList({u"4"_s, u"01/01/0632"_s, u"01/01/0633"_s, u"01/01/0634"_s}));
    // Row 6, column 5 is LongTextCol of the last record; its line break stays inside the cell as
    // CR LF and does not start a new grid row.
    EXPECT_EQ(fg1.text(6, 5), u"New line\r\nin field"_s);
}

TEST(AccessDatabase, DateTextOfTheDatabaseValue)
{
    // The whole part counts days from 12/30/1899 and the fraction is the time of day. With a zero
    // whole part and a fraction, the time stands alone: 0.75 is 18:00:00, while 0.0 is the date
    // itself. Below zero the fraction still runs forward within its day: -1.25 is one day back,
    // 12/29/1899, plus a quarter day, 06:00:00. The accepted days run from -657434 to 2958465; one
    // step beyond either end, or NaN, gives an empty text.
    const std::vector<std::pair<double, const char*>> cases{
        {44532.0, "12/02/2021"}, {44532.5, "12/02/2021 12:00:00"}, {0.75, "18:00:00"},
        {0.0, "12/30/1899"},     {-1.25, "12/29/1899 06:00:00"},   {2958465.0, "12/31/9999"},
        {2958466.0, ""},         {-657434.0, "01/01/0100"},        {-657435.0, ""},
        {std::nan(""), ""}};
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(accessDateText(value), QString::fromUtf8(text));
    }
}

TEST(AccessDatabase, QueriesMissingObjectsAndBadFilesAreRefusedAndKeepTheGrid)
{
    struct Case {
        QString file, object, says;
    };
    const std::vector<Case> cases{
        {kAssets, u"nothing"_s, u"holds no table or query named 'nothing'"_s},
        {QStringLiteral(HVN_FIXTURES_DIR "/qif/abc.qif.mdb"), u"x"_s, u"cannot be opened as an Access database"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object.toStdString());
        test::Env env;
        // The grid is filled before the load, so a refusal that cleared or partly overwrote it
        // would show in cell (1, 1).
        core::Grid fg1 = core::Grid::fromRows({{u"Record #"_s, u"Old"_s}, {u"1"_s, u"kept"_s}});
        EXPECT_EQ(load(fg1, c.file, c.object, env).status, LoadStatus::Failed);
        EXPECT_EQ(fg1.text(1, 1), u"kept"_s);
        // ASSERT, because front() on an empty list is undefined; a failure here leaves the whole
        // test, including the remaining cases.
        ASSERT_EQ(env.prompter.asked().size(), 1u);
        EXPECT_TRUE(env.prompter.asked().front().text.contains(c.says)) << env.prompter.asked().front().text.toStdString();
        EXPECT_EQ(env.prompter.asked().front().title, u"Error in frmVizad: Function LoadFileMDB"_s);
    }
    test::Env env;
    // Listing has its own failure path: ok is false and one critical prompt appears, with a
    // wording different from that of a failed load.
    const ObjectList none = populateTablesMDB(u"/nonexistent/x.mdb"_s, env.ctx);
    EXPECT_FALSE(none.ok);
    ASSERT_EQ(env.prompter.asked().size(), 1u);
    EXPECT_TRUE(env.prompter.asked().front().text.startsWith(u"Cannot connect to your data source."_s));
    EXPECT_EQ(env.prompter.asked().front().icon, core::Icon::Critical);
}

// Saved queries of the fixture, loaded as the wizard loads them, against the values of the
// table they read.
TEST(AccessDatabase, SavedSelectQueriesLoadTheRowsTheirTableGives)
{
    test::Env env;
    core::Grid table;
    ASSERT_EQ(load(table, kAssets, u"asset items"_s, env).status, LoadStatus::Loaded);
    const auto column = [&](int r, const char16_t* name) { return table.cell(r, QString::fromUtf16(name)); };

    // WHERE and ORDER BY: the computer hardware, by owner.
    core::Grid hardware;
    ASSERT_EQ(load(hardware, kAssets, u"qrycomputerhardwareinownerorder"_s, env).status, LoadStatus::Loaded);
    EXPECT_EQ(hardware.rowTexts(0), QStringList({u"Record #"_s, u"Asset No"_s, u"Owner"_s, u"Asset Category"_s, u"Make"_s,
                                                 u"Model"_s, u"Cost"_s}));
    // The query's rows are rebuilt from the table in the query's column order and joined into one
    // text per row. Both lists are sorted before comparing, because rows of the same owner may
    // come in either order; the owner order itself is checked inside the loop.
    QStringList expected, got;
    for (int r = 1; r < table.rows(); ++r)
        if (column(r, u"Asset Category") == u"Computer Hardware")
            expected << QStringList{column(r, u"Asset No"), column(r, u"Owner"), column(r, u"Asset Category"),
                                    column(r, u"Make"),     column(r, u"Model"), column(r, u"Cost")}
                            .join(u'|');
    for (int r = 1; r < hardware.rows(); ++r) {
        got << hardware.rowTexts(r).mid(1).join(u'|');
        // Record numbers are counted in the query's own row order, not taken over from the table.
        EXPECT_EQ(hardware.text(r, 0), QString::number(r));
        if (r > 1) {
            EXPECT_LE(hardware.text(r - 1, 2).compare(hardware.text(r, 2), Qt::CaseInsensitive), 0) << r;
        }
    }
    // Without this, two empty lists would compare equal and the test would pass having checked
    // nothing.
    ASSERT_FALSE(expected.isEmpty());
    expected.sort();
    got.sort();
    EXPECT_EQ(got, expected);

    // GROUP BY with a sum under its own name.
    core::Grid sums;
    ASSERT_EQ(load(sums, kAssets, u"qrycostssummedbyowner"_s, env).status, LoadStatus::Loaded);
    EXPECT_EQ(sums.rowTexts(0), QStringList({u"Record #"_s, u"Owner"_s, u"Asset Category"_s, u"SumOfCost"_s}));
    // operator[] starts a new key at 0.0, and a blank cost converts to 0, so it adds nothing to
    // its group.
    QMap<QString, double> totals;
    for (int r = 1; r < table.rows(); ++r)
        totals[column(r, u"Owner") + u'|' + column(r, u"Asset Category")] += column(r, u"Cost").toDouble();
    ASSERT_EQ(sums.rows() - 1, totals.size());
    for (int r = 1; r < sums.rows(); ++r) {
        const QString key = sums.text(r, 1) + u'|' + sums.text(r, 2);
        SCOPED_TRACE(key.toStdString());
        ASSERT_TRUE(totals.contains(key));
        // A tolerance is needed because adding doubles in a different order can change the last
        // digits.
        EXPECT_NEAR(sums.text(r, 3).toDouble(), totals.value(key), 1e-9);
    }

    // Expressions under the names the query gives them; dates as the table shows them.
    core::Grid gst;
    ASSERT_EQ(load(gst, kAssets, u"qrygstcalculations"_s, env).status, LoadStatus::Loaded);
    EXPECT_EQ(gst.rowTexts(0), QStringList({u"Record #"_s, u"Asset No"_s, u"Make"_s, u"Model"_s, u"Acquired"_s, u"Cost"_s,
                                            u"Ex Tax"_s, u"GST"_s}));
    // The rows are compared by index below, so the query must return as many rows as the table and
    // in the same order.
    ASSERT_EQ(gst.rows(), table.rows());
    for (int r = 1; r < gst.rows(); ++r) {
        SCOPED_TRACE(r);
        // The outer parentheses keep the macro from splitting the braced list at its commas.
        EXPECT_EQ(gst.rowTexts(r).mid(1, 5), (QStringList{column(r, u"Asset No"), column(r, u"Make"), column(r, u"Model"),
                                                          column(r, u"Acquired"), column(r, u"Cost")}));
        const double cost = column(r, u"Cost").toDouble();
        // For the first record 1995.5 / 1.22 gives 1635.655738 and leaves 359.844262 as GST.
        EXPECT_NEAR(gst.text(r, 6).toDouble(), cost / 1.22, 1e-9);
        EXPECT_NEAR(gst.text(r, 7).toDouble(), cost - cost / 1.22, 1e-9);
    }
    EXPECT_TRUE(env.prompter.asked().empty()) << env.prompter.texts().join(u'|').toStdString();
}

// A saved query runs on the values the database holds, whatever the locale: its decimals and
// dates, read back in each locale's own form, are the same values in the same rows (a copy made
// of texts in the user's form read 1995,5 as 0 and 02/09/1997 as 9 February).
TEST(AccessDatabase, SavedQueriesGiveTheSameValuesInEveryLocale)
{
    // Brings cells to one neutral form so that grids from different locales can be compared. A
    // date is tried first and becomes ISO text, with whatever follows its ten characters, such as
    // a time, appended unchanged; a number gets six decimals, 1995.5 becoming 1995.500000; other
    // text passes as it is. It must run under the locale the grid was loaded with, because the
    // parsing follows that locale.
    const auto values = [](const core::Grid& g) {
        std::vector<QStringList> rows;
        for (int r = 1; r < g.rows(); ++r) {
            QStringList row;
            for (const QString& cell : g.rowTexts(r).mid(1)) {
                if (const auto d = core::parseDate(cell))
                    row << d->toString(Qt::ISODate) + cell.mid(10);
                else if (const auto n = core::parseNumber(cell))
                    row << QString::number(*n, 'f', 6);
                else
                    row << cell;
            }
            rows.push_back(row);
        }
        return rows;
    };
    for (const char16_t* query : {u"qrygstcalculations", u"qrycostssummedbyowner"}) {
        SCOPED_TRACE(QString::fromUtf16(query).toStdString());
        std::vector<QStringList> us;
        for (const char* locale : {"en_US", "en_GB", "de_DE"}) {
            SCOPED_TRACE(locale);
            // Declared ahead of the load and still alive when values() runs, so writing and
            // reading back use the same locale.
            const core::RegionalScope scope{QLocale(QString::fromLatin1(locale))};
            test::Env env;
            core::Grid g;
            ASSERT_EQ(load(g, kAssets, QString::fromUtf16(query), env).status, LoadStatus::Loaded);
            const std::vector<QStringList> read = values(g);
            ASSERT_GT(read.size(), 1u);
            // The first locale, en_US, gives the reference; the size check above ensures it is not
            // empty afterwards.
            if (us.empty())
                us = read;
            else
                EXPECT_EQ(read, us);
        }
        ASSERT_FALSE(us.empty());
        // The view compares characters; comparing the two pointers would compare addresses.
        if (query == std::u16string_view(u"qrygstcalculations")) {
            // Agreement between locales could still hide a shared error, so record 1 is pinned to
            // known values. values() dropped the record number, so index 3 is Acquired, followed
            // by Cost, Ex Tax and GST.
            EXPECT_EQ(us[0].mid(3), (QStringList{u"1997-09-02"_s, u"1995.500000"_s, u"1635.655738"_s, u"359.844262"_s}));
        }
    }
}
