#pragma once
// The one trim rule and the small text tests the whole program shares.
#include <QString>
#include <QStringList>

namespace hvn::core {

// Blanks only, as the original Trim: tabs and line breaks stay.
[[nodiscard]] QString trim(const QString& s);
[[nodiscard]] QString trimLeft(const QString& s);
[[nodiscard]] QString trimRight(const QString& s);

// A cell counts as yes when, trimmed and upper-cased, it is YES, Y, TRUE or T; with
// acceptNumbers also "1" and "-1".
[[nodiscard]] bool isYesWord(const QString& s, bool acceptNumbers = false);

// "/" and "\" replaced by a blank, for import-type texts used in file names.
[[nodiscard]] QString fileNameSafe(const QString& s);

// Keeps the last four characters and replaces the rest by "*": card numbers and SSNs in logs.
[[nodiscard]] QString maskSecret(const QString& s);

// The text with the value of every "PWD=" and "PASSWORD=" item of a connect string in it (key
// in any case) shown as "****": up to the next ";" outside braces, or the line end.
// For every text that may show a connect string: messages, logs, standard error.
[[nodiscard]] QString maskPasswords(const QString& text);

// Case-insensitive (Unicode) equality after the trim rule.
[[nodiscard]] bool sameName(const QString& a, const QString& b);

} // namespace hvn::core
