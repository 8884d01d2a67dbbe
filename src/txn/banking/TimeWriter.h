#pragma once
// The time-record writer: one record per row, hours a person spent for a customer on a service
// item, with an optional payroll wage item. With the time-rate option the employee's pay rate
// for that wage item is kept up to date, in the import pass only: a validation changes nobody's pay.
#include "txn/common/WriterFrame.h"

#include <optional>

namespace hvn::txn {

struct Duration {
    qint16 hours = 0;
    qint16 minutes = 0;
    bool operator==(const Duration&) const = default;
};

// "8", "7:30", "40:00:00" (any hours, minutes and seconds below 60, to the nearest minute), "7.5"
// (decimal hours, two decimals at most, to the nearest minute), ".5". No value for parts that are
// not whole numbers ("1.", ":30", "1:30:"); `overflow` tells a count beyond 32,767 apart from a
// mismatch.
[[nodiscard]] std::optional<Duration> parseDuration(const QString& text, bool* overflow = nullptr);

[[nodiscard]] const WriterSpec& timeTrackingSpec();

// One pass: bValidate true for the validate pass.
[[nodiscard]] bool WriteTimeTracking(WriterEnv& env, bool bValidate);

} // namespace hvn::txn
