// The About and Help windows and the zoom buttons, reached from the real main window of each
// edition; the links are recorded instead of opened.
#include "WizardTestSupport.h"
#include "app/Edition.h"
#include "ui/mapped/GridZoomWindow.h"
#include "ui/settings/OptionsWindow.h"
#include "shell/About.h"
#include "ui/shell/AboutWindow.h"
#include "shell/Help.h"
#include "ui/shell/HelpWindow.h"
#include "shell/Links.h"
#include "ui/shell/MainWindow.h"
#include "support/LinkRecorder.h"
#include "support/MappedGrid.h"
#include "support/QStringPrint.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

using namespace hvn;
using namespace hvn::shell;
using hvn::shell::testing::WizardWorld;

namespace {

using hvn::testing::LinkRecorder;

// Runs act on the modal window of type W once it shows; closes whatever is left open.
template <class W>
void whenShown(std::function<void(W&)> act, bool* seen)
{
    // Call this before the click that opens the window. The click blocks in the modal window's own
    // event loop, and that loop runs this timer. If no modal window is open when it fires, nothing
    // happens and seen stays false, which is why callers check it afterwards. The flag must
    // outlive the timer.
    QTimer::singleShot(0, [act, seen] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* w = qobject_cast<W*>(modal)) {
            *seen = true;
            act(*w);
            // Without this, an act that leaves its window open would keep the click from
            // returning.
            if (w->isVisible())
                w->reject();
        } else if (modal) {
            // A modal window of another type is closed too, so the test fails on seen and does not
            // hang.
            modal->close();
        }
    });
}

// Sends the label's signal directly, without a mouse position. The "#" is just a filler: the tests
// expect addresses that the window's handler supplies. A missing label ends this helper but not
// the calling test.
void clickLink(QWidget& w, const char* name)
{
    auto* l = w.findChild<QLabel*>(QString::fromLatin1(name));
    ASSERT_NE(l, nullptr) << name;
    emit l->linkActivated(QStringLiteral("#"));
}

// A running main window for the edition that the executable name selects. The window is declared
// after the world it refers to, so it is destroyed first.
struct Started {
    WizardWorld w;
    std::unique_ptr<MainWindow> win;
    explicit Started(const char* exeName)
    {
        // The edition has to be set before the main window is built on the wizard.
        w.program.edition = app::chooseEdition(QString::fromLatin1(exeName), w.program.switches);
        win = std::make_unique<MainWindow>(*w.wizard);
        win->setEndNow([](int) {});
        EXPECT_TRUE(win->init({}));
        win->show();
        w.prompter.reset();
    }
    // Gives null for an unknown name, and callers use the result without a check.
    QPushButton* button(const char* name) const { return win->findChild<QPushButton*>(QString::fromLatin1(name)); }
};

// Gives the help file as a file URL in text form, the form in which the recorder's entries are
// compared.
QString helpUrl(const Started& s)
{
    return QUrl::fromLocalFile(s.w.wizard->dress().helpFile).toString();
}

} // namespace

TEST(About, EditionCaptionsAndUpdateButton)
{
    struct Case {
        const char* exe;
        bool server;
        const char* caption;
        const char* name;
        bool legal, update;
    };
    // The server switch changes the name for two editions and leaves the Pennock texts as they
    // are. "my-hvnzvk" shows that the edition name may be part of a longer executable name, and
    // that "hvnzvk" must win over the "hvn" it contains. In each row the caption is "About "
    // followed by the name.
    const Case cases[] = {
        {"hvn", false, "About Halvern Rodoredo 5.0", "Halvern Rodoredo 5.0", true, true},
        {"hvn", true, "About Halvern Rodoredo 5.0 Server Edition", "Halvern Rodoredo 5.0 Server Edition", true, true},
        {"PennockQuickBooksBridge", false, "About Pennock QuickBooks Bridge", "Pennock QuickBooks Bridge", true, false},
        {"PennockQuickBooksBridge", true, "About Pennock QuickBooks Bridge", "Pennock QuickBooks Bridge", true, false},
        {"my-hvnzvk", false, "About Orvalis QB Import Utility", "Orvalis QB Import Utility", false, false},
        {"my-hvnzvk", true, "About Orvalis QB Import Utility Server", "Orvalis QB Import Utility Server", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.exe) + (c.server ? " server" : ""));
        const auto sw = app::Switches::parse(c.server ? QStringList{QStringLiteral("/SERVER")} : QStringList{});
        const AboutTexts t = aboutTexts(app::chooseEdition(QString::fromLatin1(c.exe), sw));
        EXPECT_EQ(t.caption, QString::fromLatin1(c.caption));
        EXPECT_EQ(t.nameRow, QString::fromLatin1(c.name));
        EXPECT_EQ(t.legalNoticeShown, c.legal);
        EXPECT_EQ(t.updateVisible, c.update);
    }
}

TEST(About, VersionUpdateAddressAndMemoryTexts)
{
    // Each part is padded to two digits but never cut, so build 8 becomes 08 and build 123 stays
    // whole.
    EXPECT_EQ(versionRowText(5, 0, 8), QStringLiteral("Version: 05.00.08"));
    EXPECT_EQ(versionRowText(5, 10, 123), QStringLiteral("Version: 05.10.123"));
    EXPECT_TRUE(updateAddress(false, 5, 0, 8).endsWith(QStringLiteral("/downloads/HalvexUpdater5.asp?BUILDNUM=5008")));
    EXPECT_TRUE(updateAddress(true, 5, 0, 8).endsWith(QStringLiteral("/downloads/HalvexUpdater5Server.asp?BUILDNUM=5008")));

    const QLocale before;
    // The thousands separators follow the default locale, so it is fixed for the table and put
    // back afterwards for later tests.
    QLocale::setDefault(QLocale::c());
    // Up to and including 1024 the figure is in bytes, without separators. Above that it is in
    // whole KB, rounded down: 2047 / 1024 gives 1. The 6 TB row comes to 6,442,450,944 KB, more
    // than 32 bits can hold. Negative figures show as N/A.
    const std::pair<qint64, const char*> memory[] = {
        {0, "0  Bytes Free"}, {1024, "1024  Bytes Free"},      {1025, "1  KB Free"},
        {2047, "1  KB Free"}, {1264 * 1024, "1,264  KB Free"}, {qint64(6) << 40, "6,442,450,944  KB Free"},
        {-1, "N/A"},          {-(qint64(1) << 31), "N/A"},
    };
    for (const auto& [bytes, text] : memory)
        EXPECT_EQ(memoryFreeText(bytes), QString::fromLatin1(text)) << bytes;
    QLocale::setDefault(before);
    EXPECT_EQ(memoryLoadText(37), QStringLiteral("37 %  in Use"));
}

TEST(About, SystemFilesAreReadAsTheRowsNeedThem)
{
    // PRETTY_NAME wins even when NAME comes before it; NAME is the fallback, with or without
    // quotes.
    EXPECT_EQ(
        osNameFromRelease(QStringLiteral("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n")),
        std::optional<QString>(QStringLiteral("Debian GNU/Linux 12 (bookworm)")));
    EXPECT_EQ(osNameFromRelease(QStringLiteral("NAME=Alpine\nID=alpine\n")),
              std::optional<QString>(QStringLiteral("Alpine")));
    // Nothing usable gives nullopt and not an empty name, so the caller can tell the difference.
    EXPECT_EQ(osNameFromRelease(QString()), std::nullopt);

    // The minor number is padded to two digits, and a suffix after a hyphen is ignored. The build
    // is the third number, or 0 if there is none; 70000 - 65536 = 4464 is what its low 16 bits
    // leave.
    const std::tuple<const char*, const char*, const char*> kernels[] = {
        {"6.1.0-18-amd64", "Version:  6.01", "Build:  0"},
        {"5.15.146-generic", "Version:  5.15", "Build:  146"},
        {"4.19.70000", "Version:  4.19", "Build:  4464"}, // the build's low 16 bits
        {"", "Version:  0.00", "Build:  0"},
    };
    for (const auto& [release, version, build] : kernels) {
        SCOPED_TRACE(release);
        const auto [v, b] = osVersionTexts(QString::fromLatin1(release));
        EXPECT_EQ(v, QString::fromLatin1(version));
        EXPECT_EQ(b, QString::fromLatin1(build));
    }

    // The count comes from the first argument, not from the text, which lists one processor here.
    // Without a model name, the architecture takes its place.
    EXPECT_EQ(processorText(4, QStringLiteral("processor\t: 0\nmodel name\t: Example CPU 3000\n"), QStringLiteral("x86_64")),
              QStringLiteral("4  Example CPU 3000  Processor"));
    EXPECT_EQ(processorText(1, QString(), QStringLiteral("aarch64")), QStringLiteral("1  aarch64  Processor"));

    // MemAvailable and MemFree differ on purpose, so the check below shows which one counts as
    // free: 250 kB and not 100 kB. Figures in the file are in kB and come back in bytes.
    const auto m = memoryFromMeminfo(QStringLiteral("MemTotal:       1000 kB\nMemFree:  100 kB\nMemAvailable:    250 kB\n"
                                                    "SwapFree:  2 kB\nCommitLimit:  500 kB\nCommitted_AS:  800 kB\n"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->physicalFree, 250 * 1024);
    EXPECT_EQ(m->pagingFree, 2 * 1024);
    EXPECT_FALSE(m->noPaging) << "no SwapTotal line: the free figure stands";
    // A machine without swap shows "none", not "0  Bytes Free".
    const auto noSwap = memoryFromMeminfo(
        QStringLiteral("MemTotal: 1000 kB\nMemAvailable: 250 kB\nSwapTotal:  0 kB\nSwapFree: 0 kB\n"));
    ASSERT_TRUE(noSwap);
    EXPECT_TRUE(noSwap->noPaging);
    EXPECT_EQ(pagingFreeText(*noSwap), QStringLiteral("none"));
    // A swap total above zero with nothing free must read as a full swap and not as a missing one.
    const auto someSwap = memoryFromMeminfo(
        QStringLiteral("MemTotal: 1000 kB\nMemAvailable: 250 kB\nSwapTotal: 8 kB\nSwapFree: 0 kB\n"));
    ASSERT_TRUE(someSwap);
    EXPECT_EQ(pagingFreeText(*someSwap), QStringLiteral("0  Bytes Free")) << "swap there but full";
    // The virtual figure is the commit limit less what is committed: 500 - 800 = -300 kB.
    EXPECT_LT(m->virtualFree, 0) << "overcommitted: the row shows N/A";
    // The load is the share that is not available: (1000 - 250) / 1000 = 75 percent.
    EXPECT_EQ(m->load, 75);
    EXPECT_EQ(memoryFromMeminfo(QStringLiteral("garbage")), std::nullopt);
}

TEST(About, WindowRowsLinksAndMemoryTick)
{
    // Must exist before the first click, so that links land in its list and no browser starts.
    LinkRecorder links;
    core::ScriptedPrompter prompter;
    const app::Edition qwd = app::chooseEdition(QStringLiteral("hvn"), {});
    SystemFacts facts;
    facts.computerName = QStringLiteral("ledger-pc");
    facts.owner = QStringLiteral("Ann Smith");
    // An empty organisation has to leave its row blank, without a label or placeholder.
    facts.organisation = QString();
    facts.osVersion = QStringLiteral("Version:  6.01");
    facts.osBuild = QStringLiteral("Build:  0");
    facts.processor = QStringLiteral("2  Example  Processor");
    int reads = 0;
    AboutWindow w(
        qwd, QIcon(), facts,
        [&reads] {
        ++reads;
        // The values are free physical, paging and virtual memory in bytes, then the load in
        // percent. The -5 stands for an overcommitted machine and must show as N/A.
        return MemoryFacts{2048 * 1024, 1000, -5, 42};
        },
        prompter);
    const auto text = [&w](const char* name) { return w.findChild<QLabel*>(QString::fromLatin1(name))->text(); };
    EXPECT_EQ(text("lblComputer"), QStringLiteral("Computer Name: ledger-pc"));
    EXPECT_EQ(text("lblUser"), QStringLiteral("Ann Smith"));
    EXPECT_EQ(text("lblCompany"), QString());
    EXPECT_EQ(text("lblWindowsType"), QStringLiteral("Windows Type"));
    // Until the first tick, the memory rows show their plain captions.
    EXPECT_EQ(text("lblPhysical"), QStringLiteral("Free Physical"));
    EXPECT_EQ(reads, 0) << "the first tick comes a second after the load";
    EXPECT_EQ(w.memoryTimer()->interval(), 1000);
    EXPECT_TRUE(w.memoryTimer()->isActive());
    // Calls the tick handler directly, so the test need not wait a second.
    w.FSR_Check_Timer();
    EXPECT_EQ(text("lblPhysical"), QStringLiteral("2,048  KB Free"));
    EXPECT_EQ(text("lblPaging"), QStringLiteral("1000  Bytes Free"));
    EXPECT_EQ(text("lblVirtual"), QStringLiteral("N/A"));
    EXPECT_EQ(text("lblLoad"), QStringLiteral("42 %  in Use"));

    clickLink(w, "Label7");
    clickLink(w, "Label1");
    w.findChild<QPushButton*>(QStringLiteral("cmdUpdate"))->click();
    // Stops here on a wrong count, because the entries are read by index below.
    ASSERT_EQ(links.opened.size(), 3);
    // Going through QUrl puts the expected address in the same text form as the recorded one.
    EXPECT_EQ(links.opened[0], QUrl(qwd.webSite).toString());
    EXPECT_EQ(links.opened[1], QStringLiteral("mailto:") + qwd.supportEmail);
    EXPECT_TRUE(links.opened[2].endsWith(QStringLiteral("HalvexUpdater5.asp?BUILDNUM=5000")));
    EXPECT_TRUE(prompter.asked().empty());
}

TEST(About, OpensFromTheMainWindowOfEachEdition)
{
    // The Pennock name is in capitals here and in mixed case in the table test, so letter case
    // must not affect the choice.
    const std::tuple<const char*, const char*, bool> editions[] = {
        {"hvn", "About Halvern Rodoredo 5.0", true},
        {"PENNOCKQUICKBOOKSBRIDGE", "About Pennock QuickBooks Bridge", false},
        {"hvnzvk", "About Orvalis QB Import Utility", false},
    };
    for (const auto& [exe, caption, update] : editions) {
        SCOPED_TRACE(exe);
        Started s(exe);
        bool seen = false;
        // The names from the structured binding are captured as copies under the same names,
        // because C++17 does not let a lambda capture such bindings directly.
        whenShown<AboutWindow>(
            [&, caption = caption, update = update](AboutWindow& a) {
            EXPECT_EQ(a.windowTitle(), QString::fromLatin1(caption));
            // Asks whether the button is shown relative to its window, so a button hidden for this
            // edition gives false.
            EXPECT_EQ(a.findChild<QPushButton*>(QStringLiteral("cmdUpdate"))->isVisibleTo(&a), update);
            EXPECT_EQ(a.m_HomeURLText, s.w.program.edition.webSite);
            a.findChild<QPushButton*>(QStringLiteral("CommandOK"))->click();
            EXPECT_FALSE(a.isVisible());
            },
            &seen);
        // Returns once the window has closed, so the checks inside have run by the next line.
        s.button("cmdAbout")->click();
        EXPECT_TRUE(seen);
    }
}

TEST(Help, EachEditionsHelpButtonAndF1)
{
    // QWD: the help window, whose first link is the help file.
    {
        LinkRecorder links;
        Started s("hvn");
        ASSERT_TRUE(QFileInfo::exists(s.w.wizard->dress().helpFile)) << s.w.wizard->dress().helpFile.toStdString();
        EXPECT_TRUE(s.button("cmdHelp")->isVisibleTo(s.win.get()));
        bool seen = false;
        whenShown<HelpWindow>(
            [](HelpWindow& h) {
            EXPECT_EQ(h.windowTitle(), QStringLiteral("Help Resources"));
            // The click order sets the order of the recorded links, and the help file must come
            // first.
            for (const char* link : {"hlinkHelpFile", "hlinkForum", "hLinkBlog", "hlink"})
                clickLink(h, link);
            h.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
            },
            &seen);
        s.button("cmdHelp")->click();
        EXPECT_TRUE(seen);
        ASSERT_EQ(links.opened.size(), 4);
        EXPECT_EQ(links.opened[0], helpUrl(s));
        for (int i = 1; i < 4; ++i)
            EXPECT_TRUE(links.opened[i].startsWith(QStringLiteral("https://"))) << links.opened[i].toStdString();

        // The key goes to a navigation button and not to the window, as it would when that button
        // has the focus, so F1 has to work from a child widget.
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QCoreApplication::sendEvent(s.win->navButton(1), &f1);
        EXPECT_EQ(links.opened.size(), 5);
        EXPECT_EQ(links.opened.last(), helpUrl(s));
        s.w.wizard->cmdOptions_Click();
        // The options page's Help button is found by its caption. One more recorded link shows
        // that a single button matched and opened the help file.
        for (QPushButton* b : s.win->optionsFrame()->findChildren<QPushButton*>())
            if (b->text() == u"&Help")
                b->click();
        EXPECT_EQ(links.opened.size(), 6);
        EXPECT_EQ(links.opened.last(), helpUrl(s));
    }
    // ORVALIS: the Help button opens the help file and no window.
    {
        LinkRecorder links;
        Started s("HVNZVK");
        ASSERT_TRUE(QFileInfo::exists(s.w.wizard->dress().helpFile));
        bool seen = false;
        whenShown<HelpWindow>([](HelpWindow&) {}, &seen);
        s.button("cmdHelp")->click();
        // No modal loop ran the queued timer, so it is run here, while seen still exists. It finds
        // no modal window and leaves the flag false.
        QCoreApplication::processEvents();
        EXPECT_FALSE(seen);
        EXPECT_EQ(links.opened, QStringList{helpUrl(s)});
        EXPECT_TRUE(helpUrl(s).endsWith(QStringLiteral("/help/orvalis.html")));
    }
    // PENNOCK: no Help button and F1 opens nothing.
    {
        LinkRecorder links;
        Started s("PENNOCKQUICKBOOKSBRIDGE");
        EXPECT_FALSE(s.button("cmdHelp")->isVisibleTo(s.win.get()));
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        // The Help button is hidden in this edition, so the key is tried separately to show that
        // it opens nothing either.
        QCoreApplication::sendEvent(s.win->navButton(1), &f1);
        EXPECT_TRUE(links.opened.isEmpty());
    }
}

TEST(Zoom, PageButtonsEditTheWizardsGrids)
{
    Started s("hvn");
    core::Grid& fg1 = s.w.wizard->fg1();
    // Assigns through the reference into the wizard's own grid. Row 0 holds the headings, so the
    // data starts at row 1.
    fg1 = hvn::test::mappedGrid({QStringLiteral("Record #"), QStringLiteral("Customer")},
                                {{QStringLiteral("1"), QStringLiteral("Ann")},
                                 {QStringLiteral("2"), QStringLiteral("Bob")},
                                 {QStringLiteral("3"), QStringLiteral("Cy")}});
    fg1.setFixedCols(1);
    // The grid was changed behind the window's back, so the window has to be brought up to date
    // before the click.
    s.win->refresh();
    QPushButton* zoom = s.win->findChild<QPushButton*>(QStringLiteral("cmdZoom"));
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->text(), QStringLiteral("&View in Larger Grid"));

    bool seen = false;
    whenShown<mapped::GridZoomWindow>(
        [&](mapped::GridZoomWindow& z) {
        EXPECT_EQ(s.w.wizard->statusText(), QStringLiteral("Idle"));
        QAbstractItemModel* m = z.view()->model();
        // The model counts data rows from 0, without the heading: row 2 is Cy, which is row 3 in
        // the grid.
        EXPECT_TRUE(m->setData(m->index(2, 1), QStringLiteral("Cyril"), Qt::EditRole));
        // Deletes Ann after Cy was edited, so the save has to carry both a changed cell and a
        // removed row.
        z.view()->selectionModel()->select(m->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        z.findChild<QPushButton*>(QStringLiteral("cmdDeleteRows"))->click();
        z.findChild<QPushButton*>(QStringLiteral("cmdOptSave"))->click();
        },
        &seen);
    zoom->click();
    EXPECT_TRUE(seen);
    // One heading row and two data rows remain. The record numbers are counted afresh, so Bob goes
    // from 2 to 1 and Cyril from 3 to 2.
    ASSERT_EQ(fg1.rows(), 3);
    EXPECT_EQ(fg1.rowTexts(1), (QStringList{QStringLiteral("1"), QStringLiteral("Bob")}));
    EXPECT_EQ(fg1.rowTexts(2), (QStringList{QStringLiteral("2"), QStringLiteral("Cyril")}));
    EXPECT_EQ(s.win->statusBar()->currentMessage(), QStringLiteral("Idle"));

    // Cancel on the mapped grid leaves it as it was.
    core::Grid& fg3 = s.w.wizard->fg3();
    fg3 = hvn::test::mappedGrid({QStringLiteral("Customer")}, {{QStringLiteral("Ann")}});
    // The flag is still true from the first window and must be cleared to say anything about the
    // second.
    seen = false;
    whenShown<mapped::GridZoomWindow>(
        [&](mapped::GridZoomWindow& z) {
        EXPECT_EQ(z.zoom().tag(), QStringLiteral("fg3"));
        QAbstractItemModel* m = z.view()->model();
        // The edit is accepted by the zoom window's model, so the old text found after Cancel
        // shows that it was working on its own copy.
        EXPECT_TRUE(m->setData(m->index(0, 0), QStringLiteral("Zed"), Qt::EditRole));
        z.findChild<QPushButton*>(QStringLiteral("cmdOptCancel"))->click();
        },
        &seen);
    s.win->findChild<QPushButton*>(QStringLiteral("cmdZoom1"))->click();
    EXPECT_TRUE(seen);
    EXPECT_EQ(fg3.text(1, 0), QStringLiteral("Ann"));
}
