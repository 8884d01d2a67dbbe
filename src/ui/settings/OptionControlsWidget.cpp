/*
 * Makes controls that write a user's change into Options through member pointers, and remembers
 * each pair so that show() can copy the model back. Check boxes and lists then run the optional
 * callback; text boxes do not.
 */
#include "ui/settings/OptionControlsWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace hvn::settings {

QCheckBox* OptionControls::check(CheckBox Options::*box, const QString& caption)
{
    auto* c = new QCheckBox(caption);
    // The handlers capture this, so the object must stay at one address while its controls live.
    QObject::connect(c, &QCheckBox::toggled, c, [this, box](bool on) {
        m_o.setChecked(box, on);
        if (m_changed)
            m_changed();
    });
    m_checks.emplace_back(c, box);
    return c;
}

QComboBox* OptionControls::combo(Combo Options::*combo)
{
    auto* c = new QComboBox;
    QObject::connect(c, &QComboBox::currentIndexChanged, c, [this, combo](int index) {
        m_o.select(combo, index);
        if (m_changed)
            m_changed();
    });
    m_combos.emplace_back(c, combo);
    return c;
}

QLineEdit* OptionControls::text(QString Options::*text, int maxLength)
{
    auto* e = new QLineEdit;
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    // textEdited fires for typing but not for setText(), so show() needs no blocker for text
    // boxes.
    QObject::connect(e, &QLineEdit::textEdited, e, [this, text](const QString& t) { m_o.*text = t; });
    m_texts.emplace_back(e, text);
    return e;
}

void OptionControls::show() const
{
    for (auto [c, box] : m_checks) {
        const QSignalBlocker block(c);
        c->setChecked((m_o.*box).checked);
        c->setEnabled((m_o.*box).enabled);
    }
    for (auto [c, combo] : m_combos) {
        // Without the block, clear() would report index -1 and overwrite m.index before it is read
        // below.
        const QSignalBlocker block(c);
        const Combo& m = m_o.*combo;
        QStringList items;
        for (int i = 0; i < c->count(); ++i)
            items.append(c->itemText(i));
        if (items != m.entries) {
            c->clear();
            c->addItems(m.entries);
        }
        c->setCurrentIndex(m.index);
        c->setEnabled(m.enabled);
    }
    for (auto [e, text] : m_texts) {
        // Setting equal text again would move the cursor.
        if (e->text() != m_o.*text)
            e->setText(m_o.*text);
    }
}

} // namespace hvn::settings
