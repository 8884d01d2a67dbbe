#pragma once
// The open company: its name, its preferences, its custom-field definitions and the same
// managers as AppObject hands out.
#include "objlib/Managers.h"
#include "objlib/Preferences.h"

namespace hvn::objlib {

class AppObject;
class CustomFieldDefManager;

class Company : public ManagerAccess {
public:
    Company(AppObject& app, Managers* managers) : ManagerAccess(managers), m_app(app) {}
    [[nodiscard]] QString CompanyName() const;
    // The defaults while no company file is open.
    [[nodiscard]] const objlib::Preferences& Preferences() const;
    CustomFieldDefManager& CustomFieldDefs();

private:
    AppObject& m_app;
};

} // namespace hvn::objlib
