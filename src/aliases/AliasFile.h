#pragma once
// Alias files: the marker line, then the alias grid's rows (header first), cells joined by
// TAB, every line ending in CR LF. Which file the alias window reads when it opens: the
// ALIAS_FILE switch when it names a file, else the path last saved for the import type, else
// "<type> alias.hva" in the data folder.
#include "core/Grid.h"

#include <QString>
#include <optional>

namespace hvn::settings {
class SettingsStore;
}

namespace hvn::aliases {

inline const QString kAliasMarker = QStringLiteral("[HVN 5.0 Alias File]");
inline const QString kInvalidAliasFile = QStringLiteral("Invalid HVN 5.0 Alias File. Please select a valid alias file!");
inline const QString kAliasFilesSection = QStringLiteral("AliasFiles");

// An empty alias grid: the header row "ID", "Keywords", "Payee", "Account", keyed by column.
[[nodiscard]] core::Grid emptyAliasGrid();

// The file's text for the grid.
[[nodiscard]] QString aliasFileText(const core::Grid& aliases);
// Writes the grid to path; false with a reason naming the file.
[[nodiscard]] bool writeAliasFile(const QString& path, const core::Grid& aliases, QString* error = nullptr);

// The alias grid a file's text holds; nothing when the marker is missing. Blank lines are
// passed over, so an alias after one is kept; cells past the fourth are dropped.
[[nodiscard]] std::optional<core::Grid> parseAliasText(const QString& text);
// Reads the file (UTF-8 or Windows-1252, CR LF or LF); a file that cannot be read is invalid.
[[nodiscard]] std::optional<core::Grid> readAliasFile(const QString& path);

struct AliasFileChoice {
    QString path;      // the current alias file
    bool read = false; // the file exists and is to be read
};
// The file the window opens with: switchValue (ALIAS_FILE) when it names an existing file;
// else a stored path (read when it exists; the default is not tried); else the default.
[[nodiscard]] AliasFileChoice chooseAliasFile(const std::optional<QString>& switchValue, const QString& stored,
                                              const QString& dataFolder, const QString& importType);
[[nodiscard]] QString defaultAliasFile(const QString& dataFolder, const QString& importType);

// The stored path for an import type, and storing it.
[[nodiscard]] QString storedAliasFile(const settings::SettingsStore& store, const QString& importType);
void storeAliasFile(settings::SettingsStore& store, const QString& importType, const QString& path);

} // namespace hvn::aliases
