#include "core/Grid.h"
#include "core/Text.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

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

TEST(Grid, WholeTextsOfCutCellsFollowTheirRowsUntilTheCellIsWritten)
{
    Grid g(1, 2);
    g.addRow({QStringLiteral("ORDER-"), QStringLiteral("a")});
    g.addRow({QStringLiteral("ORDER-"), QStringLiteral("b")});
    g.setWholeText(1, 0, QStringLiteral("ORDER-0001"));
    g.setWholeText(2, 0, QStringLiteral("ORDER-0002"));
    g.setWholeText(2, 1, QStringLiteral("b")); // not cut: nothing kept
    EXPECT_EQ(g.wholeText(2, 1), QStringLiteral("b"));
    g.insertRow(1, {QStringLiteral("new")});
    EXPECT_EQ(g.wholeText(2, 0), QStringLiteral("ORDER-0001"));
    EXPECT_EQ(g.wholeText(1, 0), QStringLiteral("new"));
    g.removeRows({1});
    EXPECT_EQ(g.wholeText(2, 0), QStringLiteral("ORDER-0002"));
    g.setColKey(0, QStringLiteral("RefNumber"));
    EXPECT_EQ(g.wholeCell(1, QStringLiteral("RefNumber")), QStringLiteral("ORDER-0001"));
    EXPECT_TRUE(g.setCell(1, QStringLiteral("RefNumber"), QStringLiteral("X")));
    EXPECT_EQ(g.wholeText(1, 0), QStringLiteral("X"));
    g.setRowTexts(2, {QStringLiteral("Y")});
    EXPECT_EQ(g.wholeText(2, 0), QStringLiteral("Y"));
    g.setWholeText(2, 0, QStringLiteral("Y-long"));
    g.setRefused(2, 0, QStringLiteral("too long"));
    // A copy keeps its own: what one forgets or is told, the other is not.
    Grid copy = g;
    copy.setText(2, 0, QStringLiteral("Z"));
    copy.setWholeText(1, 0, QStringLiteral("X-long"));
    EXPECT_EQ(g.wholeText(2, 0), QStringLiteral("Y-long"));
    EXPECT_EQ(g.rowRefused(2), QStringLiteral("too long"));
    EXPECT_EQ(g.wholeText(1, 0), QStringLiteral("X"));
    EXPECT_EQ(copy.wholeText(2, 0), QStringLiteral("Z"));
    EXPECT_EQ(copy.rowRefused(2), QString());
    EXPECT_EQ(copy.wholeText(1, 0), QStringLiteral("X-long"));
    copy = g;
    EXPECT_EQ(copy.wholeText(2, 0), QStringLiteral("Y-long"));
    EXPECT_EQ(copy.rowRefused(2), QStringLiteral("too long"));
    g.resize(3, 0);
    g.resize(3, 2);
    EXPECT_EQ(g.wholeText(2, 0), QString()) << "a dropped column takes its whole texts along";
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

namespace {

QString longText(int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(char16_t(u'a' + i % 26));
    return s;
}

// A 3 x 3 grid whose every cell names its place, so a write that spills shows in a neighbour.
Grid namedGrid()
{
    Grid g(3, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            g.setText(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
    return g;
}

void expectNamesExcept(const Grid& g, int row, int col)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (r != row || c != col) {
                EXPECT_EQ(g.text(r, c), QStringLiteral("r%1c%2").arg(r).arg(c)) << r << "," << c;
            }
}

} // namespace

TEST(Grid, AnyTextRoundTripsAndLeavesTheNeighboursAlone)
{
    const QChar lone[] = {QChar(char16_t(0xD83D)), QChar(u'x'), QChar(char16_t(0xDE00))};
    const std::vector<std::pair<const char*, QString>> cases{
        {"empty", QString()},
        {"plain", QStringLiteral("Customer 12, Inc.")},
        {"line breaks", QStringLiteral("first\r\nsecond\nthird\r")},
        {"Latin-1", QStringLiteral("caf\u00E9 \u00A3 \u00FF")},
        {"other scripts", QStringLiteral("\u0416\u0443\u043A \u4E2D\u6587 \u20AC")},
        {"outside the BMP", QStringLiteral("\U0001D11E \U0001F600")},
        {"lone surrogates", QString(lone, 3)},
        {"NUL and quotes", QString(QStringLiteral("a\"b,")) + QChar(u'\0') + QStringLiteral("\"")},
        {"past 64 KiB", longText(70000)},
        {"same length as the old", QStringLiteral("r9c9")},
        // Kept from fuzzing the loaders: a mark that does not open the file is text.
        {"leading byte-order marks", QStringLiteral("\uFEFF\uFEFFName")},
    };
    for (const auto& [name, value] : cases) {
        SCOPED_TRACE(name);
        for (const int col : {0, 1, 2}) {
            Grid g = namedGrid();
            g.setText(1, col, value);
            EXPECT_EQ(g.text(1, col), value);
            expectNamesExcept(g, 1, col);
            EXPECT_EQ(g.rowTexts(1).at(col), value);

            // The row keeps taking writes after it changed form (long, UTF-16).
            g.setText(1, (col + 1) % 3, QStringLiteral("next"));
            EXPECT_EQ(g.text(1, col), value);
            EXPECT_EQ(g.text(1, (col + 1) % 3), QStringLiteral("next"));
            g.setText(1, col, QStringLiteral("r1c%1").arg(col));
            g.setText(1, (col + 1) % 3, QStringLiteral("r1c%1").arg((col + 1) % 3));
            expectNamesExcept(g, -1, -1);

            // A whole row written at once keeps the text as well.
            Grid whole = namedGrid();
            QStringList row = whole.rowTexts(1);
            row[col] = value;
            whole.setRowTexts(1, row);
            EXPECT_EQ(whole.text(1, col), value);
            expectNamesExcept(whole, 1, col);
        }
    }
}

TEST(Grid, RowsMovedCopiedAndResizedKeepTheirText)
{
    Grid g = namedGrid();
    g.setText(2, 2, QStringLiteral("\U0001F600\nline"));
    Grid copy = g;
    copy.setText(0, 0, QStringLiteral("changed"));
    EXPECT_EQ(g.text(0, 0), QStringLiteral("r0c0"));
    EXPECT_EQ(copy.text(2, 2), QStringLiteral("\U0001F600\nline"));

    // A narrowed grid forgets the cut cells: widening again shows them empty.
    g.resize(3, 1);
    g.resize(4, 3);
    EXPECT_EQ(g.rowTexts(2), (QStringList{QStringLiteral("r2c0"), QString(), QString()}));
    EXPECT_EQ(g.rowTexts(3), (QStringList{QString(), QString(), QString()}));

    g.setRowTexts(1, {QStringLiteral("a"), QString(), QStringLiteral("c"), QStringLiteral("cut")});
    g.insertRow(0, {QStringLiteral("\u00E9")});
    EXPECT_EQ(g.rowTexts(2), (QStringList{QStringLiteral("a"), QString(), QStringLiteral("c")}));
    EXPECT_EQ(g.text(0, 0), QStringLiteral("\u00E9"));
    g.removeRows({0, 3});
    EXPECT_EQ(g.rows(), 3);
    EXPECT_EQ(g.text(0, 0), QStringLiteral("r0c0"));
    EXPECT_EQ(g.text(1, 2), QStringLiteral("c"));
}

TEST(Grid, RowsAppendedAsUtf8WidenTheGrid)
{
    Grid g(0, 2);
    const std::string first = "a\xC3\xA9"
                              "bc"; // "a\u00E9", "", "bc"
    const std::vector<std::uint32_t> firstEnds{3, 3, 5};
    EXPECT_EQ(g.appendRowUtf8(first, firstEnds), 0);
    EXPECT_EQ(g.cols(), 3);
    const std::vector<std::uint32_t> noCells;
    EXPECT_EQ(g.appendRowUtf8({}, noCells), 1);
    const std::string last = "x\r\ny";
    const std::vector<std::uint32_t> lastEnds{4};
    EXPECT_EQ(g.appendRowUtf8(last, lastEnds), 2);
    EXPECT_EQ(g.rows(), 3);
    EXPECT_EQ(g.rowTexts(0), (QStringList{QStringLiteral("a\u00E9"), QString(), QStringLiteral("bc")}));
    EXPECT_EQ(g.rowTexts(1), (QStringList{QString(), QString(), QString()}));
    EXPECT_EQ(g.rowTexts(2), (QStringList{QStringLiteral("x\r\ny"), QString(), QString()}));

    g.setText(0, 1, QStringLiteral("middle"));
    EXPECT_EQ(g.rowTexts(0), (QStringList{QStringLiteral("a\u00E9"), QStringLiteral("middle"), QStringLiteral("bc")}));
    g.setRowBold(2, true);
    EXPECT_TRUE(g.rowBold(2));
    EXPECT_FALSE(g.rowBold(1));
}

// The next filled cell skips empty cells, stops at the grid's edge and never reads a row that is
// not there.
TEST(Grid, NextFilledCellOfARow)
{
    Grid g(0, 5);
    g.addRow({QString(), QStringLiteral("b"), QString(), QStringLiteral("d"), QString()});
    g.addRow({});
    g.addRow({QString(), QString(), QString(), QString(), QStringLiteral("e")});
    EXPECT_EQ(g.nextFilled(0, 0), 1);
    EXPECT_EQ(g.nextFilled(0, 2), 3);
    EXPECT_EQ(g.nextFilled(0, 4), 5);
    EXPECT_EQ(g.nextFilled(1, 0), 5);
    EXPECT_EQ(g.nextFilled(2, -1), 4);
    EXPECT_EQ(g.nextFilled(3, 0), 5);
    g.resize(3, 4);
    EXPECT_EQ(g.nextFilled(2, 0), 4);
    EXPECT_EQ(g.nextFilled(0, 3), 3);
}

// Styles below a row are seen; those of the row itself and above are not.
TEST(Grid, StylesAfterARow)
{
    Grid g(3, 2);
    EXPECT_FALSE(g.hasStylesAfter(0));
    g.setBackColor(0, 1, kYellow);
    EXPECT_FALSE(g.hasStylesAfter(0));
    g.setBackColor(2, 0, kYellow);
    EXPECT_TRUE(g.hasStylesAfter(0));
    EXPECT_TRUE(g.hasStylesAfter(1));
    EXPECT_FALSE(g.hasStylesAfter(2));
}

namespace {

bool plainAscii(const QString& s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

// Rows of plain ASCII are read from their bytes (asciiText, asciiCells, trimmedText) and others
// by decoding: whatever the neighbours, both give the same text, trimmed or not, null or empty.
TEST(Grid, AsciiRowsReadAsRowsOfOtherText)
{
    const QChar lone[] = {QChar(u'a'), QChar(char16_t(0xDC00))};
    const std::vector<std::pair<const char*, QString>> cells{
        {"null", QString()},
        {"empty", QStringLiteral("")},
        {"blanks alone", QStringLiteral("   ")},
        {"blanks around", QStringLiteral("  a b  ")},
        {"plain", QStringLiteral("Customer 12, Inc.")},
        {"tab and line breaks", QStringLiteral(" x\t\r\ny ")},
        {"Latin-1", QStringLiteral(" caf\u00E9 ")},
        {"other scripts", QStringLiteral("\u4E2D\u6587")},
        {"byte-order mark", QStringLiteral("\uFEFFName")},
        {"lone surrogate", QString(lone, 2)},
        {"past 64 KiB", longText(70000)},
    };
    const std::vector<std::pair<const char*, QString>> neighbours{
        {"empty neighbour", QString()},
        {"ASCII neighbour", QStringLiteral("n")},
        {"Latin-1 neighbour", QStringLiteral("\u00E9")},
    };
    for (const auto& [name, value] : cells)
        for (const auto& [nname, neighbour] : neighbours)
            for (const bool whole : {false, true}) {
                SCOPED_TRACE(std::string(name) + ", " + nname + (whole ? ", whole row" : ", one cell"));
                Grid g(2, 3);
                if (whole) {
                    g.setRowTexts(1, {neighbour, value});
                } else {
                    g.setText(1, 0, neighbour);
                    g.setText(1, 1, value);
                }
                const bool rowAscii = plainAscii(value) && plainAscii(neighbour);
                std::vector<std::string_view> row(4, std::string_view("stale"));
                EXPECT_EQ(g.asciiCells(1, row), rowAscii);
                for (int c = 0; c < 3; ++c) {
                    const QString text = g.text(1, c);
                    EXPECT_EQ(text, c == 0 ? neighbour : c == 1 ? value : QString());
                    const QString trimmed = g.trimmedText(1, c);
                    EXPECT_EQ(trimmed, trim(text));
                    EXPECT_EQ(trimmed.isNull(), trim(text).isNull());
                    std::string_view bytes;
                    if (g.asciiText(1, c, bytes)) {
                        EXPECT_EQ(QString::fromLatin1(bytes.data(), qsizetype(bytes.size())), text);
                        EXPECT_TRUE(plainAscii(text));
                    } else {
                        EXPECT_FALSE(rowAscii);
                        EXPECT_FALSE(text.isEmpty());
                    }
                    if (rowAscii) {
                        EXPECT_EQ(QString::fromLatin1(row[std::size_t(c)].data(), qsizetype(row[std::size_t(c)].size())),
                                  text);
                    }
                }
                if (rowAscii) {
                    EXPECT_TRUE(row[3].empty()) << "no cell past the grid's columns";
                }
                EXPECT_TRUE(g.asciiCells(5, row));
                EXPECT_EQ(g.trimmedText(1, 3), QString());
            }
}

// A cell overwritten in place by text of the same byte length that is not ASCII makes the row
// read by decoding; writing a cell's own text again still forgets its cut text.
TEST(Grid, CellsWrittenInPlaceAndAgain)
{
    Grid g(2, 2);
    g.setRowTexts(1, {QStringLiteral("abcd"), QStringLiteral("x")});
    g.setText(1, 0, QStringLiteral("ab\u00E9")); // four bytes as UTF-8, as "abcd" is
    EXPECT_EQ(g.text(1, 0), QStringLiteral("ab\u00E9"));
    std::string_view bytes;
    EXPECT_FALSE(g.asciiText(1, 0, bytes));
    EXPECT_EQ(g.trimmedText(1, 1), QStringLiteral("x"));

    g.setText(1, 1, QStringLiteral("ORDER-"));
    g.setWholeText(1, 1, QStringLiteral("ORDER-0001"));
    g.setText(1, 1, QStringLiteral("ORDER-"));
    EXPECT_EQ(g.wholeText(1, 1), QStringLiteral("ORDER-"));
    g.setRefused(1, 1, QStringLiteral("too long"));
    g.setText(1, 1, QStringLiteral("ORDER-"));
    EXPECT_EQ(g.rowRefused(1), QStringLiteral("too long")) << "the same value keeps the refusal";
}

TEST(Grid, FilledColumnsFromARow)
{
    Grid g(0, 4);
    g.addRow({QStringLiteral("caption"), QString(), QString(), QStringLiteral("caption")});
    g.addRow({QString(), QStringLiteral("b")});
    g.addRow({});
    g.addRow({QString(), QString(), QStringLiteral("\u00E9")});
    EXPECT_EQ(g.filledColumns(1), (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(g.filledColumns(0), (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(g.filledColumns(4), (std::vector<bool>{false, false, false, false}));
}

// A row citing a text kept elsewhere reads it as its own, in every way a reader asks, shares that
// one copy with its copies, and keeps its other cells when the citing cell is written over,
// the row is cut or rows move.
TEST(Grid, CitedCellsReadAsTheirTextAndKeepOneCopy)
{
    const QByteArray note = QByteArray("Grüße, a note cited by many rows. ").repeated(4);
    const QString text = QString::fromUtf8(note);
    Grid g(0, 1);
    for (int r = 0; r < 3; ++r) {
        gridrow::PackedRow row = gridrow::PackedRow::fromTexts(
            std::vector<QString>{QString::number(r), QStringLiteral("a")});
        row.cite(3, note);
        g.appendRow(std::move(row));
    }
    EXPECT_EQ(g.cols(), 4);
    EXPECT_EQ(g.text(1, 3), text);
    EXPECT_EQ(g.text(1, 2), QString());
    EXPECT_EQ(g.nextFilled(1, 2), 3);
    EXPECT_EQ(g.nextFilled(1, 4), 4); // none: the width
    EXPECT_EQ(g.filledColumns(0), (std::vector<bool>{true, true, false, true}));
    std::string_view bytes;
    EXPECT_FALSE(g.asciiText(1, 3, bytes)); // readers fall back to the text
    EXPECT_EQ(g.trimmedText(1, 3), text.trimmed());
    EXPECT_EQ(g.rowTexts(2), (QStringList{QStringLiteral("2"), QStringLiteral("a"), QString(), text}));
    gridrow::PackedRow one;
    one.cite(0, note);
    const gridrow::PackedRow copy = one;
    EXPECT_EQ(copy.cited()->front().second.constData(), note.constData());

    g.removeRows({0});
    g.setText(0, 1, QStringLiteral("longer than it was"));
    EXPECT_EQ(g.text(0, 3), text);
    g.setText(0, 3, QStringLiteral("own"));
    EXPECT_EQ(g.text(0, 3), QStringLiteral("own"));
    EXPECT_EQ(g.text(1, 3), text);
    g.setCols(3);
    EXPECT_EQ(g.text(1, 3), QString());
    g.setCols(4);
    EXPECT_EQ(g.text(1, 3), QString()); // cut, not hidden
}

// The columns that may hold text, once asked for and then kept by each write, never miss a
// column a data row fills: after every kind of write they cover what a fresh reading of the rows
// finds, and a grid asked only at the end finds exactly that.
TEST(Grid, ColumnsThatMayHoldTextFollowEveryWrite)
{
    using Edit = void (*)(Grid&);
    struct Case {
        const char* what;
        Edit edit;
        std::vector<bool> after; // the kept answer, by column
    };
    const std::vector<Case> cases = {
        {"a cell filled", [](Grid& g) { g.setText(2, 1, QStringLiteral("x")); }, {true, true, false, false}},
        {"cells blanked stay true", [](Grid& g) {
             g.setText(1, 0, QString());
             g.setText(2, 0, QString());
         }, {true, false, false, false}},
        {"a row written whole", [](Grid& g) { g.setRowTexts(1, {QString(), QString(), QStringLiteral("x")}); }, {true, false, true, false}},
        {"a row of bytes", [](Grid& g) {
             const std::vector<std::string_view> cells{"", "", "", "y"};
             g.setRowUtf8(2, cells);
         }, {true, false, false, true}},
        {"a row added", [](Grid& g) { g.addRow({QString(), QStringLiteral("x")}); }, {true, true, false, false}},
        {"a row above the captions", [](Grid& g) { g.insertRow(0, {}); }, {true, true, true, true}},
        {"a wider row appended", [](Grid& g) {
             const std::string_view utf8 = "ab";
             const std::vector<std::uint32_t> ends{0, 0, 0, 0, 1, 2};
             g.appendRowUtf8(utf8, ends);
         }, {true, false, false, false, true, true}},
        {"a cited cell", [](Grid& g) {
             gridrow::PackedRow row;
             row.cite(2, QByteArray("cited"));
             g.appendRow(std::move(row));
         }, {true, false, true, false}},
        {"columns cut and widened", [](Grid& g) { g.setCols(1); g.setCols(3); }, {true, false, false}},
        {"rows removed keep theirs", [](Grid& g) { g.removeRows({1, 2}); }, {true, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto make = [] {
            Grid g(0, 4);
            g.addRow({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
            g.addRow({QStringLiteral("1")});
            g.addRow({QStringLiteral("2")});
            return g;
        };
        Grid kept = make();
        EXPECT_FALSE(kept.dataMayHoldText(1)) << "the captions are no data";
        std::vector<bool> keptBefore;
        for (int col = 0; col < kept.cols(); ++col)
            keptBefore.push_back(kept.dataMayHoldText(col));
        const std::uint64_t generationBefore = kept.filledGeneration();
        c.edit(kept);
        Grid fresh = make();
        c.edit(fresh);
        Grid counted = fresh; // its answer comes from the reading of its rows below
        const std::vector<bool> rows = counted.filledColumns(1);
        std::vector<bool> keptAnswer, freshAnswer;
        for (int col = 0; col < kept.cols(); ++col) {
            keptAnswer.push_back(kept.dataMayHoldText(col));
            freshAnswer.push_back(fresh.dataMayHoldText(col));
            EXPECT_EQ(counted.dataMayHoldText(col), rows[std::size_t(col)]) << "column " << col;
            EXPECT_TRUE(keptAnswer.back() || !rows[std::size_t(col)]) << "column " << col;
        }
        EXPECT_EQ(freshAnswer, rows);
        EXPECT_EQ(keptAnswer, c.after);
        // A reader that kept the columns answered true reads them again after any edit that
        // turned a column true.
        bool turnedTrue = false;
        for (std::size_t col = 0; col < keptAnswer.size(); ++col)
            turnedTrue = turnedTrue || (keptAnswer[col] && (col >= keptBefore.size() || !keptBefore[col]));
        if (turnedTrue) {
            EXPECT_NE(kept.filledGeneration(), generationBefore);
        }
        EXPECT_FALSE(kept.dataMayHoldText(-1));
        EXPECT_FALSE(kept.dataMayHoldText(kept.cols()));
    }
}
