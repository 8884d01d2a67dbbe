/*
 * Checks how saved options come back at start-up from the settings store and the command-line
 * switches. A test writes raw values into a SettingsWorld, may pass it switches, runs one or more
 * of the restore functions over an Options, and compares the fields and the messages shown. Lists
 * that are matched by text have to be filled before the restore that selects in them. The cases
 * settle which source wins, what happens to values that match nothing, and how box rules act while
 * the values are read.
 */
#include "SettingsTestSupport.h"
#include "settings/Restore.h"
#include "settings/SaveSettings.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace hvn;
using namespace hvn::settings;
using namespace hvn::settings::testing;

namespace {

// Start-up's three restores over fresh lists, in their order.
Options restoreAll(SettingsWorld& w)
{
    Options o;
    // The lists are filled first because the import type, delimiter and similar values are stored
    // as text and looked up among the entries.
    fillStartupLists(o, someTxnTypes());
    GetPreferences_v4(o, *w.store, w.program, someAccounts());
    GetPreferences(o, *w.store, w.program);
    GetProgramSettings(o, *w.store, w.program);
    return o;
}

void put(SettingsWorld& w, const QString& section, const QString& key, const QString& value)
{
    w.store->write(section, key, value);
}
// Short form for settings whose section and key share one name, such as FileType under FileType.
void put(SettingsWorld& w, const QString& key, const QString& value)
{
    put(w, key, key, value);
}

ReportFacts facts()
{
    ReportFacts f;
    f.hvnVersion = QStringLiteral("5.08");
    f.country = QStringLiteral("US");
    return f;
}

} // namespace

TEST(RestoreRoundTrip, SaveThenRestoreBringsBackEveryStoredOption)
{
    SettingsWorld w;
    // A real, empty file is created so that the saved file name points at something that exists.
    QFile csv(w.dir.filePath(QStringLiteral("orders.csv")));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.close();

    Options before;
    fillStartupLists(before, someTxnTypes());
    // The restore builds this list itself, as an empty entry followed by the accounts. It is
    // filled here in the same shape so that index 2 means the same account, "Suspense", before and
    // after.
    before.cboJE_Offset_Account.entries = QStringList{QString()} + someAccounts();
    before.optFileType = 0;
    before.txtFileName = csv.fileName();
    before.cboTxnType.index = 4; // "Item Receipt w/Bill"
    // The store keeps the text and not the position: index 2 is expected back as "Pipe", and index
    // 1 of the next combo as "CR".
    before.cboDelimiter.index = 2;
    before.cboNewRecChar.index = 1;
    // The sheet name returns in savedXLSheet and not in the combo, so it is checked there.
    before.cboXLSheet.freeText = QStringLiteral("Sheet2");
    before.cboQBItemType.index = 1;
    before.cboQBAccount.index = 1;
    before.cboQBCOGSAccount.index = 0;
    before.cboQBIncomeAccount.index = 1;
    before.cboQBAssetAccount.index = 1;
    before.cboQBTaxCode.index = 1;
    // The fields are set directly, so no rule runs here, but rules do run during the restore. The
    // ticked set therefore has to agree with them: chkNoAddCustomers can be on because
    // chkCustAcctNoMap is off, while chkNoAddItems stays off because chkItemXRef is on. A pair
    // that excludes each other would not come back as written.
    for (auto b : {&Options::chkHasFieldNames,     &Options::chkListUpdate,    &Options::chkNoAddEmployees,
                   &Options::chkValidate,          &Options::chkPriceLevels,   &Options::chkEnableCCFields,
                   &Options::chkExceptionFile,     &Options::chkDeleteDups,    &Options::chkTruncate,
                   &Options::chkClearTxnAddr,      &Options::chkEcom,          &Options::chkCustomFields,
                   &Options::chkAcctXRef,          &Options::chkBillColRow,    &Options::chkCheckColRow,
                   &Options::chkItemXRef,          &Options::chkCust_Company,  &Options::chkJE_DebitCredit,
                   &Options::chkJE_Offset_Account, &Options::chkNoAddCustomers})
        (before.*b).checked = true;
    // Index 2 is "Vendor Code", the text expected in ItemXRefField after the restore.
    before.cboItemXRef.index = 2;
    before.cboJE_Offset_Account.index = 2;
    before.txtQBDiscountAccount = QStringLiteral("Disc A");
    before.txtQBDiscountItem = QStringLiteral("Disc I");
    before.txtQBTaxAccount = QStringLiteral("Tax A");
    before.txtQBTaxItem = QStringLiteral("Tax I");
    before.txtQBShipAccount = QStringLiteral("Ship A");
    before.txtQBShipItem = QStringLiteral("Ship I");
    before.txtQBHandlingAccount = QStringLiteral("Hand A");
    before.txtQBHandlingItem = QStringLiteral("Hand I");
    // The slash checks that a value containing one is stored and read back unchanged.
    before.txtQBRefNoPrefix = QStringLiteral("AB/C");
    // The layout is put into the store directly. With chkEcom ticked, the restore takes the 1 as
    // it stands and selects the matching layout.
    put(w, QStringLiteral("FileType"), QStringLiteral("1"));
    ASSERT_TRUE(SaveProgramSettings(before, *w.store, w.program, true, facts()));
    // This entry is written after the save and checked at the end, to show that the restores leave
    // the map file of an import type in place.
    w.store->write(QStringLiteral("MapFiles"), QStringLiteral("Item Receipt w/Bill"), QStringLiteral("/maps/irb.dat"));
    // No switches are passed, so the values checked below come from the store or from the
    // defaults.
    w.restart({});

    const Options after = restoreAll(w);
    // An empty prompter shows that every stored value could be read, and that ticking
    // chkDeleteDups during a restore asks no question.
    EXPECT_TRUE(w.prompter.asked().empty());
    EXPECT_EQ(after.optFileType, 0);
    EXPECT_EQ(after.txtFileName, before.txtFileName);
    EXPECT_EQ(after.cboTxnType.text(), QStringLiteral("Item Receipt w/Bill"));
    EXPECT_EQ(after.cboDelimiter.text(), QStringLiteral("Pipe"));
    EXPECT_EQ(after.cboNewRecChar.text(), QStringLiteral("CR"));
    EXPECT_EQ(after.savedXLSheet, QStringLiteral("Sheet2"));
    const Combo Options::*combos[] = {
        &Options::cboQBItemType,     &Options::cboQBAccount, &Options::cboQBCOGSAccount, &Options::cboQBIncomeAccount,
        &Options::cboQBAssetAccount, &Options::cboQBTaxCode, &Options::cboItemXRef,      &Options::cboJE_Offset_Account};
    // Texts are compared instead of indexes, since the text is what has to survive.
    for (auto c : combos)
        EXPECT_EQ((after.*c).text(), (before.*c).text());
    // The list also holds boxes that were left unticked, such as chkNoAddVendors and
    // chkIgnoreDups, so a restore that ticks too much fails as well.
    const CheckBox Options::*boxes[] = {
        &Options::chkHasFieldNames,  &Options::chkQBInvoiceAssign, &Options::chkListUpdate,
        &Options::chkNoAddCustomers, &Options::chkNoAddVendors,    &Options::chkNoAddItems,
        &Options::chkNoAddEmployees, &Options::chkNoAddAccounts,   &Options::chkValidate,
        &Options::chkCustAcctNoMap,  &Options::chkVendAcctNoMap,   &Options::chkPriceLevels,
        &Options::chkEnableCCFields, &Options::chkExceptionFile,   &Options::chkIgnoreDups,
        &Options::chkDeleteDups,     &Options::chkTruncate,        &Options::chkClearTxnAddr,
        &Options::chkEcom,           &Options::chkCustomFields,    &Options::chkAcctXRef,
        &Options::chkBillColRow,     &Options::chkCheckColRow,     &Options::chkItemXRef,
        &Options::chkCust_Company,   &Options::chkJE_DebitCredit,  &Options::chkJE_Offset_Account};
    for (size_t i = 0; i < std::size(boxes); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((after.*boxes[i]).checked, (before.*boxes[i]).checked);
    }
    // Besides the boxes, the restore has to set the plain flags that mirror them.
    EXPECT_TRUE(after.JEDebitCredit && after.BillColRow && after.CheckColRow && after.CustCompany && after.CustomFields
                && after.AcctXRef);
    EXPECT_EQ(after.ItemXRefField, QStringLiteral("Vendor Code"));
    EXPECT_EQ(after.JEOffsetAccount, QStringLiteral("Suspense"));
    EXPECT_EQ(after.FileType, 1);
    EXPECT_EQ(after.optFileStructure, 1);
    EXPECT_TRUE(after.fraFileStructureEnabled);
    EXPECT_EQ(after.txtQBRefNoPrefix, QStringLiteral("AB/C"));
    EXPECT_EQ(after.HandlingItem, QStringLiteral("Hand I"));
    EXPECT_EQ(after.DiscountAccount, QStringLiteral("Disc A"));
    // The stored list text alone moves the list; the writers' delimiter follows only the switch.
    EXPECT_EQ(after.FieldDelimiter, QStringLiteral("\t"));
    EXPECT_EQ(w.store->read(QStringLiteral("MapFiles"), QStringLiteral("Item Receipt w/Bill")),
              QStringLiteral("/maps/irb.dat"));
}

TEST(RestoreAdvanced, ExactUpperCaseSwitchKeepsTheStoredValueAway)
{
    // An upper-case switch keeps the stored value out, with or without "=5" behind it. The
    // lower-case switch ticks the box in the start-up pass below, but does not hold off the stored
    // 0, which then unticks it. Without a switch the stored 0 simply applies.
    const struct {
        QStringList args;
        bool expected;
    } cases[] = {
        {{QStringLiteral("/BILLCOLROW")}, true},
        {{QStringLiteral("/BILLCOLROW=5")}, true},
        {{QStringLiteral("/billcolrow")}, false},
        {{}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        SettingsWorld w(c.args);
        // The stored value is the opposite of what the switch sets, so the result shows which of
        // the two won.
        put(w, QStringLiteral("Advanced"), QStringLiteral("BillColRow"), QStringLiteral("0"));
        Options o;
        fillStartupLists(o, someTxnTypes());
        // What Init's switch pass does for the key in any case.
        if (w.program.switches.has(QStringLiteral("BILLCOLROW"))) {
            o.setChecked(&Options::chkBillColRow, true);
            o.BillColRow = true;
        }
        GetPreferences_v4(o, *w.store, w.program, someAccounts());
        EXPECT_EQ(o.chkBillColRow.checked, c.expected);
        EXPECT_EQ(o.BillColRow, c.expected);
    }
}

TEST(RestoreAdvanced, ItemXRefAndOffsetAccountFallBackToTheEmptyEntry)
{
    // Both stored names are absent from the lists they are looked up in, as after a field or an
    // account has been removed.
    SettingsWorld w;
    put(w, QStringLiteral("Advanced"), QStringLiteral("ItemXRef"), QStringLiteral("1"));
    put(w, QStringLiteral("Advanced"), QStringLiteral("ItemXRefField"), QStringLiteral("Gone Field"));
    put(w, QStringLiteral("Advanced"), QStringLiteral("JE_OFFSET_ACCOUNT"), QStringLiteral("1"));
    put(w, QStringLiteral("Advanced"), QStringLiteral("JE_OFFSET_ACCOUNTFIELD"), QStringLiteral("Closed Account"));
    Options o;
    fillStartupLists(o, someTxnTypes());
    GetPreferences_v4(o, *w.store, w.program, someAccounts());

    EXPECT_TRUE(o.chkItemXRef.checked);
    // A missing name does not untick the box. It stays ticked with the empty entry selected, and
    // its rule still greys chkNoAddItems.
    EXPECT_EQ(o.cboItemXRef.index, 0);
    EXPECT_EQ(o.ItemXRefField, QString());
    EXPECT_FALSE(o.chkNoAddItems.enabled);
    EXPECT_TRUE(o.chkJE_Offset_Account.checked);
    EXPECT_EQ(o.cboJE_Offset_Account.index, 0);
    EXPECT_EQ(o.JEOffsetAccount, QString());
    // This list is not among those filled at start-up; the restore makes it from the accounts it
    // is given, with the empty entry in front.
    EXPECT_EQ(o.cboJE_Offset_Account.entries, QStringList{QString()} + someAccounts());
}

TEST(RestoreAdvanced, OffsetAccountSwitchWinsAndMatchesWithoutCase)
{
    // The switch text is matched without its outer blanks and in any letter case, so " suspense "
    // selects entry 2. "Nowhere" matches no account, which leaves nothing selected and the box
    // unticked: the stored tick and the stored "Checking" are not used as a fallback.
    const struct {
        QString switchValue;
        int index;
        bool ticked;
    } cases[] = {
        {QStringLiteral(" suspense "), 2, true},
        {QStringLiteral("Nowhere"), -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.switchValue.toStdString());
        SettingsWorld w;
        put(w, QStringLiteral("Advanced"), QStringLiteral("JE_OFFSET_ACCOUNT"), QStringLiteral("1"));
        put(w, QStringLiteral("Advanced"), QStringLiteral("JE_OFFSET_ACCOUNTFIELD"), QStringLiteral("Checking"));
        Options o;
        o.JEOffsetAccount = c.switchValue; // set by Init's switch pass
        // No start-up lists are needed here, because the combo is filled from the accounts passed
        // in.
        GetPreferences_v4(o, *w.store, w.program, someAccounts());
        EXPECT_EQ(o.cboJE_Offset_Account.index, c.index);
        EXPECT_EQ(o.chkJE_Offset_Account.checked, c.ticked);
        // The field keeps the switch text exactly as given, blanks and letter case included, even
        // when an entry was matched.
        EXPECT_EQ(o.JEOffsetAccount, c.switchValue);
    }
}

TEST(RestoreCheckBoxes, RulesRunInRestoreOrder)
{
    // The stored boxes contradict each other here, so the outcome depends on the order in which
    // they are restored. NoAddCust is ticked first and then cleared and greyed by MapCustAcctNo;
    // the reverse order would leave it ticked.
    SettingsWorld w;
    put(w, QStringLiteral("NoAddCust"), QStringLiteral("1"));
    put(w, QStringLiteral("MapCustAcctNo"), QStringLiteral("1"));
    put(w, QStringLiteral("InvoiceAutoAssign"), QStringLiteral("1"));
    put(w, QStringLiteral("IgnoreDups"), QStringLiteral("1"));
    put(w, QStringLiteral("eCom"), QStringLiteral("1"));
    put(w, QStringLiteral("FileType"), QStringLiteral("2"));
    Options o;
    GetPreferences(o, *w.store, w.program);

    EXPECT_FALSE(o.chkNoAddCustomers.checked);
    EXPECT_FALSE(o.chkNoAddCustomers.enabled);
    // Auto-assign came first and unticked the duplicate box; the stored 1 then ticks it again
    // without a question, before the window was first activated.
    EXPECT_TRUE(o.chkQBInvoiceAssign.checked);
    EXPECT_TRUE(o.chkIgnoreDups.checked);
    EXPECT_FALSE(o.chkDeleteDups.enabled);
    EXPECT_TRUE(w.prompter.asked().empty());
    EXPECT_TRUE(o.fraFileStructureEnabled);
    // E-commerce is on, yet the stored "2" is not taken over and the layout falls back to 0. In
    // the round trip a stored "1" is kept under the same condition.
    EXPECT_EQ(o.FileType, 0);
    EXPECT_EQ(o.optFileStructure, 0);
}

TEST(RestoreCheckBoxes, UnreadableValueIsReportedAndSkippedAlone)
{
    // The two bad values sit between good ones. "yes" is not a number, and "7" is a number but no
    // state a box can have.
    SettingsWorld w;
    put(w, QStringLiteral("FileHasFieldNames"), QStringLiteral("1"));
    put(w, QStringLiteral("NoAddCust"), QStringLiteral("yes"));
    put(w, QStringLiteral("NoAddVend"), QStringLiteral("7"));
    put(w, QStringLiteral("NoAddItem"), QStringLiteral("1"));
    put(w, QStringLiteral("eCom"), QStringLiteral("1"));
    Options o;
    // Ticked beforehand so that a skipped value can be told from one that was read as unticked.
    o.chkNoAddCustomers.checked = true;
    GetPreferences(o, *w.store, w.program);

    EXPECT_TRUE(o.chkHasFieldNames.checked);
    EXPECT_TRUE(o.chkNoAddCustomers.checked); // kept its start-up state
    EXPECT_FALSE(o.chkNoAddVendors.checked);
    // The boxes with good values are restored all the same, so one bad value does not end the
    // pass.
    EXPECT_TRUE(o.chkNoAddItems.checked);
    EXPECT_TRUE(o.chkEcom.checked);
    // Each bad value gives its own message, with a different error number. The size is asserted
    // first because the next lines index into the list.
    ASSERT_EQ(w.prompter.asked().size(), 2u);
    EXPECT_EQ(w.prompter.asked()[0].title, QStringLiteral("Error in frmVizad: Sub GetPreferences"));
    EXPECT_TRUE(w.prompter.asked()[0].text.endsWith(QStringLiteral("(Error #13)")));
    EXPECT_TRUE(w.prompter.asked()[1].text.endsWith(QStringLiteral("(Error #380)")));
}

TEST(RestoreSource, SwitchesWinOverStoredValues)
{
    // Where a switch and a stored value meet, they differ, so the result shows the source. The
    // last two switches carry no value; being present is enough to set their flags.
    SettingsWorld w({QStringLiteral("/TXN_TYPE=invoice"), QStringLiteral("/FILE_SOURCE=FILE"),
                     QStringLiteral("/TEXT_FILE=/no/such/file.csv"), QStringLiteral("/DELIMITER=pipe"),
                     QStringLiteral("/RECORD_TERM=cr/lf"), QStringLiteral("/XL_SHEET=Orders"),
                     QStringLiteral("/RECPAY2_USEJOB"), QStringLiteral("/NOREQ")});
    put(w, QStringLiteral("TxnType"), QStringLiteral("Bill"));
    put(w, QStringLiteral("FileSource"), QStringLiteral("DSN"));
    put(w, QStringLiteral("FilePath"), QStringLiteral("/data/saved.txt"));
    put(w, QStringLiteral("Delimiter"), QStringLiteral("Comma"));
    put(w, QStringLiteral("RecordTerm"), QStringLiteral("LF"));
    Options o;
    fillStartupLists(o, someTxnTypes());
    GetProgramSettings(o, *w.store, w.program);

    // The switch matches the import type in any letter case, unlike a stored type, which must
    // match exactly.
    EXPECT_EQ(o.cboTxnType.text(), QStringLiteral("Invoice"));
    EXPECT_EQ(o.optFileType, 0);
    // The switch names a file that does not exist, so it is passed over and the stored path stays.
    // The stored path itself is taken over as it is.
    EXPECT_EQ(o.txtFileName, QStringLiteral("/data/saved.txt"));
    EXPECT_EQ(o.cboDelimiter.text(), QStringLiteral("Pipe"));
    // A delimiter switch sets the character used as well as the list entry. A stored "Pipe" moves
    // the list alone, as the round trip shows, where the character stays a tab.
    EXPECT_EQ(o.FieldDelimiter, QStringLiteral("|"));
    EXPECT_EQ(o.cboNewRecChar.text(), QStringLiteral("CR/LF"));
    EXPECT_EQ(o.RecordTerminator, QStringLiteral("\r\n"));
    // The sheet from the switch is kept in a field of its own, apart from the stored sheet in
    // savedXLSheet.
    EXPECT_EQ(o.XLSheetSwitch, QStringLiteral("Orders"));
    EXPECT_TRUE(o.RecPay2);
    EXPECT_TRUE(o.NoReq);
}

TEST(RestoreSource, ImportTypeMatching)
{
    // A switch that matches no type leaves the stored one in force, and when a switch is repeated
    // the last one counts. The last row is a value with blanks that arrives as three arguments:
    // "Item", "Receipt" and "w/Bill" are joined again into one type name.
    const struct {
        QString stored;
        QStringList args;
        QString expected;
    } cases[] = {
        {QStringLiteral("invoice"), {}, QStringLiteral("Bank Statement")}, // stored: case counts
        {QString(), {}, QStringLiteral("Bank Statement")},                 // absent: first entry
        {QStringLiteral("Item Receipt w/Bill"), {}, QStringLiteral("Item Receipt w/Bill")},
        {QStringLiteral("Bill"), {QStringLiteral("/TXN_TYPE=Nothing")}, QStringLiteral("Bill")},
        {QStringLiteral("Bill"),
         {QStringLiteral("/TXN_TYPE=Bill"), QStringLiteral("/TXN_TYPE=Invoice")},
         QStringLiteral("Invoice")},
        {QString(),
         {QStringLiteral("/TXN_TYPE=Item"), QStringLiteral("Receipt"), QStringLiteral("w/Bill")},
         QStringLiteral("Item Receipt w/Bill")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.stored + u' ' + c.args.join(u' ')).toStdString());
        SettingsWorld w(c.args);
        // A null string is written as an empty value, and the restore treats it like a missing one
        // by staying on the first entry.
        put(w, QStringLiteral("TxnType"), c.stored);
        Options o;
        fillStartupLists(o, someTxnTypes());
        GetProgramSettings(o, *w.store, w.program);
        EXPECT_EQ(o.cboTxnType.text(), c.expected);
    }
}

TEST(RestoreSource, FileNameAndPageLayout)
{
    // The source decides the labels: a DSN or an .accdb file shows "Object", a workbook "Sheet",
    // and a .qif file "Field" with the sheet choice hidden. In the first row just the first equals
    // sign splits the switch, so the file name becomes "DSN=Sales"; it replaces the stored path
    // although no such file exists.
    const struct {
        QStringList args;
        QString storedPath, storedDelimiter;
        QString file, delimiter, lblDelimiter;
        bool sheetShown;
    } cases[] = {
        {{QStringLiteral("/TEXT_FILE=DSN=Sales")},
         QStringLiteral("/data/x.csv"),
         {},
         QStringLiteral("DSN=Sales"),
         QStringLiteral("Tab"),
         QStringLiteral("Object"),
         true},
        {{},
         QStringLiteral("/data/book.xlsx"),
         {},
         QStringLiteral("/data/book.xlsx"),
         QStringLiteral("Tab"),
         QStringLiteral("Sheet"),
         true},
        {{},
         QStringLiteral("/data/bank.qif"),
         {},
         QStringLiteral("/data/bank.qif"),
         QStringLiteral("Tab"),
         QStringLiteral("Field"),
         false},
        {{},
         QStringLiteral("/data/bank.qif"),
         QStringLiteral("Tab"),
         QStringLiteral("/data/bank.qif"),
         QStringLiteral("Tab"),
         QStringLiteral("Field"),
         false},
        {{},
         QStringLiteral("/data/db.accdb"),
         {},
         QStringLiteral("/data/db.accdb"),
         QStringLiteral("Tab"),
         QStringLiteral("Object"),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        SettingsWorld w(c.args);
        put(w, QStringLiteral("FilePath"), c.storedPath);
        // Most rows store an empty delimiter, which gives "Tab". The two .qif rows differ in this
        // value alone and must end up the same.
        put(w, QStringLiteral("Delimiter"), c.storedDelimiter);
        Options o;
        fillStartupLists(o, someTxnTypes());
        GetProgramSettings(o, *w.store, w.program);
        EXPECT_EQ(o.txtFileName, c.file);
        EXPECT_EQ(o.cboDelimiter.text(), c.delimiter);
        EXPECT_EQ(o.layout.lblDelimiter, c.lblDelimiter);
        EXPECT_EQ(o.layout.sheetShown, c.sheetShown);
    }
}

TEST(RestoreSource, EmptyStoredEcomBoxesTakeTheirDefaults)
{
    SettingsWorld w;
    // The discount account is stored but empty and the discount item is not stored at all, so the
    // test covers both ways of having no value. Both take the default "Online Discount".
    put(w, QStringLiteral("ItemSettings"), QStringLiteral("QB-DiscAccount"), QString());
    put(w, QStringLiteral("ItemSettings"), QStringLiteral("QB-ShipItem"), QStringLiteral("Freight"));
    put(w, QStringLiteral("ItemSettings"), QStringLiteral("QBItemType"), QStringLiteral("service"));
    Options o;
    fillStartupLists(o, someTxnTypes());
    GetProgramSettings(o, *w.store, w.program);
    EXPECT_EQ(o.txtQBDiscountAccount, QStringLiteral("Online Discount"));
    EXPECT_EQ(o.txtQBDiscountItem, QStringLiteral("Online Discount"));
    EXPECT_EQ(o.txtQBTaxItem, QStringLiteral("Online Taxes"));
    EXPECT_EQ(o.txtQBShipItem, QStringLiteral("Freight"));
    // The text box and the plain field beside it must agree, for the stored "Freight" here and for
    // the default in HandlingAccount below.
    EXPECT_EQ(o.ShipItem, QStringLiteral("Freight"));
    EXPECT_EQ(o.HandlingAccount, QStringLiteral("Online Handling"));
    // The prefix has an empty default, so unlike the other texts it stays empty when nothing is
    // stored.
    EXPECT_EQ(o.txtQBRefNoPrefix, QString());
    // Found as a row's cell names it, in any letter case.
    EXPECT_EQ(o.cboQBItemType.text(), QStringLiteral("Service"));
}
