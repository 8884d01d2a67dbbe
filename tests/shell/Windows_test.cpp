// Every window of the program, offscreen: no two shown controls answer the same Alt key, Enter
// in the New Company File dialog creates, the splash's bar through start-up, and the alias file
// named on the command line reaching the alias window.
#include "WindowTestSupport.h"
#include "WizardTestSupport.h"
#include "aliases/AliasFile.h"
#include "ui/aliases/AliasWindow.h"
#include "ui/aliases/QuickAddDialog.h"
#include "core/Prompter.h"
#include "ui/mapped/GridZoomWindow.h"
#include "ui/settings/OptionsWindow.h"
#include "ui/shell/AboutWindow.h"
#include "shell/Help.h"
#include "ui/shell/HelpWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/NewCompanyDialog.h"
#include "ui/shell/SplashWindow.h"
#include "ui/sources/ConnectDialog.h"
#include "ui/txn/LogWindow.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

using namespace hvn;
using namespace hvn::shell;
using namespace hvn::shell::testing;

namespace {

// The Alt keys that more than one shown control of a window answers to, each with its texts.
// Buttons, check and option boxes, labels leading to a field, group boxes and tabs take one; a
// control greyed out answers to none, as Qt passes it over.
QStringList clashingMnemonics(const QWidget& window)
{
    QMap<QString, QStringList> byKey;
    const auto claim = [&byKey](const QString& text) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty())
            byKey[key.toString()].append(text);
    };
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window) || !w->isEnabledTo(&window) || !w->isEnabled())
            continue;
        if (const auto* b = qobject_cast<const QAbstractButton*>(w))
            claim(b->text());
        else if (const auto* l = qobject_cast<const QLabel*>(w); l && l->buddy())
            claim(l->text());
        else if (const auto* g = qobject_cast<const QGroupBox*>(w))
            claim(g->title());
        else if (const auto* t = qobject_cast<const QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i)
                claim(t->tabText(i));
    }
    QStringList out;
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
        if (it->size() > 1)
            out << it.key() + QStringLiteral(": ") + it->join(QStringLiteral(" / "));
    return out;
}

#define EXPECT_MNEMONICS_UNIQUE(window, where)                                                                              \
    EXPECT_EQ(clashingMnemonics(window), QStringList()) << (where) << ": " << (window).windowTitle().toStdString()

// Page 0 ready for a check import from the batch fixtures (a payee type: the Aliases button shows
// on the mapped-data page).
void readyChecks(WizardWorld& w)
{
    const QString map = w.path(QStringLiteral("check map.dat"));
    QFile f(map);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(readAll(kBatchFixtures + QStringLiteral("check_map.dat")));
    f.close();
    w.store->write(QStringLiteral("MapFiles"), QStringLiteral("Check"), map);
    settings::Options& o = w.options();
    o.txtFileName = kBatchFixtures + QStringLiteral("purchases.csv");
    o.setChecked(&settings::Options::chkHasFieldNames, true);
    o.select(&settings::Options::cboDelimiter, 1);
    ASSERT_TRUE(o.selectText(&settings::Options::cboTxnType, QStringLiteral("Check")));
}

// Sends Enter to a control as a user's key press: what the control leaves goes to its window.
void pressEnter(QWidget* w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

} // namespace

TEST(Windows, NoTwoControlsOfAWindowShareAnAltKey)
{
    WizardWorld w;
    ProgramOf program(w.program);
    MainWindow win(*w.wizard);
    win.setEndNow([](int) {});
    ASSERT_TRUE(win.init({}));
    readyChecks(w);
    win.refresh();
    win.show();
    // The main window on each page it shows (the e-commerce page only with its option), with the
    // Aliases button where it shows.
    for (int shown = 0; shown < 6; ++shown) {
        const int page = w.wizard->currentStep();
        EXPECT_MNEMONICS_UNIQUE(win, "page " + std::to_string(page));
        if (page == 3) {
            ASSERT_TRUE(win.findChild<QPushButton*>(QStringLiteral("cmdAliases"))->isVisibleTo(&win));
            int quickAdds = 0;
            WhenModal<aliases::QuickAddDialog> quickAdd([&](aliases::QuickAddDialog& d) {
                ++quickAdds;
                EXPECT_MNEMONICS_UNIQUE(d, "quick add");
                d.reject();
            });
            WhenModal<aliases::AliasWindow> aliasWindow([&](aliases::AliasWindow& a) {
                EXPECT_MNEMONICS_UNIQUE(a, "aliases");
                // "< Add New >" among the payees opens the quick-add dialog.
                a.cboPayee()->setCurrentIndex(a.cboPayee()->findText(aliases::kAddNew));
                a.reject();
            });
            win.findChild<QPushButton*>(QStringLiteral("cmdAliases"))->click();
            EXPECT_EQ(aliasWindow.seen(), 1);
            EXPECT_EQ(quickAdds, 1);
        }
        if (page == 5)
            break;
        win.navButton(1)->click();
        ASSERT_GT(w.wizard->currentStep(), page) << w.prompter.texts().join(u'|').toStdString();
    }
    EXPECT_EQ(w.wizard->currentStep(), 5);
    while (w.wizard->currentStep() > 0)
        win.navButton(0)->click();
    w.wizard->cmdOptions_Click();
    auto* tabs = win.optionsFrame()->tabs();
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        EXPECT_MNEMONICS_UNIQUE(win, "options tab " + tabs->tabText(i).toStdString());
    }
    w.wizard->cmdOptCancel_Click();

    for (const char* exe : {"hvn", "PENNOCKQUICKBOOKSBRIDGE", "hvnzvk"}) {
        const app::Edition edition = app::chooseEdition(QString::fromLatin1(exe), {});
        AboutWindow about(edition, QIcon(), {}, {}, w.prompter);
        EXPECT_MNEMONICS_UNIQUE(about, exe);
        HelpWindow help(helpFileFor(edition.brandCode, w.program.programFolder));
        EXPECT_MNEMONICS_UNIQUE(help, exe);
        SplashWindow splash(edition);
        EXPECT_MNEMONICS_UNIQUE(splash, exe);
    }
    core::Grid grid = w.wizard->fg3();
    mapped::GridZoomWindow zoom(mapped::GridZoom::ofMappedGrid(grid), grid, {w.prompter, *w.store, {}});
    EXPECT_MNEMONICS_UNIQUE(zoom, "zoom");
    NewCompanyDialog newCompany(w.path(QString()), w.prompter);
    EXPECT_MNEMONICS_UNIQUE(newCompany, "new company");
    const std::vector<sources::DataSource> dsns{{QStringLiteral("Sales"), QStringLiteral("SQLite3")}};
    sources::ConnectDialog connectDialog(dsns);
    EXPECT_MNEMONICS_UNIQUE(connectDialog, "connect");
    core::Grid log = core::Grid::fromRows(
        {{QStringLiteral("Row"), QStringLiteral("Status")}, {QStringLiteral("1"), QStringLiteral("Imported")}});
    txn::LogWindow logWindow(log, QStringLiteral("Invoice"), QStringLiteral("Transaction Log"), true, w.prompter);
    EXPECT_MNEMONICS_UNIQUE(logWindow, "transaction log");

    // The check itself: a clash is found.
    QWidget clash;
    clash.setWindowTitle(QStringLiteral("clash"));
    new QPushButton(QStringLiteral("&Country"), &clash);
    new QPushButton(QStringLiteral("&Cancel"), &clash);
    EXPECT_EQ(clashingMnemonics(clash), QStringList{QStringLiteral("Alt+C: &Country / &Cancel")});
}

// Enter in any field of the New Company File dialog creates the file; Browse... never takes the
// default.
TEST(Windows, EnterInTheNewCompanyDialogCreates)
{
    for (const char* field : {"txtCompanyName", "txtFolder"}) {
        SCOPED_TRACE(field);
        WizardWorld w;
        const QString name = QStringLiteral("Enter ") + QString::fromLatin1(field);
        NewCompanyDialog d(w.path(QString()), w.prompter);
        d.show();
        auto* browse = d.findChild<QPushButton*>(QStringLiteral("cmdFolder"));
        auto* create = d.findChild<QPushButton*>(QStringLiteral("cmdCreate"));
        EXPECT_TRUE(create->isDefault());
        EXPECT_FALSE(browse->isDefault());
        EXPECT_FALSE(browse->autoDefault());
        d.findChild<QLineEdit*>(QStringLiteral("txtCompanyName"))->setText(name);
        auto* target = d.findChild<QLineEdit*>(QString::fromLatin1(field));
        target->setFocus();
        pressEnter(target);
        EXPECT_EQ(d.result(), QDialog::Accepted) << w.prompter.texts().join(u'|').toStdString();
        EXPECT_EQ(d.created(), w.path(name + QStringLiteral(".db")));
        EXPECT_TRUE(QFileInfo::exists(w.path(name + QStringLiteral(".db"))));
    }
}

// The interactive start: the splash is up with its bar at 10 before start-up, start-up moves the
// bar to 100 while the main window is still hidden, then the main window shows and the splash
// goes.
TEST(Windows, SplashShowsStartUpAndCloses)
{
    WizardWorld w;
    MainWindow win(*w.wizard);
    win.setEndNow([](int) {});
    auto splash = std::make_unique<SplashWindow>(w.program.edition);
    EXPECT_EQ(splash->windowTitle(), w.program.edition.productFolderName);
    EXPECT_EQ(splash->processingText(), w.program.edition.splashText);
    EXPECT_FALSE(splash->progressBar()->isVisibleTo(splash.get())) << "the bar hides until start-up shows it";
    QPointer<SplashWindow> watched = splash.get();
    struct Seen {
        int value;
        bool splashShown, barShown, mainShown;
    };
    std::vector<Seen> seen;
    QObject::connect(splash->progressBar(), &QProgressBar::valueChanged, [&](int value) {
        seen.push_back(
            {value, watched && watched->isVisible(), watched && watched->progressBar()->isVisible(), win.isVisible()});
    });
    ASSERT_TRUE(win.startUnderSplash(std::move(splash)));
    EXPECT_TRUE(watched.isNull()) << "the splash closes once the main window is up";
    EXPECT_TRUE(win.isVisible());
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.front().value, 10) << "the first step comes before start-up";
    EXPECT_EQ(seen.back().value, 100) << "start-up ends the bar full";
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(seen[i].splashShown);
        EXPECT_TRUE(seen[i].barShown);
        EXPECT_FALSE(seen[i].mainShown);
        if (i > 0) {
            EXPECT_GT(seen[i].value, seen[i - 1].value);
        }
    }

    // A start-up that fails closes the splash and shows no main window.
    WizardWorld failing({}, {}, false);
    failing.prompter.push(core::Answer::Cancel);
    MainWindow none(*failing.wizard);
    none.setEndNow([](int) {});
    auto second = std::make_unique<SplashWindow>(failing.program.edition);
    QPointer<SplashWindow> gone = second.get();
    EXPECT_FALSE(none.startUnderSplash(std::move(second)));
    EXPECT_TRUE(gone.isNull());
    EXPECT_FALSE(none.isVisible());
}

// /ALIAS_FILE= names the file the alias window opens with, over the one saved for the type; a
// switch naming no file gives way to the saved one.
TEST(Windows, AliasFileSwitchReachesTheAliasWindow)
{
    QTemporaryDir files;
    const QString fromSwitch = files.filePath(QStringLiteral("from switch.hva"));
    const QString saved = files.filePath(QStringLiteral("saved.hva"));
    core::Grid table = aliases::emptyAliasGrid();
    table.addRow({QStringLiteral("1"), QStringLiteral("ACME"), QStringLiteral("Acme Supply"), QStringLiteral("Fuel")});
    QString error;
    ASSERT_TRUE(aliases::writeAliasFile(fromSwitch, table, &error)) << error.toStdString();
    ASSERT_TRUE(aliases::writeAliasFile(saved, aliases::emptyAliasGrid(), &error)) << error.toStdString();
    struct Case {
        QString arg, opened;
        int aliasRows;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("/ALIAS_FILE=") + fromSwitch, fromSwitch, 1},
        {QStringLiteral("/alias_file= ") + fromSwitch + QStringLiteral(" "), fromSwitch, 1},
        {QStringLiteral("/ALIAS_FILE=") + files.filePath(QStringLiteral("missing.hva")), saved, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg.toStdString());
        WizardWorld w({c.arg});
        ProgramOf program(w.program);
        MainWindow win(*w.wizard);
        win.setEndNow([](int) {});
        ASSERT_TRUE(win.init({}));
        aliases::storeAliasFile(*w.store, QStringLiteral("Check"), saved);
        readyChecks(w);
        win.refresh();
        win.show();
        for (int i = 0; i < 3; ++i)
            win.navButton(1)->click();
        ASSERT_EQ(w.wizard->currentStep(), 3) << w.prompter.texts().join(u'|').toStdString();
        QString shown;
        int rows = -1;
        WhenModal<aliases::AliasWindow> aliasWindow([&](aliases::AliasWindow& a) {
            shown = a.findChild<QLabel*>(QStringLiteral("lblCurrentAlias"))->text();
            rows = a.editor().aliases().rows() - 1;
            a.reject();
        });
        win.findChild<QPushButton*>(QStringLiteral("cmdAliases"))->click();
        ASSERT_EQ(aliasWindow.seen(), 1);
        EXPECT_EQ(QDir::fromNativeSeparators(shown), c.opened);
        EXPECT_EQ(rows, c.aliasRows);
    }
}
