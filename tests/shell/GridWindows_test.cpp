// Every window with an editable grid, each of its buttons pressed as a keyboard user presses it
// (its Alt key; a button without one is pressed with the focus still in the cell) while a cell's
// editor holds new text: the text is found where that button puts it. The windows are the
// program's list of them, and every button a window shows must have its row here.
#include "WindowTestSupport.h"
#include "WizardTestSupport.h"
#include "core/Text.h"
#include "objlib/check/BooksCheck.h"
#include "ui/aliases/AliasWindow.h"
#include "ui/core/GridTableWidget.h"
#include "ui/core/GridWindows.h"
#include "ui/shell/MainWindow.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <set>

using namespace hvn;
using namespace hvn::shell;
using namespace hvn::shell::testing;

namespace {

const QString kWas = QStringLiteral("99.99");
const QString kTyped = QStringLiteral("77.77");
const QString kMemo = QStringLiteral("typed memo");

// Where a button puts what the open editor shows.
enum class Lands {
    Grid,    // in the window's own grid, which the button leaves open
    Copy,    // in the copy that the window the button opens starts from
    Rebuilt, // nowhere: the button builds the grid afresh by design, and no editor outlives it
    Map,     // in the map file the button saves
    Target,  // in the page's grid the window closes onto, and in the bill after Finish
    Dropped, // nowhere: the window closes and the page's grid keeps what it had
    Pages,   // the wizard's navigation, pressed with open editors by the LeavingPages tests
};

// A window with an editable grid as the user reaches it: a wizard page, and the button of that
// page that opens the window (none for the page itself). "close" is the window's close box.
struct Scene {
    const char* window;
    int page;
    const char* opener;
    std::vector<std::pair<const char*, Lands>> buttons;
};

const std::vector<Scene>& scenes()
{
    using enum Lands;
    static const std::pair<const char*, Lands> about{"cmdAbout", Grid}, help{"cmdHelp", Grid}, back{"cmdNav0", Pages},
        next{"cmdNav1", Pages}, cancel{"cmdNav3", Pages};
    static const std::vector<std::pair<const char*, Lands>> zoom = {{"cmdDeleteRows", Grid},
                                                                    {"chkSaveWindow", Grid},
                                                                    {"cmdOptCancel", Dropped},
                                                                    {"cmdOptSave", Target},
                                                                    {"close", Dropped}};
    static const std::vector<Scene> all = {
        {"frmVizad",
         1,
         nullptr,
         {{"cmdDeleteRows", Grid}, {"cmdZoom", Copy}, {"chkHasFieldNames", Rebuilt}, about, help, back, next, cancel}},
        {"frmVizad",
         2,
         nullptr,
         {{"cmdMatchFields", Rebuilt},
          {"cmdLoadMap", Grid},
          {"cmdSaveMap", Map},
          {"cmdClearMap", Rebuilt},
          about,
          help,
          back,
          next,
          cancel}},
        {"frmVizad", 3, nullptr, {{"cmdZoom1", Copy}, {"cmdAliases", Copy}, about, help, back, next, cancel}},
        {"frmGridZoom", 1, "cmdZoom", zoom},
        {"frmGridZoom", 3, "cmdZoom1", zoom},
        {"frmAliases",
         3,
         "cmdAliases",
         {{"cmdAddUpdate", Grid},
          {"cmdLoadAlias", Grid},
          {"cmdSaveAlias", Grid},
          {"cmdClearAliases", Grid},
          {"chkSaveWindow", Grid},
          {"cmdOptCancel", Dropped},
          {"cmdApply", Target},
          {"close", Dropped}}},
    };
    return all;
}

// Acts once on each modal dialog other than `except` that comes up while it lives.
class Dialogs {
public:
    Dialogs(QWidget* except, std::function<void(QDialog&)> act) : m_except(except), m_act(std::move(act))
    {
        m_poll.setInterval(5);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d || d == m_except || m_done.contains(d))
                return;
            m_done.append(d);
            m_act(*d);
        });
        m_poll.start();
    }

private:
    QPointer<QWidget> m_except;
    std::function<void(QDialog&)> m_act;
    QList<QPointer<QDialog>> m_done;
    QTimer m_poll;
};

// The wizard's window over three bills; the saved map leaves the Memo field unbound.
struct Desk {
    WizardWorld w;
    ProgramOf program{w.program};
    MainWindow win{*w.wizard};

    Desk()
    {
        win.setEndNow([](int) {});
        EXPECT_TRUE(win.init({}));
        EXPECT_TRUE(w.readyCsv(w.fixture(QStringLiteral("bills_notes.csv")), QStringLiteral("Bill"),
                               "[HVN 4.0 Map]\r\nVendor,Vendor\r\nTransaction Date,Transaction Date\r\n"
                               "RefNumber,RefNumber\r\nExpenses Account,Expenses Account\r\n"
                               "Expenses Amount,Expenses Amount\r\n"));
        settings::Options& o = w.options();
        (void)o.selectText(&settings::Options::cboQBAccount, QStringLiteral("Sales"));
        (void)o.selectText(&settings::Options::cboQBItemType, QStringLiteral("Service"));
        showActive(win, w.prompter);
    }
    [[nodiscard]] int page() const { return win.pages()->currentIndex(); }
    [[nodiscard]] std::string said() const { return w.prompter.texts().join(u'|').toStdString(); }
    void toPage(int target)
    {
        while (page() < target) {
            const int before = page();
            win.navButton(1)->click();
            ASSERT_NE(page(), before) << said();
        }
    }
};

// The cell typed into: the first bill's amount, or the Memo row's static value on the mapping page.
struct Cell {
    QTableView* view = nullptr;
    int row = 0, col = -1;
    QString typed, was;
    [[nodiscard]] QString shown() const { return view->model()->index(row, col).data().toString(); }
    // Some row of the column: a button may move rows (Delete, the header row's box on page 1).
    [[nodiscard]] bool columnHolds(const QString& text) const
    {
        for (int r = 0; r < view->model()->rowCount(); ++r)
            if (view->model()->index(r, col).data().toString() == text)
                return true;
        return false;
    }
    [[nodiscard]] bool editorOpen() const { return view->indexWidget(view->model()->index(row, col)) != nullptr; }
};

Cell cellIn(QWidget& window, int page)
{
    const char* grid = window.objectName() != u"frmVizad" ? "fg" : page == 1 ? "fg1" : page == 2 ? "fg2" : "fg3";
    Cell c;
    c.view = window.findChild<core::EditingTableView*>(QString::fromLatin1(grid));
    if (!c.view)
        return c;
    const QAbstractItemModel* m = c.view->model();
    if (QString::fromLatin1(grid) == u"fg2") {
        while (c.row < m->rowCount() && core::trim(m->index(c.row, 0).data().toString()) != u"Memo")
            ++c.row;
        c.col = 2;
        c.typed = kMemo;
        return c;
    }
    for (int col = 0; col < m->columnCount(); ++col)
        if (m->headerData(col, Qt::Horizontal).toString() == u"Expenses Amount")
            c.col = col;
    c.typed = kTyped;
    c.was = kWas;
    return c;
}

// The window made the active one, and kept so: the main window's own activation may still be on
// its way when a dialog over it comes up. Alt keys reach the active window only.
void makeActive(QWidget& window)
{
    int steady = 0;
    for (int i = 0; i < 100 && steady < 3; ++i) {
        if (QApplication::activeWindow() == &window) {
            ++steady;
        } else {
            steady = 0;
            window.activateWindow();
        }
        QTest::qWait(10);
    }
    ASSERT_EQ(QApplication::activeWindow(), &window) << window.objectName().toStdString();
}

// Opens the cell's editor and types over its text; the editor keeps the focus.
void typeInto(const Cell& c)
{
    const QModelIndex at = c.view->model()->index(c.row, c.col);
    c.view->setFocus();
    c.view->setCurrentIndex(at);
    if (!c.view->indexWidget(at))
        c.view->edit(at);
    auto* editor = qobject_cast<QLineEdit*>(c.view->indexWidget(at));
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), editor);
    editor->selectAll();
    QTest::keyClicks(editor, c.typed);
    ASSERT_EQ(editor->text(), c.typed);
}

// The buttons the window shows now, by name (a cell editor's and a header's buttons aside).
std::set<QString> shownButtons(const QWidget& window)
{
    std::set<QString> out;
    for (const QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        bool inView = false;
        for (const QWidget* p = b->parentWidget(); p && p != &window; p = p->parentWidget())
            inView = inView || qobject_cast<const QAbstractItemView*>(p);
        if (b->isVisible() && !inView)
            out.insert(b->objectName().isEmpty() ? QStringLiteral("unnamed ") + b->text() : b->objectName());
    }
    return out;
}

// The window's buttons against its rows, and its editable tables all of the one grid class.
void checkCoverage(const QWidget& window, const Scene& s)
{
    std::set<QString> rows;
    for (const auto& [button, lands] : s.buttons)
        if (QString::fromLatin1(button) != u"close")
            rows.insert(QString::fromLatin1(button));
    EXPECT_EQ(shownButtons(window), rows) << "a button without its row, or a row without its button";
    for (const QTableView* v : window.findChildren<QTableView*>()) {
        if (v->editTriggers() != QAbstractItemView::NoEditTriggers) {
            EXPECT_NE(qobject_cast<const core::EditingTableView*>(v), nullptr) << v->objectName().toStdString();
        }
    }
}

// Presses the button by its Alt key when it has one, else with the focus left in the editor.
void press(QWidget& window, const char* name)
{
    if (QString::fromLatin1(name) == u"close") {
        window.close();
        return;
    }
    QPointer<QAbstractButton> b = window.findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    const QKeySequence alt = QKeySequence::mnemonic(b->text());
    if (alt.isEmpty()) {
        b->click();
        return;
    }
    // The key goes where the user's goes: to the cell's editor, which still has the focus.
    makeActive(window);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && window.isAncestorOf(focus)) << name;
    QTest::keyClick(focus, alt[0].key(), alt[0].keyboardModifiers());
    // An Alt key presses the button as a short animation and clicks when it ends.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !b || !b->isDown(); }, 2000)) << name;
    QCoreApplication::processEvents();
}

// The alias window refuses Apply until every row has a payee and an account: given by hand.
void namePayees(QWidget& window)
{
    auto* a = qobject_cast<aliases::AliasWindow*>(&window);
    if (!a)
        return;
    core::Grid& data = a->editor().data();
    for (int r = 1; r < data.rows(); ++r) {
        data.setCell(r, QStringLiteral("Name"), data.cell(r, QStringLiteral("Vendor")));
        data.setCell(r, QStringLiteral("Expenses Account"), QStringLiteral("Fuel"));
    }
    a->fg()->reload();
}

// One button of one scene: the cell typed into, the button pressed, the text looked for.
void pressWithOpenEditor(const Scene& s, const char* button, Lands lands, bool checkButtons)
{
    Desk d;
    d.toPage(s.page);
    QString copied = QStringLiteral("(no window opened)");
    QString typed, target;
    int rowsBefore = -1, rowsAfter = -1;
    const auto act = [&](QWidget& window) {
        makeActive(window);
        if (checkButtons)
            checkCoverage(window, s);
        namePayees(window);
        const Cell c = cellIn(window, s.page);
        ASSERT_NE(c.view, nullptr);
        ASSERT_GE(c.col, 0);
        ASSERT_EQ(c.shown(), c.was.isEmpty() ? c.shown() : c.was);
        typeInto(c);
        typed = c.typed;
        if (QString::fromLatin1(button) == u"cmdDeleteRows")
            c.view->selectionModel()->select(c.view->model()->index(2, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        rowsBefore = c.view->model()->rowCount();
        Dialogs others(&window, [&](QDialog& opened) {
            if (auto* files = qobject_cast<QFileDialog*>(&opened); files && lands == Lands::Map) {
                files->selectFile(d.w.path(QStringLiteral("saved map.dat")));
                opened.accept();
                return;
            }
            if (auto* grid = opened.findChild<QTableView*>(QStringLiteral("fg")))
                for (int col = 0; col < grid->model()->columnCount(); ++col)
                    if (grid->model()->index(0, col).data().toString() == c.typed)
                        copied = c.typed;
            opened.reject();
        });
        press(window, button);
        if (window.isVisible() && lands != Lands::Pages) {
            EXPECT_FALSE(c.editorOpen()) << "an editor was left open";
            rowsAfter = c.view->model()->rowCount();
            target = c.columnHolds(c.typed) ? c.typed : c.shown();
        }
        if (window.objectName() != u"frmVizad" && window.isVisible())
            static_cast<QDialog&>(window).reject();
    };
    if (!s.opener) {
        act(d.win);
    } else {
        Dialogs opened(&d.win, [&](QDialog& window) {
            if (window.objectName() == QString::fromLatin1(s.window))
                act(window);
            else
                window.reject();
        });
        d.win.findChild<QPushButton*>(QString::fromLatin1(s.opener))->click();
    }
    const bool fromFileGrid = QString::fromLatin1(s.opener ? s.opener : "") == u"cmdZoom";
    const core::Grid& page = fromFileGrid ? d.w.wizard->fg1() : d.w.wizard->fg3();
    const QString onPage = page.text(1, page.colIndex(QStringLiteral("Expenses Amount")));
    switch (lands) {
    case Lands::Grid:
        EXPECT_EQ(target, typed);
        if (QString::fromLatin1(button) == u"cmdDeleteRows") {
            EXPECT_EQ(rowsAfter, rowsBefore - 1) << d.said();
        }
        break;
    case Lands::Copy: EXPECT_EQ(copied, kTyped); break;
    case Lands::Rebuilt: EXPECT_NE(target, typed); break;
    case Lands::Map: {
        const QString saved = QString::fromUtf8(readAll(d.w.path(QStringLiteral("saved map.dat"))));
        EXPECT_TRUE(saved.contains(QStringLiteral("\r\nMemo,")) && saved.contains(kMemo)) << saved.toStdString();
        break;
    }
    case Lands::Dropped: EXPECT_EQ(onPage, kWas); break;
    case Lands::Target: {
        EXPECT_EQ(onPage, kTyped);
        d.toPage(5);
        d.win.navButton(2)->click();
        EXPECT_EQ(d.w.wizard->statusText(), QStringLiteral("Import Completed")) << d.said();
        const QString books = d.w.path(QStringLiteral("company.db"));
        EXPECT_EQ(txnsOf(books, [](objlib::AppObject& a) -> objlib::TxnManager& { return a.Bills(); },
                         {u"RefNumber"_qs, u"TotalAmount"_qs}),
                  (QStringList{u"BL-1|77.77"_qs, u"BL-2|12.00"_qs, u"BL-3|8.00"_qs}));
        QStringList broken;
        QString unread;
        EXPECT_TRUE(objlib::checkBooksAt(books, &broken, &unread)) << unread.toStdString();
        EXPECT_EQ(broken, QStringList());
        break;
    }
    case Lands::Pages: break;
    }
}

// Every row of the scenes of one window.
void pressEveryButton(const char* window)
{
    // Other tests of the program may have shown grids of their own, outside any window.
    const QStringList before = core::unlistedGridWindows();
    int rows = 0;
    for (const Scene& s : scenes()) {
        if (QString::fromLatin1(s.window) != QString::fromLatin1(window))
            continue;
        bool first = true;
        for (const auto& [button, lands] : s.buttons) {
            if (lands == Lands::Pages)
                continue;
            SCOPED_TRACE(std::string(s.window) + " over page " + std::to_string(s.page) + ", " + button);
            pressWithOpenEditor(s, button, lands, first);
            first = false;
            ++rows;
        }
    }
    EXPECT_GT(rows, 0);
    EXPECT_EQ(core::unlistedGridWindows(), before) << "a window showed an editable grid without being listed";
}

} // namespace

// The program's list of windows with grids and the scenes below name the same windows.
TEST(GridWindows, EachListedWindowHasItsScenes)
{
    std::set<QString> windows;
    for (const Scene& s : scenes())
        windows.insert(QString::fromLatin1(s.window));
    const QStringList listed = core::gridWindows();
    EXPECT_EQ(windows, std::set<QString>(listed.begin(), listed.end()));
}

TEST(GridWindows, WizardPagesButtonsTakeTheOpenEditorsText)
{
    pressEveryButton("frmVizad");
}

TEST(GridWindows, LargerGridButtonsTakeTheOpenEditorsText)
{
    pressEveryButton("frmGridZoom");
}

TEST(GridWindows, AliasWindowButtonsTakeTheOpenEditorsText)
{
    pressEveryButton("frmAliases");
}
