/*
 * Changes the option model and tells whatever depends on the change. Boxes go from setChecked to
 * runBoxRule, lists from select and assignText to comboChanged, and the file type straight to the
 * changed hook. Each stores the new state before telling anyone, so rules and handlers read
 * current values, and stays silent when nothing changed.
 */
#include "settings/Options.h"
#include "settings/OptionRules.h"

namespace hvn::settings {

QString Combo::text() const
{
    return index >= 0 && index < entries.size() ? entries.at(index) : freeText;
}

int Combo::find(const QString& text, Qt::CaseSensitivity cs) const
{
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i).compare(text, cs) == 0)
            return i;
    return -1;
}

QStringList delimiterEntries()
{
    return {QStringLiteral("Tab"), QStringLiteral("Comma"), QStringLiteral("Pipe")};
}

QStringList recordTermEntries()
{
    return {QStringLiteral("CR/LF"), QStringLiteral("CR"), QStringLiteral("LF")};
}

QStringList itemTypeEntries()
{
    return {QStringLiteral("Service"), QStringLiteral("Inventory Part"), QStringLiteral("Non-Inventory Part"),
            QStringLiteral("Other Charge")};
}

Options::Options()
{
    // As the window is designed: both cross-reference lists disabled and grey.
    cboItemXRef.enabled = false;
    cboJE_Offset_Account.enabled = false;
}

void Options::setChecked(CheckBox Options::*box, bool on)
{
    CheckBox& b = this->*box;
    // This test keeps rules that set each other's boxes from running without end. The enabled flag
    // is not looked at, so code can change a disabled box.
    if (b.checked == on)
        return;
    b.checked = on;
    runBoxRule(*this, box);
}

void Options::untickAndDisable(CheckBox Options::*box)
{
    setChecked(box, false);
    (this->*box).enabled = false;
}

void Options::select(Combo Options::*combo, int index)
{
    Combo& c = this->*combo;
    // Any index outside the list means no selection: with three entries 0 to 2 are kept, and 3
    // becomes -1.
    if (index < -1 || index >= c.entries.size())
        index = -1;
    const QString before = c.text();
    const int beforeIndex = c.index;
    c.index = index;
    c.freeText.clear();
    // Both are compared because dropping a free text leaves the index at -1, while moving between
    // two equal entries leaves the text the same.
    if (beforeIndex != index || before != c.text())
        comboChanged(combo);
}

bool Options::selectText(Combo Options::*combo, const QString& text, Qt::CaseSensitivity cs)
{
    const int i = (this->*combo).find(text, cs);
    if (i < 0)
        return false;
    select(combo, i);
    return true;
}

void Options::assignText(Combo Options::*combo, const QString& text)
{
    if (selectText(combo, text))
        return;
    Combo& c = this->*combo;
    const QString before = c.text();
    c.index = -1;
    c.freeText = text;
    // No entry equals the text at this point, so a previously selected entry must differ from it
    // and comparing the shown texts is enough.
    if (before != text)
        comboChanged(combo);
}

void Options::clearAndGrey(Combo Options::*combo)
{
    select(combo, -1);
    (this->*combo).enabled = false;
}

void Options::setFileType(int option)
{
    // Every value other than 1 counts as 0, the "File" choice.
    option = option == 1 ? 1 : 0;
    if (optFileType == option)
        return;
    optFileType = option;
    if (hooks.changed)
        hooks.changed(Handler::FileType);
}

void Options::comboChanged(Combo Options::*combo)
{
    if (!hooks.changed)
        return;
    // Only these two lists have a handler; changes to the others are stored without telling
    // anyone.
    if (combo == &Options::cboTxnType)
        hooks.changed(Handler::TxnType);
    else if (combo == &Options::cboQBItemType)
        hooks.changed(Handler::QBItemType);
}

} // namespace hvn::settings
