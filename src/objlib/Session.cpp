/*
 * Opens and closes a company file on the host application and answers questions about it. The
 * session keeps no open flag: whether the host has a company file is the state, and the version
 * and country getters read that file's facts afresh on each call.
 */
#include "objlib/Session.h"
#include "objlib/CompanyFile.h"
#include "objlib/ManagerHost.h"
#include "objlib/OpenCompany.h"

namespace hvn::objlib {

bool Session::OpenSession(const QString& appId, const QString&, int, const QString&, const QString& companyPath, int)
{
    m_last = {};
    // A second open is refused and leaves the file already open untouched.
    if (isOpen()) {
        m_last = {openerr::AlreadyOpen, QStringLiteral("A session is already open")};
        return false;
    }
    QString path = companyPath;
    if (path.isEmpty()) {
        path = openCompanyPath();
        if (path.isEmpty()) {
            m_last = {openerr::NoCompanyOpen, QStringLiteral("No company file is open in the accounting package")};
            return false;
        }
    }
    if (!m_app.openFile(path, &m_last)) {
        // When the caller named no file, a remembered path that no longer exists is reported as no
        // company open. The description from openFile stays.
        if (companyPath.isEmpty() && m_last.number == openerr::FileNotFound)
            m_last.number = openerr::NoCompanyOpen;
        return false;
    }
    m_app.log(QStringLiteral("OpenSession %1 %2").arg(appId, path), QStringLiteral("OK"));
    return true;
}

bool Session::OpenSessionEx(const QString& appId, const QString& appName, int mode, const QString& extra,
                            const QString& companyPath, int, int)
{
    // The two trailing integers are dropped, and OpenSession itself uses only appId and
    // companyPath.
    return OpenSession(appId, appName, mode, extra, companyPath, 0);
}

void Session::CloseSession()
{
    m_app.closeFile();
}

bool Session::isOpen() const
{
    return m_app.companyFile() != nullptr;
}

QString Session::QBXMLVersion() const
{
    const CompanyFile* cf = m_app.companyFile();
    return cf ? cf->facts().qbxmlVersion() : QString();
}

float Session::QBXMLVersionNumber() const
{
    const CompanyFile* cf = m_app.companyFile();
    return cf ? cf->facts().VersionNumber.toFloat() : 0.0f;
}

QString Session::QBVersion() const
{
    const CompanyFile* cf = m_app.companyFile();
    return cf ? cf->facts().QBVersion : QString();
}

QString Session::Country() const
{
    const CompanyFile* cf = m_app.companyFile();
    return cf ? cf->facts().Country : QString();
}

objlib::Company& Session::Company()
{
    return m_app.company();
}

} // namespace hvn::objlib
