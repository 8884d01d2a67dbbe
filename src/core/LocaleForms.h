#pragma once
// What the user's regional settings say besides the forms of cells: the long time the logs'
// time stamps are written in, and a locale variable that names no locale this program knows.
#include "core/Regional.h"

#include <functional>

namespace hvn::core {

// The locale's long time form without its time zone: "HH:mm:ss" under en_GB, "h:mm:ss AP"
// under en_US; the US form for the C locale, as its dates.
[[nodiscard]] QString longTimeFormOf(const QLocale& locale);
// The long time form of the settings cells are read under (a RegionalScope's while one lives).
[[nodiscard]] const QString& longTimeForm();

// A locale variable in effect for dates, numbers or money (LC_ALL, else the category's own,
// else LANG) that names a locale this program cannot resolve ("en_UK.UTF-8", "xx_YY"): one
// sentence naming the variable, its value and the order dates are read in. Empty when every
// variable resolves. The variables are read through `variable` when given.
[[nodiscard]] QString unknownLocaleNotice(const std::function<QString(const char*)>& variable = {},
                                          const Regional& used = regional());

} // namespace hvn::core
