/*
 * Reaches databases through ODBC: it lists the data sources and their tables, tries out a
 * connection and copies one table into a grid. Connection owns the handles and lends out one
 * statement at a time, so work on a connection has to run in sequence. A load lists the tables,
 * picks the one named, opens a second connection, works out how each column is to be read and then
 * copies the records. Failures travel as a number and a text built from the driver's diagnostics,
 * and the number decides whether the caller may try again. Built without HVN_HAVE_ODBC, the same
 * public functions give empty lists or a fixed failure.
 */
#include "sources/databases/OdbcSource.h"
#include "core/Numbers.h"

#include "core/Text.h"
#include "settings/ConnectString.h"
#include "sources/databases/OdbcText.h"

#include <QDate>
#include <QTime>

#ifdef HVN_HAVE_ODBC
#include <sql.h>
#include <sqlext.h>
#endif

namespace hvn::sources {

#ifdef HVN_HAVE_ODBC
namespace {

struct OdbcFailure {
    long number = 0;
    QString description;
};

// SQLSTATEs of failures that may pass: a dropped link, a timeout, a deadlock.
bool passing(const QString& state)
{
    static const QStringList states{QStringLiteral("08S01"), QStringLiteral("40001"), QStringLiteral("HYT00"),
                                    QStringLiteral("HYT01"), QStringLiteral("08001")};
    return states.contains(state);
}

// Must run before the handle is used for anything else, since the next ODBC call on it replaces
// its diagnostic records. They are read from number 1 until none is left, and one passing state
// among them is enough to mark the whole failure as worth another try.
OdbcFailure diagnose(SQLSMALLINT type, SQLHANDLE handle, const QString& what)
{
    QStringList texts;
    bool transient = false;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLCHAR state[6] = {0};
        SQLCHAR text[1024] = {0};
        SQLINTEGER native = 0;
        SQLSMALLINT len = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRec(type, handle, i, state, &native, text, sizeof text, &len)))
            break;
        const QString s = QString::fromLatin1(reinterpret_cast<const char*>(state));
        transient = transient || passing(s);
        texts.append(QStringLiteral("[%1] %2").arg(s, QString::fromUtf8(reinterpret_cast<const char*>(text))));
    }
    QString d = what;
    if (!texts.isEmpty())
        d += QStringLiteral(": ") + texts.join(QStringLiteral("; "));
    // A driver may quote the connect string it was given.
    return {transient ? kErrPassingFailure : kErrOdbcCallFailed, core::maskPasswords(d)};
}

// What some servers need beyond what their drivers describe, by the name the server gives
// (SQL_DBMS_NAME begins with it).
struct ServerTraits {
    const char16_t* dbms;
    // Run once on each connection; null: nothing.
    const char* sessionSetup;
    // The columns declared as yes/no of a table (parameters: its catalog or NULL, its name),
    // where the driver describes them as plain numbers; null: the description suffices.
    const char* yesNoColumns;
};

// BOOLEAN is TINYINT(1), which the driver describes as a plain TINYINT.
constexpr const char* kTinyint1Columns
    = "SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = COALESCE(?, DATABASE()) "
      "AND TABLE_NAME = ? AND COLUMN_TYPE LIKE 'tinyint(1)%'";

// Connection::open matches these as the beginning of the server's name, ignoring case. Its loop
// does not stop at a match, so an entry whose name begins like another's would win by standing
// later.
constexpr ServerTraits kServerTraits[] = {
    // money is written in the server's monetary locale; the C locale's form reads as the amount.
    {u"PostgreSQL", "SET lc_monetary TO 'C'", nullptr},
    {u"MariaDB", nullptr, kTinyint1Columns},
    {u"MySQL", nullptr, kTinyint1Columns},
};

QString sqlText(const SQLCHAR* text)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(text));
}

// One environment, one connection and at most one statement, freed together by the destructor. It
// cannot be copied, because two copies would free the same handles.
class Connection {
public:
    Connection()
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
        // ODBC wants the version declared on the environment before a connection handle is
        // allocated from it.
        SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
    }
    ~Connection()
    {
        // The order is fixed by ODBC: the statement goes before its connection, an open connection
        // is disconnected before its handle is freed, and the environment goes last.
        if (m_stmt)
            SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
        if (m_open)
            SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Connects, then looks up the server's traits and runs its session set-up, so both are in
    // place before a caller's first statement. On failure fail is filled, and the handles stay
    // with the object until it is destroyed.
    bool open(const QString& connect, OdbcFailure& fail, QString* completed = nullptr)
    {
        // connectDataSource hands back a string that has been through withoutPassword, so opening
        // again from it relies on withRememberedPassword here.
        const QByteArray in = withRememberedPassword(tidyConnectString(connect)).toUtf8();
        SQLCHAR out[2048] = {0};
        SQLSMALLINT outLen = 0;
        // With SQL_DRIVER_NOPROMPT the driver shows no dialog of its own: a connect string that
        // lacks something it needs fails here instead.
        const SQLRETURN r = SQLDriverConnect(m_dbc, nullptr, (SQLCHAR*)in.constData(), SQLSMALLINT(in.size()), out,
                                             sizeof out, &outLen, SQL_DRIVER_NOPROMPT);
        if (!SQL_SUCCEEDED(r)) {
            fail = diagnose(SQL_HANDLE_DBC, m_dbc, QStringLiteral("Cannot connect to %1").arg(dsnName(connect)));
            return false;
        }
        // Set only once connected, so that the destructor does not disconnect a connection that
        // was never made.
        m_open = true;
        if (completed)
            *completed = sqlText(out);
        SQLCHAR dbms[128] = {0};
        SQLSMALLINT len = 0;
        if (SQL_SUCCEEDED(SQLGetInfo(m_dbc, SQL_DBMS_NAME, dbms, sizeof dbms, &len)))
            for (const ServerTraits& t : kServerTraits)
                if (sqlText(dbms).startsWith(QString::fromUtf16(t.dbms), Qt::CaseInsensitive))
                    m_traits = &t;
        // A server that refuses the set-up writes its values as before; the readers keep such texts.
        if (m_traits && m_traits->sessionSetup)
            SQLExecDirect(statement(), (SQLCHAR*)m_traits->sessionSetup, SQL_NTS);
        return true;
    }
    // Each call frees the statement handed out before, along with its unread results and bound
    // parameters. A handle from an earlier call must therefore not be used after a later one, nor
    // after declaredYesNo, which calls this too.
    SQLHSTMT statement()
    {
        if (m_stmt)
            SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
        m_stmt = nullptr;
        SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &m_stmt);
        return m_stmt;
    }
    QString quoteChar()
    {
        SQLCHAR q[8] = {0};
        SQLSMALLINT len = 0;
        if (!SQL_SUCCEEDED(SQLGetInfo(m_dbc, SQL_IDENTIFIER_QUOTE_CHAR, q, sizeof q, &len)))
            return QStringLiteral("\"");
        // A driver without quoted identifiers answers with a blank, which trims to nothing; the
        // double quote then stands in, as it does when the question fails.
        const QString s = sqlText(q).trimmed();
        return s.isEmpty() ? QStringLiteral("\"") : s;
    }
    // The database the connection works in; "" when the driver names none.
    QString currentCatalog()
    {
        SQLCHAR name[512] = {0};
        SQLINTEGER len = 0;
        if (!SQL_SUCCEEDED(SQLGetConnectAttr(m_dbc, SQL_ATTR_CURRENT_CATALOG, name, sizeof name, &len)))
            return {};
        return sqlText(name);
    }
    // The columns of the object that the server declares as yes/no though the driver does not.
    QStringList declaredYesNo(const DatabaseObject& o);

private:
    SQLHENV m_env = nullptr;
    SQLHDBC m_dbc = nullptr;
    SQLHSTMT m_stmt = nullptr;
    bool m_open = false;
    // Points into kServerTraits and owns nothing; null until a server's name has matched an entry.
    const ServerTraits* m_traits = nullptr;
};

// A column's bytes, read in parts; as text (SQL_C_CHAR) each part but the last ends in a NUL.
// Null for NULL.
QByteArray columnBytes(SQLHSTMT st, SQLUSMALLINT col, SQLSMALLINT cType, bool& ok)
{
    // Starts as empty rather than null, so that an empty value stays distinct from NULL, for which
    // a null array is returned.
    QByteArray all("");
    char buf[4096];
    const qsizetype terminator = cType == SQL_C_CHAR ? 1 : 0;
    for (;;) {
        SQLLEN ind = 0;
        const SQLRETURN r = SQLGetData(st, col, cType, buf, sizeof buf, &ind);
        if (r == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(r)) {
            ok = false;
            return {};
        }
        if (ind == SQL_NULL_DATA)
            return {};
        // ind is the length still to be read before this call. A text of 5000 bytes gives 5000,
        // more than the 4095 that fit beside the NUL, so 4095 are taken; the next call gives 905,
        // which ends the loop. SQL_NO_TOTAL means the driver cannot tell the length, and the
        // buffer is then taken as full.
        const bool more = ind == SQL_NO_TOTAL || ind > SQLLEN(sizeof buf - terminator);
        all.append(buf, more ? qsizetype(sizeof buf - terminator) : qsizetype(ind));
        if (!more)
            break;
    }
    return all;
}

QString textColumn(SQLHSTMT st, SQLUSMALLINT col, bool& ok)
{
    // Decoded after the parts are joined: a UTF-8 character may be split between two of them.
    return QString::fromUtf8(columnBytes(st, col, SQL_C_CHAR, ok));
}

QStringList Connection::declaredYesNo(const DatabaseObject& o)
{
    // An empty list changes nothing: kindOf then goes by what the driver says of the column.
    // Servers without such a query and a query that fails both end that way.
    if (!m_traits || !m_traits->yesNoColumns)
        return {};
    SQLHSTMT st = statement();
    // A qualified name's first part is its database.
    const QByteArray catalog = o.parts.size() > 1 ? o.parts.front().toUtf8() : QByteArray();
    // For archive.old_invoices the catalog is "archive" and the table "old_invoices". A name of
    // one part leaves the catalog null, which is sent as NULL, so that COALESCE falls back to the
    // connection's own database.
    const QByteArray table = (o.parts.isEmpty() ? o.name : o.parts.back()).toUtf8();
    SQLLEN catalogInd = catalog.isNull() ? SQL_NULL_DATA : SQLLEN(catalog.size());
    SQLLEN tableInd = table.size();
    // Binding stores only addresses; the values and lengths are read when the statement is
    // executed. The byte arrays and both indicators must live until then.
    SQLBindParameter(st, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 256, 0, (SQLPOINTER)catalog.constData(),
                     catalog.size(), &catalogInd);
    SQLBindParameter(st, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 256, 0, (SQLPOINTER)table.constData(), table.size(),
                     &tableInd);
    QStringList names;
    if (!SQL_SUCCEEDED(SQLExecDirect(st, (SQLCHAR*)m_traits->yesNoColumns, SQL_NTS)))
        return names;
    while (SQL_SUCCEEDED(SQLFetch(st))) {
        bool ok = true;
        const QString name = textColumn(st, 1, ok);
        if (ok)
            names.append(name);
    }
    return names;
}

// How a column's values become the grid's text.
enum class ValueKind { Text, Number, Decimal, Date, Bit, YesNo, Money, Binary };

struct SqlTypeKind {
    SQLSMALLINT type;
    ValueKind kind;
};
// A type not listed here is read as text. Dates and timestamps stand in twice because ODBC 2 and
// ODBC 3 number them differently.
constexpr SqlTypeKind kSqlTypeKinds[] = {
    {SQL_BIT, ValueKind::Bit},
    {SQL_TYPE_DATE, ValueKind::Date},
    {SQL_TYPE_TIMESTAMP, ValueKind::Date},
    {SQL_DATE, ValueKind::Date},
    {SQL_TIMESTAMP, ValueKind::Date},
    {SQL_DECIMAL, ValueKind::Decimal},
    {SQL_NUMERIC, ValueKind::Decimal},
    {SQL_FLOAT, ValueKind::Number},
    {SQL_REAL, ValueKind::Number},
    {SQL_DOUBLE, ValueKind::Number},
    {SQL_BINARY, ValueKind::Binary},
    {SQL_VARBINARY, ValueKind::Binary},
    {SQL_LONGVARBINARY, ValueKind::Binary},
};

// Type names that say more than the SQL type: a driver may hand a boolean or a decimal over as
// text (SQLite's describes DECIMAL as VARCHAR) and money as a number in the server's currency form.
struct TypeNameKind {
    const char16_t* name;
    ValueKind kind;
};
constexpr TypeNameKind kTypeNameKinds[] = {
    {u"bool", ValueKind::YesNo},       {u"boolean", ValueKind::YesNo},   {u"money", ValueKind::Money},
    {u"smallmoney", ValueKind::Money}, {u"decimal", ValueKind::Decimal}, {u"numeric", ValueKind::Decimal},
};

// The sources are asked from the most telling to the least: the server's own declaration, the type
// name, the SQL type. The order matters, as a "money" column described as SQL_DECIMAL has to
// become Money; by its SQL type it would be read as a plain decimal.
ValueKind kindOf(SQLSMALLINT type, const QString& typeName, bool declaredYesNo)
{
    if (declaredYesNo)
        return ValueKind::YesNo;
    // "DECIMAL(10,3)" is a decimal.
    const QString base = typeName.section(u'(', 0, 0).trimmed();
    for (const TypeNameKind& k : kTypeNameKinds)
        if (base.compare(QString::fromUtf16(k.name), Qt::CaseInsensitive) == 0)
            return k.kind;
    for (const SqlTypeKind& k : kSqlTypeKinds)
        if (k.type == type)
            return k.kind;
    return ValueKind::Text;
}

// A date alone at midnight; else its time too, with the fraction of a second it holds.
QString dateText(const SQL_TIMESTAMP_STRUCT& ts, bool& ok)
{
    const QDate d(ts.year, ts.month, ts.day);
    const QTime t(ts.hour, ts.minute, ts.second);
    // The fraction counts billionths of a second, so it must stay below 1000000000. For an
    // impossible date or time ok turns false; the text is still built, but copyRecords drops it
    // and ends the load.
    ok = d.isValid() && t.isValid() && ts.fraction < 1000000000u;
    const QString date = core::formatDate(d);
    if (t == QTime(0, 0) && ts.fraction == 0)
        return date;
    QString text = date + u' ' + t.toString(QStringLiteral("HH:mm:ss"));
    if (ts.fraction != 0) {
        // Padded to nine digits before the zeros are cut, or the places would shift: 50000000 is
        // "050000000" and becomes ".05", not ".5". A fraction other than 0 has a digit that stops
        // the loop.
        QString nanos = QStringLiteral("%1").arg(qulonglong(ts.fraction), 9, 10, QChar(u'0'));
        while (nanos.endsWith(u'0'))
            nanos.chop(1);
        text += u'.' + nanos;
    }
    return text;
}

// Turns one cell of the current record into grid text as its column's kind asks. A failed read
// sets ok to false and leaves it to the caller to fetch the diagnostics; ok is not set to true on
// entry, so it must come in true.
QString cellText(SQLHSTMT st, SQLUSMALLINT col, ValueKind kind, bool& ok)
{
    SQLLEN ind = 0;
    switch (kind) {
    case ValueKind::Date: {
        SQL_TIMESTAMP_STRUCT ts{};
        // Plain dates are read as timestamps too: the driver fills the time with zeros, and
        // dateText then shows the date alone.
        if (!SQL_SUCCEEDED(SQLGetData(st, col, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &ind))) {
            ok = false;
            return {};
        }
        return ind == SQL_NULL_DATA ? QString() : dateText(ts, ok);
    }
    case ValueKind::Bit: {
        unsigned char bit = 0;
        if (!SQL_SUCCEEDED(SQLGetData(st, col, SQL_C_BIT, &bit, sizeof bit, &ind))) {
            ok = false;
            return {};
        }
        if (ind == SQL_NULL_DATA)
            return {};
        return bit != 0 ? QStringLiteral("True") : QStringLiteral("False");
    }
    case ValueKind::YesNo: return yesNoText(textColumn(st, col, ok));
    case ValueKind::Money: {
        const QString text = textColumn(st, col, ok);
        const QString amount = moneyAmountText(text);
        // When moneyAmountText finds no amount, the server's own text is shown rather than an
        // empty cell.
        return amount.isEmpty() ? text : decimalText(amount);
    }
    // Drivers write numbers with "."; only decimals carry trailing zeros of their scale.
    case ValueKind::Decimal: return decimalText(textColumn(st, col, ok));
    // The zeros are not trimmed here, because a floating-point number may come with an exponent:
    // "1.5e10" would lose its last digit and read "1.5e1".
    case ValueKind::Number: return core::regionalNumberText(textColumn(st, col, ok));
    // Bytes are no text in any code page: the same hex digits on every driver.
    case ValueKind::Binary: return QString::fromLatin1(columnBytes(st, col, SQL_C_BINARY, ok).toHex().toUpper());
    case ValueKind::Text: break;
    }
    return textColumn(st, col, ok);
}

// Copies the whole result of an executed statement. The grid is assigned only after the last
// record, so a failure halfway leaves the caller's grid as it was. yesNo holds column names,
// compared letter for letter with those of the result.
bool copyRecords(SQLHSTMT st, const QStringList& yesNo, const SourceContext& ctx, core::Grid& grid, OdbcFailure& fail)
{
    SQLSMALLINT n = 0;
    SQLNumResultCols(st, &n);
    QStringList names;
    std::vector<SQLSMALLINT> types(n, SQL_VARCHAR);
    std::vector<ValueKind> kinds(n, ValueKind::Text);
    for (SQLSMALLINT c = 0; c < n; ++c) {
        SQLCHAR name[512] = {0};
        SQLCHAR typeName[128] = {0};
        SQLSMALLINT len = 0, nullable = 0, digits = 0;
        SQLULEN size = 0;
        // ODBC counts columns from 1, the vectors from 0, hence the c + 1 here and in the calls
        // below.
        SQLDescribeCol(st, SQLUSMALLINT(c + 1), name, sizeof name, &len, &types[c], &size, &digits, &nullable);
        SQLColAttribute(st, SQLUSMALLINT(c + 1), SQL_DESC_TYPE_NAME, typeName, sizeof typeName, &len, nullptr);
        names.append(sqlText(name));
        kinds[c] = kindOf(types[c], sqlText(typeName), yesNo.contains(names.back()));
    }
    RecordCopy copy(names, ctx);
    for (;;) {
        const SQLRETURN r = SQLFetch(st);
        if (r == SQL_NO_DATA)
            break;
        bool ok = SQL_SUCCEEDED(r);
        QStringList cells;
        // The columns are read once each and from left to right, the one order of SQLGetData that
        // every driver has to support. The first failing cell ends the record.
        for (SQLSMALLINT c = 0; c < n && ok; ++c)
            cells.append(cellText(st, SQLUSMALLINT(c + 1), kinds[c], ok));
        if (!ok) {
            // After 3 copied records the failing one is reported as record 4. If dateText refused
            // the value, the driver may have no diagnostics to add, and the message is this text
            // alone.
            fail = diagnose(SQL_HANDLE_STMT, st, QStringLiteral("Record %1 cannot be read").arg(copy.records() + 1));
            return false;
        }
        copy.add(cells);
    }
    grid = copy.take();
    return true;
}

// first sets the scope of the listing: SQL_FETCH_FIRST takes user and system sources,
// SQL_FETCH_FIRST_SYSTEM the system ones alone. Later rounds pass SQL_FETCH_NEXT, which keeps that
// scope. This needs an environment but no connection.
std::vector<DataSource> fetchSources(SQLUSMALLINT first)
{
    std::vector<DataSource> out;
    SQLHENV env = nullptr;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLCHAR name[1024], driver[1024];
    SQLSMALLINT nameLen = 0, driverLen = 0;
    // Plain SQL_SUCCESS is asked for, as a shortened entry comes with its full length, which could
    // exceed the buffer that is read below.
    for (SQLUSMALLINT dir = first;
         SQLDataSources(env, dir, name, sizeof name, &nameLen, driver, sizeof driver, &driverLen) == SQL_SUCCESS;
         dir = SQL_FETCH_NEXT)
        out.push_back({QString::fromUtf8(reinterpret_cast<const char*>(name), nameLen),
                       QString::fromUtf8(reinterpret_cast<const char*>(driver), driverLen)});
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return out;
}

} // namespace

QStringList SystemDSNs()
{
    QStringList out;
    for (const DataSource& s : fetchSources(SQL_FETCH_FIRST_SYSTEM))
        if (!s.name.trimmed().isEmpty())
            out.append(s.name + QStringLiteral(" | ") + s.driver);
    // With no source found the list holds one empty string and is not empty itself; the build
    // without ODBC answers alike.
    return out.isEmpty() ? QStringList{QString()} : out;
}

std::vector<DataSource> dataSources()
{
    return fetchSources(SQL_FETCH_FIRST);
}

ObjectList listOdbcTables(const QString& connect)
{
    ObjectList list;
    Connection db;
    OdbcFailure fail;
    if (!db.open(connect, fail)) {
        list.errorNumber = fail.number;
        list.description = fail.description;
        return list;
    }
    // Views load like tables. A name is qualified by what the driver reports beside it: the
    // schema, and the database when it is not the one the connection works in.
    const QString current = db.currentCatalog();
    SQLHSTMT st = db.statement();
    // The null patterns put no limit on catalog, schema or name; only the type is restricted.
    if (!SQL_SUCCEEDED(SQLTables(st, nullptr, 0, nullptr, 0, nullptr, 0, (SQLCHAR*)"TABLE,VIEW", SQL_NTS))) {
        fail = diagnose(SQL_HANDLE_STMT, st, QStringLiteral("The tables of %1 cannot be listed").arg(dsnName(connect)));
        list.errorNumber = fail.number;
        list.description = fail.description;
        return list;
    }
    while (SQL_SUCCEEDED(SQLFetch(st))) {
        bool ok = true;
        // SQLTables fixes the order of its columns: catalog, schema and table name come first.
        const QString catalog = textColumn(st, 1, ok);
        const QString schema = textColumn(st, 2, ok);
        const QString table = textColumn(st, 3, ok);
        QStringList parts;
        // With "sales" as the current database, its table orders is listed as "orders", while the
        // same table in "archive" becomes "archive.orders" with both parts kept.
        if (!catalog.isEmpty() && catalog != current)
            parts.append(catalog);
        if (!schema.isEmpty())
            parts.append(schema);
        parts.append(table);
        const QString name = parts.join(u'.');
        // The joined name is tested, so "SYS" in the schema or database also leaves the table out.
        // The parts stay empty for a simple name, which tells LoadFileDSN to quote the name as a
        // whole.
        if (ok && listedObjectName(name))
            list.objects.push_back({name, ObjectKind::Table, parts.size() > 1 ? parts : QStringList()});
    }
    list.ok = true;
    return list;
}

LoadResult LoadFileDSN(const SourceOptions& options, const SourceContext& ctx)
{
    LoadResult result;
    // Starts out as the failure for an unknown name, so the case in which nothing was found needs
    // no branch of its own below.
    OdbcFailure fail{kErrNoSuchObject,
                     QStringLiteral("%1 holds no table named '%2'.").arg(dsnName(options.fileName), options.sheet)};
    const ObjectList tables = listOdbcTables(options.fileName);
    const std::vector<const DatabaseObject*> found = objectsNamed(tables.objects, options.sheet);
    const DatabaseObject* chosen = found.size() == 1 ? found.front() : nullptr;
    // The step named in the error report: 1 listing the tables, 2 finding the name, 3 connecting,
    // 4 opening and reading the table.
    int line = 2;
    if (!tables.ok) {
        fail = {tables.errorNumber, tables.description};
        line = 1;
    } else if (found.size() > 1) {
        fail.description = dsnName(options.fileName) + QStringLiteral(": ") + severalObjectsText(options.sheet, found);
    } else if (chosen) {
        Connection db;
        line = 3;
        if (db.open(options.fileName, fail)) {
            const QString q = db.quoteChar();
            QStringList quoted = chosen->parts.isEmpty() ? QStringList{chosen->name} : chosen->parts;
            // Each part is quoted by itself: archive.old_invoices becomes
            // "archive"."old_invoices", whereas quotes around the whole would name one object with
            // a dot in it. A quote character inside a part is doubled, so a"b is sent as "a""b".
            for (QString& part : quoted)
                part = q + part.replace(q, q + q) + q;
            const QByteArray sql = (QStringLiteral("SELECT * FROM ") + quoted.join(u'.')).toUtf8();
            // Has to come before the SELECT's statement is fetched, since it takes the
            // connection's single statement for its own query.
            const QStringList yesNo = db.declaredYesNo(*chosen);
            SQLHSTMT st = db.statement();
            line = 4;
            if (!SQL_SUCCEEDED(SQLExecDirect(st, (SQLCHAR*)sql.constData(), SQL_NTS)))
                fail = diagnose(SQL_HANDLE_STMT, st, QStringLiteral("The table '%1' cannot be opened").arg(chosen->name));
            else if (copyRecords(st, yesNo, ctx, result.grid, fail))
                result.status = LoadStatus::Loaded;
        }
    }
    if (result.status == LoadStatus::Loaded)
        return result;
    // No box is shown for a failure that may pass: the report goes back in the result for the
    // caller to use. Other failures are shown at once.
    if (fail.number == kErrPassingFailure) {
        result.status = LoadStatus::PassingFailure;
        result.passingReport = core::errorReport(QStringLiteral("Error in frmVizad: Function LoadFileDSN"), line,
                                                 fail.description, fail.number);
        return result;
    }
    ctx.prompter.ask(
        core::errorReport(QStringLiteral("Error in frmVizad: Function LoadFileDSN"), line, fail.description, fail.number));
    return result;
}

ConnectResult connectDataSource(const QString& dsn, const QString& user, const QString& password)
{
    ConnectResult result;
    QString connect = QStringLiteral("DSN=") + connectValue(dsn) + u';';
    if (!user.isEmpty())
        connect += QStringLiteral("UID=") + connectValue(user) + u';';
    if (!password.isEmpty())
        connect += QStringLiteral("PWD=") + connectValue(password) + u';';
    Connection db;
    OdbcFailure fail;
    QString completed;
    if (!db.open(connect, fail, &completed)) {
        result.error = fail.description;
        return result;
    }
    // Done only after the connection succeeded, so a mistyped password is not kept.
    if (!password.isEmpty())
        rememberPassword(dsn, password);
    // Keys are handed back without blanks before them: a driver does not know " UID".
    const QString shown = tidyConnectString(settings::withoutPassword(completed.isEmpty() ? connect : completed));
    const qsizetype at = shown.toUpper().indexOf(u"DSN=");
    // Whatever the driver puts before the DSN key is cut off: "DRIVER=x;DSN=Sales;" is handed back
    // as "DSN=Sales;". Without such a key the text stays whole.
    result.connectString = at < 0 ? shown : shown.mid(at);
    result.ok = true;
    return result;
}

#else

namespace {
const QString kNoOdbc = QStringLiteral("This program was built without ODBC (unixODBC, Debian package libodbc2).");
}

QStringList SystemDSNs()
{
    return {QString()};
}
std::vector<DataSource> dataSources()
{
    return {};
}
ObjectList listOdbcTables(const QString&)
{
    return ObjectList{false, {}, kErrLibraryMissing, kNoOdbc};
}
LoadResult LoadFileDSN(const SourceOptions&, const SourceContext& ctx)
{
    ctx.prompter.ask(
        core::errorReport(QStringLiteral("Error in frmVizad: Function LoadFileDSN"), 1, kNoOdbc, kErrLibraryMissing));
    return {};
}
ConnectResult connectDataSource(const QString&, const QString&, const QString&)
{
    return {false, {}, kNoOdbc};
}

#endif

QString getDSN(const QString& connect)
{
    return dsnKindIn(SystemDSNs(), connect);
}

ObjectList populateTables(const QString& connect, const SourceContext& ctx)
{
    // The lister holds connect by reference, which works because listObjects calls it before
    // returning and does not keep it.
    return listObjects([&connect] { return listOdbcTables(connect); },
                       QStringLiteral("Error in frmVizad: Function populateTables"), ctx);
}

} // namespace hvn::sources

namespace hvn::sources {

// Connects twice: connectDataSource tries the choice and closes its connection, then
// populateTables opens a new one from the returned string. connected therefore stays true when the
// listing fails; out.tables.ok tells that, and listObjects has already shown the reason.
ConnectOutcome connectAndList(const ConnectChoice& choice, const SourceContext& ctx)
{
    ConnectOutcome out;
    const ConnectResult r = connectDataSource(choice.dsn, choice.user, choice.password);
    if (!r.ok) {
        ctx.prompter.tell(
            QStringLiteral("Error connecting to database\r\n\r\nIf you are trying to connect to an MS-Access MDB file "
                           "simply select the file and do not use DSN\r\n\r\nIf connecting to an Enterprise database "
                           "(mySQL, SQL Server, etc.) try testing your connection first in the Data Sources (ODBC)"
                           "\r\nunder Administrative Tools in the Control Panel\r\n\r\n")
                + r.error,
            ctx.msgBoxTitle, core::Icon::Critical);
        return out;
    }
    out.connected = true;
    out.connectString = r.connectString;
    out.tables = populateTables(r.connectString, ctx);
    return out;
}

} // namespace hvn::sources
