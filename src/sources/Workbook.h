#pragma once
// One entry for the Excel loaders and the source page: which reader a workbook goes to.
//   .xls   FreeXL (Excel 97-2003 and 5.0/95); what it refuses, or finds no sheet in, and every
//          .xls under SAVE_EXCEL2003_FILE go through LibreOffice to .xlsx
//   .xlsx, .xlsm  liborcus; LibreOffice when liborcus cannot read the file or would miss cells
//   .xlsb  LibreOffice to .xlsx, then liborcus
#include "sources/WorkbookCells.h"

namespace hvn::sources {

struct WorkbookSheets {
    bool ok = false;
    QStringList sheets;   // worksheet names in workbook order
    bool excel95 = false; // an Excel 5.0/95 workbook
    WorkbookFailure failure;
};

// `resave`: the SAVE_EXCEL2003_FILE switch.
[[nodiscard]] WorkbookSheets listWorkbookSheets(const QString& path, bool resave = false);

// The cells of the sheet named `sheet` (letter case aside); false with the reason, which names
// the file and, for a sheet that is not there, the sheet.
[[nodiscard]] bool readWorkbookSheet(const QString& path, const QString& sheet, bool resave, SheetCells& cells,
                                     WorkbookFailure& failure);

} // namespace hvn::sources
