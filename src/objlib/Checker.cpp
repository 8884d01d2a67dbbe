#include "objlib/Checker.h"
#include "objlib/AccountRules.h"
#include "objlib/CompanyFile.h"

namespace hvn::objlib {

QString missingReferenceText(const QString& ref, const QString& value)
{
    const QString list = listDisplay(ref);
    return QStringLiteral("Invalid reference to %1 \"%2\": it is not in the %1 list").arg(list, value);
}

void Checker::members(const MemberSet& set, const QString& owner, bool changedOnly)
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
        if (d.ref.isEmpty() || (changedOnly && !set.changed(i)))
            continue;
        const auto row = reference(d.ref, v.text(), d.name != u"ParentName");
        if (row && d.ref == u"Account") {
            AccountRules::checkCited(*row, shape.name(), d.name, owner, m_out);
            partyOfAccount(set, *row, owner);
        }
    }
}

namespace {

// The lines that post to an account of their own, and the member naming their party.
struct PostingLine {
    QStringView shape;
    QStringView party;
};
constexpr PostingLine kPostingLines[] = {{u"ExpenseLine", u"CustomerName"}, {u"JournalLine", u"EntityName"}};

// Accounts receivable and payable keep each amount against a customer or a vendor.
struct PartyAccount {
    qint64 type;
    QStringView partyKind;
    QStringView text;
};
constexpr PartyAccount kPartyAccounts[] = {{2, u"Customer", u"Accounts Receivable"}, {1, u"Vendor", u"Accounts Payable"}};

} // namespace

void Checker::partyOfAccount(const MemberSet& line, const ListRow& account, const QString& owner)
{
    const PostingLine* posting = nullptr;
    for (const PostingLine& p : kPostingLines)
        if (line.shape().name() == p.shape)
            posting = &p;
    if (!posting)
        return;
    for (const PartyAccount& a : kPartyAccounts) {
        if (account.typeCode != a.type)
            continue;
        const QString party = line.get(posting->party).text();
        const auto row = party.isEmpty() ? std::nullopt : ListStore::findInSpace(m_db, NameSpaceNames, foldKey(party));
        if (row && row->kind == a.partyKind)
            return;
        m_out.add(err::NameMissing, QStringLiteral("%1 posts to \"%2\", an %3 account: the line needs a %4 in its %5")
                                        .arg(owner, account.fullName, a.text.toString(), a.partyKind.toString().toLower(),
                                             posting->party.toString()));
    }
}

void Checker::record(const Record& rec)
{
    m_out.append(rec.allProblems());
    const bool stored = rec.rowId != 0;
    members(rec, rec.display(), stored);
    for (const auto& [name, sub] : rec.subs())
        members(sub, rec.display() + QLatin1Char(' ') + name, stored);
    for (const auto& [name, list] : rec.lineLists())
        for (int i = 1; i <= list.Count(); ++i)
            members(*list.Item(i), QStringLiteral("%1 %2 line %3").arg(rec.display(), list.shape().name()).arg(i), stored);
}

std::optional<ListRow> Checker::reference(const QString& ref, const QString& value, bool activeOnly)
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
    s->reset();
    return found;
}

} // namespace hvn::objlib
