#pragma once
// Text helpers of the ODBC sources: AddSpaces, CaseConvert, the data-source kind, and the
// passwords of data sources connected to in this run, which live only in memory: connect
// strings shown, stored or reported never carry them.
#include <QString>
#include <QStringList>

namespace hvn::sources {

// A blank after every ";", a final one too.
[[nodiscard]] QString AddSpaces(const QString& strC);

// 1 lower case, 2 upper case, 3 proper case; any other mode gives "".
[[nodiscard]] QString CaseConvert(const QString& text, int mode);

// The data-source name of a connect string: after the first "DSN=" (any case) up to the
// next ";"; "" when there is none.
[[nodiscard]] QString dsnName(const QString& connect);

// "SQL SERVER", "ORACLE", "MYSQL", "SYBASE", "PERVASIVE" or "UNKNOWN" from a driver
// description, by the first of those words it holds ("ADAPTIVE" for Sybase).
[[nodiscard]] QString dsnKindOf(const QString& driverDescription);

// DSNArray's lookup: the kind of the data source the connect string names, found among the
// entries ("name | driver"); "UNKNOWN" when none holds the name.
[[nodiscard]] QString dsnKindIn(const QStringList& dsnArray, const QString& connect);

// Remembers a password for a data source for the rest of the run.
void rememberPassword(const QString& dsn, const QString& password);
// The connect string with the remembered password of its data source added when it has
// none of its own.
[[nodiscard]] QString withRememberedPassword(const QString& connect);

// A connect-string value in braces when it holds a character that would end it.
[[nodiscard]] QString connectValue(const QString& value);

// The connect string with its keys written as drivers read them: no blanks around a key
// ("DSN=Shop; UID=ann; " gives "DSN=Shop;UID=ann"), empty items dropped, values as given.
[[nodiscard]] QString tidyConnectString(const QString& connect);

// A yes/no value as the grid shows it, "True" or "False", from the text a driver gives for a
// boolean column ("1", "0", "t", "false"...); a text that is neither comes back as it is.
[[nodiscard]] QString yesNoText(const QString& text);

// The amount of a money value in the form a server writes it with no regional settings
// ("-$1,234.56", "1234.5600") as a plain number ("-1234.56"); "" when the text has another form.
[[nodiscard]] QString moneyAmountText(const QString& text);

} // namespace hvn::sources
