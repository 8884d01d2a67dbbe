#pragma once
// The user's regional settings: how cells write dates and amounts. On Linux they are the process
// locale (LC_ALL, LC_TIME, LC_NUMERIC, LC_MONETARY, LANG), read once; the C locale reads as the
// US form. The program's own texts (settings, switches, version numbers) use the plain form.
#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>

namespace hvn::core {

struct Regional {
    bool dayFirst = false;      // 3/2/2026 is 3 February
    bool yearFirst = false;     // the short date form starts with the year
    QChar dateSeparator = u'/'; // of the short date form: "/", "-" or "."
    QChar decimal = u'.';
    QChar group = u',';
    // Signs an amount may carry in front: "$" always, then the locale's own.
    QStringList currencySigns{QStringLiteral("$")};
    // The locale's sign when it writes it after the amount ("10,00 €"); empty otherwise.
    QString signAfter;
    QLocale money{QLocale::English, QLocale::UnitedStates};

    // Each part from the locale's own category: the date form from its time settings, the
    // separators from its number settings, the signs from its money settings.
    [[nodiscard]] static Regional of(const QLocale& locale);
    // US form: month first, "." for decimals, "," for thousands.
    [[nodiscard]] static const Regional& plain();
};

// The settings every cell is read and written under.
[[nodiscard]] const Regional& regional();

// Reads cells under another locale while it lives, then puts the earlier settings back. For
// tests, and for a run told which settings to use.
class RegionalScope {
public:
    explicit RegionalScope(const QLocale& locale);
    ~RegionalScope();
    RegionalScope(const RegionalScope&) = delete;
    RegionalScope& operator=(const RegionalScope&) = delete;

private:
    const Regional* m_previous;
    Regional m_own;
};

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

} // namespace hvn::core
