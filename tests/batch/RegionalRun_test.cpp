// Hidden runs under the user's regional settings: the invoice dates and amounts of a file written
// the way each locale writes them are read as that locale means them, read back from the company
// file, and the books add up.
#include "HiddenMachine.h"

#include <QFile>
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
    u"G-1|Zed Traders|2026-02-03|-5.00"_qs,   u"G-1|Zed Traders|2026-02-03|20.00"_qs,
    u"G-2|Zed Traders|2026-01-13|1234.50"_qs, u"G-3|Zed Traders|2026-02-03|7.00"_qs,
    u"G-4|Zed Traders|2026-03-05|1.00"_qs,
};

const LocaleRun kRuns[] = {
    {"en_US", {u"LANG=en_US.UTF-8"_qs},
     "G-1,Zed Traders,02/03/2026,Widget,W,2,$10.00\r\n"
     "G-1,Zed Traders,02/03/2026,Widget,W,1,$-5.00\r\n"
     "G-2,ZED TRADERS,01/13/2026,Widget,W,1,\"$1,234.50\"\r\n"
     "G-3,zed traders,2026-02-03,Widget,W,1,7\r\n"
     "G-4,Zed Traders,5 March 2026,Widget,W,1,1.00\r\n"},
    {"en_GB", {u"LANG=en_GB.UTF-8"_qs},
     "G-1,Zed Traders,03/02/2026,Widget,W,2,£10.00\r\n"
     "G-1,Zed Traders,03/02/2026,Widget,W,1,£-5.00\r\n"
     "G-2,ZED TRADERS,13/01/2026,Widget,W,1,\"£1,234.50\"\r\n"
     "G-3,zed traders,2026-02-03,Widget,W,1,7\r\n"
     "G-4,Zed Traders,5 March 2026,Widget,W,1,1.00\r\n"},
    {"en_AU", {u"LANG=en_AU.UTF-8"_qs},
     "G-1,Zed Traders,3/2/26,Widget,W,2,A$10.00\r\n"
     "G-1,Zed Traders,3/2/26,Widget,W,1,$-5.00\r\n"
     "G-2,ZED TRADERS,13/1/2026,Widget,W,1,\"A$1,234.50\"\r\n"
     "G-3,zed traders,2026-02-03,Widget,W,1,7\r\n"
     "G-4,Zed Traders,5 March 2026,Widget,W,1,1.00\r\n"},
    {"de_DE", {u"LANG=de_DE.UTF-8"_qs},
     "G-1,Zed Traders,03.02.2026,Widget,W,2,\"10,00 €\"\r\n"
     "G-1,Zed Traders,03.02.2026,Widget,W,1,\"-5,00 €\"\r\n"
     "G-2,ZED TRADERS,13.01.2026,Widget,W,1,\"1.234,50\"\r\n"
     "G-3,zed traders,2026-02-03,Widget,W,1,7\r\n"
     "G-4,Zed Traders,5 March 2026,Widget,W,1,\"1,00\"\r\n"},
    // The short forms start with the year; the long forms order slashed dates: day first in
    // French, month first in Canadian English.
    {"en_CA", {u"LANG=en_CA.UTF-8"_qs},
     "G-1,Zed Traders,02/03/2026,Widget,W,2,CA$10.00\r\n"
     "G-1,Zed Traders,02/03/2026,Widget,W,1,$-5.00\r\n"
     "G-2,ZED TRADERS,01/13/2026,Widget,W,1,\"$1,234.50\"\r\n"
     "G-3,zed traders,2026-02-03,Widget,W,1,7\r\n"
     "G-4,Zed Traders,5 March 2026,Widget,W,1,1.00\r\n"},
    {"fr_CA", {u"LANG=fr_CA.UTF-8"_qs},
     "G-1,Zed Traders,03/02/2026,Widget,W,2,\"10,00 $\"\r\n"
     "G-1,Zed Traders,03/02/2026,Widget,W,1,\"-5,00 $\"\r\n"
     "G-2,ZED TRADERS,13/01/2026,Widget,W,1,\"1234,50\"\r\n"
     "G-3,zed traders,2026-02-03,Widget,W,1,7\r\n"
     "G-4,Zed Traders,5 March 2026,Widget,W,1,\"1,00\"\r\n"},
    // A locale the program does not know gives the US forms (and says so, below).
    {"en_UK", {u"LANG=en_UK.UTF-8"_qs},
     "G-1,Zed Traders,02/03/2026,Widget,W,2,$10.00\r\n"
     "G-1,Zed Traders,02/03/2026,Widget,W,1,$-5.00\r\n"
     "G-2,ZED TRADERS,01/13/2026,Widget,W,1,\"$1,234.50\"\r\n"
     "G-3,zed traders,2026-02-03,Widget,W,1,7\r\n"
     "G-4,Zed Traders,5 March 2026,Widget,W,1,1.00\r\n"},
    // Each part from its own category: British dates, US amounts.
    {"LC_TIME en_GB", {u"LANG=en_US.UTF-8"_qs, u"LC_TIME=en_GB.UTF-8"_qs},
     "G-1,Zed Traders,03/02/2026,Widget,W,2,$10.00\r\n"
     "G-1,Zed Traders,03/02/2026,Widget,W,1,-$5.00\r\n"
     "G-2,ZED TRADERS,13/01/2026,Widget,W,1,\"1,234.50\"\r\n"
     "G-3,zed traders,2026-02-03,Widget,W,1,7\r\n"
     "G-4,Zed Traders,5 March 2026,Widget,W,1,1.00\r\n"},
    // LC_ALL over LANG.
    {"LC_ALL de_DE", {u"LANG=en_US.UTF-8"_qs, u"LC_ALL=de_DE.UTF-8"_qs},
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
        const QString notice = u"LANG names the locale \""_qs + lang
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
        {"en_US.UTF-8", "13/01/2026", "£10.00"},   {"en_GB.UTF-8", "01/13/2026", "€10.00"},
        {"en_AU.UTF-8", "1/13/2026", "£10.00"},    {"en_CA.UTF-8", "13/01/2026", "£10.00"},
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
                                                  "G-2,Zed Traders," + c.date + ",Widget,W,1,7\r\n"
                                                  "G-3,Zed Traders,2026-02-03,Widget,W,1," + c.amount + "\r\n");
        const Outcome o = m.hvn(csv, kFixtures + QStringLiteral("invoice_map.dat"), {u"/AUTORUN"_qs, u"/HIDE"_qs}, env);
        EXPECT_EQ(o.exitCode, 1) << o.err.toStdString();
        const QString log = m.onlyLog();
        EXPECT_TRUE(log.contains(u"\"Transaction Date\" column must contain a date value"_qs)) << log.toStdString();
        EXPECT_TRUE(log.contains(u"\"Price\" column must contain a numeric value"_qs)) << log.toStdString();
        EXPECT_EQ(m.listing(u"Invoice"_qs, {u"RefNumber"_qs}), QStringList());
        EXPECT_EQ(m.booksProblems(), QString());
    }
}

} // namespace
} // namespace hvn::batch
