// screens: renders every wizard page and every options tab offscreen into PNG files, and the
// About, Help and zoom windows of each edition, so the windows can be looked at without
// running the wizard by hand.
//   screens OUTDIR
// A throw-away company file, settings store and home are made under OUTDIR/work.
#include "core/Prompter.h"
#include "ui/core/QtPrompter.h"
#include "objlib/AppObject.h"
#include "ui/settings/OptionsWindow.h"
#include "settings/SettingsStore.h"
#include "app/Folders.h"
#include "ui/mapped/GridZoomWindow.h"
#include "ui/shell/AboutWindow.h"
#include "shell/Help.h"
#include "ui/shell/HelpWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/NewCompanyDialog.h"
#include "app/Program.h"
#include "shell/Wizard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QStackedWidget>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace hvn;

namespace {

// Offscreen windows have no frame, so a window's picture gets the title bar drawn above it, its
// title shown as a bar of that width shows it: cut in the middle when it does not fit, which
// fails the run.
bool save(QWidget& w, const QString& path)
{
    // Delivers waiting layout and paint events, so the grab shows the window as it stands after
    // the latest change.
    QApplication::processEvents();
    const QPixmap body = w.grab();
    const QFont font = QApplication::font("QMdiSubWindowTitleBar");
    const QFontMetrics metrics(font);
    const int barHeight = std::max(QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight), metrics.height() + 8);
    // The width core::titleWidth gives for an empty title is taken off, which leaves the room for
    // the text. It can fall below zero in a narrow window, hence the std::max where the text is
    // drawn.
    const int room = body.width() - core::titleWidth(QString());
    const QString title = w.windowTitle();
    QPixmap shot(body.width(), body.height() + barHeight);
    shot.fill(w.palette().color(QPalette::Window).darker(125));
    {
        // The painter lives in its own block because it must be finished with the pixmap before
        // the pixmap is saved.
        QPainter painter(&shot);
        painter.drawPixmap(0, barHeight, body);
        painter.setFont(font);
        painter.drawText(QRect(8, 0, std::max(room, 0), barHeight), Qt::AlignVCenter | Qt::AlignLeft,
                         metrics.elidedText(title, Qt::ElideMiddle, std::max(room, 0)));
    }
    if (!shot.save(path)) {
        std::fprintf(stderr, "screens: cannot write %s\n", path.toLocal8Bit().constData());
        return false;
    }
    // Tested after the picture is written, so a run that fails on a cut title still leaves the
    // picture to look at. The full title is measured, not the shortened one that was drawn.
    if (metrics.horizontalAdvance(title) > room) {
        std::fprintf(stderr, "screens: the title \"%s\" is cut in %s\n", title.toLocal8Bit().constData(),
                     path.toLocal8Bit().constData());
        return false;
    }
    return true;
}

// The About, Help and zoom windows as each edition shows them, over the wizard's grids.
bool shootEditionWindows(shell::Wizard& wizard, QWidget& owner, const QString& out)
{
    // Each name is put through chooseEdition as if the program ran under it. The edition's
    // brandCode then goes into the picture names, so two editions with the same code would
    // overwrite each other's files.
    const char* exeNames[] = {"hvn", "PENNOCKQUICKBOOKSBRIDGE", "hvnzvk"};
    core::BatchPrompter prompter;
    bool ok = true;
    for (const char* exe : exeNames) {
        const app::Edition edition = app::chooseEdition(QString::fromLatin1(exe), {});
        const QString suffix = u'-' + edition.brandCode + QStringLiteral(".png");
        shell::AboutWindow about(edition, owner.windowIcon(), shell::readSystemFacts(), shell::readMemoryFacts, prompter,
                                 &owner);
        // Called by hand before the window is shown: save follows at once and no timer is waited
        // for, so what this call sets has to be there already.
        about.FSR_Check_Timer();
        about.show();
        // save stands before "&& ok" so that it runs even after an earlier failure; one bad
        // picture fails the run but does not stop the others.
        ok = save(about, QDir(out).filePath(QStringLiteral("about") + suffix)) && ok;
        shell::HelpWindow help(shell::helpFileFor(edition.brandCode, wizard.program().programFolder), &owner);
        help.show();
        ok = save(help, QDir(out).filePath(QStringLiteral("help") + suffix)) && ok;
        // The zoom window gets a grid of its own, declared before it so that it outlives it.
        core::Grid copy = wizard.fg3();
        mapped::GridZoomWindow zoom(mapped::GridZoom::ofMappedGrid(copy), copy, {prompter, wizard.store(), {}}, &owner);
        zoom.show();
        ok = save(zoom, QDir(out).filePath(QStringLiteral("zoom") + suffix)) && ok;
    }
    return ok;
}

// A start-up whose company file is missing: the connect prompt, its "New Company File..." dialog,
// and the start-up going on with the file made there.
bool shootConnectPrompt(const app::Program& base, const QString& work, const QString& out)
{
    // A copy, so the switches and the prompter set here do not reach the caller's program.
    app::Program p = base;
    p.switches = app::Switches::parse(
        {QStringLiteral("/QB_COMPANY_PATH=") + QDir(work).filePath(QStringLiteral("missing.db"))});
    core::QtPrompter prompter(p.msgBoxTitle());
    p.prompter = &prompter;
    app::setProgram(&p);
    // Removes what an earlier run left under the name typed into the dialog below, so the file
    // found at the end is one made in this run.
    QFile::remove(QDir(p.dataFolder).filePath(QStringLiteral("New Company.db")));
    settings::SettingsStore store(QDir(work).filePath(QStringLiteral("connect.ini")));
    objlib::AppObject objects;
    shell::Wizard wizard(p, store, objects, {});
    shell::MainWindow win(wizard);
    // The prompter has to exist before the window, since the program handed to the wizard points
    // to it; its parent can therefore be set only now.
    prompter.setParent(&win);
    win.setEndNow([](int) {});
    bool ok = true;
    int prompts = 0, rounds = 0;
    // Answers each modal window as it comes; anything unexpected is closed, so the run ends.
    QTimer poll;
    // A modal window runs its own event loop inside win.init, and the timer keeps firing there;
    // that is how the prompts get answered while init has not returned.
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // Only ticks that find a modal window count, so after 200 of them, about four seconds at
        // 20 ms, windows are closed and no longer answered.
        const bool giveUp = ++rounds > 200;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (prompts++ == 0)
                ok = save(*box, QDir(out).filePath(QStringLiteral("connect-prompt.png"))) && ok;
            // The button is pressed on the first prompt only. A second message box means the new
            // file was not accepted, and it is rejected so the prompts cannot go round in a
            // circle.
            for (QAbstractButton* b : box->buttons())
                if (b->text() == shell::kNewCompanyButton && prompts == 1 && !giveUp) {
                    b->click();
                    return;
                }
            box->reject();
        } else if (auto* d = qobject_cast<shell::NewCompanyDialog*>(modal); d && !giveUp) {
            // The name goes in before the picture is taken, so the picture shows the dialog filled
            // in.
            d->findChild<QLineEdit*>(QStringLiteral("txtCompanyName"))->setText(QStringLiteral("New Company"));
            ok = save(*d, QDir(out).filePath(QStringLiteral("new-company.png"))) && ok;
            d->accept();
        } else {
            modal->close();
        }
    });
    poll.start();
    const bool started = win.init({});
    poll.stop();
    // p is a local, so the global pointer to it is cleared before the function returns.
    app::setProgram(nullptr);
    // Exactly one prompt must have come: none means the missing file went unnoticed, more than one
    // that the new file did not settle it.
    return ok && started && prompts == 1 && objects.companyFile() != nullptr;
}

// The company file, the text file and the map the wizard is shown with; false when one cannot be
// written.
bool writeFixtures(const QString& company, const QString& csv, const QString& map)
{
    QFile::remove(company);
    QString error;
    if (!objlib::CompanyFile::create(company, objlib::CompanyFileFacts{}, &error)) {
        std::fprintf(stderr, "screens: %s\n", error.toLocal8Bit().constData());
        return false;
    }
    QFile f(csv);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Three rows for two invoice numbers: INV-1 has two items and INV-2 one, so the pages show an
    // invoice of several lines beside a single one.
    f.write("Invoice No,Customer,Item,Qty\r\nINV-1,Ann,Widget,2\r\nINV-1,Ann,Gadget,1\r\nINV-2,Bob,Widget,5\r\n");
    f.close();
    QFile m(map);
    if (!m.open(QIODevice::WriteOnly))
        return false;
    // The right-hand names are the column names of the text file above, so the two have to be
    // changed together.
    m.write("[HVN 4.0 Map]\r\nRefNumber,Invoice No\r\nCustomer,Customer\r\nItem,Item\r\nQuantity,Qty\r\n");
    m.close();
    return true;
}

// Each page of the wizard, the edition's windows and the options tabs, back at the first page.
bool shootPages(shell::Wizard& wizard, shell::MainWindow& win, const QString& out)
{
    bool ok = true;
    const auto shot = [&](const QString& name) { ok = save(win, QDir(out).filePath(name)) && ok; };
    shot(QStringLiteral("page0-source.png"));
    const char* names[] = {"page1-file.png", "page2-mapping.png", "page3-mapped.png", "page4-ecommerce.png",
                           "page5-items.png"};
    int expected = 0;
    for (const char* name : names) {
        wizard.cmdNav_Click(shell::NavButton::Next);
        // The step is raised and compared before ok is looked at, so the count stays right after a
        // failure: the five names expect steps 1 to 5.
        ok = wizard.shownStep() == ++expected && ok;
        shot(QString::fromLatin1(name));
    }
    ok = shootEditionWindows(wizard, win, out) && ok;
    while (wizard.currentStep() > 0)
        wizard.cmdNav_Click(shell::NavButton::Back);
    wizard.cmdOptions_Click();
    const char* tabs[] = {"options-basic.png", "options-advanced.png", "options-ecommerce.png"};
    // The tabs are picked by index, so the picture names have to follow the order of the tabs.
    for (int i = 0; i < 3; ++i) {
        win.optionsFrame()->tabs()->setCurrentIndex(i);
        shot(QString::fromLatin1(tabs[i]));
    }
    wizard.cmdOptCancel_Click();
    return ok;
}

} // namespace

// Sets up the surroundings first, then the program record, the wizard and its window, and takes
// the pictures last. Returns 2 for a wrong call and 1 when a fixture, the start or a picture
// fails.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: screens OUTDIR\n", stderr);
        return 2;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QString work = QDir(out).filePath(QStringLiteral("work"));
    QDir().mkpath(work);
    // The last argument 0 keeps a platform the caller has chosen, while the folders below are
    // replaced whatever they were. All of it comes before QApplication, which picks its platform
    // when it is made.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("HOME", QFile::encodeName(work).constData(), 1);
    setenv("XDG_CONFIG_HOME", QFile::encodeName(work + QStringLiteral("/.config")).constData(), 1);
    setenv("XDG_DOCUMENTS_DIR", QFile::encodeName(work + QStringLiteral("/Documents")).constData(), 1);
    QApplication app(argc, argv);

    const QString company = QDir(work).filePath(QStringLiteral("company.db"));
    const QString csv = QDir(work).filePath(QStringLiteral("invoices.csv"));
    const QString map = QDir(work).filePath(QStringLiteral("invoice map.dat"));
    if (!writeFixtures(company, csv, map))
        return 1;

    core::BatchPrompter prompter;
    app::Program p;
    p.switches = app::Switches::parse({QStringLiteral("/QB_COMPANY_PATH=") + company});
    p.edition = app::chooseEdition(QStringLiteral("hvn"), p.switches);
    p.programFolder = QStringLiteral(HVN_DATA_DIR);
    p.prompter = &prompter;
    app::computeFolders(p);
    app::CheckUserFolders(p);
    app::setProgram(&p);
    settings::SettingsStore store(QDir(work).filePath(QStringLiteral("QWD_HVN5.ini")));
    objlib::AppObject objects;
    shell::WizardServices services;
    // Stored before the wizard is made from this store, under the same transaction type that is
    // selected further down.
    store.write(QStringLiteral("MapFiles"), QStringLiteral("Invoice"), map);
    shell::Wizard wizard(p, store, objects, services);
    shell::MainWindow win(wizard);
    win.setEndNow([](int) {});
    if (!win.init({}))
        return 1;
    win.show();

    settings::Options& o = wizard.options();
    o.txtFileName = csv;
    o.setChecked(&settings::Options::chkHasFieldNames, true);
    o.select(&settings::Options::cboDelimiter, 1);
    (void)o.selectText(&settings::Options::cboTxnType, QStringLiteral("Invoice"));
    o.setChecked(&settings::Options::chkEcom, true);
    // The options were changed directly and not through the window's controls, so the window is
    // told to show them.
    win.refresh();

    bool ok = shootPages(wizard, win, out);
    // Comes after the pages because it puts its own program in the global place and leaves that
    // empty; from here on the first wizard is only asked for its step.
    ok = shootConnectPrompt(p, work, out) && ok;
    app::setProgram(nullptr);
    if (wizard.shownStep() != 0 || !ok) {
        std::fputs("screens: the pages could not all be shown\n", stderr);
        return 1;
    }
    return 0;
}
