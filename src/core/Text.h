#pragma once
// The one trim rule and the small text tests the whole program shares.
#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>

namespace hvn::core {

// Blanks only, as the original Trim: tabs and line breaks stay.
[[nodiscard]] QString trim(const QString& s);
[[nodiscard]] QString trimLeft(const QString& s);
[[nodiscard]] QString trimRight(const QString& s);
// The same rule on a cell's bytes (ASCII or UTF-8: a blank is one byte either way).
[[nodiscard]] std::string_view trim(std::string_view s);

// A cell counts as yes when, trimmed and upper-cased, it is YES, Y, TRUE or T; with
// acceptNumbers also "1" and "-1".
[[nodiscard]] bool isYesWord(const QString& s, bool acceptNumbers = false);

// A yes/no cell: true for YES, Y, TRUE, T and the regional language's own yes ("OUI", "JA"),
// false for NO, N, FALSE, F and its own no ("NON", "NEIN"), trimmed, in any case; with
// acceptNumbers "1" and "-1" are yes, "0" no. No value for a blank or any other word.
[[nodiscard]] std::optional<bool> yesNoWord(const QString& s, bool acceptNumbers = false);

// A billable cell, read by the same words: 1 (billable) for a yes-word, B, BILLABLE or "1"; 2 (not
// billable) for N, NOT BILLABLE or "2"; 3 (has been billed) for H, HAS BEEN BILLED or "3"; 0 for
// the other no-words (NO, FALSE, F, the language's own no), in any case, not trimmed. No value for
// any other text.
[[nodiscard]] std::optional<int> billableWord(const QString& s);

// "/" and "\" replaced by a blank, for import-type texts used in file names.
[[nodiscard]] QString fileNameSafe(const QString& s);

// Keeps the last four characters and replaces the rest by "*": card numbers and SSNs in logs.
[[nodiscard]] QString maskSecret(const QString& s);

// The text with the whole value of every item of a connect string in it whose key names a
// password ("PWD", "PASSWORD", "Database Password", any case) shown as "****", the value read
// as ODBC reads it: in braces up to the closing one ("}}" is a "}" of the value, ";" inside is
// text), else up to the next ";" or the line end. Whatever the value holds is masked, "****..."
// too. For every text that may show a connect string: messages, logs, standard error.
[[nodiscard]] QString maskPasswords(const QString& text);
// Whether the key of a connect-string item ("PWD", " Password ") names a password.
[[nodiscard]] bool isPasswordKey(const QString& key);
// A connect string's items as ODBC splits them at ";" (a value in braces keeps its ";"), each
// with every character it holds.
[[nodiscard]] QStringList splitConnectItems(const QString& text);

// "Processing 12 of 400": the prefix, the row, " of " and the count, made in one allocation.
[[nodiscard]] QString progressText(const QString& prefix, int row, int count);
// The same written over text, as a pass does for each row: no new memory once the status line
// that showed the last one has copied it rather than kept it.
void progressText(QString& text, const QString& prefix, int row, int count);
// The prefix and the number ("#12"), made in one allocation.
[[nodiscard]] QString numberedText(QStringView prefix, qint64 n);

// a.toUpper() == b.toUpper(), exactly ("STRASSE" is "straße"), without making either text
// while both are ASCII: a row compares names this way on every row.
[[nodiscard]] bool sameUpper(QStringView a, QStringView b);

} // namespace hvn::core
