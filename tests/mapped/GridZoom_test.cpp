// The zoom window over copies of fg1 and fg3: edits, deleted rows and Save change the grid
// exactly; Cancel changes nothing; the window's size comes back from the settings store.
#include "MappedTestSupport.h"
#include "core/Prompter.h"
#include "ui/mapped/GridZoomWindow.h"
#include "settings/SettingsStore.h"
#include "support/MappedGrid.h"
#include "support/QStringPrint.h"

#include <QColor>
#include <QFont>

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace hvn;
using namespace hvn::mapped;

namespace {

// As the loaders leave it: the record numbers are a fixed column.
core::Grid fiveRecords()
{
    // makeFg1 puts "Record #" in front of the given names, so Name is column 1 and Amount column
    // 2, and row 0 is the heading.
    core::Grid g = hvn::mapped::test::makeFg1({QStringLiteral("Name"), QStringLiteral("Amount")},
                                              {{QStringLiteral("Ann"), QStringLiteral("1")},
                                               {QStringLiteral("Bob"), QStringLiteral("2")},
                                               {QStringLiteral("Cy"), QStringLiteral("3")},
                                               {QStringLiteral("Di"), QStringLiteral("4")},
                                               {QStringLiteral("Ed"), QStringLiteral("5")}});
    g.setFixedCols(1);
    return g;
}

// fg3 as the last validation left it: a required column, a failed cell and its row bold.
core::Grid markedFg3()
{
    // Unlike the file grid this one has no record numbers: column 0 is RefNumber, an ordinary
    // field whose values must survive a save as they are.
    core::Grid g = hvn::test::mappedGrid({QStringLiteral("RefNumber"), QStringLiteral("Customer"), QStringLiteral("Amount")},
                                         {{QStringLiteral("7"), QStringLiteral("Ann"), QStringLiteral("1")},
                                          {QStringLiteral("8"), QString(), QStringLiteral("2")},
                                          {QStringLiteral("9"), QStringLiteral("Cy"), QStringLiteral("3")}});
    g.setForeColor(0, 1, core::kRed);
    g.setColComboList(2, {QStringLiteral("a"), QStringLiteral("b")});
    // Row 2 is the one with the empty Customer, the cell that failed.
    g.setBackColor(2, 1, core::kYellow);
    // The row's bold flag and the bold of its cells are separate states in the grid. Both are set
    // here because the window shows the cell style and the save has to carry both.
    g.setRowBold(2, true);
    for (int c = 0; c < g.cols(); ++c) {
        core::CellStyle s = g.style(2, c);
        s.bold = true;
        g.setStyle(2, c, s);
    }
    return g;
}

// Everything a GridZoomWindow needs from outside, with records of what it did. The order of the
// members matters: store takes its path from dir, so dir has to be built first. The settings file
// lives in a temporary folder, which gives each test an empty store.
struct ZoomWorld {
    QTemporaryDir dir;
    core::ScriptedPrompter prompter;
    settings::SettingsStore store{dir.filePath(QStringLiteral("QWD_HVN5.ini"))};
    QStringList statuses;
    int busyDepth = 0;

    // The hooks capture this object, so it must outlive each window made from the result and must
    // not be moved; the tests declare it before the window.
    GridZoomWindow::Env env()
    {
        ZoomHooks h;
        h.status = [this](const QString& s) { statuses.append(s); };
        // Each start adds one and each end takes one away, so 0 at the end means the calls were
        // paired.
        h.busy = [this](bool on) { busyDepth += on ? 1 : -1; };
        return {prompter, store, h};
    }
    // A key that was never written reads as an empty string, which is how the tests tell "not
    // stored" from "0".
    [[nodiscard]] QString stored(const char* key) const { return store.read(kGridZoomSection, QString::fromLatin1(key)); }
};

// Takes table rows, which count from 0 without the heading, so table row 1 is grid row 2. Each
// call adds to the selection, and the Rows flag widens the one index to its whole row.
void selectRows(GridZoomWindow& w, std::initializer_list<int> tableRows)
{
    QItemSelectionModel* sel = w.view()->selectionModel();
    for (const int r : tableRows)
        sel->select(w.view()->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Writes through the model in the edit role, as a cell editor would. The assertion ends only this
// helper, not the test that called it.
void edit(GridZoomWindow& w, int tableRow, int col, const QString& text)
{
    QAbstractItemModel* m = w.view()->model();
    ASSERT_TRUE(m->setData(m->index(tableRow, col), text, Qt::EditRole));
}

// Looks a button up by its object name; the window keeps ownership.
QPushButton* button(GridZoomWindow& w, const char* name)
{
    return w.findChild<QPushButton*>(QString::fromLatin1(name));
}

} // namespace

TEST(GridZoom, FileGridEditsAndDeletedRecordsSaveBackRenumbered)
{
    ZoomWorld z;
    core::Grid fg1 = fiveRecords();
    // fg1 is passed twice for different ends: ofFileGrid takes a working copy from it, and the
    // window keeps the grid itself as the target for Save.
    GridZoomWindow w(GridZoom::ofFileGrid(fg1), fg1, z.env());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("HVN 5.0 - Grid Zoom"));
    EXPECT_EQ(w.zoom().gridCaption(), QStringLiteral("File Contents"));
    // Table row 2 is the third record, "Cy" with amount 3.
    edit(w, 2, 1, QStringLiteral("Cyrus"));
    // The record numbers are the grid's fixed column: not for typing over.
    EXPECT_FALSE(w.view()->model()->setData(w.view()->model()->index(0, 0), QStringLiteral("99"), Qt::EditRole));
    selectRows(w, {1, 3}); // records 2 and 4
    button(w, "cmdDeleteRows")->click();
    EXPECT_EQ(z.statuses, (QStringList{QStringLiteral("Deleting Rows..."), QStringLiteral("Idle")}));
    EXPECT_EQ(w.view()->model()->rowCount(), 3);
    EXPECT_EQ(fg1.rows(), 6) << "nothing reaches fg1 before Save";

    button(w, "cmdOptSave")->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // Six rows less the two deleted, the heading included.
    ASSERT_EQ(fg1.rows(), 4);
    // Amounts 1, 3 and 5 show which records stayed, while the record numbers run 1 to 3 again
    // without gaps.
    const std::vector<QStringList> expected{{QStringLiteral("Record #"), QStringLiteral("Name"), QStringLiteral("Amount")},
                                            {QStringLiteral("1"), QStringLiteral("Ann"), QStringLiteral("1")},
                                            {QStringLiteral("2"), QStringLiteral("Cyrus"), QStringLiteral("3")},
                                            {QStringLiteral("3"), QStringLiteral("Ed"), QStringLiteral("5")}};
    for (int r = 0; r < fg1.rows(); ++r)
        EXPECT_EQ(fg1.rowTexts(r), expected[std::size_t(r)]) << "row " << r;
    // Finding the column by its heading must still work after the grid's contents have been
    // replaced.
    EXPECT_EQ(fg1.colIndex(QStringLiteral("Amount")), 2);
    EXPECT_EQ(fg1.fixedCols(), 1);
    EXPECT_EQ(z.busyDepth, 0);
    EXPECT_TRUE(z.prompter.asked().empty());
}

TEST(GridZoom, MappedGridKeepsItsMarksAndColumnZeroWhenRowsGo)
{
    ZoomWorld z;
    core::Grid fg3 = markedFg3();
    GridZoomWindow w(GridZoom::ofMappedGrid(fg3), fg3, z.env());
    EXPECT_EQ(w.zoom().tag(), QStringLiteral("fg3"));
    EXPECT_EQ(w.zoom().gridCaption(), QStringLiteral("Import file fields mapped to QuickBooks fields"));
    // The marks travel into the zoom and show there.
    QAbstractItemModel* m = w.view()->model();
    // Table headings come from grid row 0, so the red set on cell (0, 1) appears on section 1.
    EXPECT_EQ(m->headerData(1, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    // Table row 1 is grid row 2, the failed one; the row below it is checked as well to show that
    // the bold does not spread.
    EXPECT_EQ(m->index(1, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 0));
    EXPECT_TRUE(m->index(1, 2).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(m->index(2, 2).data(Qt::FontRole).value<QFont>().bold());

    edit(w, 1, 1, QStringLiteral("Bea"));
    // Deletes grid row 1, so the marked row moves up from 2 to 1 and its marks have to move with
    // it.
    selectRows(w, {0});
    button(w, "cmdDeleteRows")->click();
    button(w, "cmdOptSave")->click();

    ASSERT_EQ(fg3.rows(), 3);
    // "8" and "9" stay in column 0. Renumbering is for the file grid only; here it would overwrite
    // the user's reference numbers.
    EXPECT_EQ(fg3.rowTexts(1), (QStringList{QStringLiteral("8"), QStringLiteral("Bea"), QStringLiteral("2")}));
    EXPECT_EQ(fg3.rowTexts(2), (QStringList{QStringLiteral("9"), QStringLiteral("Cy"), QStringLiteral("3")}));
    EXPECT_EQ(fg3.style(0, 1).fore, core::kRed);
    EXPECT_EQ(fg3.style(1, 1).back, core::kYellow);
    EXPECT_TRUE(fg3.style(1, 0).bold);
    EXPECT_TRUE(fg3.rowBold(1));
    // Row 2 now holds Cy. Marks tied to the position instead of the record would still show here.
    EXPECT_FALSE(fg3.rowBold(2));
    EXPECT_EQ(fg3.style(2, 1), core::CellStyle{});
    EXPECT_EQ(fg3.cell(2, QStringLiteral("Customer")), QStringLiteral("Cy"));
    EXPECT_EQ(fg3.colComboList(2), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(GridZoom, DeleteWithNothingSelectedSaysSoAndChangesNothing)
{
    ZoomWorld z;
    core::Grid fg1 = fiveRecords();
    GridZoomWindow w(GridZoom::ofFileGrid(fg1), fg1, z.env());
    button(w, "cmdDeleteRows")->click();
    // Deleting without a selection gives one untitled information box. The check comes before the
    // work starts, which is why the status list stays empty below.
    ASSERT_EQ(z.prompter.asked().size(), 1u);
    const core::Message& m = z.prompter.asked().front();
    EXPECT_EQ(m.text, kNoRowsSelected);
    EXPECT_EQ(m.title, QString());
    EXPECT_EQ(m.icon, core::Icon::Information);
    EXPECT_EQ(w.view()->model()->rowCount(), 5);
    EXPECT_TRUE(z.statuses.isEmpty());
}

TEST(GridZoom, CancelAfterEditsLeavesTheGridAndTheStoreAlone)
{
    ZoomWorld z;
    // Stored beforehand so that a tick written in spite of Cancel would show as "1" instead of
    // passing unnoticed.
    z.store.write(kGridZoomSection, QStringLiteral("SaveWindow"), QStringLiteral("0"));
    core::Grid fg3 = markedFg3();
    // A copy by value, taken before the window exists, to compare texts and styles with cell by
    // cell afterwards.
    const core::Grid before = fg3;
    GridZoomWindow w(GridZoom::ofMappedGrid(fg3), fg3, z.env());
    edit(w, 0, 1, QStringLiteral("Zed"));
    selectRows(w, {2});
    button(w, "cmdDeleteRows")->click();
    w.findChild<QCheckBox*>(QStringLiteral("chkSaveWindow"))->setChecked(true);
    button(w, "cmdOptCancel")->click();
    EXPECT_EQ(w.result(), QDialog::Rejected);
    ASSERT_EQ(fg3.rows(), before.rows());
    for (int r = 0; r < fg3.rows(); ++r) {
        EXPECT_EQ(fg3.rowTexts(r), before.rowTexts(r));
        for (int c = 0; c < fg3.cols(); ++c)
            EXPECT_EQ(fg3.style(r, c), before.style(r, c));
    }
    EXPECT_EQ(z.stored("SaveWindow"), QStringLiteral("0"));
    // Cancel skips the window's placement as well as the grid.
    EXPECT_EQ(z.stored("Height"), QString());
}

TEST(GridZoom, SaveIntoTheFileGridDropsFormattingThatWasThere)
{
    core::Grid fg1 = fiveRecords();
    fg1.setBackColor(3, 1, core::kYellow);
    fg1.setForeColor(0, 1, core::kRed);
    // Works on the zoom object directly, since dropping the formatting happens in the copy and the
    // save and needs no window.
    const GridZoom z = GridZoom::ofFileGrid(fg1);
    EXPECT_EQ(z.fg().style(3, 1), core::CellStyle{}) << "the file grid's copy takes texts only";
    // The target's cells are replaced together with their styles, so the yellow and red set on fg1
    // itself disappear too, although the zoom never changed them.
    z.saveInto(fg1);
    EXPECT_EQ(fg1.style(3, 1), core::CellStyle{});
    EXPECT_EQ(fg1.style(0, 1), core::CellStyle{});
    EXPECT_EQ(fg1.text(3, 1), QStringLiteral("Cy"));
}

TEST(GridZoom, WindowSizeIsStoredOnlyWhenTickedAndComesBack)
{
    ZoomWorld z;
    core::Grid fg1 = fiveRecords();
    QSize designSize;
    {
        // Each block destroys its window before the next one opens, so a size can only come back
        // through the store.
        GridZoomWindow w(GridZoom::ofFileGrid(fg1), fg1, z.env());
        designSize = w.size();
        EXPECT_FALSE(w.findChild<QCheckBox*>(QStringLiteral("chkSaveWindow"))->isChecked());
        button(w, "cmdOptSave")->click();
    }
    // Saving without the tick still records the "0", but none of the four placement values.
    EXPECT_EQ(z.stored("SaveWindow"), QStringLiteral("0"));
    for (const char* key : {"Height", "Width", "Left", "Top"})
        EXPECT_EQ(z.stored(key), QString()) << key;

    {
        GridZoomWindow w(GridZoom::ofFileGrid(fg1), fg1, z.env());
        // With no size stored the window opens at its designed size.
        EXPECT_EQ(w.size(), designSize);
        w.move(40, 30);
        w.resize(700, 500);
        w.findChild<QCheckBox*>(QStringLiteral("chkSaveWindow"))->setChecked(true);
        button(w, "cmdOptSave")->click();
    }
    EXPECT_EQ(z.stored("SaveWindow"), QStringLiteral("1"));
    // Checked only for being present: the stored figure is in twips and depends on the screen's
    // resolution.
    EXPECT_FALSE(z.stored("Width").isEmpty());
    GridZoomWindow again(GridZoom::ofFileGrid(fg1), fg1, z.env());
    EXPECT_TRUE(again.findChild<QCheckBox*>(QStringLiteral("chkSaveWindow"))->isChecked());
    // The size and position went to twips and back, so this relies on the conversion being exact
    // for whole pixels.
    EXPECT_EQ(again.size(), QSize(700, 500));
    EXPECT_EQ(again.pos(), QPoint(40, 30));
    EXPECT_TRUE(z.prompter.asked().empty());
}

TEST(GridZoom, StoredPlacementEdgeCases)
{
    // An optional left empty means the value was not taken over, which differs from a stored 0.
    struct Case {
        const char* name;
        QStringList values; // SaveWindow, Top, Left, Height, Width
        bool ticked;
        std::optional<int> top, left, height, width;
        QString error;
    };
    const QString n;
    // The values are read in the order given and only after a tick. "Unticked with a size"
    // therefore yields no numbers, and "left not a number" keeps top at 15, stops at left, leaves
    // height and width unset and drops the tick.
    const std::vector<Case> cases{
        {"nothing stored", {n, n, n, n, n}, false, {}, {}, {}, {}, {}},
        {"ticked without a size", {QStringLiteral("1"), n, n, n, n}, true, {}, {}, {}, {}, {}},
        {"unticked with a size",
         {QStringLiteral("0"), QStringLiteral("15"), QStringLiteral("30"), QStringLiteral("4500"), QStringLiteral("6000")},
         false,
         {},
         {},
         {},
         {},
         {}},
        {"whole size",
         {QStringLiteral("1"), QStringLiteral("15"), QStringLiteral("30"), QStringLiteral("4500"), QStringLiteral("6000")},
         true,
         15,
         30,
         4500,
         6000,
         {}},
        {"left not a number",
         {QStringLiteral("1"), QStringLiteral("15"), QStringLiteral("wide"), QStringLiteral("4500"), QStringLiteral("6000")},
         false,
         15,
         {},
         {},
         {},
         QStringLiteral("Line: 2 Type mismatch\r\r(Error #13)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZoomWorld z;
        // Must stay in the same order as the values of each case, since the two are paired by
        // index.
        const char* keys[] = {"SaveWindow", "Top", "Left", "Height", "Width"};
        for (int i = 0; i < 5; ++i)
            if (!c.values[i].isEmpty())
                z.store.write(kGridZoomSection, QString::fromLatin1(keys[i]), c.values[i]);
        // A bad value is reported through the prompter and a usable placement is still returned,
        // so opening the window does not fail over it.
        const ZoomPlacement p = readZoomPlacement(z.store, z.prompter);
        EXPECT_EQ(p.saveWindow, c.ticked);
        EXPECT_EQ(p.top, c.top);
        EXPECT_EQ(p.left, c.left);
        EXPECT_EQ(p.height, c.height);
        EXPECT_EQ(p.width, c.width);
        if (c.error.isEmpty()) {
            EXPECT_TRUE(z.prompter.asked().empty());
        } else {
            ASSERT_EQ(z.prompter.asked().size(), 1u);
            EXPECT_EQ(z.prompter.asked().front().text, c.error);
            EXPECT_EQ(z.prompter.asked().front().title, QStringLiteral("Error in frmGridZoom: Sub Form_Load"));
        }
    }
}

TEST(GridZoom, TwipsReadBackAsTheSamePixels)
{
    // A twip is 1/1440 inch. At 96 dpi a pixel is 15 twips, but at 157 it is about 9.17 and at 192
    // it is 7.5, so rounding must not shift the result by a pixel.
    for (const double dpi : {72.0, 96.0, 120.0, 144.0, 157.0, 192.0}) {
        SCOPED_TRACE(dpi);
        for (const int px : {0, 1, 7, 333, 648, 1999, 3840})
            EXPECT_EQ(twipsToPixels(pixelsToTwips(px, dpi), dpi), px);
    }
    // 648 pixels times 15 twips.
    EXPECT_EQ(pixelsToTwips(648, 96.0), 9720);
}
