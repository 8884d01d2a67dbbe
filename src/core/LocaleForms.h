#pragma once
// What the user's regional settings say besides the forms of cells: the digit groups of large
// numbers, and a locale variable that names no locale this program knows.
#include "core/Regional.h"

#include <functional>

namespace hvn::core {

// Whether a locale variable's value names a locale this program knows: its language (by any
// of its codes, "no" or "nb"), and its territory when it gives one ("en_UK" gives none).
[[nodiscard]] bool localeNameResolves(const QString& value);

// How many digits the locale puts between group separators left of the last three: 2 for
// en_IN ("1,23,456.78"), 3 for most.
[[nodiscard]] int secondaryGroupOf(const QLocale& locale);

// A locale variable in effect for dates, numbers or money (LC_ALL, else the category's own,
// else LANG) that names a locale this program cannot resolve ("en_UK.UTF-8", "xx_YY"): one
// sentence naming the variable, its value and the order dates are read in. Empty when every
// variable resolves. The variables are read through `variable` when given.
[[nodiscard]] QString unknownLocaleNotice(const std::function<QString(const char*)>& variable = {},
                                          const Regional& used = regional());

} // namespace hvn::core
