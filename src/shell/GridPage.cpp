/*
 * Stacks a bold, slightly larger heading over a grid, with added widgets below in call order.
 */
#include "shell/GridPage.h"

#include <QLabel>
#include <QVBoxLayout>

namespace hvn::shell {

GridPage::GridPage(const QString& heading, GridTableModel::Source grid, QWidget* parent)
    : QWidget(parent), m_grid(new GridTableWidget(std::move(grid))), m_layout(new QVBoxLayout(this))
{
    auto* title = new QLabel(heading);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    title->setFont(f);
    m_layout->addWidget(title);
    // The stretch of 1 hands the grid the spare height; the layout makes the page its parent.
    m_layout->addWidget(m_grid, 1);
}

void GridPage::addBelow(QWidget* w) { m_layout->addWidget(w); }

} // namespace hvn::shell
