/*
 * Checks how a grid read from a file loses blank or selected rows, gets its column keys and hides
 * an empty header. Row 0 is the header and column 0 the record number, so data begins at row 1,
 * column 1. The removal tests mostly compare names(), which pairs each record number with its name
 * and so shows both which rows stayed and that they were renumbered. The delete command also takes
 * the context of an Env, which records the prompts and statuses it gives.
 */
#include "SourceTestSupport.h"
#include "sources/common/FileGrid.h"

#include <gtest/gtest.h>

namespace hvn::sources {
namespace {
using namespace Qt::StringLiterals;
using test::Env;
using test::rowOf;

// A file grid of n records "r1".."rn" in column 1 and "x" in column 2.
core::Grid records(int n)
{
    std::vector<std::vector<QString>> rows{{u"Record #"_s, u"Name"_s, u"Code"_s}};
    for (int r = 1; r <= n; ++r)
        rows.push_back({QString::number(r), u"r"_s + QString::number(r), u"x"_s});
    return core::Grid::fromRows(std::move(rows));
}

QStringList names(const core::Grid& g)
{
    QStringList out;
    for (int r = 1; r < g.rows(); ++r)
        out.append(g.text(r, 0) + u'=' + g.text(r, 1));
    return out;
}

TEST(RemoveBlankRows, WhichRowsCountAsBlank)
{
    core::Grid g = core::Grid::fromRows({
        {u"Record #"_s, u"A"_s, u"B"_s},
        {u"1"_s, u"keep"_s, QString()},
        {u"2"_s, u"   "_s, u" "_s},     // spaces only
        {u"3"_s, QString(), QString()}, // value only in column 0
        {u"4"_s, QString(), u"z"_s},    // one value after column 0
        {u"5"_s, u"\t"_s, QString()},   // a tab is not a blank
    });
    RemoveBlankRows(g);
    // Records 2 and 3 go; old record 4 becomes 2 and old 5 becomes 3, since column 0 is
    // renumbered.
    EXPECT_EQ(names(g), (QStringList{u"1=keep"_s, u"2="_s, u"3=\t"_s}));
    EXPECT_EQ(g.text(2, 2), u"z"_s);
}

TEST(RemoveBlankRows, WithoutDataColumnsEveryRowGoes)
{
    // With column 0 alone no row holds a value that counts, so even the header row is removed.
    core::Grid g(3, 1);
    g.setText(0, 0, u"Record #"_s);
    RemoveBlankRows(g);
    EXPECT_EQ(g.rows(), 0);
}

TEST(FileGrid, DuplicateNamesShareOneKey)
{
    core::Grid g = core::Grid::fromRows({{u"Record #"_s, u"Amount"_s, u" Amount "_s, u"  "_s}});
    setColumnKeys(g);
    // Keys are trimmed while the cell texts keep their blanks; looking up the shared key finds the
    // first column, 1.
    EXPECT_EQ(test::keysOf(g), (QStringList{u"Record #"_s, u"Amount"_s, u"Amount"_s, QString()}));
    EXPECT_EQ(g.colIndex(u"Amount"_s), 1);
    EXPECT_EQ(g.text(0, 2), u" Amount "_s);
}

TEST(FileGrid, EmptyGridHidesItsHeaderRowAndHoldsNoData)
{
    core::Grid g = emptyFileGrid();
    EXPECT_EQ(g.rows(), 1);
    EXPECT_EQ(g.cols(), 1);
    EXPECT_TRUE(fileGridHasData(g));
    // The single row counts as data until it is hidden, so the checks before and after this call
    // differ.
    hideEmptyHeaderRow(g);
    EXPECT_TRUE(g.rowHidden(0));
    EXPECT_FALSE(fileGridHasData(g));

    core::Grid named = records(0);
    hideEmptyHeaderRow(named);
    EXPECT_FALSE(named.rowHidden(0));
    EXPECT_FALSE(fileGridHasData(core::Grid(0, 3)));
    EXPECT_FALSE(fileGridHasData(core::Grid(2, 0)));
}

TEST(DeleteSelectedRows, RemovesTheSelectionAndRenumbers)
{
    Env env;
    core::Grid g = records(6);
    setColumnKeys(g);
    g.setSelectedRows({5, 3});
    EXPECT_TRUE(cmdDeleteRows_Click(g, env.ctx));
    // Rows 3 and 5 go by their old positions, so r4 and r6 become records 3 and 4.
    EXPECT_EQ(names(g), (QStringList{u"1=r1"_s, u"2=r2"_s, u"3=r4"_s, u"4=r6"_s}));
    EXPECT_EQ(g.colIndex(u"Code"_s), 2);
    EXPECT_EQ(rowOf(g, 0), (QStringList{u"Record #"_s, u"Name"_s, u"Code"_s}));
    EXPECT_TRUE(g.selectedRows().empty());
    EXPECT_TRUE(env.prompter.asked().empty());
    EXPECT_EQ(env.statuses, (QStringList{u"Deleting Rows..."_s, u"Idle"_s}));
}

TEST(DeleteSelectedRows, NothingOrHeaderSelectedChangesNothing)
{
    // A selection that includes the header is refused whole: row 2 stays too.
    for (const std::vector<int>& selection : {std::vector<int>{}, std::vector<int>{0, 2}}) {
        SCOPED_TRACE(selection.size());
        Env env;
        core::Grid g = records(3);
        g.setSelectedRows(selection);
        EXPECT_FALSE(cmdDeleteRows_Click(g, env.ctx));
        EXPECT_EQ(g.rows(), 4);
        ASSERT_EQ(env.prompter.asked().size(), 1u);
        const core::Message& m = env.prompter.asked().front();
        EXPECT_EQ(m.text, u"No rows selected. Click on a row to select it. You can use the Ctrl key to select and "
                          u"unselect multiple rows."_s);
        EXPECT_EQ(m.icon, core::Icon::Information);
        EXPECT_EQ(m.title, QString());
        EXPECT_TRUE(env.statuses.isEmpty());
    }
}

TEST(GridRemoveRows, MatchesRemovingOneByOne)
{
    core::Grid many = records(8);
    many.setBackColor(4, 1, core::kYellow);
    many.setRowBold(6, true);
    many.setSelectedRows({2, 5, 6});
    core::Grid single = many;
    // Row 2 is listed twice but must be removed once, without taking the row that follows it.
    many.removeRows({7, 2, 5, 2});
    // Highest first, so that no removal shifts the rows still to go.
    for (const int r : {7, 5, 2})
        single.removeRow(r);
    ASSERT_EQ(many.rows(), single.rows());
    for (int r = 0; r < many.rows(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(rowOf(many, r), rowOf(single, r));
        EXPECT_EQ(many.rowBold(r), single.rowBold(r));
        EXPECT_EQ(many.style(r, 1), single.style(r, 1));
    }
    EXPECT_EQ(many.selectedRows(), single.selectedRows());
    // The yellow cell was in row 4; of the removed rows only 2 lay above it, so it is now in row
    // 3.
    EXPECT_EQ(many.style(3, 1).back, core::kYellow);
}

} // namespace
} // namespace hvn::sources
