/*
 * Turns the company's custom-field definitions, currencies and units into the forms that captions
 * and lookups need. Each table copies its source into flat rows when it is constructed, and its
 * lookup scans those rows from the front, so source order decides between duplicates. Both lookups
 * trim the wanted text first and answer with a stored name. An empty answer means no match, which
 * is why rows without a name are passed over.
 */
#include "mapping/CompanyTables.h"

#include "core/Text.h"
#include "objlib/records/NameKey.h"

namespace hvn::mapping {

QString customFieldCaption(CustomFieldDef::Kind kind, const QString& name)
{
    switch (kind) {
    case CustomFieldDef::Kind::Customer: return QStringLiteral("cfc-") + name;
    case CustomFieldDef::Kind::Vendor: return QStringLiteral("cfv-") + name;
    case CustomFieldDef::Kind::Item: return QStringLiteral("cfi-") + name;
    case CustomFieldDef::Kind::Employee: return QStringLiteral("cfe-") + name;
    }
    // Reached only for a kind outside the enum; the name then goes out without a prefix.
    return name;
}

CustomFieldNames customFieldNames(const std::vector<CustomFieldDef>& defs)
{
    CustomFieldNames out;
    for (const CustomFieldDef& d : defs) {
        switch (d.kind) {
        case CustomFieldDef::Kind::Customer: out.customer.push_back(d.name); break;
        case CustomFieldDef::Kind::Vendor: out.vendor.push_back(d.name); break;
        case CustomFieldDef::Kind::Item: out.item.push_back(d.name); break;
        case CustomFieldDef::Kind::Employee: out.employee.push_back(d.name); break;
        }
    }
    return out;
}

CurrencyTable::CurrencyTable(const std::vector<CurrencyDef>& currencies, bool nonUSMultiCurrency)
{
    // The edition's choice of code is fixed here. A lookup by code sees only the chosen one, so a
    // change of edition needs a new table.
    m_rows.reserve(currencies.size());
    for (const CurrencyDef& c : currencies)
        m_rows.push_back({c.name, nonUSMultiCurrency ? c.currencyCode : c.altCurrencyCode});
}

QString CurrencyTable::currencyName(const QString& text, LookupColumn column) const
{
    const QString wanted = core::trim(text);
    // An empty cell must not pick a currency whose code happens to be empty.
    if (wanted.isEmpty())
        return {};
    // "usd" is the code USD as a user types it, by the fold of every name; a code in its own case
    // wins over another's.
    for (const bool exact : {true, false})
        for (const Row& r : m_rows) {
            // This reference hides the parameter of the same name; the user's text is already in
            // wanted. The stored value is compared untrimmed, unlike in the unit lookup.
            const QString& text = column == LookupColumn::Name ? r.name : r.code;
            if (!r.name.isEmpty() && (exact ? text == wanted : objlib::sameNameKey(text, wanted)))
                return r.name;
        }
    return {};
}

UomTable::UomTable(const std::vector<UnitOfMeasureSet>& sets)
{
    for (const UnitOfMeasureSet& s : sets) {
        m_rows.push_back({s.baseUnitName, s.baseUnitAbbreviation});
        for (const RelatedUnit& u : s.relatedUnits)
            m_rows.push_back({u.name, u.abbreviation});
    }
}

QString UomTable::unitName(const QString& text, LookupColumn column) const
{
    const QString wanted = core::trim(text);
    if (wanted.isEmpty())
        return {};
    // With a base unit Each/ea and a related unit Case/cs, the text " cs " looked up by code
    // passes the first row and returns "Case".
    for (const Row& r : m_rows) {
        if (r.name.isEmpty())
            continue;
        if (objlib::sameNameKey(core::trim(column == LookupColumn::Name ? r.name : r.abbreviation), wanted))
            return r.name;
    }
    return {};
}

} // namespace hvn::mapping
