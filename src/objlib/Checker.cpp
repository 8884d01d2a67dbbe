/*
 * Tests records before they are written and gathers what is wrong in the shared error list, going
 * on after a problem instead of stopping at the first. A record's own problems go in first, then
 * its header, subs and lines pass through one member check. That check looks references up in the
 * database and hands a found account on to the account rules.
 */
#include "objlib/Checker.h"
#include "objlib/AccountRules.h"
#include "objlib/CompanyFile.h"

#include <type_traits>

namespace hvn::objlib {

QString missingReferenceText(const QString& ref, const QString& value)
{
    const QString list = listDisplay(ref);
    // Both values go in with one call, so a value that itself holds "%1" stays as typed.
    return QStringLiteral("Invalid reference to %1 \"%2\": it is not in the %1 list").arg(list, value);
}

namespace {

// The lists of the shared name space: a transaction's party and the names on its lines.
bool namesParty(const QString& ref)
{
    return ref == NameSpaceNames || ref == u"Customer" || ref == u"Vendor" || ref == u"Employee" || ref == u"OtherName";
}

} // namespace

template <class Set>
void Checker::check(Set& set, const QString& owner, bool changedOnly)
{
    const ShapeDef& shape = set.shape();
    for (int i = 0; i < shape.size(); ++i) {
        const MemberDef& d = shape.at(i);
        const Value& v = set.at(i);
        // Text set to "" counts as not given, so it fails a Required member just as an unset one
        // does.
        const bool empty = !v.isSet() || (d.type == MemberType::Text && v.text().isEmpty());
        if (empty) {
            if (d.flags & Required)
                m_out.add(err::NameMissing, QStringLiteral("%1 needs a value for %2").arg(owner, d.name));
            continue;
        }
        // With changedOnly, an untouched reference is not looked up again, so a stored line may
        // keep naming a record that has since become inactive. Required members are tested above
        // regardless.
        if (d.ref.isEmpty() || (changedOnly && !set.changed(i)))
            continue;
        // A parent may be inactive; other references must be active.
        const auto row = reference(d.ref, v.text(), d.name != u"ParentName");
        if (row && d.ref == u"Account")
            AccountRules::checkCited(*row, shape.name(), d.name, owner, m_out);
        // A party name that matches only by its folded key is replaced with the list's own
        // spelling. A const set compiles without this step, as putAt changes it.
        if constexpr (!std::is_const_v<Set>)
            if (row && namesParty(d.ref) && row->fullName != v.text())
                set.putAt(i, Value(row->fullName));
    }
}

void Checker::members(const MemberSet& set, const QString& owner, bool changedOnly)
{
    check(set, owner, changedOnly);
}

template <class Rec>
void Checker::checkRecord(Rec& rec)
{
    m_out.append(rec.allProblems());
    // A rowId of 0 means not yet stored, so all its references are looked up.
    const bool stored = rec.rowId != 0;
    check(static_cast<std::conditional_t<std::is_const_v<Rec>, const MemberSet&, MemberSet&>>(rec), rec.display(),
          stored);
    for (auto& [name, sub] : rec.subs())
        check(sub, rec.display() + QLatin1Char(' ') + name, stored);
    for (auto& [name, list] : rec.lineLists())
        for (int i = 1; i <= list.Count(); ++i)
            check(*list.Item(i), QStringLiteral("%1 %2 line %3").arg(rec.display(), list.shape().name()).arg(i), stored);
}

void Checker::record(const Record& rec) { checkRecord(rec); }

void Checker::recordAdoptingNames(Record& rec) { checkRecord(rec); }

std::optional<ListRow> Checker::reference(const QString& ref, const QString& value, bool activeOnly)
{
    // Units have no list row of their own, so even a known unit returns nothing; only the error
    // list tells the two cases apart.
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
    if (!row->active && activeOnly) {
        m_out.add(err::InactiveReference,
            QStringLiteral("Invalid reference to %1 \"%2\": it is inactive").arg(listDisplay(ref), row->fullName));
        return std::nullopt;
    }
    return row;
}

bool Checker::unitExists(const QString& value)
{
    // One statement over the unit sets, by folded name, instead of loading every set.
    Stmt* s = m_db.prepare(
        "SELECT 1 FROM list_record WHERE kind = 'UnitOfMeasureSet' AND is_active <> 0 AND ("
        "hvn_fold(json_extract(data, '$.m.BaseUnitName')) = ?1 OR EXISTS (SELECT 1 FROM "
        "json_each(data, '$.l.RelatedUnits') WHERE hvn_fold(json_extract(value, '$.Name')) = ?1)) LIMIT 1");
    if (!s)
        return false;
    s->bind(1, foldKey(value));
    const bool found = s->step();
    // Ends the read that a found row would otherwise leave open.
    s->reset();
    return found;
}

} // namespace hvn::objlib
