/*
 * Turns what a database hands over into the shapes its callers load from: a list of named objects
 * and a grid of text cells. A listing runs through listObjects, which puts status texts around the
 * caller's lister and reports a failure. objectsNamed then finds the listed entries a given name
 * stands for, and severalObjectsText words the case of more than one. RecordCopy builds the grid
 * record by record, header first, and holds it until it is taken.
 */
#include "sources/databases/DatabaseSource.h"

#include "core/Numbers.h"

namespace hvn::sources {

QStringList ObjectList::names() const
{
    QStringList out;
    for (const DatabaseObject& o : objects)
        out.append(o.name);
    return out;
}

RecordCopy::RecordCopy(const QStringList& fieldNames, const SourceContext& ctx) : m_ctx(ctx)
{
    m_grid.resize(1, int(fieldNames.size()) + 1);
    m_grid.setText(0, 0, QStringLiteral("Record #"));
    for (int k = 0; k < fieldNames.size(); ++k)
        m_grid.setText(0, k + 1, fieldNames[k]);
}

void RecordCopy::add(const QStringList& cells)
{
    // Row 0 is the header, so the row count before the append is the new record's number: with the
    // header alone it is 1.
    const int row = m_grid.rows();
    m_ctx.setStatus(QStringLiteral("Loading record %1").arg(row - 1));
    QStringList values;
    values.reserve(cells.size() + 1);
    values.append(QString::number(row));
    values.append(cells);
    m_grid.addRow(values);
}

QString trimmedDecimal(QString plain)
{
    // Without a "." the zeros count: "1200" stays, while "1234.5000" becomes "1234.5" and "12.000"
    // ends as "12".
    if (plain.contains(u'.')) {
        while (plain.endsWith(u'0'))
            plain.chop(1);
        if (plain.endsWith(u'.'))
            plain.chop(1);
    }
    return plain;
}

QString decimalText(QString plain)
{
    // Databases write fractions with "."; the grid holds numbers as the user's settings read them.
    return core::regionalNumberText(trimmedDecimal(std::move(plain)));
}

std::vector<const DatabaseObject*> objectsNamed(const std::vector<DatabaseObject>& listed, const QString& name)
{
    std::vector<const DatabaseObject*> found;
    // The test of found.empty() keeps the first match alone, so a match on the whole name yields
    // one object at most.
    for (Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive})
        for (const DatabaseObject& o : listed)
            if (found.empty() && o.name.compare(name, cs) == 0)
                found.push_back(&o);
    for (Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        // Tested before each pass, so a match in the name's own letter case shuts out those in
        // other cases.
        if (!found.empty())
            return found;
        for (const DatabaseObject& o : listed)
            if (o.parts.size() > 1 && o.parts.back().compare(name, cs) == 0)
                found.push_back(&o);
    }
    return found;
}

std::vector<DatabaseObject> objectsOfNames(const QStringList& names)
{
    std::vector<DatabaseObject> out;
    out.reserve(std::size_t(names.size()));
    for (const QString& name : names) {
        const QStringList parts = name.split(u'.');
        out.push_back({name, ObjectKind::Table, parts.size() > 1 ? parts : QStringList()});
    }
    return out;
}

QString severalObjectsText(const QString& name, const std::vector<const DatabaseObject*>& found)
{
    QStringList names;
    for (const DatabaseObject* o : found)
        names.append(o->name);
    return QStringLiteral("'%1' names %2 tables: %3. Name the one to load with its schema.")
        .arg(name)
        .arg(found.size())
        .arg(names.join(QStringLiteral(", ")));
}

bool listedObjectName(const QString& name)
{
    return !name.toUpper().contains(u"SYS");
}

ObjectList listObjects(const std::function<ObjectList()>& lister, const QString& title, const SourceContext& ctx)
{
    ctx.setStatus(QStringLiteral("Loading table names..."));
    ObjectList list = lister();
    ctx.setStatus(QString());
    if (!list.ok)
        ctx.prompter.tell(QStringLiteral("Cannot connect to your data source. Check your database type selection and "
                                         "try again.\r\nThe following message was returned: ")
                              + list.description,
                          title, core::Icon::Critical);
    return list;
}

} // namespace hvn::sources
