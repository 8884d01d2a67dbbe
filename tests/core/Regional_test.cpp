// Dates and amounts read and written under the user's regional settings: one table per form,
// each row under en_US, en_GB, en_AU and de_DE.
#include "core/LocaleForms.h"
#include "core/Numbers.h"
#include "core/Regional.h"
#include "support/QStringPrint.h"

#include <gtest/gtest.h>

using namespace hvn::core;

namespace {

// The position in this array is the index given to pick, and the columns of both case structs
// follow the same order. A further locale needs a field in each struct, a parameter in pick and a
// higher bound in the loops that count to 4.
const char* const kLocales[] = {"en_US", "en_GB", "en_AU", "de_DE"};

// The expected answer per locale, in the order of kLocales; an invalid date is "refused".
struct DateCase {
    const char* text;
    QDate us, gb, au, de;
};

struct AmountCase {
    const char* text;
    // An amount of 10.00 is held as 100000. std::nullopt means that the text must be refused,
    // which keeps a refusal apart from an amount of zero.
    std::optional<std::int64_t> us, gb, au, de; // ten-thousandths
};

// Gives the expected value for the locale at that position of kLocales, so index 3 gives the de
// value. T is deduced from all four arguments, which must therefore share one type. The index is
// not checked and must lie in 0 to 3.
template <class T>
T pick(int locale, const T& us, const T& gb, const T& au, const T& de)
{
    const T* all[] = {&us, &gb, &au, &de};
    return *all[locale];
}

} // namespace

TEST(Regional, DatesReadInTheOrderOfTheLocaleAndTheCommonFormsEverywhere)
{
    // A default-constructed QDate is invalid, so none marks a refusal and its isValid() can be
    // held against has_value() below.
    const QDate feb3(2026, 2, 3), mar2(2026, 3, 2), jan13(2026, 1, 13), none;
    // The locale decides the order, not the separator: 03.02.2026 under en_US is 2 March. A date
    // that does not fit the order is refused rather than turned round, so 13/01/2026 fails under
    // en_US, where 13 would be the month.
    const DateCase cases[] = {
        {"03/02/2026", mar2, feb3, feb3, feb3},
        {"3/2/26", mar2, feb3, feb3, feb3},
        {"13/01/2026", none, jan13, jan13, jan13},
        {"01/13/2026", jan13, none, none, none},
        {"03.02.2026", mar2, feb3, feb3, feb3},
        {"3-2-2026 10:30", mar2, feb3, feb3, feb3},
        {"2026-02-03", feb3, feb3, feb3, feb3},
        {"2026/2/3", feb3, feb3, feb3, feb3},
        {"20260203", feb3, feb3, feb3, feb3},
        {"5 March 2026", QDate(2026, 3, 5), QDate(2026, 3, 5), QDate(2026, 3, 5), QDate(2026, 3, 5)},
        {"Mar 5, 2026", QDate(2026, 3, 5), QDate(2026, 3, 5), QDate(2026, 3, 5), QDate(2026, 3, 5)},
        {"31/02/2026", none, none, none, none},
    };
    for (int l = 0; l < 4; ++l) {
        // parseDate and formatDate get no settings as arguments here, so this object must live
        // until the last call of the iteration.
        const RegionalScope scope{QLocale(QString::fromLatin1(kLocales[l]))};
        for (const DateCase& c : cases) {
            SCOPED_TRACE(std::string(kLocales[l]) + " " + c.text);
            const QDate want = pick(l, c.us, c.gb, c.au, c.de);
            const std::optional<QDate> got = parseDate(QString::fromUtf8(c.text));
            ASSERT_EQ(got.has_value(), want.isValid());
            if (got) {
                EXPECT_EQ(*got, want);
                // What validation writes back reads as the same day.
                EXPECT_EQ(parseDate(formatDate(*got)), got);
            }
        }
    }
}

TEST(Regional, TheWrittenBackDateIsTheLocalesShortFormWithFourDigitYears)
{
    const QString want[] = {QStringLiteral("02/03/2026"), QStringLiteral("03/02/2026"), QStringLiteral("03/02/2026"),
                            QStringLiteral("03.02.2026")};
    for (int l = 0; l < 4; ++l) {
        const RegionalScope scope{QLocale(QString::fromLatin1(kLocales[l]))};
        EXPECT_EQ(formatDate(QDate(2026, 2, 3)), want[l]) << kLocales[l];
    }
}

TEST(Regional, AmountsReadWithTheLocalesSeparatorsAndCurrencySign)
{
    const std::optional<std::int64_t> no;
    // 10.00 is refused under de_DE rather than read as 1000. The dollar sign is accepted under all
    // four locales, so $-5,00 reads under de_DE, while £, A$ and € each read under one. A negative
    // is marked once, by a minus or by parentheses, so -$-5.00 and ($-5.00) are refused.
    const AmountCase cases[] = {
        {"10.00", 100000, 100000, 100000, no},
        {"10,00", no, no, no, 100000},
        {"1,234.50", 12345000, 12345000, 12345000, no},
        {"1.234,50", no, no, no, 12345000},
        {"1234", 12340000, 12340000, 12340000, 12340000},
        {"$10.00", 100000, 100000, 100000, no},
        {"$-5.00", -50000, -50000, -50000, no},
        {"-$5.00", -50000, -50000, -50000, no},
        {"($5.00)", -50000, -50000, -50000, no},
        {"$-5,00", no, no, no, -50000},
        {"£10.00", no, 100000, no, no},
        {"£-5.00", no, -50000, no, no},
        {"(£5.00)", no, -50000, no, no},
        {"A$10.00", no, no, 100000, no},
        {"A$-5.00", no, no, -50000, no},
        {"10,00 €", no, no, no, 100000},
        {"10,00\u00a0€", no, no, no, 100000},
        {"-1.234,50 €", no, no, no, -12345000},
        {"€-5,00", no, no, no, -50000},
        {"-$-5.00", no, no, no, no},
        {"($-5.00)", no, no, no, no},
        {"£", no, no, no, no},
    };
    for (int l = 0; l < 4; ++l) {
        const RegionalScope scope{QLocale(QString::fromLatin1(kLocales[l]))};
        for (const AmountCase& c : cases) {
            SCOPED_TRACE(std::string(kLocales[l]) + " " + c.text);
            const std::optional<std::int64_t> want = pick(l, c.us, c.gb, c.au, c.de);
            const std::optional<Money> got = Money::parse(QString::fromUtf8(c.text));
            ASSERT_EQ(got.has_value(), want.has_value());
            if (got) {
                EXPECT_EQ(got->units(), *want);
                // value_or(-1) turns a refusal into an amount that no row holds, so it cannot
                // match by chance. Both readers must agree on the double, such as 1234.5 for
                // 1,234.50.
                EXPECT_EQ(parseNumber(QString::fromUtf8(c.text)).value_or(-1), got->toDouble());
                EXPECT_EQ(Money::parse(got->toCellText()), got) << "the cell text reads back";
            }
        }
    }
}

TEST(Regional, TheProgramsOwnTextsReadThePlainWayInEveryLocale)
{
    const RegionalScope scope{QLocale(QStringLiteral("de_DE"))};
    // Settings passed as an argument win over the scope, so the point is the decimal sign here
    // although de_DE is in force.
    EXPECT_EQ(parseNumber(QStringLiteral("13.5"), Regional::plain()), 13.5);
    EXPECT_EQ(parseNumber(QStringLiteral("13.5")), std::nullopt) << "a German cell groups with the point";
    // Plain numbers are written with the locale's decimal sign but without grouping: 1234,5 and
    // not 1.234,5.
    EXPECT_EQ(formatNumber(1234.5), QStringLiteral("1234,5"));
    EXPECT_EQ(parseNumber(formatNumber(1234.5)), 1234.5);
}

TEST(Regional, TheCLocaleReadsAsTheUsForm)
{
    const Regional c = Regional::of(QLocale::c());
    EXPECT_FALSE(c.dayFirst);
    EXPECT_EQ(c.dateSeparator, u'/');
    EXPECT_EQ(c.decimal, u'.');
    EXPECT_EQ(c.currencySigns, QStringList{QStringLiteral("$")});
    const RegionalScope scope{QLocale::c()};
    // The units stand for 1000.0005. Currency text has two decimals, so the last digits do not
    // show, and the thousands are grouped.
    EXPECT_EQ(formatCurrency(Money::fromUnits(10000005)), QStringLiteral("$1,000.00"));
}

// en_CA and fr_CA write their short dates year first; the long form orders slashed dates: day
// first in French ("d MMMM yyyy"), month first in Canadian English ("MMMM d, yyyy").
TEST(Regional, YearFirstLocalesOrderSlashedDatesByTheirLongForm)
{
    struct Case {
        const char* locale;
        QDate slashed;             // "03/02/2026"
        std::optional<QDate> late; // "28/02/2026"
    };
    // 28/02/2026 tells the two orders apart: read month first, 28 is no month and the text is
    // refused, while day first gives 28 February.
    const Case cases[] = {
        {"en_CA", QDate(2026, 3, 2), std::nullopt},
        {"fr_CA", QDate(2026, 2, 3), QDate(2026, 2, 28)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const RegionalScope scope{QLocale(QString::fromLatin1(c.locale))};
        EXPECT_EQ(parseDate(QStringLiteral("03/02/2026")), c.slashed);
        EXPECT_EQ(parseDate(QStringLiteral("28/02/2026")), c.late);
        EXPECT_EQ(formatDate(QDate(2026, 2, 3)), QStringLiteral("2026-02-03"));
        EXPECT_EQ(parseDate(formatDate(c.slashed)), c.slashed);
    }
}

// Years below 1000 keep the locale's order and separator, four digits, and read back.
TEST(Regional, EarlyYearsTakeTheLocalesForm)
{
    // Each text is 2 January 999. Both day and month are below 13, so exchanging them would still
    // give a valid date, and only the comparison with the exact day shows it.
    const std::pair<const char*, QString> cases[] = {
        {"en_US", QStringLiteral("01/02/0999")},
        {"en_GB", QStringLiteral("02/01/0999")},
        {"de_DE", QStringLiteral("02.01.0999")},
        {"fr_CA", QStringLiteral("0999-01-02")},
    };
    for (const auto& [locale, text] : cases) {
        SCOPED_TRACE(locale);
        const RegionalScope scope{QLocale(QString::fromLatin1(locale))};
        EXPECT_EQ(formatDate(QDate(999, 1, 2)), text);
        EXPECT_EQ(parseDate(text), QDate(999, 1, 2));
    }
}

// A locale variable in effect that names no locale the program knows is named, with the
// order dates are then read in; LC_ALL stands over the categories, the categories over LANG.
TEST(Regional, AnUnknownLocaleVariableIsNamedWithTheOrderUsed)
{
    struct Case {
        const char* name;
        std::map<std::string, QString> variables;
        const char* used; // the locale the settings were read under
        QString notice;
    };
    const QString monthFirst = QStringLiteral("dates are read month first (03/02/2026 is 2 March 2026)");
    const QString dayFirst = QStringLiteral("dates are read day first (03/02/2026 is 3 February 2026)");
    // Builds the whole expected notice. One call to arg takes all three texts, so a percent sign
    // inside a value is not read as another place marker.
    const auto unknown = [](const char* variable, const char* value, const QString& order) {
        return QStringLiteral("%1 names the locale \"%2\", which this program does not know: %3")
            .arg(QLatin1StringView(variable), QLatin1StringView(value), order);
    };
    // The settings come from the used column and are not derived from the variables, so a row must
    // state both. The LC_MONETARY row is reported although LANG is known, and its order is that of
    // en_GB. An unknown LANG goes unreported once a known LC_ALL overrides it.
    const std::vector<Case> cases{
        {"a known locale", {{"LANG", u"en_US.UTF-8"_qs}}, "en_US", {}},
        {"a language alone", {{"LANG", u"de"_qs}}, "de_DE", {}},
        {"the C locale", {{"LC_ALL", u"C.UTF-8"_qs}}, "C", {}},
        {"a modifier", {{"LANG", u"de_DE@euro"_qs}}, "de_DE", {}},
        {"nothing set", {}, "C", {}},
        {"a territory that is no code", {{"LANG", u"en_UK.UTF-8"_qs}}, "en_US", unknown("LANG", "en_UK.UTF-8", monthFirst)},
        {"no such language", {{"LANG", u"xx_YY.UTF-8"_qs}}, "C", unknown("LANG", "xx_YY.UTF-8", monthFirst)},
        {"a category of its own",
         {{"LANG", u"en_GB.UTF-8"_qs}, {"LC_MONETARY", u"en_UK"_qs}},
         "en_GB",
         unknown("LC_MONETARY", "en_UK", dayFirst)},
        {"LC_ALL over the rest", {{"LANG", u"en_UK.UTF-8"_qs}, {"LC_ALL", u"en_GB.UTF-8"_qs}}, "en_GB", {}},
        {"LC_ALL unknown",
         {{"LANG", u"en_GB.UTF-8"_qs}, {"LC_ALL", u"en_UK"_qs}},
         "en_US",
         unknown("LC_ALL", "en_UK", monthFirst)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes the place of the process environment, so the test sets no real variable. A name
        // absent from the map gives a null QString.
        const auto variable = [&c](const char* name) {
            const auto it = c.variables.find(name);
            return it == c.variables.end() ? QString() : it->second;
        };
        // QString compares null and empty as equal, so an empty notice column accepts either.
        EXPECT_EQ(unknownLocaleNotice(variable, Regional::of(QLocale(QString::fromLatin1(c.used)))), c.notice);
    }
}
