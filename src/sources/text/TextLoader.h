#pragma once
// Delimited text files into the file-grid shape: LoadTextFile2a when the first record holds the
// column names, LoadTextFile1a when it does not (columns "Field1", "Field2", ...). Both read
// options.fileName with the chosen field separator; a failure is reported, with the file and
// its line, and gives no grid.
#include "sources/common/LoadResult.h"
#include "sources/common/SourceOptions.h"

namespace hvn::sources {

[[nodiscard]] LoadResult LoadTextFile2a(const SourceOptions& options, const SourceContext& ctx);
[[nodiscard]] LoadResult LoadTextFile1a(const SourceOptions& options, const SourceContext& ctx);

} // namespace hvn::sources
