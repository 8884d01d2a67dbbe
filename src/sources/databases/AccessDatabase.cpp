/*
 * Lists the tables and saved queries of an Access database and loads one of them into a grid of
 * text, through mdbtools. scanTable reads the records for every path: readTable sends them to the
 * grid, systemRows picks rows of the engine's own tables, and readQuery feeds a temporary copy on
 * which the query runs. CellForm settles whether values come out in the user's form or a fixed
 * one. A failure travels up in one ReadFailure, which LoadFileMDB shows in a single box. The
 * catalog has to be read, and the text settings made, before a scan starts.
 */
#include "sources/databases/AccessDatabase.h"
#include "core/Numbers.h"

#include "core/Prompter.h"
#include "sources/databases/AccessQuery.h"

#include <QDate>
#include <QFile>
#include <QTime>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <optional>

#ifdef HVN_HAVE_LIBMDB
#include <mdbtools.h>
#endif

namespace hvn::sources {
namespace {

const QString kLoadTitle = QStringLiteral("Error in frmVizad: Function LoadFileMDB");

// What stopped a load: line is 1 for opening the file, 2 for finding a table or running a query, 3
// for reading records. LoadFileMDB hands all three values to errorReport.
struct ReadFailure {
    int line = 0;
    long number = 0;
    QString description;
};

#ifdef HVN_HAVE_LIBMDB

// Owns the open database. mdb stays null when the file cannot be opened, so callers test it first.
// Copying is deleted because two owners would close the same handle twice.
struct Handle {
    MdbHandle* mdb = nullptr;
    explicit Handle(const QString& path) : mdb(mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS)) {}
    ~Handle()
    {
        if (mdb)
            mdb_close(mdb);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

QString nameOf(const MdbCatalogEntry* e)
{
    return QString::fromUtf8(e->object_name);
}

bool userTable(MdbCatalogEntry* e)
{
    return e->object_type == MDB_TABLE && !mdb_is_system_table(e);
}

// Compares without case because listed names are lower-cased. System tables are found too, which
// systemRows needs. The entry returned belongs to the catalog and must not outlive the handle.
MdbCatalogEntry* findTable(MdbHandle* mdb, const QString& name)
{
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (e->object_type == MDB_TABLE && nameOf(e).compare(name, Qt::CaseInsensitive) == 0)
            return e;
    }
    return nullptr;
}

MdbCatalogEntry* findQuery(MdbHandle* mdb, const QString& name)
{
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (e->object_type == MDB_QUERY && nameOf(e).compare(name, Qt::CaseInsensitive) == 0)
            return e;
    }
    return nullptr;
}

// Whose form a field's text takes: the user's (the file grid), or the database's own values,
// whatever the locale (what a saved query's copy of its tables compares and sums).
enum class CellForm { User, Values };

// One field of the fetched record; false when its value has no text form.
bool cellText(MdbHandle* mdb, MdbColumn* col, const char* bound, int boundLen, CellForm form, QString& out)
{
    // A zero length is an empty field. Booleans are left out of this test because the format keeps
    // their value outside the record's data, so their length says nothing about it.
    if (col->col_type != MDB_BOOL && col->cur_value_len == 0) {
        out.clear();
        return true;
    }
    const bool user = form == CellForm::User;
    switch (col->col_type) {
    // The bound text is "0" for false only because LoadFileMDB asks for numeric Booleans before it
    // reads; with another setting every record would come out as True.
    case MDB_BOOL: out = qstrcmp(bound, "0") == 0 ? QStringLiteral("False") : QStringLiteral("True"); return true;
    case MDB_DATETIME: {
        const double v = mdb_pg_get_double(mdb, col->cur_value_start);
        // Both forms give an empty text for a date outside the years they cover, and that makes
        // the whole load fail instead of leaving a blank cell.
        out = user ? accessDateText(v) : accessDateValue(v);
        return !out.isEmpty();
    }
    case MDB_FLOAT: {
        const float v = mdb_pg_get_single(mdb, col->cur_value_start);
        // Nine significant digits bring a single back exactly when it is parsed again, and
        // seventeen do so for a double below; the user's form is for reading only.
        out = user ? core::formatNumber(v, 7) : QString::number(double(v), 'g', 9);
        return true;
    }
    case MDB_DOUBLE: {
        const double v = mdb_pg_get_double(mdb, col->cur_value_start);
        out = user ? core::formatNumber(v) : QString::number(v, 'g', 17);
        return true;
    }
    case MDB_MONEY:
    case MDB_NUMERIC: {
        // Works on the decimal text that mdbtools wrote, so the grid's value is not passed through
        // a double here.
        const QString plain = trimmedDecimal(QString::fromUtf8(bound, boundLen));
        out = user ? core::regionalNumberText(plain) : plain;
        return true;
    }
    case MDB_OLE:
    case MDB_BINARY: out = QStringLiteral("(binary data)"); return true;
    // A text that fills the buffer may have been cut short, so it counts as unreadable. With the
    // 262144 bytes LoadFileMDB sets, 262142 bytes pass and 262143 fail.
    default: out = QString::fromUtf8(bound, boundLen); return boundLen < int(mdb->bind_size) - 1;
    }
}

using ColumnsSeen = std::function<void(const QStringList& names, const std::vector<int>& types)>;
using RecordSeen = std::function<bool(const QStringList& cells)>;

// Reads every record of the table as text; false with fail set when one cannot be read.
bool scanTable(MdbHandle* mdb, MdbCatalogEntry* entry, CellForm form, const ColumnsSeen& columns, const RecordSeen& record,
               ReadFailure& fail)
{
    MdbTableDef* table = mdb_read_table(entry);
    if (!table) {
        fail = {2, kErrNoSuchObject, QStringLiteral("The table '%1' cannot be opened.").arg(nameOf(entry))};
        return false;
    }
    mdb_read_columns(table);
    mdb_rewind_table(table);
    const int n = int(table->num_cols);
    // One buffer for each column, sized by the bind size in force now. The copies share one block
    // until data() below detaches them, which gives each column its own memory. The vectors must
    // not be resized afterwards, since mdbtools keeps pointers into them.
    std::vector<QByteArray> buffers(n, QByteArray(int(mdb->bind_size), '\0'));
    std::vector<int> lengths(n, 0);
    std::vector<int> types;
    QStringList names;
    for (int c = 0; c < n; ++c) {
        // Binding counts columns from 1, while the column array counts from 0.
        mdb_bind_column(table, c + 1, buffers[c].data(), &lengths[c]);
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
        names.append(QString::fromUtf8(col->name));
        types.push_back(col->col_type);
    }
    // Called once before the first record, also for a table with no records, so receivers can set
    // themselves up here.
    columns(names, types);
    bool ok = true;
    int read = 0;
    while (ok && mdb_fetch_row(table)) {
        QStringList cells;
        for (int c = 0; c < n && ok; ++c) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
            QString text;
            ok = cellText(mdb, col, buffers[c].constData(), lengths[c], form, text);
            if (!ok)
                fail = {
                    3, kErrRecordUnreadable,
                    QStringLiteral("Record %1, field '%2': the value cannot be read as text.").arg(read + 1).arg(names[c])};
            cells.append(text);
        }
        // A receiver that returns false ends the scan without filling fail; it is expected to hold
        // the reason itself, as the query copy does in its own text.
        ok = ok && record(cells);
        read += ok ? 1 : 0;
    }
    // The fetch loop ends in the same way at the last record and at one it cannot get, so the
    // count in the table's header decides. With 7 read of 10, the message names record 8.
    if (ok && read < int(table->num_rows)) {
        ok = false;
        fail = {3, kErrRecordUnreadable,
                QStringLiteral("Record %1 of the table '%2' cannot be read; %3 of its %4 records were read.")
                    .arg(read + 1)
                    .arg(nameOf(entry))
                    .arg(read)
                    .arg(table->num_rows)};
    }
    mdb_free_tabledef(table);
    return ok;
}

bool readTable(MdbHandle* mdb, MdbCatalogEntry* entry, const SourceContext& ctx, core::Grid& grid, ReadFailure& fail)
{
    // RecordCopy needs the column names, which are known only once the scan has begun. scanTable
    // calls the first callback before any record, so copy is filled by the time add or take uses
    // it.
    std::optional<RecordCopy> copy;
    const bool ok = scanTable(
        mdb, entry, CellForm::User, [&](const QStringList& names, const std::vector<int>&) { copy.emplace(names, ctx); },
        [&](const QStringList& cells) {
        copy->add(cells);
        return true;
        },
        fail);
    // The grid is assigned only after a full scan, so a failed load leaves it as it was.
    if (ok)
        grid = copy->take();
    return ok;
}

// Chooses how the query copy stores a column. Money and decimal types become Real and are compared
// there as doubles; types not named here, memos among them, become Text.
ColumnKind kindOf(int mdbType)
{
    switch (mdbType) {
    case MDB_BOOL: return ColumnKind::Boolean;
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT: return ColumnKind::Integer;
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC: return ColumnKind::Real;
    case MDB_DATETIME: return ColumnKind::Date;
    default: return ColumnKind::Text;
    }
}

// The rows of a system table whose column `column` holds value, as column name to text.
std::vector<QHash<QString, QString>> systemRows(MdbHandle* mdb, const QString& table, const QString& column,
                                                const std::function<bool(const QString&)>& wanted, ReadFailure& fail)
{
    std::vector<QHash<QString, QString>> rows;
    MdbCatalogEntry* entry = findTable(mdb, table);
    if (!entry) {
        // An empty result has two meanings: with fail filled the table is absent or unreadable,
        // with fail untouched no row matched. readQuery tells them apart by the description.
        fail = {2, kErrQueryNotRun, QStringLiteral("The database has no %1 table.").arg(table)};
        return rows;
    }
    QStringList names;
    const bool ok = scanTable(
        mdb, entry, CellForm::Values, [&](const QStringList& n, const std::vector<int>&) { names = n; },
        [&](const QStringList& cells) {
        const qsizetype at = names.indexOf(column);
        if (at >= 0 && wanted(cells.value(at))) {
            QHash<QString, QString> row;
            for (qsizetype c = 0; c < names.size(); ++c)
                row.insert(names[c], cells.value(c));
            rows.push_back(row);
        }
        return true;
        },
        fail);
    // Half a definition could pass for a complete but different query, so rows gathered before a
    // failure are dropped.
    if (!ok)
        rows.clear();
    return rows;
}

// A saved SELECT query, run on a temporary copy of the tables it reads.
bool readQuery(MdbHandle* mdb, const QString& name, const QString& file, const SourceContext& ctx, core::Grid& grid,
               ReadFailure& fail)
{
    const auto refuse = [&](const QString& why) {
        fail = {2, kErrQueryNotRun, QStringLiteral("The saved query '%1' of %2 cannot be run: %3.").arg(name, file, why)};
        return false;
    };
    const auto objects = systemRows(
        mdb, QStringLiteral("MSysObjects"), QStringLiteral("Name"),
        [&](const QString& n) { return n.compare(name, Qt::CaseInsensitive) == 0; }, fail);
    // Objects of other kinds can carry the same name, so the row must also have type 5, the
    // engine's number for a query.
    const auto own = std::find_if(objects.begin(), objects.end(),
                                  [](const auto& r) { return r.value(QStringLiteral("Type")) == u"5"; });
    if (own == objects.end())
        return refuse(fail.description.isEmpty() ? QStringLiteral("its definition is not in the database")
                                                 : fail.description);
    const QString id = own->value(QStringLiteral("Id"));
    std::vector<QueryRow> rows;
    // The Id is compared as text, which works because both tables are read in the same fixed form.
    // An empty Attribute or Flag turns into 0.
    for (const auto& r : systemRows(
             mdb, QStringLiteral("MSysQueries"), QStringLiteral("ObjectId"), [&](const QString& v) { return v == id; },
             fail))
        rows.push_back({r.value(QStringLiteral("Attribute")).toInt(), r.value(QStringLiteral("Name1")),
                        r.value(QStringLiteral("Name2")), r.value(QStringLiteral("Expression")),
                        r.value(QStringLiteral("Flag")).toInt()});
    if (rows.empty())
        return refuse(QStringLiteral("its definition cannot be read"));
    // findQuery cannot return null here, because LoadFileMDB calls readQuery only after finding
    // the name in this same catalog.
    const QueryDef q = queryFromRows(nameOf(findQuery(mdb, name)), rows);
    const TableReader read = [&](const QString& table, TableFeed& feed, QString& why) {
        MdbCatalogEntry* entry = findTable(mdb, table);
        if (!entry) {
            // Tells a source that is itself a saved query from a name the catalog lacks, so that
            // the user learns which of the two stopped the run.
            why = findQuery(mdb, table)
                    ? QStringLiteral("it reads the query '%1', and only queries over tables are run").arg(table)
                    : QStringLiteral("it reads '%1', which the database does not hold").arg(table);
            return false;
        }
        ReadFailure tableFail;
        const bool ok = scanTable(
            mdb, entry, CellForm::Values,
            [&](const QStringList& names, const std::vector<int>& types) {
            std::vector<ColumnKind> kinds;
            for (int t : types)
                kinds.push_back(kindOf(t));
            feed.columns(names, kinds);
            },
            feed.record, tableFail);
        // When the copy refused a record, why already holds its reason and tableFail is empty;
        // otherwise the reason comes from the scan.
        if (!ok && why.isEmpty())
            why = tableFail.description;
        return ok;
    };
    QueryResult result;
    QString why;
    if (!runQueryOnCopy(q, read, result, why))
        return refuse(why);
    RecordCopy copy(result.names, ctx);
    for (const QStringList& r : result.rows)
        copy.add(r);
    grid = copy.take();
    return true;
}

#endif

} // namespace

namespace {

// A date-time value as text, its date written by `dateText`.
template <class DateText>
QString dateTimeOf(double value, DateText dateText)
{
    // The limits are 1 January 100, included, and 1 January 10000, excluded. Infinite values and
    // NaN are turned away first, since they cannot be converted to a day number.
    if (!std::isfinite(value) || value < -657434.0 || value >= 2958466.0)
        return {};
    // The sign belongs to the day part only, and the fraction runs forward from midnight. So -1.25
    // is day -1 at 06:00, 29 December 1899, not 18:00 of the day before.
    const double days = std::trunc(value);
    const qint64 ms = std::llround(std::fabs(value - days) * 86400000.0);
    const QDate date = QDate(1899, 12, 30).addDays(qint64(days) + ms / 86400000);
    const QTime time = QTime(0, 0).addMSecs(int(ms % 86400000));
    // Day 0 with a time is a plain time of day: 0.75 gives "18:00:00". A value of exactly 0 goes
    // on and is written as the date 30 December 1899.
    if (days == 0 && ms != 0)
        return time.toString(QStringLiteral("HH:mm:ss"));
    const QString d = dateText(date);
    return ms == 0 ? d : d + u' ' + time.toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

QString accessDateText(double value)
{
    return dateTimeOf(value, [](const QDate& d) { return core::formatDate(d); });
}

QString accessDateValue(double value)
{
    return dateTimeOf(value, [](const QDate& d) { return d.toString(Qt::ISODate); });
}

ObjectList listAccessObjects(const QString& path)
{
    ObjectList list;
#ifdef HVN_HAVE_LIBMDB
    Handle h(path);
    if (!h.mdb || !mdb_read_catalog(h.mdb, MDB_ANY)) {
        list.errorNumber = kErrCannotOpenDatabase;
        list.description = QStringLiteral("'%1' cannot be opened as an Access database.").arg(path);
        return list;
    }
    // Two passes over the catalog put all tables ahead of the queries, whatever order the file
    // holds them in.
    for (int kind : {int(MDB_TABLE), int(MDB_QUERY)})
        for (unsigned i = 0; i < h.mdb->num_catalog; ++i) {
            auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(h.mdb->catalog, i));
            const bool wanted = kind == MDB_TABLE ? userTable(e) : e->object_type == MDB_QUERY;
            if (wanted && listedObjectName(nameOf(e)))
                list.objects.push_back({nameOf(e).toLower(), kind == MDB_TABLE ? ObjectKind::Table : ObjectKind::Query});
        }
    list.ok = true;
#else
    list.errorNumber = kErrLibraryMissing;
    list.description = QStringLiteral("'%1' cannot be read: this program was built without the Access reader "
                                      "(mdbtools, Debian package libmdb3).")
                           .arg(path);
#endif
    return list;
}

ObjectList populateTablesMDB(const QString& path, const SourceContext& ctx)
{
    return listObjects([&path] { return listAccessObjects(path); },
                       QStringLiteral("Error in frmVizad: Function populateTablesMDB"), ctx);
}

LoadResult LoadFileMDB(const SourceOptions& options, const SourceContext& ctx)
{
    // Starts as the failure to open, which stands if the handle is null or the catalog unreadable.
    // Later steps overwrite it with their own reason.
    ReadFailure fail{1, kErrCannotOpenDatabase,
                     QStringLiteral("'%1' cannot be opened as an Access database.").arg(options.fileName)};
    LoadResult result;
#ifdef HVN_HAVE_LIBMDB
    Handle h(options.fileName);
    const QString object = options.sheet.toLower();
    if (h.mdb && mdb_read_catalog(h.mdb, MDB_ANY)) {
        // Both settings have to come before the scan: cellText tests Booleans against "0", and
        // scanTable sizes its buffers by the bind size.
        mdb_set_boolean_fmt_numbers(h.mdb);
        // Room for the longest memo Access lets a user type (65,535 characters as UTF-8).
        mdb_set_bind_size(h.mdb, 262144);
        // A table wins over a query of the same name, since the query is looked for only when no
        // table is found.
        MdbCatalogEntry* entry = findTable(h.mdb, object);
        const bool query = !entry && findQuery(h.mdb, object);
        if ((entry && readTable(h.mdb, entry, ctx, result.grid, fail))
            || (query && readQuery(h.mdb, options.sheet, options.fileName, ctx, result.grid, fail))) {
            result.status = LoadStatus::Loaded;
            return result;
        }
        if (!entry && !query)
            fail = {2, kErrNoSuchObject,
                    QStringLiteral("%1 holds no table or query named '%2'.").arg(options.fileName, options.sheet)};
    }
#else
    fail = {1, kErrLibraryMissing,
            QStringLiteral("'%1' cannot be read: this program was built without the Access "
                           "reader (mdbtools, Debian package libmdb3).")
                .arg(options.fileName)};
#endif
    ctx.prompter.ask(core::errorReport(kLoadTitle, fail.line, fail.description, fail.number));
    return result;
}

} // namespace hvn::sources
