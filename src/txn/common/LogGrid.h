#pragma once
// The core of the transaction-log window: the log as a grid, the filter of imported rows, and
// saving the grid as comma-separated text, tab-separated text or an .xlsx workbook. The window
// only shows this grid and calls these functions.
#include "core/Grid.h"

#include <QString>
#include <optional>

namespace hvn::core {
class Prompter;
class TxnLog;
} // namespace hvn::core

namespace hvn::txn {


// LoadExceptions: row 0 the first entry's first line (the header), then one row per line of
// every entry. No value (reported) when the log is empty.
[[nodiscard]] std::optional<core::Grid> buildLogGrid(const core::TxnLog& log, core::Prompter* prompter);
// The merge's missing-lists report: "Field", "Value", "Details", rows sorted by field and value.
[[nodiscard]] core::Grid buildMissingListGrid(const core::TxnLog& log);

// FilterGrid: hides (or shows again) every data row whose status reads "Imported" in any case.
void filterGrid(core::Grid& g, bool hide);
[[nodiscard]] bool hasVisibleData(const core::Grid& g);

enum class LogFormat { Csv = 1, Tab = 2, Xlsx = 3 };
// The save dialog's filter entries; the chosen entry, not the file name, picks the format.
[[nodiscard]] QString logSaveFilter();
[[nodiscard]] LogFormat formatOfFilter(const QString& chosenFilter);
// The name typed with the format's ending (.csv, .tab, .xlsx) when it has none; an ending typed
// is kept, whichever it is.
[[nodiscard]] QString withLogEnding(const QString& path, LogFormat format);

// One field of the text forms: quoted when it holds the separator, a quote or a line break
// (quotes doubled); a cell beginning with "=" gets a leading "'" so no spreadsheet runs it.
[[nodiscard]] QString delimitedField(const QString& cell, QChar separator);
// The text forms hold the header row and the rows not hidden; the workbook holds every row,
// those hidden by the filter as hidden rows, every cell as text. False with a reason on failure.
[[nodiscard]] bool writeLogGrid(const core::Grid& g, const QString& path, LogFormat format, QString* error = nullptr);

enum class SaveOutcome { Saved, ChooseAgain, Failed };
// The Save button after the user chose a file: asks before overwriting (Cancel: choose again),
// writes, and reports a file that cannot be written.
[[nodiscard]] SaveOutcome saveLogGrid(const core::Grid& g, const QString& path, LogFormat format, core::Prompter& prompter);
// Before the dialog: false (told "No data to save!") when no data row is left to save.
[[nodiscard]] bool checkDataToSave(const core::Grid& g, core::Prompter& prompter);
// Closing an unsaved log asks first; true when the window may close.
[[nodiscard]] bool mayCloseLog(bool logSaved, core::Prompter& prompter);

} // namespace hvn::txn
