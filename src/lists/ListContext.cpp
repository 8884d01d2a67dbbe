#include "lists/ListContext.h"
#include "core/Text.h"
#include <algorithm>

namespace hvn::lists {

bool CompanyInfo::nonUSEdition() const
{
    const QString prefix = versionText.left(2);
    return prefix == u"CA" || prefix == u"UK" || prefix == u"AU";
}

QString CompanyInfo::currencyName(const QString& code) const
{
    return currencyByCode ? currencyByCode(code) : QString();
}

namespace {
QString memoKey(QStringView kind, const QString& name)
{
    // Made in one allocation: the kind and a line feed written in place, the folded name after.
    QString key(kind.size() + 1 + name.size(), Qt::Uninitialized);
    auto* q = reinterpret_cast<char16_t*>(key.data());
    std::copy(kind.utf16(), kind.utf16() + kind.size(), q);
    q[kind.size()] = u'\n';
    key.truncate(kind.size() + 1);
    objlib::appendFoldKey(key, name);
    return key;
}
} // namespace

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
    if (m_lastKey.isEmpty() || kind != m_lastKind || name != m_lastName) {
        m_lastKey = memoKey(kind, name);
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
    return it == m_known.cend() ? std::nullopt : std::optional<QString>(*it);
}

void PassMemo::note(objlib::AppObject& app, QStringView kind, const QString& name, const QString& fullName)
{
    if (fresh(app))
        m_known.insert(key(kind, name), fullName);
}

std::optional<QString> PassMemo::saved(objlib::AppObject& app, QStringView kind, const QString& name,
                                       const Details& details, bool updateOnly)
{
    if (!fresh(app))
        return std::nullopt;
    const auto it = m_saved.constFind(key(kind, name));
    if (it == m_saved.cend() || it->updateOnly != updateOnly || !(it->details == details))
        return std::nullopt;
    return it->fullName;
}

void PassMemo::noteSaved(objlib::AppObject& app, QStringView kind, const QString& name, Details details,
                         bool updateOnly, const QString& fullName)
{
    if (fresh(app))
        m_saved.insert(key(kind, name), SavedParty{std::move(details), updateOnly, fullName});
}

CompanyInfo CompanyInfo::fromSession(objlib::AppObject& app)
{
    objlib::Session& s = app.Session();
    CompanyInfo info;
    info.versionNumber = s.QBXMLVersionNumber();
    info.versionText = s.QBXMLVersion();
    info.country = s.Country();
    const bool mcOn = s.Company().Preferences().MultiCurrencyOn;
    info.multiCurrency = info.versionNumber >= 8.0 && mcOn;
    info.nonUSMultiCurrency = info.nonUSEdition() && mcOn;
    info.sdkAtLeast6 = info.versionNumber >= 6.0;
    objlib::AppObject* a = &app;
    info.currencyByCode = [a](const QString& code) {
        objlib::ListManager& m = a->Currencies();
        m.Clear();
        if (!m.QueryAll())
            return QString();
        const QString wanted = core::trim(code);
        for (int i = 1; i <= m.Count(); ++i)
            if (m.Item(i)->text(u"CurrencyCode") == wanted)
                return m.Item(i)->text(u"Name");
        return QString();
    };
    return info;
}

} // namespace hvn::lists
