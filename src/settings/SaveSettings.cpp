/*
 * Turns the current options into one table of rows and uses it both for the settings report and
 * for the values put in the store. SaveProgramSettings asks the session for its versions, builds
 * the rows, writes those that have a section, flushes the store and finally writes the report
 * file. settingsReportLines gives the same lines without touching store or disk. Because both go
 * through reportRows, a row added there appears in the report and, if it has a section, is stored
 * by a full save.
 */
#include "settings/SaveSettings.h"
#include "core/Prompter.h"
#include "settings/ConnectString.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "app/Folders.h"
#include "app/Program.h"

#include <QDir>
#include <vector>

namespace hvn::settings {
namespace {

const QString kTitle = QStringLiteral("Error in frmVizad: Sub SaveProgramSettings");

// One line of the report and, when section is set, the store value written with it.
struct Row {
    QString label;
    QString value;
    QString section;
    QString key;
    // Marks rows left out of the short form. File Source and the ten advanced rows carry it, which
    // makes the difference between 56 and 45 lines.
    bool fullOnly = false;
};

// The empty section is what keeps such a row out of the store: the save loop writes a row only
// when its section is set.
Row reportOnly(const QString& label, const QString& value)
{
    return Row{label, value, {}, {}, false};
}

// Check boxes go into the report and the store as "1" or "0", whatever their enabled state.
QString state(const CheckBox& b)
{
    return b.checked ? QStringLiteral("1") : QStringLiteral("0");
}

// A value kept under a section and key of its own name.
Row own(const QString& label, const QString& value, const QString& key, bool fullOnly = false)
{
    return Row{label, value, key, key, fullOnly};
}

// Label and key may differ: "Do not add customers" is what the report says, while the value is
// kept under NoAddCust. The wording of a label can change without losing the stored value.
Row box(const QString& label, const CheckBox& b, const QString& key)
{
    return own(label, state(b), key);
}

// Here the label is also the store key. Rewording it would put the value under a name that
// itemComboKeys or ecomKeys does not look for, and the restore would no longer find it.
Row item(const QString& label, const QString& value)
{
    return Row{label, value, kItemSettingsSection, label, false};
}

// Advanced rows are fullOnly, so a short report omits them. Their keys have to match the names in
// advancedKeys and the JE_OFFSET and ItemXRefField constants in SettingsKeys.h.
Row advanced(const QString& label, const QString& value, const QString& key)
{
    return Row{label, value, kAdvancedSection, key, true};
}

// The order of this list is the order of the report. The File Path row passes through
// withoutPassword before it reaches either destination, and the command line is stripped in its
// own row, so settingsReportLines can be handed it as typed.
std::vector<Row> reportRows(const Options& o, const SettingsStore& store, const ReportFacts& f, const SessionVersions& v,
                            const QString& commandLine)
{
    // The item layout is taken from the store, not from Options, and no row writes it back. Any
    // stored value other than "1", a missing one included, is reported as Disabled.
    const QString fileType = store.read(kFileTypeKey.section, kFileTypeKey.key) == u"1"
                               ? QStringLiteral("Enabled - Separate columns (fields) for each item sold")
                               : QStringLiteral("Disabled - Separate rows (records) for each item sold");
    const auto L = [](const char* s) { return QString::fromLatin1(s); };
    return {
        reportOnly(L("HVN Version"), f.hvnVersion),
        reportOnly(L("QB Version"), v.qbVersion),
        reportOnly(L("Country"), f.country),
        reportOnly(L("qbXML Version"), v.qbxmlVersion),
        own(L("File Source"), o.optFileType == 0 ? L("File") : L("DSN"), L("FileSource"), true),
        own(L("File Path"), withoutPassword(o.txtFileName), L("FilePath")),
        own(L("TxnType"), o.cboTxnType.text(), L("TxnType")),
        own(L("Delimiter"), o.cboDelimiter.text(), L("Delimiter")),
        own(L("RecordTerm"), o.cboNewRecChar.text(), L("RecordTerm")),
        own(L("XLSheet"), o.cboXLSheet.text(), L("XLSheet")),
        box(L("FileHasFieldNames"), o.chkHasFieldNames, L("FileHasFieldNames")),
        item(L("QBItemType"), o.cboQBItemType.text()),
        item(L("QBAccount"), o.cboQBAccount.text()),
        item(L("QBCOGSAccount"), o.cboQBCOGSAccount.text()),
        item(L("QBIncomeAccount"), o.cboQBIncomeAccount.text()),
        item(L("QBAssetAccount"), o.cboQBAssetAccount.text()),
        item(L("QBTaxCode"), o.cboQBTaxCode.text()),
        box(L("InvoiceAutoAssign"), o.chkQBInvoiceAssign, L("InvoiceAutoAssign")),
        box(L("ListUpdate"), o.chkListUpdate, L("ListUpdate")),
        box(L("Do not add customers"), o.chkNoAddCustomers, L("NoAddCust")),
        box(L("Do not add vendors"), o.chkNoAddVendors, L("NoAddVend")),
        box(L("Do not add items"), o.chkNoAddItems, L("NoAddItem")),
        box(L("Do not add employees"), o.chkNoAddEmployees, L("NoAddEmployee")),
        box(L("Do not add accounts"), o.chkNoAddAccounts, L("NoAddAccount")),
        box(L("ValidateFile"), o.chkValidate, L("ValidateFile")),
        box(L("MapCustAcctNo"), o.chkCustAcctNoMap, L("MapCustAcctNo")),
        box(L("MapVendAcctNo"), o.chkVendAcctNoMap, L("MapVendAcctNo")),
        box(L("PriceLevels"), o.chkPriceLevels, L("PriceLevels")),
        box(L("CCFields"), o.chkEnableCCFields, L("CCFields")),
        box(L("ExceptionFile"), o.chkExceptionFile, L("ExceptionFile")),
        box(L("eCom"), o.chkEcom, L("eCom")),
        reportOnly(L("eCom File Settings"), fileType),
        box(L("IgnoreDups"), o.chkIgnoreDups, L("IgnoreDups")),
        box(L("DeleteDups"), o.chkDeleteDups, L("DeleteDups")),
        box(L("ClearTxnAddress"), o.chkClearTxnAddr, L("ClearTxnAddress")),
        box(L("TruncateFields"), o.chkTruncate, L("TruncateFields")),
        advanced(L("Enable Custom Fields"), state(o.chkCustomFields), L("CustomFields")),
        advanced(L("Account Cross Reference"), state(o.chkAcctXRef), L("AcctXRef")),
        advanced(L("BillColRow"), state(o.chkBillColRow), L("BillColRow")),
        advanced(L("CheckColRow"), state(o.chkCheckColRow), L("CheckColRow")),
        advanced(L("ItemXRef"), state(o.chkItemXRef), L("ItemXRef")),
        advanced(L("ItemXRefField"), o.cboItemXRef.text(), L("ItemXRefField")),
        advanced(L("Cust_Company"), state(o.chkCust_Company), L("Cust_Company")),
        advanced(L("JE_DEBITCREDIT"), state(o.chkJE_DebitCredit), L("JE_DEBITCREDIT")),
        advanced(L("JE_OFFSET_ACCOUNT"), state(o.chkJE_Offset_Account), L("JE_OFFSET_ACCOUNT")),
        advanced(L("JE_OFFSET_ACCOUNTFIELD"), o.cboJE_Offset_Account.text(), L("JE_OFFSET_ACCOUNTFIELD")),
        item(L("QB-DiscAccount"), o.txtQBDiscountAccount),
        item(L("QB-DiscItem"), o.txtQBDiscountItem),
        item(L("QB-TaxAccount"), o.txtQBTaxAccount),
        item(L("QB-TaxItem"), o.txtQBTaxItem),
        item(L("QB-ShipAccount"), o.txtQBShipAccount),
        item(L("QB-ShipItem"), o.txtQBShipItem),
        item(L("QB-HandlingAccount"), o.txtQBHandlingAccount),
        item(L("QB-HandlingItem"), o.txtQBHandlingItem),
        Row{kRefNoPrefixKey, o.txtQBRefNoPrefix, kRefNoPrefixSection, kRefNoPrefixKey, false},
        reportOnly(L("Command Line Parameters"), commandLineWithoutPasswords(commandLine)),
    };
}

QString line(const Row& r)
{
    return r.label + QLatin1Char('\t') + r.value;
}

} // namespace

// The versions come from the caller and their ok flag is not looked at here, so after a failed
// session query the version lines show whatever the structure holds.
QStringList settingsReportLines(const Options& o, const SettingsStore& store, const ReportFacts& facts,
                                const SessionVersions& versions, const QString& commandLine, bool full)
{
    QStringList lines;
    for (const Row& r : reportRows(o, store, facts, versions, commandLine))
        if (full || !r.fullOnly)
            lines << line(r);
    return lines;
}

bool SaveProgramSettings(const Options& o, SettingsStore& store, app::Program& program, bool bSave, const ReportFacts& facts)
{
    // A full save happens when either the caller or the ticked box asks for it. Otherwise the
    // store is only read, and neither the write nor the flush below takes place.
    const bool full = bSave || o.chkSaveSettings.checked;
    // The session answers before anything is stored, so a failure leaves the store untouched.
    const SessionVersions versions = facts.sessionVersions ? facts.sessionVersions() : SessionVersions{};
    // Without a sessionVersions callback the default structure has ok set, so the save goes on
    // with empty version texts. A reported failure leaves the previous report file in place as
    // well.
    if (!versions.ok) {
        program.ask().ask(core::errorReport(kTitle, 2, versions.error, versions.errorNumber));
        return false;
    }
    // The rows are complete before the first write, so the item layout line, which is read from
    // the store, does not depend on the order of the writes below.
    const std::vector<Row> rows = reportRows(o, store, facts, versions,
                                             commandLineWithoutPasswords(program.switches.arguments()));
    QStringList lines;
    for (const Row& r : rows) {
        if (!full && r.fullOnly)
            continue;
        lines << line(r);
        // Report line and stored value come from the same row, so after a full save the two agree.
        // Empty values are written too and replace what was stored before.
        if (full && !r.section.isEmpty())
            store.write(r.section, r.key, r.value);
    }
    if (full) {
        QString error;
        // The writes above may still be held in memory, so the flush is where a failure to reach
        // the file shows up. The report is written only after it succeeds and so does not claim
        // settings that were not kept.
        if (!store.flush(&error)) {
            program.ask().ask(core::errorReport(kTitle, 56, error, 75));
            return false;
        }
    }
    // The separator stands between lines only, so the joined text has no line break after the last
    // one.
    app::writeFile(program, QDir(program.dataFolder).filePath(kSettingsReportName), lines.join(QStringLiteral("\r\n")), 0,
                   true);
    return true;
}

} // namespace hvn::settings
