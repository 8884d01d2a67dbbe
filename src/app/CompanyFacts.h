#pragma once
// The company facts start-up reads once from the open session: the edition's country, the
// library version thresholds and the company preferences that widen the field lists. The one
// record of them: the field catalogue, the wizard, the list writers and the transaction writers
// all read this one, each fact worked out by one rule in session::readCompanyFacts. It lives
// here, low, so that the catalogue below the session can hold it.
#include <QString>
#include <QStringView>

namespace hvn::app {

struct CompanyFacts {
    QString Country;       // GetCountry's answer
    double SdkVersion = 0; // the library version number: the list writers' thresholds (3, 8, 11)
    bool SdkAtLeast6 = false;
    bool SdkAtLeast7 = false;
    bool SdkAtLeast8 = false;
    bool SdkAtLeast10 = false;   // the version rounded to a whole number
    bool MultiCurrency = false;  // version 8 or more: the company's multicurrency preference
    bool InventorySites = false; // version 10 or more with advanced inventory on
    bool SalesSerialLot = false; // version 11 or more
    bool PurchaseSerialLot = false;
    bool NonUSEdition = false; // the version text begins "CA", "UK" or "AU"
    bool NonUSMultiCurrency = false;
    int QBVersionNumber = 0; // US editions: the version text as a whole number; else 0
    // Version 7 or more and the company has unit-of-measure sets: start-up then loads the
    // unit table and sets UseUOM when that succeeds.
    bool HasUnitOfMeasureSets = false;
    bool UseUOM = false;

    // The company keeps currencies: its customers, vendors and transactions name theirs.
    [[nodiscard]] bool usesCurrencies() const { return MultiCurrency || NonUSMultiCurrency; }

    // The edition rules: what a country means is worked out here and nowhere else. The company
    // file's own facts name the country too, and read it through the static forms.
    [[nodiscard]] static bool usCountry(QStringView country) { return country == u"US"; }
    [[nodiscard]] static bool canadaCountry(QStringView country) { return country == u"CA"; }
    [[nodiscard]] static bool ukCountry(QStringView country) { return country == u"UK"; }
    [[nodiscard]] static bool australiaCountry(QStringView country) { return country == u"AU"; }
    // One of the editions outside the US (an unknown country is neither).
    [[nodiscard]] static bool nonUSCountry(QStringView country)
    {
        return ukCountry(country) || australiaCountry(country) || canadaCountry(country);
    }
    [[nodiscard]] bool usEdition() const { return usCountry(Country); }
    [[nodiscard]] bool nonUS() const { return nonUSCountry(Country); }
    // A transaction's "Is Tax Included" applies: any edition but the US one, from version 6.
    [[nodiscard]] bool taxIncludedApplies() const { return !usEdition() && SdkAtLeast6; }
    // Customers and sales name their sales tax country: the UK edition with currencies, from 11.
    [[nodiscard]] bool ukSalesTaxCountry() const { return MultiCurrency && SdkVersion >= 11 && ukCountry(Country); }
    // Customers carry a tax registration number: the UK and Canadian editions from version 8.
    [[nodiscard]] bool taxRegistrationApplies() const
    {
        return SdkAtLeast8 && (ukCountry(Country) || canadaCountry(Country));
    }
};

} // namespace hvn::app
