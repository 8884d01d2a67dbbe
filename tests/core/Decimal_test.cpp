#include "core/Decimal.h"

#include <gtest/gtest.h>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace hvn::core::Decimal::test {

// Money times a factor at ten-thousandths: the rule every product of money goes through.
TEST(Scaled, AtTenThousandthsAndNothingPastTheRange)
{
    EXPECT_EQ(scaled(Money::fromUnits(199900), 0.9, 1, 4), Money::fromUnits(179910));
    const Money top = *Money::parse(QStringLiteral("99999999999999.99"));
    EXPECT_EQ(scaled(top, 1e6, 1, 4), std::nullopt) << "a product past 64 bits";
}

TEST(RaisedByPercent, IsExactDecimalRoundedToFivePlacesHalvesToEven)
{
    struct Case {
        double base;
        double percent;
        std::optional<QString> expected;
    };
    const std::vector<Case> cases = {
        {100, -10, QStringLiteral("90")},
        {19.99, 12.5, QStringLiteral("22.48875")},
        {-19.99, 12.5, QStringLiteral("-22.48875")},
        {0.000015, 0, QStringLiteral("0.00002")},
        {0.000025, 0, QStringLiteral("0.00002")},
        {0.000035, 0, QStringLiteral("0.00004")},
        {0.1, 10, QStringLiteral("0.11")},
        {10, -100, QStringLiteral("0")},
        {0, 12.5, QStringLiteral("0")},
        {1e16, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.base).arg(c.percent).toStdString());
        EXPECT_EQ(raisedByPercent(c.base, c.percent), c.expected);
    }
}

// The digits worked out by integers are those of the shortest text that reads back as the
// double, as the standard library writes it, and a number they are not worked out for has more
// than six decimals or is past 1e9.
TEST(FewDecimals, AreTheShortestFormsDigits)
{
    std::vector<double> numbers{0,
                                -0.0,
                                1,
                                0.1,
                                0.3,
                                2.675,
                                1.005,
                                7.96,
                                0.000001,
                                0.0000015,
                                1e-7,
                                999999999.999999,
                                999999999.9999999,
                                1e9,
                                1e9 - 1,
                                123456.123456,
                                4503599627370495.5,
                                1.0 / 3};
    for (qint64 i = 1; i < 30000; ++i) {
        numbers.push_back(double(i * 7919 % 100000001) / 100);
        numbers.push_back(-double(i * 104729 % 1000000007) / std::pow(10.0, double(i % 8)));
        numbers.push_back(std::nextafter(double(i) / 1000, 0.0));
        numbers.push_back(double(i) / 7);
    }
    for (const double v : numbers) {
        SCOPED_TRACE(testing::Message() << std::hexfloat << v);
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, std::abs(v), std::chars_format::fixed);
        ASSERT_EQ(r.ec, std::errc());
        std::string text(buf, r.ptr);
        const auto point = text.find('.');
        const int decimals = point == std::string::npos ? 0 : int(text.size() - point - 1);
        FewDecimals few;
        const bool found = fewDecimals(v, few);
        EXPECT_EQ(found, std::abs(v) < 1e9 && decimals <= 6);
        if (!found)
            continue;
        if (point != std::string::npos)
            text.erase(point, 1);
        EXPECT_EQ(few.digits, std::stoll(text));
        EXPECT_EQ(few.decimals, decimals);
    }
}

} // namespace hvn::core::Decimal::test
