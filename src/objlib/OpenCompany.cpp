#include "objlib/OpenCompany.h"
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
    s.sync();
    return s.status() == QSettings::NoError;
}

} // namespace hvn::objlib
