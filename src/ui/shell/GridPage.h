#pragma once
// Wizard pages 1 and 3: a heading over an editable grid (the file grid or the mapped-data
// grid), a hint under it and the page's own controls.
#include "ui/core/GridTableWidget.h"

#include <QWidget>

class QHBoxLayout;

namespace hvn::shell {

using core::GridTableModel;
using core::GridTableWidget;

class GridPage final : public QWidget {
    Q_OBJECT
public:
    GridPage(const QString& heading, const QString& hint, GridTableModel::Source grid, QWidget* parent = nullptr);
    void refresh() { m_grid->reload(); }
    // Controls in the row under the grid, left to right.
    void addBelow(QWidget* w);
    [[nodiscard]] GridTableWidget* table() const { return m_grid; }

private:
    GridTableWidget* m_grid;
    QHBoxLayout* m_below;
};

} // namespace hvn::shell
