// What a hidden run writes about its rows: one field per caption on every log line whatever a
// cell holds, a remark on an imported row that is no row left out, and a connect string whose
// password never reaches the log or standard error.
#include "HiddenMachine.h"
#include "support/TempOdbc.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace hvn::batch {
namespace {

using namespace testing;

// The log's lines, its trailing line end dropped.
QStringList logLines(const QString& log)
{
    QString text = log;
    if (text.endsWith(u"\r\n"))
        text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}

// A tab or a line break inside a quoted cell is written as a blank: each row line of the log has
// one field per caption, the cell's words in its own field.
TEST(LogFields, ATabOrLineBreakInACellKeepsEveryLogLineToOneFieldPerCaption)
{
    struct Case {
        const char* name;
        QByteArray description; // as the file quotes it
        QString logged;
    };
    const std::vector<Case> cases = {
        {"a tab", "\"Blue\twidget\"", u"Blue widget"_qs},
        {"a line break", "\"Blue\r\nwidget\"", u"Blue widget"_qs},
        {"a tab and a lone line feed", "\"Blue\t\nwidget\"", u"Blue  widget"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        m.saveWizardSettings();
        const QString csv = m.csv("cells.csv", "G-1,Ann Baker,03/01/2026,Widget," + c.description + ",2,10.00\r\n");
        const Outcome o = m.hvn(csv, kFixtures + QStringLiteral("invoice_map.dat"));
        ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();

        const QStringList lines = logLines(m.onlyLog());
        ASSERT_GE(lines.size(), 2) << lines.join(u'\n').toStdString();
        const QStringList header = lines.at(0).split(u'\t');
        ASSERT_EQ(header.mid(0, 2), (QStringList{u"Date/Time"_qs, u"Status"_qs}));
        const QStringList row = lines.at(1).split(u'\t');
        ASSERT_EQ(row.size(), header.size()) << lines.at(1).toStdString();
        EXPECT_EQ(row.at(1), u"Imported"_qs);
        EXPECT_EQ(row.at(int(header.indexOf(u"Description"_qs))), c.logged);
        EXPECT_EQ(row.at(int(header.indexOf(u"Quantity"_qs))), u"2"_qs);
    }
}

// A receipt row imported with a remark is no row left out: the run exits 0 and the log's count
// keeps the remark apart from the rows not imported; a row refused still makes it 2.
TEST(LogFields, ARemarkOnAnImportedRowIsCountedApartAndTheRunExitsZero)
{
    struct Case {
        const char* name;
        QByteArray rows;
        int exitCode;
        QString count;
        bool exceptions; // the "Exceptions occurred" summary
    };
    const std::vector<Case> cases = {
        {"a smaller open quantity", "R-1,Acme Supply,03/05/2026,Widget,3,2.50,P-100\r\n", 0,
         u"Rows imported: 1 (1 with a remark). Rows not imported: 0."_qs, false},
        {"a remark and a row refused",
         "R-1,Acme Supply,03/05/2026,Widget,3,2.50,P-100\r\nR-2,Acme Supply,03/05/2026,Bad:,1,2.50,\r\n", 2,
         u"Rows imported: 1 (1 with a remark). Rows not imported: 1."_qs, true},
        {"every row as given", "R-1,Acme Supply,03/05/2026,Widget,4,2.50,P-100\r\n", 0,
         u"Rows imported: 1 (0 with a remark). Rows not imported: 0."_qs, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        m.saveWizardSettings();
        const QStringList hidden{u"/AUTORUN"_qs, u"/HIDE"_qs};
        ASSERT_EQ(m.hvn(kFixtures + u"purchase_orders.csv"_qs, kFixtures + u"purchase_order_map.dat"_qs, hidden, {},
                        u"Purchase Order"_qs)
                      .exitCode,
                  0);
        QDir(m.home + QStringLiteral("/Documents/01 Halvern Rodoredo 5.0")).removeRecursively();
        const QString path = m.dir.filePath(QStringLiteral("receipts.csv"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RefNumber,Vendor,Transaction Date,Items Item,Items Qty,Items Cost,Receive Against PO #\r\n" + c.rows);
        f.close();

        const Outcome o = m.hvn(path, kFixtures + u"item_receipt_map.dat"_qs, hidden, {}, u"Item Receipt"_qs);

        EXPECT_EQ(o.exitCode, c.exitCode) << o.err.toStdString();
        EXPECT_EQ(o.err.contains(u"some rows were not imported"_qs), c.exitCode == 2) << o.err.toStdString();
        const QString log = m.onlyLog();
        EXPECT_EQ(log.count(u"\tImported - SMALLER OPEN QTY (4, 3)\t"_qs), c.count.contains(u"(1 with") ? 1 : 0)
            << log.toStdString();
        EXPECT_TRUE(logLines(log).contains(c.count)) << log.toStdString();
        EXPECT_EQ(log.contains(u"Exceptions occurred"_qs), c.exceptions) << log.toStdString();
        EXPECT_EQ(shownColumn(m.show(u"ItemReceipt"_qs), u"RefNumber"_qs), QStringList{u"R-1"_qs});
    }
}

// An ODBC run that fails shows its connect string with the password masked, in the log and on
// standard error alike.
TEST(LogFields, AFailedOdbcRunNeverShowsThePassword)
{
    if (!hvn::testing::haveSqliteOdbc())
        GTEST_SKIP() << "the SQLite ODBC driver is not installed";
    hvn::testing::TempOdbc odbc;
    QProcessEnvironment env;
    for (const char* name : {"ODBCSYSINI", "ODBCINI"})
        env.insert(QString::fromLatin1(name), QString::fromLocal8Bit(qgetenv(name)));
    struct Case {
        const char* name;
        QString connect;
        QString secret;
        QString shown; // how the connect string reads in the reason
    };
    const std::vector<Case> cases = {
        {"a plain password", u"DSN=HvnTest;UID=ann;PWD=s3cret w0rd;"_qs, u"s3cret"_qs, u"DSN=HvnTest;UID=ann;PWD=****;"_qs},
        {"a password in braces, key in lower case", u"DSN=HvnTest;UID=ann;password={se;cr3t}"_qs, u"cr3t"_qs,
         u"DSN=HvnTest;UID=ann;password=****"_qs},
        {"a doubled brace and a ';' in the braces", u"DSN=HvnTest;PWD={ab}}cd;Zq7tail};UID=ann"_qs, u"Zq7tail"_qs,
         u"DSN=HvnTest;PWD=****;UID=ann"_qs},
        {"a password that begins as if masked", u"DSN=HvnTest;UID=ann;PWD=****Kp9x"_qs, u"Kp9x"_qs,
         u"DSN=HvnTest;UID=ann;PWD=****"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        m.saveWizardSettings();
        const Outcome o = m.hvn(c.connect, kFixtures + u"invoice_map.dat"_qs,
                                {u"/AUTORUN"_qs, u"/HIDE"_qs, u"/FILE_SOURCE=DSN"_qs, u"/XL_SHEET=NoSuchTable"_qs}, env);
        EXPECT_EQ(o.exitCode, 1) << o.err.toStdString();
        EXPECT_FALSE(o.err.contains(c.secret)) << o.err.toStdString();
        EXPECT_TRUE(o.err.contains(c.shown)) << o.err.toStdString();
        const QString log = m.onlyLog();
        EXPECT_FALSE(log.isEmpty());
        EXPECT_FALSE(log.contains(c.secret)) << log.toStdString();
        EXPECT_TRUE(log.contains(c.shown)) << log.toStdString();
    }
}

} // namespace
} // namespace hvn::batch
