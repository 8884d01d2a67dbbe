/*
 * Reads the company's name and preferences from the file the host has open at the time of the
 * call.
 */
#include "objlib/Company.h"
#include "objlib/CompanyFile.h"
#include "objlib/ManagerHost.h"

namespace hvn::objlib {

QString Company::CompanyName() const
{
    const CompanyFile* cf = m_app.companyFile();
    return cf ? cf->facts().CompanyName : QString();
}

const objlib::Preferences& Company::Preferences() const
{
    // Static because the caller receives a reference to it.
    static const objlib::Preferences defaults;
    const CompanyFile* cf = m_app.companyFile();
    return cf ? cf->facts().prefs : defaults;
}

CustomFieldDefManager& Company::CustomFieldDefs()
{
    return m_customFields;
}

} // namespace hvn::objlib
