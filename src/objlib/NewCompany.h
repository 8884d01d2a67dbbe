#pragma once
// A new company file from the choices `companyfile new` takes; the tool and the wizard's
// "New Company File..." both make files through here.
#include "objlib/Preferences.h"

#include <QLocale>
#include <QString>
#include <QStringList>

namespace hvn::objlib {

enum class LotTracking { None, Serial, Lot };

struct NewCompanyChoices {
    QString companyName = QStringLiteral("My Company");
    QString country = QStringLiteral("US");
    QString version = QStringLiteral("13.0"); // the library version, as typed
    bool multiCurrency = false;
    bool inventorySites = false;
    bool unitsOfMeasure = false;
    LotTracking tracking = LotTracking::None;
    bool accountNumbers = false;
};

// The editions a company file can be: "US", "CA", "UK", "AU".
[[nodiscard]] const QStringList& companyCountries();
// The edition a locale's territory names: "UK" for Great Britain, "CA", "AU"; "US" for any other.
[[nodiscard]] QString companyCountryOf(const QLocale& locale);
// The facts the choices give; false with the reason when the country or the version is not one.
[[nodiscard]] bool companyFactsFor(const NewCompanyChoices& choices, CompanyFileFacts* facts, QString* error);
// Creates PATH (never over an existing file); false with the reason.
[[nodiscard]] bool createCompanyFile(const QString& path, const NewCompanyChoices& choices, QString* error);
// Creates PATH and makes it the file open in the accounting package, as `companyfile new`
// followed by `companyfile open` would.
[[nodiscard]] bool createAndOpenCompanyFile(const QString& path, const NewCompanyChoices& choices, QString* error);

} // namespace hvn::objlib
