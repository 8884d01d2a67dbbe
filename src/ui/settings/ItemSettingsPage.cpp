/*
 * Builds the controls for the item type, four account lists, the tax code and the save-settings
 * box, all tied to Options by OptionControls. A user's choice goes to the model first and then to
 * the callback given to the constructor. The constructor leaves the lists empty; refresh() fills
 * them, so the owner must call it before the page is of use and again after the model changes.
 */
#include "ui/settings/ItemSettingsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace hvn::settings {

ItemSettingsPage::ItemSettingsPage(Options& options, std::function<void()> changed, QWidget* parent)
    : QWidget(parent), m_controls(options, std::move(changed))
{
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("QuickBooks Item Settings"));
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    title->setFont(f);
    layout->addWidget(title);
    layout->addWidget(new QLabel(QStringLiteral("When creating QuickBooks Items, use the following item type:")));
    auto* kind = new QFormLayout;
    QComboBox* type = m_controls.combo(&Options::cboQBItemType);
    kind->addRow(QStringLiteral("Item Type:"), type);
    layout->addLayout(kind);
    layout->addWidget(new QLabel(QStringLiteral("Create Items Under the Following QuickBooks Accounts:")));
    auto* form = new QFormLayout;
    struct Row {
        const char16_t* label;
        const char16_t* name;
        Combo Options::*combo;
    };
    const Row rows[] = {
        {u"Account:", u"cboQBAccount", &Options::cboQBAccount},
        {u"COGS Account:", u"cboQBCOGSAccount", &Options::cboQBCOGSAccount},
        {u"Income Account:", u"cboQBIncomeAccount", &Options::cboQBIncomeAccount},
        {u"Asset Account:", u"cboQBAssetAccount", &Options::cboQBAssetAccount},
    };
    // The object name doubles as the key in m_named. The type and tax lists are not entered there,
    // so control() does not find them.
    for (const Row& r : rows) {
        QComboBox* c = m_controls.combo(r.combo);
        c->setObjectName(QString::fromUtf16(r.name));
        form->addRow(QString::fromUtf16(r.label), c);
        m_named.emplace_back(c->objectName(), c);
    }
    m_tax = m_controls.combo(&Options::cboQBTaxCode);
    m_taxLabel = new QLabel(QStringLiteral("Sales Tax Code:"));
    form->addRow(m_taxLabel, m_tax);
    layout->addLayout(form);
    layout->addWidget(m_controls.check(&Options::chkSaveSettings, QStringLiteral("Save All Settings")));
    layout->addStretch();
}

// The tax label and its list are switched together, or a lone caption would stay in the form.
void ItemSettingsPage::refresh(bool taxCodeVisible)
{
    m_controls.show();
    m_taxLabel->setVisible(taxCodeVisible);
    m_tax->setVisible(taxCodeVisible);
}

// Exact, case-sensitive search: "cboQBAccount" gives the first account list, "cboQBTaxCode" gives
// nullptr, so callers must test the result.
QWidget* ItemSettingsPage::control(const QString& name) const
{
    for (const auto& [n, w] : m_named)
        if (n == name)
            return w;
    return nullptr;
}

} // namespace hvn::settings
