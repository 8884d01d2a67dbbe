/*
 * Builds the wizard's pages, options frame and buttons once, then keeps them in step by pulling
 * the Wizard's state in refresh(). User actions go to the wizard's own methods; the wizard answers
 * through the WizardUi callbacks from makeUi(), which show status, set the busy cursor, pick
 * files, move the focus or end the program. The wizard is held by reference and must outlive this
 * window. Start-up swaps in a splash callback for the length of Init() and then drops it. After
 * several of the modal windows close, activate() lets the wizard decide whether the program goes
 * on.
 */
#include "ui/shell/MainWindow.h"
#include "ui/shell/SplashWindow.h"
#include "ui/aliases/AliasWindow.h"
#include "lists/ListContext.h"
#include "ui/txn/LogWindow.h"
#include "ui/mapping/MappingPage.h"
#include "ui/settings/EcomPage.h"
#include "ui/settings/ItemSettingsPage.h"
#include "ui/settings/OptionsWindow.h"
#include "ui/shell/AboutWindow.h"
#include "ui/shell/GridPage.h"
#include "shell/Help.h"
#include "ui/shell/HelpWindow.h"
#include "ui/shell/NewCompanyDialog.h"
#include "ui/mapped/GridZoomWindow.h"
#include "app/Program.h"
#include "ui/shell/SidePanelWidget.h"
#include "ui/shell/SourcePage.h"
#include "ui/settings/OptionControlsWidget.h"
#include "objlib/CompanyFile.h"
#include "ui/sources/ConnectDialog.h"
#include "shell/Wizard.h"
#include "objlib/AppObject.h"
#include "ui/txn/LogWindow.h"
#include "core/TxnLog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QUrl>
#include <QVBoxLayout>

namespace hvn::shell {
namespace {
// The place of m_options in the constructor's page list: the wizard pages take 0 to 5, so the
// options frame is 6.
constexpr int kOptionsIndex = 6;

// A button of a window other work builds: greyed until something answers its click.
class PendingButton final : public QPushButton {
public:
    using QPushButton::QPushButton;
    // isSignalConnected() is protected in QObject, so asking it takes a subclass of the button.
    [[nodiscard]] bool wired() const { return isSignalConnected(QMetaMethod::fromSignal(&QPushButton::clicked)); }
};
} // namespace

MainWindow::MainWindow(Wizard& wizard, QWidget* parent) : QMainWindow(parent), m_wizard(wizard)
{
    setObjectName(QStringLiteral("frmVizad"));
    // exit() only tells the event loop to return, so the code after a call to m_endNow still runs.
    // The stop flag is set and the window hidden before that.
    m_endNow = [this](int code) {
        m_wizard.StopImport = true;
        hide();
        QCoreApplication::exit(code);
    };
    const auto changed = [this] { refresh(); };
    m_pages = new QStackedWidget;
    m_source = new SourcePage(wizard.options(), changed, [this] { m_wizard.cmdOptions_Click(); });
    m_source->setWizard(wizard);
    // The lister's own arguments are not used: the dialog offers the known data sources, and the
    // wizard hears of a choice only when the dialog is accepted.
    m_wizard.tableListers().connect = [this](settings::Options&, const sources::SourceContext&) {
        sources::ConnectDialog dialog(sources::dataSources(), this);
        if (dialog.exec() == QDialog::Accepted)
            (void)m_wizard.cmdFileOpen_Connect(dialog.choice());
    };
    m_pageControls = std::make_unique<settings::OptionControls>(wizard.options(), changed);
    m_fileGrid = buildFileGridPage();
    m_fileGrid->table()->setObjectName(QStringLiteral("fg1"));
    m_mapping = new mapping::MappingPage(wizard.fg2(), wizard.program());
    // The page gets a way to reach the wizard's grid, not a copy, so edits made on the page land
    // in the grid the wizard holds.
    m_mapped = new GridPage(QStringLiteral("Import file fields mapped to QuickBooks fields"),
                            QStringLiteral("Data in this grid can be edited before sending to QuickBooks"),
                            [&w = m_wizard]() -> core::Grid& { return w.fg3(); });
    m_mapped->table()->setObjectName(QStringLiteral("fg3"));
    m_mapped->addBelow(zoomButton(QStringLiteral("cmdZoom1"), mapped::ZoomSource::MappedGrid));
    m_ecom = new settings::EcomPage(wizard.options());
    m_items = new settings::ItemSettingsPage(wizard.options(), changed);
    settings::OptionsWindow::Actions actions;
    actions.save = [this] { (void)m_wizard.cmdOptSave_Click(); };
    actions.cancel = [this] { m_wizard.cmdOptCancel_Click(); };
    actions.help = [this] { openHelpFile(m_wizard.dress().helpFile); };
    m_options = new settings::OptionsWindow(wizard.options(), actions);
    m_sides = {new SidePanelWidget, new SidePanelWidget};
    // The order here is the page index that refresh() selects by: shownStep() counts through the
    // first six and kOptionsIndex names the last. Moving a page means changing both sides.
    for (QWidget* page : std::initializer_list<QWidget*>{withSide(m_sides[0], m_source), m_fileGrid, m_mapping, m_mapped,
                                                         m_ecom, withSide(m_sides[1], m_items), m_options})
        m_pages->addWidget(page);
    installHelpKey(this, [this] { return m_wizard.dress().helpFile; });
    connect(m_mapping, &mapping::MappingPage::statusText, this, [this](const QString& t) { m_wizard.setStatus(t); });

    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->addWidget(m_pages, 1);
    layout->addWidget(buildButtons());
    setCentralWidget(body);
    statusBar()->showMessage(QStringLiteral("Idle"));
    resize(820, 620);
    setWindowTitle(wizard.dress().caption);

    // Comes last because the callbacks reach the pages, the buttons and the status bar; refresh()
    // would follow null pointers if the wizard called it before they were built.
    m_wizard.setUi(makeUi());
}

MainWindow::~MainWindow() = default;

// Gives a fresh set of callbacks at each call, with no splash among them; init() counts on that to
// take its splash callback away again.
WizardUi MainWindow::makeUi()
{
    WizardUi ui;
    ui.status = [this](const QString& t) { statusBar()->showMessage(t); };
    ui.changed = [this] { refresh(); };
    // Override cursors stack in Qt, so switching off pops them all: after two calls with true, a
    // single call with false brings the normal cursor back.
    ui.busy = [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            while (QApplication::overrideCursor())
                QApplication::restoreOverrideCursor();
    };
    ui.focus = [this](const QString& name) { focusControl(name); };
    // Lets pending events run in the middle of the wizard's work, so a click or a close can arrive
    // before that work has returned.
    ui.pumpEvents = [] { QCoreApplication::processEvents(); };
    ui.showMissingLists = [this] { showMissingLists(); };
    ui.loadExceptions = [this] { showTransactionLog(); };
    ui.endNow = [this](int code) { m_endNow(code); };
    ui.unload = [] {};
    // A cancelled picker gives an empty string, and newCompanyFile below answers a cancel the same
    // way.
    ui.pickCompanyFile = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Open Company File"), m_wizard.program().dataFolder,
                                            QStringLiteral("Company Files (*.db);;All Files (*)"));
    };
    ui.newCompanyFile = [this] {
        NewCompanyDialog dialog(m_wizard.program().dataFolder, m_wizard.program().ask(), this);
        return dialog.exec() == QDialog::Accepted ? dialog.created() : QString();
    };
    return ui;
}

QWidget* MainWindow::buildButtons()
{
    auto* row = new QWidget;
    m_buttonRow = row;
    auto* l = new QHBoxLayout(row);
    m_about = new PendingButton(QStringLiteral("&About"));
    m_help = new PendingButton(QStringLiteral("&Help"));
    m_aliases = new PendingButton(QStringLiteral("Alia&ses"));
    m_about->setObjectName(QStringLiteral("cmdAbout"));
    m_help->setObjectName(QStringLiteral("cmdHelp"));
    m_aliases->setObjectName(QStringLiteral("cmdAliases"));
    m_aliases->hide();
    connect(m_about, &QPushButton::clicked, this, &MainWindow::cmdAbout_Click);
    connect(m_help, &QPushButton::clicked, this, &MainWindow::cmdHelp_Click);
    connect(m_aliases, &QPushButton::clicked, this, &MainWindow::cmdAliases_Click);
    l->addWidget(m_about);
    l->addWidget(m_help);
    l->addWidget(m_aliases);
    l->addStretch();
    const char16_t* captions[] = {u"< &Back", u"&Next >", u"&Finish", u"&Cancel"};
    // The index doubles as the NavButton value that click() casts to: 0 Back, 1 Next, 2 Finish, 3
    // Cancel. It also forms the object name, so Finish is cmdNav2.
    for (int i = 0; i < 4; ++i) {
        m_nav[std::size_t(i)] = new QPushButton(QString::fromUtf16(captions[i]));
        m_nav[std::size_t(i)]->setObjectName(QStringLiteral("cmdNav%1").arg(i));
        connect(m_nav[std::size_t(i)], &QPushButton::clicked, this, [this, i] { click(i); });
        l->addWidget(m_nav[std::size_t(i)]);
    }
    m_nav[1]->setDefault(true);
    return row;
}

GridPage* MainWindow::buildFileGridPage()
{
    auto* page = new GridPage(QStringLiteral("File Contents"),
                              QStringLiteral("Data in grid can be edited before sending to QuickBooks"),
                              [&w = m_wizard]() -> core::Grid& { return w.fg1(); });
    QCheckBox* names = m_pageControls->check(&settings::Options::chkHasFieldNames,
                                             QStringLiteral("File has field names in first row"));
    names->setObjectName(QStringLiteral("chkHasFieldNames"));
    names->setToolTip(QStringLiteral("If text file has field names on the first row, check this box"));
    auto* remove = new QPushButton(QStringLiteral("&Delete Selected Rows"));
    remove->setObjectName(QStringLiteral("cmdDeleteRows"));
    remove->setToolTip(QStringLiteral("Select/De-select rows using the Ctrl key"));
    connect(remove, &QPushButton::clicked, this, [this] { m_wizard.cmdDeleteRows_Click(); });
    page->addBelow(names);
    page->addBelow(remove);
    page->addBelow(zoomButton(QStringLiteral("cmdZoom"), mapped::ZoomSource::FileGrid));
    return page;
}

QWidget* MainWindow::withSide(SidePanelWidget* side, QWidget* page)
{
    auto* box = new QWidget;
    auto* l = new QHBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(side);
    l->addWidget(page, 1);
    return box;
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    // Keys no control took: Escape is Cancel, Enter the default button (Next, or Finish).
    if (event->key() == Qt::Key_Escape && m_nav[3]->isVisible() && m_nav[3]->isEnabled()) {
        m_nav[3]->click();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Finish wins when it is visible, matching the default button set in refresh(). With the
        // options frame shown, Enter goes on to the base class instead of moving the wizard on.
        QPushButton* b = m_nav[2]->isVisible() ? m_nav[2] : m_nav[1];
        if (b->isVisible() && b->isEnabled() && !m_wizard.optionsShown()) {
            b->click();
            return;
        }
    }
    QMainWindow::keyPressEvent(event);
}

// A button whose window is not built yet stays greyed rather than doing nothing.
static bool wired(QPushButton* b)
{
    // A button of another type gives a null cast and counts as wired, so only a PendingButton with
    // no connection is held back.
    const auto* p = dynamic_cast<const PendingButton*>(b);
    return !p || p->wired();
}

bool MainWindow::init(std::function<void(int)> splash)
{
    // The splash callback may refer to the caller's locals, as in startUnderSplash(), so it is
    // installed for Init() only and replaced before this method returns.
    WizardUi ui = makeUi();
    ui.splash = std::move(splash);
    m_wizard.setUi(ui);
    const bool ok = m_wizard.Init();
    m_wizard.setUi(makeUi());
    // Runs whatever Init() answered, so the window matches the controller even when start-up
    // failed.
    refresh();
    return ok;
}

bool MainWindow::startUnderSplash(std::unique_ptr<SplashWindow> splash)
{
    splash->show();
    splash->repaint();
    splash->advance(10);
    // Init() can succeed and still leave the program ended, so both are checked before the window
    // is shown.
    const bool started = init([&splash](int by) { splash->advance(by); }) && !m_wizard.ended();
    if (started) {
        // The window is shown and painted while the splash is still up, so the screen is not left
        // empty between the two.
        show();
        repaint();
    }
    splash.reset();
    return started;
}

void MainWindow::refresh()
{
    // The pages and the wizard hold callbacks that lead back here. A call that arrives while the
    // controls are being filled returns at once, which stops endless recursion.
    if (m_refreshing)
        return;
    m_refreshing = true;
    const Wizard& w = m_wizard;
    const WindowDress& d = w.dress();
    if (!d.caption.isEmpty())
        setWindowTitle(d.caption);
    m_source->refresh(d);
    // With no company file open the pointer is null; the source page then gets two empty strings
    // and Company() is not asked.
    const objlib::CompanyFile* company = m_wizard.app().companyFile();
    m_source->showCompany(company ? m_wizard.app().Company().CompanyName() : QString(),
                          company ? company->path() : QString());
    for (SidePanelWidget* side : m_sides)
        side->refresh(d);
    m_pageControls->show();
    m_fileGrid->refresh();
    // fg1Loads() is compared with the count last shown, so the grid jumps to its start only after
    // a new load: going from 0 to 1 scrolls once, and later refreshes at 1 leave the position
    // alone.
    if (w.fg1Loads() != m_fg1LoadShown) {
        m_fg1LoadShown = w.fg1Loads();
        m_fileGrid->table()->showFromStart();
    }
    m_mapping->refresh();
    m_mapped->refresh();
    // After a validation that failed, the first failing row comes to the top once.
    if (m_wizard.fg3().cursorRow > 0) {
        m_mapped->table()->scrollToGridRow(m_wizard.fg3().cursorRow);
        m_wizard.fg3().cursorRow = 0;
    }
    m_ecom->refresh();
    m_items->refresh(d.taxCodeVisible);
    m_options->refresh();
    m_pages->setCurrentIndex(w.optionsShown() ? kOptionsIndex : w.shownStep());
    const NavState& n = w.nav();
    m_nav[0]->setEnabled(n.backEnabled);
    m_nav[1]->setEnabled(n.nextEnabled);
    m_nav[1]->setVisible(n.nextVisible);
    m_nav[2]->setEnabled(n.finishEnabled);
    m_nav[2]->setVisible(n.finishVisible);
    // Exactly one of Next and Finish is the default, chosen by finishVisible, so Enter follows the
    // button that ends the step.
    m_nav[2]->setDefault(n.finishVisible);
    m_nav[1]->setDefault(!n.finishVisible);
    m_nav[3]->setEnabled(n.cancelEnabled);
    m_buttonRow->setVisible(!w.optionsShown());
    // Both must agree: the wizard's state allows the button, and something is connected to its
    // click.
    m_about->setEnabled(n.aboutEnabled && wired(m_about));
    m_help->setEnabled(n.helpEnabled && wired(m_help));
    m_help->setVisible(d.helpButtonVisible);
    m_aliases->setVisible(n.aliasesVisible);
    m_aliases->setEnabled(n.aliasesEnabled && wired(m_aliases));
    // Paints at once instead of waiting for the event loop, so progress shows even when the wizard
    // calls from inside long work. The guard is still set, so painting cannot start a second
    // refresh.
    repaint();
    m_refreshing = false;
}

void MainWindow::click(int button)
{
    m_wizard.cmdNav_Click(NavButton(button));
    // A press that stayed on its page may still have marked cells or moved the focus row.
    refresh();
    // A close that is waiting is carried out once no import is running; close() goes through
    // closeEvent(), which asks the wizard again.
    if (m_wizard.closePending() && !m_wizard.importRunning())
        close();
}

// Looks through the source, item and options pages in that order and takes the first match. A name
// none of them knows leaves the focus where it is.
void MainWindow::focusControl(const QString& name)
{
    QWidget* w = m_source->control(name);
    if (!w)
        w = m_items->control(name);
    if (!w)
        w = m_options->control(name);
    if (w)
        w->setFocus();
}

void MainWindow::showMissingLists()
{
    txn::LogWindow::showMissingLists(m_wizard.TxnLog, m_wizard.ExceptionsCaption, m_wizard.program().ask(), this);
    activate();
}

void MainWindow::cmdAliases_Click()
{
    // Goes first because the alias window's environment takes AliasNames a few lines down.
    m_wizard.loadAliasLists();
    const auto simpleText = [this](const QString& s) { statusBar()->showMessage(s); };
    simpleText(QStringLiteral("Loading Grid, please wait.."));
    // run and cx are declared before the window because its callback refers to them; being
    // destroyed in reverse order, they outlive it.
    lists::ImportRun run;
    std::optional<lists::ListContext> cx;
    aliases::AliasWindowEnv env{m_wizard.program().ask(),
                                m_wizard.store(),
                                m_wizard.AliasNames,
                                m_wizard.program().dataFolder,
                                m_wizard.program().switches.value(QStringLiteral("ALIAS_FILE")),
                                [&]() -> lists::
                                          ListContext& {
        // Each call builds the context anew in cx, so a reference from an earlier call must not be
        // used after the next one.
        cx.emplace(lists::ListContext{m_wizard.app(), m_wizard.program().ask(), m_wizard.options(), run, m_wizard.facts()});
        return *cx;
                                },
                                simpleText};
    aliases::AliasWindow w(std::move(env), m_wizard.importTypeName(), m_wizard.fg3(), this);
    simpleText(QStringLiteral("Idle"));
    w.exec();
    // The wizard receives a grid only if the window hands one back; otherwise its own stays as it
    // was.
    if (std::optional<core::Grid> applied = w.takeApplied())
        m_wizard.aliasesApplied(std::move(*applied));
    refresh();
}

void MainWindow::showTransactionLog()
{
    txn::LogWindow::loadExceptions(m_wizard.TxnLog, m_wizard.importTypeName(), m_wizard.app().Company().CompanyName(),
                                   m_wizard.program().ask(), this);
}

QPushButton* MainWindow::zoomButton(const QString& name, mapped::ZoomSource source)
{
    auto* b = new QPushButton(QStringLiteral("&View in Larger Grid"));
    b->setObjectName(name);
    connect(b, &QPushButton::clicked, this, [this, source] { cmdZoom_Click(source); });
    return b;
}

void MainWindow::cmdZoom_Click(mapped::ZoomSource source)
{
    mapped::ZoomHooks hooks;
    hooks.status = [this](const QString& t) { m_wizard.setStatus(t); };
    hooks.busy = makeUi().busy;
    // The source picks both the grid to edit and the page whose table size is passed along, so the
    // two must be chosen by the same test.
    core::Grid& target = source == mapped::ZoomSource::FileGrid ? m_wizard.fg1() : m_wizard.fg3();
    const QSize pageGrid = (source == mapped::ZoomSource::FileGrid ? m_fileGrid : m_mapped)->table()->size();
    // Pages are refreshed only when the zoom window reports true, while activate() runs either
    // way.
    if (mapped::GridZoomWindow::open(source, target, {m_wizard.program().ask(), m_wizard.store(), hooks, pageGrid}, this))
        refresh();
    activate();
}

void MainWindow::cmdAbout_Click()
{
    AboutWindow::cmdAbout_Click(m_wizard.program().edition, m_wizard.program().ask(), this);
    activate();
}

void MainWindow::cmdHelp_Click()
{
    HelpWindow::cmdHelp_Click(m_wizard.program().edition.brandCode, m_wizard.dress().helpFile, m_wizard.program().ask(),
                              this);
    activate();
}

void MainWindow::activate()
{
    // A false answer ends the program with the wizard's exit code, or with 1 when it has set none.
    if (!m_wizard.Form_Activate())
        m_endNow(m_wizard.exitCode().value_or(1));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The wizard has the last word: a refused request leaves the window open, whether it came from
    // the title bar or from close() in click().
    if (m_wizard.requestClose())
        event->accept();
    else
        event->ignore();
}

} // namespace hvn::shell
