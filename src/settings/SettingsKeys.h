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
inline const QString kLastFileSection = QStringLiteral("LastFileImported");
// The key under "MapFiles" and "AliasFiles": an import type's display text.
inline const QString kImportTypeKey = QStringLiteral("<import type>");

// A value of the store by its section and key.
struct SectionKey {
    QString section;
    QString key;
};

// Options kept under a section and key of the same name, read by name.
inline const SectionKey kFileSourceKey{QStringLiteral("FileSource"), QStringLiteral("FileSource")};
inline const SectionKey kFilePathKey{QStringLiteral("FilePath"), QStringLiteral("FilePath")};
inline const SectionKey kTxnTypeKey{QStringLiteral("TxnType"), QStringLiteral("TxnType")};
inline const SectionKey kDelimiterKey{QStringLiteral("Delimiter"), QStringLiteral("Delimiter")};
inline const SectionKey kRecordTermKey{QStringLiteral("RecordTerm"), QStringLiteral("RecordTerm")};
inline const SectionKey kXLSheetKey{QStringLiteral("XLSheet"), QStringLiteral("XLSheet")};
inline const SectionKey kFileTypeKey{QStringLiteral("FileType"), QStringLiteral("FileType")};
inline const SectionKey kEcomKey{QStringLiteral("eCom"), QStringLiteral("eCom")};
inline const SectionKey kExeLocationKey{QStringLiteral("ExeLocation"), QStringLiteral("ExeLocation")};
inline const SectionKey kItemXRefFieldKey{kAdvancedSection, QStringLiteral("ItemXRefField")};
inline const SectionKey kJeOffsetAccountKey{kAdvancedSection, QStringLiteral("JE_OFFSET_ACCOUNT")};
inline const SectionKey kJeOffsetAccountFieldKey{kAdvancedSection, QStringLiteral("JE_OFFSET_ACCOUNTFIELD")};
inline const SectionKey kLastFileNameKey{kLastFileSection, QStringLiteral("FileName")};
inline const SectionKey kLastFileSizeKey{kLastFileSection, QStringLiteral("FileSize")};
inline const SectionKey kLastFileDateTimeKey{kLastFileSection, QStringLiteral("FileDateTime")};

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
    QString what; // what its value names ("tax code of the company file"), as a message says it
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

// An advanced option under "Advanced": its box, the variable it is copied into (null: the box
// alone), and its switch, which typed exactly so keeps the stored value away.
struct AdvancedKey {
    QString key;
    QString exactSwitch;
    CheckBox Options::*box;
    bool Options::*variable;
};
[[nodiscard]] const std::vector<AdvancedKey>& advancedKeys();

// Who reads a value: a run without the windows (at start-up or walking the pages, as the
// wizard does too), or only a window of the wizard.
enum class ReadBy { Run, WindowsOnly };

struct StoredKey {
    SectionKey at;
    ReadBy by;
};

// Every value the program reads from the store: the one list the documentation and its test
// hold the program to.
[[nodiscard]] const std::vector<StoredKey>& storedKeys();

} // namespace hvn::settings
