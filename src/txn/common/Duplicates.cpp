#include "txn/common/Duplicates.h"

#include "core/Text.h"
#include "lists/ListReports.h"
#include "objlib/AppObject.h"
#include "objlib/TxnRules.h"
#include "objlib/records/NameKey.h"

namespace hvn::txn {

namespace {

// The lists whose names share one name space with the parties.
const QStringView kNameLists[] = {u"Customer", u"Vendor", u"Employee", u"OtherName"};

} // namespace

QString DuplicateKey::text() const
{
    const QString key = kind + u'\n' + ref + u'\n' + objlib::foldKey(account);
    return party.isEmpty() ? key : key + u'\n' + objlib::foldKey(party);
}

QString savedPartyName(objlib::AppObject& app, const QString& listKind, const QString& cell)
{
    const QString base = core::trim(cell);
    objlib::ListManager* own = app.listManager(listKind);
    if (base.isEmpty() || !own)
        return base;
    for (int n = 0; n <= lists::MaxClashRetries; ++n) {
        const QString name = n == 0 ? base : base + u'_' + QString::number(n);
        // Only the stored name is wanted: read without the record, unless the find is logged.
        if (!app.logging())
            if (const std::optional<objlib::ListManager::StoredName> stored = own->FindName(name))
                return stored->fullName;
        if (const objlib::RecordPtr r = own->Find(name))
            return r->FullName();
        bool taken = false;
        for (QStringView other : kNameLists)
            if (other != listKind)
                if (objlib::ListManager* m = app.listManager(other); m && m->Find(name))
                    taken = true;
        if (!taken)
            return name;
    }
    return base;
}

bool sameParty(const QString& stored, const QString& party)
{
    return objlib::sameNameKey(stored, party);
}

bool DuplicateLedger::oldTransactions(objlib::TxnManager& m, const DuplicateKey& key, bool byParty, QStringList& ids,
                                      QString& error) const
{
    ids.clear();
    // Never by an empty reference: a blank key would match every transaction without one.
    if (key.ref.isEmpty() || m_deleted.contains(key.text()))
        return true;
    m.Clear();
    if (!m.Query(key.ref, key.ref)) {
        error = m.lastError().description;
        return false;
    }
    const QString& payee = m.def().entityMember;
    const QString& account = objlib::TxnRules::keyAccountMember(m.def());
    for (int k = m.Count(); k >= 1; --k) {
        const objlib::RecordPtr old = m.Item(k);
        // Another party's transaction of the same number is no duplicate of this one, nor is a
        // check of the same number from another bank account.
        if (m_savedIds.contains(old->TxnID()) || (byParty && !sameParty(old->text(payee), key.party)))
            continue;
        if (!account.isEmpty() && !key.account.isEmpty() && !objlib::sameNameKey(old->text(account), key.account))
            continue;
        ids.append(old->TxnID());
    }
    m.Clear();
    return true;
}

} // namespace hvn::txn
