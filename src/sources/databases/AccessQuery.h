#pragma once
// Saved queries of an Access database. The database keeps a query as rows of its system table
// MSysQueries (the kind, the tables, the columns, the joins, WHERE, GROUP BY, HAVING, ORDER BY);
// a SELECT query is rebuilt from them, its expressions turned into SQLite's dialect, and run on
// a temporary SQLite copy of the tables it reads. What that copy cannot run (an action query, a
// query over another query, a function SQLite lacks, a parameter) is refused with the reason.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace hvn::sources {

// One row of MSysQueries for the query, as text.
struct QueryRow {
    int attribute = 0;
    QString name1, name2, expression;
    int flag = 0;
};

struct QueryDef {
    QString name;
    int kind = 0;    // 0 a SELECT; other kinds are action, crosstab, union or pass-through queries
    int options = 0; // 1 every field (*), 2 DISTINCT, 8 DISTINCTROW
    struct Table {
        QString name, alias;
    };
    struct Column {
        QString expression, alias;
    };
    struct Join {
        QString left, right, on;
        int kind = 1;
    }; // 1 inner, 2 left, 3 right
    struct Order {
        QString expression;
        bool descending = false;
    };
    std::vector<Table> tables;
    std::vector<Column> columns;
    std::vector<Join> joins;
    QString where, having;
    QStringList groupBy;
    std::vector<Order> orderBy;
    QStringList parameters;
    QString unsupported; // a part the rebuild does not know, named
};

[[nodiscard]] QueryDef queryFromRows(const QString& name, const std::vector<QueryRow>& rows);

// The query in Access's own SQL, as the database's designer shows it.
[[nodiscard]] QString accessSql(const QueryDef& q);
// The query as SQLite runs it; false with the reason when it cannot be rebuilt.
[[nodiscard]] bool sqliteSql(const QueryDef& q, QString& sql, QString& why);
// One expression of Access SQL in SQLite's dialect; false with the reason.
[[nodiscard]] bool sqliteExpression(const QString& access, QString& out, QString& why);

enum class ColumnKind { Text, Integer, Real, Date, Boolean };

// A table the query reads, handed to the copy: its columns, then each record's cells as the
// database holds them, whatever the locale: numbers with "." for decimals, dates yyyy-MM-dd with
// the time when not midnight, True/False.
struct TableFeed {
    std::function<void(const QStringList& names, const std::vector<ColumnKind>& kinds)> columns;
    std::function<bool(const QStringList& cells)> record; // false: the copy failed
};
// Fills the feed with the named table; false with the reason when the database has no such table.
using TableReader = std::function<bool(const QString& table, TableFeed& feed, QString& why)>;

struct QueryResult {
    QStringList names;
    std::vector<QStringList> rows; // cells as the file grid shows them
};

// Runs the query on a temporary copy of the tables it reads; false with the reason.
[[nodiscard]] bool runQueryOnCopy(const QueryDef& q, const TableReader& read, QueryResult& result, QString& why);

} // namespace hvn::sources
