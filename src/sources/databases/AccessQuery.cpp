/*
 * Rebuilds a saved Access query from its definition rows and runs it in SQLite over a temporary
 * copy of its tables. queryFromRows gathers the rows into a QueryDef, sqliteSql refuses what the
 * copy cannot run and has build write the SELECT, and runQueryOnCopy then copies the tables and
 * collects the rows. build takes the expression translator as an argument, so accessSql gets the
 * same clauses with the expressions as written. Refusals and errors come back as false with a
 * phrase in why, which the caller puts into its message. The SQL is written before any table is
 * read, so a refused query costs no copying.
 */
#include "sources/databases/AccessQuery.h"
#include "core/Numbers.h"

#include <QDateTime>
#include <QHash>
#include <sqlite3.h>
#include <algorithm>
#include <array>
#include <memory>

namespace hvn::sources {
namespace {

// MSysQueries attributes. The start row's flag is the query's kind in the older files; the type
// row (Jet 4 and later) says it again in its own numbers.
enum Attribute {
    Kind = 0,
    Type = 1,
    Parameter = 2,
    Options = 3,
    Table = 5,
    Column = 6,
    Join = 7,
    Where = 8,
    GroupBy = 9,
    Having = 10,
    OrderBy = 11,
    End = 255
};

// The type row's numbers as the kinds of the start row.
constexpr std::array<int, 10> kKindOfType{-1, 0, 80, 64, 48, 32, 16, 96, 112, 128};

// Quotes a name for the copy's own tables and columns, with inner quotes doubled, so that names
// holding spaces or SQL keywords work.
QString quoted(const QString& name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}
// SQLite accepts square brackets round a name as Access does, so build can use one form for both
// kinds of SQL.
QString bracketed(const QString& name)
{
    return u'[' + name + u']';
}

// The Access functions the copy runs, under SQLite's name where it differs. Others are refused
// by name: some exist in SQLite with another meaning (Format is its printf).
const QHash<QString, QString>& knownFunctions()
{
    // Keys are upper case, so callers convert the word first. The number of arguments is not
    // checked here; SQLite does that when the statement is prepared.
    static const QHash<QString, QString> names{
        {QStringLiteral("SUM"), QStringLiteral("sum")},     {QStringLiteral("COUNT"), QStringLiteral("count")},
        {QStringLiteral("AVG"), QStringLiteral("avg")},     {QStringLiteral("MIN"), QStringLiteral("min")},
        {QStringLiteral("MAX"), QStringLiteral("max")},     {QStringLiteral("ABS"), QStringLiteral("abs")},
        {QStringLiteral("IIF"), QStringLiteral("iif")},     {QStringLiteral("NZ"), QStringLiteral("ifnull")},
        {QStringLiteral("LEN"), QStringLiteral("length")},  {QStringLiteral("UCASE"), QStringLiteral("upper")},
        {QStringLiteral("LCASE"), QStringLiteral("lower")}, {QStringLiteral("MID"), QStringLiteral("substr")},
        {QStringLiteral("TRIM"), QStringLiteral("trim")},   {QStringLiteral("LTRIM"), QStringLiteral("ltrim")},
        {QStringLiteral("RTRIM"), QStringLiteral("rtrim")}, {QStringLiteral("REPLACE"), QStringLiteral("replace")}};
    return names;
}

// Words a "(" may follow that call nothing.
bool operatorWord(const QString& upper)
{
    // Without this list the "AND (" of a condition would look like a call to an unknown function
    // and the query would be refused.
    static const QStringList words{QStringLiteral("AND"), QStringLiteral("OR"),     QStringLiteral("NOT"),
                                   QStringLiteral("IN"),  QStringLiteral("EXISTS"), QStringLiteral("LIKE"),
                                   QStringLiteral("IS"),  QStringLiteral("BETWEEN")};
    return words.contains(upper);
}

// "#1/31/2024#", "#1/31/2024 10:30:00#" as the copy stores dates.
bool dateLiteral(const QString& body, QString& out)
{
    const QString t = body.trimmed();
    // Slashed dates are month first, whatever the locale. The result carries its own quotes:
    // 1/31/2024 10:30 becomes '2024-01-31 10:30:00'. Midnight is written as the date alone, the
    // same text a copied midnight value has, because the copy compares dates as text.
    for (const char* f : {"M/d/yyyy H:mm:ss", "M/d/yyyy H:mm", "M/d/yyyy", "yyyy-MM-dd H:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(f));
        if (dt.isValid()) {
            out = u'\''
                + (dt.time() == QTime(0, 0) ? dt.date().toString(Qt::ISODate)
                                            : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                + u'\'';
            return true;
        }
    }
    return false;
}

QString sqliteString(const QString& text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// The end of a quoted run that starts at i (the quote doubled inside); -1 when unclosed.
qsizetype closing(const QString& s, qsizetype i, QChar quote)
{
    for (qsizetype j = i + 1; j < s.size(); ++j)
        if (s[j] == quote) {
            // A doubled quote stands for one quote inside the run, so both are skipped. Brackets
            // and # have no such doubling, and the first one met ends the run.
            if (j + 1 < s.size() && s[j + 1] == quote && quote != u']' && quote != u'#') {
                ++j;
                continue;
            }
            return j;
        }
    return -1;
}

// Owns the connection. SQLite will not close one that still has open statements, so a Statement
// must be destroyed before its Sqlite.
struct Sqlite {
    sqlite3* db = nullptr;
    ~Sqlite()
    {
        if (db)
            sqlite3_close(db);
    }
    [[nodiscard]] QString error() const { return QString::fromUtf8(sqlite3_errmsg(db)); }
    bool exec(const QString& sql, QString& why)
    {
        char* message = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK)
            return true;
        // SQLite allocates this message, so it is copied and then given back with sqlite3_free.
        why = QString::fromUtf8(message);
        sqlite3_free(message);
        return false;
    }
};

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    // Finalizing a null statement does nothing, so this also holds when the prepare failed or
    // never ran.
    ~Statement() { sqlite3_finalize(stmt); }
};

// The copy of one table: every value typed so that comparisons, sums and order are the
// database's; text compares without case, as Access does.
bool copyTable(Sqlite& copy, const QString& table, const TableReader& read, QString& why)
{
    // These locals are shared by the two callbacks below through references, so the feed may be
    // used only while copyTable runs.
    std::vector<ColumnKind> kinds;
    Statement insert;
    bool ok = true;
    TableFeed feed;
    feed.columns = [&](const QStringList& names, const std::vector<ColumnKind>& k) {
        kinds = k;
        QStringList defs, marks;
        for (qsizetype c = 0; c < names.size(); ++c) {
            // Indexed by the value of ColumnKind, so the order must follow that enum. cellOf reads
            // DATETIME and BOOLEAN back to choose a value's form. SQLite gives both a numeric
            // affinity, but an ISO date is no number and stays text.
            static const char* const types[] = {"TEXT COLLATE NOCASE", "INTEGER", "REAL", "DATETIME", "BOOLEAN"};
            defs << quoted(names[c]) + u' ' + QString::fromLatin1(types[int(kinds[c])]);
            marks << QStringLiteral("?");
        }
        ok = copy.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(table), defs.join(QStringLiteral(", "))), why)
          && sqlite3_prepare_v2(
                 copy.db,
                 QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(quoted(table), marks.join(u',')).toUtf8().constData(), -1,
                 &insert.stmt, nullptr)
                 == SQLITE_OK;
        // exec fills why itself, but a failed prepare leaves only the connection's last error,
        // which is fetched here.
        if (!ok && why.isEmpty())
            why = copy.error();
    };
    feed.record = [&](const QStringList& cells) {
        // The columns callback cannot return a failure, so it leaves it in ok, and the first
        // record then stops the scan.
        if (!ok)
            return false;
        // A statement has to be reset before it is bound again. Resetting keeps the old bindings,
        // so an empty cell must be bound as null below or it would repeat the value of an earlier
        // record.
        sqlite3_reset(insert.stmt);
        for (qsizetype c = 0; c < cells.size() && c < qsizetype(kinds.size()); ++c) {
            const int at = int(c) + 1;
            const QString& t = cells[c];
            if (t.isEmpty() && kinds[c] != ColumnKind::Text) {
                sqlite3_bind_null(insert.stmt, at);
                continue;
            }
            switch (kinds[c]) {
            case ColumnKind::Integer: sqlite3_bind_int64(insert.stmt, at, t.toLongLong()); break;
            case ColumnKind::Real: sqlite3_bind_double(insert.stmt, at, t.toDouble()); break;
            // True is -1, as Access counts it and as sqliteExpression writes the word True, so
            // comparisons and sums on the field agree with the database.
            case ColumnKind::Boolean: sqlite3_bind_int(insert.stmt, at, t == u"True" ? -1 : 0); break;
            case ColumnKind::Date: {
                QString iso;
                // dateLiteral returns the date in quotes, which mid takes off again. A time alone,
                // such as 18:00:00, matches none of its formats and is stored as it came.
                const QByteArray v = (dateLiteral(t, iso) ? iso.mid(1, iso.size() - 2) : t).toUtf8();
                // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes, since v is gone
                // before the statement is stepped.
                sqlite3_bind_text(insert.stmt, at, v.constData(), int(v.size()), SQLITE_TRANSIENT);
                break;
            }
            case ColumnKind::Text: {
                const QByteArray v = t.toUtf8();
                sqlite3_bind_text(insert.stmt, at, v.constData(), int(v.size()), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        ok = sqlite3_step(insert.stmt) == SQLITE_DONE;
        if (!ok)
            why = copy.error();
        return ok;
    };
    // One transaction for the whole table saves a commit for every record. When the read fails it
    // is left open, and runQueryOnCopy then drops the entire copy.
    if (!copy.exec(QStringLiteral("BEGIN"), why))
        return false;
    if (!read(table, feed, why))
        return false;
    // The reader alone cannot be relied on: if creating the table failed and the source has no
    // records, the record callback never runs and the read still returns true. Only ok shows that
    // failure.
    return ok && copy.exec(QStringLiteral("COMMIT"), why);
}

// A value of the result as the file grid shows the database's values.
QString cellOf(sqlite3_stmt* stmt, int c)
{
    // SQLite gives a declared type only for a plain column. For an expression this is empty, and
    // the value is shown by its storage type alone.
    const QString declared = QString::fromUtf8(sqlite3_column_decltype(stmt, c)).toUpper();
    switch (sqlite3_column_type(stmt, c)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_column_int64(stmt, c);
        if (declared == u"BOOLEAN")
            return v != 0 ? QStringLiteral("True") : QStringLiteral("False");
        return QString::number(v);
    }
    case SQLITE_FLOAT: return core::formatNumber(sqlite3_column_double(stmt, c));
    default: break;
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
    if (declared != u"DATETIME")
        return text;
    // A date alone has 10 characters, so a longer text must carry a time. A text that is no date,
    // such as a time alone, is returned as stored.
    const QDateTime dt = QDateTime::fromString(text, text.size() > 10 ? QStringLiteral("yyyy-MM-dd HH:mm:ss")
                                                                      : QStringLiteral("yyyy-MM-dd"));
    if (!dt.isValid())
        return text;
    const QString d = core::formatDate(dt.date());
    return dt.time() == QTime(0, 0) ? d : d + u' ' + dt.time().toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

QueryDef queryFromRows(const QString& name, const std::vector<QueryRow>& rows)
{
    QueryDef q;
    q.name = name;
    bool typed = false;
    for (const QueryRow& r : rows) {
        switch (r.attribute) {
        case Kind:
            // The type row decides the kind whether it comes before or after the start row; typed
            // keeps the start row from overwriting it.
            if (!typed)
                q.kind = r.flag;
            break;
        case Type:
            typed = true;
            // The flag is an index into the table above: 1 gives kind 0, a SELECT, and 2 gives 80,
            // a make-table query. Numbers outside the table are recorded as unsupported.
            if (r.flag > 0 && r.flag < int(kKindOfType.size()))
                q.kind = kKindOfType[std::size_t(r.flag)];
            else
                q.unsupported = QStringLiteral("a query of type %1").arg(r.flag);
            break;
        case Parameter: q.parameters << r.name1; break;
        case Options:
            // The flag is a set of bits: build reads 1 as all fields and 2 as DISTINCT, and
            // sqliteSql tests 8 for DISTINCTROW.
            q.options = r.flag;
            if (!r.name1.isEmpty())
                q.unsupported = QStringLiteral("TOP %1").arg(r.name1);
            break;
        case Table:
            // unsupported holds a single reason, a later one replacing an earlier one. Reading
            // goes on, since sqliteSql refuses the query as soon as the text is not empty.
            if (!r.expression.isEmpty())
                q.unsupported = QStringLiteral("a subquery in FROM");
            q.tables.push_back({r.name1, r.name2});
            break;
        case Column: q.columns.push_back({r.expression, r.name1}); break;
        case Join: q.joins.push_back({r.name1, r.name2, r.expression, r.flag}); break;
        case Where: q.where = r.expression; break;
        case GroupBy: q.groupBy << r.expression; break;
        case Having: q.having = r.expression; break;
        case OrderBy:
            q.orderBy.push_back({r.expression, r.name1.compare(QStringLiteral("D"), Qt::CaseInsensitive) == 0});
            break;
        case End: break;
        // An unknown part is recorded and not skipped, because a query run without one of its
        // parts could give different rows with no sign of it.
        default: q.unsupported = QStringLiteral("part %1 of its definition").arg(r.attribute); break;
        }
    }
    return q;
}

bool sqliteExpression(const QString& s, QString& out, QString& why)
{
    // Goes through the text once, token by token, without parsing it; grammar errors are left for
    // SQLite to find. For example, [Name] Like "A*" And [Paid]=True becomes [Name] Like 'A%' And
    // [Paid]=-1.
    out.clear();
    bool likePattern = false; // the next string literal is a Like pattern
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s[i];
        if (c == u'[' || c == u'"' || c == u'\'' || c == u'#') {
            const qsizetype end = closing(s, i, c == u'[' ? QChar(u']') : c);
            if (end < 0) {
                why = QStringLiteral("the expression %1 has an unclosed %2").arg(s, c);
                return false;
            }
            const QString body = s.mid(i + 1, end - i - 1);
            // A bracketed name is copied whole, so an & or a word such as Mod inside it is not
            // taken for an operator.
            if (c == u'[') {
                out += bracketed(body);
            } else if (c == u'#') {
                QString date;
                if (!dateLiteral(body, date)) {
                    why = QStringLiteral("the date #%1# cannot be read").arg(body);
                    return false;
                }
                out += date;
            } else {
                // Doubled quotes become single ones before sqliteString quotes the text anew,
                // since Access also allows double quotes round a string and SQLite means a name by
                // them.
                QString text = QString(body).replace(QString(2, c), QString(c));
                if (likePattern)
                    text.replace(u'*', u'%').replace(u'?', u'_');
                out += sqliteString(text);
            }
            likePattern = false;
            i = end + 1;
            continue;
        }
        if (c.isLetter() || c == u'_') {
            qsizetype end = i;
            while (end < s.size() && (s[end].isLetterOrNumber() || s[end] == u'_'))
                ++end;
            const QString word = s.mid(i, end - i);
            const QString upper = word.toUpper();
            // Spaces may stand between a function's name and its bracket, so they are skipped
            // before deciding whether the word is a call. A field named like a function but
            // without a bracket is left as it is.
            qsizetype after = end;
            while (after < s.size() && s[after].isSpace())
                ++after;
            const bool call = after < s.size() && s[after] == u'(';
            if (call && !knownFunctions().contains(upper) && !operatorWord(upper)) {
                why = QStringLiteral("it uses the function %1, which the copy cannot run").arg(word);
                return false;
            }
            // The copy stores Booleans as -1 and 0, so the words are replaced by these numbers;
            // SQLite's own TRUE is 1 and would match no stored value.
            if (upper == u"TRUE")
                out += QStringLiteral("-1");
            else if (upper == u"FALSE")
                out += QStringLiteral("0");
            else if (upper == u"MOD")
                out += QStringLiteral("%");
            else
                out += call && !operatorWord(upper) ? knownFunctions().value(upper) : word;
            if (upper != u"NOT")
                likePattern = upper == u"LIKE";
            i = end;
            continue;
        }
        if (c == u'&') {
            out += QStringLiteral("||");
        } else if (c == u'\\' || c == u'!') {
            // Passing these characters through would only bring a syntax error from SQLite, so
            // they are refused here with a message that names the operator.
            why = QStringLiteral("the operator %1 in %2 has no SQLite form").arg(c).arg(s);
            return false;
        } else {
            // Digits, spaces, brackets and the other operators pass through one character at a
            // time.
            out += c;
        }
        ++i;
    }
    return true;
}

namespace {

using Translate = std::function<bool(const QString&, QString&, QString&)>;

bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// FROM with its joins: each join adds the table it does not hold yet to the chain.
bool fromClause(const QueryDef& q, const Translate& tr, QString& from, QString& why)
{
    // Turns a join's key, an alias or else a table name, into its FROM text: c becomes [Cars] AS
    // [c]. A key that matches no table is only bracketed, and SQLite then reports the missing
    // table.
    const auto ref = [&](const QString& key) -> QString {
        for (const QueryDef::Table& t : q.tables)
            if (same(t.alias.isEmpty() ? t.name : t.alias, key))
                return t.alias.isEmpty() ? bracketed(t.name)
                                         : bracketed(t.name) + QStringLiteral(" AS ") + bracketed(t.alias);
        return bracketed(key);
    };
    QStringList inChain;
    const auto holds = [&](const QString& key) {
        return std::any_of(inChain.begin(), inChain.end(), [&](const QString& k) { return same(k, key); });
    };
    QString chain;
    for (const QueryDef::Join& j : q.joins) {
        QString on;
        if (!tr(j.on, on, why))
            return false;
        int kind = j.kind;
        QString adds = j.right;
        // The first join starts the chain with its left table and adds the right one. Later joins
        // must have exactly one side in the chain already.
        if (chain.isEmpty()) {
            chain = ref(j.left);
            inChain << j.left;
        } else if (holds(j.right) && !holds(j.left)) {
            // Here the right table is in the chain and the left one is new. The new table is
            // written on the right, so outer joins change direction: with A in the chain, B LEFT
            // JOIN A becomes A RIGHT JOIN B.
            adds = j.left;
            kind = kind == 2 ? 3 : kind == 3 ? 2 : kind;
        } else if (!holds(j.left) || holds(j.right)) {
            // Reached when neither table is in the chain or both are. The order of the joins
            // matters: A-B, C-D, B-C stops at the second, though the three together are connected.
            why = QStringLiteral("its joins of %1 and %2 cannot be put in one chain").arg(j.left, j.right);
            return false;
        }
        const QString word = kind == 2 ? QStringLiteral("LEFT")
                           : kind == 3 ? QStringLiteral("RIGHT")
                                       : QStringLiteral("INNER");
        chain += QStringLiteral(" %1 JOIN %2 ON %3").arg(word, ref(adds), on);
        inChain << adds;
    }
    QStringList parts;
    if (!chain.isEmpty())
        parts << chain;
    // Tables that no join names follow the chain after commas, which pairs each of their rows with
    // each row before them until WHERE narrows it.
    for (const QueryDef::Table& t : q.tables)
        if (!holds(t.alias.isEmpty() ? t.name : t.alias))
            parts << ref(t.alias.isEmpty() ? t.name : t.alias);
    from = parts.join(QStringLiteral(", "));
    return true;
}

// A column's own name when the expression is one field ("[T].[Cost]", "[T].Make", "Cost").
QString fieldName(const QString& expression)
{
    QString e = expression.trimmed();
    // Cuts the table part off a field. An expression ending in a bracket, such as Sum([T].[Cost]),
    // is not cut; it then fails both tests below and gets an Expr name.
    const qsizetype dot = e.lastIndexOf(u'.');
    if (dot >= 0 && !e.endsWith(u')'))
        e = e.mid(dot + 1);
    if (e.startsWith(u'[') && e.endsWith(u']') && !e.mid(1, e.size() - 2).contains(u'['))
        return e.mid(1, e.size() - 2);
    const bool word = !e.isEmpty()
                   && std::all_of(e.begin(), e.end(), [](QChar c) { return c.isLetterOrNumber() || c == u'_'; });
    // A word starting with a digit is a number and not a field: 1.5 is cut to 5 at the dot and
    // yields no name.
    return word && !e[0].isDigit() ? e : QString();
}

bool build(const QueryDef& q, const Translate& tr, QString& sql, QString& why)
{
    const auto list = [&](const QStringList& exprs, QStringList& out) {
        for (const QString& e : exprs) {
            QString t;
            if (!tr(e, t, why))
                return false;
            out << t;
        }
        return true;
    };
    QStringList cols;
    if (q.options & 1)
        cols << QStringLiteral("*");
    // The counter moves only when a name is needed, so a named column in between leaves no gap in
    // the numbers.
    int unnamed = 1000; // Access names an unnamed expression Expr1000, Expr1001...
    for (const QueryDef::Column& c : q.columns) {
        QString t;
        if (!tr(c.expression, t, why))
            return false;
        const QString name = !c.alias.isEmpty() ? c.alias : fieldName(c.expression);
        // The AS part is always written, because runQueryOnCopy takes the grid's headings from the
        // names SQLite gives the result columns.
        cols << t + QStringLiteral(" AS ") + bracketed(name.isEmpty() ? QStringLiteral("Expr%1").arg(unnamed++) : name);
    }
    if (cols.isEmpty()) {
        why = QStringLiteral("it selects no field");
        return false;
    }
    QString from;
    if (!fromClause(q, tr, from, why))
        return false;
    sql = QStringLiteral("SELECT ") + ((q.options & 2) ? QStringLiteral("DISTINCT ") : QString())
        + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + from;
    QStringList one, groups, order;
    if (!q.where.isEmpty()) {
        if (!list({q.where}, one))
            return false;
        // takeFirst also empties the list, so that HAVING below finds its own expression first and
        // not the WHERE text again.
        sql += QStringLiteral(" WHERE ") + one.takeFirst();
    }
    if (!list(q.groupBy, groups))
        return false;
    if (!groups.isEmpty())
        sql += QStringLiteral(" GROUP BY ") + groups.join(QStringLiteral(", "));
    if (!q.having.isEmpty()) {
        if (!list({q.having}, one))
            return false;
        sql += QStringLiteral(" HAVING ") + one.takeFirst();
    }
    for (const QueryDef::Order& o : q.orderBy) {
        // Each sort key gets a list of its own, so that DESC goes to the right one.
        QStringList t;
        if (!list({o.expression}, t))
            return false;
        order << (o.descending ? t.first() + QStringLiteral(" DESC") : t.first());
    }
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    return true;
}

// The DAO names of the query kinds a SELECT is not.
QString kindName(int kind)
{
    switch (kind) {
    case 16: return QStringLiteral("a crosstab query");
    case 32: return QStringLiteral("a delete query");
    case 48: return QStringLiteral("an update query");
    case 64: return QStringLiteral("an append query");
    case 80: return QStringLiteral("a make-table query");
    case 96: return QStringLiteral("a data-definition query");
    case 112: return QStringLiteral("a pass-through query");
    case 128: return QStringLiteral("a union query");
    default: return QStringLiteral("a query of kind %1").arg(kind);
    }
}

} // namespace

QString accessSql(const QueryDef& q)
{
    QString sql, why;
    const Translate asWritten = [](const QString& e, QString& out, QString&) {
        out = e;
        return true;
    };
    // The translator used here never fails, so an empty text means that build itself gave up: no
    // field selected, or joins that form no chain. The checks of sqliteSql are not made.
    return build(q, asWritten, sql, why) ? sql : QString();
}

bool sqliteSql(const QueryDef& q, QString& sql, QString& why)
{
    // The checks run in this order and the first that fails gives the reason. Only kind 0, a
    // SELECT, goes further, so no query that changes data reaches the copy.
    if (q.kind != 0) {
        why = QStringLiteral("it is %1, not a SELECT").arg(kindName(q.kind));
        return false;
    }
    if (!q.parameters.isEmpty()) {
        why = QStringLiteral("it asks for the parameter %1").arg(q.parameters.join(QStringLiteral(", ")));
        return false;
    }
    if (!q.unsupported.isEmpty()) {
        why = QStringLiteral("it uses %1").arg(q.unsupported);
        return false;
    }
    // DISTINCTROW drops repeats of whole source records, which changes nothing when there is one
    // table, so that case is let through and build writes no word for it.
    if ((q.options & 8) && q.tables.size() > 1) {
        why = QStringLiteral("it uses DISTINCTROW over more than one table");
        return false;
    }
    if (q.tables.empty()) {
        why = QStringLiteral("it reads no table");
        return false;
    }
    return build(q, &sqliteExpression, sql, why);
}

bool runQueryOnCopy(const QueryDef& q, const TableReader& read, QueryResult& result, QString& why)
{
    QString sql;
    if (!sqliteSql(q, sql, why))
        return false;
    // Must be declared before select: locals are destroyed in reverse order, and the statement has
    // to be finalized before the connection closes.
    Sqlite copy;
    // An empty name: a private temporary database on disk, gone when closed.
    if (sqlite3_open_v2("", &copy.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        why = QStringLiteral("no temporary database can be made");
        return false;
    }
    QStringList copied;
    for (const QueryDef::Table& t : q.tables) {
        // A table joined to itself appears twice under different aliases but is copied once;
        // creating it a second time would fail.
        if (copied.contains(t.name, Qt::CaseInsensitive))
            continue;
        if (!copyTable(copy, t.name, read, why))
            return false;
        copied << t.name;
    }
    Statement select;
    // Prepared only after the copying, because SQLite looks up tables and fields at this point. A
    // field the tables lack is reported here, in SQLite's words.
    if (sqlite3_prepare_v2(copy.db, sql.toUtf8().constData(), -1, &select.stmt, nullptr) != SQLITE_OK) {
        why = copy.error();
        return false;
    }
    const int n = sqlite3_column_count(select.stmt);
    result.names.clear();
    for (int c = 0; c < n; ++c)
        result.names << QString::fromUtf8(sqlite3_column_name(select.stmt, c));
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(select.stmt)) == SQLITE_ROW) {
        QStringList cells;
        for (int c = 0; c < n; ++c)
            cells << cellOf(select.stmt, c);
        result.rows.push_back(std::move(cells));
    }
    // The loop also ends on an error, such as a failure halfway through the rows. The rows already
    // collected then stay in result, so a caller must not use it after false.
    if (step != SQLITE_DONE) {
        why = copy.error();
        return false;
    }
    return true;
}

} // namespace hvn::sources
