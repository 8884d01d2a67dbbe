// Hidden runs under the user's regional settings: the invoice dates and amounts of a file written
// the way each locale writes them are read as that locale means them, read back from the company
// file, and the books add up.
#include "HiddenMachine.h"
#include "RunCases.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace hvn::batch {
namespace {

using namespace testing;

struct LocaleRun {
    const char* name;
    QStringList environment; // "VARIABLE=value"
    QByteArray rows;         // under the invoice file's header
};

// What every run must store: G-1 dated 3 February with a line of 20.00 and one of -5.00, G-2
// dated 13 January for 1,234.50, G-3 in the ISO and the long forms every locale reads.
const QStringList kStored = {
    u"G-1|Zed Traders|2026-02-03|-5.00"_qs, u"G-1|Zed Traders|2026-02-03|20.00"_qs, u"G-2|Zed Traders|2026-01-13|1234.50"_qs,
    u"G-3|Zed Traders|2026-02-03|7.00"_qs,  u"G-4|Zed Traders|2026-03-05|1.00"_qs,
};

const LocaleRun kRuns[] = {
    {"en_US",
     {u"LANG=en_US.UTF-8"_qs},
     "G-1,Zed Traders,02/03/2026,Widget,W,2,$10.00\r\n"
     "G-1,Zed Traders,02/03/2026,Widget,W,1,$-5.00\r\n"
     "G-2,ZED TRADERS,01/13/2026,Widget,W,1,\"$1,234.50\"\r\n"
     "G-3,zed traders,2026-02-03,Widget,W,1,7\r\n"
     "G-4,Zed Traders,5 March 2026,Widget,W,1,1.00\r\n"},
    {"en_GB",
     {u"LANG=en_GB.UTF-8"_qs},
     "G-1,Zed Traders,03/02/2026,Widget,W,2,£10.00\r\n"
     "G-1,Zed Traders,03/02/2026,Widget,W,1,£-5.00\r\n"
     "G-2,ZED TRADERS,13/01/2026,Widget,W,1,\"£1,234.50\"\r\n"
     "G-3,zed traders,2026-02-03,Widget,W,1,7\r\n"
     "G-4,Zed Traders,5 March 2026,Widget,W,1,1.00\r\n"},
    {"en_AU",
     {u"LANG=en_AU.UTF-8"_qs},
     "G-1,Zed Traders,3/2/26,Widget,W,2,A$10.00\r\n"
     "G-1,Zed Traders,3/2/26,Widget,W,1,$-5.00\r\n"
     "G-2,ZED TRADERS,13/1/2026,Widget,W,1,\"A$1,234.50\"\r\n"
     "G-3,zed traders,2026-02-03,Widget,W,1,7\r\n"
     "G-4,Zed Traders,5 March 2026,Widget,W,1,1.00\r\n"},
    {"de_DE",
     {u"LANG=de_DE.UTF-8"_qs},
     "G-1,Zed Traders,03.02.2026,Widget,W,2,\"10,00 €\"\r\n"
     "G-1,Zed Traders,03.02.2026,Widget,W,1,\"-5,00 €\"\r\n"
     "G-2,ZED TRADERS,13.01.2026,Widget,W,1,\"1.234,50\"\r\n"
     "G-3,zed traders,2026-02-03,Widget,W,1,7\r\n"
     "G-4,Zed Traders,5 March 2026,Widget,W,1,\"1,00\"\r\n"},
    // The short forms start with the year; the long forms order slashed dates: day first in
    // French, month first in Canadian English.
    {"en_CA",
     {u"LANG=en_CA.UTF-8"_qs},
     "G-1,Zed Traders,02/03/2026,Widget,W,2,CA$10.00\r\n"
     "G-1,Zed Traders,02/03/2026,Widget,W,1,$-5.00\r\n"
     "G-2,ZED TRADERS,01/13/2026,Widget,W,1,\"$1,234.50\"\r\n"
     "G-3,zed traders,2026-02-03,Widget,W,1,7\r\n"
     "G-4,Zed Traders,5 March 2026,Widget,W,1,1.00\r\n"},
    {"fr_CA",
     {u"LANG=fr_CA.UTF-8"_qs},
     "G-1,Zed Traders,03/02/2026,Widget,W,2,\"10,00 $\"\r\n"
     "G-1,Zed Traders,03/02/2026,Widget,W,1,\"-5,00 $\"\r\n"
     "G-2,ZED TRADERS,13/01/2026,Widget,W,1,\"1234,50\"\r\n"
     "G-3,zed traders,2026-02-03,Widget,W,1,7\r\n"
     "G-4,Zed Traders,5 March 2026,Widget,W,1,\"1,00\"\r\n"},
    // A locale the program does not know gives the US forms (and says so, below).
    {"en_UK",
     {u"LANG=en_UK.UTF-8"_qs},
     "G-1,Zed Traders,02/03/2026,Widget,W,2,$10.00\r\n"
     "G-1,Zed Traders,02/03/2026,Widget,W,1,$-5.00\r\n"
     "G-2,ZED TRADERS,01/13/2026,Widget,W,1,\"$1,234.50\"\r\n"
     "G-3,zed traders,2026-02-03,Widget,W,1,7\r\n"
     "G-4,Zed Traders,5 March 2026,Widget,W,1,1.00\r\n"},
    // Each part from its own category: British dates, US amounts.
    {"LC_TIME en_GB",
     {u"LANG=en_US.UTF-8"_qs, u"LC_TIME=en_GB.UTF-8"_qs},
     "G-1,Zed Traders,03/02/2026,Widget,W,2,$10.00\r\n"
     "G-1,Zed Traders,03/02/2026,Widget,W,1,-$5.00\r\n"
     "G-2,ZED TRADERS,13/01/2026,Widget,W,1,\"1,234.50\"\r\n"
     "G-3,zed traders,2026-02-03,Widget,W,1,7\r\n"
     "G-4,Zed Traders,5 March 2026,Widget,W,1,1.00\r\n"},
    // LC_ALL over LANG.
    {"LC_ALL de_DE",
     {u"LANG=en_US.UTF-8"_qs, u"LC_ALL=de_DE.UTF-8"_qs},
     "G-1,Zed Traders,3.2.2026,Widget,W,2,\"10,00\"\r\n"
     "G-1,Zed Traders,3.2.2026,Widget,W,1,\"(5,00 €)\"\r\n"
     "G-2,ZED TRADERS,13.1.2026,Widget,W,1,\"1.234,50 €\"\r\n"
     "G-3,zed traders,2026-02-03,Widget,W,1,7\r\n"
     "G-4,Zed Traders,5 March 2026,Widget,W,1,\"1,00\"\r\n"},
};

TEST(RegionalRun, InvoicesReadTheirDatesAndAmountsAsTheLocaleWritesThem)
{
    for (const LocaleRun& run : kRuns) {
        SCOPED_TRACE(run.name);
        Machine m;
        m.saveWizardSettings();
        QProcessEnvironment env;
        for (const QString& v : run.environment)
            env.insert(v.section(u'=', 0, 0), v.section(u'=', 1));
        const QString csv = m.csv("invoices.csv", run.rows);
        const Outcome o = m.hvn(csv, kFixtures + QStringLiteral("invoice_map.dat"), {u"/AUTORUN"_qs, u"/HIDE"_qs}, env);
        ASSERT_EQ(o.exitCode, 0) << o.err.toStdString() << m.onlyLog().toStdString();
        EXPECT_EQ(loggedStatuses(m.onlyLog()), QStringList(5, u"Imported"_qs));
        EXPECT_EQ(m.listing(u"Invoice"_qs, {u"RefNumber"_qs, u"CustomerName"_qs, u"TxnDate"_qs, u"ItemLine.Amount"_qs}),
                  kStored);
        EXPECT_EQ(m.listing(u"Customer"_qs, {u"FullName"_qs}), QStringList{u"Zed Traders"_qs});
        EXPECT_EQ(m.booksProblems(), QString());
    }
}

// A locale variable naming a locale the program does not know is said once, in the batch log
// and on standard error, with the order the dates were read in.
TEST(RegionalRun, AnUnknownLocaleIsSaidOnceWithTheOrderUsed)
{
    for (const QString& lang : {u"en_UK.UTF-8"_qs, u"xx_YY.UTF-8"_qs}) {
        SCOPED_TRACE(lang.toStdString());
        Machine m;
        m.saveWizardSettings();
        QProcessEnvironment env;
        env.insert(u"LANG"_qs, lang);
        const QString csv = m.csv("invoices.csv", "G-1,Zed Traders,03/02/2026,Widget,W,1,10.00\r\n");
        const Outcome o = m.hvn(csv, kFixtures + QStringLiteral("invoice_map.dat"), {u"/AUTORUN"_qs, u"/HIDE"_qs}, env);
        ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
        const QString notice
            = u"LANG names the locale \""_qs + lang
            + u"\", which this program does not know: dates are read month first (03/02/2026 is 2 March 2026)"_qs;
        EXPECT_EQ(m.onlyLog().count(notice), 1) << m.onlyLog().toStdString();
        EXPECT_EQ(o.err.count(notice), 1) << o.err.toStdString();
        EXPECT_EQ(m.listing(u"Invoice"_qs, {u"RefNumber"_qs, u"TxnDate"_qs}), QStringList{u"G-1|2026-03-02"_qs});
    }
    // A locale it knows says nothing.
    Machine m;
    m.saveWizardSettings();
    const QString csv = m.csv("invoices.csv", "G-1,Zed Traders,03/02/2026,Widget,W,1,10.00\r\n");
    const Outcome o = m.hvn(csv, kFixtures + QStringLiteral("invoice_map.dat"));
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_FALSE(m.onlyLog().contains(u"does not know"_qs)) << m.onlyLog().toStdString();
}

// The validation of a hidden run reads the cells by the same settings: each locale refuses a
// date and an amount it does not write before anything is written.
TEST(RegionalRun, TheValidationRefusesWhatTheLocaleDoesNotWrite)
{
    struct Refusal {
        const char* lang;
        QByteArray date, amount; // a date and an amount the locale does not write
    };
    const Refusal cases[] = {
        {"en_US.UTF-8", "13/01/2026", "£10.00"},     {"en_GB.UTF-8", "01/13/2026", "€10.00"},
        {"en_AU.UTF-8", "1/13/2026", "£10.00"},      {"en_CA.UTF-8", "13/01/2026", "£10.00"},
        {"fr_CA.UTF-8", "01/13/2026", "\"£10,00\""}, {"de_DE.UTF-8", "01/13/2026", "\"£10,00\""},
        {"en_UK.UTF-8", "13/01/2026", "£10.00"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.lang);
        Machine m;
        m.saveWizardSettings();
        QProcessEnvironment env;
        env.insert(u"LANG"_qs, QString::fromLatin1(c.lang));
        const QString csv = m.csv("invoices.csv", "G-1,Zed Traders,2026-02-03,Widget,W,1,7\r\n"
                                                  "G-2,Zed Traders,"
                                                      + c.date
                                                      + ",Widget,W,1,7\r\n"
                                                        "G-3,Zed Traders,2026-02-03,Widget,W,1,"
                                                      + c.amount + "\r\n");
        const Outcome o = m.hvn(csv, kFixtures + QStringLiteral("invoice_map.dat"), {u"/AUTORUN"_qs, u"/HIDE"_qs}, env);
        EXPECT_EQ(o.exitCode, 1) << o.err.toStdString();
        const QString log = m.onlyLog();
        EXPECT_TRUE(log.contains(u"\"Transaction Date\" column must contain a date value"_qs)) << log.toStdString();
        EXPECT_TRUE(log.contains(u"\"Price\" column must contain a numeric value"_qs)) << log.toStdString();
        EXPECT_EQ(m.listing(u"Invoice"_qs, {u"RefNumber"_qs}), QStringList());
        EXPECT_EQ(m.booksProblems(), QString());
    }
}

// A locale's own forms: en_IN groups by lakhs ("1,23,456.78") beside the Western grouping; a
// yes/no cell in the language of the settings ("Oui" under fr_CA) means what it says there, and
// a word that is neither yes nor no in the settings is refused naming its row and field, with
// nothing written, never read as no.
TEST(RegionalRun, EachLocaleReadsItsOwnGroupingAndYesNoWords)
{
    struct Case {
        const char* lang;
        QByteArray rows; // under the header below, in a Canadian company file
        int exitCode;
        QStringList stored; // RefNumber|Subtotal|Tax1Total|Tax2Total|TotalAmount
        const char* refusal = "";
    };
    const QByteArray header = "RefNumber,Customer,Transaction Date,Item,Quantity,Price,Sales Tax Code,AmountIncludesVAT\r\n";
    const Case cases[] = {
        {"en_IN.UTF-8",
         "I1,Able,2026-03-01,Widget,1,\"1,23,456.78\",E,\r\nI2,Able,2026-03-01,Widget,1,\"12,34,567\",E,\r\n"
         "I3,Able,2026-03-01,Widget,1,\"123,456.78\",E,\r\n",
         0,
         {u"I1|123456.78|||123456.78"_qs, u"I2|1234567.00|||1234567.00"_qs, u"I3|123456.78|||123456.78"_qs}},
        {"fr_CA.UTF-8",
         "C5,Eames,2026-03-01,Widget,1,\"114,98\",GQ,Oui\r\nC6,Eames,2026-03-01,Widget,1,100,GQ,non\r\n",
         0,
         {u"C5|114.98|5.00|9.98|114.98"_qs, u"C6|100.00|5.00|9.98|114.98"_qs}},
        {"de_DE.UTF-8",
         "C5,Eames,2026-03-01,Widget,1,\"114,98\",GQ,Ja\r\nC6,Eames,2026-03-01,Widget,1,100,GQ,Nein\r\n",
         0,
         {u"C5|114.98|5.00|9.98|114.98"_qs, u"C6|100.00|5.00|9.98|114.98"_qs}},
        {"en_US.UTF-8", "C5,Eames,2026-03-01,Widget,1,114.98,GQ,Y\r\n", 0, {u"C5|114.98|5.00|9.98|114.98"_qs}},
        {"en_US.UTF-8", "C5,Eames,2026-03-01,Widget,1,114.98,GQ,Oui\r\n", 1, {}, "Row 1, AmountIncludesVAT: \"Oui\""},
        {"en_IN.UTF-8", "I1,Able,2026-03-01,Widget,1,\"1,2,3456.78\",E,\r\n", 1, {}, "Row 1, Price: \"1,2,3456.78\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " " + c.rows.left(40).toStdString());
        Machine m;
        m.saveWizardSettings();
        for (const QString& suffix : {u""_qs, u"-wal"_qs, u"-shm"_qs})
            QFile::remove(m.company + suffix);
        ASSERT_EQ(runProgram(kCompanyTool, {u"new"_qs, m.company, u"--country"_qs, u"CA"_qs}, m.environment()).exitCode, 0);
        const QString csv = m.dir.filePath(u"invoices.csv"_qs);
        const QString map = m.dir.filePath(u"invoices map.dat"_qs);
        const QByteArray mapText = identityMap(QString::fromLatin1(header.trimmed())).toUtf8();
        for (const auto& [path, text] : {std::pair{csv, header + c.rows}, std::pair{map, mapText}}) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text);
        }
        QProcessEnvironment env;
        env.insert(u"LANG"_qs, QString::fromLatin1(c.lang));
        const Outcome o = m.hvn(csv, map, {u"/AUTORUN"_qs, u"/HIDE"_qs}, env);
        EXPECT_EQ(o.exitCode, c.exitCode) << o.err.toStdString() << m.onlyLog().toStdString();
        QStringList stored = m.listing(
            u"Invoice"_qs, {u"RefNumber"_qs, u"Subtotal"_qs, u"Tax1Total"_qs, u"Tax2Total"_qs, u"TotalAmount"_qs});
        stored.removeDuplicates();
        EXPECT_EQ(stored, c.stored);
        EXPECT_TRUE(m.onlyLog().contains(QString::fromUtf8(c.refusal))) << m.onlyLog().toStdString();
        EXPECT_EQ(m.booksProblems(), QString());
    }
}

// The log's time stamps take the long time of the time settings alone, whatever the messages'
// locale; a locale the C library resolves by another code of its language ("no" for "nb") is
// known.
TEST(RegionalRun, LogTimeStampsFollowTheTimeSettings)
{
    struct Case {
        QStringList environment; // "VARIABLE=value"
        const char* stamp;       // the whole Date/Time cell
    };
    const Case cases[] = {
        {{u"LANG=en_US.UTF-8"_qs}, R"(\d\d/\d\d/\d{4} \d{1,2}:\d\d:\d\d[ \x{202F}][AP]M)"},
        {{u"LANG=en_US.UTF-8"_qs, u"LC_TIME=en_GB.UTF-8"_qs, u"LC_MESSAGES=C"_qs}, R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)"},
        {{u"LANG=C"_qs, u"LC_TIME=de_DE.UTF-8"_qs}, R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d)"},
        {{u"LANG=no_NO.UTF-8"_qs}, R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment.join(u' ').toStdString());
        Machine m;
        m.saveWizardSettings();
        QProcessEnvironment env;
        for (const QString& v : c.environment)
            env.insert(v.section(u'=', 0, 0), v.section(u'=', 1));
        const QString csv = m.csv("invoices.csv", "G-1,Zed Traders,2026-02-03,Widget,W,1,7\r\n");
        const Outcome o = m.hvn(csv, kFixtures + QStringLiteral("invoice_map.dat"), {u"/AUTORUN"_qs, u"/HIDE"_qs}, env);
        ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
        const QString log = m.onlyLog();
        QStringList header;
        const std::vector<QStringList> rows = rowLines(log, header);
        ASSERT_EQ(rows.size(), 1u) << log.toStdString();
        const QRegularExpression stamp(u"\\A"_qs + QString::fromLatin1(c.stamp) + u"\\z"_qs);
        EXPECT_TRUE(stamp.match(rows.front().at(0)).hasMatch()) << rows.front().at(0).toStdString();
        EXPECT_FALSE(log.contains(u"does not know"_qs)) << log.toStdString();
        EXPECT_FALSE(o.err.contains(u"does not know"_qs)) << o.err.toStdString();
    }
}

} // namespace
} // namespace hvn::batch
