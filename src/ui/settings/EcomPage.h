#pragma once
// Wizard page 4: the e-commerce accounts and items and the reference-number prefix.
#include "ui/settings/OptionControlsWidget.h"

#include <QWidget>

namespace hvn::settings {

class EcomPage final : public QWidget {
    Q_OBJECT
public:
    explicit EcomPage(Options& options, QWidget* parent = nullptr);
    void refresh() { m_controls.show(); }

private:
    OptionControls m_controls;
};

} // namespace hvn::settings
