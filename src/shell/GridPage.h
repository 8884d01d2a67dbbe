#pragma once
// Wizard pages 1 and 3: a heading over a grid (the file grid or the mapped-data grid).
#include "shell/GridTableWidget.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace hvn::shell {

class GridPage final : public QWidget {
    Q_OBJECT
public:
    GridPage(const QString& heading, GridTableModel::Source grid, QWidget* parent = nullptr);
    void refresh() { m_grid->reload(); }
    // Controls under the grid (the header-row box of page 1).
    void addBelow(QWidget* w);

private:
    GridTableWidget* m_grid;
    QVBoxLayout* m_layout;
};

} // namespace hvn::shell
