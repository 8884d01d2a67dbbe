/*
 * Shows a GridZoom's copy of a grid in a modal dialog and carries its edits back only on Save.
 * open makes the copy, builds the window and runs it; the view reads and writes the copy through
 * m_zoom.fg(), so m_target stays untouched until cmdOptSave_Click calls saveInto. Placement is
 * read from the settings store in Form_Load and written there on Save, in twips. Exceptions caught
 * in open and in the delete and save handlers are reported through the prompter, with the busy
 * state cleared first.
 */
#include "ui/mapped/GridZoomWindow.h"

#include "ui/core/GridTableWidget.h"
#include "core/Prompter.h"
#include "settings/SettingsStore.h"

#include <QCheckBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <exception>
#include <memory>

namespace hvn::mapped {

namespace {

// The design size, about 9,720 by 7,050 twips.
constexpr int kDesignWidthTwips = 9720, kDesignHeightTwips = 7050;

void reportError(core::Prompter& prompter, const QString& title, int line, const std::exception& e)
{
    prompter.ask(core::errorReport(title, line, QString::fromUtf8(e.what()), 5));
}

} // namespace

GridZoomWindow::GridZoomWindow(GridZoom zoom, core::Grid& target, Env env, QWidget* parent)
    : QDialog(parent), m_zoom(std::move(zoom)), m_target(target), m_env(std::move(env))
{
    setObjectName(QStringLiteral("frmGridZoom"));
    setWindowTitle(QStringLiteral("HVN 5.0 - Grid Zoom"));
    setWindowFlags((windowFlags() | Qt::WindowMaximizeButtonHint) & ~Qt::WindowMinimizeButtonHint);
    setSizeGripEnabled(true);
    resize(twipsToPixels(kDesignWidthTwips, logicalDpiX()), twipsToPixels(kDesignHeightTwips, logicalDpiY()));

    m_caption = new QLabel(m_zoom.gridCaption(), this);
    m_caption->setObjectName(QStringLiteral("lblGridCaption"));
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    auto* note = new QLabel(QStringLiteral("Data in grid can be edited before sending to QuickBooks"), this);
    note->setObjectName(QStringLiteral("Label4"));
    note->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The grid is fetched through the function at each use, so the view works on the window's own
    // copy in m_zoom and not on the caller's target.
    m_view = new core::GridTableWidget([this]() -> core::Grid& { return m_zoom.fg(); }, true, this);
    m_view->setObjectName(QStringLiteral("fg"));

    auto* top = new QHBoxLayout;
    top->addWidget(m_caption);
    // A gap the window never narrows, so the two texts stay apart at its smallest width.
    top->addSpacing(4 * fontMetrics().averageCharWidth());
    top->addStretch();
    top->addWidget(note);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(m_view, 1);

    buildButtons();
    // The order matters: startSize measures everything around the grid, so the button row must
    // already be in the layout, and Form_Load comes after it so that a stored height or width wins
    // over the computed one. Form_Load also needs the check box that buildButtons makes.
    startSize();
    Form_Load();
    m_view->reload();
}

void GridZoomWindow::startSize()
{
    // Without a page grid size (a default QSize is invalid) the window keeps its design size.
    if (!m_env.pageGrid.isValid())
        return;
    // What the window holds beside its grid, as laid out at the design size.
    layout()->activate();
    // The window is not shown yet, so only the activated layout gives the view its real size. With
    // a window of 648 by 470 and a view of 624 by 390, the chrome is 24 by 80.
    const QSize chrome = size() - m_view->size();
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
    const QSize free = screen ? screen->availableGeometry().size() : QSize();
    resize(zoomStartSize(size(), m_env.pageGrid, chrome, free));
}

void GridZoomWindow::buildButtons()
{
    m_delete = new QPushButton(QStringLiteral("&Delete Selected Rows"), this);
    m_delete->setObjectName(QStringLiteral("cmdDeleteRows"));
    m_delete->setToolTip(QStringLiteral("Select/De-select rows using the Ctrl key"));
    m_saveWindow = new QCheckBox(QStringLiteral("Save Window Size and Position"), this);
    m_saveWindow->setObjectName(QStringLiteral("chkSaveWindow"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdOptCancel"));
    auto* save = new QPushButton(QStringLiteral("&Save"), this);
    save->setObjectName(QStringLiteral("cmdOptSave"));
    save->setAutoDefault(false);
    cancel->setAutoDefault(false);
    m_delete->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_delete);
    buttons->addWidget(m_saveWindow);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    // The cast relies on the constructor having installed its QVBoxLayout before calling
    // buildButtons.
    static_cast<QVBoxLayout*>(layout())->addLayout(buttons);
    connect(m_delete, &QPushButton::clicked, this, &GridZoomWindow::cmdDeleteRows_Click);
    connect(save, &QPushButton::clicked, this, [this] { (void)cmdOptSave_Click(); });
    connect(cancel, &QPushButton::clicked, this, &GridZoomWindow::cmdOptCancel_Click);
}

void GridZoomWindow::Form_Load()
{
    // Each value is optional and is applied alone, the other coordinate or dimension being passed
    // back unchanged, so a missing one keeps what startSize or the window system gave.
    const ZoomPlacement p = readZoomPlacement(m_env.store, m_env.prompter);
    // Top, left, height and width in this order, as far as they were read.
    if (p.top)
        move(x(), twipsToPixels(*p.top, logicalDpiY()));
    if (p.left)
        move(twipsToPixels(*p.left, logicalDpiX()), y());
    if (p.height)
        resize(width(), twipsToPixels(*p.height, logicalDpiY()));
    if (p.width)
        resize(twipsToPixels(*p.width, logicalDpiX()), height());
    m_saveWindow->setChecked(p.saveWindow);
}

bool GridZoomWindow::open(ZoomSource source, core::Grid& target, Env env, QWidget* parent)
{
    env.hooks.setBusy(true);
    env.hooks.setStatus(QStringLiteral("Loading Grid, please wait.."));
    std::unique_ptr<GridZoomWindow> w;
    try {
        GridZoom zoom = source == ZoomSource::FileGrid ? GridZoom::ofFileGrid(target) : GridZoom::ofMappedGrid(target);
        w = std::make_unique<GridZoomWindow>(std::move(zoom), target, env, parent);
    } catch (const std::exception& e) {
        env.hooks.setBusy(false);
        reportError(env.prompter, QStringLiteral("Error in frmVizad: Sub cmdZoom_Click"), 4, e);
        return false;
    }
    env.hooks.setBusy(false);
    env.hooks.setStatus(QStringLiteral("Idle"));
    // The result is Accepted only by way of cmdOptSave_Click; Cancel and the close box give false.
    // The window is destroyed on return, and its copy of the grid with it.
    return w->exec() == QDialog::Accepted;
}

void GridZoomWindow::cmdDeleteRows_Click()
{
    try {
        // The grid keeps the rows selected in the view.
        if (m_zoom.deleteSelectedRows(m_env.prompter, m_env.hooks))
            m_view->reload();
    } catch (const std::exception& e) {
        // deleteSelectedRows was handed the hooks, so a busy state it may have set before throwing
        // is ended here, ahead of the error box.
        m_env.hooks.setBusy(false);
        reportError(m_env.prompter, QStringLiteral("Error in frmVizad: Sub cmdDeleteRows_Click"), 3, e);
    }
}

bool GridZoomWindow::cmdOptSave_Click()
{
    // Tells the error report which step failed: 1 storing the placement, 2 announcing the work, 3
    // writing the grid back, 4 ending the busy state. A throw from saveInto is thus reported as 3.
    int line = 1;
    try {
        ZoomPlacement p;
        p.saveWindow = m_saveWindow->isChecked();
        p.top = pixelsToTwips(y(), logicalDpiY());
        p.left = pixelsToTwips(x(), logicalDpiX());
        p.height = pixelsToTwips(height(), logicalDpiY());
        p.width = pixelsToTwips(width(), logicalDpiX());
        // The placement is stored before the grid is written, so it stays stored even when
        // saveInto then fails.
        storeZoomPlacement(m_env.store, p);
        line = 2;
        m_env.hooks.setBusy(true);
        m_env.hooks.setStatus(QStringLiteral("Refreshing grid, please wait.."));
        line = 3;
        m_zoom.saveInto(m_target);
        line = 4;
        m_env.hooks.setStatus(QStringLiteral("Idle"));
        m_env.hooks.setBusy(false);
    } catch (const std::exception& e) {
        m_env.hooks.setBusy(false);
        reportError(m_env.prompter, QStringLiteral("Error in frmGridZoom: Sub cmdOptSave_Click"), line, e);
        return false;
    }
    // Reached only when every step succeeded; after a failure the window stays open with the
    // edited copy still in it.
    accept();
    return true;
}

void GridZoomWindow::cmdOptCancel_Click()
{
    reject();
}

} // namespace hvn::mapped
