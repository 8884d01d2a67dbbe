#pragma once
// The options frame: three tabs of boxes over the options model, and Help, Cancel and Save.
// Every rule runs in the model; Save and Cancel are the wizard's.
#include "ui/settings/OptionControlsWidget.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QRadioButton;
class QTabWidget;
class QGroupBox;

namespace hvn::settings {

class OptionsWindow final : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> save, cancel, help, changed;
    };
    OptionsWindow(Options& options, Actions actions, QWidget* parent = nullptr);
    void refresh();
    QTabWidget* tabs() const { return m_tabs; }
    // A control by its name, for the focus after a refused save.
    QWidget* control(const QString& name) const;

private:
    QWidget* basicTab();
    QWidget* advancedTab();
    QWidget* ecomTab();

    Options& m_o;
    Actions m_actions;
    OptionControls m_controls;
    QTabWidget* m_tabs = nullptr;
    QCheckBox* m_autoAssign = nullptr;
    QCheckBox* m_itemXRef = nullptr;
    QCheckBox* m_offset = nullptr;
    QGroupBox* m_structure = nullptr;
    QRadioButton* m_rows = nullptr;
    QRadioButton* m_columns = nullptr;
};

} // namespace hvn::settings
