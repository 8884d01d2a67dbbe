#pragma once
// The company preferences the writers read; kept in the company file.
#include <QString>

namespace hvn::objlib {

struct Preferences {
    bool MultiCurrencyOn = false;
    bool InventorySitesOn = false;
    bool AdvancedInventoryOn = false;
    bool UnitOfMeasureOn = false;
    bool SerialLotOnSales = false;
    bool SerialLotOnPurchases = false;
    QString SerialOrLotTracking = QStringLiteral("None"); // "SerialNumber", "LotNumber" or "None"
    bool UseAccountNumbers = false;
    bool CreditCardInfoAllowed = true;
};

// What a company file is: its edition, the library version it answers with, its preferences.
struct CompanyFileFacts {
    QString CompanyName = QStringLiteral("My Company");
    QString Country = QStringLiteral("US");         // "US", "CA", "UK" or "AU"
    QString VersionNumber = QStringLiteral("13.0"); // library version, without the edition prefix
    QString QBVersion = QStringLiteral("23.0");
    Preferences prefs;

    // "13.0" for US files, "CA13.0" and kin for the others.
    [[nodiscard]] QString qbxmlVersion() const;
};

} // namespace hvn::objlib
