#pragma once
// Page 0's source row as the wizard drives it: the File/DSN option buttons, the check when the
// file name is left (the sheet or table list, its preselection, the Excel 95 mark and the
// Quicken/Money set-up), and what Browse does with the file the open dialog gave. The window
// shows the options model; these functions change it.
#include "settings/Options.h"
#include "sources/common/SourceOptions.h"

#include <array>
#include <functional>
#include <optional>

namespace hvn::sources {

// Listing of Access tables and queries and of ODBC tables, built with those sources. Each
// fills cboXLSheet and selects its first entry, or reports its own failure. Empty: no listing.
struct TableListers {
    std::function<void(settings::Options&, const SourceContext&)> populateTablesMDB; // "Access"
    std::function<void(settings::Options&, const SourceContext&)> populateTables;    // ODBC
    // Connect (the DSN option's button): the data-source prompt, the connect string into the
    // box and the table list.
    std::function<void(settings::Options&, const SourceContext&)> connect;
};

// The Access and ODBC listings of the source page. Connect needs a dialog, so the window sets it.
[[nodiscard]] TableListers databaseListers();

// Which list the preselection works on; each has its own letter-case rule.
enum class SheetList { XlsWorkbook, AccessOrExcel2007, Odbc };

// The entry the XL_SHEET switch or else the saved sheet picks under the rule of the list; -1
// when the one that applies picks none (a switch that matches nothing is not replaced by the
// saved sheet).
[[nodiscard]] int preselectedSheet(const settings::Combo& list, SheetList kind, const QString& xlSheetSwitch,
                                   const QString& savedSheet);

// The list kind of a source name, or nullopt when the name reads no sheet or table.
[[nodiscard]] std::optional<SheetList> sheetListOf(const QString& sourceName);

void optFileType_Click(settings::Options& o, int index);

// The file name was left (not by a switch to another window). Fills cboXLSheet for a workbook
// or database and preselects an entry, or sets up a Quicken or Money file.
void txtFileName_LostFocus(settings::Options& o, const SourceContext& ctx, const TableListers& listers);

// The open dialog's filter entries, numbered from 1.
struct BrowseFilter {
    const char16_t* name;
    std::array<const char16_t*, 8> patterns;
};
extern const std::array<BrowseFilter, 5> kBrowseFilters;

// Where the open dialog starts: the BROWSE_PATH folder when it exists (nothing else when it
// does not), else the folder of the file chosen last when it exists; "" for the default.
[[nodiscard]] QString browseStartFolder(const QString& browsePath, const QString& savedFilePath);

// Browse with the dialog's file (empty when none was chosen): the name replaces the box and
// the row is set up for its kind. False when no file was chosen.
bool browseChosen(settings::Options& o, const QString& chosen, const SourceContext& ctx, const TableListers& listers);

} // namespace hvn::sources
