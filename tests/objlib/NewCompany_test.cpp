// The choices of a new company file, shared by `companyfile new` and the wizard's
// "New Company File...": each gives its fact, a wrong country or version is refused by name,
// and a made file is open as the package's company file.
#include "objlib/AppObject.h"
#include "objlib/CompanyFile.h"
#include "objlib/NewCompany.h"
#include "objlib/OpenCompany.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace hvn::objlib;

// Each row's choices go through companyFactsFor, and its error column decides both the expected
// return value and the expected message, so a row that succeeds must also leave the error empty.
TEST(NewCompany, ChoicesGiveTheirFactsAndWrongOnesAreRefused)
{
    struct Case {
        NewCompanyChoices choices;
        const char* error; // "" when made
        const char* country;
        const char* version;
        const char* tracking;
    };
    // The lower-case country and the padded version without a decimal must come back normalized:
    // "au" as "AU" and " 12 " as "12.0".
    NewCompanyChoices lot;
    lot.tracking = LotTracking::Lot;
    lot.country = u"au"_qs;
    lot.version = u" 12 "_qs;
    NewCompanyChoices serial;
    serial.tracking = LotTracking::Serial;
    NewCompanyChoices badCountry;
    badCountry.country = u"FR"_qs;
    NewCompanyChoices badVersion;
    badVersion.version = u"thirteen"_qs;
    // The first row sets nothing, so it pins the defaults: US, 13.0 and no tracking.
    const Case cases[] = {
        {{}, "", "US", "13.0", "None"},
        {lot, "", "AU", "12.0", "LotNumber"},
        {serial, "", "US", "13.0", "SerialNumber"},
        {badCountry, "country must be US, CA, UK or AU", "", "", ""},
        {badVersion, "version must be a number such as 13.0", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choices.country.toStdString() + " " + c.choices.version.toStdString());
        CompanyFileFacts f;
        QString error;
        const bool made = companyFactsFor(c.choices, &f, &error);
        EXPECT_EQ(made, *c.error == '\0');
        EXPECT_EQ(error, QString::fromLatin1(c.error));
        // A refused row has no expected facts, so its empty columns must not be compared with f.
        if (!made)
            continue;
        EXPECT_EQ(f.Country, QString::fromLatin1(c.country));
        EXPECT_EQ(f.VersionNumber, QString::fromLatin1(c.version));
        EXPECT_EQ(f.prefs.SerialOrLotTracking, QString::fromLatin1(c.tracking));
        // Either kind of tracking, lot or serial, must also turn on its use on sales; None leaves
        // it off.
        EXPECT_EQ(f.prefs.SerialLotOnSales, c.choices.tracking != LotTracking::None);
    }
}

TEST(NewCompany, MadeFileIsOpenWithEveryPreferenceAndNeverOverwritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Books.db"_qs);
    NewCompanyChoices c;
    c.companyName = u"Corner Shop"_qs;
    c.country = u"CA"_qs;
    // Four choices are set but five preferences are checked below: inventorySites alone must turn
    // on both InventorySitesOn and AdvancedInventoryOn.
    c.multiCurrency = c.inventorySites = c.unitsOfMeasure = c.accountNumbers = true;
    QString error;
    ASSERT_TRUE(createAndOpenCompanyFile(path, c, &error)) << error.toStdString();
    EXPECT_EQ(openCompanyPath(), path);

    AppObject app;
    // The file argument is empty, so the session has to find the company through the file that
    // createAndOpenCompanyFile left open.
    ASSERT_TRUE(app.Session().OpenSession(u"t"_qs, u"t"_qs, 2, QString(), QString(), 0));
    EXPECT_EQ(app.Company().CompanyName(), u"Corner Shop"_qs);
    EXPECT_EQ(app.Session().Country(), u"CA"_qs);
    const Preferences& p = app.Company().Preferences();
    EXPECT_TRUE(p.MultiCurrencyOn);
    EXPECT_TRUE(p.InventorySitesOn);
    EXPECT_TRUE(p.AdvancedInventoryOn);
    EXPECT_TRUE(p.UnitOfMeasureOn);
    EXPECT_TRUE(p.UseAccountNumbers);
    app.Session().CloseSession();

    // The path is the same and the choices are defaults, so the existing file is the reason
    // expected for the refusal.
    EXPECT_FALSE(createAndOpenCompanyFile(path, {}, &error));
    EXPECT_TRUE(error.contains(u"already exists"_qs)) << error.toStdString();
}

// The New Company File dialog offers the edition of the user's country.
TEST(NewCompany, TheLocalesTerritoryNamesTheEdition)
{
    // The territory decides, not the language: fr_CA gives CA. GB becomes UK, and a territory
    // without an edition, or the C locale, falls back to US.
    const std::pair<const char*, const char*> cases[] = {
        {"en_US", "US"}, {"en_GB", "UK"}, {"en_AU", "AU"}, {"en_CA", "CA"}, {"fr_CA", "CA"}, {"de_DE", "US"}, {"C", "US"},
    };
    for (const auto& [locale, country] : cases)
        EXPECT_EQ(companyCountryOf(QLocale(QString::fromLatin1(locale))), QString::fromLatin1(country)) << locale;
}
