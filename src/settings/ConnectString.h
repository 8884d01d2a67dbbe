#pragma once
// Connect strings ("DSN=Sales; UID=ann; PWD=...") reach the settings store and the settings
// report only without their password items.
#include <QString>

namespace hvn::settings {

// The text with every item of a ";"-separated connect string whose key names a password
// ("PWD", "PASSWORD", any case) removed, the items split as ODBC splits them (a value in braces
// may hold ";" and "}}"). Other texts come back unchanged.
[[nodiscard]] QString withoutPassword(const QString& text);

// The command line as typed, with the password items of connect strings in switch values
// removed; each switch (a blank then "/") is treated on its own.
[[nodiscard]] QString commandLineWithoutPasswords(const QString& commandLine);
// The same from the program's arguments, each on its own: a password holding " /" is removed
// whole instead of being cut where the text would split.
[[nodiscard]] QString commandLineWithoutPasswords(const QStringList& arguments);

} // namespace hvn::settings
