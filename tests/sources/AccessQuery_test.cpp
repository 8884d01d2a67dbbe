// Saved Access queries rebuilt from their definition rows and run on a temporary copy of the
// tables they read, with tables given here (the fixture's queries read one table; joins and
// the refusals are shown on definitions written out as the database keeps them; the Jet 4
// fixture holds no query, so its type and parameter rows are written out here too).
#include "sources/databases/AccessQuery.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace hvn::sources;
using namespace Qt::StringLiterals;

namespace {

// names and kinds run in parallel, and the cells of a row follow the same order. Values are given
// as text whatever their kind, dates month first, and a null QString stands for a missing value.
struct MemoryTable {
    QStringList names;
    std::vector<ColumnKind> kinds;
    std::vector<QStringList> rows;
};

// Built once, on first use. The data is chosen for the joins: customer 1 has two orders, customer
// 2 has one, and customer 3 has none and no date either.
const QMap<QString, MemoryTable>& tables()
{
    static const QMap<QString, MemoryTable> t{
        {u"Customers"_s,
         {{u"ID"_s, u"Name"_s, u"Since"_s, u"Active"_s},
          {ColumnKind::Integer, ColumnKind::Text, ColumnKind::Date, ColumnKind::Boolean},
          {{u"1"_s, u"Acme"_s, u"01/15/2024"_s, u"True"_s},
           {u"2"_s, u"Baker & Sons"_s, u"03/02/2023 10:30:00"_s, u"False"_s},
           {u"3"_s, u"acorn"_s, QString(), u"True"_s}}}},
        {u"Orders"_s,
         {{u"OrderID"_s, u"CustomerID"_s, u"Total"_s},
          {ColumnKind::Integer, ColumnKind::Integer, ColumnKind::Real},
          {{u"10"_s, u"1"_s, u"100.5"_s}, {u"11"_s, u"1"_s, u"20"_s}, {u"12"_s, u"2"_s, u"7.25"_s}}}},
    };
    return t;
}

// Plays the database for runQueryOnCopy. The columns are announced before the first record, and a
// refused record ends the reading at once. An unknown name returns false with the reason in why,
// which is the text the query-over-a-query case expects to see. The lookup is case-sensitive, so
// definitions must spell the table names as they stand here.
const TableReader kRead = [](const QString& name, TableFeed& feed, QString& why) {
    if (!tables().contains(name)) {
        why = u"it reads '%1', which the database does not hold"_s.arg(name);
        return false;
    }
    // operator[] on a const map returns a copy; binding it to a const reference keeps that copy
    // alive to the end of the lambda.
    const MemoryTable& t = tables()[name];
    feed.columns(t.names, t.kinds);
    for (const QStringList& r : t.rows)
        if (!feed.record(r))
            return false;
    return true;
};

// Builds one definition row. As the cases use them, attribute 5 names a table and its alias, 6 an
// output expression with an optional name, 7 a join with its two tables, 8 the WHERE, 9 a GROUP BY
// and 11 an ORDER BY, where D means descending. On a join, flag 1 is inner and 2 is left.
QueryRow row(int attribute, const QString& name1 = {}, const QString& name2 = {}, const QString& expression = {},
             int flag = 0)
{
    return QueryRow{attribute, name1, name2, expression, flag};
}

} // namespace

TEST(AccessQuery, SelectQueriesRunOnTheCopyOfTheirTables)
{
    struct Case {
        const char* name;
        std::vector<QueryRow> rows;
        QStringList header;
        std::vector<QStringList> result;
    };
    // In the left join Acme sums 100.5 + 20 = 120.5 over 2 orders, while acorn keeps its row with
    // an empty sum and count 0. The unnamed expressions are numbered from Expr1000. Sorting by
    // name puts acorn before Baker & Sons, which a case-sensitive order would not. In the third
    // case Acme passes through a*, Baker & Sons through its date before June 2023, and acorn
    // matches a* but is removed because it equals ACORN without regard to case.
    const std::vector<Case> cases{
        {"inner join, WHERE, ORDER BY descending, & and an alias",
         {row(0), row(5, u"Customers"_s, u"c"_s), row(5, u"Orders"_s), row(6, {}, {}, u"[c].[Name]"_s),
          row(6, u"Label"_s, {}, u"[c].Name & \" #\" & [OrderID]"_s), row(6, {}, {}, u"Orders.Total"_s),
          row(7, u"c"_s, u"Orders"_s, u"[c].[ID] = [Orders].[CustomerID]"_s, 1), row(8, {}, {}, u"[Orders].[Total] > 5"_s),
          row(11, u"D"_s, {}, u"[Total]"_s)},
         {u"Name"_s, u"Label"_s, u"Total"_s},
         {{u"Acme"_s, u"Acme #10"_s, u"100.5"_s},
          {u"Acme"_s, u"Acme #11"_s, u"20"_s},
          {u"Baker & Sons"_s, u"Baker & Sons #12"_s, u"7.25"_s}}},
        {"left join keeps the customer without orders; an unnamed sum; GROUP BY",
         {row(0), row(5, u"Customers"_s), row(5, u"Orders"_s), row(6, {}, {}, u"Customers.Name"_s),
          row(6, {}, {}, u"Sum([Orders].[Total])"_s), row(6, {}, {}, u"Count([OrderID])"_s),
          row(7, u"Customers"_s, u"Orders"_s, u"Customers.ID = Orders.CustomerID"_s, 2), row(9, {}, {}, u"Customers.Name"_s),
          row(11, {}, {}, u"Customers.Name"_s)},
         {u"Name"_s, u"Expr1000"_s, u"Expr1001"_s},
         {{u"Acme"_s, u"120.5"_s, u"2"_s}, {u"acorn"_s, QString(), u"0"_s}, {u"Baker & Sons"_s, u"7.25"_s, u"1"_s}}},
        {"dates, booleans, Like with Access wildcards, text compared without case",
         {row(0), row(5, u"Customers"_s), row(6, {}, {}, u"[Name]"_s), row(6, {}, {}, u"[Since]"_s),
          row(6, {}, {}, u"[Active]"_s),
          row(8, {}, {}, u"([Name] Like \"a*\" Or [Since] < #6/1/2023#) And [Name] <> \"ACORN\""_s),
          row(11, {}, {}, u"[ID]"_s)},
         {u"Name"_s, u"Since"_s, u"Active"_s},
         {{u"Acme"_s, u"01/15/2024"_s, u"True"_s}, {u"Baker & Sons"_s, u"03/02/2023 10:30:00"_s, u"False"_s}}},
        {"a Jet 4 SELECT: its type row is no parameter",
         {row(0), row(1, {}, {}, {}, 1), row(3, {}, {}, {}, 0), row(5, u"Customers"_s),
          row(6, {}, {}, u"[Customers].[Name]"_s), row(8, {}, {}, u"[Customers].[ID] > 1"_s),
          row(11, {}, {}, u"[Customers].[ID]"_s), row(255)},
         {u"Name"_s},
         {{u"Baker & Sons"_s}, {u"acorn"_s}}},
        {"every field, DISTINCT, True",
         {row(0), row(3, {}, {}, {}, 3), row(5, u"Customers"_s), row(8, {}, {}, u"[Active] = True"_s),
          row(11, {}, {}, u"ID"_s)},
         {u"ID"_s, u"Name"_s, u"Since"_s, u"Active"_s},
         {{u"1"_s, u"Acme"_s, u"01/15/2024"_s, u"True"_s}, {u"3"_s, u"acorn"_s, QString(), u"True"_s}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QueryDef q = queryFromRows(u"qry"_s, c.rows);
        QueryResult r;
        QString why;
        // The streamed texts are evaluated after the call and just on failure, so why is already
        // filled and the rebuilt SQL appears beside it.
        ASSERT_TRUE(runQueryOnCopy(q, kRead, r, why)) << why.toStdString() << " in " << accessSql(q).toStdString();
        EXPECT_EQ(r.names, c.header);
        // Row order counts here, which is why the definitions above carry an ORDER BY.
        EXPECT_EQ(r.rows, c.result);
    }
}

TEST(AccessQuery, WhatTheCopyCannotRunIsRefusedWithTheReason)
{
    struct Case {
        const char* name;
        std::vector<QueryRow> rows;
        QString says;
    };
    // The query type may sit in the flag of row 0 (48 for an update) or in that of a separate row
    // 1 (4 for an update, 9 for a union), and both places must lead to a refusal. A type without a
    // name is reported by its number. Reasons come from different stages: the reader for a missing
    // table, SQLite itself for an unknown column, and the translation for functions and dates.
    const std::vector<Case> cases{
        {"an update query",
         {row(0, {}, {}, {}, 48), row(5, u"Orders"_s), row(6, {}, {}, u"Total"_s)},
         u"it is an update query, not a SELECT"_s},
        {"a parameter",
         {row(0), row(1, {}, {}, {}, 1), row(2, u"Which?"_s, {}, {}, 10), row(5, u"Orders"_s), row(6, {}, {}, u"Total"_s)},
         u"it asks for the parameter Which?"_s},
        {"an update query as Jet 4 keeps its type",
         {row(0), row(1, {}, {}, {}, 4), row(5, u"Orders"_s), row(6, {}, {}, u"Total"_s)},
         u"it is an update query, not a SELECT"_s},
        {"a union query as Jet 4 keeps its type",
         {row(0), row(1, {}, {}, {}, 9), row(5, u"Orders"_s)},
         u"it is a union query, not a SELECT"_s},
        {"a type no Access writes",
         {row(0), row(1, {}, {}, {}, 42), row(5, u"Orders"_s), row(6, {}, {}, u"Total"_s)},
         u"it uses a query of type 42"_s},
        {"a function SQLite lacks",
         {row(0), row(5, u"Orders"_s), row(6, {}, {}, u"Format([Total], \"Currency\")"_s)},
         u"it uses the function Format, which the copy cannot run"_s},
        {"a name SQLite does not know",
         {row(0), row(5, u"Orders"_s), row(6, {}, {}, u"[Nothing]"_s)},
         u"no such column: Nothing"_s},
        {"a query over a query",
         {row(0), row(5, u"qryOther"_s), row(6, {}, {}, u"x"_s)},
         u"it reads 'qryOther', which the database does not hold"_s},
        {"TOP", {row(0), row(3, u"5"_s), row(5, u"Orders"_s), row(6, {}, {}, u"Total"_s)}, u"it uses TOP 5"_s},
        {"an unreadable date",
         {row(0), row(5, u"Orders"_s), row(6, {}, {}, u"Total"_s), row(8, {}, {}, u"x > #soon#"_s)},
         u"the date #soon# cannot be read"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QueryResult r;
        QString why;
        EXPECT_FALSE(runQueryOnCopy(queryFromRows(u"qry"_s, c.rows), kRead, r, why));
        // A part of the message is enough, so the wording around the reason may change without
        // breaking the case.
        EXPECT_TRUE(why.contains(c.says)) << why.toStdString();
    }
}

TEST(AccessQuery, ExpressionsInSqlitesDialect)
{
    // Access text may use double quotes with "" for a quote inside; SQLite gets single quotes, so
    // the inner quote is written once. In Like patterns * becomes % and ? becomes _. Date
    // constants are read month first and become ISO text, #1/2/2024 13:05:00# giving '2024-01-02
    // 13:05:00', a form whose text order is also its date order. False becomes 0 and Mod becomes
    // %, while bracketed names, In, Between and the spacing pass unchanged.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"[T].[A b] & \"x\"\"y\"", "[T].[A b] || 'x\"y'"},
        {"Name Like \"J?n*\"", "Name Like 'J_n%'"},
        {"Name Not Like 'a*'", "Name Not Like 'a%'"},
        {"IIf(Nz([A], 0) > 1, UCase(B), LCase(B))", "iif(ifnull([A], 0) > 1, upper(B), lower(B))"},
        {"[D] = #12/31/2023# Or [D] = #1/2/2024 13:05:00#", "[D] = '2023-12-31' Or [D] = '2024-01-02 13:05:00'"},
        {"A Mod 2 = 0 And B = False", "A % 2 = 0 And B = 0"},
        {"'it''s'", "'it''s'"},
        {"A In (1, 2) And Not (B Between 1 And 2)", "A In (1, 2) And Not (B Between 1 And 2)"},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        QString got, why;
        // EXPECT lets the comparison below run after a refusal too, so the log also shows how far
        // the translation got.
        EXPECT_TRUE(sqliteExpression(QString::fromUtf8(in), got, why)) << why.toStdString();
        EXPECT_EQ(got, QString::fromUtf8(out));
    }
}
