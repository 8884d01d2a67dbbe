#include "sources/AccessDatabase.h"
#include "sources/SourceLoading.h"
#include "SourceTestSupport.h"

#include <gtest/gtest.h>

using namespace hvn;
using namespace hvn::sources;
using namespace Qt::StringLiterals;

namespace {

const QString kDates = QStringLiteral(HVN_FIXTURES_DIR "/access/DateTestDatabase.mdb");
const QString kAssets = QStringLiteral(HVN_FIXTURES_DIR "/access/ASampleDatabase.accdb");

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
    EXPECT_EQ(assets.names(), QStringList({u"asset items"_s, u"~sq_rrptassetsgroupedbyowners"_s,
                                           u"qrycomputerhardwareinownerorder"_s, u"qrycostssummedbyowner"_s,
                                           u"qrygstcalculations"_s, u"~sq_rrptassetlistinginnumberorder"_s,
                                           u"~sq_ffrmassetinventory"_s}));
    EXPECT_EQ(assets.objects.front().kind, ObjectKind::Table);
    EXPECT_EQ(assets.objects.back().kind, ObjectKind::Query);
    EXPECT_EQ(populateTablesMDB(kDates, env.ctx).names(), QStringList{u"datetest"_s});
    EXPECT_TRUE(env.prompter.asked().empty());
}

TEST(AccessDatabase, AccdbTableLoadsWithPlainNumbersAndFourDigitYears)
{
    test::Env env;
    core::Grid fg1;
    ASSERT_EQ(load(fg1, kAssets, u"asset items"_s, env).status, LoadStatus::Loaded);
    ASSERT_EQ(fg1.rows(), 66);
    EXPECT_EQ(fg1.rowTexts(0), QStringList({u"Record #"_s, u"Asset No"_s, u"Asset Category"_s, u"Make"_s, u"Model"_s,
                                            u"Description"_s, u"Owner"_s, u"Serial No"_s, u"Acquired"_s, u"Cost"_s,
                                            u"Warranty"_s, u"Tax Scale"_s, u"Supplier No"_s, u"Comments"_s}));
    EXPECT_EQ(fg1.rowTexts(1), QStringList({u"1"_s, u"30050"_s, u"Computer Hardware"_s, u"GEO Rocket"_s, u"220ZX"_s,
                                            u"Computer"_s, u"Sales"_s, u"344-667"_s, u"09/02/1997"_s, u"1995.5"_s,
                                            u"12"_s, u"A"_s, u"44577"_s, QString()}));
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
    EXPECT_EQ(fg1.rowTexts(1), QStringList({u"1"_s, u"1"_s, u"12/02/2021"_s, u"12/02/2021"_s, u"12/02/2021"_s,
                                            u"Hello"_s, u"Hello"_s}));
    EXPECT_EQ(fg1.rowTexts(2).mid(1), QStringList({u"2"_s, u"01/01/9999"_s, u"01/01/9999"_s, u"01/01/9999"_s,
                                                   u"Year 9999"_s, u"Year 1999"_s}));
    EXPECT_EQ(fg1.rowTexts(3).mid(1, 4), QStringList({u"3"_s, u"01/01/1898"_s, u"01/01/1899"_s, u"01/01/1900"_s}));
    EXPECT_EQ(fg1.rowTexts(4).mid(1, 4), QStringList({u"4"_s, u"01/01/0632"_s, u"01/01/0633"_s, u"01/01/0634"_s}));
    EXPECT_EQ(fg1.text(6, 5), u"New line\r\nin field"_s);
}

TEST(AccessDatabase, DateTextOfTheDatabaseValue)
{
    const std::vector<std::pair<double, const char*>> cases{
        {44532.0, "12/02/2021"}, {44532.5, "12/02/2021 12:00:00"}, {0.75, "18:00:00"}, {0.0, "12/30/1899"},
        {-1.25, "12/29/1899 06:00:00"}, {2958465.0, "12/31/9999"}, {2958466.0, ""}, {-657434.0, "01/01/0100"},
        {-657435.0, ""}, {std::nan(""), ""}};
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
        {kAssets, u"qrygstcalculations"_s, u"'qrygstcalculations' is a saved query of"_s},
        {kAssets, u"nothing"_s, u"holds no table or query named 'nothing'"_s},
        {QStringLiteral(HVN_FIXTURES_DIR "/qif/abc.qif.mdb"), u"x"_s, u"cannot be opened as an Access database"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object.toStdString());
        test::Env env;
        core::Grid fg1 = core::Grid::fromRows({{u"Record #"_s, u"Old"_s}, {u"1"_s, u"kept"_s}});
        EXPECT_EQ(load(fg1, c.file, c.object, env).status, LoadStatus::Failed);
        EXPECT_EQ(fg1.text(1, 1), u"kept"_s);
        ASSERT_EQ(env.prompter.asked().size(), 1u);
        EXPECT_TRUE(env.prompter.asked().front().text.contains(c.says)) << env.prompter.asked().front().text.toStdString();
        EXPECT_EQ(env.prompter.asked().front().title, u"Error in frmVizad: Function LoadFileMDB"_s);
    }
    test::Env env;
    const ObjectList none = populateTablesMDB(u"/nonexistent/x.mdb"_s, env.ctx);
    EXPECT_FALSE(none.ok);
    ASSERT_EQ(env.prompter.asked().size(), 1u);
    EXPECT_TRUE(env.prompter.asked().front().text.startsWith(u"Cannot connect to your data source."_s));
    EXPECT_EQ(env.prompter.asked().front().icon, core::Icon::Critical);
}
