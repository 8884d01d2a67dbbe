/*
 * Checks what saving the program settings leaves behind: the bytes of settings.txt, the values in
 * the INI store and the messages shown. A save test builds a SettingsWorld, takes its Options from
 * reportModel and its facts from fixedFacts, calls SaveProgramSettings and reads the results back
 * through the world. The facts are pinned so that the report can be compared byte for byte with
 * the golden files. The two failure tests put an earlier report in place first and check that it
 * survives. The layout test calls settingsReportLines directly and looks at single lines.
 */
#include "SettingsTestSupport.h"
#include "settings/SaveSettings.h"
#include "settings/SettingsStore.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace hvn;
using namespace hvn::settings;
using namespace hvn::settings::testing;

namespace {

// The first three arguments, joined by single spaces, give the same connect string as txtFileName
// in reportModel. The password is included so that the tests can show it stays out of the output.
QStringList reportArgs()
{
    return {QStringLiteral("/TEXT_FILE=DSN=Sales;"), QStringLiteral("UID=ann;"), QStringLiteral("PWD=secret"),
            QStringLiteral("/BILLCOLROW=5"), QStringLiteral("/HIDE")};
}

ReportFacts fixedFacts()
{
    ReportFacts f;
    f.hvnVersion = versionNumberText(5, 0, 8);
    f.country = QStringLiteral("US");
    // This is a callable, not a value, so a test can swap in a session that fails.
    f.sessionVersions = [] {
        return SessionVersions{true, QStringLiteral("Test Edition 2024"), QStringLiteral("13.0"), {}, 0};
    };
    return f;
}

// The options the golden reports were written from.
Options reportModel()
{
    Options o;
    // The lists come first, because the indexes set below are positions in them.
    fillStartupLists(o, someTxnTypes());
    o.optFileType = 1;
    o.txtFileName = QStringLiteral("DSN=Sales; UID=ann; PWD=secret");
    // Position 4, counted from 0, is "Item Receipt w/Bill" in someTxnTypes.
    o.cboTxnType.index = 4;
    o.cboDelimiter.index = 1;
    o.cboNewRecChar.index = 0;
    o.cboXLSheet.entries = {QStringLiteral("Orders")};
    o.cboXLSheet.index = 0;
    o.chkHasFieldNames.checked = true;
    o.cboQBItemType.index = 1;
    // With -1 nothing is selected, although the list has two accounts, so the report also covers
    // an empty choice.
    o.cboQBAccount.index = -1;
    o.cboQBCOGSAccount.index = 0;
    o.cboQBIncomeAccount.index = 1;
    o.cboQBAssetAccount.index = 0;
    o.cboQBTaxCode.index = 0;
    // Pointers to members let one loop tick these boxes; a box not named here keeps its default
    // unless it is set above.
    for (auto b : {&Options::chkListUpdate, &Options::chkNoAddCustomers, &Options::chkNoAddEmployees, &Options::chkValidate,
                   &Options::chkVendAcctNoMap, &Options::chkExceptionFile, &Options::chkEcom, &Options::chkIgnoreDups,
                   &Options::chkTruncate, &Options::chkCustomFields, &Options::chkBillColRow, &Options::chkItemXRef,
                   &Options::chkJE_DebitCredit, &Options::chkJE_Offset_Account})
        (o.*b).checked = true;
    o.cboItemXRef.index = 1;
    // The blank first entry moves the accounts down by one, so index 4 is "Utilities:Gas", which
    // is at position 3 in someAccounts.
    o.cboJE_Offset_Account.entries = QStringList{QString()} + someAccounts();
    o.cboJE_Offset_Account.index = 4;
    o.txtQBDiscountAccount = QStringLiteral("Web Discounts");
    o.txtQBDiscountItem = QStringLiteral("Online Discount");
    o.txtQBTaxAccount = QStringLiteral("Online Taxes");
    o.txtQBTaxItem = QStringLiteral("Sales Tax Item");
    o.txtQBShipAccount = QStringLiteral("Freight");
    o.txtQBShipItem = QStringLiteral("Online Shipping");
    o.txtQBHandlingAccount = QStringLiteral("Online Handling");
    o.txtQBHandlingItem = QStringLiteral("Handling Fee");
    o.txtQBRefNoPrefix = QStringLiteral("WEB-");
    return o;
}

// Reads from the source tree, so the working directory does not matter, and without text mode, so
// line ends are compared as they are. A file that won't open is reported with EXPECT, since ASSERT
// can't be used in a function that returns a value.
QByteArray golden(const char* name)
{
    QFile f(QStringLiteral(HVN_SOURCE_DIR "/tests/settings/fixtures/") + QString::fromLatin1(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// Returns the raw file text, so a search covers section names, keys and values at once. A file
// that can't be opened gives an empty string.
QString iniText(const SettingsWorld& w)
{
    QFile f(w.iniPath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

TEST(SaveProgramSettings, FullFormMatchesGoldenAndStoresWithoutPassword)
{
    SettingsWorld w(reportArgs());
    // The report takes the layout from this stored value, so it must be there before the save;
    // optFileType in the model does not supply it.
    w.store->write(QStringLiteral("FileType"), QStringLiteral("FileType"), QStringLiteral("1"));
    Options o = reportModel();
    o.chkSaveSettings.checked = false; // bSave alone decides the full form
    ASSERT_TRUE(SaveProgramSettings(o, *w.store, w.program, true, fixedFacts()));

    EXPECT_EQ(w.reportBytes(), golden("settings-full.txt"));
    // The separator in front of the password goes with it, so the value ends at "UID=ann" without
    // a semicolon.
    EXPECT_EQ(w.store->read(QStringLiteral("FilePath"), QStringLiteral("FilePath")), QStringLiteral("DSN=Sales; UID=ann"));
    EXPECT_EQ(w.store->read(QStringLiteral("FileSource"), QStringLiteral("FileSource")), QStringLiteral("DSN"));
    // The account is stored by its text and not by its list position.
    EXPECT_EQ(w.store->read(QStringLiteral("Advanced"), QStringLiteral("JE_OFFSET_ACCOUNTFIELD")),
              QStringLiteral("Utilities:Gas"));
    EXPECT_EQ(w.store->read(QStringLiteral("NoAddCust"), QStringLiteral("NoAddCust")), QStringLiteral("1"));
    EXPECT_EQ(w.store->read(QStringLiteral("RefNoPrefix"), QStringLiteral("QB-RefNoPrefix")), QStringLiteral("WEB-"));
    // The layout is written by the options page alone.
    EXPECT_EQ(w.store->read(QStringLiteral("FileType"), QStringLiteral("FileType")), QStringLiteral("1"));
    EXPECT_FALSE(iniText(w).contains(QStringLiteral("secret")));
    EXPECT_FALSE(QString::fromUtf8(w.reportBytes()).contains(QStringLiteral("secret")));
    EXPECT_TRUE(w.prompter.asked().empty());
}

TEST(SaveProgramSettings, SaveAllSettingsTickedAlsoGivesTheFullForm)
{
    SettingsWorld w(reportArgs());
    w.store->write(QStringLiteral("FileType"), QStringLiteral("FileType"), QStringLiteral("1"));
    Options o = reportModel();
    // The box has the same effect as bSave, so the same golden file applies with bSave false.
    o.chkSaveSettings.checked = true;
    ASSERT_TRUE(SaveProgramSettings(o, *w.store, w.program, false, fixedFacts()));
    EXPECT_EQ(w.reportBytes(), golden("settings-full.txt"));
}

TEST(SaveProgramSettings, ShortFormMatchesGoldenAndLeavesTheStoreAlone)
{
    SettingsWorld w(reportArgs());
    w.store->write(QStringLiteral("FileType"), QStringLiteral("FileType"), QStringLiteral("1"));
    // Seeded with the opposite of the ticked box in the model, so that a write by the short form
    // would show as "1".
    w.store->write(QStringLiteral("NoAddCust"), QStringLiteral("NoAddCust"), QStringLiteral("0"));
    Options o = reportModel();
    o.chkSaveSettings.checked = false;
    ASSERT_TRUE(SaveProgramSettings(o, *w.store, w.program, false, fixedFacts()));

    EXPECT_EQ(w.reportBytes(), golden("settings-short.txt"));
    EXPECT_EQ(w.store->read(QStringLiteral("NoAddCust"), QStringLiteral("NoAddCust")), QStringLiteral("0"));
    EXPECT_EQ(w.store->read(QStringLiteral("TxnType"), QStringLiteral("TxnType")), QString());
}

TEST(SaveProgramSettings, SessionThatCannotAnswerLeavesStoreAndReportUntouched)
{
    SettingsWorld w;
    ReportFacts f = fixedFacts();
    // The fields are the success flag, two version texts, the error text and the error number; the
    // last two return in the message checked below.
    f.sessionVersions = [] { return SessionVersions{false, {}, {}, QStringLiteral("Session is not open"), 91}; };
    {
        // The inner block closes the file, so the old report is on disk before the save runs.
        QFile old(QDir(w.program.dataFolder).filePath(QStringLiteral("settings.txt")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier report\r\n");
    }
    const Options o = reportModel();
    EXPECT_FALSE(SaveProgramSettings(o, *w.store, w.program, true, f));

    // A transaction type is selected in the model, so an empty value here shows that the session
    // is asked before the store is written.
    EXPECT_EQ(w.store->read(QStringLiteral("TxnType"), QStringLiteral("TxnType")), QString());
    EXPECT_EQ(w.reportBytes(), QByteArray("earlier report\r\n"));
    ASSERT_EQ(w.prompter.asked().size(), 1u);
    EXPECT_EQ(w.prompter.asked()[0].title, QStringLiteral("Error in frmVizad: Sub SaveProgramSettings"));
    EXPECT_EQ(w.prompter.asked()[0].text, QStringLiteral("Line: 2 Session is not open\r\r(Error #91)"));
}

TEST(SettingsReport, LayoutLineFollowsTheStoredFileTypeAndEmptyCommandLineEndsTheReport)
{
    SettingsWorld w;
    Options o = reportModel();
    o.chkEcom.checked = true;
    // Just "1" selects separate columns. "0", a missing value and the out-of-range "2" fall back
    // to separate rows.
    const struct {
        const char* stored;
        const char* expected;
    } cases[] = {
        {"1", "eCom File Settings\tEnabled - Separate columns (fields) for each item sold"},
        {"0", "eCom File Settings\tDisabled - Separate rows (records) for each item sold"},
        {"", "eCom File Settings\tDisabled - Separate rows (records) for each item sold"},
        {"2", "eCom File Settings\tDisabled - Separate rows (records) for each item sold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        w.store->write(QStringLiteral("FileType"), QStringLiteral("FileType"), QString::fromLatin1(c.stored));
        const QStringList lines = settingsReportLines(o, *w.store, fixedFacts(), SessionVersions{}, QString(), false);
        // This must stop the test on a mismatch, because at(30) below needs a list of that length.
        ASSERT_EQ(lines.size(), 45);
        EXPECT_EQ(lines.at(30), QString::fromLatin1(c.expected));
        // An empty command line still leaves its label and tab as the last line.
        EXPECT_EQ(lines.constLast(), QStringLiteral("Command Line Parameters\t"));
        EXPECT_EQ(lines.constFirst(), QStringLiteral("HVN Version\t5.08"));
    }
}

TEST(SaveProgramSettings, StoreThatCannotBeWrittenIsReportedAndTheReportKept)
{
    SettingsWorld w;
    // A plain file sits where the store's folder would have to be, so the INI file can't be
    // created, even by a user whom permission bits would not stop.
    QFile blocker(w.dir.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SettingsStore broken(w.dir.filePath(QStringLiteral("not-a-folder/QWD_HVN5.ini")));
    {
        QFile old(QDir(w.program.dataFolder).filePath(QStringLiteral("settings.txt")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier report\r\n");
    }
    EXPECT_FALSE(SaveProgramSettings(reportModel(), broken, w.program, true, fixedFacts()));
    ASSERT_EQ(w.prompter.asked().size(), 1u);
    EXPECT_EQ(w.prompter.asked()[0].title, QStringLiteral("Error in frmVizad: Sub SaveProgramSettings"));
    // The old bytes remain, so a store failure has to be noticed before the report is replaced.
    EXPECT_EQ(w.reportBytes(), QByteArray("earlier report\r\n"));
}
