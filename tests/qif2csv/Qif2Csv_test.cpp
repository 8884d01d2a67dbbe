/*
 * Converts sample QIF and OFX exports and compares the resulting comma-separated work file, the
 * exit code and the notes with known values. Many tests go from bytes to a temporary file, from
 * there through the built tool run as a child process, and end in a ToolRun holding all that the
 * run left. The others call the converter's functions in-process, for single dates and amounts,
 * character references, overlong lines and text supplied in pieces. Notes and refusals share the
 * tool's error stream, so a test that expects silence compares that stream with an empty string.
 */
#include "Ofx.h"
#include "Qif.h"
#include "WorkFile.h"
#include "core/TextFile.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace hvn::qif;
using namespace Qt::StringLiterals;

// The macro is joined to the literal by the preprocessor, so the build must define it as a quoted
// string. The tests run the tool found in that folder, which therefore has to be built before they
// start.
const QString kTool = QStringLiteral(HVN_BINARY_DIR "/qif2csv");
// Amount is the share of one line and Total the whole transaction, so a purchase of -98.05 in two
// splits gives two lines with amounts -53.30 and -44.75 and the same total. The four "Line"
// columns describe the split, or repeat the transaction's own values when it has none.
const QString kHeader = QStringLiteral(
    "Account,Type,Date,Num,Payee,Memo,Category,Amount,Total,Cleared,Transfer,Line Category,Line Memo,Line Amount,Line Transfer");

// Everything is copied out of the run before its temporary folder disappears. The written flag is
// needed because lines is empty both for a missing work file and for an empty one.
struct ToolRun {
    int exitCode = -1;
    QString err;
    bool written = false;
    QStringList lines;
};

// Gives each run a fresh output folder, so a work file found there can only come from this run.
// The folder is deleted on return, which is why the lines are read here and not by the tests. An
// empty locale leaves the child with the environment of the test process.
ToolRun convert(const QString& input, const QString& locale = {})
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("quicken.csv"));
    QProcess p;
    // LC_ALL overrides LANG and the other LC_ variables, so setting it alone fixes the locale. The
    // system environment is the starting point because the process environment is replaced as a
    // whole, and a bare one would lose such things as the library search path.
    if (!locale.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"LC_ALL"_s, locale);
        p.setProcessEnvironment(env);
    }
    // The arguments go to the program as a list without a shell, so blanks in either path need no
    // quoting.
    p.start(kTool, {input, out});
    // An EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns one. After a timeout of 20 seconds the rest still runs, with the
    // failure already recorded.
    EXPECT_TRUE(p.waitForFinished(20000));
    ToolRun r;
    r.exitCode = p.exitCode();
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    r.written = QFile::exists(out);
    if (r.written)
        r.lines = hvn::core::splitLines(hvn::core::readTextFile(out).text);
    return r;
}

// Writes the bytes as they are, without text mode, so line ends and Windows-1252 characters reach
// the tool unchanged. The name supplies the extension, "in.ofx" for OFX input. The input folder
// lives until convert has returned, so the tool can read the file throughout its run. The library
// has a convertText of its own, taking a QString, which the tests below call by its qualified
// name.
ToolRun convertText(const QByteArray& bytes, const char* name = "in.qif", const QString& locale = {})
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QString::fromUtf8(name));
    QFile f(in);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // Closing flushes the buffered bytes; without it the tool could find a short or empty file.
    f.close();
    return convert(in, locale);
}

// None of the checked transactions is split, so each repeats its category, memo and amount in the
// "Line" columns. The account column stays empty in them.
TEST(Qif2Csv, CrLfBankRegisterBecomesOneLinePerTransactionWithPlainAmounts)
{
    const ToolRun r = convert(QStringLiteral(HVN_FIXTURES_DIR "/qif/abc.qif"));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // One line of column names and seven transactions.
    ASSERT_EQ(r.lines.size(), 8);
    EXPECT_EQ(r.lines[0], kHeader);
    EXPECT_EQ(
        r.lines[1],
        QStringLiteral(
            ",Bank,06/17/1997,DEP,from my pillow case,my memo,Other Inc,2345.00,2345.00,,,Other Inc,my memo,2345.00,"));
    EXPECT_EQ(
        r.lines[2],
        QStringLiteral(",Bank,08/01/1997,DEP,put in more money,this came out of my pillowcas,Other Inc,3300.00,3300.00,,,"
                       "Other Inc,this came out of my pillowcas,3300.00,"));
    // A transfer names its account without brackets and is marked.
    EXPECT_EQ(
        r.lines[4],
        QStringLiteral(
            ",Bank,09/12/1997,TXFR,move a pile of money to trading acct,another memo,Swipe Brokers,-5000.00,-5000.00,,Yes,"
            "Swipe Brokers,another memo,-5000.00,Yes"));
    EXPECT_EQ(
        r.lines[7],
        QStringLiteral(
            ",Bank,11/12/1997,TXFR,hal stock,sold some stock!,Swipe Brokers,500.00,500.00,,Yes,Swipe Brokers,sold some stock!,500.00,Yes"));
}

TEST(Qif2Csv, SplitTransactionsGiveOneLinePerSplitWithItsOwnCategoryAndAmount)
{
    const ToolRun r = convert(QStringLiteral(HVN_FIXTURES_DIR "/qif/cbb-export.qif"));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The column names, nine transactions, and one extra line for each of the two transactions
    // that have two splits: 1 + 9 + 2 = 12.
    ASSERT_EQ(r.lines.size(), 1 + 9 + 2);
    EXPECT_EQ(
        r.lines[1],
        QStringLiteral(
            ",Bank,10/11/1997,277,AT&T/063,Phone Bill - September,Telephone,-6.19,-6.19,,,Telephone,Phone Bill - September,-6.19,"));
    // The two splits add up to the total, -53.30 + -44.75 = -98.05. Category keeps the
    // transaction's own value, Textbooks, on both lines, while Line Category changes to Household
    // on the second.
    EXPECT_EQ(
        r.lines[2],
        QStringLiteral(
            ",Bank,10/11/1997,278,BofA,VISA - September,Textbooks,-53.30,-98.05,,,Textbooks,Fall 1997 - Huntley,-53.30,"));
    EXPECT_EQ(
        r.lines[3],
        QStringLiteral(",Bank,10/11/1997,278,BofA,VISA - September,Textbooks,-44.75,-98.05,,,Household,Wal-Mart,-44.75,"));
    EXPECT_EQ(r.lines[9], QStringLiteral(",Bank,06/23/1997,323,Eurest Dining,,Dining-Out,-4.35,-4.35,,,Dining-Out,,-4.35,"));
    // The same holds for a deposit: 143.00 + 50.42 = 193.42, and the transaction's memo is
    // repeated beside the memo of each split.
    EXPECT_EQ(
        r.lines[10],
        QStringLiteral(
            ",Bank,09/29/1997,ATM,Deposit,AE paycheck + reimbursement for Orientation,Salary,143.00,193.42,,,Salary,AE paycheck,143.00,"));
    EXPECT_EQ(
        r.lines[11],
        QStringLiteral(
            ",Bank,09/29/1997,ATM,Deposit,AE paycheck + reimbursement for Orientation,Salary,50.42,193.42,,,Reimbursements,HMC Orientation -97,50.42,"));
}

TEST(Qif2Csv, CommasAndQuotesStayInsideOneQuotedFieldAndWindows1252IsRead)
{
    // The byte E9 is "é" in Windows-1252, but followed by "t" it is not valid UTF-8, so the text
    // cannot be read correctly as UTF-8. The hex escapes end where they should because neither "t"
    // nor a backslash is a hex digit. The date has a blank before the day and an apostrophe before
    // the year, both of which must be accepted.
    QByteArray qif(
        "!Account\nNChecking, main\nTBank\n^\n!Type:CCard\nD1/ 2'03\nT-1,234.50\nPSmith, \"Jr\"\nM\xe9t\xe9\nC*\n^\n");
    const ToolRun r = convertText(qif);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(r.lines.size(), 2);
    // The account comes from the !Account block, but the type is CCard from the section heading,
    // not the block's Bank. Quotes inside a quoted field are doubled, and the amount loses its
    // thousands comma, since a comma would otherwise split the column.
    EXPECT_EQ(
        r.lines[1],
        QStringLiteral(
            "\"Checking, main\",CCard,01/02/2003,,\"Smith, \"\"Jr\"\"\",\u00e9t\u00e9,,-1234.50,-1234.50,*,,,\u00e9t\u00e9,-1234.50,"));
}

TEST(Qif2Csv, NonRegisterSectionsArePassedOverAndNamed)
{
    // The category list has one record and no transactions. Skipping it must neither fail the run
    // nor disturb the cash register that follows, and the note gives the number of records and the
    // heading, so the user can tell what was left out.
    const ToolRun r = convertText("!Type:Cat\nNFood\nE\n^\n!Type:Cash\nD12/25/2001\nT5\n^\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(r.lines.size(), 2);
    EXPECT_EQ(r.lines[1], QStringLiteral(",Cash,12/25/2001,,,,,5.00,5.00,,,,,5.00,"));
    EXPECT_TRUE(r.err.contains(QStringLiteral("1 record of the section \"!Type:Cat\" passed over"))) << r.err.toStdString();
}

// A refusal must leave no work file at all, so that half a conversion cannot be taken for a whole
// one.
TEST(Qif2Csv, MalformedInputExitsNonZeroWithTheLineAndWritesNoFile)
{
    struct Case {
        const char* name;
        QByteArray text;
        // Only a fragment of the message, since the error stream may hold more around it.
        const char* says;
    };
    const std::vector<Case> cases{
        {"not qif", "Date,Amount\r\n1/1/2020,5\r\n", "not a QIF file"},
        {"bad date", "!Type:Bank\r\nD13/45/97\r\nT5\r\n^\r\n", "line 2: \"13/45/97\" is not a date"},
        {"bad amount", "!Type:Bank\nD1/1/97\nT12,34\n^\n", "line 3: \"12,34\" is not an amount"},
        {"no amount", "!Type:Bank\nD1/1/97\nPx\n^\n", "line 2: the transaction has no amount"},
        {"unclosed", "!Type:Bank\nD1/1/97\nT5\n", "does not end with \"^\""},
        {"split amount first", "!Type:Bank\nD1/1/97\nT5\n$5\n^\n", "line 4: a split line without"},
        {"unknown code", "!Type:Bank\nD1/1/97\nZ5\n^\n", "line 3: unknown field code \"Z\""},
        {"empty", "", "not a QIF file"},
    };
    // The checks are EXPECTs, so one failing case does not hide the ones after it; the trace names
    // the case in the report.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun r = convertText(c.text);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_FALSE(r.written);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
    }
}

TEST(Qif2Csv, OfxStatementInBothForms)
{
    // Values have no end tags here, and the first transaction has none either: it is ended by the
    // next <STMTTRN>. Its posting date carries a time and a zone, of which nothing remains in the
    // 01/31/2024 of the work file. The amount -1,020.5 becomes -1020.50, and the decoded name
    // holds a comma, so it is quoted.
    const QByteArray sgml = "OFXHEADER:100\r\nDATA:OFXSGML\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS>"
                            "<BANKACCTFROM><ACCTID>12345</BANKACCTFROM><BANKTRANLIST>"
                            "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240131120000[-5:EST]<TRNAMT>-1,020.5<FITID>1"
                            "<CHECKNUM>1001<NAME>Hill &amp; Sons, Ltd<MEMO>rent\r\n"
                            "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20240201<TRNAMT>25.00<FITID>2<NAME>Pay</STMTTRN>"
                            "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>";
    const ToolRun r = convertText(sgml, "in.ofx");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(r.lines.size(), 3);
    EXPECT_EQ(r.lines[1],
              QStringLiteral("12345,Bank,01/31/2024,1001,\"Hill & Sons, Ltd\",rent,,-1020.50,-1020.50,,,,rent,-1020.50,"));
    EXPECT_EQ(r.lines[2], QStringLiteral("12345,Bank,02/01/2024,,Pay,,,25.00,25.00,,,,,25.00,"));

    // The posting date holds nothing but a year. The run must end with 1 and leave no work file.
    const ToolRun bad = convertText("<OFX><STMTTRN><DTPOSTED>2024<TRNAMT>1</STMTTRN></OFX>", "in.ofx");
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_FALSE(bad.written);
}

// The functions are called directly here, which keeps the many small cases quick and separate from
// the reading of whole exports. In the tables an empty expected text stands for a refusal.
TEST(Qif2Csv, DatesAndAmounts)
{
    // Without the second argument, slashed dates are month first. Two-digit years land in the
    // century shown, 97 in 1997 and 29 in 2029, and an apostrophe is accepted in place of the
    // second slash. A day that does not exist, such as 2/30, is refused and not carried over into
    // March, and so is an ISO date with mixed separators.
    const std::vector<std::pair<const char*, const char*>> dates{{"6/17/97", "06/17/1997"},
                                                                 {"8/ 1/97", "08/01/1997"},
                                                                 {"1/ 2'03", "01/02/2003"},
                                                                 {"12/25/2001", "12/25/2001"},
                                                                 {"1/1/29", "01/01/2029"},
                                                                 {"2/30/97", ""},
                                                                 {"x", ""},
                                                                 // Dotted dates are day first.
                                                                 {"13.01.2024", "01/13/2024"},
                                                                 {"1.2.24", "02/01/2024"},
                                                                 {"31.12.99", "12/31/1999"},
                                                                 {"01.13.2024", ""},
                                                                 // ISO dates in any order.
                                                                 {"2022-09-23", "09/23/2022"},
                                                                 {"2022/9/3", "09/03/2022"},
                                                                 {"2022-02-30", ""},
                                                                 {"2022-09/23", ""}};
    for (const auto& [in, out] : dates) {
        SCOPED_TRACE(in);
        EXPECT_EQ(qifDate(QString::fromUtf8(in)), QString::fromUtf8(out));
    }
    // The flag changes slashed dates only: 1/2/24 becomes 1 February, while the ISO and dotted
    // dates give the same result as in the table above. 12/25/2001 is refused here; the function
    // does not try the other order by itself.
    const std::vector<std::pair<const char*, const char*>> dayFirst{{"22/12/2017", "12/22/2017"},
                                                                    {"1/2/24", "02/01/2024"},
                                                                    {"12/25/2001", ""},
                                                                    {"2022-09-23", "09/23/2022"},
                                                                    {"13.01.2024", "01/13/2024"}};
    for (const auto& [in, out] : dayFirst) {
        SCOPED_TRACE(in);
        EXPECT_EQ(qifDate(QString::fromUtf8(in), true), QString::fromUtf8(out));
    }
    // OFX amounts may use a comma as the decimal sign. In "-200,00" and "1,5" the comma is
    // decimal; in "-1,020.5" a point follows, so the comma only groups thousands. "1,234,56" fits
    // neither reading and is refused.
    const std::vector<std::pair<const char*, const char*>> ofx{{"-200,00", "-200.00"},
                                                               {"1,5", "1.50"},
                                                               {"-1,020.5", "-1020.50"},
                                                               {"1,234,56", ""},
                                                               {"12", "12.00"}};
    for (const auto& [in, out] : ofx) {
        SCOPED_TRACE(in);
        QString got;
        // The conditional calls ofxAmount before it reads got, and puts an empty text in place of
        // got when the call returns false. A case expecting "" therefore passes on a refusal
        // whatever was left in got.
        EXPECT_EQ(ofxAmount(QString::fromUtf8(in), got) ? got : QString(), QString::fromUtf8(out));
    }
    // For this function commas can only group thousands, in threes, so "12,34" and "1,2345" are
    // refused. At least two decimals are written, "12" becoming "12.00", but further ones are
    // kept: "1,234,567.891" gives "1234567.891".
    const std::vector<std::pair<const char*, const char*>> amounts{{"2,345.00", "2345.00"},
                                                                   {"-5,000.00", "-5000.00"},
                                                                   {"1,234,567.891", "1234567.891"},
                                                                   {"12", "12.00"},
                                                                   {"12,34", ""},
                                                                   {"1,2345", ""},
                                                                   {"", ""},
                                                                   {"abc", ""}};
    for (const auto& [in, out] : amounts) {
        SCOPED_TRACE(in);
        QString got;
        const bool ok = plainAmount(QString::fromUtf8(in), got);
        EXPECT_EQ(ok ? got : QString(), QString::fromUtf8(out));
    }
}

// Each export holds values whose work-file lines are known; the lines are compared whole.
TEST(Qif2Csv, EachExportGivesTheValuesItHolds)
{
    // The text and the expected lines stand side by side, so a new kind of export can be added as
    // one more entry.
    struct Case {
        const char* name;
        const char* file;
        QByteArray text;
        QStringList lines; // after the column names
        // Null means that the tool must print nothing at all, not merely that no note is checked.
        const char* note = nullptr;
    };
    // The XML form, with three statements in one export. Each transaction must take the account
    // and type of the statement around it, so the <ACCTID> inside <BANKACCTTO>, the other side of
    // a transfer, must not replace SAV-2. The unknown reference &bogus; stays as written.
    const QByteArray statements
        = "<?xml version=\"1.0\"?><OFX><BANKMSGSRSV1>"
          "<STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>CHK-1</ACCTID></BANKACCTFROM><BANKTRANLIST>"
          "<STMTTRN><DTPOSTED>20240102</DTPOSTED><TRNAMT>-10.00</TRNAMT><NAME>Caf&#233; &amp; Bar</NAME></STMTTRN>"
          "</BANKTRANLIST></STMTRS></STMTTRNRS>\n"
          "<STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>SAV-2</ACCTID></BANKACCTFROM><BANKTRANLIST>"
          "<STMTTRN><DTPOSTED>20240103</DTPOSTED><TRNAMT>25</TRNAMT><NAME>Interest</NAME>"
          "<BANKACCTTO><ACCTID>NOT-THIS</ACCTID></BANKACCTTO></STMTTRN>"
          "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1>\n"
          "<CREDITCARDMSGSRSV1><CCSTMTTRNRS><CCSTMTRS><CCACCTFROM><ACCTID>CARD-3</ACCTID></CCACCTFROM><BANKTRANLIST>"
          "<STMTTRN><DTPOSTED>20240104</DTPOSTED><TRNAMT>-7.5</TRNAMT><NAME>Cr&egrave;me &#xE9;t&eacute; &bogus;</NAME></STMTTRN>"
          "</BANKTRANLIST></CCSTMTRS></CCSTMTTRNRS></CREDITCARDMSGSRSV1></OFX>";
    // The investment statement holds two entries, a stock purchase and a cash movement. The latter
    // is an ordinary <STMTTRN>, so the tag alone does not decide; what counts is the statement it
    // lies in. Both are counted in the note and only the bank transaction remains, which has no
    // end tag and is ended by that of its list.
    const QByteArray investments
        = "OFXHEADER:100\n\n<OFX><INVSTMTMSGSRSV1><INVSTMTTRNRS><INVSTMTRS><INVACCTFROM><ACCTID>BRK</INVACCTFROM>"
          "<INVTRANLIST><BUYSTOCK><INVBUY><INVTRAN><FITID>1<DTTRADE>20240105</INVTRAN></INVBUY></BUYSTOCK>"
          "<INVBANKTRAN><STMTTRN><DTPOSTED>20240106<TRNAMT>5</STMTTRN></INVBANKTRAN></INVTRANLIST></INVSTMTRS>"
          "</INVSTMTTRNRS></INVSTMTMSGSRSV1><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>CHK</BANKACCTFROM>"
          "<BANKTRANLIST><STMTTRN><DTPOSTED>20240107<TRNAMT>1<NAME>Kept</BANKTRANLIST></STMTRS></STMTTRNRS>"
          "</BANKMSGSRSV1></OFX>";
    // In the split purchase only the second split names an account in brackets, so Line Transfer
    // says Yes there while the transaction's own Transfer column stays empty. The plain transfer
    // after it has the bracketed name in its "L" line and is marked in both columns.
    const std::vector<Case> cases{
        {"statements of checking, savings and a card",
         "in.ofx",
         statements,
         {u"CHK-1,Bank,01/02/2024,,Caf\u00e9 & Bar,,,-10.00,-10.00,,,,,-10.00,"_s,
          u"SAV-2,Bank,01/03/2024,,Interest,,,25.00,25.00,,,,,25.00,"_s,
          u"CARD-3,CCard,01/04/2024,,Cr\u00e8me \u00e9t\u00e9 &bogus;,,,-7.50,-7.50,,,,,-7.50,"_s}},
        {"a split purchase and a transfer",
         "in.qif",
         "!Account\r\nNChecking\r\nTBank\r\n^\r\n!Type:Bank\r\nD13.01.2024\r\nT-300.00\r\nN501\r\nPHardware Co\r\n"
         "LSupplies\r\nSSupplies\r\nEnails\r\n$-200.00\r\nS[Savings]\r\nEset aside\r\n$-100.00\r\n^\r\n"
         "D14.01.2024\r\nT-50\r\nN502\r\nPSelf\r\nL[Savings]\r\n^\r\n",
         {u"Checking,Bank,01/13/2024,501,Hardware Co,,Supplies,-200.00,-300.00,,,Supplies,nails,-200.00,"_s,
          u"Checking,Bank,01/13/2024,501,Hardware Co,,Supplies,-100.00,-300.00,,,Savings,set aside,-100.00,Yes"_s,
          u"Checking,Bank,01/14/2024,502,Self,,Savings,-50.00,-50.00,,Yes,Savings,,-50.00,Yes"_s}},
        {"investments beside a bank statement",
         "in.ofx",
         investments,
         {u"CHK,Bank,01/07/2024,,Kept,,,1.00,1.00,,,,,1.00,"_s},
         "2 investment transactions passed over"},
        {"an investment register",
         "in.qif",
         "!Type:Invst\nD1/2/24\nNBuy\nYACME\nT100\n^\n!Type:Bank\nD1/3/24\nT2\n^\n",
         {u",Bank,01/03/2024,,,,,2.00,2.00,,,,,2.00,"_s},
         "1 record of the section \"!Type:Invst\" passed over"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun r = convertText(c.text, c.file);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // The column names are dropped, and the remaining lines are compared as a list, so a
        // surplus or missing line fails as well as a wrong one.
        EXPECT_EQ(r.lines.mid(1), c.lines);
        if (c.note)
            EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.note))) << r.err.toStdString();
        else
            EXPECT_EQ(r.err, QString());
    }
}

// The order of day and month is the whole export's: what its dates allow, else the locale's, and
// the notes say which where a date reads both ways.
TEST(Qif2Csv, DatesAreReadInTheOrderTheExportOrTheLocaleGives)
{
    // The locale works twice in these cases: it can settle the order in which dates are read, and
    // it sets the form in which they are written. The expected dates therefore differ in form from
    // case to case.
    struct Case {
        const char* name;
        QByteArray dates; // "D" lines of one register, one transaction each
        QString locale;
        QStringList read; // the work file's dates, in the locale's own form; empty: refused
        const char* says; // in the notes, or the refusal; "" for no note
    };
    // One date can decide for all, even for those before it: 22 cannot be a month, so the
    // 01/02/2018 read earlier is 1 February and is written 02/01/2018 for en_US. The order can
    // thus not be settled at the first date. A note is expected only where the reader might be
    // misled, so none appears when every date can be read in one way or the order is the locale's
    // own and the dates confirm it.
    const std::vector<Case> cases{
        {"ISO dates", "D2022-09-23\nD2022-10-01\n", u"en_US.UTF-8"_s, {u"09/23/2022"_s, u"10/01/2022"_s}, ""},
        {"a day above 12 first: day first throughout",
         "D01/02/2018\nD22/12/2017\n",
         u"en_US.UTF-8"_s,
         {u"02/01/2018"_s, u"12/22/2017"_s},
         "the dates are read day first: line 5 holds \"22/12/2017\", which cannot be month first (line 2: \"01/02/2018\" is "
         "1 February 2018)"},
        {"a day above 12 second: month first in a day-first locale",
         "D12/25/2001\nD01/02/2002\n",
         u"en_GB.UTF-8"_s,
         {u"25/12/2001"_s, u"02/01/2002"_s},
         "the dates are read month first: line 2 holds \"12/25/2001\""},
        {"month first by the dates in a month-first locale: nothing to tell",
         "D12/25/2001\nD01/02/2002\n",
         u"en_US.UTF-8"_s,
         {u"12/25/2001"_s, u"01/02/2002"_s},
         ""},
        {"ambiguous throughout, en_GB",
         "D01/02/2024\nD03/04'24\n",
         u"en_GB.UTF-8"_s,
         {u"01/02/2024"_s, u"03/04/2024"_s},
         "the dates are read day first, the order of the locale en_GB: no date of the export tells the order"},
        {"ambiguous throughout, en_US",
         "D01/02/2024\n",
         u"en_US.UTF-8"_s,
         {u"01/02/2024"_s},
         "the dates are read month first, the order of the locale en_US"},
        // Locales whose short form starts with the year: their long form orders day and month.
        {"ambiguous throughout, fr_CA",
         "D01/02/2024\n",
         u"fr_CA.UTF-8"_s,
         {u"2024-02-01"_s},
         "the dates are read day first, the order of the locale fr_CA"},
        {"ambiguous throughout, en_CA",
         "D01/02/2024\n",
         u"en_CA.UTF-8"_s,
         {u"2024-01-02"_s},
         "the dates are read month first, the order of the locale en_CA"},
        // A locale the program does not know is named as the variable gives it.
        {"ambiguous throughout, an unknown locale",
         "D01/02/2024\n",
         u"en_UK.UTF-8"_s,
         {u"01/02/2024"_s},
         "the dates are read month first, the order of the locale \"en_UK.UTF-8\", unknown, read as en_US"},
        {"ambiguous throughout, no_NO",
         "D01/02/2024\n",
         u"no_NO.UTF-8"_s,
         {u"01.02.2024"_s},
         "the dates are read day first, the order of the locale nb_NO: no date"},
        {"no date reads two ways", "D05/05/2024\nD2024-01-02\n", u"en_GB.UTF-8"_s, {u"05/05/2024"_s, u"02/01/2024"_s}, ""},
        {"dates that fit no one order",
         "D22/12/2017\nD12/25/2017\n",
         u"en_US.UTF-8"_s,
         {},
         "line 5: \"12/25/2017\" is not a date (the dates are read day first: line 2 holds \"22/12/2017\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray qif = "!Type:Bank\n";
        // Splitting leaves an empty piece after the last line end, which would otherwise become a
        // transaction without a date.
        for (const QByteArray& d : c.dates.split('\n'))
            if (!d.isEmpty())
                qif += d + "\nT1\n^\n";
        const ToolRun r = convertText(qif, "in.qif", c.locale);
        EXPECT_EQ(r.exitCode, c.read.isEmpty() ? 1 : 0) << r.err.toStdString();
        QStringList read;
        // The date is the third column. Cutting at plain commas works because the account is empty
        // and the type is Bank, so no quoted field comes before it. After a refusal there are no
        // lines and the list stays empty, as the case expects.
        for (const QString& l : r.lines.mid(1))
            read << l.section(u',', 2, 2);
        EXPECT_EQ(read, c.read);
        if (*c.says)
            EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        else
            EXPECT_EQ(r.err, QString());
    }
}

TEST(Qif2Csv, ALineLongerThanAnyExportHoldsIsRefusedNamingIt)
{
    // Ten characters over the limit suffice, as the "M" or the tag in front only adds to the
    // length.
    const QString memo = QString(kMaxLineLength + 10, u'x');
    // The second text has neither a line end nor an end tag after the long name, so the limit must
    // also stop a value that never finishes.
    for (const QString& text : {u"!Type:Bank\nD1/2/24\nT5\nM"_s + memo + u"\n^\n"_s,
                                u"<OFX><STMTRS><BANKTRANLIST><STMTTRN><DTPOSTED>20240101<TRNAMT>3<NAME>"_s + memo}) {
        const Conversion c = hvn::qif::convertText(text);
        EXPECT_FALSE(c.ok);
        // Only the start of the message goes into the report, which stays readable even if the
        // message should be very long.
        EXPECT_TRUE(c.error.contains(u"of more than 1048576 characters"_s)) << c.error.left(200).toStdString();
    }
    const Conversion c = hvn::qif::convertText(u"!Type:Bank\nD1/2/24\nT5\nM"_s + memo + u"\n^\n"_s);
    EXPECT_TRUE(c.error.startsWith(u"line 4: "_s)) << c.error.left(80).toStdString();
}

TEST(Qif2Csv, ANulByteIsRefusedNamingTheExportAndItsLine)
{
    // The file is written here and not through convertText because the expected message contains
    // its full path, which that helper keeps to itself.
    QTemporaryDir dir;
    const QString in = dir.filePath(u"bank.qif"_s);
    QFile f(in);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The length is passed because the text has a NUL in the payee: measured as a C string it
    // would end after "PAc", and the byte under test would never reach the file.
    f.write(QByteArray("!Type:Bank\r\nD1/2/24\r\nT5\r\nPAc\0me\r\n^\r\n", 37));
    f.close();
    const ToolRun r = convert(in);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.written);
    EXPECT_TRUE(r.err.startsWith(u"qif2csv: "_s + in + u": line 4: the text holds a NUL byte"_s)) << r.err.toStdString();
}

TEST(Qif2Csv, TheTextReadInPiecesGivesTheSameLines)
{
    // The line ends are mixed on purpose, CR LF first and CR alone later. When a piece ends in CR,
    // the reader must wait for the next one to know whether an LF belongs to it; otherwise one
    // line end would count as two.
    const QString qif = u"!Type:Bank\r\nD1/2/24\r\nT5\r\nPOne\r\n^\r\nD1/3/24\rT6\rPTwo\r^\n"_s;
    const QString ofx = u"<OFX><STMTRS><ACCTID>A<BANKTRANLIST><STMTTRN><DTPOSTED>20240101<TRNAMT>3<NAME>X &amp; Y"
                        u"</STMTTRN></BANKTRANLIST></STMTRS></OFX>"_s;
    for (const QString& text : {qif, ofx}) {
        SCOPED_TRACE(text.toStdString());
        // The conversion in one go is the reference; the pieces must give the same fields.
        const Conversion whole = hvn::qif::convertText(text);
        ASSERT_TRUE(whole.ok) << whole.error.toStdString();
        // One character a piece: every line end and tag falls between pieces somewhere.
        qsizetype at = 0;
        // Hands out the next character and returns false once the text is used up. The position
        // lives outside the lambda and is captured by reference, so it advances from call to call
        // and starts at 0 again for the next text.
        const PieceSource pieces = [&](QString& piece) {
            if (at >= text.size())
                return false;
            piece = text.mid(at++, 1);
            return true;
        };
        std::vector<RegisterLine> lines;
        // Each line is copied into the vector, as the reference is only relied on during the call.
        const LineSink sink = [&](const RegisterLine& l) { lines.push_back(l); };
        // The QIF text starts with "!" and the OFX text with "<", so the first character picks the
        // converter.
        const Conversion split = text.startsWith(u'!') ? convertQif(pieces, sink) : convertOfx(pieces, sink);
        ASSERT_TRUE(split.ok) << split.error.toStdString();
        // The sizes must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(lines.size(), whole.lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(fieldsOf(lines[i]), fieldsOf(whole.lines[i]));
    }
}

TEST(Qif2Csv, CharacterReferences)
{
    // What cannot be decoded stays as written: unknown names, numbers that are empty, malformed or
    // zero, and a lone ampersand. Decoding makes a single pass, so "&amp;amp;" becomes "&amp;" and
    // not "&". The reference 128512 lies beyond 16 bits and needs two QChars in the result.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"Caf&#233;", "Caf\u00e9"},
        {"&#xE9;&#XE9;", "\u00e9\u00e9"},
        {"&eacute;&Eacute;&nbsp;", "\u00e9\u00c9\u00a0"},
        {"A &amp; B &lt;C&gt; &quot;&apos;", "A & B <C> \"'"},
        {"&#128512;", "\U0001F600"},
        {"&euro;5", "\u20ac5"},
        {"&bogus; &#; &#xZZ; &#0; & alone", "&bogus; &#; &#xZZ; &#0; & alone"},
        {"&amp;amp;", "&amp;"}};
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(decodeReferences(QString::fromUtf8(in)), QString::fromUtf8(out));
    }
}

} // namespace
