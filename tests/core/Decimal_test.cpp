#include "core/Decimal.h"

#include <gtest/gtest.h>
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

} // namespace hvn::core::Decimal::test
