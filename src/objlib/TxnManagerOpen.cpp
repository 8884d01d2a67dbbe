/*
 * Finds transactions by reference where the exact query is too wide or too strict. Each search
 * empties the old result, asks the store for ids and hands them to setResult(), so hits are read
 * through Item() or the peeks like those of other queries. Folding both sides with foldKey is what
 * lets letter case differ.
 */
#include "objlib/TxnManager.h"
#include "objlib/ManagerHost.h"
#include "objlib/CompanyFile.h"
#include "objlib/records/NameKey.h"
#include "objlib/store/TxnQueries.h"

namespace hvn::objlib {

bool TxnManager::QueryOpenOfRef(const QString& customer, const QString& reference)
{
    // Other kinds get the customer's whole open list, which is why the caller must still test each
    // hit.
    if (m_def.kind != u"StatementCharge")
        return QueryOpen(customer);
    m_result.clear();
    m_queried = true;
    CompanyFile* cf = begin(nullptr);
    if (!cf)
        return false;
    std::vector<qint64> ids = TxnStore::chargesOfRef(cf->db(), foldKey(customer), foldKey(reference));
    if (failed(*cf, u"read the %1 transactions"))
        return false;
    setResult(std::move(ids),
              m_app.logging() ? QStringLiteral("open of \"%1\" by reference \"%2\"").arg(customer, reference) : QString());
    return true;
}

// Keeps only transactions with an open balance; one fully paid is not found, whatever its
// reference.
bool TxnManager::QueryOpenAnyCase(const QString& reference)
{
    m_result.clear();
    m_queried = true;
    CompanyFile* cf = begin(nullptr);
    if (!cf)
        return false;
    std::vector<qint64> ids = TxnStore::openOfRefAnyCase(cf->db(), m_def.kind, foldKey(reference));
    if (failed(*cf, u"read the %1 transactions"))
        return false;
    setResult(std::move(ids),
              m_app.logging() ? QStringLiteral("open by reference \"%1\" in any case").arg(reference) : QString());
    return true;
}

bool TxnManager::QueryAnyCase(const QString& reference, qint64 status)
{
    // The wider search runs only after an exact one that found nothing, and not for an empty
    // reference.
    if (!Query(reference, reference, false, 0, status) || Count() > 0 || reference.isEmpty() || core::caseless(reference))
        return m_queried;
    CompanyFile* cf = begin(nullptr);
    if (!cf)
        return false;
    const TxnStore::Balance balance = status == OpenOnly ? TxnStore::Balance::Open : TxnStore::Balance::Any;
    std::vector<qint64> ids = TxnStore::refAnyCase(cf->db(), m_def.kind, reference, balance);
    if (failed(*cf, u"read the %1 transactions"))
        return false;
    // Replaces the empty result of the exact search.
    setResult(std::move(ids),
              m_app.logging() ? QStringLiteral("by reference \"%1\" in any case").arg(reference) : QString());
    return true;
}

} // namespace hvn::objlib
