/*
 * Turns names and keys from an import into the names held in record tables, and reports the ones
 * not found. loadTables comes first: it notes the import type and fills the tables that the
 * options ask for. lookup then passes a cell through the kinds in turn, where lookupApplies
 * decides whether the field belongs to a kind, lookupOne searches with find, and miss logs an
 * exception and empties the value. A failed load can also switch a cross-reference off in the
 * options, which changes later lookups.
 */
#include "mapped/Lookups.h"

#include "core/Text.h"
#include "settings/Options.h"
#include "core/TxnLog.h"
#include "objlib/records/NameKey.h"

namespace hvn::mapped {
namespace {

bool oneOf(const QString& key, std::initializer_list<const char16_t*> keys)
{
    for (const char16_t* k : keys)
        if (key == QStringView(k))
            return true;
    return false;
}

// The first and third columns of an exception line; the value stands between them.
struct MissingLine {
    QString label;
    QString details;
};

} // namespace

// source may be null: loadTables then leaves the tables it is asked for empty and treats them as
// failed.
CrossReference::CrossReference(settings::Options& options, LookupSource* source, core::TxnLog& log)
    : m_options(options), m_source(source), m_log(log)
{
}

void CrossReference::status(const QString& text) const
{
    if (m_status)
        m_status(text);
}

void CrossReference::loadTables(const QString& importType, bool split)
{
    m_type = importType;
    // Decided by the text alone: a type with "List" in its name skips items, accounts and
    // employees, and looks up customers or vendors only for its own list.
    m_listType = importType.contains(u"List");
    const auto load = [this](Table& t, auto&& loader) {
        status(QStringLiteral("Connecting to QuickBooks..."));
        std::optional<XRefTable> rows = m_source ? loader() : std::nullopt;
        // A failed load empties the table, so rows of an earlier import are not searched by
        // mistake.
        t.rows = rows ? std::move(*rows) : XRefTable{};
        t.loaded = rows.has_value();
        // The indexes hold row numbers of the old rows and must go with them.
        t.first.clear();
        return t.loaded;
    };
    settings::Options& o = m_options;
    if ((!o.ItemXRefField.isEmpty() || o.chkNoAddItems.checked) && !m_listType) {
        const QString field = o.ItemXRefField;
        // Clearing the field ends the cross-reference only. With "Do not add new items" ticked,
        // items are still looked up, now in an empty table, so each one is refused.
        if (!load(m_items, [&] { return m_source->loadItems(field, split); }))
            o.ItemXRefField.clear();
    }
    m_taxItems = m_source && m_source->listsTaxItems();
    // "Do not add new items" covers the tax items in every edition, listed with the items or not.
    if (o.chkNoAddItems.checked && !m_listType && !m_taxItems)
        (void)load(m_taxItemsApart, [&] { return m_source->loadTaxItems(split); });
    // Sales types load the table too: their account cells are looked up as well.
    if (!m_listType && (o.chkNoAddAccounts.checked || o.AcctXRef)) {
        // Works as for items: with chkNoAddAccounts unticked, account cells then pass through
        // unchanged.
        if (!load(m_accounts, [&] { return m_source->loadAccounts(split); }))
            o.AcctXRef = false;
    }
    if (!m_listType && (o.EmplXRef || o.chkNoAddEmployees.checked)) {
        if (!load(m_employees, [&] { return m_source->loadEmployees(); }))
            o.EmplXRef = false;
    }
    // The flag needs both a ticked option and a loaded table. When another list import skips this
    // block the flag keeps its old value, which does no harm because lookupApplies tests the type
    // as well.
    if (!m_listType || importType == u"Customer List") {
        m_useCust = (o.chkNoAddCustomers.checked || o.chkCustAcctNoMap.checked)
                 && load(m_customers, [&] { return m_source->loadCustomers(split); });
    }
    if (!m_listType || importType == u"Vendor List") {
        m_useVend = (o.chkNoAddVendors.checked || o.chkVendAcctNoMap.checked)
                 && load(m_vendors, [&] { return m_source->loadVendors(split); });
    }
}

// Column 0 searches the names, column n the key at n - 1. Both sides are folded by foldKey before
// comparing. The answer points into t.rows, so it must not be kept across another loadTables.
std::optional<const XRefRow*> CrossReference::find(const Table& t, const QString& value, int column)
{
    const QString wanted = objlib::foldKey(core::trim(value));
    if (wanted.isEmpty())
        return std::nullopt; // an empty key never names a record
    // An index is built the first time its column is searched, then reused until the table is
    // loaded again.
    auto [it, fresh] = t.first.try_emplace(column);
    if (fresh) {
        it->second.reserve(qsizetype(t.rows.size()));
        for (int r = 0; r < int(t.rows.size()); ++r) {
            const XRefRow& row = t.rows[std::size_t(r)];
            const QString key = objlib::foldKey(column == 0 ? row.name : row.keys.value(column - 1));
            // The first row wins among equal keys: if rows 0 and 3 share one, row 0 is answered.
            if (!it->second.contains(key))
                it->second.insert(key, r);
        }
    }
    const auto hit = it->second.constFind(wanted);
    if (hit == it->second.cend())
        return std::nullopt;
    return &t.rows[std::size_t(*hit)];
}

// Answers from the options, the import type and the field key, without looking at the value. The
// keys must match exactly, including case.
bool CrossReference::lookupApplies(Kind kind, const QString& key) const
{
    const settings::Options& o = m_options;
    switch (kind) {
    case Kind::Item:
        // A sales-tax item is no new item either, but it has no cross-reference value.
        if (key == u"Sales Tax Item")
            return o.chkNoAddItems.checked && !m_listType;
        return (!o.ItemXRefField.isEmpty() || o.chkNoAddItems.checked) && !m_listType
            && oneOf(key, {u"Item", u"Service Item", u"Items Item"});
    case Kind::Account:
        return !m_listType && (o.chkNoAddAccounts.checked || o.AcctXRef)
            && oneOf(key, {u"Account", u"Expenses Account", u"Bank Account", u"Credit Card Account", u"AR Account",
                           u"AP Account", u"From Account", u"Deposit To", u"Discount Account",
                           u"Asset Account"}); // a fixed-asset item's account is no new account either
    // "Payee" belongs to employees here and to vendors below, so one cell may be looked up in both
    // tables.
    case Kind::Employee:
        return !m_listType && (o.EmplXRef || o.chkNoAddEmployees.checked)
            && (key == u"Payee" || (key == u"Name" && m_type == u"Time Tracking"));
    case Kind::Customer:
        return m_useCust
            && ((!m_listType && oneOf(key, {u"Customer", u"Expenses Customer", u"Items Customer"}))
                || (key == u"Customer Name" && m_type == u"Customer List"));
    case Kind::Vendor:
        return m_useVend
            && ((!m_listType && oneOf(key, {u"Vendor", u"Payee"})) || (key == u"Vendor Name" && m_type == u"Vendor List"));
    }
    return false;
}

QString CrossReference::lookupOne(Kind kind, const QString& key, const QString& value)
{
    const settings::Options& o = m_options;
    std::optional<const XRefRow*> hit;
    switch (kind) {
    // With the no-add box ticked the cell is taken as a name (column 0), otherwise as a
    // cross-reference value (column 1). Employees, customers and vendors choose the same way.
    case Kind::Item:
        // An unread list of tax items finds none: better refused than made against the user's word.
        hit = find(key == u"Sales Tax Item" && !m_taxItems ? m_taxItemsApart : m_items, value,
                   o.chkNoAddItems.checked ? 0 : 1);
        break;
    case Kind::Account:
        // The cross-reference goes before account numbers, and these before names; only one of the
        // three is tried.
        if (o.AcctXRef) {
            hit = find(m_accounts, value, 1);
        } else if (m_source && m_source->useAccountNumbers()) {
            hit = find(m_accounts, value, 2);
            // When account numbers are in use, the matched key itself is answered, not the
            // account's name.
            if (hit)
                return (*hit)->keys.value(1);
        } else {
            hit = find(m_accounts, value, 0);
        }
        break;
    case Kind::Employee: hit = find(m_employees, value, o.chkNoAddEmployees.checked ? 0 : 1); break;
    case Kind::Customer: hit = find(m_customers, value, o.chkNoAddCustomers.checked ? 0 : 1); break;
    case Kind::Vendor: hit = find(m_vendors, value, o.chkNoAddVendors.checked ? 0 : 1); break;
    }
    // A hit gives the name as the table spells it, even where the cell was written differently.
    return hit ? (*hit)->name : miss(kind, value);
}

// Reports one value that was not found. The wording follows the options, and the empty answer
// tells lookup that the value is gone.
QString CrossReference::miss(Kind kind, const QString& value)
{
    const settings::Options& o = m_options;
    MissingLine line;
    switch (kind) {
    case Kind::Item:
        line = o.chkNoAddItems.checked
                 ? MissingLine{QStringLiteral("Item Name"), QStringLiteral("Item does not exist in QuickBooks")}
                 : MissingLine{QStringLiteral("Item XREF"), QStringLiteral("No XREF for this item")};
        break;
    case Kind::Account:
        line = o.AcctXRef
                 ? MissingLine{QStringLiteral("Account Number XREF"), QStringLiteral("No XREF for this account")}
                 : MissingLine{QStringLiteral("Account Name"), QStringLiteral("Account does not exist in QuickBooks")};
        break;
    case Kind::Employee:
        line = {QStringLiteral("Employee Number XREF"), o.chkNoAddEmployees.checked
                                                            ? QStringLiteral("Employee does not exist in QuickBooks")
                                                            : QStringLiteral("No XREF for this employee")};
        break;
    case Kind::Customer:
        line = o.chkCustAcctNoMap.checked
                 ? MissingLine{QStringLiteral("Customer Account Number"), QStringLiteral("No XREF for this customer")}
                 : MissingLine{QStringLiteral("Customer Name"), QStringLiteral("Customer does not exist in QuickBooks")};
        break;
    case Kind::Vendor:
        line = o.chkVendAcctNoMap.checked
                 ? MissingLine{QStringLiteral("Vendor Account Number"), QStringLiteral("No XREF for this vendor")}
                 : MissingLine{QStringLiteral("Vendor Name"), QStringLiteral("Vendor does not exist in QuickBooks")};
        break;
    }
    m_log.writeExceptionArray(line.label + u'\t' + core::TxnLog::logCell({}, value) + u'\t' + line.details, false);
    m_exceptions = true;
    // Kept for lookup, which hands it to its caller.
    m_lastMiss = line.details;
    return {};
}

bool CrossReference::noAddTicked(Kind kind) const
{
    // Indexed by Kind, so the entries must stay in the order of that enum: items, accounts,
    // employees, customers, vendors.
    static constexpr settings::CheckBox settings::Options::*kNoAdd[] = {
        &settings::Options::chkNoAddItems, &settings::Options::chkNoAddAccounts, &settings::Options::chkNoAddEmployees,
        &settings::Options::chkNoAddCustomers, &settings::Options::chkNoAddVendors};
    return (m_options.*kNoAdd[int(kind)]).checked;
}

// True when a name missing from the table would be refused rather than added. A field looked up
// only for its cross-reference does not count, unlike in looksUp.
bool CrossReference::guardsNewNames(const QString& key) const
{
    for (Kind kind : {Kind::Item, Kind::Account, Kind::Employee, Kind::Customer, Kind::Vendor})
        if (noAddTicked(kind) && lookupApplies(kind, key))
            return true;
    return false;
}

bool CrossReference::looksUp(const QString& key) const
{
    for (Kind kind : {Kind::Item, Kind::Account, Kind::Employee, Kind::Customer, Kind::Vendor})
        if (lookupApplies(kind, key))
            return true;
    return false;
}

// Runs the value through each kind that applies, handing one kind's answer to the next. With only
// the item cross-reference set, an "Item" cell of "A-100" is sought among the first keys and
// becomes that row's name. A key that no kind covers comes back unchanged.
QString CrossReference::lookup(const QString& key, const QString& value, QString* missed, bool newNamesOnly)
{
    QString v = value;
    // Cleared first, so a call without a miss does not pass on the reason of an earlier one.
    m_lastMiss.clear();
    for (Kind kind : {Kind::Item, Kind::Account, Kind::Employee, Kind::Customer, Kind::Vendor}) {
        // With newNamesOnly, kinds that would merely translate a cross-reference are skipped.
        if (!lookupApplies(kind, key) || (newNamesOnly && !noAddTicked(kind)))
            continue;
        // A value emptied by an earlier miss is reported once and not looked up again.
        if (core::trim(v).isEmpty())
            break;
        v = lookupOne(kind, key, v);
    }
    // missed may be null; otherwise it receives the reason, or an empty text when nothing was
    // missed.
    if (missed)
        *missed = m_lastMiss;
    return v;
}

} // namespace hvn::mapped
