#include "Qif.h"
#include "WorkFile.h"
#include "core/TextFile.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace hvn::qif;

const QString kTool = QStringLiteral(HVN_BINARY_DIR "/qif2csv");
const QString kHeader = QStringLiteral(
    "Account,Type,Date,Num,Payee,Memo,Category,Amount,Cleared,Split Category,Split Memo,Split Amount");

struct ToolRun {
    int exitCode = -1;
    QString err;
    bool written = false;
    QStringList lines;
};

ToolRun convert(const QString& input)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("quicken.csv"));
    QProcess p;
    p.start(kTool, {input, out});
    EXPECT_TRUE(p.waitForFinished(20000));
    ToolRun r;
    r.exitCode = p.exitCode();
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    r.written = QFile::exists(out);
    if (r.written)
        r.lines = hvn::core::splitLines(hvn::core::readTextFile(out).text);
    return r;
}

ToolRun convertText(const QByteArray& bytes, const char* name = "in.qif")
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QString::fromUtf8(name));
    QFile f(in);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    return convert(in);
}

TEST(Qif2Csv, CrLfBankRegisterBecomesOneLinePerTransactionWithPlainAmounts)
{
    const ToolRun r = convert(QStringLiteral(HVN_FIXTURES_DIR "/qif/abc.qif"));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(r.lines.size(), 8);
    EXPECT_EQ(r.lines[0], kHeader);
    EXPECT_EQ(r.lines[1], QStringLiteral(",Bank,06/17/1997,DEP,from my pillow case,my memo,Other Inc,2345.00,,,,"));
    EXPECT_EQ(r.lines[2], QStringLiteral(",Bank,08/01/1997,DEP,put in more money,this came out of my pillowcas,Other Inc,3300.00,,,,"));
    EXPECT_EQ(r.lines[4], QStringLiteral(",Bank,09/12/1997,TXFR,move a pile of money to trading acct,another memo,[Swipe Brokers],-5000.00,,,,"));
    EXPECT_EQ(r.lines[7], QStringLiteral(",Bank,11/12/1997,TXFR,hal stock,sold some stock!,[Swipe Brokers],500.00,,,,"));
}

TEST(Qif2Csv, SplitTransactionsGiveOneLinePerSplitCarryingTheirTransaction)
{
    const ToolRun r = convert(QStringLiteral(HVN_FIXTURES_DIR "/qif/cbb-export.qif"));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(r.lines.size(), 1 + 9 + 2);
    EXPECT_EQ(r.lines[1], QStringLiteral(",Bank,10/11/1997,277,AT&T/063,Phone Bill - September,Telephone,-6.19,,,,"));
    EXPECT_EQ(r.lines[2], QStringLiteral(",Bank,10/11/1997,278,BofA,VISA - September,Textbooks,-98.05,,Textbooks,Fall 1997 - Huntley,-53.30"));
    EXPECT_EQ(r.lines[3], QStringLiteral(",Bank,10/11/1997,278,BofA,VISA - September,Textbooks,-98.05,,Household,Wal-Mart,-44.75"));
    EXPECT_EQ(r.lines[9], QStringLiteral(",Bank,06/23/1997,323,Eurest Dining,,Dining-Out,-4.35,,,,"));
    EXPECT_EQ(r.lines[10], QStringLiteral(",Bank,09/29/1997,ATM,Deposit,AE paycheck + reimbursement for Orientation,Salary,193.42,,Salary,AE paycheck,143.00"));
    EXPECT_EQ(r.lines[11], QStringLiteral(",Bank,09/29/1997,ATM,Deposit,AE paycheck + reimbursement for Orientation,Salary,193.42,,Reimbursements,HMC Orientation -97,50.42"));
}

TEST(Qif2Csv, CommasAndQuotesStayInsideOneQuotedFieldAndWindows1252IsRead)
{
    QByteArray qif("!Account\nNChecking, main\nTBank\n^\n!Type:CCard\nD1/ 2'03\nT-1,234.50\nPSmith, \"Jr\"\nM\xe9t\xe9\nC*\n^\n");
    const ToolRun r = convertText(qif);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(r.lines.size(), 2);
    EXPECT_EQ(r.lines[1], QStringLiteral("\"Checking, main\",CCard,01/02/2003,,\"Smith, \"\"Jr\"\"\",\u00e9t\u00e9,,-1234.50,*,,,"));
}

TEST(Qif2Csv, NonRegisterSectionsArePassedOverAndNamed)
{
    const ToolRun r = convertText("!Type:Cat\nNFood\nE\n^\n!Type:Cash\nD12/25/2001\nT5\n^\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(r.lines.size(), 2);
    EXPECT_EQ(r.lines[1], QStringLiteral(",Cash,12/25/2001,,,,,5.00,,,,"));
    EXPECT_TRUE(r.err.contains(QStringLiteral("1 records outside"))) << r.err.toStdString();
}

TEST(Qif2Csv, MalformedInputExitsNonZeroWithTheLineAndWritesNoFile)
{
    struct Case { const char* name; QByteArray text; const char* says; };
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
    const QByteArray sgml = "OFXHEADER:100\r\nDATA:OFXSGML\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS>"
                            "<BANKACCTFROM><ACCTID>12345</BANKACCTFROM><BANKTRANLIST>"
                            "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240131120000[-5:EST]<TRNAMT>-1,020.5<FITID>1"
                            "<CHECKNUM>1001<NAME>Hill &amp; Sons, Ltd<MEMO>rent\r\n"
                            "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20240201<TRNAMT>25.00<FITID>2<NAME>Pay</STMTTRN>"
                            "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>";
    const ToolRun r = convertText(sgml, "in.ofx");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(r.lines.size(), 3);
    EXPECT_EQ(r.lines[1], QStringLiteral("12345,Bank,01/31/2024,1001,\"Hill & Sons, Ltd\",rent,,-1020.50,,,,"));
    EXPECT_EQ(r.lines[2], QStringLiteral("12345,Bank,02/01/2024,,Pay,,,25.00,,,,"));

    const ToolRun bad = convertText("<OFX><STMTTRN><DTPOSTED>2024<TRNAMT>1</STMTTRN></OFX>", "in.ofx");
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_FALSE(bad.written);
}

TEST(Qif2Csv, DatesAndAmounts)
{
    const std::vector<std::pair<const char*, const char*>> dates{
        {"6/17/97", "06/17/1997"}, {"8/ 1/97", "08/01/1997"}, {"1/ 2'03", "01/02/2003"},
        {"12/25/2001", "12/25/2001"}, {"1/1/29", "01/01/2029"}, {"2/30/97", ""}, {"x", ""}};
    for (const auto& [in, out] : dates) {
        SCOPED_TRACE(in);
        EXPECT_EQ(qifDate(QString::fromUtf8(in)), QString::fromUtf8(out));
    }
    const std::vector<std::pair<const char*, const char*>> amounts{
        {"2,345.00", "2345.00"}, {"-5,000.00", "-5000.00"}, {"1,234,567.891", "1234567.891"},
        {"12", "12.00"}, {"12,34", ""}, {"1,2345", ""}, {"", ""}, {"abc", ""}};
    for (const auto& [in, out] : amounts) {
        SCOPED_TRACE(in);
        QString got;
        const bool ok = plainAmount(QString::fromUtf8(in), got);
        EXPECT_EQ(ok ? got : QString(), QString::fromUtf8(out));
    }
}

} // namespace
