#pragma once
// What the managers ask of the application object that holds them: the open company file, the
// communication log, the failure that stops a run and the auto-assign flag; the session also opens
// and closes the file. AppObject is the one host: the managers see it only through this, so
// nothing they include reaches back up to it.
#include "objlib/records/ErrorList.h"
#include <QString>

namespace hvn::objlib {

class Company;
class CompanyFile;

class ManagerHost {
public:
    // Nothing while no session is open.
    [[nodiscard]] virtual CompanyFile* companyFile() = 0;
    virtual void log(const QString& request, const QString& answer) = 0;
    // The communication log is on: callers build its texts only then.
    [[nodiscard]] virtual bool logging() = 0;
    virtual void noteFailure(const CallError& e) = 0;
    [[nodiscard]] virtual bool autoAssign() const = 0;

    [[nodiscard]] virtual bool openFile(const QString& path, CallError* error) = 0;
    virtual void closeFile() = 0;
    [[nodiscard]] virtual objlib::Company& company() = 0;

protected:
    ~ManagerHost() = default;
};

} // namespace hvn::objlib
