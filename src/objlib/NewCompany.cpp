/*
 * Turns a user's choices into checked company facts, the facts into a file, and on request makes
 * that file the open one. Each stage calls the one before it and goes on only if that succeeded,
 * so the error text comes from the first stage that failed.
 */
#include "objlib/NewCompany.h"
#include "objlib/CompanyFile.h"
#include "objlib/OpenCompany.h"

namespace hvn::objlib {

const QStringList& companyCountries()
{
    static const QStringList countries{QStringLiteral("US"), QStringLiteral("CA"), QStringLiteral("UK"),
                                       QStringLiteral("AU")};
    return countries;
}

QString companyCountryOf(const QLocale& locale)
{
    switch (locale.territory()) {
    case QLocale::UnitedKingdom: return QStringLiteral("UK");
    case QLocale::Canada: return QStringLiteral("CA");
    case QLocale::Australia: return QStringLiteral("AU");
    default: return QStringLiteral("US");
    }
}

// The facts are built in a local and copied out at the end, so a refusal leaves *facts as it was.
// error may be null, facts may not.
bool companyFactsFor(const NewCompanyChoices& c, CompanyFileFacts* facts, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    CompanyFileFacts f;
    // The list lookup is case-sensitive; " uk " becomes "UK" here and is accepted.
    f.Country = c.country.trimmed().toUpper();
    if (!companyCountries().contains(f.Country))
        return fail(QStringLiteral("country must be US, CA, UK or AU"));
    bool ok = false;
    const double v = c.version.trimmed().toDouble(&ok);
    if (!ok || v <= 0)
        return fail(QStringLiteral("version must be a number such as 13.0"));
    // One decimal whatever was typed: "13" is stored as "13.0".
    f.VersionNumber = QString::number(v, 'f', 1);
    // A blank name keeps the default from CompanyFileFacts.
    if (!c.companyName.trimmed().isEmpty())
        f.CompanyName = c.companyName.trimmed();
    Preferences& p = f.prefs;
    p.MultiCurrencyOn = c.multiCurrency;
    p.InventorySitesOn = p.AdvancedInventoryOn = c.inventorySites;
    p.UnitOfMeasureOn = c.unitsOfMeasure;
    // With None, the tracking text stays "None" and both flags stay false.
    if (c.tracking != LotTracking::None) {
        p.SerialOrLotTracking = c.tracking == LotTracking::Serial ? QStringLiteral("SerialNumber")
                                                                  : QStringLiteral("LotNumber");
        p.SerialLotOnSales = p.SerialLotOnPurchases = true;
    }
    p.UseAccountNumbers = c.accountNumbers;
    *facts = f;
    return true;
}

bool createCompanyFile(const QString& path, const NewCompanyChoices& choices, QString* error)
{
    CompanyFileFacts facts;
    return companyFactsFor(choices, &facts, error) && CompanyFile::create(path, facts, error);
}

bool createAndOpenCompanyFile(const QString& path, const NewCompanyChoices& choices, QString* error)
{
    // If only the opening fails, the result is false though the file has been created.
    return createCompanyFile(path, choices, error) && openCompanyFile(path, error);
}

} // namespace hvn::objlib
