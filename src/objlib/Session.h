#pragma once
// The session with "the running package": opening a company file (the one named, or the one
// `companyfile open` made the open file), the company's version facts, the communication log
// and the auto-assign flag.
#include "objlib/CompanyForm.h"
#include "objlib/records/ErrorList.h"
#include <QString>

namespace hvn::objlib {

class ManagerHost;
class Company;

struct SessionOptions {
    qint64 BackColor = 0;
    qint64 OptionA = 0;
    qint64 OptionB = 0;
    qint64 OptionC = 0;
};

class Session {
public:
    explicit Session(ManagerHost& app) : m_app(app) {}

    // Opens companyPath, or when it is empty the company file open in the package. False
    // with lastError() holding the error number and description.
    [[nodiscard]] bool OpenSession(const QString& appId, const QString& appName, int mode, const QString& extra,
                                   const QString& companyPath, int unused);
    [[nodiscard]] bool OpenSessionEx(const QString& appId, const QString& appName, int mode, const QString& extra,
                                     const QString& companyPath, int unused1, int unused2);
    void CloseSession();
    [[nodiscard]] bool isOpen() const;
    [[nodiscard]] const CallError& lastError() const { return m_last; }

    [[nodiscard]] const QString& LogFile() const { return m_logFile; }
    void setLogFile(const QString& path) { m_logFile = path; }
    [[nodiscard]] bool AutoAssignFlag() const { return m_autoAssign; }
    void setAutoAssignFlag(bool on) { m_autoAssign = on; }
    SessionOptions& Options() { return m_options; }

    // Empty texts and 0 while no company file is open.
    [[nodiscard]] QString QBXMLVersion() const;
    [[nodiscard]] float QBXMLVersionNumber() const;
    [[nodiscard]] QString QBVersion() const;
    [[nodiscard]] QString Country() const;
    objlib::Company& Company();

private:
    ManagerHost& m_app;
    QString m_logFile;
    bool m_autoAssign = false;
    SessionOptions m_options;
    CallError m_last;
};

} // namespace hvn::objlib
