#pragma once
// A temporary ODBC set-up for tests: a SQLite database holding a table with a quote in its
// name and NULL cells, a system data source "HvnTest" (and "HvnBroken", whose driver is
// missing) and a user data source "HvnUser" over
// it, through the SQLite ODBC driver. The driver manager is pointed at it by ODBCSYSINI and
// ODBCINI, for the rest of the test program.
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace hvn::testing {

inline const char* sqliteOdbcDriver()
{
    return "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
}

inline bool haveSqliteOdbc()
{
    return QFile::exists(QString::fromUtf8(sqliteOdbcDriver()));
}

class TempOdbc {
public:
    TempOdbc()
    {
        const QString db = m_dir.filePath(QStringLiteral("books.db"));
        sqlite3* h = nullptr;
        if (sqlite3_open(db.toUtf8().constData(), &h) == SQLITE_OK)
            sqlite3_exec(h,
                         "CREATE TABLE \"Cust\"\"omers\" (id INTEGER, name TEXT, amount NUMERIC(10,4), joined DATE);"
                         "INSERT INTO \"Cust\"\"omers\" VALUES (1, 'Ann, Ltd', 12.5, '2024-01-31');"
                         "INSERT INTO \"Cust\"\"omers\" VALUES (2, NULL, NULL, NULL);"
                         "CREATE TABLE Orders (ref TEXT);"
                         "INSERT INTO Orders VALUES ('A-1');"
                         "CREATE TABLE SysThing (x TEXT);",
                         nullptr, nullptr, nullptr);
        sqlite3_close(h);
        const QString driver = QString::fromUtf8(sqliteOdbcDriver());
        write(QStringLiteral("odbcinst.ini"),
              QStringLiteral("[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=") + driver);
        write(QStringLiteral("odbc.ini"), QStringLiteral("[HvnTest]\nDriver=SQLite3\nDatabase=") + db
                                              + QStringLiteral("\n[HvnBroken]\nDriver=/nonexistent/libhvnmissing.so"));
        write(QStringLiteral("user.ini"), QStringLiteral("[HvnUser]\nDriver=SQLite3\nDatabase=") + db);
        qputenv("ODBCSYSINI", m_dir.path().toUtf8());
        qputenv("ODBCINI", m_dir.filePath(QStringLiteral("user.ini")).toUtf8());
    }

private:
    void write(const QString& name, const QString& text)
    {
        QFile f(m_dir.filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write((text + QStringLiteral("\n")).toUtf8());
    }
    QTemporaryDir m_dir;
};

} // namespace hvn::testing
