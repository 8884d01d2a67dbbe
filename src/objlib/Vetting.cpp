#include "objlib/Vetting.h"
#include "objlib/AccountRules.h"
#include "objlib/records/NameKey.h"

#include <array>
#include <type_traits>

namespace hvn::objlib {

QString missingReferenceText(const QString& ref, const QString& value)
{
    const QString list = listDisplay(ref);
    return QStringLiteral("Invalid reference to %1 \"%2\": it is not in the %1 list").arg(list, value);
}

namespace {

// Tax codes are short and typed in any case; the package keeps the code of its list ("s" is "S").
bool namesTaxCode(const QString& ref)
{
    return ref == u"SalesTaxCode" || ref == u"TaxCode";
}

// A saved transaction refers to the record, not to the text typed: every name it cites holds the
// list's own spelling. Currencies are cited by their code, which has rules of its own.
bool adoptedOnSave(const QString& ref)
{
    return ref != u"Currency";
}

} // namespace

template <class Set, class Owner>
void Vetter::vet(Set& set, const Owner& owner, bool changedOnly)
{
    const auto adopts = [this](const QString& ref) { return namesTaxCode(ref) || (m_adoptNames && adoptedOnSave(ref)); };
    const ShapeDef& shape = set.shape();
    for (const int i : shape.citing()) { // the others have nothing to test, whatever they hold
        const MemberDef& d = shape.at(i);
        const Value& v = set.at(i);
        const bool empty = !v.isSet() || (d.type == MemberType::Text && v.text().isEmpty());
        if (empty) {
            if (d.flags & Required)
                m_out.add(err::NameMissing, QStringLiteral("%1 needs a value for %2").arg(owner(), d.name));
            continue;
        }
        if (d.ref.isEmpty() || (changedOnly && !set.changed(i)))
            continue;
        static const QString parentName = QStringLiteral("ParentName");
        const auto row = reference(d.ref, v.text(), d.name != parentName);
        // The owner's name goes into the refusal alone.
        if (row && d.ref == u"Account" && !AccountRules::takes(*row, shape.name(), d.name))
            AccountRules::checkCited(*row, shape.name(), d.name, owner(), m_out);
        if constexpr (!std::is_const_v<Set>)
            if (row && row->fullName != v.text() && adopts(d.ref))
                set.putAt(i, Value(row->fullName));
    }
}

void Vetter::members(const MemberSet& set, const QString& owner, bool changedOnly)
{
    vet(
        set, [&owner] { return owner; }, changedOnly);
}

template <class Rec>
void Vetter::vetRecord(Rec& rec)
{
    m_out.append(rec.allProblems());
    const bool stored = rec.rowId != 0;
    vet(
        static_cast<std::conditional_t<std::is_const_v<Rec>, const MemberSet&, MemberSet&>>(rec),
        [&rec] { return rec.display(); }, stored);
    for (auto& [name, sub] : rec.subs())
        vet(
            sub, [&rec, &name] { return rec.display() + QLatin1Char(' ') + name; }, stored);
    for (auto& [name, list] : rec.lineLists())
        for (int i = 1; i <= list.Count(); ++i) {
            const auto owner = [&rec, &list, i] {
                return QStringLiteral("%1 %2 line %3").arg(rec.display(), list.shape().name()).arg(i);
            };
            const int before = m_out.Count();
            vet(*list.Item(i), owner, stored);
            partyOfAccount(rec, *list.Item(i), owner);
            m_out.placeOnLine(before, name, i);
        }
}

namespace {

// Accounts receivable and payable keep each amount against a customer or a vendor. Where a line
// names it: a journal line its name, an expense line its customer; an expense line to payables
// takes the vendor (or payee) of its transaction.
struct PartyAccount {
    qint64 type;
    QStringView shape;
    QStringView partyKind;
    QStringView account;
    std::array<QStringView, 2> members;
    bool onLine; // the members are the line's, else the transaction's
};
constexpr PartyAccount kPartyAccounts[] = {
    {2, u"JournalLine", u"Customer", u"Accounts Receivable", {u"EntityName", u""}, true},
    {1, u"JournalLine", u"Vendor", u"Accounts Payable", {u"EntityName", u""}, true},
    {2, u"ExpenseLine", u"Customer", u"Accounts Receivable", {u"CustomerName", u""}, true},
    {1, u"ExpenseLine", u"Vendor", u"Accounts Payable", {u"VendorName", u"PayeeName"}, false},
};

} // namespace

template <class Owner>
void Vetter::partyOfAccount(const Record& rec, const MemberSet& line, const Owner& owner)
{
    const QString account = line.shape().indexOf(u"AccountName") >= 0 ? line.text(u"AccountName") : QString();
    if (account.isEmpty())
        return;
    std::optional<ListRow> row;
    for (const PartyAccount& a : kPartyAccounts) {
        if (line.shape().name() != a.shape)
            continue;
        if (!row && !(row = ListStore::findInKind(m_db, QStringLiteral("Account"), foldKey(account))))
            return; // the reference check names a missing account
        if (row->typeCode != a.type)
            continue;
        const MemberSet& holder = a.onLine ? line : rec;
        QString party;
        for (QStringView member : a.members)
            if (party.isEmpty() && !member.isEmpty() && holder.shape().indexOf(member) >= 0)
                party = holder.text(member);
        const auto named = party.isEmpty() ? std::nullopt : ListStore::findInSpace(m_db, NameSpaceNames, foldKey(party));
        if (named && named->kind == a.partyKind)
            return;
        m_out.add(err::NameMissing,
                  QStringLiteral("%1 posts to \"%2\", an %3 account, without a %4")
                      .arg(owner(), row->fullName, a.account.toString(), a.partyKind.toString().toLower()));
    }
}

void Vetter::record(Record& rec)
{
    vetRecord(rec);
}

void Vetter::recordAdoptingNames(Record& rec)
{
    m_adoptNames = true;
    vetRecord(rec);
    m_adoptNames = false;
}

std::optional<ListRow> Vetter::reference(const QString& ref, const QString& value, bool activeOnly)
{
    if (ref == UnitRef) {
        if (!unitExists(value))
            m_out.add(err::InvalidReference, missingReferenceText(ref, value));
        return std::nullopt;
    }
    foldKeyInto(m_fold, value);
    const QString& fold = m_fold;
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

bool Vetter::unitExists(const QString& value)
{
    // One statement over the unit sets, by folded name, instead of loading every set.
    StmtUse s = m_db.prepare(
        "SELECT 1 FROM list_record WHERE kind = 'UnitOfMeasureSet' AND is_active <> 0 AND ("
        "hvn_fold(json_extract(data, '$.m.BaseUnitName')) = ?1 OR EXISTS (SELECT 1 FROM "
        "json_each(data, '$.l.RelatedUnits') WHERE hvn_fold(json_extract(value, '$.Name')) = ?1)) LIMIT 1");
    if (!s)
        return false;
    s->bind(1, foldKey(value));
    const bool found = s->step();
    return found;
}

} // namespace hvn::objlib
