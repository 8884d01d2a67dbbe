// Quicken and Money exports in hidden runs, read back from the company file: what the export
// holds is what the books get, and two runs at once each keep to their own export.
#include "HiddenMachine.h"

#include <QElapsedTimer>

namespace hvn::batch {
namespace {

using namespace testing;
using namespace Qt::StringLiterals;

// A check per transaction, an expense line per split line: one map for both. A register's
// payments are negative; the formula (one operator kind, a column first) turns the sign.
const QByteArray kCheckMap = "[HVN 4.0 Map]\r\nRefNumber,Num\r\nBank Account,Account\r\nPayee,Payee\r\n"
                             "Transaction Date,Date\r\nExpenses Account,Line Category\r\n"
                             "Expenses Amount,Formula:=[Amount]-[Amount]-[Amount]\r\nExpenses Memo,Line Memo\r\n";
// The natural map of a type that takes each row as one transaction: Amount is the row's own.
const QByteArray kStatementMap = "[HVN 4.0 Map]\r\nBank Account,Account\r\nTransaction Date,Date\r\nPayee,Payee\r\n"
                                 "Chk No.,Num\r\nAccount,Line Category\r\nAmount,Amount\r\nMemo,Line Memo\r\n";
const QByteArray kSplitPurchase
    = "!Account\nNChecking\nTBank\n^\n!Type:Bank\nD13.01.2024\nT-300.00\nN501\nPHardware Co\nLSupplies\n"
      "SSupplies\nEnails\n$-200.00\nS[Savings]\nEset aside\n$-100.00\n^\nD14.01.2024\nT-50\nN502\nPSelf\nL[Savings]\n^\n";

// The named columns of every line of a company-file listing, joined by '|'.
QStringList listed(const QString& listing, const QStringList& columns)
{
    const std::vector<QStringList> rows = csvRows(listing);
    QStringList out;
    if (rows.empty())
        return out;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        QStringList cells;
        for (const QString& c : columns)
            cells << rows[r].value(int(rows.front().indexOf(c)));
        out << cells.join(u'|');
    }
    return out;
}

// A register of n checks numbered prefix-1...; each pays its own payee.
QByteArray checks(const QString& prefix, int n)
{
    QByteArray q = "!Account\nNChecking\nTBank\n^\n!Type:Bank\n";
    for (int i = 1; i <= n; ++i)
        q += u"D1/%1/24\nT-%2.00\nN%3-%2\nP%3 payee %2\nLOffice\n^\n"_s.arg(1 + i % 28).arg(i).arg(prefix).toUtf8();
    return q;
}

} // namespace

TEST(QuickenRun, TheBooksGetTheValuesTheExportHolds)
{
    struct Case {
        const char* name;
        const char* file;
        QByteArray text;
        QString type;
        QByteArray map;
        QString kind;         // the listing read back
        QStringList columns;  // its columns compared
        QStringList records;  // what it must hold, in its order
        QString logSays = {}; // a line of the batch log
    };
    const std::vector<Case> cases{
        {"a split purchase is one check of its total, a transfer books to its account",
         "bank.qif",
         kSplitPurchase,
         u"Check"_s,
         kCheckMap,
         u"Check"_s,
         {u"RefNumber"_s, u"TxnDate"_s, u"PayeeName"_s, u"TotalAmount"_s, u"ExpenseLine.AccountName"_s,
          u"ExpenseLine.Amount"_s},
         {u"501|2024-01-13|Hardware Co|300.00|Supplies|200.00"_s, u"501|2024-01-13|Hardware Co|300.00|Savings|100.00"_s,
          u"502|2024-01-14|Self|50.00|Savings|50.00"_s}},
        {"a split purchase in a bank statement: a check per split line, 300.00 out, not twice that",
         "bank.qif",
         kSplitPurchase,
         u"Bank Statement"_s,
         kStatementMap,
         u"Check"_s,
         {u"RefNumber"_s, u"PayeeName"_s, u"TotalAmount"_s, u"ExpenseLine.AccountName"_s},
         {u"501|Hardware Co|200.00|Supplies"_s, u"501|Hardware Co|100.00|Savings"_s, u"502|Self|50.00|Savings"_s}},
        {"payees with character references",
         "stmt.ofx",
         "<OFX><STMTRS><BANKACCTFROM><ACCTID>CHK</BANKACCTFROM><BANKTRANLIST><STMTTRN><DTPOSTED>20240102<TRNAMT>-1"
         "<NAME>Caf&#233; &amp; Bar</BANKTRANLIST></STMTRS><CCSTMTRS><CCACCTFROM><ACCTID>CARD</CCACCTFROM><BANKTRANLIST>"
         "<STMTTRN><DTPOSTED>20240104<TRNAMT>-3<NAME>Cr&egrave;merie</BANKTRANLIST></CCSTMTRS></OFX>",
         u"Vendor List"_s,
         "[HVN 4.0 Map]\r\nVendor Name,Payee\r\n",
         u"Vendor"_s,
         {u"FullName"_s},
         {u"Caf\u00e9 & Bar"_s, u"Cr\u00e8merie"_s}},
        {"investment records passed over are named in the batch log",
         "mixed.qif",
         "!Type:Invst\nD1/2/24\nNBuy\nT100\n^\n!Type:Bank\nD1/4/24\nT2\nPKept Payee\n^\n",
         u"Vendor List"_s,
         "[HVN 4.0 Map]\r\nVendor Name,Payee\r\n",
         u"Vendor"_s,
         {u"FullName"_s},
         {u"Kept Payee"_s},
         u"1 record of the section \"!Type:Invst\" passed over"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        m.saveWizardSettings();
        const QString source = writeBytes(m, c.file, c.text);
        const QString map = writeBytes(m, "map.dat", c.map);
        const Outcome o = m.hvn(source, map, {u"/AUTORUN"_s, u"/HIDE"_s}, {}, c.type);
        ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
        EXPECT_EQ(listed(m.show(c.kind), c.columns), c.records);
        EXPECT_EQ(m.booksProblems(), QString());
        const QString log = m.onlyLog();
        if (!c.logSays.isEmpty()) {
            EXPECT_TRUE(log.contains(c.logSays)) << log.toStdString();
            EXPECT_TRUE(o.err.contains(c.logSays)) << o.err.toStdString();
        }
        // No account is named after a transfer's brackets.
        EXPECT_FALSE(m.show(u"Account"_s).contains(u"[Savings]"_s));
    }
}

// Two users' schedulers are not needed for this: one user, one data folder, two runs at once.
TEST(QuickenRun, TwoRunsAtOnceEachImportOnlyTheirOwnExport)
{
    constexpr int kRecords = 300;
    Machine m;
    m.saveWizardSettings();
    const QString map = writeBytes(m, "map.dat", kCheckMap);
    const QString other = m.dir.filePath(u"other.db"_s);
    ASSERT_EQ(runProgram(kCompanyTool, {u"new"_s, other}, m.environment()).exitCode, 0);
    struct Run {
        QString prefix, export_, company;
        QProcess process;
    };
    Run runs[2];
    runs[0].prefix = u"A"_s;
    runs[0].company = m.company;
    runs[1].prefix = u"B"_s;
    runs[1].company = other;
    for (Run& r : runs) {
        r.export_ = writeBytes(m, r.prefix == u"A" ? "a.qif" : "b.qif", checks(r.prefix, kRecords));
        r.process.setProcessEnvironment(m.environment());
        r.process.setProgram(kHvn);
        r.process.setArguments({u"/AUTORUN"_s, u"/HIDE"_s, u"/TEXT_FILE="_s + r.export_, u"/MAP_FILE="_s + map,
                                u"/TXN_TYPE=Check"_s, u"/QB_COMPANY_PATH="_s + r.company});
    }
    for (Run& r : runs)
        r.process.start();
    for (Run& r : runs) {
        ASSERT_TRUE(r.process.waitForFinished(120000));
        EXPECT_EQ(r.process.exitCode(), 0) << r.process.readAllStandardError().toStdString();
    }
    for (const Run& r : runs) {
        SCOPED_TRACE(r.prefix.toStdString());
        const QStringList refs = listed(runProgram(kCompanyTool, {u"show"_s, r.company, u"Check"_s}, m.environment()).out,
                                        {u"RefNumber"_s});
        ASSERT_EQ(refs.size(), kRecords);
        for (const QString& ref : refs)
            ASSERT_TRUE(ref.startsWith(r.prefix + u'-')) << ref.toStdString();
    }
    // Each run wrote a log of its own, even in the same second.
    EXPECT_EQ(m.batchLogs().size(), 2);
}

} // namespace hvn::batch
