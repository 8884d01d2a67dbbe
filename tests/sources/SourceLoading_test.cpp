/*
 * Checks how a source name leads to a loader and what a load does to the grid, the header box and
 * the user's boxes. chooseFormat picks a format from the name and the caller, loadFileGrid runs
 * the matching loader, and chkHasFieldNames_Click loads again after the header setting changes. A
 * load that fails leaves the caller's grid as it was, while a header box click with nothing to
 * load empties it. loadWithRetries repeats a load that fails in passing and reports only the last
 * failure.
 */
#include "SourceTestSupport.h"
#include "sources/common/FileGrid.h"
#include "sources/SourceLoading.h"

#include <gtest/gtest.h>

namespace hvn::sources {
namespace {
using namespace Qt::StringLiterals;
using test::Env;
using test::fixture;
using F = SourceFormat;

// The order of the rules matters, since a name can fit several of them. Endings ignore case and
// are matched at the very end of the name, so rows.xls.txt is text although it contains .xls.
TEST(ChooseFormat, FirstMatchingRowWinsPerCaller)
{
    struct Case {
        const char16_t* name;
        // An empty optional means that this caller gets no format and so has nothing to load.
        std::optional<F> wizard, batch, headerBox;
    };
    // The header box knows only workbooks and text: Access and DSN names fall to Text there, and
    // Quicken names give no format. Wizard and batch agree in every row.
    const std::vector<Case> cases{
        {u"/d/book.xls", F::ExcelXls, F::ExcelXls, F::ExcelXls},
        {u"/d/book.XlSx", F::Excel2007, F::Excel2007, F::Excel2007},
        {u"/d/book.xlsm", F::Excel2007, F::Excel2007, F::Excel2007},
        {u"/d/book.xlsb", F::Excel2007, F::Excel2007, F::Excel2007},
        {u"/d/bookxls", F::ExcelXls, F::ExcelXls, F::ExcelXls}, // no dot needed
        {u"/d/data.mdb", F::Access, F::Access, F::Text},
        {u"/d/data.mde", F::Access, F::Access, F::Text},
        {u"/d/data.accdb", F::Access, F::Access, F::Text},
        {u"DSN=Books;UID=a", F::Odbc, F::Odbc, F::Text},
        {u"dsn=Books", F::Odbc, F::Odbc, F::Text},
        {u"DSN=Books;DBQ=c.xls", F::ExcelXls, F::ExcelXls, F::ExcelXls}, // endings are tested first
        // The unattended run converts an export as the wizard does, never reads it as text rows.
        {u"/d/bank.qif", F::QuickenMoney, F::QuickenMoney, std::nullopt},
        {u"/d/bank.OFX", F::QuickenMoney, F::QuickenMoney, std::nullopt},
        {u"/d/rows.csv", F::Text, F::Text, F::Text},
        {u"/d/rows.xls.txt", F::Text, F::Text, F::Text},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(chooseFormat(name, LoadCaller::Wizard), c.wizard);
        EXPECT_EQ(chooseFormat(name, LoadCaller::Batch), c.batch);
        EXPECT_EQ(chooseFormat(name, LoadCaller::HeaderBox), c.headerBox);
    }
}

TEST(LoadFileGrid, SourcesThatCannotBeReadSaySoAndKeepTheGrid)
{
    // One missing file for each of four formats: old and new workbook, Access and Quicken.
    for (const char16_t* name :
         {u"/nonexistent/book.xls", u"/nonexistent/book.xlsx", u"/nonexistent/data.mdb", u"/nonexistent/bank.qif"}) {
        SCOPED_TRACE(QString::fromUtf16(name).toStdString());
        Env env;
        // The grid starts with a record in it, so a loader that cleared or half filled it before
        // failing would lose the cell "kept".
        core::Grid fg1 = core::Grid::fromRows({{u"Record #"_s, u"Old"_s}, {u"1"_s, u"kept"_s}});
        SourceOptions o;
        o.fileName = QString::fromUtf16(name);
        o.sheet = u"Sheet1"_s;
        const LoadOutcome r = loadFileGrid(fg1, o, LoadCaller::Wizard, env.ctx);
        // Any status but Loaded will do here, since the formats need not fail in the same way;
        // what they share is at least one box and an untouched grid.
        EXPECT_NE(r.status, LoadStatus::Loaded);
        EXPECT_EQ(fg1.text(1, 1), u"kept"_s);
        EXPECT_FALSE(env.prompter.asked().empty());
    }
}

TEST(LoadFileGrid, HeaderBoxStateAfterLoad)
{
    // A text source loads, so the enable rule is seen on the names the loaders fall back to.
    struct Case {
        const char* file;
        LoadCaller caller;
        // Empty means that the load leaves the state of the header box alone, as it does when the
        // box itself asked for the load.
        std::optional<bool> enabled;
    };
    const std::vector<Case> cases{
        {"header.csv", LoadCaller::Wizard, true},
        {"header.csv", LoadCaller::Batch, true},
        {"header.csv", LoadCaller::HeaderBox, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.caller));
        Env env;
        core::Grid fg1 = emptyFileGrid();
        SourceOptions o;
        o.fileName = fixture(c.file);
        o.hasFieldNames = true;
        o.delimiter = FieldDelimiter::Comma;
        const LoadOutcome r = loadFileGrid(fg1, o, c.caller, env.ctx);
        EXPECT_EQ(r.status, LoadStatus::Loaded);
        EXPECT_EQ(r.headerBoxEnabled, c.enabled);
    }
    // Batch hands a Quicken name to the converter, not to the text loaders.
    Env env;
    core::Grid fg1 = emptyFileGrid();
    SourceOptions o;
    o.fileName = QStringLiteral(HVN_BINARY_DIR "/no-such-bank.qif");
    // The file does not exist, so the load must fail, and the title of the first box tells which
    // loader was reached.
    EXPECT_EQ(loadFileGrid(fg1, o, LoadCaller::Batch, env.ctx).status, LoadStatus::Failed);
    ASSERT_FALSE(env.prompter.asked().empty());
    EXPECT_EQ(env.prompter.asked().front().title, u"Error in frmVizad: Function LoadQuickenMoneyFile"_s);
}

// Both loads go into the same grid, so rows or keys left over from the first would show in the
// second.
TEST(HeaderBox, ReloadsTheFileUnderTheNewSetting)
{
    Env env;
    SourceOptions o;
    o.fileName = fixture("header.csv");
    o.delimiter = FieldDelimiter::Comma;
    core::Grid fg1 = emptyFileGrid();

    o.hasFieldNames = true;
    EXPECT_EQ(chkHasFieldNames_Click(fg1, o, env.ctx).status, LoadStatus::Loaded);
    // The file has three records: Name and Amount, then Acme, then Beta. With the setting on, the
    // first becomes row 0, which gives 3 rows.
    EXPECT_EQ(fg1.rows(), 3);
    EXPECT_EQ(fg1.colIndex(u"Amount"_s), 2);

    o.hasFieldNames = false;
    EXPECT_EQ(chkHasFieldNames_Click(fg1, o, env.ctx).status, LoadStatus::Loaded);
    // With it off, made-up names take row 0 and the three records follow, so there are 4 rows and
    // "Name" is plain data in row 1.
    EXPECT_EQ(fg1.rows(), 4);
    EXPECT_EQ(fg1.text(1, 1), u"Name"_s);
    // A key that no column has gives -1; the old key must not outlive the reload.
    EXPECT_EQ(fg1.colIndex(u"Amount"_s), -1);
    EXPECT_EQ(fg1.colIndex(u"Field2"_s), 2);
    EXPECT_FALSE(fg1.rowHidden(0));
}

// Nothing to load is not an error: no box appears, but the old records must go, or they would seem
// to belong to the new name.
TEST(HeaderBox, EmptyNameOrQuickenNameLeavesAnEmptyHiddenGrid)
{
    for (const QString& name : {QString(), u"/d/bank.qif"_s, u"/d/bank.ofx"_s}) {
        SCOPED_TRACE(name.toStdString());
        Env env;
        core::Grid fg1 = core::Grid::fromRows({{u"Record #"_s, u"Old"_s}, {u"1"_s, u"x"_s}});
        SourceOptions o;
        o.fileName = name;
        EXPECT_EQ(chkHasFieldNames_Click(fg1, o, env.ctx).status, LoadStatus::NothingToLoad);
        // The one row left is row 0, and it is hidden, so fileGridHasData finds no data although
        // rows() is not zero.
        EXPECT_EQ(fg1.rows(), 1);
        EXPECT_TRUE(fg1.rowHidden(0));
        EXPECT_FALSE(fileGridHasData(fg1));
        EXPECT_TRUE(env.prompter.asked().empty());
    }
}

// A passing failure stays silent while tries remain. When they run out, the status turns from
// PassingFailure into Failed and the last report is shown.
TEST(LoadFileGrid, PassingFailuresAreTriedAgainAndOnlyTheLastIsReported)
{
    struct Case {
        const char* name;
        // With 2 failures the third call succeeds; 100 is more than the 12 tries allowed, so that
        // case never gets there.
        int failuresBeforeSuccess;
        int calls;
        LoadStatus status;
        bool reported;
    };
    const std::vector<Case> cases{
        {"succeeds on the third try", 2, 3, LoadStatus::Loaded, false},
        {"never passes", 100, 12, LoadStatus::Failed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Env env;
        int calls = 0;
        const LoadResult r = loadWithRetries(
            [&] {
            ++calls;
            LoadResult one;
            if (calls > c.failuresBeforeSuccess) {
                one.status = LoadStatus::Loaded;
                one.grid = core::Grid::fromRows({{u"Record #"_s, u"A"_s}});
                return one;
            }
            one.status = LoadStatus::PassingFailure;
            // A failed try also returns a grid, to show that the result after success comes from
            // the good try: its cell (0, 1) is "A", while the partial grid has one column only.
            one.grid = core::Grid::fromRows({{u"partial"_s}});
            // The number of the try is part of the text, so "try 12" in the box proves that the
            // last report was shown and the eleven before it were dropped.
            one.passingReport = core::errorReport(u"Error in frmVizad: Function LoadFileDSN"_s, 4, u"try %1"_s.arg(calls),
                                                  3228);
            return one;
            },
            kPassingFailureAttempts, 0, env.ctx);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(r.status, c.status);
        ASSERT_EQ(env.prompter.asked().size(), c.reported ? 1u : 0u);
        if (c.reported)
            EXPECT_EQ(env.prompter.asked().front().text, u"Line: 4 try 12\r\r(Error #3228)"_s);
        else
            EXPECT_EQ(r.grid.text(0, 1), u"A"_s);
    }
}

} // namespace
} // namespace hvn::sources
