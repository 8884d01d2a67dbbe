/*
 * Shows the wizard's state in a stack of pages and passes clicks back to it. A button press goes
 * through click to the wizard, which changes its own state and calls the `changed` callback;
 * refresh then redraws the pages, buttons and title from that state. The callbacks reach the
 * wizard as a WizardUi, installed once the pages and buttons exist. The window holds the wizard by
 * reference, so the wizard has to outlive it.
 */
#include "shell/MainWindow.h"
#include "txn/common/LogWindow.h"
#include "mapping/MappingPage.h"
#include "settings/EcomPage.h"
#include "settings/ItemSettingsPage.h"
#include "settings/OptionsWindow.h"
#include "shell/GridPage.h"
#include "app/Program.h"
#include "shell/SourcePage.h"
#include "shell/Wizard.h"
#include "objlib/AppObject.h"
#include "txn/common/LogWindow.h"
#include "core/TxnLog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QUrl>
#include <QVBoxLayout>

namespace hvn::shell {
namespace {
// Position of the options page in the stack, fixed by the order of the addWidget calls in the
// constructor; a page added before it moves this number.
constexpr int kOptionsIndex = 6;
}

MainWindow::MainWindow(Wizard& wizard, QWidget* parent) : QMainWindow(parent), m_wizard(wizard)
{
    setObjectName(QStringLiteral("frmVizad"));
    // StopImport tells a running pass to end, since exit only makes the event loop return and the
    // code that called this goes on.
    m_endNow = [this](int code) {
        m_wizard.StopImport = true;
        hide();
        QCoreApplication::exit(code);
    };
    const auto changed = [this] { refresh(); };
    m_pages = new QStackedWidget;
    m_source = new SourcePage(wizard.options(), changed, [this] { m_wizard.cmdOptions_Click(); });
    m_source->setWizard(wizard);
    m_fileGrid = new GridPage(QStringLiteral("File contents"), [this]() -> const core::Grid& { return m_wizard.fg1(); });
    m_mapping = new mapping::MappingPage(wizard.fg2(), wizard.program());
    m_mapped = new GridPage(QStringLiteral("Mapped data"), [this]() -> const core::Grid& { return m_wizard.fg3(); });
    m_ecom = new settings::EcomPage(wizard.options());
    m_items = new settings::ItemSettingsPage(wizard.options(), changed);
    settings::OptionsWindow::Actions actions;
    actions.save = [this] { (void)m_wizard.cmdOptSave_Click(); };
    actions.cancel = [this] { m_wizard.cmdOptCancel_Click(); };
    actions.help = [this] {
        if (!m_wizard.dress().helpFile.isEmpty())
            QDesktopServices::openUrl(QUrl::fromLocalFile(m_wizard.dress().helpFile));
    };
    m_options = new settings::OptionsWindow(wizard.options(), actions);
    // The order gives the page number: source 0, file contents 1, mapping 2, mapped data 3,
    // e-commerce 4, items 5, options 6. refresh uses shownStep as the index unchanged.
    for (QWidget* page : std::initializer_list<QWidget*>{m_source, m_fileGrid, m_mapping, m_mapped, m_ecom, m_items, m_options})
        m_pages->addWidget(page);
    // Goes through the wizard so that its statusText keeps the text too; setStatus then brings it
    // back to the status bar.
    connect(m_mapping, &mapping::MappingPage::statusText, this, [this](const QString& t) { m_wizard.setStatus(t); });

    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->addWidget(m_pages, 1);
    layout->addWidget(buildButtons());
    setCentralWidget(body);
    statusBar()->showMessage(QStringLiteral("Idle"));
    resize(820, 620);

    m_wizard.setUi(makeUi());
}

WizardUi MainWindow::makeUi()
{
    WizardUi ui;
    ui.status = [this](const QString& t) { statusBar()->showMessage(t); };
    ui.changed = [this] { refresh(); };
    // Override cursors stack up, so off pops them all: after two calls with true, one with false
    // brings the normal pointer back.
    ui.busy = [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            while (QApplication::overrideCursor())
                QApplication::restoreOverrideCursor();
    };
    ui.focus = [this](const QString& name) { focusControl(name); };
    ui.pumpEvents = [] { QCoreApplication::processEvents(); };
    ui.showMissingLists = [this] { showMissingLists(); };
    ui.loadExceptions = [this] { showTransactionLog(); };
    ui.endNow = [this](int code) { m_endNow(code); };
    ui.unload = [] {};
    return ui;
}

QWidget* MainWindow::buildButtons()
{
    auto* row = new QWidget;
    m_buttonRow = row;
    auto* l = new QHBoxLayout(row);
    m_about = new QPushButton(QStringLiteral("&About"));
    m_help = new QPushButton(QStringLiteral("&Help"));
    m_aliases = new QPushButton(QStringLiteral("Alia&ses"));
    m_aliases->hide();
    l->addWidget(m_about);
    l->addWidget(m_help);
    l->addWidget(m_aliases);
    l->addStretch();
    const char16_t* captions[] = {u"< &Back", u"&Next >", u"&Finish", u"&Cancel"};
    // The loop index doubles as the NavButton value, so the captions must keep the order Back 0,
    // Next 1, Finish 2, Cancel 3.
    for (int i = 0; i < 4; ++i) {
        m_nav[std::size_t(i)] = new QPushButton(QString::fromUtf16(captions[i]));
        connect(m_nav[std::size_t(i)], &QPushButton::clicked, this, [this, i] { click(i); });
        l->addWidget(m_nav[std::size_t(i)]);
    }
    return row;
}

bool MainWindow::init(std::function<void(int)> splash)
{
    // The splash callback is there only while Init runs; the second setUi replaces it with a set
    // that has none.
    WizardUi ui = makeUi();
    ui.splash = std::move(splash);
    m_wizard.setUi(ui);
    const bool ok = m_wizard.Init();
    m_wizard.setUi(makeUi());
    refresh();
    return ok;
}

void MainWindow::refresh()
{
    // Filling the controls can signal a change, which leads back here; the nested call returns at
    // once instead of recursing.
    if (m_refreshing)
        return;
    m_refreshing = true;
    const Wizard& w = m_wizard;
    const WindowDress& d = w.dress();
    if (!d.caption.isEmpty())
        setWindowTitle(d.caption);
    m_source->refresh(d);
    m_fileGrid->refresh();
    m_mapping->refresh();
    m_mapped->refresh();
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
    m_nav[3]->setEnabled(n.cancelEnabled);
    m_buttonRow->setVisible(!w.optionsShown());
    m_about->setEnabled(n.aboutEnabled);
    m_help->setEnabled(n.helpEnabled);
    m_help->setVisible(d.helpButtonVisible);
    m_aliases->setVisible(n.aliasesVisible);
    // Paints now rather than on a later turn of the event loop, which may be far off during a long
    // step.
    repaint();
    m_refreshing = false;
}

void MainWindow::click(int button)
{
    m_wizard.cmdNav_Click(NavButton(button));
    // An import runs inside cmdNav_Click, and a close asked for meanwhile is turned down in
    // closeEvent. It is carried out here once the import is over; a click handled while the import
    // still runs leaves the window open.
    if (m_wizard.closePending() && !m_wizard.importRunning())
        close();
}

void MainWindow::focusControl(const QString& name)
{
    // The first page that knows the name wins; a name none of them knows leaves the focus where it
    // is.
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

void MainWindow::showTransactionLog()
{
    txn::LogWindow::loadExceptions(m_wizard.TxnLog, m_wizard.importTypeName(), m_wizard.app().Company().CompanyName(),
                                   m_wizard.program().ask(), this);
}

void MainWindow::activate()
{
    if (!m_wizard.Form_Activate())
        m_endNow(1);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_wizard.requestClose())
        event->accept();
    else
        event->ignore();
}

} // namespace hvn::shell
