#pragma once
// Wizard page 5: the kind and accounts of items an import creates, their tax code, and
// "Save All Settings".
#include "ui/settings/OptionControlsWidget.h"

#include <QWidget>

class QComboBox;
class QLabel;

namespace hvn::settings {

class ItemSettingsPage final : public QWidget {
    Q_OBJECT
public:
    ItemSettingsPage(Options& options, std::function<void()> changed, QWidget* parent = nullptr);
    void refresh(bool taxCodeVisible);
    QWidget* control(const QString& name) const;

private:
    OptionControls m_controls;
    QLabel* m_taxLabel = nullptr;
    QComboBox* m_tax = nullptr;
    std::vector<std::pair<QString, QWidget*>> m_named;
};

} // namespace hvn::settings
