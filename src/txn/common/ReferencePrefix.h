#pragma once
// The e-commerce prefix of a sale's reference, by one rule for the writers that put it and the
// validation that measures the reference with it on.
#include <QString>

namespace hvn::settings {
struct Options;
}

namespace hvn::txn {

struct WriterSpec;

// The trimmed prefix the type's writer puts before each reference it sets or looks up; "" when
// it puts none (not a sales kind, or e-commerce off).
[[nodiscard]] QString referencePrefix(const WriterSpec& s, const settings::Options& options);

} // namespace hvn::txn
