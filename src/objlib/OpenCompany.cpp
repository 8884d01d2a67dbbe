/*
 * Remembers one company file path in an ini file, so that a session opened without a path can find
 * it later.
 */
#include "objlib/OpenCompany.h"
#include "objlib/CompanyFile.h"
#include <QFileInfo>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace hvn::objlib {

namespace {
const QString Key = QStringLiteral("Package/OpenCompanyFile");
}

QString openCompanySettingsFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("hvn-objlib/package.ini"));
}

QString openCompanyPath()
{
    QSettings s(openCompanySettingsFile(), QSettings::IniFormat);
    return s.value(Key).toString();
}

bool setOpenCompanyPath(const QString& path)
{
    QSettings s(openCompanySettingsFile(), QSettings::IniFormat);
    s.setValue(Key, path);
    // Writes now, so that the status read next covers the write itself.
    s.sync();
    return s.status() == QSettings::NoError;
}

bool openCompanyFile(const QString& path, QString* error)
{
    CompanyFile file;
    CallError e;
    if (!file.open(path, &e)) {
        if (error)
            *error = e.description;
        return false;
    }
    // The opening was only a test that the file is usable.
    file.close();
    // Stored absolute, so the path still holds from another working directory.
    if (!setOpenCompanyPath(QFileInfo(path).absoluteFilePath())) {
        if (error)
            *error = QStringLiteral("cannot write %1").arg(openCompanySettingsFile());
        return false;
    }
    return true;
}

} // namespace hvn::objlib
