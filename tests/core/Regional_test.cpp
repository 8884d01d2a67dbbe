// Dates and amounts read and written under the user's regional settings: one table per form,
// each row under en_US, en_GB, en_AU and de_DE.
#include "core/Numbers.h"
#include "core/Regional.h"
#include "support/QStringPrint.h"

#include <gtest/gtest.h>

using namespace hvn::core;

namespace {

const char* const kLocales[] = {"en_US", "en_GB", "en_AU", "de_DE"};

// The expected answer per locale, in the order of kLocales; an invalid date is "refused".
struct DateCase {
    const char* text;
    QDate us, gb, au, de;
};

struct AmountCase {
    const char* text;
    std::optional<std::int64_t> us, gb, au, de; // ten-thousandths
};

template <class T>
T pick(int locale, const T& us, const T& gb, const T& au, const T& de)
{
    const T* all[] = {&us, &gb, &au, &de};
    return *all[locale];
}

} // namespace

TEST(Regional, DatesReadInTheOrderOfTheLocaleAndTheCommonFormsEverywhere)
{
    const QDate feb3(2026, 2, 3), mar2(2026, 3, 2), jan13(2026, 1, 13), none;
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
                EXPECT_EQ(parseNumber(QString::fromUtf8(c.text)).value_or(-1), got->toDouble());
                EXPECT_EQ(Money::parse(got->toCellText()), got) << "the cell text reads back";
            }
        }
    }
}

TEST(Regional, TheProgramsOwnTextsReadThePlainWayInEveryLocale)
{
    const RegionalScope scope{QLocale(QStringLiteral("de_DE"))};
    EXPECT_EQ(parseNumber(QStringLiteral("13.5"), Regional::plain()), 13.5);
    EXPECT_EQ(parseNumber(QStringLiteral("13.5")), std::nullopt) << "a German cell groups with the point";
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
    EXPECT_EQ(formatCurrency(Money::fromUnits(10000005)), QStringLiteral("$1,000.00"));
}
