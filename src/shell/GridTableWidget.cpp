/*
 * Presents a core::Grid as a read-only table without copying it: the model asks m_source for the
 * grid on each call and stores no cells. Hidden grid rows are left out, so table rows and grid
 * rows differ and data translates between them. After the grid changes, reload has to run before
 * the view shows it reliably.
 */
#include "shell/GridTableWidget.h"

#include <QColor>
#include <QFont>
#include <QHeaderView>

namespace hvn::shell {

void GridTableModel::reload()
{
    // With no data held here, the empty reset is the whole update: it makes attached views drop
    // their indexes and ask again.
    beginResetModel();
    endResetModel();
}

int GridTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    const core::Grid& g = m_source();
    int n = 0;
    for (int r = 1; r < g.rows(); ++r)
        n += g.rowHidden(r) ? 0 : 1;
    return n;
}

int GridTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_source().cols();
}

QVariant GridTableModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    const core::Grid& g = m_source();
    return g.rowHidden(0) ? QVariant() : QVariant(g.text(0, section));
}

QVariant GridTableModel::data(const QModelIndex& index, int role) const
{
    const core::Grid& g = m_source();
    int r = 0;
    // Steps to the visible grid row that the table row stands for: with grid row 2 hidden, table
    // row 1 is grid row 3.
    for (int seen = -1; r + 1 < g.rows() && seen < index.row();) {
        ++r;
        if (!g.rowHidden(r))
            ++seen;
    }
    const core::CellStyle s = g.style(r, index.column());
    switch (role) {
    case Qt::DisplayRole: return g.text(r, index.column());
    // A colour of 0 means none is set; the empty QVariant leaves the view's own colour.
    case Qt::ForegroundRole: return s.fore ? QVariant(QColor::fromRgba(s.fore)) : QVariant();
    case Qt::BackgroundRole: return s.back ? QVariant(QColor::fromRgba(s.back)) : QVariant();
    case Qt::FontRole:
        if (s.bold || g.rowBold(r)) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    default: return {};
    }
}

GridTableWidget::GridTableWidget(GridTableModel::Source source, QWidget* parent)
    : QTableView(parent), m_model(new GridTableModel(std::move(source), this))
{
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setVisible(false);
}

void GridTableWidget::reload()
{
    m_model->reload();
    resizeColumnsToContents();
}

} // namespace hvn::shell
