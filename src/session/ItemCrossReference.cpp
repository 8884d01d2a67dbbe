/*
 * Builds two item tables from the company file, one for all item kinds of the country and one for
 * sales-tax items alone, and finds an item's full name in the first. The three public loads differ
 * only in the arguments they give to load, which walks a list of item kinds, queries each and
 * stores a row of full name and custom field value. The walk stops at the first failed query.
 * Lookups are meant to follow a load of the item table.
 */
#include "session/ItemCrossReference.h"
#include "app/CompanyFacts.h"
#include "session/NameRanges.h"
#include "objlib/AppObject.h"
#include "settings/Options.h"

#include <span>

namespace hvn::session {

namespace {

struct ItemKind {
    objlib::ItemTypeCode code;
    bool customField;        // column 1 holds the field's value
    const char16_t* heading; // one-query load
    const char16_t* rangeHeading;
};

// The sales-tax entry must stay last: tableKinds drops the last entry outside the US, leaving
// eight of nine, and TaxKinds consists of that entry alone. A new kind goes above it.
const ItemKind Kinds[] = {
    {objlib::ServiceItem, true, u"Loading Item Service", u"Loading Service Items"},
    {objlib::InventoryItem, true, u"Loading Item Inventory", u"Loading Inventory Items"},
    {objlib::AssemblyItem, true, u"Loading Item Assembly", u"Loading Item Assembly Items"},
    {objlib::NonInventoryItem, true, u"Loading Item Non Inventory", u"Loading Item Non Inventory Items"},
    {objlib::OtherChargeItem, true, u"Loading Item Other Charge", u"Loading Item Other Charge Items"},
    {objlib::GroupItem, true, u"Loading Item Group", u"Loading Item Group Items"},
    {objlib::DiscountItem, true, u"Loading Item Discount", u"Loading Item Discount Items"},
    {objlib::SubtotalItem, false, u"Loading Item Subtotal", u"Loading Item Subtotal Items"},
    {objlib::SalesTaxItem, false, u"Loading Item Sales Tax", u"Loading Item Sales Tax Items"},
};

// The sales-tax items are the last kind: a file outside the US does not list them with the
// others, but "Do not add new items" still has to find them.
std::span<const ItemKind> tableKinds(const QString& country)
{
    return app::CompanyFacts::usCountry(country) ? std::span(Kinds) : std::span(Kinds).first(std::size(Kinds) - 1);
}

const std::span<const ItemKind> TaxKinds = std::span(Kinds).last(1);

const QString Idle = QStringLiteral("Idle");

} // namespace

ItemCrossReference::ItemCrossReference(SessionContext ctx, const settings::Options& options, QString country)
    : m_ctx(std::move(ctx)), m_options(options), m_country(std::move(country))
{
}

bool ItemCrossReference::GetItemCustomFieldMap(const QString& customField)
{
    return load(customField, false, false);
}

bool ItemCrossReference::GetItemCustomFieldMap_A_Z(const QString& customField)
{
    return load(customField, true, false);
}

bool ItemCrossReference::GetSalesTaxItemMap(bool byRanges)
{
    // The empty field name is never searched for, because the sales-tax kind has customField
    // false.
    return load({}, byRanges, true);
}

// Resets the chosen table and fills it kind by kind, by ranges or with one query each. After a
// failure the rows stored so far stay, and false is returned.
bool ItemCrossReference::load(const QString& customField, bool byRanges, bool taxItems)
{
    XRefTable& table = taxItems ? m_taxItems : m_items;
    table.reset();
    const QString suffix = m_options.chkNoAddItems.checked
                             ? QStringLiteral(" to verify import items exists in QuickBooks...")
                             : QStringLiteral(" for cross reference...");
    objlib::ItemManager& m = m_ctx.app.Items();
    if (byRanges)
        m.setOptionFlag(true);
    bool ok = true;
    for (const ItemKind& kind : taxItems ? TaxKinds : tableKinds(m_country)) {
        const auto store = [&](const objlib::Record& r) {
            // An item without the custom field still gets a row, with column 1 empty, so it can be
            // found by name.
            const objlib::CustomField* f = kind.customField ? r.CustomFields().find(customField) : nullptr;
            table.append({r.FullName(), f ? f->Value : QString()});
        };
        const auto oneQuery = [&](objlib::ItemTypeCode code) {
            // Each kind starts from an emptied manager, and the option flag is set again after
            // every Clear.
            m.Clear();
            m.setOptionFlag(true);
            const bool read = m.QueryByType(code, 0, {});
            const int n = read ? m.Count() : 0;
            for (int i = 1; i <= n; ++i)
                store(*m.Item(i));
            return read;
        };
        // A tax group stands where a tax item may: read with the tax items, under their heading.
        const bool groups = kind.code == objlib::SalesTaxItem;
        if (byRanges) {
            const QString heading = QString::fromUtf16(kind.rangeHeading);
            m_ctx.setStatus(heading + suffix);
            ok = queryByRanges(
                m, kind.code,
                [&](const NameRange& r) {
                m_ctx.setStatus(heading + u' ' + r.label + suffix);
                m_ctx.refresh();
                },
                store);
            // The groups are read only after the tax items succeeded. Their range callback does
            // nothing, so the last tax item text stays in the status line.
            if (ok && groups)
                ok = queryByRanges(
                    m, objlib::SalesTaxGroupItem, [](const NameRange&) {}, store);
        } else {
            m_ctx.setStatus(QString::fromUtf16(kind.heading) + suffix);
            ok = oneQuery(kind.code) && (!groups || oneQuery(objlib::SalesTaxGroupItem));
        }
        if (!ok)
            break;
    }
    // Cleared on success only; after a failure the manager goes to the report as the failed query
    // left it.
    if (ok)
        m.Clear();
    else
        m_ctx.reportManagerError(taxItems   ? QStringLiteral("Error in frmVizad: Function GetSalesTaxItemMap")
                                 : byRanges ? QStringLiteral("Error in frmVizad: Function GetItemCustomFieldMap_A_Z")
                                            : QStringLiteral("Error in frmVizad: Function GetItemCustFieldMap"),
                                 4, m);
    m_ctx.setStatus(Idle);
    return ok;
}

// The field chooses the column searched, and the answer is the full name in column 0. With field
// 1, itemName is compared with the custom field values, so a value "X-100" gives the name of the
// item that carries it. The tax item table is not searched.
QString ItemCrossReference::GetItemCustomFieldFromArray(const QString& itemName, int field)
{
    if (field < 0 || field >= m_items.columnCount()) {
        m_ctx.report(QStringLiteral("Error in frmVizad: Function GetItemCustomFieldFromArray"), 2,
                     QStringLiteral("Subscript out of range"), 9);
        return {};
    }
    return m_items.lookup(itemName, field, 0);
}

} // namespace hvn::session
