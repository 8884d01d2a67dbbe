#pragma once
// Loading a source into fg1. The source name picks the loader through one table of name tests
// (first match wins; anything else is delimited text). The load fills a new grid; only when it
// succeeds do blank-row removal and the column keys run and the new grid replace fg1, so a
// failed load leaves the previous grid as it was.
#include "core/Grid.h"
#include "sources/common/LoadResult.h"
#include "sources/common/SourceOptions.h"

#include <functional>
#include <optional>

namespace hvn::sources {

enum class SourceFormat { ExcelXls, Excel2007, Access, Odbc, QuickenMoney, Text };

// Who loads: the wizard's Next on the source page, the unattended run, or the header-row box.
// They differ in the name tests they make and in the steps after the load.
enum class LoadCaller { Wizard, Batch, HeaderBox };

// The format the caller loads a name as; nullopt when the caller loads nothing for it (a
// Quicken or Money name under the header-row box).
[[nodiscard]] std::optional<SourceFormat> chooseFormat(const QString& sourceName, LoadCaller caller);

struct LoadOutcome {
    LoadStatus status = LoadStatus::Failed;
    // Whether the header-row box is to be enabled now; empty when the caller leaves it alone.
    std::optional<bool> headerBoxEnabled;
};

// The wizard tries a source whose failure may pass (LoadStatus::PassingFailure) up to 12 times,
// 500 ms apart, each try from a fresh grid; when it gives up, the last failure is reported.
// Other callers try once.
inline constexpr int kPassingFailureAttempts = 12;
inline constexpr int kPassingFailurePauseMs = 500;
[[nodiscard]] LoadResult loadWithRetries(const std::function<LoadResult()>& attempt, int attempts, int pauseMs,
                                         const SourceContext& ctx);

// Loads the source named in options into fg1 for the caller, with the steps after the load.
[[nodiscard]] LoadOutcome loadFileGrid(core::Grid& fg1, const SourceOptions& options, LoadCaller caller,
                                       const SourceContext& ctx);

// The header-row box changed: reload the source under the new setting. An empty name, or a
// name the box loads nothing for, leaves the empty grid with its header row hidden.
LoadOutcome chkHasFieldNames_Click(core::Grid& fg1, const SourceOptions& options, const SourceContext& ctx);

} // namespace hvn::sources
