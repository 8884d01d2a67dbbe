#pragma once
// One entry for the Excel loaders and the source page: which reader a workbook goes to.
//   .xls   BIFF5/BIFF8 compound files and BIFF2-4 worksheets are read directly (a sheet whose
//          formulas hold no results goes through LibreOffice, which computes them); BIFF4
//          workbooks of several sheets and other contents (HTML, XML spreadsheets) go through
//          LibreOffice to .xlsx, as does every .xls under SAVE_EXCEL2003_FILE; text under an .xls
//          name is refused as no workbook
//   .xlsx, .xlsm, .xlsb  read directly
// Each call reads the file once: a listing only the workbook's directory of sheets, a sheet
// load the parts that sheet needs. A damaged file is refused, never read in part.
#include "sources/common/WorkbookCells.h"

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
