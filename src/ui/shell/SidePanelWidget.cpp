/*
 * Builds a narrow coloured strip: two text labels above a gradient-filled label that stands in for
 * a picture. The constructor fixes the static look once. The texts, the size of the second line
 * and the picture's visibility come only from refresh, so both text labels stay blank until it is
 * first called.
 */
#include "ui/shell/SidePanelWidget.h"
#include "shell/Wizard.h"

#include <QLabel>
#include <QVBoxLayout>

namespace hvn::shell {

SidePanelWidget::SidePanelWidget(QWidget* parent)
    : QWidget(parent), m_line1(new QLabel), m_line2(new QLabel), m_picture(new QLabel)
{
    setObjectName(QStringLiteral("sidePanel"));
    // A style sheet background on a QWidget subclass is painted only with this attribute set;
    // without it the blue would not show.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#sidePanel { background: #1f4e79; } QLabel { color: white; }"));
    setFixedWidth(150);
    auto* layout = new QVBoxLayout(this);
    QFont big = m_line1->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 6);
    m_line1->setFont(big);
    m_line1->setObjectName(QStringLiteral("lblProductNameLine1"));
    m_line2->setObjectName(QStringLiteral("lblProductNameLine2"));
    m_line2->setWordWrap(true);
    // The edition's picture: a panel of its own colours, no image file needed.
    m_picture->setObjectName(QStringLiteral("imgOrvalis"));
    m_picture->setMinimumHeight(220);
    m_picture->setStyleSheet(QStringLiteral(
        "background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #f2a900, stop:1 #c0392b); border-radius: 6px;"));
    layout->addWidget(m_line1);
    layout->addWidget(m_line2);
    layout->addWidget(m_picture);
    layout->addStretch();
}

void SidePanelWidget::refresh(const WindowDress& dress)
{
    m_line1->setText(dress.productLine1);
    m_line2->setText(dress.productLine2);
    QFont f = m_line2->font();
    f.setBold(true);
    // A size of 0 or less falls back to the panel's own font plus 3, so a 9-point panel font gives
    // 12.
    f.setPointSize(dress.productLine2FontSize > 0 ? dress.productLine2FontSize : font().pointSize() + 3);
    m_line2->setFont(f);
    m_picture->setVisible(dress.picturesShown);
    if (dress.picturesShown)
        m_picture->raise();
}

} // namespace hvn::shell
