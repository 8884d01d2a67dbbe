#pragma once
// The file grid fg1 and what every load leaves in it: row 0 the column names with "Record #"
// in column 0, rows 1.. the records numbered "1", "2", ... in column 0, one column per source
// field from column 1, column keys the trimmed names of row 0.
#include "core/Grid.h"
#include "sources/common/SourceOptions.h"

namespace hvn::sources {

inline constexpr char16_t kRecordCaption[] = u"Record #";

// The grid before anything is loaded: the header cell only.
[[nodiscard]] core::Grid emptyFileGrid();

// Writes the record numbers "1" to rows-1 in column 0; row 0 keeps its text.
void renumberRecords(core::Grid& fg1);

// Removes every row, row 0 included, whose cells after column 0 are all blank after trimming,
// then renumbers the records.
void RemoveBlankRows(core::Grid& fg1);

// The key of every column is the trimmed text of its row-0 cell; keys are not made unique.
void setColumnKeys(core::Grid& fg1);

// Hides row 0 when it is the only row and its first cell is blank.
void hideEmptyHeaderRow(core::Grid& fg1);

// What the file-contents page counts as data: some column, some row, and not just a hidden
// header row.
[[nodiscard]] bool fileGridHasData(const core::Grid& fg1);

// "&Delete Selected Rows": removes the selected records and renumbers the rest. With nothing
// selected, or the header row selected, it says so and changes nothing (false).
[[nodiscard]] bool cmdDeleteRows_Click(core::Grid& fg1, const SourceContext& ctx);

} // namespace hvn::sources
