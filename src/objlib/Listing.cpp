/*
 * Turns stored lists and transactions into CSV text. A kind's definition drives both the header
 * and the rows, in two separate walks: the record's own members, its sub-records, a LineList
 * column when the kind has lines, then the columns of each line shape. headerFor and recordRows
 * therefore have to change together, or values slip under the wrong heading.
 */
#include "objlib/Listing.h"
#include "objlib/CompanyFile.h"
#include "objlib/store/ListStore.h"
#include "objlib/stock/Stock.h"
#include "objlib/store/TxnDecode.h"
#include "objlib/store/TxnQueries.h"

namespace hvn::objlib {

namespace {

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: 5" pipe, red becomes "5"" pipe, red".
QString csvField(const QString& s)
{
    static const QString special = QStringLiteral(",\"\r\n");
    for (QChar c : s)
        if (special.contains(c)) {
            QString q = s;
            q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            return QLatin1Char('"') + q + QLatin1Char('"');
        }
    return s;
}

void headerOf(const ShapeDef& shape, const QString& prefix, QStringList& out)
{
    for (const MemberDef& d : shape.members())
        out << prefix + d.name;
}

void valuesOf(const MemberSet& set, QStringList& out)
{
    for (int i = 0; i < set.shape().size(); ++i)
        out << set.at(i).display();
}

// Fills the columns of a shape that has no values in this row, so later columns keep their place.
void blanks(const ShapeDef& shape, QStringList& out)
{
    for (int i = 0; i < shape.size(); ++i)
        out << QString();
}

// Each row ends in a line feed, so callers can simply append rows to one another.
QString joinCsv(const QStringList& fields)
{
    QStringList q;
    for (const QString& f : fields)
        q << csvField(f);
    return q.join(QLatin1Char(',')) + QLatin1Char('\n');
}

// The result points into kinds, so it is valid only as long as that vector is. The first match
// wins; null when neither a kind nor a manager has the name.
template <class Def>
const Def* match(const std::vector<Def>& kinds, const QString& name)
{
    for (const Def& d : kinds)
        if (d.kind.compare(name, Qt::CaseInsensitive) == 0 || d.manager.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

template <class Def>
QStringList headerFor(const Def& def)
{
    QStringList header;
    headerOf(def.shape, {}, header);
    for (const SubDef& s : def.subs)
        headerOf(*s.shape, s.member + QLatin1Char('.'), header);
    if (!def.lines.empty())
        header << QStringLiteral("LineList");
    for (const LineListDef& l : def.lines)
        headerOf(*l.shape, l.shape->name() + QLatin1Char('.'), header);
    return header;
}

// One row per line of the record, its header repeated; one row with blank line fields when it
// has no lines.
template <class Def>
QString recordRows(const Def& def, Record& r)
{
    QStringList head;
    valuesOf(r, head);
    for (const SubDef& s : def.subs)
        valuesOf(r.sub(s.member), head);
    QString out;
    for (const LineListDef& l : def.lines) {
        const LineList& list = r.lines(l.member);
        // Line items are numbered from 1, not 0.
        for (int i = 1; i <= list.Count(); ++i) {
            QStringList fields = head;
            fields << l.member;
            // Each line list has its own block of columns, and a row fills just one. With lists of
            // 3 and 2 columns, a line of the second gives 3 blanks, then its 2 values.
            for (const LineListDef& other : def.lines)
                if (&other == &l)
                    valuesOf(*list.Item(i), fields);
                else
                    blanks(*other.shape, fields);
            out += joinCsv(fields);
        }
    }
    // Still empty only when no list had a line, since joinCsv returns at least a line feed.
    if (out.isEmpty()) {
        // Stands for the LineList column, which the header has only for kinds with line lists.
        if (!def.lines.empty())
            head << QString();
        for (const LineListDef& other : def.lines)
            blanks(*other.shape, head);
        out = joinCsv(head);
    }
    return out;
}

QString listCsv(Db& db, const ListKindDef& def)
{
    QString out = joinCsv(headerFor(def));
    for (const ListRow& row : ListStore::query(db, def.kind, {})) {
        RecordPtr rec = ListStore::load(def, row);
        // Has to come before recordRows, which reads the record's values as they are at that
        // moment.
        Stock::showOnHand(db, *rec);
        out += recordRows(def, *rec);
    }
    return out;
}

QString txnCsv(Db& db, const TxnKindDef& def)
{
    QString out = joinCsv(headerFor(def));
    for (const TxnRow& row : TxnStore::all(db, def.kind))
        out += recordRows(def, *TxnStore::load(db, def, row));
    return out;
}

} // namespace

// csv must not be null, error may be. For an unknown kind csv is left as it was. List kinds are
// tried first, so they win a name shared with a transaction kind.
bool listingCsv(CompanyFile& file, const QString& kind, QString* csv, QString* error)
{
    if (const ListKindDef* l = match(listKinds(), kind)) {
        *csv = listCsv(file.db(), *l);
        return true;
    }
    if (const TxnKindDef* t = match(txnKinds(), kind)) {
        *csv = txnCsv(file.db(), *t);
        return true;
    }
    if (error)
        *error = QStringLiteral("Unknown list or transaction kind: %1").arg(kind);
    return false;
}

// The counts come from fetching each kind's rows and taking the size, so the cost grows with the
// file.
QString kindsCsv(CompanyFile& file)
{
    QString out = joinCsv(
        {QStringLiteral("Kind"), QStringLiteral("Display"), QStringLiteral("Manager"), QStringLiteral("Records")});
    for (const ListKindDef& d : listKinds())
        out += joinCsv({d.kind, d.display, d.manager, QString::number(ListStore::query(file.db(), d.kind, {}).size())});
    for (const TxnKindDef& d : txnKinds())
        out += joinCsv({d.kind, d.display, d.manager, QString::number(TxnStore::all(file.db(), d.kind).size())});
    return out;
}

} // namespace hvn::objlib
