// A bookkeeper's first day on the real main window, offscreen: a company file made from the
// connect prompt and from page 0, links no program opens, box titles, the zoom window's first
// size and the mapping grid of a new import type.
#include "WindowTestSupport.h"
#include "WizardTestSupport.h"
#include "core/Links.h"
#include "ui/core/QtPrompter.h"
#include "ui/mapped/GridZoomWindow.h"
#include "ui/mapping/MappingPage.h"
#include "objlib/check/BooksCheck.h"
#include "objlib/OpenCompany.h"
#include "objlib/TxnManager.h"
#include "ui/shell/AboutWindow.h"
#include "ui/shell/HelpWindow.h"
#include "shell/Links.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/NewCompanyDialog.h"
#include "support/LinkRecorder.h"
#include "support/QStringPrint.h"
#include "ui/txn/LogWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QUrl>

#include <functional>

using namespace hvn;
using namespace hvn::shell;
using hvn::shell::testing::WizardWorld;
using namespace hvn::shell::testing;

namespace {

// What a test types into the dialog. The defaults let a caller give just a name and a folder and
// get a US file without multicurrency. The country is looked up by its text, the tracking by its
// place in the list.
struct NewCompanyEntry {
    QString name, folder, country = QStringLiteral("US");
    bool multiCurrency = false;
    int tracking = 0;
};

// Fills the "New Company File" dialog and presses Create (or Cancel); a dialog still open after
// Create (it refused) is closed so that the run goes on.
WhenModal<NewCompanyDialog> answerNewCompany(const NewCompanyEntry& e, bool create)
{
    // Captured by value, because callers pass a temporary entry: it is gone once this function
    // returns, and the dialog comes up later.
    return WhenModal<NewCompanyDialog>([=](NewCompanyDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("txtCompanyName"))->setText(e.name);
        d.findChild<QLineEdit*>(QStringLiteral("txtFolder"))->setText(e.folder);
        auto* country = d.findChild<QComboBox*>(QStringLiteral("cboCountry"));
        // findText gives -1 for a country the list lacks, and that would leave the box with
        // nothing selected.
        country->setCurrentIndex(country->findText(e.country));
        d.findChild<QCheckBox*>(QStringLiteral("chkMultiCurrency"))->setChecked(e.multiCurrency);
        d.findChild<QComboBox*>(QStringLiteral("cboTracking"))->setCurrentIndex(e.tracking);
        if (create)
            d.findChild<QPushButton*>(QStringLiteral("cmdCreate"))->click();
        // With create false no button has been pressed, so this same branch is how the dialog gets
        // cancelled.
        if (d.isVisible())
            d.reject();
    });
}

using hvn::testing::LinkRecorder;

} // namespace

// A bookkeeper's first import into a company file made from the windows, with the log saved
// under a typed name and opened (or named in a box when no program opens it).
TEST(FirstDay, NewCompanyFileTakesAnImportAndItsLogIsSaved)
{
    enum class MadeAt { ConnectPrompt, PageZero };
    // One way of making the file and one way of saving the log. typedLog is the name the save
    // dialog hands back, savedLog the name expected on disk, and opens says whether a program
    // takes the link.
    struct Case {
        const char* what;
        MadeAt at;
        const char *typedLog, *savedLog;
        bool opens;
    };
    const Case cases[] = {
        {"from the connect prompt; no program opens the log", MadeAt::ConnectPrompt, "invoice log", "invoice log.csv",
         false},
        {"from page 0; the log's name has an ending", MadeAt::PageZero, "invoice log.txt", "invoice log.txt", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last argument is true for the page 0 case alone. There init must ask nothing; in the
        // other case init itself must bring up the connect prompt.
        WizardWorld w({}, {}, c.at == MadeAt::PageZero);
        MainWindow win(*w.wizard);
        // The code is recorded instead of ending the test program. A value still at -1 further
        // down shows that nothing asked the wizard to end.
        win.setEndNow([&w](int code) { w.endedWith = code; });
        const QString made = w.path(QStringLiteral("Corner Shop.db"));
        // Set up before init, because in the connect prompt case the dialog comes up while init is
        // still running.
        WhenModal<NewCompanyDialog> dialog = answerNewCompany({QStringLiteral("Corner Shop"), w.path(QString())}, true);
        // A second failure of the prompt ends the run instead of retrying for ever.
        w.prompter.push(core::Answer::Extra2);
        // The answers are taken in order: Extra2 is the prompt's second extra button, the one for
        // a new company file, and Cancel waits behind it.
        w.prompter.push(core::Answer::Cancel);
        ASSERT_TRUE(win.init({})) << w.prompter.texts().join(u'|').toStdString();
        if (c.at == MadeAt::ConnectPrompt) {
            // Exactly one box means the first answer was enough. Had the file not been made, the
            // prompt would have come again and used up the Cancel.
            ASSERT_EQ(w.prompter.asked().size(), 1u) << w.prompter.texts().join(u'|').toStdString();
            const core::Message& prompt = w.prompter.asked().front();
            EXPECT_EQ(prompt.extraButton, QStringLiteral("Open Company File..."));
            EXPECT_EQ(prompt.extraButton2, QStringLiteral("New Company File..."));
        } else {
            EXPECT_TRUE(w.prompter.asked().empty());
            w.prompter.reset();
            win.show();
            win.findChild<QPushButton*>(QStringLiteral("cmdNewCompany"))->click();
        }
        ASSERT_EQ(dialog.seen(), 1);
        EXPECT_EQ(w.endedWith, -1);
        // As `companyfile new` and `companyfile open` leave it: made, open, and the session on it.
        EXPECT_EQ(objlib::openCompanyPath(), made);
        ASSERT_NE(w.app->companyFile(), nullptr);
        EXPECT_EQ(w.app->companyFile()->path(), made);
        EXPECT_EQ(w.app->Company().CompanyName(), QStringLiteral("Corner Shop"));
        auto* label = win.findChild<QLabel*>(QStringLiteral("lblCompanyFile"));
        // The label shows the path as the platform writes it, so the expected path needs its
        // separators converted before the comparison.
        EXPECT_TRUE(label->text().contains(QDir::toNativeSeparators(made))) << label->text().toStdString();

        LinkRecorder links;
        links.opens = c.opens;
        const QString savedLog = w.path(QString::fromLatin1(c.savedLog));
        // Waits for the log window before the import starts, since that window comes up while the
        // import is being finished. Capturing by reference holds because w, c and this object all
        // end with the same pass of the loop.
        WhenModal<txn::LogWindow> log([&](txn::LogWindow& lw) {
            // Takes the place of the file dialog: it reports the CSV filter as chosen and returns
            // the typed path. The filter's ending is added just to a name that has none, so
            // "invoice log" becomes "invoice log.csv" while "invoice log.txt" stays as typed.
            lw.setSaveDialog([&](QWidget*, const QString&, QString* chosen) {
                *chosen = QStringLiteral("Comma Delimited Text (*.csv)");
                return w.path(QString::fromLatin1(c.typedLog));
            });
            lw.cmdSaveClick();
            lw.reject();
            EXPECT_FALSE(lw.isVisible()) << "a saved log closes without a question";
        });
        // 5 is the index of the last page, as the wizard's pages count from 0. Stopping short of
        // it would make the finish below meaningless, hence the ASSERT.
        ASSERT_EQ(w.walkCsvToLastPage(kBatchFixtures + u"invoices.csv"_qs, u"Invoice"_qs,
                                      readAll(kBatchFixtures + u"invoice_map.dat"_qs)),
                  5)
            << w.prompter.texts().join(u'|').toStdString();
        w.finishAsServiceItems();
        EXPECT_EQ(w.wizard->statusText(), u"Import Completed"_qs) << w.prompter.texts().join(u'|').toStdString();
        ASSERT_EQ(log.seen(), 1);

        // Read back by path from the file that was made, so that rows written to some other
        // company file would not pass.
        EXPECT_EQ(invoicesOf(made),
                  (QStringList{u"B-1001|45.50|45.50"_qs, u"B-1002|29.00|29.00"_qs, u"B-1003|10.00|10.00"_qs}));
        QStringList broken;
        QString unread;
        // The result and the list are checked apart: books that can be read may still have entries
        // in broken.
        EXPECT_TRUE(objlib::checkBooksAt(made, &broken, &unread)) << unread.toStdString();
        EXPECT_EQ(broken, QStringList());
        EXPECT_EQ(links.opened, QStringList{QUrl::fromLocalFile(savedLog).toString()});
        // The wildcard also finds a log saved under a doubled ending, such as "invoice
        // log.txt.csv", which looking for the expected name alone would miss.
        EXPECT_EQ(QDir(w.path(QString())).entryList({u"invoice log*"_qs}), QStringList{QString::fromLatin1(c.savedLog)});
        const QString saved = QString::fromUtf8(readAll(savedLog));
        for (const char* ref : {"B-1001", "B-1002", "B-1003"})
            EXPECT_TRUE(saved.contains(QString::fromLatin1(ref))) << ref << " not in " << saved.toStdString();
        const QString noProgram = core::linkNotOpenedText(QUrl::fromLocalFile(savedLog));
        // Checks both directions: the box must have come when no program opened the log, and must
        // not have come when one did.
        EXPECT_EQ(w.prompter.texts().contains(noProgram), !c.opens) << w.prompter.texts().join(u'|').toStdString();
    }
}

// Page 0's buttons; a UK file with multicurrency made there: the session, the facts and the
// lists are the new file's. Cancel makes nothing.
TEST(FirstDay, PageZeroOpensAndMakesCompanyFiles)
{
    WizardWorld w;
    MainWindow win(*w.wizard);
    win.setEndNow([&w](int code) { w.endedWith = code; });
    ASSERT_TRUE(win.init({}));
    win.show();
    auto* open = win.findChild<QPushButton*>(QStringLiteral("cmdOpenCompany"));
    auto* make = win.findChild<QPushButton*>(QStringLiteral("cmdNewCompany"));
    ASSERT_NE(open, nullptr);
    ASSERT_NE(make, nullptr);
    EXPECT_EQ(open->text(), QStringLiteral("Open Company File..."));
    EXPECT_EQ(make->text(), QStringLiteral("New Company File..."));
    EXPECT_TRUE(open->isVisibleTo(&win));
    EXPECT_TRUE(make->isVisibleTo(&win));

    const QString made = w.path(QStringLiteral("Second Books.db"));
    {
        // Lives in a block of its own so that its handler is gone before the cancelling one below
        // is set up; both wait for the same kind of dialog.
        WhenModal<NewCompanyDialog> dialog = answerNewCompany(
            {QStringLiteral("Second Books"), w.path(QString()), QStringLiteral("UK"), true, 2}, true);
        make->click();
        ASSERT_EQ(dialog.seen(), 1);
    }
    ASSERT_NE(w.app->companyFile(), nullptr);
    EXPECT_EQ(w.app->companyFile()->path(), made);
    EXPECT_EQ(w.options().QBCompanyPath, made) << "the switch's path gives way to the file made";
    EXPECT_EQ(w.app->Session().Country(), QStringLiteral("UK"));
    EXPECT_TRUE(w.app->Company().Preferences().MultiCurrencyOn);
    // Entry 2 of the tracking list, picked in the dialog above, must come back from the file under
    // this name.
    EXPECT_EQ(w.app->Company().Preferences().SerialOrLotTracking, QStringLiteral("LotNumber"));
    EXPECT_TRUE(w.wizard->facts().NonUSEdition);
    EXPECT_FALSE(w.options().cboQBAccount.entries.isEmpty());
    EXPECT_EQ(w.options().cboQBAccount.entries.count(u"Sales"_qs), 1) << "the lists are read anew, not added to";
    EXPECT_TRUE(win.findChild<QLabel*>(QStringLiteral("lblCompanyFile"))->text().contains(QDir::toNativeSeparators(made)));
    EXPECT_EQ(w.endedWith, -1);

    // The dialog is filled in completely, so the name and folder would do for a file; leaving it
    // without Create is the sole reason that none appears.
    WhenModal<NewCompanyDialog> cancelled = answerNewCompany({QStringLiteral("Third"), w.path(QString())}, false);
    make->click();
    ASSERT_EQ(cancelled.seen(), 1);
    EXPECT_FALSE(QFileInfo::exists(w.path(QStringLiteral("Third.db"))));
    // Giving up the dialog must also leave the session on the file made before.
    EXPECT_EQ(w.app->companyFile()->path(), made);
}

// Presses Create on four entries that must each be refused with one box and leave the dialog open,
// then checks which path a typed name leads to.
TEST(FirstDay, NewCompanyDialogRefusesWhatItCannotMake)
{
    WizardWorld w;
    // The subfolder exists, so "sub/Books" can be refused only for holding a folder in its name,
    // not because that folder is missing.
    QDir(w.path(QString())).mkpath(QStringLiteral("sub"));
    QString error;
    // The last case types "Taken" without an ending. It meets this file because the dialog adds
    // ".db" to such a name.
    ASSERT_TRUE(objlib::CompanyFile::create(w.path(QStringLiteral("Taken.db")), {}, &error));
    struct Case {
        QString name, folder, said;
    };
    const std::vector<Case> cases = {
        {QString(), w.path(QString()), QStringLiteral("Type a name and a folder for the company file.")},
        {QStringLiteral("sub/Books"), w.path(QString()), QStringLiteral("The name of a company file holds no folder")},
        {QStringLiteral("Books"), w.path(QStringLiteral("missing")), QStringLiteral("does not exist")},
        {QStringLiteral("Taken"), w.path(QString()), QStringLiteral("already exists")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " in " + c.folder.toStdString());
        // Clears the boxes of the case before, so that the count of one below belongs to this
        // case.
        w.prompter.reset();
        NewCompanyDialog d(w.path(QString()), w.prompter);
        // Shown rather than run as a modal dialog: the test keeps control and can look at the
        // dialog while it is still open after the refusal.
        d.show();
        d.findChild<QLineEdit*>(QStringLiteral("txtCompanyName"))->setText(c.name);
        d.findChild<QLineEdit*>(QStringLiteral("txtFolder"))->setText(c.folder);
        d.findChild<QPushButton*>(QStringLiteral("cmdCreate"))->click();
        EXPECT_TRUE(d.isVisible()) << "the dialog stays open to be corrected";
        EXPECT_TRUE(d.created().isEmpty());
        ASSERT_EQ(w.prompter.asked().size(), 1u);
        // Some of the expected texts are just the telling part of the message, so the box has to
        // contain them, not equal them.
        EXPECT_TRUE(w.prompter.asked().front().text.contains(c.said)) << w.prompter.asked().front().text.toStdString();
        EXPECT_EQ(w.prompter.asked().front().title, QStringLiteral("New Company File"));
    }
    // A name with its own ending keeps it; one without gets ".db".
    NewCompanyDialog d(w.path(QString()), w.prompter);
    d.findChild<QLineEdit*>(QStringLiteral("txtCompanyName"))->setText(QStringLiteral("Shop.books"));
    EXPECT_EQ(d.filePath(), w.path(QStringLiteral("Shop.books")));
    d.findChild<QLineEdit*>(QStringLiteral("txtCompanyName"))->setText(QStringLiteral("Shop"));
    EXPECT_EQ(d.filePath(), w.path(QStringLiteral("Shop.db")));
    // Each label's shortcut leads to its field; a label without a field would show its "&".
    for (const QLabel* label : d.findChildren<QLabel*>()) {
        if (label->text().contains(u'&')) {
            EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
        }
    }
}

// View the Help File and Check for Updates when no program opens them: a box names the file or
// the address; when one does, no box.
TEST(FirstDay, LinkNoProgramOpensIsNamedInABox)
{
    WizardWorld w;
    ProgramOf program(w.program);
    // An edition may name no help file. A path in the test's own folder then serves, so that the
    // box still has a file to name.
    const QString helpFile = w.wizard->dress().helpFile.isEmpty() ? w.path(QStringLiteral("help.html"))
                                                                  : w.wizard->dress().helpFile;
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens ? "a program opens it" : "no program");
        LinkRecorder links;
        links.opens = opens;
        w.prompter.reset();
        HelpWindow help(helpFile);
        // The label's signal is emitted directly, which spares finding the link's place in the
        // text for a mouse click. The link itself is just "#", so the file named in the box must
        // come from the window.
        emit help.findChild<QLabel*>(QStringLiteral("hlinkHelpFile"))->linkActivated(QStringLiteral("#"));
        // The window keeps a reference to its edition: the edition outlives it.
        const app::Edition edition = app::chooseEdition(QStringLiteral("hvn"), {});
        AboutWindow about(edition, QIcon(), {}, {}, w.prompter);
        about.findChild<QPushButton*>(QStringLiteral("cmdUpdate"))->click();
        // The order matters below: entry 0 is the help file's link and entry 1 the update address,
        // and the boxes are expected in the same order.
        ASSERT_EQ(links.opened.size(), 2);
        if (opens) {
            EXPECT_TRUE(w.prompter.asked().empty());
            continue;
        }
        ASSERT_EQ(w.prompter.asked().size(), 2u);
        EXPECT_EQ(w.prompter.asked()[0].text,
                  QStringLiteral("No program on this computer opens the file %1. Open it with a program of your choice.")
                      .arg(QDir::toNativeSeparators(helpFile)));
        EXPECT_EQ(w.prompter.asked()[0].icon, core::Icon::Warning);
        // The address is taken from what was recorded, so the test holds for whatever address the
        // edition uses.
        EXPECT_TRUE(w.prompter.asked()[1].text.startsWith(QStringLiteral("No program on this computer opens the address ")
                                                          + links.opened[1]))
            << w.prompter.asked()[1].text.toStdString();
    }
}

// A box without a title of its own takes its window's title, and is wide enough to show it.
TEST(FirstDay, BoxesCarryTheirWindowsTitleWhole)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("01 Halvern Import Wizard 5.0"));
    // The three calls go through the order of choice: a title given for the box wins, then the
    // window's title, and the program's name serves when there is neither.
    EXPECT_EQ(core::boxTitle(QString(), &window, u"Halvern Rodoredo 5.0"_qs), u"01 Halvern Import Wizard 5.0"_qs);
    EXPECT_EQ(core::boxTitle(u"HVN AutoRun"_qs, &window, u"Halvern Rodoredo 5.0"_qs), u"HVN AutoRun"_qs);
    EXPECT_EQ(core::boxTitle(QString(), nullptr, u"Halvern Rodoredo 5.0"_qs), u"Halvern Rodoredo 5.0"_qs);

    core::QtPrompter prompter(u"Halvern Rodoredo 5.0"_qs, &window);
    QString shownTitle;
    int shownWidth = 0;
    // Queued before ask, because ask does not return until its box is closed. The timer fires
    // inside the box's own event loop, where the box is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Title and width are copied out while the box is up; it can't be counted on once ask has
        // returned.
        shownTitle = box->windowTitle();
        shownWidth = box->width();
        box->reject();
    });
    (void)prompter.ask({u"Exit Wizard?"_qs, {}, core::Icon::Question, core::Buttons::YesNo, std::nullopt, std::nullopt});
    EXPECT_EQ(shownTitle, window.windowTitle());
    EXPECT_GE(shownWidth, core::titleWidth(shownTitle));
}

// Checks the size rule first on plain numbers, then on a real window, where the grid itself must
// come out larger than the page's and the window must still fit the screen.
TEST(FirstDay, ZoomWithoutASavedSizeOpensLargerThanThePageGrid)
{
    // grid is the size of the page's grid, chrome the room the zoom window needs around its own
    // grid, and screen the space there is.
    struct Case {
        QSize design, grid, chrome, screen, expected;
    };
    // For the second row, 875 x 560 and a quarter more is about 1094 x 700; adding 20 x 100 gives
    // 1114 x 800. The first row comes to just 520 x 350, so the design size stays. The third row
    // would also be 1114 x 800 but is cut to the screen.
    const std::vector<Case> cases = {
        {{680, 490}, {400, 200}, {20, 100}, {1920, 1080}, {680, 490}},  // the design size is larger already
        {{680, 490}, {875, 560}, {20, 100}, {1920, 1080}, {1114, 800}}, // a quarter larger than the grid
        {{680, 490}, {875, 560}, {20, 100}, {1024, 768}, {1024, 768}},  // within the screen
        {{680, 490}, {875, 560}, {20, 100}, {}, {1114, 800}},           // no screen known
    };
    for (const Case& c : cases)
        EXPECT_EQ(mapped::zoomStartSize(c.design, c.grid, c.chrome, c.screen), c.expected)
            << c.grid.width() << "x" << c.grid.height() << " on " << c.screen.width();

    WizardWorld w;
    core::Grid g = core::Grid::fromRows({{u"Record #"_qs, u"Customer"_qs}, {u"1"_qs, u"Ann"_qs}});
    const QSize free = QGuiApplication::primaryScreen()->availableGeometry().size();
    // Three fifths of the screen leaves space for the growth: on 800 x 800 the page grid is 480 x
    // 480, and a quarter more is 600 x 600. Both the lower and the upper bounds below can then be
    // met. The minimum keeps the grid usable on a tiny screen.
    const QSize pageGrid = (free * 3 / 5).expandedTo(QSize(300, 200));
    mapped::GridZoomWindow zoom(mapped::GridZoom::ofFileGrid(g), g, {w.prompter, *w.store, {}, pageGrid});
    zoom.show();
    // Lets the pending layout run, as the view has its final size only after that.
    QCoreApplication::processEvents();
    EXPECT_GT(zoom.view()->width(), pageGrid.width());
    EXPECT_GT(zoom.view()->height(), pageGrid.height());
    EXPECT_LE(zoom.width(), free.width());
    EXPECT_LE(zoom.height(), free.height());
}

// The grid of a new import type opens at its top, where its required rows are.
TEST(FirstDay, MappingGridOfANewImportTypeOpensAtItsTop)
{
    WizardWorld w;
    MainWindow win(*w.wizard);
    win.setEndNow([](int) {});
    ASSERT_TRUE(win.init({}));
    // Kept low on purpose, so that the mapping rows don't fit and the grid has something to
    // scroll.
    win.resize(820, 420);
    win.show();
    auto* page = win.findChild<mapping::MappingPage*>();
    ASSERT_NE(page, nullptr);
    auto* view = page->findChild<QTableView*>();
    ASSERT_NE(view, nullptr);
    settings::Options& o = w.options();
    o.txtFileName = kBatchFixtures + u"invoices.csv"_qs;
    o.setChecked(&settings::Options::chkHasFieldNames, true);
    o.select(&settings::Options::cboDelimiter, 1);
    // Page 0 with the type chosen, then Next to the mapping page.
    const auto showType = [&](const QString& type) {
        // Goes back to page 0 from wherever the wizard stands: no click on the first call, two on
        // the second, which starts from the mapping page.
        while (w.wizard->currentStep() > 0)
            win.navButton(0)->click();
        ASSERT_TRUE(o.selectText(&settings::Options::cboTxnType, type));
        // The options were set directly and not through the controls, so the window is refreshed
        // before Next is pressed.
        win.refresh();
        win.navButton(1)->click();
        win.navButton(1)->click();
        ASSERT_EQ(w.wizard->currentStep(), 2) << w.prompter.texts().join(u'|').toStdString();
        // Scroll ranges are brought up to date by pending events; reading the bar earlier could
        // give the old ones.
        QCoreApplication::processEvents();
    };
    showType(u"Invoice"_qs);
    ASSERT_GT(view->verticalScrollBar()->maximum(), 0) << "the grid must be taller than its view";
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    // A refresh without a change of type must not move the grid, or users would lose their place
    // while mapping.
    win.refresh();
    EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum()) << "the same type keeps its place";
    showType(u"Bill"_qs);
    // The bar stood at its maximum, above 0, before the type changed, so a 0 here can't be left
    // over from the earlier position.
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
}

// The help's page sections name each control of the windows on the page that shows it.
TEST(FirstDay, HelpPagesNameEachControlOnItsOwnPage)
{
    WizardWorld w;
    MainWindow win(*w.wizard);
    win.setEndNow([](int) {});
    ASSERT_TRUE(win.init({}));
    // The captions of one page's buttons without the "&" of their shortcuts, since the help text
    // writes them plainly.
    const auto captionsOn = [&](int page) {
        QStringList out;
        for (const QAbstractButton* b : win.pages()->widget(page)->findChildren<QAbstractButton*>())
            out.append(QString(b->text()).remove(u'&'));
        return out;
    };
    QStringList everywhere;
    for (int page = 0; page < 6; ++page)
        everywhere += captionsOn(page);

    const QString help = QString::fromUtf8(readAll(QStringLiteral(HVN_SOURCE_DIR "/data/help/wizard.html")));
    // Captures a section's number and its body. The body ends before the next heading without
    // consuming it, so the following match can start there, and the option lets it run over line
    // breaks.
    const QRegularExpression section(QStringLiteral("<h2>(\\d)\\. [^<]*</h2>(.*?)(?=<h2>|</body>)"),
                                     QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression named(QStringLiteral("<em>([^<]+)</em>"));
    int checked = 0;
    for (auto s = section.globalMatch(help); s.hasNext();) {
        const QRegularExpressionMatch m = s.next();
        // Headings count from 1 and pages from 0: the section headed "1." describes page 0.
        const int page = m.captured(1).toInt() - 1;
        for (auto n = named.globalMatch(m.captured(2)); n.hasNext();) {
            // simplified turns a line break inside the HTML element into a single space, so a
            // caption wrapped in the source still matches its button.
            const QString caption = n.next().captured(1).simplified();
            if (!everywhere.contains(caption))
                continue; // the navigation buttons, below every page
            ++checked;
            EXPECT_TRUE(captionsOn(page).contains(caption)) << caption.toStdString() << " is not on page " << page;
        }
    }
    // Guards against an empty pass: if the patterns stopped matching the help's markup, the loops
    // would compare nothing and no expectation would fail.
    EXPECT_GE(checked, 5);
    EXPECT_TRUE(help.contains(QStringLiteral("<em>Cancel</em> keeps its caption")));
}
