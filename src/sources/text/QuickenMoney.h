#pragma once
// Quicken (.qif) and Money/bank statement (.ofx) exports, read through the converter program
// beside this one: it is started with the export's path and the work file's path as its two
// arguments (no shell), waited for, and its work file (a name of the run's own, in a private
// folder of the application-data folder) is loaded as comma-separated text with its first line
// the header, then deleted with its folder. A converter that fails, or leaves no work file, is
// reported with its reason; what it passed over, and the order in which it read day and month
// where a date reads both ways, is told after the load (in a hidden run, the batch log).
#include "sources/common/LoadResult.h"
#include "sources/common/SourceOptions.h"

namespace hvn::sources {

inline constexpr char16_t kConverterName[] = u"qif2csv";
inline constexpr char16_t kNotAllConverted[] = u"Not every record of %1 was converted:";
inline constexpr char16_t kHowConverted[] = u"How %1 was converted:";

// Longest wait for the converter before it is stopped and the load refused.
inline constexpr int kConverterTimeoutMs = 300000;

[[nodiscard]] LoadResult LoadQuickenMoneyFile(const SourceOptions& options, const SourceContext& ctx);

} // namespace hvn::sources
