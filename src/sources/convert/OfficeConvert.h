#pragma once
// Workbooks the direct readers cannot open (Excel 4 workbooks of several sheets and other odd
// .xls files) and the re-save asked for by SAVE_EXCEL2003_FILE go through LibreOffice headless:
// it writes an .xlsx copy into a temporary folder of this process, which the .xlsx reader then
// reads. The user's workbook is only read, never rewritten. A conversion is kept for the rest of
// the run while the workbook is unchanged, since each takes seconds.
#include "sources/common/WorkbookCells.h"

#include <optional>

namespace hvn::sources {

inline constexpr int kConvertTimeoutMs = 180'000;

// Kept: formulas keep the results the workbook holds, as far as LibreOffice lets them (its own
// setting for recalculation on load is "never"; it still computes volatile functions such as
// TODAY() and every formula of an Excel 2-4 file). Computed: every formula is computed, for a
// workbook whose writer left the results to a spreadsheet.
enum class FormulaResults { Kept, Computed };

// The path of the .xlsx copy, or nullopt with the reason (LibreOffice missing, the conversion
// failed or took longer than the time allowed, after which it is ended with every process it
// started).
[[nodiscard]] std::optional<QString> convertToXlsx(const QString& path, WorkbookFailure& failure,
                                                   int timeoutMs = kConvertTimeoutMs,
                                                   FormulaResults results = FormulaResults::Kept);

// The message when LibreOffice is not installed.
[[nodiscard]] QString noConverterText(const QString& path);

} // namespace hvn::sources
