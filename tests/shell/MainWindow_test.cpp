// The real main window, offscreen: start-up, page 0 to page 5 and back with a text file and a
// saved map, every box answered by script.
#include "WizardTestSupport.h"
#include "ui/settings/OptionsWindow.h"
#include "core/Text.h"
#include "ui/shell/MainWindow.h"
#include "ui/aliases/AliasWindow.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>

using namespace hvn;
using namespace hvn::shell;
using hvn::shell::testing::WizardWorld;

namespace {

// Matches the whole caption exactly and returns the first hit, or null when there is none. The
// parent limits the search, so a test can look inside the options frame alone.
QCheckBox* boxCaptioned(QWidget* parent, const QString& caption)
{
    for (QCheckBox* b : parent->findChildren<QCheckBox*>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

// The page and navigation buttons expected together. Back is judged by being enabled, while Next
// and Finish are judged by being visible.
struct Shown {
    int page;
    bool back, next, finish;
};

// The checks are EXPECTs, so a mismatch is reported and the walk goes on. isVisible() is true only
// when the parents are shown too, so win.show() has to come before the first call.
void expectShown(const MainWindow& win, const Shown& s)
{
    EXPECT_EQ(win.pages()->currentIndex(), s.page);
    EXPECT_EQ(win.navButton(0)->isEnabled(), s.back);
    EXPECT_EQ(win.navButton(1)->isVisible(), s.next);
    EXPECT_EQ(win.navButton(2)->isVisible(), s.finish);
}

} // namespace

TEST(MainWindow, WalksEveryPageAndBackWithATextFileAndASavedMap)
{
    WizardWorld w;
    MainWindow win(*w.wizard);
    // Stays -1 until the window asks to end the program, so any other value shows that the
    // callback ran.
    int ended = -1;
    win.setEndNow([&ended](int code) { ended = code; });
    // The steps init reports are added to this start of 10 and must sum to 90, which gives the 100
    // checked below.
    int splash = 10;
    ASSERT_TRUE(win.init([&splash](int by) { splash += by; }));
    EXPECT_EQ(splash, 100);
    win.show();
    win.activate();
    EXPECT_EQ(win.windowTitle(), QStringLiteral("01 Halvern Import Wizard 5.0"));
    EXPECT_EQ(win.statusBar()->currentMessage(), QStringLiteral("Idle"));
    expectShown(win, {0, false, true, false});
    EXPECT_TRUE(w.prompter.asked().empty());

    // The map's path is stored under the import type's name before page 2 is reached, which is how
    // that page comes to show it as its current map.
    w.store->write(QStringLiteral("MapFiles"), QStringLiteral("Invoice"), w.invoiceMap());
    auto* file = win.findChild<QLineEdit*>(QStringLiteral("txtFileName"));
    ASSERT_NE(file, nullptr);
    file->setText(w.fixture(QStringLiteral("invoices.csv")));
    // In Qt setText emits textChanged but not textEdited, which is kept for the user's typing.
    // Emitting it by hand makes the change count as typed.
    emit file->textEdited(file->text());
    QCheckBox* header = boxCaptioned(&win, QStringLiteral("File has field names in first row"));
    ASSERT_NE(header, nullptr);
    header->setChecked(true);
    auto* types = win.findChild<QComboBox*>(QStringLiteral("cboTxnType"));
    ASSERT_NE(types, nullptr);
    types->setCurrentIndex(types->findText(QStringLiteral("Invoice")));
    // This box is found by what it offers, an entry reading Comma, and not by an object name. If
    // several boxes had one, the last found would be used.
    QComboBox* delimiter = nullptr;
    for (QComboBox* c : win.findChildren<QComboBox*>())
        if (c->findText(QStringLiteral("Comma")) >= 0)
            delimiter = c;
    ASSERT_NE(delimiter, nullptr);
    delimiter->setCurrentIndex(delimiter->findText(QStringLiteral("Comma")));
    EXPECT_EQ(w.wizard->importTypeName(), QStringLiteral("Invoice"));

    win.navButton(1)->click();
    expectShown(win, {1, true, true, false});
    // Row 0 holds the headings, so four rows are three records. Column 0 holds the record numbers,
    // so column 2 is the second field of the file.
    EXPECT_EQ(w.wizard->fg1().rows(), 4);
    EXPECT_EQ(w.wizard->fg1().colKey(2), QStringLiteral("Customer"));

    win.navButton(1)->click();
    expectShown(win, {2, true, true, false});
    const core::Grid& map = w.wizard->fg2().grid();
    EXPECT_GT(map.rows(), 10);
    // Stays -1 if no row is named Customer, and the check after the loop then stops the test and
    // prints the first two rows. Names are trimmed before comparing, so padding around them does
    // not matter.
    int customerRow = -1;
    for (int r = 1; r < map.rows(); ++r)
        if (core::trim(map.text(r, 0)) == u"Customer")
            customerRow = r;
    ASSERT_GT(customerRow, 0) << map.rowTexts(1).join(u'|').toStdString() << " / "
                              << map.rowTexts(2).join(u'|').toStdString();
    EXPECT_EQ(map.text(customerRow, 1), QStringLiteral("Customer"));
    EXPECT_EQ(w.wizard->fg2().currentMap(), w.invoiceMap());

    win.navButton(1)->click();
    expectShown(win, {3, true, true, false});
    // Again a heading row and three records. Column 0 is now a mapped field, so row 3 starts with
    // the last record's customer instead of a record number.
    EXPECT_EQ(w.wizard->fg3().rows(), 4);
    EXPECT_EQ(w.wizard->fg3().text(3, 0), QStringLiteral("Bob"));

    win.navButton(1)->click(); // no e-commerce: straight to the item settings
    expectShown(win, {5, true, false, true});

    win.navButton(0)->click();
    // Back skips page 4 just as Next did, going from 5 straight to 3.
    expectShown(win, {3, true, true, false});
    win.navButton(0)->click();
    expectShown(win, {2, true, true, false});
    win.navButton(0)->click();
    expectShown(win, {1, true, true, false});
    win.navButton(0)->click();
    expectShown(win, {0, false, true, false});
    // The prompter records each question, so an empty list proves that the whole walk, forward and
    // back, raised no box.
    EXPECT_TRUE(w.prompter.asked().empty()) << w.prompter.texts().join(u'|').toStdString();

    // Cancel asks to leave; its Cancel keeps the page.
    w.prompter.push(core::Answer::Cancel);
    win.navButton(3)->click();
    EXPECT_EQ(w.prompter.texts(), QStringList{QStringLiteral("Exit Wizard?")});
    EXPECT_EQ(ended, -1);
    expectShown(win, {0, false, true, false});
}

// Saves twice with the same empty field list. The first save is refused and clears the tick that
// needed a field, so the second one goes through and closes the frame.
TEST(MainWindow, OptionsFrameOpensOverThePagesAndSaves)
{
    WizardWorld w;
    MainWindow win(*w.wizard);
    ASSERT_TRUE(win.init({}));
    win.show();
    w.wizard->cmdOptions_Click();
    EXPECT_EQ(win.pages()->currentWidget(), win.optionsFrame());
    EXPECT_FALSE(win.navButton(1)->isVisible());
    EXPECT_EQ(win.optionsFrame()->tabs()->count(), 3);
    QCheckBox* noItems = boxCaptioned(win.optionsFrame(), QStringLiteral("Do not add new items to QuickBooks"));
    QCheckBox* xref = boxCaptioned(win.optionsFrame(),
                                   QStringLiteral("Cross reference item custom field value for item name"));
    ASSERT_NE(noItems, nullptr);
    ASSERT_NE(xref, nullptr);
    // Ticking the cross reference greys the other box, since the two options exclude each other in
    // this direction.
    xref->setChecked(true);
    EXPECT_FALSE(noItems->isEnabled());
    // Nothing chosen in the field list: the save refuses and the frame stays.
    EXPECT_FALSE(w.wizard->cmdOptSave_Click());
    EXPECT_EQ(win.pages()->currentWidget(), win.optionsFrame());
    // The refusal takes back the tick itself, which also frees the box it had greyed.
    EXPECT_FALSE(xref->isChecked());
    EXPECT_TRUE(noItems->isEnabled());
    EXPECT_TRUE(w.wizard->cmdOptSave_Click());
    EXPECT_EQ(win.pages()->currentIndex(), 0);
    EXPECT_TRUE(win.navButton(1)->isVisible());
}

// A check import on the mapped-data page shows the Aliases button; its window works on a copy
// of fg3, Apply writes the payees back and greys the button until fg3 is built again.
TEST(MainWindow, AliasesButtonOpensTheAliasWindowAndApplyRewritesTheMappedGrid)
{
    WizardWorld w;
    MainWindow win(*w.wizard);
    win.setEndNow([](int) {});
    ASSERT_TRUE(win.init([](int) {}));
    win.show();
    win.activate();
    const QString map = w.path(QStringLiteral("check map.dat"));
    {
        // f lives only in this block, so the file is flushed and closed before the wizard gets to
        // read it.
        QFile f(map);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Static: gives Bank Account a fixed value. The other lines bind a field to a heading of
        // the invoice fixture, so invoice data can feed a check.
        f.write("[HVN 4.0 Map]\r\nBank Account,Static:Checking\r\nPayee,Customer,\r\nRefNumber,Invoice No,\r\n"
                "Expenses Account,Item,\r\nExpenses Amount,Qty,\r\n");
    }
    w.store->write(QStringLiteral("MapFiles"), QStringLiteral("Check"), map);
    auto* file = win.findChild<QLineEdit*>(QStringLiteral("txtFileName"));
    file->setText(w.fixture(QStringLiteral("invoices.csv")));
    emit file->textEdited(file->text());
    boxCaptioned(&win, QStringLiteral("File has field names in first row"))->setChecked(true);
    auto* types = win.findChild<QComboBox*>(QStringLiteral("cboTxnType"));
    types->setCurrentIndex(types->findText(QStringLiteral("Check")));
    for (QComboBox* c : win.findChildren<QComboBox*>())
        if (c->findText(QStringLiteral("Comma")) >= 0)
            c->setCurrentIndex(c->findText(QStringLiteral("Comma")));
    auto* aliases = win.findChild<QPushButton*>(QStringLiteral("cmdAliases"));
    ASSERT_NE(aliases, nullptr);
    // Each round checks the page before its click: pages 0, 1 and 2 must hide the button, and the
    // third click lands on page 3.
    for (int page = 1; page <= 3; ++page) {
        EXPECT_FALSE(aliases->isVisible()) << "page " << page - 1;
        win.navButton(1)->click();
    }
    ASSERT_EQ(win.pages()->currentIndex(), 3) << w.prompter.texts().join(u'|').toStdString();
    EXPECT_TRUE(aliases->isVisible());
    EXPECT_TRUE(aliases->isEnabled());
    const int columns = w.wizard->fg3().cols();

    bool seen = false;
    // Queued before the click, because the alias window is modal and the click returns only once
    // it closes. The timer fires inside the window's own event loop, while the captured locals are
    // still alive.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<aliases::AliasWindow*>(QApplication::activeModalWidget());
        // A failing ASSERT here leaves only the lambda, not the test. The seen flag tells the test
        // afterwards that the window was really found.
        ASSERT_NE(dlg, nullptr);
        seen = true;
        // This is the window's copy of the grid, where the payee stands under the key Name in
        // column 3. After Apply the same text is read from fg3 under Payee, so row 2 must give
        // "Payee 2".
        core::Grid& data = dlg->editor().data();
        EXPECT_EQ(data.colKey(3), QStringLiteral("Name"));
        for (int r = 1; r < data.rows(); ++r) {
            data.setCell(r, QStringLiteral("Name"), QStringLiteral("Payee ") + QString::number(r));
            data.setCell(r, QStringLiteral("Expenses Account"), QStringLiteral("Fuel"));
        }
        dlg->findChild<QPushButton*>(QStringLiteral("cmdApply"))->click();
    });
    aliases->click();
    EXPECT_TRUE(seen);
    // The copy may be laid out differently, but Apply must leave fg3 with the number of columns it
    // had before.
    EXPECT_EQ(w.wizard->fg3().cols(), columns);
    EXPECT_EQ(w.wizard->fg3().cell(2, QStringLiteral("Payee")), QStringLiteral("Payee 2"));
    EXPECT_EQ(w.wizard->fg3().cell(1, QStringLiteral("Expenses Account")), QStringLiteral("Fuel"));
    EXPECT_TRUE(aliases->isVisible());
    EXPECT_FALSE(aliases->isEnabled());

    // The names were loaded without asking; the next time asks, and Cancel keeps them.
    EXPECT_TRUE(w.wizard->AliasListsLoaded);
    // The count is kept so that exactly one new question can be proved, whatever was asked before.
    const auto asked = w.prompter.asked().size();
    w.prompter.push(core::Answer::Cancel);
    w.wizard->loadAliasLists();
    ASSERT_EQ(w.prompter.asked().size(), asked + 1);
    EXPECT_TRUE(w.prompter.texts().last().startsWith(QStringLiteral("Requery QuickBooks for new entities added?")));
}
