/*
 * Serves the merge's requests for name tables by running a cross-reference loader and copying its
 * rows into the merge's own table type. Each load method hands the loader's success flag, its
 * table and a key count to loaded, which turns a failure into nullopt and otherwise calls
 * toMergeTable.
 */
#include "session/MergeLookups.h"

#include "objlib/AppObject.h"

namespace hvn::session {
namespace {

// Column 0 is the name; the next `keys` columns are the keys in the merge's order.
mapped::XRefTable toMergeTable(const XRefTable& t, int keys)
{
    mapped::XRefTable out;
    out.reserve(std::size_t(t.rowCount()));
    for (int r = 0; r < t.rowCount(); ++r) {
        mapped::XRefRow row{t.cell(r, 0), {}};
        // keys must stay below the table's column count, because cell would run on into the next
        // row; with 0, as for tax items, the row gets a name and no keys.
        for (int k = 1; k <= keys; ++k)
            row.keys.append(t.cell(r, k));
        out.push_back(std::move(row));
    }
    return out;
}

// Nullopt means a failed load, whose rows stored so far are withheld; a list without records gives
// an empty table instead.
std::optional<mapped::XRefTable> loaded(bool ok, const XRefTable& t, int keys)
{
    if (!ok)
        return std::nullopt;
    return toMergeTable(t, keys);
}

} // namespace

// m_country is declared last, so m_items has copied country before it is moved from.
MergeLookups::MergeLookups(SessionContext ctx, const settings::Options& options, QString country)
    : m_ctx(ctx), m_xref(ctx, options), m_items(ctx, options, country), m_country(std::move(country))
{
}

std::optional<mapped::XRefTable> MergeLookups::loadItems(const QString& customField, bool split)
{
    const bool ok = split ? m_items.GetItemCustomFieldMap_A_Z(customField) : m_items.GetItemCustomFieldMap(customField);
    return loaded(ok, m_items.items(), 1);
}

std::optional<mapped::XRefTable> MergeLookups::loadAccounts(bool split)
{
    const bool ok = split ? m_xref.GetAccountXRefFieldMap_A_Z() : m_xref.GetAccountXRefFieldMap();
    return loaded(ok, m_xref.accounts(), 2);
}

std::optional<mapped::XRefTable> MergeLookups::loadEmployees()
{
    return loaded(m_xref.GetEmployeeXRefFieldMap(), m_xref.employees(), 1);
}

std::optional<mapped::XRefTable> MergeLookups::loadCustomers(bool split)
{
    const bool ok = split ? m_xref.GetCustNameAcctMap_A_Z() : m_xref.GetCustNameAcctMap();
    return loaded(ok, m_xref.customers(), 1);
}

std::optional<mapped::XRefTable> MergeLookups::loadVendors(bool split)
{
    const bool ok = split ? m_xref.GetVendNameAcctMap_A_Z() : m_xref.GetVendNameAcctMap();
    return loaded(ok, m_xref.vendors(), 1);
}

bool MergeLookups::useAccountNumbers()
{
    return m_ctx.app.Company().Preferences().UseAccountNumbers;
}

bool MergeLookups::listsTaxItems()
{
    return m_country == u"US";
}

std::optional<mapped::XRefTable> MergeLookups::loadTaxItems(bool split)
{
    // Either argument may be evaluated first: taxItems() returns a reference, and its rows are
    // read only inside loaded, after the load.
    return loaded(m_items.GetSalesTaxItemMap(split), m_items.taxItems(), 0);
}

} // namespace hvn::session
