/*
 * Holds the tables that tie the names in the settings store to members of Options, so that the
 * restore can loop over rows instead of naming each option. Each table is a function-local static,
 * built on the first call and returned by reference, so callers share one unchanging copy.
 * storedKeys is assembled from the other tables and adds the single keys, giving the full list of
 * stored values. SaveSettings.cpp spells most of the same key names itself, so a key renamed here
 * has to be renamed there too.
 */
#include "settings/SettingsKeys.h"

namespace hvn::settings {

// Each name serves as section and key at once, as storedKeys shows with {c.key, c.key}. The box is
// a pointer to member, so one table works for any Options object through o.*box.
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

// The text in the third column goes to sayUnmatchedSetting when restoreItemSettings finds no entry
// for the stored value, so it should read as part of a sentence. The lists must be filled before
// the restore, or stored names would be reported as unmatched.
const std::vector<ItemComboKey>& itemComboKeys()
{
    static const std::vector<ItemComboKey> keys = {
        {QStringLiteral("QBItemType"), &Options::cboQBItemType,
         QStringLiteral("item type (Service, Inventory Part, Non-Inventory Part, Other Charge)")},
        {QStringLiteral("QBAccount"), &Options::cboQBAccount,
         QStringLiteral("income or expense account of the company file")},
        {QStringLiteral("QBCOGSAccount"), &Options::cboQBCOGSAccount,
         QStringLiteral("cost of goods sold account of the company file")},
        {QStringLiteral("QBIncomeAccount"), &Options::cboQBIncomeAccount,
         QStringLiteral("income account of the company file")},
        {QStringLiteral("QBAssetAccount"), &Options::cboQBAssetAccount, QStringLiteral("asset account of the company file")},
        {QStringLiteral("QBTaxCode"), &Options::cboQBTaxCode, QStringLiteral("tax code of the company file")},
    };
    return keys;
}

const std::vector<EcomKey>& ecomKeys()
{
    // An account and its item share one default: with nothing stored, QB-TaxAccount and QB-TaxItem
    // both start as "Online Taxes". The table copies these texts on the first call.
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

// Store key and switch are separate columns because their letter case can differ: the value is
// kept under BillColRow, but the switch is BILLCOLROW. ItemXRef has a null variable, so code that
// walks the table must test the pointer before using it. The JE_OFFSET_ACCOUNT box has no row here
// and is added to storedKeys by its own constant.
const std::vector<AdvancedKey>& advancedKeys()
{
    static const std::vector<AdvancedKey> keys = {
        {QStringLiteral("JE_DEBITCREDIT"), QStringLiteral("JE_DEBITCREDIT"), &Options::chkJE_DebitCredit,
         &Options::JEDebitCredit},
        {QStringLiteral("BillColRow"), QStringLiteral("BILLCOLROW"), &Options::chkBillColRow, &Options::BillColRow},
        {QStringLiteral("CheckColRow"), QStringLiteral("CHECKCOLROW"), &Options::chkCheckColRow, &Options::CheckColRow},
        {QStringLiteral("Cust_Company"), QStringLiteral("CUST_COMPANY"), &Options::chkCust_Company, &Options::CustCompany},
        {QStringLiteral("CustomFields"), QStringLiteral("CUSTOMFIELDS"), &Options::chkCustomFields, &Options::CustomFields},
        {QStringLiteral("AcctXRef"), QStringLiteral("ACCTXREF"), &Options::chkAcctXRef, &Options::AcctXRef},
        {QStringLiteral("ItemXRef"), QStringLiteral("ITEMXREF"), &Options::chkItemXRef, nullptr},
    };
    return keys;
}

// Builds 66 entries: 56 read by a run and 10 more that only windows read, plus none twice. Since
// it loops over the other tables, a row added to one of them is listed here by itself, while a
// value read under a key of its own needs its own line.
const std::vector<StoredKey>& storedKeys()
{
    static const std::vector<StoredKey> keys = [] {
        std::vector<StoredKey> k;
        const auto run = [&k](const SectionKey& at) { k.push_back({at, ReadBy::Run}); };
        const auto windows = [&k](const QString& section, const QString& key) {
            k.push_back({{section, key}, ReadBy::WindowsOnly});
        };
        for (const SectionKey& at : {kFileSourceKey, kFilePathKey, kTxnTypeKey, kDelimiterKey, kRecordTermKey, kXLSheetKey})
            run(at);
        // This loop already covers eCom, which is why kEcomKey is not added separately.
        for (const CheckBoxKey& c : checkBoxKeys())
            run({c.key, c.key});
        run(kFileTypeKey);
        for (const ItemComboKey& c : itemComboKeys())
            run({kItemSettingsSection, c.key});
        for (const EcomKey& e : ecomKeys())
            run({kItemSettingsSection, e.key});
        run({kRefNoPrefixSection, kRefNoPrefixKey});
        for (const AdvancedKey& a : advancedKeys())
            run({kAdvancedSection, a.key});
        for (const SectionKey& at : {kItemXRefFieldKey, kJeOffsetAccountKey, kJeOffsetAccountFieldKey})
            run(at);
        // The key is a placeholder for an import type's display text, so this one entry stands for
        // as many stored values as there are types with a map file.
        run({kMapFilesSection, kImportTypeKey});
        for (const SectionKey& at : {kLastFileNameKey, kLastFileSizeKey, kLastFileDateTimeKey, kExeLocationKey})
            run(at);
        // The same placeholder under AliasFiles, but marked as read by the windows alone.
        windows(kAliasFilesSection, kImportTypeKey);
        // Two sections with the same five keys give ten entries, one position and size record for
        // each window section.
        for (const QString& section : {QStringLiteral("GridZoom"), QStringLiteral("Aliases")})
            for (const char* key : {"SaveWindow", "Height", "Width", "Left", "Top"})
                windows(section, QString::fromLatin1(key));
        return k;
    }();
    return keys;
}

} // namespace hvn::settings
