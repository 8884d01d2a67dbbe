#pragma once
// frmAliases: the alias grid over the import's data with the aliases applied. A view over
// AliasEditor; Apply hands the new mapped grid back to the opener.
#include "aliases/AliasEditor.h"
#include "aliases/CompanyNames.h"
#include "aliases/QuickAdd.h"
#include "ui/core/GridTableWidget.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <utility>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace hvn::lists {
struct ListContext;
}

namespace hvn::aliases {

class QuickAddDialog;

inline const QString kAddNew = QStringLiteral("< Add New >");
inline const QString kAliasWindowSection = QStringLiteral("Aliases");

struct AliasWindowEnv {
    core::Prompter& prompter;
    settings::SettingsStore& store;
    const CompanyNames& names;
    QString dataFolder;
    std::optional<QString> aliasFileSwitch; // ALIAS_FILE
    // The writers' context for quick add.
    std::function<lists::ListContext&()> listContext;
    // The simple text of the main window's status bar; may be empty.
    std::function<void(const QString&)> status = {};
    // Dialogs, replaced by tests: a file to open, a file to save to ("" when cancelled), and
    // showing the quick-add dialog modally.
    std::function<QString()> openFile = {};
    std::function<QString()> saveFile = {};
    std::function<int(QuickAddDialog&)> runQuickAdd = {};
};

class AliasWindow final : public QDialog {
    Q_OBJECT
public:
    AliasWindow(AliasWindowEnv env, const QString& importType, const core::Grid& fg3, QWidget* parent = nullptr);
    ~AliasWindow() override;

    AliasEditor& editor() { return m_editor; }
    // The new mapped grid after a successful Apply.
    [[nodiscard]] std::optional<core::Grid> takeApplied() { return std::exchange(m_applied, std::nullopt); }

    QLineEdit* txtKeywords() const { return m_keywords; }
    QComboBox* cboPayee() const { return m_payee; }
    QComboBox* cboAccount() const { return m_account; }
    core::GridTableWidget* fgAlias() const { return m_fgAlias; }
    core::GridTableWidget* fg() const { return m_fg; }
    QLabel* lblCurrentAlias() const { return m_current; }

    void cmdAddUpdate_Click();
    void fgAlias_DblClick(int gridRow);
    void fgAlias_Delete();
    void cmdClearAliases_Click();
    void cmdLoadAlias_Click();
    void cmdSaveAlias_Click();
    void cmdApply_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildEditRow();
    QWidget* buildButtons();
    void LoadDropDownLists();
    void clearEditControls();
    void comboPicked(QComboBox* box, QuickAddMode mode);
    void restoreWindow();
    void saveWindow();
    void showState();
    void status(const QString& text) const;

    AliasWindowEnv m_env;
    AliasEditor m_editor;
    const core::Grid m_fg3;
    std::optional<core::Grid> m_applied;
    QLineEdit* m_keywords = nullptr;
    QComboBox* m_payee = nullptr;
    QComboBox* m_account = nullptr;
    QLabel* m_current = nullptr;
    QCheckBox* m_saveWindow = nullptr;
    core::GridTableWidget* m_fgAlias = nullptr;
    core::GridTableWidget* m_fg = nullptr;
    bool m_filling = false;
};

} // namespace hvn::aliases
