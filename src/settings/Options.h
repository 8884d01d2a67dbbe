#pragma once
// The options of the main window as plain data: every check box, list and text box that the
// settings store keeps, the restore fills, the report lists or the writers read in place, and
// the form variables the switches and the options frame set. The windows show this model; the
// batch run and the writers read the very same values.
//
// Setting a box or a list from code behaves like a user's change: when the state actually
// changes, the box's rule runs (see OptionRules.h) or the handler owned by another subsystem is
// told through Options::hooks.
#include <QString>
#include <QStringList>
#include <functional>

namespace hvn::core {
class Prompter;
}

namespace hvn::settings {

struct CheckBox {
    bool checked = false;
    bool enabled = true;
};

// A drop-down list. `index` -1 means nothing is selected; a text assigned that no entry
// equals is kept as the shown text with no entry selected.
struct Combo {
    QStringList entries;
    int index = -1;
    QString freeText;
    bool enabled = true;

    [[nodiscard]] QString text() const;
    // First entry equal to text (case counts, or not); false and unchanged when none is.
    [[nodiscard]] int find(const QString& text, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
};

// The controls whose handlers belong to other subsystems (source page, wizard pages).
enum class Handler { FileType, HasFieldNames, TxnType, QBItemType };

// What the box rules need from outside the model.
struct OptionHooks {
    // ISession.QBXMLVersionNumber; unset counts as new enough.
    std::function<double()> qbxmlVersionNumber;
    // IPreferences.CreditCardInfoAllowed; unset counts as allowed.
    std::function<bool()> creditCardInfoAllowed;
    // Told after a control of another subsystem changed from code.
    std::function<void(Handler)> changed;
    core::Prompter* prompter = nullptr; // null: questions take their default, messages vanish
    QString msgBoxTitle;
    bool formActivated = false; // the duplicate questions wait for the first activation
};

// Layout of page 0 for the source name.
struct SourceLayout {
    bool delimiterShown = true; // cboDelimiter
    bool recordShown = true;    // cboNewRecChar and lblRecord
    bool sheetShown = false;    // cboXLSheet
    QString lblDelimiter = QStringLiteral("Field");
    QString lblDelimiterSheet = QStringLiteral("Select a field delimiter and new record character:");
};

// The fixed entries start-up puts into the source and item-type lists.
[[nodiscard]] QStringList delimiterEntries();  // "Tab", "Comma", "Pipe"
[[nodiscard]] QStringList recordTermEntries(); // "CR/LF", "CR", "LF"
[[nodiscard]] QStringList itemTypeEntries();   // "Service" ... "Other Charge"

struct Options {
    Options();

    // Tab "Basic"
    CheckBox chkCustAcctNoMap, chkPriceLevels, chkEnableCCFields, chkVendAcctNoMap;
    CheckBox chkQBInvoiceAssign, chkListUpdate;
    CheckBox chkNoAddCustomers, chkNoAddVendors, chkNoAddItems, chkNoAddAccounts, chkNoAddEmployees;
    CheckBox chkValidate, chkTruncate, chkClearTxnAddr, chkIgnoreDups, chkDeleteDups, chkExceptionFile;
    QString chkQBInvoiceAssignCaption = QStringLiteral("Let QuickBooks Auto-Assign Sales Receipt Numbers");
    // Tab "Advanced"
    CheckBox chkCustomFields, chkAcctXRef, chkBillColRow, chkCheckColRow, chkItemXRef;
    CheckBox chkCust_Company, chkJE_DebitCredit, chkJE_Offset_Account, chkLog_Error;
    Combo cboItemXRef, cboJE_Offset_Account;
    // Tab "e-Commerce"
    CheckBox chkEcom;
    bool fraFileStructureEnabled = false;
    int optFileStructure = 0; // 0 rows, 1 columns
    int tabOptions = 0;       // 0 "Basic", 1 "Advanced", 2 "e-Commerce"

    // Page 0: the source
    int optFileType = 0; // 0 "File", 1 "DSN"
    QString txtFileName;
    Combo cboTxnType, cboDelimiter, cboNewRecChar, cboXLSheet;
    CheckBox chkHasFieldNames;
    SourceLayout layout;
    QString savedXLSheet; // the stored sheet the source page preselects after XLSheetSwitch
    QString cmdFileOpenCaption = QStringLiteral("&Browse...");
    bool Excel95File = false; // the .xls workbook examined last is in the Excel 5.0/95 format

    // Page 4: e-commerce accounts and items
    QString txtQBDiscountAccount, txtQBDiscountItem, txtQBTaxAccount, txtQBTaxItem;
    QString txtQBShipAccount, txtQBShipItem, txtQBHandlingAccount, txtQBHandlingItem;
    QString txtQBRefNoPrefix;

    // Page 5: item settings
    Combo cboQBItemType, cboQBAccount, cboQBCOGSAccount, cboQBIncomeAccount, cboQBAssetAccount, cboQBTaxCode;
    CheckBox chkSaveSettings{true, true};

    // Form variables
    bool JEDebitCredit = false, BillColRow = false, CheckColRow = false, CreditCardColRow = false;
    int ColRowCount = 15;
    bool CustCompany = false, CustomFields = false, AcctXRef = false, EmplXRef = false;
    QString ItemXRefField, JEOffsetAccount;
    int FileType = 0;  // 0 rows, 1 columns
    int bFileType = 0; // 0 rows, -1 columns
    int VendAcctNoMap = 0;
    bool ShowPOBill = false, ShowInvoiceSO = false, ShowInvoiceCreditMemo = false, ShowEmplCheck = false;
    bool UseAmount = false, ItemAcct = false, TimeRate = false, JEName = false, NonUSARAccount = false;
    bool RecPayAutoApply = false, AddrLine5 = false, RecPay2 = false, RecPay3 = false;
    bool CustomerFillParent = false, SaveExcel2003File = false, LogError = false;
    bool NoReq = false;
    QString LogFileFolder, QBCompanyPath, BrowsePath, XLSheetSwitch;
    QString FieldDelimiter = QStringLiteral("\t");
    QString RecordTerminator = QStringLiteral("\r\n");
    QString DiscountAccount, DiscountItem, TaxAccount, TaxItem;
    QString ShipAccount, ShipItem, HandlingAccount, HandlingItem;

    OptionHooks hooks;

    // Sets a box as code does; its rule runs when the state changes.
    void setChecked(CheckBox Options::*box, bool on);
    // Unticks (running the rule) and then disables.
    void untickAndDisable(CheckBox Options::*box);
    void enable(CheckBox Options::*box) { (this->*box).enabled = true; }

    // Selection changes from code; the list's handler runs when the selection changes.
    void select(Combo Options::*combo, int index);
    // Selects the first entry equal to text; false (selection unchanged) when none is.
    bool selectText(Combo Options::*combo, const QString& text, Qt::CaseSensitivity cs = Qt::CaseSensitive);
    // Assigns a text: the equal entry when there is one, else the text itself with no entry.
    void assignText(Combo Options::*combo, const QString& text);
    // Loses the selection, disabled and greyed.
    void clearAndGrey(Combo Options::*combo);

    void setFileType(int option);

private:
    void comboChanged(Combo Options::*combo);
};

} // namespace hvn::settings
