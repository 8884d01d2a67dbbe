/*
 * Reads the open session into a CompanyFacts value and builds the units-of-measure table.
 * readCompanyFacts compares the request version with a threshold before it looks at the matching
 * preference, so a feature below its version keeps the struct's default. companyUnits is a
 * separate step with its own query, but both functions work on the same unit manager of the
 * AppObject.
 */
#include "session/CompanyFacts.h"
#include "core/Numbers.h"
#include "objlib/AppObject.h"
#include "app/Switches.h"
#include <cmath>

namespace hvn::session {

namespace {

bool isNonUSVersionText(const QString& version)
{
    const QString prefix = version.left(2);
    return prefix == u"CA" || prefix == u"UK" || prefix == u"AU";
}

} // namespace

// Rounding comes before the range test: 32767.4 gives 32767, while 32767.5 becomes 32768 and gives
// 0.
int versionTextNumber(const QString& versionText)
{
    const std::optional<double> n = core::parseNumber(versionText, core::Regional::plain());
    if (!n)
        return 0;
    const double r = std::nearbyint(*n);
    if (r < -32768 || r > 32767)
        return 0;
    return int(r);
}

CompanyFacts readCompanyFacts(objlib::AppObject& app, const QString& country, const app::Switches& switches)
{
    CompanyFacts f;
    f.Country = country;
    objlib::Session& s = app.Session();
    const objlib::Preferences& prefs = s.Company().Preferences();
    const float version = s.QBXMLVersionNumber();
    f.SdkVersion = version;
    f.SdkAtLeast6 = version >= 6;
    f.SdkAtLeast7 = version >= 7;
    f.SdkAtLeast8 = version >= 8;
    // Rounded to the nearest whole number, unlike the other thresholds: 9.5 sets this flag but
    // does not pass the plain comparison with 10 used for inventory sites below.
    f.SdkAtLeast10 = std::lround(version) >= 10;
    if (version >= 8)
        f.MultiCurrency = prefs.MultiCurrencyOn;
    if (f.SdkAtLeast7) {
        objlib::ListManager& uom = app.UnitOfMeasureSets();
        f.HasUnitOfMeasureSets = uom.QueryAll() && uom.Count() > 0;
    }
    if (version >= 10 && prefs.AdvancedInventoryOn)
        f.InventorySites = prefs.InventorySitesOn;
    if (version >= 11) {
        f.SalesSerialLot = prefs.SerialLotOnSales;
        f.PurchaseSerialLot = prefs.SerialLotOnPurchases;
    }
    const QString versionText = s.QBXMLVersion();
    f.NonUSEdition = isNonUSVersionText(versionText);
    // A text that starts with CA, UK or AU is not read as a number, so QBVersionNumber keeps its
    // default for those editions.
    if (f.NonUSEdition)
        f.NonUSMultiCurrency = s.QBVersion().toUpper().contains(u"MULTICURRENCY") || switches.has(QStringLiteral("USE_MC"));
    else
        f.QBVersionNumber = versionTextNumber(versionText);
    return f;
}

mapping::UomTable companyUnits(objlib::AppObject& app)
{
    std::vector<mapping::UnitOfMeasureSet> sets;
    objlib::ListManager& m = app.UnitOfMeasureSets();
    // readCompanyFacts leaves the rows of its own query in this manager, so it is emptied before
    // the next one.
    m.Clear();
    if (m.QueryAll())
        for (int i = 1; i <= m.Count(); ++i) {
            objlib::RecordPtr set = m.Item(i);
            mapping::UnitOfMeasureSet s{set->text(u"BaseUnitName"), set->text(u"BaseUnitAbbreviation"), {}};
            objlib::LineList& related = set->RelatedUnits();
            for (int k = 1; k <= related.Count(); ++k)
                s.relatedUnits.push_back({related.Item(k)->text(u"Name"), related.Item(k)->text(u"Abbreviation")});
            sets.push_back(std::move(s));
        }
    m.Clear();
    return mapping::UomTable(sets);
}

} // namespace hvn::session
