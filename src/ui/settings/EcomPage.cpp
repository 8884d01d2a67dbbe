/*
 * Lays out eight account and item boxes in a two-column grid, with the reference prefix box below
 * it. OptionControls makes each box and ties it to one string in Options, so an edit lands in the
 * model at once.
 */
#include "ui/settings/EcomPage.h"
#include "settings/OptionsFrame.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace hvn::settings {

// The empty callback loses nothing here, as boxes made by text() do not call it.
EcomPage::EcomPage(Options& options, QWidget* parent) : QWidget(parent), m_controls(options, {})
{
    struct Box {
        const char16_t* label;
        QString Options::*text;
    };
    const Box boxes[] = {
        {u"QuickBooks Discount Account", &Options::txtQBDiscountAccount},
        {u"QuickBooks Discount Item", &Options::txtQBDiscountItem},
        {u"QuickBooks Tax Account", &Options::txtQBTaxAccount},
        {u"QuickBooks Tax Item", &Options::txtQBTaxItem},
        {u"QuickBooks Shipping Account", &Options::txtQBShipAccount},
        {u"QuickBooks Shipping Item", &Options::txtQBShipItem},
        {u"QuickBooks Handling Account", &Options::txtQBHandlingAccount},
        {u"QuickBooks Handling Item", &Options::txtQBHandlingItem},
    };
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("e-Commerce Options"));
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    title->setFont(f);
    layout->addWidget(title);
    auto* grid = new QGridLayout;
    int i = 0;
    for (const Box& b : boxes) {
        // Each pair of boxes takes two grid rows, label above box. The sixth entry has i = 5, so
        // row = (5 / 2) * 2 = 4 and col = 1: its label sits at (4, 1) and its box at (5, 1).
        const int row = (i / 2) * 2, col = i % 2;
        grid->addWidget(new QLabel(QString::fromUtf16(b.label)), row, col);
        grid->addWidget(m_controls.text(b.text), row + 1, col);
        ++i;
    }
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("Reference Number Prefix")));
    QLineEdit* prefix = m_controls.text(&Options::txtQBRefNoPrefix, kRefNoPrefixMaxLength);
    prefix->setObjectName(QStringLiteral("txtQBRefNoPrefix"));
    layout->addWidget(prefix);
    layout->addWidget(new QLabel(QStringLiteral("Each Sale # in QuickBooks will be prefaced with this value")));
    layout->addStretch();
    // Comes last because show() fills just the boxes already registered.
    refresh();
}

} // namespace hvn::settings
