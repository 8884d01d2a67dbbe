#pragma once
// The options frame and the two settings pages as core steps: what opening and saving the
// frame do to the options, the item-kind rule of page 5 and the check of page 4. The windows
// call these; the batch run sees the same values.
#include "settings/Options.h"

#include <QString>
#include <functional>
#include <optional>

namespace hvn::settings {

class SettingsStore;

// Opening the frame: the auto-assign caption for the import type, then the duplicate rules.
void cmdOptions_Click(Options& o, const QString& importType);
// The caption of the auto-assign box for an import type, and whether opening unticks it;
// nullopt caption: unchanged.
struct AutoAssignCaption {
    QString caption;
    bool untick = false;
};
[[nodiscard]] std::optional<AutoAssignCaption> autoAssignCaption(const QString& importType);

enum class OptSaveResult {
    Saved,
    ItemXRefMissing,      // the message shown, the box unticked, the frame stays open
    OffsetAccountMissing, // the same for the journal offset account
};

inline const QString kItemXRefMissing = QStringLiteral(
    "An item cross reference custom field must be selected from the dropdown when selecting this option");
inline const QString kOffsetAccountMissing = QStringLiteral(
    "A Journal Entry offset account must be selected from the dropdown when selecting this option");

// The steps of "&Save" on the options frame. store() stores every setting and rewrites the
// report; rebuild() rebuilds the field lists from the new options. Messages go through the
// options' prompter.
struct OptSaveSteps {
    std::function<void()> store;
    std::function<void()> rebuild;
};
[[nodiscard]] OptSaveResult cmdOptSave_Click(Options& o, SettingsStore& settings, const OptSaveSteps& steps);

// Page 5: which account lists the item kind needs.
void cboQBItemType_Click(Options& o);

// Page 4: all eight e-commerce boxes hold something besides blanks (the prefix may be empty).
[[nodiscard]] bool ValidateEcomSettings(const Options& o);
inline const QString kEcomIncomplete = QStringLiteral(
    "All e-Commerce option boxes must be filled in to proceed. If you do not wish to use this option go back "
    "to the options screen and uncheck this option.");
inline constexpr int kRefNoPrefixMaxLength = 5;

} // namespace hvn::settings
