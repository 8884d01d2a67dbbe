#include "objlib/Checker.h"
#include "objlib/CompanyFile.h"

namespace hvn::objlib {

QString missingReferenceText(const QString& ref, const QString& value)
{
    const QString list = listDisplay(ref);
    return QStringLiteral("Invalid reference to %1 \"%2\": it is not in the %1 list").arg(list, value);
}

void Checker::members(const MemberSet& set, const QString& owner)
{
    const ShapeDef& shape = set.shape();
    for (int i = 0; i < shape.size(); ++i) {
        const MemberDef& d = shape.at(i);
        const Value& v = set.at(i);
        const bool empty = !v.isSet() || (d.type == MemberType::Text && v.text().isEmpty());
        if (empty) {
            if (d.flags & Required)
                m_out.add(err::NameMissing, QStringLiteral("%1 needs a value for %2").arg(owner, d.name));
            continue;
        }
        if (!d.ref.isEmpty())
            (void)reference(d.ref, v.text());
    }
}

void Checker::record(const Record& rec)
{
    m_out.append(rec.allProblems());
    members(rec, rec.display());
    for (const auto& [name, sub] : rec.subs())
        members(sub, rec.display() + QLatin1Char(' ') + name);
    for (const auto& [name, list] : rec.lineLists())
        for (int i = 1; i <= list.Count(); ++i)
            members(*list.Item(i), QStringLiteral("%1 %2 line %3").arg(rec.display(), list.shape().name()).arg(i));
}

std::optional<ListRow> Checker::reference(const QString& ref, const QString& value)
{
    if (ref == UnitRef) {
        if (!unitExists(value))
            m_out.add(err::InvalidReference, missingReferenceText(ref, value));
        return std::nullopt;
    }
    const QString fold = foldKey(value);
    const auto row = ref == NameSpaceNames ? ListStore::findInSpace(m_db, ref, fold)
                                           : ListStore::findInKind(m_db, ref, fold);
    if (!row) {
        m_out.add(err::InvalidReference, missingReferenceText(ref, value));
        return std::nullopt;
    }
    if (!row->active) {
        m_out.add(err::InactiveReference,
            QStringLiteral("Invalid reference to %1 \"%2\": it is inactive").arg(listDisplay(ref), row->fullName));
        return std::nullopt;
    }
    return row;
}

bool Checker::unitExists(const QString& value)
{
    const ListKindDef* def = listKind(u"UnitOfMeasureSet");
    const QString fold = foldKey(value);
    for (const ListRow& row : ListStore::query(m_db, def->kind, {})) {
        if (!row.active)
            continue;
        RecordPtr set = ListStore::load(*def, row);
        if (foldKey(set->text(u"BaseUnitName")) == fold)
            return true;
        const LineList& related = set->RelatedUnits();
        for (int i = 1; i <= related.Count(); ++i)
            if (foldKey(related.Item(i)->text(u"Name")) == fold)
                return true;
    }
    return false;
}

} // namespace hvn::objlib
