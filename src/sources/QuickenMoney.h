#pragma once
// Quicken (.qif) and Money/bank statement (.ofx) exports, read through the converter program
// beside this one: it is started with the export's path and the work file's path as its two
// arguments (no shell), waited for, and its work file ("quicken.csv" or "money.csv" in the
// application-data folder) is loaded as comma-separated text with its first line the header,
// then deleted. A converter that fails, or leaves no work file, is reported with its reason.
#include "sources/LoadResult.h"
#include "sources/SourceOptions.h"

namespace hvn::sources {

inline constexpr char16_t kConverterName[] = u"qif2csv";

// Longest wait for the converter before it is stopped and the load refused.
inline constexpr int kConverterTimeoutMs = 300000;

[[nodiscard]] LoadResult LoadQuickenMoneyFile(const SourceOptions& options, const SourceContext& ctx);

} // namespace hvn::sources
