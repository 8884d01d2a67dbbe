#pragma once
// The open company: its name, its preferences, its custom-field definitions and the same
// managers as AppObject hands out.
#include "objlib/Managers.h"
#include "objlib/Preferences.h"

namespace hvn::objlib {

class ManagerHost;
class CustomFieldDefManager;

class Company : public ManagerAccess {
public:
    Company(ManagerHost& app, Managers* managers, CustomFieldDefManager& customFields)
        : ManagerAccess(managers), m_app(app), m_customFields(customFields)
    {
    }
    [[nodiscard]] QString CompanyName() const;
    // The defaults while no company file is open.
    [[nodiscard]] const objlib::Preferences& Preferences() const;
    CustomFieldDefManager& CustomFieldDefs();

private:
    ManagerHost& m_app;
    CustomFieldDefManager& m_customFields;
};

} // namespace hvn::objlib
