#pragma once
// The item table of the merge: every item of the company file with the value of one item
// custom field. With the item cross reference on, a source's item cell is read as a
// custom-field value and replaced by the name of the item carrying it; with "Do not add new
// items" ticked, an item cell is looked up by name to confirm the item exists.
//
// Columns: 0 the item's full name, 1 the custom field's value (always empty for subtotal and
// sales-tax items). Items are stored kind by kind (service, inventory part, assembly,
// non-inventory part, other charge, group, discount, subtotal, and sales tax with the tax
// groups for US files; other files' tax items and groups are read into a table of their own);
// a lookup ignores letter case and the blanks around the value, and the first match wins.
#include "session/SessionContext.h"
#include "session/XRefTable.h"

namespace hvn::settings {
struct Options;
}

namespace hvn::session {

class ItemCrossReference {
public:
    // country: the edition's country as start-up read it.
    ItemCrossReference(SessionContext ctx, const settings::Options& options, QString country);

    // One query per item kind; False after a reported error, the rows stored before it kept.
    [[nodiscard]] bool GetItemCustomFieldMap(const QString& customField);
    // The same table from 26 name slices per kind ("/SMALL_QUERY").
    [[nodiscard]] bool GetItemCustomFieldMap_A_Z(const QString& customField);
    // The full name of the first item whose column field (0 name, 1 custom-field value)
    // matches; empty text when none does.
    [[nodiscard]] QString GetItemCustomFieldFromArray(const QString& itemName, int field);
    // The sales-tax items and groups alone, into taxItems() (column 1 empty), one query per kind
    // or by name slices; False after a reported error.
    [[nodiscard]] bool GetSalesTaxItemMap(bool byRanges);

    XRefTable& items() { return m_items; }
    XRefTable& taxItems() { return m_taxItems; }

private:
    // taxItems: the tax kinds into m_taxItems, else the table's kinds into m_items.
    [[nodiscard]] bool load(const QString& customField, bool byRanges, bool taxItems);

    SessionContext m_ctx;
    const settings::Options& m_options;
    QString m_country;
    XRefTable m_items{4};
    XRefTable m_taxItems{2};
};

} // namespace hvn::session
