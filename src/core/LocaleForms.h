#pragma once
// What the user's regional settings say besides the forms of cells: the long time the logs'
// time stamps are written in, and a locale variable that names no locale this program knows.
#include "core/Regional.h"

#include <functional>
#include <optional>

namespace hvn::core {

// The locale's long time form without its time zone: "HH:mm:ss" under en_GB, "h:mm:ss AP"
// under en_US; the US form for the C locale, as its dates.
[[nodiscard]] QString longTimeFormOf(const QLocale& locale);
// The long time form of the settings cells are read under (a RegionalScope's while one lives).
[[nodiscard]] const QString& longTimeForm();

// The value of the locale variable in effect for a category ("LC_TIME"): LC_ALL, else the
// category's own, else LANG, as the C library reads them; "" when none is set. *name, when
// given, is set to the variable's name. The variables are read through `variable` when given.
[[nodiscard]] QString localeVariable(const char* category, const std::function<QString(const char*)>& variable = {},
                                     const char** name = nullptr);
// Whether a locale variable's value names a locale this program knows: its language (by any
// of its codes, "no" or "nb"), and its territory when it gives one ("en_UK" gives none).
[[nodiscard]] bool localeNameResolves(const QString& value);

// A yes/no cell: true for YES, Y, TRUE, T and the regional language's own yes ("OUI", "JA"),
// false for NO, N, FALSE, F and its own no ("NON", "NEIN"), trimmed, in any case; with
// acceptNumbers "1" and "-1" are yes, "0" no. No value for a blank or any other word.
[[nodiscard]] std::optional<bool> yesNoWord(const QString& s, bool acceptNumbers = false);

// A billable cell, read by the same words: 1 (billable) for a yes-word, B, BILLABLE or "1"; 2 (not
// billable) for N, NOT BILLABLE or "2"; 3 (has been billed) for H, HAS BEEN BILLED or "3"; 0 for
// the other no-words (NO, FALSE, F, the language's own no), in any case, not trimmed. No value for
// any other text.
[[nodiscard]] std::optional<int> billableWord(const QString& s);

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
