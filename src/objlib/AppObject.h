#pragma once
// The application object of the object library: it hands out the session, the company and
// one manager per list or transaction kind, and holds the open company file.
//
//   AppObject app;
//   app.Session().OpenSession(id, name, 2, {}, path, 0);
//   RecordPtr inv = app.Invoices().New();
//   inv->set(u"CustomerName", name); inv->ItemLines().Add().set(u"ItemName", item);
//   if (!app.Invoices().Save(inv)) ... app.Session().Company().Invoices().Errors() ...
#include "objlib/Company.h"
#include "objlib/CompanyFile.h"
#include "objlib/CustomFieldDefs.h"
#include "objlib/ManagerHost.h"
#include "objlib/Managers.h"
#include "objlib/Session.h"

namespace hvn::objlib {

class AppObject : public ManagerAccess, public ManagerHost {
public:
    AppObject();
    ~AppObject();
    AppObject(const AppObject&) = delete;
    AppObject& operator=(const AppObject&) = delete;

    objlib::Session& Session() { return m_session; }
    objlib::Company& Company() { return m_company; }
    CustomFieldDefManager& CustomFieldDefs() { return m_customFieldDefs; }

    // Display text of an enumerated value: 6 item kinds, 7 account types.
    [[nodiscard]] QString EnumToText(qint64 value, int enumeration) const;

    // Library side: the open company file (nothing while no session is open) and the
    // communication log.
    [[nodiscard]] CompanyFile* companyFile() override { return m_file.isOpen() ? &m_file : nullptr; }
    [[nodiscard]] bool openFile(const QString& path, CallError* error) override;
    void closeFile() override;
    void log(const QString& request, const QString& answer) override;
    // The communication log is on: callers build its texts only then.
    [[nodiscard]] bool logging() override { return !m_session.LogFile().isEmpty(); }
    [[nodiscard]] bool autoAssign() const override { return m_session.AutoAssignFlag(); }
    [[nodiscard]] objlib::Company& company() override { return m_company; }
    // A failure after which no further request can succeed (the file in use by another program,
    // a full disk, a read-only file): kept until the next open, so a run stops at once.
    void noteFailure(const CallError& e) override;
    [[nodiscard]] const CallError& StopError() const { return m_stop; }

private:
    Managers m_managers;
    objlib::Session m_session;
    objlib::Company m_company;
    CustomFieldDefManager m_customFieldDefs;
    CompanyFile m_file;
    CallError m_stop;
};

} // namespace hvn::objlib
