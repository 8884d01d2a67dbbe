#pragma once
// What the alias window does, without the window: the alias grid, the data grid (a copy of
// fg3 with the "Name" column), the current alias file and the row being edited. Every change
// re-applies all aliases to all rows.
#include "aliases/ApplyAliases.h"
#include "core/Grid.h"

#include <QString>
#include <optional>

namespace hvn::core {
class Prompter;
}
namespace hvn::settings {
class SettingsStore;
}

namespace hvn::aliases {

inline const QString kEnterKeywords = QStringLiteral("Please enter keywords and select both a payee and an account.");
inline const QString kNoRowsSelected = QStringLiteral(
    "No rows selected. Click on a row to select it. You can use the Ctrl key to select and unselect multiple rows.");
inline const QString kClearQuestion = QStringLiteral(
    "Clear current aliases? Be sure to click Save As after defining new aliases or your current alias map will be "
    "overwritten.");
inline const QString kNoPayeeMatch = QStringLiteral("Could not match to existing payee. Please select a matching payee.");
inline const QString kNoAccountMatch = QStringLiteral(
    "Could not match to existing account. Please select a matching account.");

class AliasEditor {
public:
    AliasEditor(QString importType, const core::Grid& fg3, core::Prompter& prompter);

    core::Grid& aliases() { return m_aliases; }
    core::Grid& data() { return m_data; }
    [[nodiscard]] const AliasColumns& columns() const { return m_columns; }
    [[nodiscard]] const QString& importType() const { return m_type; }
    [[nodiscard]] const QString& currentFile() const { return m_currentFile; }
    void setCurrentFile(const QString& path) { m_currentFile = path; }
    // The alias row Add/Update writes into; 0 adds or merges.
    [[nodiscard]] int editRow() const { return m_editRow; }

    // Opening: picks the file (switch, stored path, default), reads and applies it.
    void LoadAlias(const std::optional<QString>& switchValue, const settings::SettingsStore& store,
                   const QString& dataFolder);
    // Load Aliases: the chosen file becomes the current file; an invalid one leaves it empty.
    void LoadSavedAlias(const QString& path);
    // Writes the current file (a failure is reported); false when it was not written.
    bool WriteAliasFile();
    // Writes the current file and stores its path for the import type.
    void SaveAlias(settings::SettingsStore& store);

    // Add/Update: false (after the warning) when keywords, payee or account are missing.
    bool addUpdate(const QString& keywords, const QString& payee, const QString& account);
    // The row a double-click loads; its keywords, payee and account.
    struct RowValues {
        QString keywords, payee, account;
    };
    [[nodiscard]] RowValues editAliasRow(int row);
    // The Delete key: removes the selected alias rows, then re-applies.
    bool deleteSelected();
    // Clear Aliases after the question; false when declined.
    bool clearAliases();
    void apply() { ApplyAliases(m_aliases, m_data, m_columns); }

    // Apply: refused (false) while a row lacks a Name or account, the first such row then in
    // refusedRow; otherwise saves the file and answers the new mapped grid.
    [[nodiscard]] std::optional<core::Grid> applyToMapped(const core::Grid& fg3, settings::SettingsStore& store);
    [[nodiscard]] int refusedRow() const { return m_refusedRow; }

private:
    void replaceAliases(core::Grid g);

    QString m_type;
    core::Prompter& m_prompter;
    AliasColumns m_columns;
    core::Grid m_aliases;
    core::Grid m_data;
    QString m_currentFile;
    int m_editRow = 0;
    int m_refusedRow = 0;
};

} // namespace hvn::aliases
