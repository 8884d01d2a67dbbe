/*
 * Copies a row's custom-field cells into a list record that already exists. The import type picks
 * a row of a small table, which gives the list to search, the field names to go through and the
 * column prefix. The record is found by its full name, filled from the non-blank cells and saved
 * only if at least one was filled. Failures come back as text in the result.
 */
#include "listimport/ListCustomFields.h"

#include "core/Text.h"
#include "objlib/ListManagers.h"

#include <algorithm>

namespace hvn::listimport {

namespace {

enum class Owner { Customer, Vendor, Employee, Item };

// Ties an import type to its list. For example, "Customer List" with a field named Region reads
// the column "cfc-Region".
struct OwnerRow {
    const char16_t* importType;
    Owner owner;
    const char16_t* list;   // the manager's kind
    const char16_t* prefix; // of the mapped columns
};

// The import type must match exactly, letter case included. The four item imports share one list
// and one prefix.
constexpr OwnerRow kOwners[] = {
    {u"Customer List", Owner::Customer, u"Customer", u"cfc-"}, {u"Vendor List", Owner::Vendor, u"Vendor", u"cfv-"},
    {u"Employee List", Owner::Employee, u"Employee", u"cfe-"}, {u"Item List", Owner::Item, u"Item", u"cfi-"},
    {u"Item Assembly", Owner::Item, u"Item", u"cfi-"},         {u"Item Group", Owner::Item, u"Item", u"cfi-"},
    {u"Item Fixed Asset", Owner::Item, u"Item", u"cfi-"},
};

// The item kinds that carry custom fields.
constexpr int kItemKindsWithFields[] = {objlib::ServiceItem,     objlib::InventoryItem, objlib::NonInventoryItem,
                                        objlib::OtherChargeItem, objlib::GroupItem,     objlib::AssemblyItem,
                                        objlib::FixedAssetItem};

// Item leaves the switch and is answered by the final return, so the function returns a list for
// every Owner.
const std::vector<QString>& namesOf(const mapping::CustomFieldNames& n, Owner o)
{
    switch (o) {
    case Owner::Customer: return n.customer;
    case Owner::Vendor: return n.vendor;
    case Owner::Employee: return n.employee;
    case Owner::Item: break;
    }
    return n.item;
}

// Picks the most specific reason available: the record's own errors, then the manager's, then the
// description of the last error. A null rec is allowed and goes straight to the manager.
QString refusal(objlib::ListManager& m, const objlib::RecordPtr& rec)
{
    const objlib::ErrorList& errors = rec && !rec->Errors().isEmpty() ? rec->Errors() : m.Errors();
    const QStringList messages = errors.messages();
    return messages.isEmpty() ? m.lastError().description : messages.join(QStringLiteral("; "));
}

} // namespace

CustomFieldsResult WriteListCustomFields(objlib::AppObject& app, const mapping::CustomFieldNames& names,
                                         const QString& importType, const core::Grid& fg3, int row, const QString& fullName)
{
    const auto owner = std::find_if(std::begin(kOwners), std::end(kOwners),
                                    [&](const OwnerRow& r) { return importType == QStringView(r.importType); });
    if (owner == std::end(kOwners))
        return {};
    objlib::ListManager& m = *app.listManager(QStringView(owner->list));
    m.Clear();
    m.setOptionFlag(true);
    objlib::RecordPtr rec = m.Find(fullName);
    // A name that is not found is no failure and answers ok; only a search that set an error is
    // reported.
    if (!rec)
        return m.lastError().isSet() ? CustomFieldsResult{false, refusal(m, rec)} : CustomFieldsResult{};
    if (owner->owner == Owner::Item
        && std::find(std::begin(kItemKindsWithFields), std::end(kItemKindsWithFields), int(rec->ItemType()))
               == std::end(kItemKindsWithFields))
        return {};
    // Stays false when all cells are blank, which spares the second save.
    bool any = false;
    for (const QString& name : namesOf(names, owner->owner)) {
        const QString value = core::trim(fg3.cell(row, QString::fromUtf16(owner->prefix) + name));
        // A blank cell is skipped, so it does not clear a value the record already holds.
        if (value.isEmpty())
            continue;
        rec->CustomFields().Item(name).Value = value.left(30);
        any = true;
    }
    if (any && !m.Save(rec))
        return {false, refusal(m, rec)};
    return {};
}

} // namespace hvn::listimport
