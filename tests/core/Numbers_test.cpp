#include "core/Numbers.h"
#include "core/Regional.h"

#include <gtest/gtest.h>
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

using namespace hvn::core;

TEST(ParseNumber, TableOfTypedNumbers)
{
    struct Case {
        const char* in;
        std::optional<double> out;
    };
    const Case cases[] = {
        {"12", 12.0},
        {"  12.5 ", 12.5},
        {"-3", -3.0},
        {"+3", 3.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1,234.56", 1234.56},
        {"$1,234", 1234.0},
        {"-$5", -5.0},
        {"(12.50)", -12.5},
        {"7-", -7.0},
        {"1e3", 1000.0},
        {"2.5E-2", 0.025},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"1,23", std::nullopt},
        {"12a", std::nullopt},
        {"1.2.3", std::nullopt},
        {"--1", std::nullopt},
        {"(-1)", std::nullopt},
        {".", std::nullopt},
        {"$", std::nullopt},
        {"1 000", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const auto got = parseNumber(QString::fromUtf8(c.in));
        ASSERT_EQ(got.has_value(), c.out.has_value());
        if (c.out) {
            EXPECT_DOUBLE_EQ(*got, *c.out);
        }
    }
}

TEST(Money, ParsesExactlyAndRoundsHalfAwayFromZero)
{
    struct Case {
        const char* in;
        std::optional<std::int64_t> units;
    };
    const Case cases[] = {
        {"0.1", 1000},       {"19.99", 199900},
        {"-19.99", -199900}, {"1,000,000.01", 10000000100},
        {"0.00005", 1},      {"0.00004", 0},
        {"-0.00005", -1},    {"1.23456", 12346},
        {"(2.5)", -25000},   {"1e2", 1000000},
        {"12.5e-1", 12500},  {"", std::nullopt},
        {"x", std::nullopt}, {"999999999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const auto got = Money::parse(QString::fromUtf8(c.in));
        ASSERT_EQ(got.has_value(), c.units.has_value());
        if (c.units) {
            EXPECT_EQ(got->units(), *c.units);
        }
    }
}

TEST(Money, AmountsRoundToCentsOnceFromTheText)
{
    struct Case {
        const char* in;
        std::int64_t units;
    };
    const Case cases[] = {
        {"1.00495", 10000},      {"-1.00495", -10000}, {"50.005", 500100}, {"-50.005", -500100}, {"29.995", 300000},
        {"1,000.005", 10000100}, {"0.333", 3300},      {"0.004999", 0},    {"12.3", 123000},     {"(0.005)", -100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const auto got = Money::parseAmount(QString::fromUtf8(c.in));
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->units(), c.units);
    }
}

TEST(Money, ArithmeticRoundingAndText)
{
    const Money a = *Money::parse(QStringLiteral("0.1"));
    const Money b = *Money::parse(QStringLiteral("0.2"));
    EXPECT_EQ((a + b), *Money::parse(QStringLiteral("0.3"))); // no binary drift
    EXPECT_EQ(Money::fromUnits(12345).rounded(2).units(), 12300);
    EXPECT_EQ(Money::fromUnits(12350).rounded(2).units(), 12400);
    EXPECT_EQ(Money::fromUnits(-12350).rounded(2).units(), -12400);
    EXPECT_EQ(Money::fromUnits(1000000).toString(), QStringLiteral("100.00"));
    EXPECT_EQ(Money::fromUnits(12345).toString(), QStringLiteral("1.2345"));
    EXPECT_EQ(Money::fromUnits(-5000).toString(), QStringLiteral("-0.50"));
    EXPECT_EQ(Money::fromDouble(19.99).units(), 199900);
}

TEST(Money, AmountsOutsideTheRangeAreNoValueNeverWrapped)
{
    const Money top = Money::fromUnits(Money::MaxUnits);
    EXPECT_EQ(Money::parse(QStringLiteral("99999999999999.9999")), top);
    EXPECT_EQ(Money::parse(QStringLiteral("99999999999999.99995")), std::nullopt) << "rounding past the top";
    EXPECT_EQ(Money::parse(QStringLiteral("-100000000000000")), std::nullopt);
    EXPECT_EQ(Money::fromDoubleChecked(1e10 * 1e10), std::nullopt);
    EXPECT_EQ(Money::fromDoubleChecked(std::numeric_limits<double>::infinity()), std::nullopt);
    EXPECT_EQ(Money::fromDoubleChecked(-12.5), Money::parse(QStringLiteral("-12.5")));
    EXPECT_EQ(Money::checkedSum(top, Money::fromUnits(1)), std::nullopt);
    EXPECT_EQ(Money::checkedSum(-top, -top), std::nullopt);
    EXPECT_EQ(Money::checkedSum(top, -top), Money());
    EXPECT_EQ(Money::checkedSum(Money::fromUnits(std::numeric_limits<std::int64_t>::max()), Money::fromUnits(1)),
              std::nullopt)
        << "a sum that overflows the units";
}

// Sums, differences and products past 64 bits are overflowed, never wrapped, and stay so: no
// later operation brings them back into the range.
TEST(Money, OperationsPast64BitsStayOverflowed)
{
    const Money top = *Money::parse(QStringLiteral("99999999999999.99"));
    const Money big = Money::fromUnits(std::numeric_limits<std::int64_t>::max() - 1);
    struct Case {
        const char* name;
        Money value;
        bool overflowed;
        bool inRange = false;
    };
    Money nineteen;
    for (int i = 0; i < 19; ++i)
        nineteen += top;
    Money back = big + big;
    back -= big;
    const std::vector<Case> cases = {
        {"19 times the top of the range", nineteen, true},
        {"a sum then a difference", back, true},
        {"a difference past the bottom", -big - big, true},
        {"an overflowed amount negated", -(big + big), true},
        {"infinity", Money::fromDouble(std::numeric_limits<double>::infinity()), true},
        {"not a number", Money::fromDouble(std::numeric_limits<double>::quiet_NaN()), true},
        {"five times the top: in 64 bits, out of range", top + top + top + top + top, false},
        {"the top less itself", top - top, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.overflowed(), c.overflowed);
        EXPECT_EQ(c.value.inRange(), c.inRange);
        if (c.overflowed) {
            EXPECT_TRUE(std::isnan(c.value.toDouble()));
            EXPECT_EQ(c.value.rounded(2), c.value);
            EXPECT_EQ(Money::checkedSum(c.value, Money()), std::nullopt);
        }
    }
}

TEST(ParseDate, TableOfTypedDates)
{
    struct Case {
        const char* in;
        QDate out;
    };
    const Case cases[] = {
        {"1/2/2024", QDate(2024, 1, 2)},
        {"01/02/2024", QDate(2024, 1, 2)},
        {"12/31/99", QDate(1999, 12, 31)},
        {"1/1/29", QDate(2029, 1, 1)},
        {"1/1/30", QDate(1930, 1, 1)},
        {"2024-03-15", QDate(2024, 3, 15)},
        {"2024/3/5", QDate(2024, 3, 5)},
        {"3-15-2024", QDate(2024, 3, 15)},
        {"20240229", QDate(2024, 2, 29)},
        {"15-Mar-2024", QDate(2024, 3, 15)},
        {"Mar 15, 2024", QDate(2024, 3, 15)},
        {"March 15 2024", QDate(2024, 3, 15)},
        {"15 March 2024", QDate(2024, 3, 15)},
        {" 1/2/2024 10:30:00 AM", QDate(2024, 1, 2)},
        {"1/2/2024 00:00:00.5", QDate(2024, 1, 2)},
        {"2024-01-02 23:59:59.999999", QDate(2024, 1, 2)},
        {"1/2/2024 00:00:00.", QDate()},
        {"2/30/2024", QDate()},
        {"2/29/2023", QDate()},
        {"13/1/2024", QDate()},
        {"0/1/2024", QDate()},
        {"20230229", QDate()},
        {"Foo 1, 2024", QDate()},
        {"", QDate()},
        {"1/2", QDate()},
        {"12", QDate()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const auto got = parseDate(QString::fromUtf8(c.in));
        ASSERT_EQ(got.has_value(), c.out.isValid());
        if (c.out.isValid()) {
            EXPECT_EQ(*got, c.out);
        }
    }
}

TEST(FormatDate, AlwaysFourDigitYears)
{
    EXPECT_EQ(formatDate(QDate(1999, 12, 31)), QStringLiteral("12/31/1999"));
    EXPECT_EQ(formatDate(*parseDate(QStringLiteral("1/2/05"))), QStringLiteral("01/02/2005"));
    EXPECT_EQ(formatDate(QDate(1000, 1, 9)), QStringLiteral("01/09/1000"));
    EXPECT_EQ(formatDate(QDate(9999, 10, 20)), QStringLiteral("10/20/9999"));
    EXPECT_EQ(formatDate(QDate(2026, 2, 28)), QStringLiteral("02/28/2026"));
}

namespace {

// The forms the fast paths are held against: the default, a German one with its separators
// swapped and a sign after, and one whose currency sign is a digit.
struct Forms {
    Regional us;
    Regional german;
    Regional odd;
    Forms() : german(us), odd(us)
    {
        german.decimal = u',';
        german.group = u'.';
        german.signAfter = QStringLiteral("\u20AC");
        odd.currencySigns = QStringList{QStringLiteral("1")};
    }
};

} // namespace

// A cell of bare digits reads as the same digits behind a "+" do (a sign takes the general
// reading), in every form of the separators: to the last bit, or as no number in both.
TEST(ParseNumber, BareDigitsReadAsTheSignedTextDoes)
{
    const Forms forms;
    const Regional& us = forms.us;
    const Regional& german = forms.german;
    const Regional french = [&] {
        Regional r = german;
        r.group = QChar(0x202F);
        return r;
    }();
    const Regional& odd = forms.odd;
    const QString huge = QStringLiteral("1") + QString(400, u'0');
    const QString tiny = QStringLiteral("0.") + QString(330, u'0') + QStringLiteral("1");
    const QStringList texts{QStringLiteral("0"),
                            QStringLiteral("007"),
                            QStringLiteral("12"),
                            QStringLiteral("5."),
                            QStringLiteral("5,"),
                            QStringLiteral("1.5"),
                            QStringLiteral("1,5"),
                            QStringLiteral("1.500"),
                            QStringLiteral("1,500"),
                            QStringLiteral("0.1"),
                            QStringLiteral("1.2.3"),
                            QStringLiteral("12345678901234567890123"),
                            QStringLiteral("9007199254740993"),
                            huge,
                            tiny,
                            QString(tiny).replace(u'.', u','),
                            QStringLiteral("0.123456789012345"),
                            QStringLiteral("999999999999999"),
                            QStringLiteral("1234567.89"),
                            QStringLiteral("0.1000000000000001"),
                            QStringLiteral("8.20"),
                            QStringLiteral("0.000")};
    for (const auto& [name, form] :
         {std::pair{"us", &us}, std::pair{"german", &german}, std::pair{"french", &french}, std::pair{"odd", &odd}})
        for (const QString& t : texts) {
            SCOPED_TRACE(std::string(name) + " " + t.left(20).toStdString());
            const std::optional<double> bare = parseNumber(t, *form);
            const std::optional<double> signed_ = parseNumber(QStringLiteral("+") + t, *form);
            ASSERT_EQ(bare.has_value(), signed_.has_value());
            if (bare && signed_) {
                EXPECT_EQ(std::bit_cast<std::uint64_t>(*bare), std::bit_cast<std::uint64_t>(*signed_));
            }
        }
    EXPECT_EQ(parseNumber(QStringLiteral("1,5"), german), 1.5);
    EXPECT_EQ(parseNumber(QStringLiteral("5."), us), 5.0);
    EXPECT_EQ(parseNumber(QStringLiteral("9007199254740993"), us), 9007199254740992.0);
    EXPECT_EQ(parseNumber(huge, us), std::nullopt);
}

// An amount of bare digits reads as the same digits behind a "+" do (a sign takes the general
// reading): the same units at every number of decimals kept, with the same rounding and range.
TEST(ParseMoney, BareDigitsReadAsTheSignedTextDoes)
{
    const Forms forms;
    const Regional& us = forms.us;
    const Regional& german = forms.german;
    const Regional& odd = forms.odd;
    const QStringList texts{QStringLiteral("0"),
                            QStringLiteral("007"),
                            QStringLiteral("12"),
                            QStringLiteral("5."),
                            QStringLiteral("5,"),
                            QStringLiteral("1.5"),
                            QStringLiteral("1,5"),
                            QStringLiteral("1.500"),
                            QStringLiteral("1,500"),
                            QStringLiteral("0.005"),
                            QStringLiteral("0.00499"),
                            QStringLiteral("2.99995"),
                            QStringLiteral("0.99999"),
                            QStringLiteral("1.2.3"),
                            QStringLiteral("12345678901234"),
                            QStringLiteral("99999999999999.99995"),
                            QStringLiteral("123456789012345"),
                            QStringLiteral("000000000000000012.34"),
                            QStringLiteral("9999999999999.99999")};
    for (const auto& [name, form] : {std::pair{"us", &us}, std::pair{"german", &german}, std::pair{"odd", &odd}})
        for (const QString& t : texts)
            for (int decimals = -1; decimals <= 5; ++decimals) {
                SCOPED_TRACE(std::string(name) + " " + t.toStdString() + " " + std::to_string(decimals));
                const std::optional<Money> bare = Money::parse(t, decimals, *form);
                const std::optional<Money> signed_ = Money::parse(QStringLiteral("+") + t, decimals, *form);
                ASSERT_EQ(bare.has_value(), signed_.has_value());
                if (bare && signed_) {
                    EXPECT_EQ(bare->units(), signed_->units());
                }
            }
    EXPECT_EQ(Money::parseAmount(QStringLiteral("12.345"), us)->units(), 123500);
    EXPECT_EQ(Money::parseAmount(QStringLiteral("1,5"), german)->units(), 15000);
    EXPECT_EQ(Money::parseAmount(QStringLiteral("123456789012345"), us), std::nullopt);
}

// A cell's ASCII bytes read as its text does, under every form: the common cells on the bytes,
// the others the general way.
TEST(ParseNumber, AsciiBytesReadAsTheirText)
{
    const Forms forms;
    const Regional& us = forms.us;
    const Regional& german = forms.german;
    const Regional& odd = forms.odd;
    const Regional digitSign = [&] {
        Regional r = us;
        r.signAfter = QStringLiteral("5");
        return r;
    }();
    const std::string huge = std::string("1").append(400, '0');
    const std::string tiny = std::string("0.").append(330, '0').append("1");
    const std::string longer = std::string(70, '1').append(".5");
    const std::vector<std::string> texts{"0",
                                         "007",
                                         "12",
                                         "5.",
                                         "5,",
                                         "1.5",
                                         "1,5",
                                         "1.500",
                                         "1,500",
                                         "0.1",
                                         "1.2.3",
                                         "12a",
                                         "-3",
                                         "+3",
                                         ".5",
                                         "1e3",
                                         "(12.50)",
                                         "7-",
                                         "$1,234",
                                         " 12 ",
                                         "1 000",
                                         "",
                                         "9007199254740993",
                                         huge,
                                         tiny,
                                         longer,
                                         "2.5E-2",
                                         "12345678901234567890123",
                                         "0.123456789012345",
                                         "999999999999999",
                                         "0.1000000000000001",
                                         "0.000"};
    for (const auto& [name, form] :
         {std::pair{"us", &us}, std::pair{"german", &german}, std::pair{"odd", &odd}, std::pair{"digitSign", &digitSign}})
        for (const std::string& t : texts) {
            SCOPED_TRACE(std::string(name) + " " + t.substr(0, 20));
            const std::optional<double> text = parseNumber(QString::fromLatin1(t), *form);
            const std::optional<double> bytes = parseAsciiNumber(t, *form);
            ASSERT_EQ(text.has_value(), bytes.has_value());
            if (text && bytes) {
                EXPECT_EQ(std::bit_cast<std::uint64_t>(*text), std::bit_cast<std::uint64_t>(*bytes));
            }
        }
}
