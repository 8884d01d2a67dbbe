/*
 * Loads Quicken and Money exports the way the application does: loadFileGrid has the converter in
 * the program folder turn the export into a work file, and the grid is filled from that. Each test
 * makes its own QuickenEnv, whose temporary application data folder must hold nothing of the run
 * once the load ends, whether it worked or not. After a failure the tests look for a kept grid and
 * a single message naming the cause. A load that works may also leave a message, when the
 * converter had to choose a date order or passed records over.
 */
#include "sources/text/QuickenMoney.h"
#include "sources/SourceLoading.h"
#include "SourceTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace hvn;
using namespace hvn::sources;
using namespace Qt::StringLiterals;

namespace {

// An Env whose folders point at the built programs and at a temporary folder that is deleted with
// it. Passing another program folder lets a test run where there is no converter.
struct QuickenEnv : test::Env {
    QTemporaryDir appData;
    QuickenEnv(const QString& programFolder = QStringLiteral(HVN_BINARY_DIR))
    {
        ctx.programFolder = programFolder;
        ctx.appDataFolder = appData.path();
    }
    // Names a path directly in the application data folder, where a test can place a file
    // beforehand.
    QString work(const char* name) const { return appData.filePath(QString::fromUtf8(name)); }
};

// A grid with one known row; finding "kept" in it after a load shows that the failure changed
// nothing.
core::Grid oldGrid()
{
    return core::Grid::fromRows({{u"Record #"_s, u"Old"_s}, {u"1"_s, u"kept"_s}});
}

LoadOutcome load(core::Grid& fg1, const QString& file, QuickenEnv& env, LoadCaller caller = LoadCaller::Wizard)
{
    SourceOptions o;
    o.fileName = file;
    o.delimiter = FieldDelimiter::Tab; // the page's setting is not what the work file uses
    return loadFileGrid(fg1, o, caller, env.ctx);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // The file is closed when f goes out of scope, which writes out its buffer, so the bytes are
    // on disk before the converter opens the file. A failed ASSERT here leaves only this helper,
    // not the calling test.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(QuickenMoney, QifRegisterLoadsThroughTheConverterAndItsWorkFileIsDeleted)
{
    // The unattended run converts the export exactly as the wizard does.
    for (const LoadCaller caller : {LoadCaller::Wizard, LoadCaller::Batch}) {
        SCOPED_TRACE(int(caller));
        QuickenEnv env;
        core::Grid fg1 = oldGrid();
        const LoadOutcome out = load(fg1, QStringLiteral(HVN_FIXTURES_DIR "/qif/cbb-export.qif"), env, caller);
        ASSERT_EQ(out.status, LoadStatus::Loaded);
        // The outcome must hold a value, and that value must be false; an optional left unset
        // would not compare equal.
        EXPECT_EQ(out.headerBoxEnabled, std::optional<bool>(false));
        // The header and eleven records.
        ASSERT_EQ(fg1.rows(), 12);
        EXPECT_EQ(fg1.rowTexts(0).mid(0, 9), QStringList({u"Record #"_s, u"Account"_s, u"Type"_s, u"Date"_s, u"Num"_s,
                                                          u"Payee"_s, u"Memo"_s, u"Category"_s, u"Amount"_s}));
        EXPECT_EQ(fg1.rowTexts(3), QStringList({u"3"_s, QString(), u"Bank"_s, u"10/11/1997"_s, u"278"_s, u"BofA"_s,
                                                u"VISA - September"_s, u"Textbooks"_s, u"-44.75"_s, u"-98.05"_s, QString(),
                                                QString(), u"Household"_s, u"Wal-Mart"_s, u"-44.75"_s, QString()}));
        EXPECT_EQ(fg1.colKey(8), u"Amount"_s);
        // The run's private folder and work file are gone.
        EXPECT_EQ(QDir(env.appData.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        EXPECT_TRUE(env.statuses.contains(u"Please wait. Converting Quicken format for use with HVN.."_s));
        EXPECT_TRUE(env.prompter.asked().empty());
    }
}

TEST(QuickenMoney, FailedConversionSaysSoKeepsTheGridAndNeverLoadsAnOldWorkFile)
{
    QuickenEnv env;
    QTemporaryDir src;
    // The extension is in capitals, and the file must still be taken for a Quicken export.
    const QString bad = src.filePath(u"broken.QIF"_s);
    writeFile(bad, "!Type:Bank\nD99/99/99\nT1\n^\n");
    // A well-formed file under a name the load might pick up: were it read, the load would succeed
    // with stale rows instead of failing.
    writeFile(env.work("quicken.csv"), "Old,Header\r\nstale,row\r\n");
    core::Grid fg1 = oldGrid();
    EXPECT_EQ(load(fg1, bad, env).status, LoadStatus::Failed);
    EXPECT_EQ(fg1.text(1, 1), u"kept"_s);
    // Another run's file of the old fixed name is neither read nor touched.
    EXPECT_TRUE(QFile::exists(env.work("quicken.csv")));
    // The only entry left is the file placed above, so the run's own work folder is removed after
    // a failure too.
    EXPECT_EQ(QDir(env.appData.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"quicken.csv"_s});
    ASSERT_EQ(env.prompter.asked().size(), 1u);
    const core::Message& m = env.prompter.asked().front();
    EXPECT_TRUE(m.text.startsWith(u"Error converting Quicken file\r\n"_s)) << m.text.toStdString();
    // The bad date is on the second line of the export, and the message has to give that line and
    // the text as it was written.
    EXPECT_TRUE(m.text.contains(u"line 2: \"99/99/99\" is not a date"_s)) << m.text.toStdString();
    EXPECT_EQ(m.icon, core::Icon::Critical);
    EXPECT_TRUE(m.title.isEmpty());
}

TEST(QuickenMoney, OfxUsesTheMoneyWorkFileAndTexts)
{
    QuickenEnv env;
    QTemporaryDir src;
    const QString ofx = src.filePath(u"stmt.ofx"_s);
    // The inner tags have no closing tags, as OFX allows, so each value ends where the next tag
    // begins.
    writeFile(ofx, "<OFX><BANKTRANLIST><STMTTRN><DTPOSTED>20240105<TRNAMT>-3.5<NAME>Shop</STMTTRN></BANKTRANLIST></OFX>");
    core::Grid fg1;
    ASSERT_EQ(load(fg1, ofx, env).status, LoadStatus::Loaded);
    ASSERT_EQ(fg1.rows(), 2);
    // Cells 3 to 8 run from Date to Amount. 20240105 becomes 01/05/2024, and -3.5 is filled up to
    // two decimals.
    EXPECT_EQ(fg1.rowTexts(1).mid(3, 6),
              QStringList({u"01/05/2024"_s, QString(), u"Shop"_s, QString(), QString(), u"-3.50"_s}));
    EXPECT_TRUE(env.statuses.contains(u"Please wait. Converting MS-Money format for use with HVN.."_s));

    // The same path and Env are used again. One prompt in all after this second load also shows
    // that the first gave none.
    writeFile(ofx, "not a statement");
    EXPECT_EQ(load(fg1, ofx, env).status, LoadStatus::Failed);
    ASSERT_EQ(env.prompter.asked().size(), 1u);
    EXPECT_TRUE(env.prompter.asked().front().text.startsWith(u"Error converting MS-Money file"_s));
    EXPECT_EQ(QDir(env.appData.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST(QuickenMoney, MissingConverterIsNamed)
{
    QTemporaryDir empty;
    // An empty folder stands in for the program folder, so the converter cannot be started and the
    // message must give the full path where it was looked for.
    QuickenEnv env(empty.path());
    core::Grid fg1 = oldGrid();
    EXPECT_EQ(load(fg1, QStringLiteral(HVN_FIXTURES_DIR "/qif/abc.qif"), env).status, LoadStatus::Failed);
    EXPECT_EQ(fg1.text(1, 1), u"kept"_s);
    ASSERT_EQ(env.prompter.asked().size(), 1u);
    EXPECT_EQ(env.prompter.asked().front().title, u"Error in frmVizad: Function LoadQuickenMoneyFile"_s);
    EXPECT_TRUE(env.prompter.asked().front().text.contains(QDir(empty.path()).filePath(u"qif2csv"_s)));
}

// Exports loaded as the wizard loads them: fg1 holds the values the export holds.
TEST(QuickenMoney, EachExportLoadsTheValuesItHolds)
{
    // One export and the rows expected from it. The text is written under the given file name,
    // whose extension tells which format it is.
    struct Case {
        const char* name;
        const char* file;
        QByteArray text;
        std::vector<QStringList> rows; // Account, Type, Date, Num, Payee, Category, Amount, Total, Transfer,
                                       // Line Category, Line Amount, Line Transfer
    };
    // In the first case 13 cannot be a month, so the dotted dates are read day first and
    // 13.01.2024 becomes 01/13/2024. The payment of -300.00 has two splits and gives two rows,
    // -200.00 and -100.00, each repeating the total. Only the second split names an account in
    // brackets, so Line Transfer is Yes there while Transfer stays empty. The payment without
    // splits gives one row, with its own category and amount repeated as those of the line.
    const std::vector<Case> cases{
        {"split purchase, transfer, dotted dates",
         "bank.qif",
         "!Account\nNChecking\nTBank\n^\n!Type:Bank\nD13.01.2024\nT-300.00\nN501\nPHardware Co\nLSupplies\n"
         "SSupplies\n$-200.00\nS[Savings]\n$-100.00\n^\nD14.01.2024\nT-50\nN502\nPSelf\nL[Savings]\n^\n",
         {{u"Checking"_s, u"Bank"_s, u"01/13/2024"_s, u"501"_s, u"Hardware Co"_s, u"Supplies"_s, u"-200.00"_s, u"-300.00"_s,
           QString(), u"Supplies"_s, u"-200.00"_s, QString()},
          {u"Checking"_s, u"Bank"_s, u"01/13/2024"_s, u"501"_s, u"Hardware Co"_s, u"Supplies"_s, u"-100.00"_s, u"-300.00"_s,
           QString(), u"Savings"_s, u"-100.00"_s, u"Yes"_s},
          {u"Checking"_s, u"Bank"_s, u"01/14/2024"_s, u"502"_s, u"Self"_s, u"Savings"_s, u"-50.00"_s, u"-50.00"_s, u"Yes"_s,
           u"Savings"_s, u"-50.00"_s, u"Yes"_s}}},
        {"statements of two accounts and a card",
         "stmt.ofx",
         "<OFX><STMTRS><BANKACCTFROM><ACCTID>CHK</BANKACCTFROM><BANKTRANLIST><STMTTRN><DTPOSTED>20240102<TRNAMT>-1"
         "<NAME>Caf&#233;</BANKTRANLIST></STMTRS><STMTRS><BANKACCTFROM><ACCTID>SAV</BANKACCTFROM><BANKTRANLIST>"
         "<STMTTRN><DTPOSTED>20240103<TRNAMT>2<NAME>Int&eacute;r&ecirc;t</BANKTRANLIST></STMTRS><CCSTMTRS><CCACCTFROM>"
         "<ACCTID>CARD</CCACCTFROM><BANKTRANLIST><STMTTRN><DTPOSTED>20240104<TRNAMT>-3<NAME>A &amp; B"
         "</BANKTRANLIST></CCSTMTRS></OFX>",
         {{u"CHK"_s, u"Bank"_s, u"01/02/2024"_s, QString(), u"Caf\u00e9"_s, QString(), u"-1.00"_s, u"-1.00"_s, QString(),
           QString(), u"-1.00"_s, QString()},
          {u"SAV"_s, u"Bank"_s, u"01/03/2024"_s, QString(), u"Int\u00e9r\u00eat"_s, QString(), u"2.00"_s, u"2.00"_s,
           QString(), QString(), u"2.00"_s, QString()},
          {u"CARD"_s, u"CCard"_s, u"01/04/2024"_s, QString(), u"A & B"_s, QString(), u"-3.00"_s, u"-3.00"_s, QString(),
           QString(), u"-3.00"_s, QString()}}},
    };
    // Cells are fetched by column name in this order, so the columns not listed, such as Memo, are
    // not compared.
    const QStringList shown{u"Account"_s,  u"Type"_s,          u"Date"_s,        u"Num"_s,
                            u"Payee"_s,    u"Category"_s,      u"Amount"_s,      u"Total"_s,
                            u"Transfer"_s, u"Line Category"_s, u"Line Amount"_s, u"Line Transfer"_s};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuickenEnv env;
        QTemporaryDir src;
        const QString path = src.filePath(QString::fromUtf8(c.file));
        writeFile(path, c.text);
        core::Grid fg1;
        ASSERT_EQ(load(fg1, path, env).status, LoadStatus::Loaded);
        // The row counts must agree before the loop, which takes its expected row from c.rows by
        // the grid's row number less one for the header.
        ASSERT_EQ(fg1.rows(), int(c.rows.size()) + 1);
        for (int r = 1; r < fg1.rows(); ++r) {
            QStringList got;
            for (const QString& col : shown)
                got << fg1.cell(r, col);
            EXPECT_EQ(got, c.rows[r - 1]);
        }
        EXPECT_TRUE(env.prompter.asked().empty());
    }
}

// A date that reads both ways is read in the locale's order when no date of the export tells
// it, and the message after the load says so.
TEST(QuickenMoney, TheOrderOfAmbiguousDatesIsToldAfterTheLoad)
{
    // The locale has to be set before the load, since it decides how 01/02/2024 is read when no
    // other date of the export settles the order.
    qputenv("LC_ALL", "en_GB.UTF-8");
    QuickenEnv env;
    QTemporaryDir src;
    const QString qif = src.filePath(u"uk.qif"_s);
    writeFile(qif, "!Type:Bank\nD01/02/2024\nT2\n^\n");
    core::Grid fg1;
    const LoadOutcome out = load(fg1, qif, env);
    // Removed before the first ASSERT, which would leave the test at once and let the setting
    // reach the tests after it.
    qunsetenv("LC_ALL");
    ASSERT_EQ(out.status, LoadStatus::Loaded);
    EXPECT_EQ(fg1.cell(1, u"Date"_s), u"01/02/2024"_s); // 1 February, in the locale's form
    ASSERT_EQ(env.prompter.asked().size(), 1u);
    EXPECT_EQ(env.prompter.asked().front().text,
              u"How "_s + qif
                  + u" was converted:\r\nthe dates are read day first, the order of the locale en_GB: no date "_s
                    u"of the export tells the order (line 2: \"01/02/2024\" is 1 February 2024)"_s);
}

TEST(QuickenMoney, WhatTheConverterPassedOverIsToldAfterTheLoad)
{
    QuickenEnv env;
    QTemporaryDir src;
    const QString qif = src.filePath(u"mixed.qif"_s);
    writeFile(qif, "!Type:Invst\nD1/2/24\nNBuy\nT100\n^\nD1/3/24\nNSell\nT50\n^\n!Type:Bank\nD1/14/24\nT2\n^\n");
    core::Grid fg1;
    ASSERT_EQ(load(fg1, qif, env).status, LoadStatus::Loaded);
    // The header and the one bank record; the two investment records are left out, yet the load
    // still counts as Loaded.
    EXPECT_EQ(fg1.rows(), 2);
    ASSERT_EQ(env.prompter.asked().size(), 1u);
    const core::Message& m = env.prompter.asked().front();
    // The records passed over are counted by section, so two of them make one line in a single
    // message.
    EXPECT_EQ(m.text, u"Not every record of "_s + qif
                          + u" was converted:\r\n2 records of the section \"!Type:Invst\" "
                            u"passed over: only bank, cash, credit-card and other asset or "
                            u"liability registers are converted"_s);
    EXPECT_EQ(m.icon, core::Icon::Information);
}

TEST(QuickenMoney, ANulBytesErrorNamesTheExportAndTheLine)
{
    QuickenEnv env;
    QTemporaryDir src;
    const QString qif = src.filePath(u"bank.qif"_s);
    // The length is given because the text holds a NUL, at which a plain C string would end. The
    // 31 bytes run through the closing "^" line.
    writeFile(qif, QByteArray("!Type:Bank\nD1/2/24\nT5\nPAc\0me\n^\n", 31));
    core::Grid fg1 = oldGrid();
    EXPECT_EQ(load(fg1, qif, env).status, LoadStatus::Failed);
    EXPECT_EQ(fg1.text(1, 1), u"kept"_s);
    ASSERT_EQ(env.prompter.asked().size(), 1u);
    const QString& text = env.prompter.asked().front().text;
    EXPECT_TRUE(text.startsWith(u"Error converting Quicken file\r\n\r\n"_s + qif + u"\r\n"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(qif + u": line 4: the text holds a NUL byte"_s)) << text.toStdString();
    // The message must speak of the user's export, not of the work file made from it.
    EXPECT_FALSE(text.contains(u".csv"_s)) << text.toStdString();
}
