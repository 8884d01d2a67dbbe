#include "core/Grid.h"

#include <gtest/gtest.h>

using namespace hvn::core;

TEST(Grid, KeysStylesAndSelectionFollowRowMoves)
{
    Grid g(1, 3);
    g.setRowTexts(0, {QStringLiteral("Record #"), QStringLiteral("Name"), QStringLiteral("Amount")});
    g.setColKey(1, QStringLiteral("Name"));
    g.setColKey(2, QStringLiteral("Amount"));
    g.addRow({QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("10")});
    g.addRow({QStringLiteral("2"), QStringLiteral("b")});
    g.addRow({QStringLiteral("3"), QStringLiteral("c"), QStringLiteral("30"), QStringLiteral("ignored")});
    EXPECT_EQ(g.rows(), 4);
    EXPECT_EQ(g.cell(3, QStringLiteral("Amount")), QStringLiteral("30"));
    EXPECT_EQ(g.cell(2, QStringLiteral("Amount")), QString());
    EXPECT_EQ(g.cell(1, QStringLiteral("Missing")), QString());

    g.setBackColor(3, 2, kYellow);
    g.setRowBold(3, true);
    g.setSelectedRows({3, 1, 3});
    g.removeRow(2);
    EXPECT_EQ(g.text(2, 1), QStringLiteral("c"));
    EXPECT_EQ(g.style(2, 2).back, kYellow);
    EXPECT_TRUE(g.rowBold(2));
    EXPECT_EQ(g.selectedRows(), (std::vector<int>{1, 2}));
    g.insertRow(1, {QStringLiteral("x")});
    EXPECT_EQ(g.style(3, 2).back, kYellow);
    EXPECT_EQ(g.selectedRows(), (std::vector<int>{2, 3}));

    g.resize(2, 2);
    EXPECT_EQ(g.colIndex(QStringLiteral("Amount")), -1);
    EXPECT_EQ(g.style(3, 2), CellStyle{});
}

TEST(Grid, FirstColumnWithAKeyWins)
{
    Grid g(1, 3);
    g.setColKey(0, QStringLiteral("A"));
    g.setColKey(2, QStringLiteral("A"));
    EXPECT_EQ(g.colIndex(QStringLiteral("A")), 0);
    g.setColKey(0, QStringLiteral("B"));
    EXPECT_EQ(g.colIndex(QStringLiteral("A")), 2);
}
