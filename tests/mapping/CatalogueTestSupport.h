/*
 * Builds inputs for the catalogue tests and sweeps them through configurations. company() derives
 * a consistent CatalogueInput from a country and a version, and forEachConfiguration() starts from
 * it, switches facts and options on top, and hands each result to a callback with a trace string
 * for failure messages. The two small helpers make caption lists easy to compare with literals.
 * Nothing is kept between calls, so tests can change the input they get without affecting one
 * another.
 */
#pragma once
#include "mapping/FieldCatalogue.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <ostream>

namespace hvn::mapping::test {

inline QStringList qsl(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* s : items)
        out.append(QString::fromLatin1(s));
    return out;
}

// A company as Init sees it, from edition and library version.
inline CatalogueInput company(const char* country, float version)
{
    CatalogueInput in;
    in.facts.Country = QString::fromLatin1(country);
    in.qbxmlVersion = version;
    // The session country is copied here, so a test that later overwrites facts.Country leaves
    // sessionCountry and NonUSEdition at their first values.
    in.sessionCountry = in.facts.Country;
    // The flags are cumulative: version 7.0 sets SdkAtLeast6 and SdkAtLeast7 but not SdkAtLeast8.
    in.facts.SdkAtLeast6 = version >= 6.0f;
    in.facts.SdkAtLeast7 = version >= 7.0f;
    in.facts.SdkAtLeast8 = version >= 8.0f;
    in.facts.NonUSEdition = in.facts.Country != QLatin1String("US");
    return in;
}

// Gives the last n captions in list order, for checks on what a condition appends.
inline QStringList tail(const FieldList& list, int n)
{
    return list.captions().mid(list.size() - n);
}

// Every configuration the tests sweep: edition, version, every possible set of the widening
// facts, and the option flags all off (row layout) or all on (either layout).
inline void forEachConfiguration(const std::function<void(const CatalogueInput&, const QString&)>& fn)
{
    const char* countries[] = {"US", "CA", "UK", "AU"};
    const float versions[] = {5.0f, 6.0f, 7.0f, 8.0f, 10.0f, 11.0f, 13.0f};
    for (const char* country : countries)
        for (float v : versions)
            for (int facts = 0; facts < (1 << 8); ++facts) {
                // Facts the edition or version rules out would only repeat a configuration.
                const bool nonUS = QLatin1String(country) != QLatin1String("US");
                // Bits 6 and 7 are free everywhere; the others need a version or a non-US edition.
                // For US at 5.0 only those two remain, giving 4 fact sets, while CA at 7.0 also
                // allows bits 0 and 2, giving 16.
                const int possible = 0b11000000 | (v >= 7.0f ? 1 : 0) | (v >= 8.0f ? 2 : 0) | (nonUS ? 4 : 0)
                                   | (v >= 10.0f ? 8 : 0) | (v >= 11.0f ? 0b110000 : 0);
                if ((facts & ~possible) != 0)
                    continue;
                for (int options = 0; options < 2; ++options)
                    for (auto layout : {ItemLayout::Rows, ItemLayout::Columns}) {
                        // Each fact set gives three calls: options off in rows, options on in rows
                        // and options on in columns. Over all countries and versions that makes
                        // 6720 calls, so the callback should stay cheap.
                        if (options == 0 && layout == ItemLayout::Columns)
                            continue;
                        CatalogueInput in = company(country, v);
                        auto bit = [&](int b) { return (facts >> b) & 1; };
                        // The version and edition tests here repeat the mask above. A threshold
                        // changed in one place must change in the other, or a fact is never
                        // switched on or configurations repeat.
                        in.facts.UseUOM = bit(0) && v >= 7.0f;
                        in.facts.MultiCurrency = bit(1) && v >= 8.0f;
                        in.facts.NonUSMultiCurrency = bit(2) && in.facts.NonUSEdition;
                        in.facts.InventorySites = bit(3) && v >= 10.0f;
                        in.facts.SalesSerialLot = bit(4) && v >= 11.0f;
                        in.facts.PurchaseSerialLot = bit(5) && v >= 11.0f;
                        in.nonUSARAccount = bit(6);
                        in.customFields = bit(7);
                        // The names carry a comma, an asterisk, a caret and a bar, so that caption
                        // handling meets characters that also serve as marks or separators.
                        if (in.customFields)
                            in.customFieldDefs = {{CustomFieldDef::Kind::Customer, QStringLiteral("Region, North")},
                                                  {CustomFieldDef::Kind::Item, QStringLiteral("Color")},
                                                  {CustomFieldDef::Kind::Vendor, QStringLiteral("Tier*")},
                                                  {CustomFieldDef::Kind::Employee, QStringLiteral("Badge^|")}};
                        const bool on = options == 1;
                        in.addrLine5 = in.useAmount = in.itemAcct = in.custCompany = on;
                        in.recPay3 = in.recPayAutoApply = in.timeRate = on;
                        in.billColRow = in.checkColRow = in.creditCardColRow = on;
                        in.jeDebitCredit = in.jeName = in.ecommerce = in.creditCardFields = on;
                        in.fileType = layout;
                        const QString trace = QStringLiteral("%1 v%2 facts=%3 options=%4 layout=%5")
                                                  .arg(QLatin1String(country))
                                                  .arg(double(v))
                                                  .arg(facts)
                                                  .arg(options)
                                                  .arg(int(layout));
                        fn(in, trace);
                    }
            }
}

} // namespace hvn::mapping::test
