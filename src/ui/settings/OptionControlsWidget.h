#pragma once
// Ties check boxes, lists and text boxes to the options model: a user's change goes to the
// model (whose rules run), show() puts the model's state back into the controls.
#include "settings/Options.h"

#include <QString>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace hvn::settings {

class OptionControls {
public:
    OptionControls(Options& o, std::function<void()> changed) : m_o(o), m_changed(std::move(changed)) {}
    QCheckBox* check(CheckBox Options::*box, const QString& caption);
    QComboBox* combo(Combo Options::*combo);
    QLineEdit* text(QString Options::*text, int maxLength = 0);
    // Model to controls, without echoing back.
    void show() const;

private:
    Options& m_o;
    std::function<void()> m_changed;
    std::vector<std::pair<QCheckBox*, CheckBox Options::*>> m_checks;
    std::vector<std::pair<QComboBox*, Combo Options::*>> m_combos;
    std::vector<std::pair<QLineEdit*, QString Options::*>> m_texts;
};

} // namespace hvn::settings
