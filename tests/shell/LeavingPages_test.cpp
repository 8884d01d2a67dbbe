// Leaving a page of the real main window, offscreen, by each key and by the mouse: what an open
// cell editor shows reaches the map and the books, and the buttons under the grids; a new
// source shows its grid from its start.
#include "WindowTestSupport.h"
#include "WizardTestSupport.h"
#include "core/Text.h"
#include "ui/mapped/GridZoomWindow.h"
#include "mapping/MappingGrid.h"
#include "objlib/check/BooksCheck.h"
#include "ui/shell/MainWindow.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

using namespace hvn;
using namespace hvn::shell;
using namespace hvn::shell::testing;

namespace {

// The editable grids: the mapping grid's column drop-down and its static values, and the mapped
// grid's cells.
enum class Grid { MappingColumn, StaticValue, MappedCell };
// How the page is left with the editor still open.
enum class Way { AltN, AltB, FinishKey, Enter, Click };

const char* nameOf(Grid g)
{
    static const char* const names[] = {"mapping column", "static value", "mapped cell"};
    return names[int(g)];
}

const char* nameOf(Way w)
{
    static const char* const names[] = {"Alt+N", "Alt+B", "Alt+F", "Enter", "click"};
    return names[int(w)];
}

// The wizard's window over invoices with a note column the saved map leaves unbound.
struct Walk {
    WizardWorld w;
    MainWindow win{*w.wizard};
    QString map;

    Walk()
    {
        win.setEndNow([](int) {});
        EXPECT_TRUE(win.init({}));
        map = w.path(QStringLiteral("notes map.dat"));
        EXPECT_TRUE(w.readyCsv(w.fixture(QStringLiteral("invoice_notes.csv")), QStringLiteral("Invoice"),
                               "[HVN 4.0 Map]\r\nCustomer,Customer\r\nTransaction Date,Transaction Date\r\n"
                               "RefNumber,RefNumber\r\nItem,Item\r\nQuantity,Quantity\r\nPrice,Price\r\n",
                               QStringLiteral("notes map.dat")));
        showActive(win, w.prompter);
    }
    [[nodiscard]] int page() const { return win.pages()->currentIndex(); }
    [[nodiscard]] QString said() const { return w.prompter.texts().join(u'|'); }
    void click(int button) { QTest::mouseClick(win.navButton(button), Qt::LeftButton); }
    // Forward by mouse clicks on Next.
    void toPage(int target)
    {
        while (page() < target) {
            const int before = page();
            click(1);
            ASSERT_NE(page(), before) << said().toStdString();
        }
    }
    QTableView* view(const char* name) const { return win.findChild<QTableView*>(QString::fromLatin1(name)); }
    // Opens the cell's editor (the mapping grid opens it on reaching the cell); the editor holds
    // the focus.
    QWidget* openEditor(QTableView* v, int row, int col)
    {
        const QModelIndex at = v->model()->index(row, col);
        v->setFocus();
        v->setCurrentIndex(at);
        if (!v->indexWidget(at))
            v->edit(at);
        QWidget* editor = QApplication::focusWidget();
        return editor && v->viewport()->isAncestorOf(editor) ? editor : nullptr;
    }
    // A key to the focused control, then what it posted. A button's Alt key presses it as a short
    // animation and clicks when that ends: waited for until the page changes.
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const int before = page();
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : &win, Qt::Key(k), mods);
        QCoreApplication::processEvents();
        if (mods & Qt::AltModifier)
            (void)QTest::qWaitFor([&] { return page() != before; }, 2000);
    }
    // The page left with the editor open. Enter first ends the edit where the editor takes it,
    // then leaves; Alt+F needs page 5, reached by Alt+N.
    void leave(Way way)
    {
        const int before = page();
        switch (way) {
        case Way::AltN: key(Qt::Key_N, Qt::AltModifier); break;
        case Way::AltB: key(Qt::Key_B, Qt::AltModifier); break;
        case Way::Click: click(1); break;
        case Way::Enter:
            for (int i = 0; i < 2 && page() == before; ++i)
                key(Qt::Key_Return);
            break;
        case Way::FinishKey:
            for (int i = 0; i < 4 && page() < 5; ++i)
                key(Qt::Key_N, Qt::AltModifier);
            EXPECT_EQ(page(), 5) << said().toStdString();
            key(Qt::Key_F, Qt::AltModifier);
            break;
        }
    }
    // Item settings for new items, as the user fills them before Finish.
    void itemSettings()
    {
        settings::Options& o = w.options();
        (void)o.selectText(&settings::Options::cboQBAccount, QStringLiteral("Sales"));
        (void)o.selectText(&settings::Options::cboQBItemType, QStringLiteral("Service"));
        win.refresh();
    }
};

} // namespace

TEST(LeavingPages, OpenEditorsReachTheMapAndTheBooksWhicheverWayThePageIsLeft)
{
    struct Expect {
        Grid grid;
        QString typed;
        QStringList books;
    };
    const std::vector<Expect> grids = {
        {Grid::MappingColumn,
         QStringLiteral("Note"),
         {QStringLiteral("B-1001|first note|"), QStringLiteral("B-1002|second note|")}},
        {Grid::StaticValue,
         QStringLiteral("typed memo"),
         {QStringLiteral("B-1001|typed memo|"), QStringLiteral("B-1002|typed memo|")}},
        {Grid::MappedCell, QStringLiteral("PO-77"), {QStringLiteral("B-1001||PO-77"), QStringLiteral("B-1002||")}},
    };
    for (const Expect& e : grids)
        for (Way way : {Way::AltN, Way::AltB, Way::FinishKey, Way::Enter, Way::Click}) {
            SCOPED_TRACE(std::string(nameOf(e.grid)) + " left by " + nameOf(way));
            Walk p;
            p.itemSettings();
            const bool mapping = e.grid != Grid::MappedCell;
            p.toPage(mapping ? 2 : 3);
            QTableView* v = p.view(mapping ? "fg2" : "fg3");
            ASSERT_NE(v, nullptr);
            // The Memo row of the mapping grid, or the PO Number of the first mapped row.
            int row = 0, col = 0;
            if (mapping) {
                const core::Grid& fg2 = p.w.wizard->fg2().grid();
                while (row + 1 < fg2.rows() && core::trim(fg2.text(row + 1, 0)) != u"Memo")
                    ++row;
                ASSERT_LT(row + 1, fg2.rows());
                col = e.grid == Grid::MappingColumn ? 1 : 2;
            } else {
                col = p.w.wizard->fg3().colIndex(QStringLiteral("PO Number"));
                ASSERT_GE(col, 0);
            }
            QWidget* editor = p.openEditor(v, row, col);
            ASSERT_NE(editor, nullptr);
            if (auto* box = qobject_cast<QComboBox*>(editor)) {
                box->setCurrentIndex(box->findText(e.typed));
                ASSERT_EQ(box->currentText(), e.typed);
            } else {
                ASSERT_NE(qobject_cast<QLineEdit*>(editor), nullptr);
                QTest::keyClicks(editor, e.typed);
            }
            const int from = p.page();
            p.leave(way);
            EXPECT_EQ(v->indexWidget(v->model()->index(row, col)), nullptr) << "no editor is left open";
            if (way == Way::AltB) {
                ASSERT_EQ(p.page(), from - 1) << p.said().toStdString();
                if (mapping) {
                    // Back saves no map: the grid keeps the edit until page 1 builds it again.
                    EXPECT_EQ(p.w.wizard->fg2().grid().text(row + 1, col), e.typed);
                    continue;
                }
                p.w.prompter.answerWhenContains(QStringLiteral("overwrite your existing mapped grid"), core::Answer::No);
            } else if (way != Way::FinishKey) {
                ASSERT_GT(p.page(), from) << p.said().toStdString();
            }
            if (way != Way::FinishKey) {
                p.toPage(5);
                p.click(2);
            }
            EXPECT_EQ(p.w.wizard->statusText(), QStringLiteral("Import Completed")) << p.said().toStdString();
            if (mapping) {
                const QString saved = QString::fromUtf8(readAll(p.map));
                EXPECT_TRUE(saved.contains(QStringLiteral("\r\nMemo,")) && saved.contains(e.typed)) << saved.toStdString();
            }
            const QString books = p.w.path(QStringLiteral("company.db"));
            EXPECT_EQ(invoicesOf(books, {u"RefNumber"_qs, u"Memo"_qs, u"PONumber"_qs}), e.books);
            QStringList broken;
            QString unread;
            EXPECT_TRUE(objlib::checkBooksAt(books, &broken, &unread)) << unread.toStdString();
            EXPECT_EQ(broken, QStringList());
        }
}

// A source scrolled right and down, then another as wide: its grid shows from column 0, row 0.
TEST(LeavingPages, ANewSourceShowsItsGridFromTheFirstColumnAndRow)
{
    WizardWorld w;
    MainWindow win(*w.wizard);
    win.setEndNow([](int) {});
    ASSERT_TRUE(win.init({}));
    const auto wide = [&w](const QString& name, const QString& first) {
        QStringList lines;
        QStringList head{first};
        for (int c = 1; c < 40; ++c)
            head << QStringLiteral("A rather long column name %1").arg(c);
        lines << head.join(u',');
        for (int r = 1; r <= 80; ++r) {
            QStringList cells;
            for (int c = 0; c < 40; ++c)
                cells << QStringLiteral("value %1 of row %2").arg(c).arg(r);
            lines << cells.join(u',');
        }
        QFile f(w.path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
        return w.path(name);
    };
    settings::Options& o = w.options();
    o.txtFileName = wide(QStringLiteral("first.csv"), QStringLiteral("Memo"));
    o.setChecked(&settings::Options::chkHasFieldNames, true);
    o.select(&settings::Options::cboDelimiter, 1);
    ASSERT_TRUE(o.selectText(&settings::Options::cboTxnType, QStringLiteral("Invoice")));
    win.resize(640, 480);
    win.refresh();
    win.show();
    auto* fg1 = win.findChild<QTableView*>(QStringLiteral("fg1"));
    ASSERT_NE(fg1, nullptr);
    win.navButton(1)->click();
    ASSERT_EQ(win.pages()->currentIndex(), 1) << w.prompter.texts().join(u'|').toStdString();
    QApplication::processEvents();
    fg1->horizontalScrollBar()->setValue(fg1->horizontalScrollBar()->maximum());
    fg1->verticalScrollBar()->setValue(fg1->verticalScrollBar()->maximum());
    ASSERT_GT(fg1->columnAt(0), 0) << "the first source is scrolled right";
    ASSERT_GT(fg1->rowAt(0), 0) << "and down";

    win.navButton(0)->click();
    o.txtFileName = wide(QStringLiteral("second.csv"), QStringLiteral("Date"));
    win.refresh();
    win.navButton(1)->click();
    ASSERT_EQ(win.pages()->currentIndex(), 1) << w.prompter.texts().join(u'|').toStdString();
    QApplication::processEvents();
    EXPECT_EQ(w.wizard->fg1().text(0, 1), QStringLiteral("Date"));
    EXPECT_EQ(fg1->columnAt(0), 0);
    EXPECT_EQ(fg1->rowAt(0), 0);
    EXPECT_EQ(fg1->horizontalScrollBar()->value(), fg1->horizontalScrollBar()->minimum());
}


// Cancel's question answered Cancel stays on the page with what the open editor showed.
TEST(LeavingPages, CancelByItsKeyKeepsTheOpenEditorsText)
{
    Walk p;
    p.toPage(3);
    QTableView* v = p.view("fg3");
    ASSERT_NE(v, nullptr);
    const int col = p.w.wizard->fg3().colIndex(QStringLiteral("PO Number"));
    ASSERT_GE(col, 0);
    QWidget* editor = p.openEditor(v, 0, col);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("PO-9"));
    p.w.prompter.push(core::Answer::Cancel);
    QTest::keyClick(editor, Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p.w.prompter.asked().empty(); }, 2000));
    EXPECT_EQ(p.said(), QStringLiteral("Exit Wizard?"));
    EXPECT_EQ(p.page(), 3);
    EXPECT_EQ(p.w.wizard->fg3().text(1, col), QStringLiteral("PO-9"));
    EXPECT_EQ(v->model()->index(0, col).data().toString(), QStringLiteral("PO-9"));
}

// The buttons under the grids act on what the open editor shows: the larger grid opens on it,
// and deleting other rows keeps it.
TEST(LeavingPages, ButtonsUnderTheGridsTakeTheOpenEditorsText)
{
    {
        Walk p;
        p.toPage(3);
        core::Grid& fg3 = p.w.wizard->fg3();
        const int col = fg3.colIndex(QStringLiteral("PO Number"));
        ASSERT_GE(col, 0);
        QWidget* editor = p.openEditor(p.view("fg3"), 0, col);
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, QStringLiteral("PO-5"));
        QString zoomed;
        WhenModal<mapped::GridZoomWindow> zoom([&](mapped::GridZoomWindow& d) {
            zoomed = d.zoom().fg().text(1, col);
            d.reject();
        });
        QTest::keyClick(editor, Qt::Key_V, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return zoom.seen() == 1; }, 2000));
        EXPECT_EQ(zoomed, QStringLiteral("PO-5"));
        EXPECT_EQ(fg3.text(1, col), QStringLiteral("PO-5"));
    }
    Walk p;
    p.toPage(1);
    core::Grid& fg1 = p.w.wizard->fg1();
    ASSERT_EQ(fg1.rows(), 4);
    const int note = fg1.colIndex(QStringLiteral("Note"));
    ASSERT_GT(note, 0);
    QTableView* v = p.view("fg1");
    auto* editor = qobject_cast<QLineEdit*>(p.openEditor(v, 0, note));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("edited note"));
    v->selectionModel()->select(v->model()->index(2, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTest::keyClick(editor, Qt::Key_D, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fg1.rows() < 4; }, 2000)) << p.said().toStdString();
    ASSERT_EQ(fg1.rows(), 3);
    EXPECT_EQ(fg1.text(1, note), QStringLiteral("edited note"));
    EXPECT_EQ(fg1.text(2, note), QStringLiteral("first note"));
}
