/*
 * Checks how the version, preferences, edition and switches of a company file become the flags of
 * CompanyFacts, and how a version text becomes a whole number. Each fixture test fills in the
 * file's facts, opens a company with them and only then calls readCompanyFacts, so a fact changed
 * after the opening would come too late. A preference that is switched on counts only if the
 * version and the other conditions allow it.
 */
#include "SessionFixture.h"
#include "session/CompanyFacts.h"
#include "app/Switches.h"

namespace hvn::session::test {

using CompanyFactsTest = SessionFixture;

TEST_F(CompanyFactsTest, VersionThresholdsGateThePreferences)
{
    struct Case {
        QString version;
        bool multiCurrency, sdk6, sdk7, sites, serialLot, uom;
        int versionNumber;
    };
    // Every row has the same preferences, so the differences come from the version alone. Units
    // appear at 7.0 together with the second SDK flag, multicurrency at 8.0, sites at 10.0 and
    // serial or lot numbers at 13.0.
    const std::vector<Case> cases = {
        {QStringLiteral("5.0"), false, false, false, false, false, false, 5},
        {QStringLiteral("6.0"), false, true, false, false, false, false, 6},
        {QStringLiteral("7.0"), false, true, true, false, false, true, 7},
        {QStringLiteral("8.0"), true, true, true, false, false, true, 8},
        {QStringLiteral("10.0"), true, true, true, true, false, true, 10},
        {QStringLiteral("13.0"), true, true, true, true, true, true, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version.toStdString());
        objlib::CompanyFileFacts facts;
        facts.VersionNumber = c.version;
        // All are switched on, so a false flag can only mean that the version holds it back. The
        // preference for serial numbers on purchases is left alone, and PurchaseSerialLot must
        // stay false even at 13.0.
        facts.prefs.MultiCurrencyOn = true;
        facts.prefs.AdvancedInventoryOn = true;
        facts.prefs.InventorySitesOn = true;
        facts.prefs.SerialLotOnSales = true;
        open(facts);
        // The unit set goes into the opened company, so it has to follow the opening. It exists
        // for each version, yet is reported only from 7.0.
        add(app->UnitOfMeasureSets(), QStringLiteral("Weight"), {{u"BaseUnitName", u"Pound"}});
        const CompanyFacts f = readCompanyFacts(*app, QStringLiteral("US"), app::Switches{});
        EXPECT_EQ(f.Country, QStringLiteral("US"));
        EXPECT_EQ(f.MultiCurrency, c.multiCurrency);
        EXPECT_EQ(f.SdkAtLeast6, c.sdk6);
        EXPECT_EQ(f.SdkAtLeast7, c.sdk7);
        EXPECT_EQ(f.InventorySites, c.sites);
        EXPECT_EQ(f.SalesSerialLot, c.serialLot);
        EXPECT_FALSE(f.PurchaseSerialLot);
        EXPECT_EQ(f.HasUnitOfMeasureSets, c.uom);
        EXPECT_FALSE(f.UseUOM); // set only once the unit table is loaded
        EXPECT_FALSE(f.NonUSEdition);
        EXPECT_EQ(f.QBVersionNumber, c.versionNumber);
    }
}

TEST_F(CompanyFactsTest, SitesNeedAdvancedInventory)
{
    objlib::CompanyFileFacts facts;
    // The advanced inventory preference is not set here, and the sites preference alone must not
    // be enough.
    facts.prefs.InventorySitesOn = true;
    open(facts);
    EXPECT_FALSE(readCompanyFacts(*app, QStringLiteral("US"), app::Switches{}).InventorySites);
}

TEST_F(CompanyFactsTest, OtherEditionsAndTheirMulticurrency)
{
    struct Case {
        QString country;
        QString product;
        QStringList args;
        bool multiCurrency;
    };
    // Outside the US, multicurrency is recognised by the product name or by the switch /use_mc.
    // The last row shows that the switch must match as a whole: /USE_MCX only begins like it.
    const std::vector<Case> cases = {
        {QStringLiteral("UK"), QStringLiteral("Accountant Edition"), {}, false},
        {QStringLiteral("UK"), QStringLiteral("Pro multiCurrency 2013"), {}, true},
        {QStringLiteral("CA"), QStringLiteral("Premier"), {QStringLiteral("/use_mc")}, true},
        {QStringLiteral("AU"), QStringLiteral("Premier"), {QStringLiteral("/USE_MCX")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.country + u' ' + c.product).toStdString());
        objlib::CompanyFileFacts facts;
        facts.Country = c.country;
        facts.QBVersion = c.product;
        open(facts);
        const CompanyFacts f = readCompanyFacts(*app, c.country, app::Switches::parse(c.args));
        EXPECT_TRUE(f.NonUSEdition);
        EXPECT_EQ(f.NonUSMultiCurrency, c.multiCurrency);
        // These editions report no version number, so code that compares it sees 0.
        EXPECT_EQ(f.QBVersionNumber, 0);
    }
}

TEST(VersionTextNumber, RoundsHalvesToEven)
{
    // A half goes to the even neighbour, 5.5 to 6 but 4.5 to 4. Text that is no number, an empty
    // text and the oversized 99999 all give 0.
    const std::vector<std::pair<QString, int>> cases = {
        {QStringLiteral("13.0"), 13}, {QStringLiteral("5.5"), 6}, {QStringLiteral("4.5"), 4},
        {QStringLiteral("3.4"), 3},   {QStringLiteral("abc"), 0}, {QString(), 0},
        {QStringLiteral("99999"), 0},
    };
    for (const auto& [text, n] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(versionTextNumber(text), n);
    }
}

} // namespace hvn::session::test
