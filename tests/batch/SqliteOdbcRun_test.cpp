// Hidden runs of a SQLite database through the SQLite ODBC driver, which describes a DECIMAL
// column as text: each value is read by its column's type in the driver's own form, never by
// the user's locale, and bytes come as hex digits.
#include "HiddenMachine.h"
#include "support/TempOdbc.h"

#include <sqlite3.h>

namespace hvn::batch {
namespace {

using namespace testing;

// A data source "Shop" of the run alone: its own ODBC set-up in the machine's folder.
QProcessEnvironment shopSource(const Machine& m)
{
    const QString db = m.dir.filePath(u"shop.db"_qs);
    sqlite3* h = nullptr;
    EXPECT_EQ(sqlite3_open(db.toUtf8().constData(), &h), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(h,
                           "CREATE TABLE customers (name TEXT, credit DECIMAL(10,3), data BLOB);"
                           "INSERT INTO customers VALUES ('Ann', 85.125, x'00FF41'), ('Bob', 12.345, NULL),"
                           " ('Cy', 12.5, x'');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(h);
    const std::pair<const char*, QString> files[] = {
        {"odbcinst.ini", u"[SQLite3]\nDriver="_qs + QString::fromUtf8(hvn::testing::sqliteOdbcDriver()) + u'\n'},
        {"odbc.ini", u"[Shop]\nDriver=SQLite3\nDatabase="_qs + db + u'\n'},
    };
    for (const auto& [name, text] : files) {
        QFile f(m.dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    QProcessEnvironment env;
    env.insert(u"ODBCSYSINI"_qs, m.dir.path());
    env.insert(u"ODBCINI"_qs, m.dir.filePath(u"odbc.ini"_qs));
    return env;
}

TEST(SqliteOdbcRun, DecimalsAndBytesReadTheSameUnderEveryLocale)
{
    if (!hvn::testing::haveSqliteOdbc())
        GTEST_SKIP() << "the SQLite ODBC driver (libsqliteodbc) is not installed";
    for (const char* locale : {"en_US.UTF-8", "de_DE.UTF-8", "fr_CA.UTF-8", "en_IN.UTF-8"}) {
        SCOPED_TRACE(locale);
        Machine m;
        m.saveWizardSettings();
        QProcessEnvironment env = shopSource(m);
        env.insert(u"LANG"_qs, QString::fromLatin1(locale));
        const QString map = m.dir.filePath(u"customers map.dat"_qs);
        QFile f(map);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[HVN 4.0 Map]\r\nCustomer Name,name\r\nCredit Limit,credit\r\nNotes,data\r\n");
        f.close();
        const Outcome o = m.hvn(u"DSN=Shop"_qs, map,
                                {u"/AUTORUN"_qs, u"/HIDE"_qs, u"/FILE_SOURCE=DSN"_qs, u"/XL_SHEET=customers"_qs}, env,
                                u"Customer List"_qs);
        EXPECT_EQ(o.exitCode, 0) << o.err.toStdString() << m.onlyLog().toStdString();
        EXPECT_EQ(m.listing(u"Customer"_qs, {u"FullName"_qs, u"CreditLimit"_qs, u"Notes"_qs}),
                  (QStringList{u"Ann|85.13|00FF41"_qs, u"Bob|12.35|"_qs, u"Cy|12.50|"_qs}));
        EXPECT_EQ(m.booksProblems(), QString());
    }
}

} // namespace
} // namespace hvn::batch
