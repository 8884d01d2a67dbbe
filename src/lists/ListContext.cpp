#include "lists/ListContext.h"
#include "core/Text.h"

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
