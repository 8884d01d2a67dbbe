/*
 * Checks the mapping grid as the user works on it: how build() fills it from field captions and
 * column names, and how matching, typing, picking and clearing change it. The rule running through
 * the tests is that a row holds a column or a value but not both, and that the cell ruled out is
 * shaded grey. The last test puts MappingPage on top of the same model and edits through its table
 * view, where rows count from 0 because the heading row is not part of them.
 */
#include "MappingTestSupport.h"
#include "ui/mapping/MappingPage.h"

#include <QLabel>
#include <QTableView>

using namespace hvn;
using namespace hvn::mapping;
using hvn::mapping::testing::MappingTest;

namespace {

// Both helpers go through model() on each call, so they read the grid as it is after the latest
// build or edit.
class MappingGridTest : public MappingTest {
protected:
    QString text(int r, int c) { return model().grid().text(r, c); }
    core::Rgb back(int r, int c) { return model().grid().style(r, c).back; }
};

TEST_F(MappingGridTest, BuildShowsCaptionsMarksLengthsAndTheColumnList)
{
    QStringList statuses;
    // The sink has to be set before build(), because the three messages checked below are sent
    // while it runs.
    model().setStatusSink([&](const QString& s) { statuses.append(s); });
    build({QStringLiteral("RefNumber *"), QStringLiteral("Amount"), QStringLiteral("Ship^Via *")},
          {QStringLiteral(" Date "), QStringLiteral("A|B"), QStringLiteral("C,D")});

    const core::Grid& g = model().grid();
    // Three fields plus the heading row.
    ASSERT_EQ(g.rows(), 4);
    ASSERT_EQ(g.cols(), 4);
    EXPECT_EQ(g.rowTexts(0), (QStringList{QStringLiteral("QuickBooks Fields"), QStringLiteral("Import File Columns"),
                                          QStringLiteral("Static Value/Formula"), QStringLiteral("Max Length")}));
    // Only the "*" is removed and the blank before it stays, so "RefNumber *" shows as "RefNumber
    // " in red. The "^" in "Ship^Via *" is dropped from the caption as well, though not from the
    // key used to look up the length.
    EXPECT_EQ(text(1, kFieldCol), QStringLiteral("RefNumber "));
    EXPECT_EQ(text(3, kFieldCol), QStringLiteral("ShipVia "));
    EXPECT_EQ(g.style(1, kFieldCol).fore, core::kRed);
    EXPECT_EQ(g.style(2, kFieldCol).fore, core::kDefaultColor);
    EXPECT_EQ(g.style(3, kFieldCol).fore, core::kRed);
    EXPECT_EQ(text(2, kLengthCol), QStringLiteral("N"));
    // The length key keeps "^" and drops the required mark and the blanks.
    EXPECT_EQ(lookups, (QStringList{QStringLiteral("Invoice|RefNumber"), QStringLiteral("Invoice|Amount"),
                                    QStringLiteral("Invoice|Ship^Via")}));
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(g.style(0, c).bold);
    EXPECT_EQ(g.fixedCols(), 1);
    // One entry per column, whatever its name holds.
    EXPECT_EQ(model().sourceEntries(),
              (QStringList{QStringLiteral(" "), QStringLiteral("Date"), QStringLiteral("A|B"), QStringLiteral("C,D")}));
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("Loading QuickBooks fields"), QStringLiteral("Loading field mapping"),
                                     QStringLiteral("Idle")}));
    // No such file exists; with nothing remembered and no switch, the default path of the import
    // type becomes current anyway.
    EXPECT_EQ(model().currentMap(), path(QStringLiteral("Invoice map.dat")));
}

TEST_F(MappingGridTest, NoReqLeavesNeitherRedNorTrailingBlank)
{
    // The third argument turns required marks off: the blank before "*" goes too, and no caption
    // is red. Without columns the list still offers the blank entry.
    build({QStringLiteral("Customer *"), QStringLiteral("Memo")}, {}, true);
    EXPECT_EQ(text(1, kFieldCol), QStringLiteral("Customer"));
    EXPECT_EQ(model().grid().style(1, kFieldCol).fore, core::kDefaultColor);
    EXPECT_EQ(model().sourceEntries(), QStringList{QStringLiteral(" ")});
}

struct MatchCase {
    const char* name;
    QStringList fields;
    QStringList columns;
    // Columns count from 1, as in sourceColumnOf(), and element r - 1 belongs to grid row r.
    std::vector<int> boundColumn; // per row, the fg1 column or -1
};

TEST_F(MappingGridTest, FieldMatchBindsEqualNames)
{
    const QString cust = QStringLiteral("Customer *");
    const QString memo = QStringLiteral("Memo");
    // When names repeat, the topmost row and the rightmost column win. Fields Memo, Customer, Memo
    // against the single column MEMO give 1, -1, -1, and columns Memo, Other, Memo bind the one
    // field to column 3. Outer blanks and case are ignored, but "Ref Number" does not equal
    // "RefNumber".
    const std::vector<MatchCase> cases{
        {"trimmed and case-insensitive", {cust, memo}, {QStringLiteral("  cUSTOMER "), QStringLiteral("x")}, {1, -1}},
        {"topmost equal row only", {memo, cust, memo}, {QStringLiteral("MEMO")}, {1, -1, -1}},
        {"rightmost of two equal columns", {memo}, {QStringLiteral("Memo"), QStringLiteral("MEMO")}, {2}},
        {"rightmost of two identical columns", {memo}, {memo, QStringLiteral("Other"), memo}, {3}},
        {"inner blanks must agree", {QStringLiteral("RefNumber")}, {QStringLiteral("Ref Number")}, {-1}},
        {"a file without columns binds nothing", {cust, memo}, {}, {-1, -1}},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.fields, c.columns);
        model().matchFields();
        for (int r = 1; r <= int(c.boundColumn.size()); ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(model().sourceColumnOf(r), c.boundColumn[r - 1]);
            const bool bound = c.boundColumn[r - 1] >= 0;
            // Matching leaves no values behind, so only value cells can be grey and the source
            // cells stay white throughout.
            EXPECT_EQ(back(r, kValueCol), bound ? kGrayText : kWhite);
            EXPECT_EQ(back(r, kSourceCol), kWhite);
        }
    }
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(MappingGridTest, FieldMatchDiscardsEveryValue)
{
    build({QStringLiteral("Memo"), QStringLiteral("Amount"), QStringLiteral("Other")}, {QStringLiteral("memo")});
    // Row 1 has a matching column and row 2 has none. Both lose their value, so matching starts
    // from an emptied grid and does not merely fill gaps.
    ASSERT_TRUE(model().typeValue(1, QStringLiteral("fixed")));
    ASSERT_TRUE(model().typeValue(2, QStringLiteral("=1+1")));
    model().matchFields();
    EXPECT_EQ(text(1, kSourceCol), QStringLiteral("memo"));
    EXPECT_EQ(text(1, kValueCol), QString());
    EXPECT_EQ(text(2, kValueCol), QString());
}

TEST_F(MappingGridTest, ClearMapKeepsCaptionsMarksLengthsAndPath)
{
    build({QStringLiteral("Customer *"), QStringLiteral("Amount")}, {QStringLiteral("Customer")});
    model().matchFields();
    ASSERT_TRUE(model().typeValue(2, QStringLiteral("5")));
    const QString mapPath = model().currentMap();
    model().clearMap();

    EXPECT_EQ(text(1, kFieldCol), QStringLiteral("Customer "));
    EXPECT_EQ(model().grid().style(1, kFieldCol).fore, core::kRed);
    EXPECT_EQ(text(2, kLengthCol), QStringLiteral("N"));
    for (int r = 1; r <= 2; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(text(r, kSourceCol), QString());
        EXPECT_EQ(text(r, kValueCol), QString());
        // Clearing resets the cells to the default colour and does not run the shading pass, which
        // would have painted them white.
        EXPECT_EQ(back(r, kSourceCol), core::kDefaultColor);
        EXPECT_EQ(back(r, kValueCol), core::kDefaultColor);
    }
    EXPECT_EQ(model().sourceColumnOf(1), -1);
    EXPECT_EQ(model().currentMap(), mapPath);
}

TEST_F(MappingGridTest, EditsKeepARowFromHoldingBothBindings)
{
    build({QStringLiteral("Memo"), QStringLiteral("Other")}, {QStringLiteral("Note")});
    ASSERT_TRUE(model().pickSource(1, 1));
    EXPECT_EQ(back(1, kValueCol), kGrayText);
    // Both the check before editing and typeValue() itself refuse the cell, so a caller that skips
    // the first still cannot give the row a second binding.
    EXPECT_FALSE(model().beforeEdit(1, kValueCol));
    EXPECT_FALSE(model().typeValue(1, QStringLiteral("x")));
    EXPECT_TRUE(model().beforeEdit(1, kFieldCol)); // other columns are not examined

    ASSERT_TRUE(model().pickSource(1, 0)); // the blank entry empties the source cell
    EXPECT_EQ(text(1, kSourceCol), QString());
    EXPECT_EQ(back(1, kValueCol), kWhite);
    EXPECT_TRUE(model().typeValue(1, QStringLiteral("x")));
    EXPECT_EQ(back(1, kSourceCol), kGrayText);
    EXPECT_FALSE(model().pickSource(1, 1));

    // A value of blanks only holds nothing.
    ASSERT_TRUE(model().typeValue(2, QStringLiteral("   ")));
    EXPECT_EQ(back(2, kSourceCol), kWhite);
    EXPECT_TRUE(model().pickSource(2, 1));
}

TEST_F(MappingGridTest, AfterEditKeepsLineEndsWhereTheShadingPassDropsThem)
{
    build({QStringLiteral("Memo")}, {});
    // Right after an edit only blanks count as nothing, so a bare line end is taken for a value
    // and greys the source cell. shade() ignores line ends as well and turns the same cell white
    // again.
    ASSERT_TRUE(model().typeValue(1, QStringLiteral("\r\n")));
    EXPECT_EQ(back(1, kSourceCol), kGrayText);
    model().shade();
    EXPECT_EQ(back(1, kSourceCol), kWhite);
}

TEST_F(MappingGridTest, SaveAsAsksBeforeReplacingAFile)
{
    build({QStringLiteral("Memo")}, {});
    const QString file = path(QStringLiteral("exists.dat"));
    // A path without a file is confirmed at once, with no box.
    EXPECT_TRUE(model().confirmOverwrite(file));
    EXPECT_TRUE(prompter.asked().empty());

    hvn::mapping::testing::writeBytes(file, "x");
    // The answer is queued before the call, which shows its box and takes the reply while it runs.
    prompter.push(core::Answer::Cancel);
    EXPECT_FALSE(model().confirmOverwrite(file));
    ASSERT_EQ(prompter.asked().size(), 1u);
    const core::Message& m = prompter.asked().front();
    EXPECT_EQ(m.text, QStringLiteral("Overwrite existing file?"));
    EXPECT_EQ(m.icon, core::Icon::Question);
    EXPECT_EQ(m.buttons, core::Buttons::OkCancel);
    prompter.push(core::Answer::Ok);
    EXPECT_TRUE(model().confirmOverwrite(file));
}

TEST_F(MappingGridTest, PageBindsTheDropDownEntryByItsPosition)
{
    // The two columns share a name, so only the position picked in the list can tell them apart.
    build({QStringLiteral("Memo"), QStringLiteral("Other")}, {QStringLiteral("A|B"), QStringLiteral("A|B")});
    MappingPage page(model(), program);
    page.refresh();
    auto* view = page.findChild<QTableView*>();
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* m = view->model();
    // Item row 0 is grid row 1, which is why the edit at index 0 below is checked with
    // sourceColumnOf(1).
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_TRUE(view->isColumnHidden(kLengthCol));
    EXPECT_EQ(m->headerData(kSourceCol, Qt::Horizontal).toString(), QStringLiteral("Import File Columns"));

    // The editor hands over the entry's position, not its text: 2 is the second "A|B", since 0 is
    // the blank entry.
    EXPECT_TRUE(m->setData(m->index(0, kSourceCol), 2));
    EXPECT_EQ(model().sourceColumnOf(1), 2);
    EXPECT_EQ(m->index(0, kSourceCol).data().toString(), QStringLiteral("A|B"));
    // Row 1 is now bound to a column, so its value cell loses the editable flag and setData()
    // refuses it too; the unbound second row can still be typed into.
    EXPECT_FALSE(m->flags(m->index(0, kValueCol)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->setData(m->index(0, kValueCol), QStringLiteral("x")));
    EXPECT_TRUE(m->flags(m->index(1, kValueCol)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->flags(m->index(1, kFieldCol)) & Qt::ItemIsEditable);

    // The texts of all labels on the page are collected, so the checks do not depend on their
    // order or layout.
    QStringList labels;
    for (QLabel* l : page.findChildren<QLabel*>())
        labels.append(l->text());
    EXPECT_TRUE(labels.contains(path(QStringLiteral("Invoice map.dat"))));
    EXPECT_TRUE(labels.contains(QStringLiteral("Fields marked in red are required")));
}

} // namespace
