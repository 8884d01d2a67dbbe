/*
 * Keeps the pass's memo of names already dealt with, and looks up currency names. One table holds
 * names known to be on file, the other the details a party was last saved or left with; both use
 * the same kind-and-name key. Reads and notes go through fresh() first, which empties both tables
 * when the company file reports outside changes. The currency look-up is separate and keeps
 * nothing.
 */
#include "lists/ListContext.h"
#include "core/Text.h"
#include "mapping/CompanyTables.h"
#include "objlib/records/NameKey.h"
#include <algorithm>

namespace hvn::lists {

// False without an open company file: look-ups then find nothing and notes are dropped, so writers
// do the full work.
bool PassMemo::fresh(objlib::AppObject& app)
{
    objlib::CompanyFile* cf = app.companyFile();
    if (!cf)
        return false;
    if (const quint64 epoch = cf->db().outsideChanges(); epoch != m_epoch) {
        m_known.clear();
        m_saved.clear();
        m_epoch = epoch;
    }
    return true;
}

const QString& PassMemo::key(QStringView kind, const QString& name)
{
    // The answer refers to m_lastKey, so it holds only until key() is called for another name.
    if (m_lastKey.isEmpty() || kind != m_lastKind || name != m_lastName) {
        // Made again in the same buffer, which a key kept in a table shares only until then.
        m_lastKey.resize(kind.size() + 1);
        // Kind "Item" takes five places, the last for the line break that keeps kind and name
        // apart; the folded name is appended behind it. The non-const data() detaches the buffer,
        // so a key already in a table is not overwritten.
        auto* q = reinterpret_cast<char16_t*>(m_lastKey.data());
        std::copy(kind.utf16(), kind.utf16() + kind.size(), q);
        q[kind.size()] = u'\n';
        objlib::appendFoldKey(m_lastKey, name);
        if (kind != m_lastKind)
            m_lastKind = kind.toString();
        m_lastName = name;
    }
    return m_lastKey;
}

bool PassMemo::known(objlib::AppObject& app, QStringView kind, const QString& name)
{
    return fresh(app) && m_known.contains(key(kind, name));
}

std::optional<QString> PassMemo::fullName(objlib::AppObject& app, QStringView kind, const QString& name)
{
    if (!fresh(app))
        return std::nullopt;
    const auto it = m_known.constFind(key(kind, name));
    // A name noted without a full name gives an empty text, which is not the same as nothing.
    return it == m_known.cend() ? std::nullopt : std::optional<QString>(*it);
}

void PassMemo::note(objlib::AppObject& app, QStringView kind, const QString& name, const QString& fullName)
{
    if (fresh(app))
        m_known.insert(key(kind, name), fullName);
}

namespace {
// Whether a row's values are the ones a stored party was saved or left with.
bool sameDetails(const CustomerValues& v, const std::shared_ptr<const PassMemo::Details>& stored, const QString& currency)
{
    // Without stored details the party was left as it was, so only a row that gives no more than
    // the same currency matches.
    if (!stored)
        return givesNothingButCurrency(v) && v.currency == currency;
    const auto* c = std::get_if<CustomerValues>(stored.get());
    return c && *c == v;
}

bool sameDetails(const VendorValues& v, const std::shared_ptr<const PassMemo::Details>& stored, const QString&)
{
    const auto* s = stored ? std::get_if<VendorValues>(stored.get()) : nullptr;
    return s && *s == v;
}
} // namespace

template <class Values>
std::optional<QString> PassMemo::savedWith(objlib::AppObject& app, QStringView kind, const QString& name,
                                           const Values& details, bool updateOnly)
{
    if (!fresh(app))
        return std::nullopt;
    const auto it = m_saved.constFind(key(kind, name));
    // updateOnly must match too: a save made under the other setting does not answer for this one.
    if (it == m_saved.cend() || it->updateOnly != updateOnly || !sameDetails(details, it->details, it->currency))
        return std::nullopt;
    return it->fullName;
}

std::optional<QString> PassMemo::saved(objlib::AppObject& app, QStringView kind, const QString& name,
                                       const CustomerValues& details, bool updateOnly)
{
    return savedWith(app, kind, name, details, updateOnly);
}

std::optional<QString> PassMemo::saved(objlib::AppObject& app, QStringView kind, const QString& name,
                                       const VendorValues& details, bool updateOnly)
{
    return savedWith(app, kind, name, details, updateOnly);
}

void PassMemo::noteSaved(objlib::AppObject& app, QStringView kind, const QString& name, Details details, bool updateOnly,
                         const QString& fullName)
{
    if (fresh(app))
        m_saved.insert(key(kind, name),
                       SavedParty{std::make_shared<const Details>(std::move(details)), {}, updateOnly, fullName});
}

void PassMemo::noteAsIs(objlib::AppObject& app, QStringView kind, const QString& name, const QString& currency,
                        bool updateOnly, const QString& fullName)
{
    // Replaces what was stored for the party before, as noteSaved does, so only the latest state
    // counts.
    if (fresh(app))
        m_saved.insert(key(kind, name), SavedParty{nullptr, currency, updateOnly, fullName});
}

QString ListContext::currencyName(const QString& code) const
{
    objlib::ListManager& m = app.Currencies();
    m.Clear();
    // A failed query gives the same empty text as an unknown code, and no box.
    if (!m.QueryAll())
        return QString();
    std::vector<mapping::CurrencyDef> rows;
    // The manager counts its items from 1.
    for (int i = 1; i <= m.Count(); ++i)
        rows.push_back({m.Item(i)->text(u"Name"), m.Item(i)->text(u"CurrencyCode"), {}});
    return mapping::CurrencyTable(rows, true).currencyName(code, mapping::LookupColumn::Code);
}

} // namespace hvn::lists
