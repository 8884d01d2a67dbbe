// Databases read as their servers hold them: a real PostgreSQL and a real MariaDB server, started
// by the test in temporary folders and reached through Debian's ODBC drivers, loaded by hidden
// runs whose customers are read back from the company file, and by the wizard's own steps.
#include "HiddenMachine.h"
#include "sources/databases/OdbcSource.h"
#include "sources/SourceLoading.h"
#include "sources/SourceTestSupport.h"
#include "support/DatabaseServers.h"

#include "objlib/AppObject.h"

#include <QDate>
#include <memory>

namespace hvn::batch {
namespace {

using namespace testing;
using hvn::testing::kDbPassword;

// One column of the customers table on both servers: its type on each (none: the server has no
// such type), the value of the first customer, the customer field it is mapped to and what the
// company file holds of it under each locale.
struct TypeCase {
    const char* column;
    const char* postgresType;
    const char* mariaType;
    const char* literal;
    const char* field;
    QString (*stored)(objlib::Record&);
    const char* enUS;
    const char* deDE;
};

QString companyName(objlib::Record& r)
{
    return r.text(u"CompanyName");
}
QString accountNumber(objlib::Record& r)
{
    return r.text(u"AccountNumber");
}
QString phone(objlib::Record& r)
{
    return r.text(u"Phone");
}
QString fax(objlib::Record& r)
{
    return r.text(u"Fax");
}
QString altPhone(objlib::Record& r)
{
    return r.text(u"AltPhone");
}
QString contact(objlib::Record& r)
{
    return r.text(u"Contact");
}
QString notes(objlib::Record& r)
{
    return r.text(u"Notes");
}
QString city(objlib::Record& r)
{
    return r.BillAddress().text(u"City");
}
QString creditLimit(objlib::Record& r)
{
    return r.money(u"CreditLimit").toString(2);
}
QString jobStart(objlib::Record& r)
{
    return r.date(u"JobStartDate").toString(Qt::ISODate);
}
QString active(objlib::Record& r)
{
    return r.IsActive() ? QStringLiteral("active") : QStringLiteral("inactive");
}

const TypeCase kTypes[] = {
    {"active", "boolean", "BOOLEAN", "true", "Is Active", &active, "active", "active"},
    {"company", "char(8)", "CHAR(8)", "'ab'", "Company Name", &companyName, "ab", "ab"},
    {"account", "bigint", "BIGINT", "9007199254740993", "Account Number", &accountNumber, "9007199254740993",
     "9007199254740993"},
    {"cents", "numeric(18,4)", "DECIMAL(18,4)", "1234.56785", "Phone", &phone, "1234.5679", "1234,5679"},
    {"credit", "money", nullptr, "'1234.56'", "Credit Limit", &creditLimit, "1234.56", "1234.56"},
    {"credit", nullptr, "DECIMAL(10,2)", "1234.565", "Credit Limit", &creditLimit, "1234.57", "1234.57"},
    {"debt", "money", nullptr, "'-1234.56'", "Fax", &fax, "-1234.56", "-1234,56"},
    {"flag", nullptr, "BIT(1)", "b'1'", "Fax", &fax, "True", "True"},
    {"started", "date", "DATE", "'2026-02-03'", "Job Start Date", &jobStart, "2026-02-03", "2026-02-03"},
    {"stamp", "timestamp", "DATETIME(6)", "'2026-02-03 00:00:00.5'", "Notes", &notes, "02/03/2026 00:00:00.5",
     "03.02.2026 00:00:00.5"},
    {"at", "time(2)", "TIME(2)", "'12:34:56.25'", "Alt. Phone", &altPhone, "12:34:56.25", "12:34:56.25"},
    {"ratio", "double precision", "DOUBLE", "2.25", "Contact", &contact, "2.25", "2,25"},
    {"city", "text", "TEXT", "'Zürich 東京'", "BillTo City", &city, "Zürich 東京", "Zürich 東京"},
};

enum class Server { Postgres, Maria };

const char* typeOn(const TypeCase& c, Server s)
{
    return s == Server::Postgres ? c.postgresType : c.mariaType;
}

// The customers table: Ann holds the values of the cases, Bob is inactive, Cy leaves every
// column NULL. Other schema, a view and a name in two schemas beside it.
QByteArray setupSql(Server s)
{
    QStringList columns{QStringLiteral("name varchar(40)")}, values{QStringLiteral("'Ann Grüße'")};
    QStringList bob{QStringLiteral("'Bob'")}, cy{QStringLiteral("'Cy'")};
    for (const TypeCase& c : kTypes) {
        if (!typeOn(c, s))
            continue;
        columns << QString::fromUtf8(c.column) + u' ' + QString::fromUtf8(typeOn(c, s));
        values << QString::fromUtf8(c.literal);
        const QString column = QString::fromUtf8(c.column);
        bob << (column == u"active" ? QStringLiteral("false")
                : column == u"flag" ? QStringLiteral("b'0'")
                                    : QStringLiteral("NULL"));
        cy << QStringLiteral("NULL");
    }
    QString sql = QStringLiteral("CREATE TABLE customers (%1);\nINSERT INTO customers VALUES (%2), (%3), (%4);\n")
                      .arg(columns.join(u','), values.join(u','), bob.join(u','), cy.join(u','));
    sql += QStringLiteral("CREATE VIEW active_customers AS SELECT name, active FROM customers WHERE active;\n");
    if (s == Server::Postgres)
        sql += QStringLiteral("CREATE SCHEMA archive;\nCREATE TABLE archive.customers (name varchar(40), active boolean);\n"
                              "INSERT INTO archive.customers VALUES ('Old Dora', false);\n");
    // Bytes that are no text in any code page: a NUL, 0xFF, then "A".
    sql += s == Server::Postgres ? QStringLiteral("CREATE TABLE files (name varchar(40), data bytea);\n"
                                                  "INSERT INTO files VALUES ('Ann Grüße', '\\x00ff41');\n")
                                 : QStringLiteral("CREATE TABLE files (name varchar(40), data BLOB);\n"
                                                  "INSERT INTO files VALUES ('Ann Grüße', x'00FF41');\n");
    return sql.toUtf8();
}

class DatabaseRun : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_missing = hvn::testing::PostgresServer::missing();
        if (s_missing.isEmpty())
            s_missing = hvn::testing::MariaServer::missing();
        if (!s_missing.isEmpty())
            return;
        s_postgres = std::make_unique<hvn::testing::PostgresServer>();
        s_maria = std::make_unique<hvn::testing::MariaServer>();
        s_why = s_postgres->start(setupSql(Server::Postgres));
        if (s_why.isEmpty())
            s_why = s_maria->start(setupSql(Server::Maria));
        if (s_why.isEmpty())
            s_odbc = std::make_unique<hvn::testing::ServerOdbc>(s_postgres->socketFolder(), s_maria->socket());
    }
    static void TearDownTestSuite()
    {
        s_odbc.reset();
        s_maria.reset();
        s_postgres.reset();
    }
    // Skipped only where the packages are missing; a server that is there and does not start fails.
    void SetUp() override
    {
        if (!s_missing.isEmpty())
            GTEST_SKIP() << s_missing.toStdString();
        if (!s_why.isEmpty())
            FAIL() << s_why.toStdString();
    }

    static QString dsn(Server s) { return s == Server::Postgres ? QStringLiteral("ShopPG") : QStringLiteral("ShopMaria"); }
    // The table of the type cases, by the name the listing gives it.
    static QString tableName(Server s)
    {
        return s == Server::Postgres ? QStringLiteral("public.customers") : QStringLiteral("customers");
    }
    static QString connect(Server s, const QString& password = kDbPassword)
    {
        return QStringLiteral("DSN=%1;UID=clerk;PWD=%2").arg(dsn(s), password);
    }
    // A hidden customer-list run of a table under the locale, its map binding every case of the
    // server to its field.
    static Outcome run(const Machine& m, Server s, const QString& source, const QString& table,
                       const QString& locale = QStringLiteral("en_US.UTF-8"),
                       const QString& binding = QStringLiteral("Is Active,active"))
    {
        QString map = QStringLiteral("[HVN 4.0 Map]\r\nCustomer Name,name\r\n");
        if (table == tableName(s)) {
            for (const TypeCase& c : kTypes)
                if (typeOn(c, s))
                    map += QString::fromUtf8(c.field) + u',' + QString::fromUtf8(c.column) + QStringLiteral("\r\n");
        } else {
            map += binding + QStringLiteral("\r\n");
        }
        const QString mapFile = m.dir.filePath(QStringLiteral("customers map.dat"));
        QFile f(mapFile);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(map.toUtf8());
        f.close();
        QProcessEnvironment env = s_odbc->environment();
        env.insert(QStringLiteral("LANG"), locale);
        m.dropLogs();
        const Outcome o = m.hvn(source, mapFile,
                                {QStringLiteral("/AUTORUN"), QStringLiteral("/HIDE"), QStringLiteral("/FILE_SOURCE=DSN"),
                                 QStringLiteral("/XL_SHEET=") + table},
                                env, QStringLiteral("Customer List"));
        // Whatever the run did, the books add up.
        EXPECT_EQ(m.booksProblems(), QString());
        return o;
    }
    // The customers of the company file by name; each kept record is read while the session holds.
    static QStringList customers(const Machine& m, const std::function<QString(objlib::Record&)>& read = {})
    {
        objlib::AppObject app;
        EXPECT_TRUE(app.Session().OpenSession(QStringLiteral("test"), QStringLiteral("test"), 2, {}, m.company, 0));
        QStringList out;
        for (const QString& name : m.listing(QStringLiteral("Customer"), {QStringLiteral("FullName")})) {
            objlib::RecordPtr r = app.Customers().Find(name);
            out << (read && r ? name + u'|' + read(*r) : name);
        }
        return out;
    }

    static inline std::unique_ptr<hvn::testing::PostgresServer> s_postgres;
    static inline std::unique_ptr<hvn::testing::MariaServer> s_maria;
    static inline std::unique_ptr<hvn::testing::ServerOdbc> s_odbc;
    static inline QString s_missing, s_why;
};

const Server kServers[] = {Server::Postgres, Server::Maria};

// Every column type's value as the company file keeps it after a hidden run, under US and
// German settings alike: a boolean as a yes or a no, money as its amount, every digit of a
// bigint, a decimal rounded once, a timestamp's fraction of a second, Unicode as it is.
TEST_F(DatabaseRun, EachColumnTypeReadsBackFromTheCompanyFile)
{
    for (Server s : kServers)
        for (const char* locale : {"en_US.UTF-8", "de_DE.UTF-8"}) {
            SCOPED_TRACE(dsn(s).toStdString() + " " + locale);
            Machine m;
            m.saveWizardSettings();
            const Outcome o = run(m, s, connect(s), tableName(s), QString::fromUtf8(locale));
            ASSERT_EQ(o.exitCode, 0) << o.err.toStdString() << m.onlyLog().toStdString();
            EXPECT_EQ(customers(m), (QStringList{QStringLiteral("Ann Grüße"), QStringLiteral("Bob"), QStringLiteral("Cy")}));
            for (const TypeCase& c : kTypes) {
                if (!typeOn(c, s))
                    continue;
                SCOPED_TRACE(typeOn(c, s));
                const QString expected = QString::fromUtf8(std::string_view(locale).starts_with("de") ? c.deDE : c.enUS);
                EXPECT_EQ(customers(m, c.stored).value(0), QStringLiteral("Ann Grüße|") + expected);
            }
        }
}

// True, false and NULL of every yes/no column reach the grid as True, False and an empty cell,
// and the customer made of a false is inactive.
TEST_F(DatabaseRun, BooleansAreTrueFalseOrEmptyOnBothServers)
{
    struct Column {
        Server server;
        const char* name;
    };
    for (const Column& c :
         {Column{Server::Postgres, "active"}, Column{Server::Maria, "active"}, Column{Server::Maria, "flag"}}) {
        SCOPED_TRACE(dsn(c.server).toStdString() + " " + c.name);
        sources::test::Env env;
        sources::SourceOptions o;
        o.fileName = connect(c.server);
        o.kind = sources::SourceKind::Dsn;
        o.sheet = tableName(c.server);
        core::Grid fg1;
        ASSERT_EQ(sources::loadFileGrid(fg1, o, sources::LoadCaller::Wizard, env.ctx).status, sources::LoadStatus::Loaded)
            << env.prompter.texts().join(u'\n').toStdString();
        const int col = int(fg1.rowTexts(0).indexOf(QString::fromUtf8(c.name)));
        ASSERT_GT(col, 0);
        EXPECT_EQ((QStringList{fg1.text(1, col), fg1.text(2, col), fg1.text(3, col)}),
                  (QStringList{QStringLiteral("True"), QStringLiteral("False"), QString()}));
    }
    for (Server s : kServers) {
        Machine m;
        m.saveWizardSettings();
        ASSERT_EQ(run(m, s, connect(s), tableName(s)).exitCode, 0);
        EXPECT_EQ(customers(m, &active), (QStringList{QStringLiteral("Ann Grüße|active"), QStringLiteral("Bob|inactive"),
                                                      QStringLiteral("Cy|active")}));
    }
}

// What Connect hands back names the user without a blank before its key, lists the tables and
// views by the names that load them, and loads in the wizard and in a hidden run given it with
// its password; an old string with blanks loads too.
TEST_F(DatabaseRun, TheConnectStringConnectHandsBackLoadsATable)
{
    for (Server s : kServers) {
        SCOPED_TRACE(dsn(s).toStdString());
        sources::test::Env env;
        const sources::ConnectOutcome out = sources::connectAndList({dsn(s), QStringLiteral("clerk"), kDbPassword}, env.ctx);
        ASSERT_TRUE(out.connected) << env.prompter.texts().join(u'\n').toStdString();
        EXPECT_TRUE(out.connectString.startsWith(QStringLiteral("DSN=") + dsn(s) + u';')) << out.connectString.toStdString();
        EXPECT_TRUE(out.connectString.contains(QStringLiteral(";UID=clerk"), Qt::CaseInsensitive))
            << out.connectString.toStdString();
        EXPECT_FALSE(out.connectString.contains(QStringLiteral("; "))) << out.connectString.toStdString();
        EXPECT_FALSE(out.connectString.contains(kDbPassword));
        const QStringList tables = out.tables.names();
        const QStringList wanted = s == Server::Postgres
                                     ? QStringList{QStringLiteral("archive.customers"),
                                                   QStringLiteral("public.active_customers"),
                                                   QStringLiteral("public.customers")}
                                     : QStringList{QStringLiteral("active_customers"), QStringLiteral("customers")};
        for (const QString& t : wanted)
            EXPECT_TRUE(tables.contains(t)) << tables.join(u',').toStdString();

        sources::SourceOptions o;
        o.fileName = out.connectString;
        o.kind = sources::SourceKind::Dsn;
        o.sheet = tableName(s);
        core::Grid fg1;
        ASSERT_EQ(sources::loadFileGrid(fg1, o, sources::LoadCaller::Wizard, env.ctx).status, sources::LoadStatus::Loaded);
        EXPECT_EQ(fg1.rows(), 4);

        QString handed = out.connectString;
        while (handed.endsWith(u';'))
            handed.chop(1);
        const QString blanks = QStringLiteral("DSN=%1; UID=clerk; PWD=%2; ").arg(dsn(s), kDbPassword);
        for (const QString& source : {handed + QStringLiteral(";PWD=") + kDbPassword, blanks}) {
            SCOPED_TRACE(source.toStdString());
            Machine m;
            m.saveWizardSettings();
            const Outcome r = run(m, s, source, tableName(s));
            EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
            EXPECT_EQ(customers(m).size(), 3);
        }
    }
}

// A wrong password ends the run with the server's reason in the batch log, the password
// masked, and nothing written.
TEST_F(DatabaseRun, AWrongPasswordIsNamedInTheLog)
{
    const std::pair<Server, QString> reasons[] = {
        {Server::Postgres, QStringLiteral("password authentication failed for user \"clerk\"")},
        {Server::Maria, QStringLiteral("Access denied for user 'clerk'@'localhost'")}};
    for (const auto& [s, reason] : reasons) {
        SCOPED_TRACE(dsn(s).toStdString());
        Machine m;
        m.saveWizardSettings();
        const Outcome o = run(m, s, connect(s, QStringLiteral("Wr0ngPw")), tableName(s));
        EXPECT_EQ(o.exitCode, 1) << o.err.toStdString();
        const QString log = m.onlyLog();
        EXPECT_TRUE(log.contains(QStringLiteral("Cannot connect to ") + dsn(s))) << log.toStdString();
        EXPECT_TRUE(log.contains(reason)) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("PWD=****"))) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("XL_SHEET names no"))) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("Wr0ngPw")));
        EXPECT_FALSE(o.err.contains(QStringLiteral("Wr0ngPw")));
        EXPECT_EQ(customers(m), QStringList());
    }
}

// A table of another schema loads by its qualified name, apart from the table of the same name
// in the default schema, and a view loads like a table on both servers.
TEST_F(DatabaseRun, ASchemaTableAndAViewLoad)
{
    struct Case {
        Server server;
        const char* table;
        QStringList customers;
    };
    const Case cases[] = {
        {Server::Postgres, "archive.customers", {QStringLiteral("Old Dora")}},
        {Server::Postgres, "public.active_customers", {QStringLiteral("Ann Grüße")}},
        {Server::Maria, "active_customers", {QStringLiteral("Ann Grüße")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        Machine m;
        m.saveWizardSettings();
        const Outcome o = run(m, c.server, connect(c.server), QString::fromUtf8(c.table));
        EXPECT_EQ(o.exitCode, 0) << o.err.toStdString() << m.onlyLog().toStdString();
        EXPECT_EQ(customers(m), c.customers);
    }
}

// A table named without its schema, as runs were written before the listing named schemas,
// loads when one schema alone has it; a name in two schemas is refused naming both, with
// nothing written. Bytes of a binary column come as the same hex digits on both servers.
TEST_F(DatabaseRun, ABareTableNameLoadsAndBytesReadAsHex)
{
    struct Case {
        Server server;
        const char* table;
        const char* binding;
        int exitCode;
        QStringList customers; // "name|notes"
        const char* logHolds = "";
    };
    const Case cases[] = {
        {Server::Postgres, "active_customers", "Is Active,active", 0, {u"Ann Grüße|"_qs}},
        {Server::Postgres, "files", "Notes,data", 0, {u"Ann Grüße|00FF41"_qs}},
        {Server::Maria, "files", "Notes,data", 0, {u"Ann Grüße|00FF41"_qs}},
        {Server::Postgres,
         "customers",
         "Is Active,active",
         1,
         {},
         "'customers' names 2 tables: archive.customers, public.customers. Name the one to load with its schema."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(dsn(c.server).toStdString() + " " + c.table);
        Machine m;
        m.saveWizardSettings();
        const Outcome o = run(m, c.server, connect(c.server), QString::fromUtf8(c.table), QStringLiteral("de_DE.UTF-8"),
                              QString::fromUtf8(c.binding));
        EXPECT_EQ(o.exitCode, c.exitCode) << o.err.toStdString() << m.onlyLog().toStdString();
        EXPECT_EQ(customers(m, &notes), c.customers);
        EXPECT_TRUE(m.onlyLog().contains(QString::fromUtf8(c.logHolds))) << m.onlyLog().toStdString();
    }
}

} // namespace
} // namespace hvn::batch
