#pragma once
// Excel workbooks into the file-grid shape. LoadExcelFile2 / LoadExcelFile1 (.xls, with and
// without a header row) place sheet row r in grid row r and sheet column c in grid column c;
// LoadFileExcel2007 (.xlsx, .xlsm, .xlsb) takes the sheet's first row as its field names, with
// every "#" in them shown as ".", and without a header row puts "Field1", "Field2", ... over
// the first row. The sheet is the one named in options.sheet. A workbook that cannot be read
// is reported, naming the file, and gives no grid.
#include "sources/common/LoadResult.h"
#include "sources/common/SourceOptions.h"

namespace hvn::sources {

[[nodiscard]] LoadResult LoadExcelFile2(const SourceOptions& options, const SourceContext& ctx);
[[nodiscard]] LoadResult LoadExcelFile1(const SourceOptions& options, const SourceContext& ctx);
[[nodiscard]] LoadResult LoadFileExcel2007(const SourceOptions& options, bool bHasHeaders, const SourceContext& ctx);

} // namespace hvn::sources
