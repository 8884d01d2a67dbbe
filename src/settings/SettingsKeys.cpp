#include "settings/SettingsKeys.h"

namespace hvn::settings {

const std::vector<CheckBoxKey>& checkBoxKeys()
{
    static const std::vector<CheckBoxKey> keys = {
        {QStringLiteral("FileHasFieldNames"), &Options::chkHasFieldNames},
        {QStringLiteral("InvoiceAutoAssign"), &Options::chkQBInvoiceAssign},
        {QStringLiteral("ListUpdate"), &Options::chkListUpdate},
        {QStringLiteral("NoAddCust"), &Options::chkNoAddCustomers},
        {QStringLiteral("NoAddVend"), &Options::chkNoAddVendors},
        {QStringLiteral("NoAddItem"), &Options::chkNoAddItems},
        {QStringLiteral("NoAddEmployee"), &Options::chkNoAddEmployees},
        {QStringLiteral("NoAddAccount"), &Options::chkNoAddAccounts},
        {QStringLiteral("ValidateFile"), &Options::chkValidate},
        {QStringLiteral("MapCustAcctNo"), &Options::chkCustAcctNoMap},
        {QStringLiteral("MapVendAcctNo"), &Options::chkVendAcctNoMap},
        {QStringLiteral("PriceLevels"), &Options::chkPriceLevels},
        {QStringLiteral("CCFields"), &Options::chkEnableCCFields},
        {QStringLiteral("ExceptionFile"), &Options::chkExceptionFile},
        {QStringLiteral("IgnoreDups"), &Options::chkIgnoreDups},
        {QStringLiteral("DeleteDups"), &Options::chkDeleteDups},
        {QStringLiteral("TruncateFields"), &Options::chkTruncate},
        {QStringLiteral("ClearTxnAddress"), &Options::chkClearTxnAddr},
        {QStringLiteral("eCom"), &Options::chkEcom},
    };
    return keys;
}

const std::vector<ItemComboKey>& itemComboKeys()
{
    static const std::vector<ItemComboKey> keys = {
        {QStringLiteral("QBItemType"), &Options::cboQBItemType},
        {QStringLiteral("QBAccount"), &Options::cboQBAccount},
        {QStringLiteral("QBCOGSAccount"), &Options::cboQBCOGSAccount},
        {QStringLiteral("QBIncomeAccount"), &Options::cboQBIncomeAccount},
        {QStringLiteral("QBAssetAccount"), &Options::cboQBAssetAccount},
        {QStringLiteral("QBTaxCode"), &Options::cboQBTaxCode},
    };
    return keys;
}

const std::vector<EcomKey>& ecomKeys()
{
    const QString discount = QStringLiteral("Online Discount");
    const QString taxes = QStringLiteral("Online Taxes");
    const QString shipping = QStringLiteral("Online Shipping");
    const QString handling = QStringLiteral("Online Handling");
    static const std::vector<EcomKey> keys = {
        {QStringLiteral("QB-DiscAccount"), &Options::txtQBDiscountAccount, &Options::DiscountAccount, discount},
        {QStringLiteral("QB-DiscItem"), &Options::txtQBDiscountItem, &Options::DiscountItem, discount},
        {QStringLiteral("QB-TaxAccount"), &Options::txtQBTaxAccount, &Options::TaxAccount, taxes},
        {QStringLiteral("QB-TaxItem"), &Options::txtQBTaxItem, &Options::TaxItem, taxes},
        {QStringLiteral("QB-ShipAccount"), &Options::txtQBShipAccount, &Options::ShipAccount, shipping},
        {QStringLiteral("QB-ShipItem"), &Options::txtQBShipItem, &Options::ShipItem, shipping},
        {QStringLiteral("QB-HandlingAccount"), &Options::txtQBHandlingAccount, &Options::HandlingAccount, handling},
        {QStringLiteral("QB-HandlingItem"), &Options::txtQBHandlingItem, &Options::HandlingItem, handling},
    };
    return keys;
}

} // namespace hvn::settings
