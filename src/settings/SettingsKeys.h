#pragma once
// Section and key names of the settings store, shared by the restore and the save.
#include "settings/Options.h"

#include <QString>
#include <vector>

namespace hvn::settings {

inline const QString kAdvancedSection = QStringLiteral("Advanced");
inline const QString kItemSettingsSection = QStringLiteral("ItemSettings");
inline const QString kRefNoPrefixSection = QStringLiteral("RefNoPrefix");
inline const QString kRefNoPrefixKey = QStringLiteral("QB-RefNoPrefix");
inline const QString kMapFilesSection = QStringLiteral("MapFiles");
inline const QString kAliasFilesSection = QStringLiteral("AliasFiles");

// A check-box option kept under a section and key of its own name.
struct CheckBoxKey {
    QString key;
    CheckBox Options::*box;
};

// In the order the restore applies them; the order matters through the box rules.
[[nodiscard]] const std::vector<CheckBoxKey>& checkBoxKeys();

// An item-settings list of page 5 under "ItemSettings".
struct ItemComboKey {
    QString key;
    Combo Options::*combo;
};
[[nodiscard]] const std::vector<ItemComboKey>& itemComboKeys();

// A page-4 text box under "ItemSettings", its default and the variable it is copied into.
struct EcomKey {
    QString key;
    QString Options::*box;
    QString Options::*variable;
    QString defaultText;
};
[[nodiscard]] const std::vector<EcomKey>& ecomKeys();

} // namespace hvn::settings
