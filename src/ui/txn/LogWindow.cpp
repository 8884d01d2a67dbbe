/*
 * Shows a log grid in a read-only table that can be filtered and saved. The window owns the grid,
 * and the model reads it in place instead of copying it. Filtering marks rows in the grid and then
 * carries the marks over to the view, so no row is removed. A successful save sets a flag, which
 * is handed to mayCloseLog when the window is about to close.
 */
#include "ui/txn/LogWindow.h"

#include "core/Links.h"
#include "core/Prompter.h"
#include "txn/common/LogGrid.h"
#include "core/TxnLog.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace hvn::txn {

namespace {
// Room either side of a cell's text, as the view leaves it.
constexpr int kCellMargin = 6;
} // namespace

// Grid row 0 holds the headings, so model row r is grid row r + 1. The model keeps only a
// reference and sends no change signals: rows must not be added or removed while a view is
// attached.
class LogTableModel final : public QAbstractTableModel {
public:
    explicit LogTableModel(const core::Grid& g, QObject* parent) : QAbstractTableModel(parent), m_g(g) {}
    // A grid of 5 rows gives 4 model rows; the lower bound keeps an empty grid from reporting -1.
    int rowCount(const QModelIndex& = {}) const override { return std::max(m_g.rows() - 1, 0); }
    int columnCount(const QModelIndex& = {}) const override { return m_g.cols(); }
    QVariant data(const QModelIndex& i, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(m_g.text(i.row() + 1, i.column())) : QVariant();
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return o == Qt::Horizontal ? QVariant(m_g.text(0, s)) : QVariant(s + 1);
    }

private:
    const core::Grid& m_g;
};

LogWindow::LogWindow(core::Grid grid, const QString& caption, const QString& gridCaption, bool showFilter,
                     core::Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_grid(std::move(grid)), m_prompter(prompter)
{
    setWindowTitle(caption);
    resize(650, 470);
    // The dialog's own overwrite question is turned off. saveLogGrid gets the prompter and can
    // answer ChooseAgain, which brings the user back to this dialog.
    m_saveDialog = [](QWidget* parent, const QString& filter, QString* chosen) {
        return QFileDialog::getSaveFileName(parent, QString(), QString(), filter, chosen, QFileDialog::DontConfirmOverwrite);
    };
    auto* label = new QLabel(gridCaption, this);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    m_model = new LogTableModel(m_grid, this);
    m_view = new QTableView(this);
    m_view->setModel(m_model);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->resizeColumnsToContents();
    // Must follow resizeColumnsToContents, because it starts from the width measured there and
    // only ever widens it.
    fitStatusColumn();
    m_filter = new QCheckBox(QStringLiteral("Filter for records that did not import"), this);
    m_filter->setVisible(showFilter);
    auto* save = new QPushButton(QStringLiteral("&Save"), this);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    m_status = new QLabel(this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_filter);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_status);

    connect(m_filter, &QCheckBox::toggled, this, &LogWindow::chkFilterErrorsToggled);
    connect(save, &QPushButton::clicked, this, &LogWindow::cmdSaveClick);
    connect(close, &QPushButton::clicked, this, &LogWindow::reject);
}

void LogWindow::loadExceptions(const core::TxnLog& log, const QString& importType, const QString& companyName,
                               core::Prompter& prompter, QWidget* parent)
{
    // When no grid comes back, no window is opened.
    auto grid = buildLogGrid(log, &prompter);
    if (!grid)
        return;
    LogWindow w(std::move(*grid), importType + QStringLiteral(" Transfer Log"),
                companyName + QStringLiteral(" - ") + importType + QStringLiteral(" Transfer Log"), true, prompter, parent);
    w.exec();
}

void LogWindow::showMissingLists(const core::TxnLog& log, const QString& caption, core::Prompter& prompter, QWidget* parent)
{
    LogWindow w(buildMissingListGrid(log), QStringLiteral("HVN 5.0 - Exceptions"), caption, false, prompter, parent);
    w.exec();
}

void LogWindow::fitStatusColumn()
{
    // The view measures only its first rows; a status met further down ("Not imported: ...")
    // would be cut. The statuses are few, so each is measured.
    constexpr int kStatus = 1;
    // A grid of one column or none has no column 1 to measure.
    if (m_grid.cols() <= kStatus)
        return;
    // The set lets each distinct text be measured once, however many rows repeat it. Row 0 is
    // included, so the heading fits too.
    QSet<QString> statuses;
    for (int r = 0; r < m_grid.rows(); ++r)
        statuses.insert(m_grid.text(r, kStatus));
    QStyleOptionViewItem option;
    option.initFrom(m_view);
    option.features |= QStyleOptionViewItem::HasDisplay;
    int width = m_view->columnWidth(kStatus);
    for (const QString& status : statuses) {
        option.text = status;
        const QSize size = m_view->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), m_view);
        // The widest of three measures wins. With a column of 80, a style size of 120 and a text
        // of 115 plus two margins of 6, the width becomes 127.
        width = std::max({width, size.width(), m_view->fontMetrics().horizontalAdvance(status) + 2 * kCellMargin});
    }
    m_view->setColumnWidth(kStatus, width);
}

// The grid counts its heading row and the view does not, so the mark on grid row 3 hides or shows
// view row 2.
void LogWindow::applyHiddenRows()
{
    for (int r = 1; r < m_grid.rows(); ++r)
        m_view->setRowHidden(r - 1, m_grid.rowHidden(r));
}

void LogWindow::chkFilterErrorsToggled(bool on)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_status->setText(on ? QStringLiteral("Filtering..") : QStringLiteral("Removing Filter.."));
    // The marks have to be set in the grid before applyHiddenRows copies them to the view.
    filterGrid(m_grid, on);
    applyHiddenRows();
    m_status->clear();
    QApplication::restoreOverrideCursor();
}

void LogWindow::cmdSaveClick()
{
    if (!checkDataToSave(m_grid, m_prompter))
        return;
    // Repeats only when saveLogGrid answers ChooseAgain; a cancelled dialog, a failure and a
    // success each leave the loop.
    for (;;) {
        // Works both ways: it preselects the Excel entry, and the dialog overwrites it with the
        // entry the user picked, which then decides the format and the ending.
        QString chosen = QStringLiteral("Microsoft Office Excel (*.xlsx)");
        const QString typed = m_saveDialog(this, logSaveFilter(), &chosen);
        if (typed.isEmpty())
            return;
        const LogFormat format = formatOfFilter(chosen);
        const QString path = withLogEnding(typed, format);
        m_status->setText(QStringLiteral("Saving Grid.."));
        const SaveOutcome out = saveLogGrid(m_grid, path, format, m_prompter);
        if (out == SaveOutcome::ChooseAgain)
            continue;
        if (out == SaveOutcome::Failed)
            return;
        // Set before the file is opened, so the log counts as saved even if no program can show
        // it.
        m_logSaved = true;
        m_status->setText(QStringLiteral("Opening Excel.."));
        core::openLink(QUrl::fromLocalFile(path), m_prompter);
        m_status->setText(QStringLiteral("Idle"));
        return;
    }
}

// The Close button, Esc and the title bar's close button all arrive here, so the one question
// covers each way out.
void LogWindow::reject()
{
    if (mayCloseLog(m_logSaved, m_prompter))
        QDialog::reject();
}

} // namespace hvn::txn
