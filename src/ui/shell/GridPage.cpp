/*
 * Lays out a page as a bold heading and a hint over a grid that takes the spare height, with a row
 * beneath for controls added later.
 */
#include "ui/shell/GridPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace hvn::shell {

GridPage::GridPage(const QString& heading, const QString& hint, GridTableModel::Source grid, QWidget* parent)
    : QWidget(parent), m_grid(new GridTableWidget(std::move(grid), true)), m_below(new QHBoxLayout)
{
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(heading);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    title->setFont(f);
    auto* top = new QHBoxLayout;
    top->addWidget(title);
    top->addStretch();
    top->addWidget(new QLabel(hint));
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    m_below->addStretch();
    layout->addLayout(m_below);
}

void GridPage::addBelow(QWidget* w)
{
    // The constructor's stretch must stay last to keep the controls at the left: the first goes in
    // at 0, the second at 1.
    m_below->insertWidget(m_below->count() - 1, w);
}

} // namespace hvn::shell
