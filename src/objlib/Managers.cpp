/*
 * Creates one manager for each list and transaction kind up front and finds them by kind. A list
 * kind with an entry in factories gets its own manager class, the rest a plain ListManager;
 * transaction kinds all get a TxnManager.
 */
#include "objlib/Managers.h"
#include <functional>

namespace hvn::objlib {

namespace {

using Factory = std::function<std::unique_ptr<ListManager>(ManagerHost&, const ListKindDef&)>;

// M needs a constructor taking the host and the definition, which the list managers inherit from
// ListManager.
template <class M>
Factory make()
{
    return [](ManagerHost& a, const ListKindDef& d) { return std::make_unique<M>(a, d); };
}

// The kinds whose managers add more than a name.
const std::map<QString, Factory>& factories()
{
    // A new manager class needs an entry here under its kind, or that kind gets a plain
    // ListManager without the typed add calls.
    static const std::map<QString, Factory> f = {
        {QStringLiteral("Account"), make<AccountManager>()},
        {QStringLiteral("Item"), make<ItemManager>()},
        {QStringLiteral("Terms"), make<TermsManager>()},
        {QStringLiteral("SalesTaxCode"), make<SalesTaxCodeManager>()},
        {QStringLiteral("SalesRep"), make<SalesRepManager>()},
        {QStringLiteral("PriceLevel"), make<PriceLevelManager>()},
        {QStringLiteral("PayrollWageItem"), make<PayrollWageItemManager>()},
    };
    return f;
}

} // namespace

Managers::Managers(ManagerHost& app)
{
    for (const ListKindDef& d : listKinds()) {
        auto it = factories().find(d.kind);
        m_lists.emplace(d.kind, it != factories().end() ? it->second(app, d) : std::make_unique<ListManager>(app, d));
    }
    for (const TxnKindDef& d : txnKinds())
        m_txns.emplace(d.kind, std::make_unique<TxnManager>(app, d));
}

// Null for an unknown kind, so this is the call for names that come from outside.
ListManager* Managers::findList(QStringView kind)
{
    auto it = m_lists.find(kind);
    return it == m_lists.end() ? nullptr : it->second.get();
}

TxnManager* Managers::findTxn(QStringView kind)
{
    auto it = m_txns.find(kind);
    return it == m_txns.end() ? nullptr : it->second.get();
}

// The kind must be one that listKinds holds; the assertion checks this in debug builds only.
ListManager& Managers::list(QStringView kind)
{
    ListManager* m = findList(kind);
    Q_ASSERT(m);
    return *m;
}

TxnManager& Managers::txn(QStringView kind)
{
    TxnManager* m = findTxn(kind);
    Q_ASSERT(m);
    return *m;
}

// Records added but not yet saved are dropped here as well.
void Managers::clearAll()
{
    for (auto& [k, m] : m_lists)
        m->Clear();
    for (auto& [k, m] : m_txns)
        m->Clear();
}

} // namespace hvn::objlib
