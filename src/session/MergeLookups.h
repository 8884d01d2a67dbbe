#pragma once
// The company lists the merge looks names up in, read through the session's cross-reference
// loaders (one query, or name slices under /SMALL_QUERY).
#include "mapped/Lookups.h"
#include "session/CrossReference.h"
#include "session/ItemCrossReference.h"

namespace hvn::session {

class MergeLookups final : public mapped::LookupSource {
public:
    MergeLookups(SessionContext ctx, const settings::Options& options, QString country);

    std::optional<mapped::XRefTable> loadItems(const QString& customField, bool split) override;
    std::optional<mapped::XRefTable> loadAccounts(bool split) override;
    std::optional<mapped::XRefTable> loadEmployees() override;
    std::optional<mapped::XRefTable> loadCustomers(bool split) override;
    std::optional<mapped::XRefTable> loadVendors(bool split) override;
    bool useAccountNumbers() override;
    bool listsTaxItems() override;
    std::optional<mapped::XRefTable> loadTaxItems(bool split) override;

private:
    SessionContext m_ctx;
    CrossReference m_xref;
    ItemCrossReference m_items;
    QString m_country;
};

} // namespace hvn::session
