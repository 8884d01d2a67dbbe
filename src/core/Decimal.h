#pragma once
// Figures worked on the decimals a number was written with, not on its binary double: a rate of
// 1.005 is 1.005, so one unit of it is 1.01 at cents, as a bookkeeper works it out. Every product
// of money and a factor (a quantity, a rate, an exchange rate, a tax rate) goes through here and
// is rounded once; money has no product of its own on doubles.
#include "core/Numbers.h"

#include <QString>
#include <optional>

namespace hvn::core::Decimal {

// Rates of tax in millionths of a percent: 9.975% is 9,975,000.
using MicroPercent = __int128;

// Quantity times rate, each taken as the shortest decimal that reads back as its double,
// rounded once to cents, half away from zero; nothing when the product is not finite or leaves
// the money range.
[[nodiscard]] std::optional<core::Money> productAtCents(double quantity, double rate);

// An amount times a factor over a divisor (a quantity's share of what is held: value x part /
// whole), each factor taken as the shortest decimal that reads back as its double, rounded once
// at the given decimals (0..4), half away from zero; nothing when a figure is not finite, the
// divisor is 0 or the result leaves the money range.
[[nodiscard]] std::optional<core::Money> scaled(core::Money amount, double factor, double divisor = 1, int decimals = 2);

// A percentage as millionths of a percent, rounded half away from zero at the sixth place.
[[nodiscard]] std::optional<MicroPercent> microPercent(double percent);

// The part of an amount at a rate, at cents, half away from zero: on top of the amount, or, when
// the amount includes tax at `included` in all, out of it (amount x part / (100% + included)).
[[nodiscard]] core::Money taxAt(core::Money amount, MicroPercent part, std::optional<MicroPercent> included = {});

// A price raised by a percentage (lowered when negative): base x (100 + percent) / 100, each
// figure read as its shortest decimal text (at most ten decimals, fifteen integer digits),
// rounded to five decimals, halves to even, as text ("22.48875"); nothing when a figure is out
// of that range.
[[nodiscard]] std::optional<QString> raisedByPercent(double base, double percent);

// The shortest decimal that reads back as v, found by integer arithmetic for the numbers most
// figures are (below 1e9 in size, at most six decimals): |v| as digits / 10^decimals, the fewest
// decimals that read back, so the last digit is not 0 unless decimals is 0. False for any other
// number (the caller formats it the general way); the sign is the caller's.
struct FewDecimals {
    qint64 digits = 0;
    int decimals = 0;
};
[[nodiscard]] bool fewDecimals(double v, FewDecimals& out);

} // namespace hvn::core::Decimal
