/*
 * Keeps settings as texts under a section and key in an INI file through QSettings. Names are
 * encoded on the way in and decoded when the contents are listed, so section and key may contain
 * separators. Writes change the QSettings object first, and flush is the call that brings them to
 * the file and reports whether that worked. An observer, when set, is told of each read.
 */
#include "settings/SettingsStore.h"
#include "settings/SettingsKeys.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace hvn::settings {

SettingsStore::SettingsStore() : SettingsStore(defaultPath()) {}

SettingsStore::SettingsStore(const QString& iniPath) : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
}

// Defined here, where QSettings is a complete type, as deleting m_settings requires.
SettingsStore::~SettingsStore() = default;

// The generic configuration folder is shared between applications, so the application name goes
// into the file name.
QString SettingsStore::defaultPath()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(kApplicationName + QStringLiteral(".ini"));
}

QString SettingsStore::path() const
{
    return m_settings->fileName();
}

// QSettings takes a slash as a group separator, so "CR/LF" as a key is kept as "CR%2FLF". The
// percent sign is encoded as well; otherwise a name that already contains "%2F" would decode to a
// slash.
QString SettingsStore::encodeName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (c == QLatin1Char('%'))
            out += QStringLiteral("%25");
        else if (c == QLatin1Char('/'))
            out += QStringLiteral("%2F");
        else if (c == QLatin1Char('\\'))
            out += QStringLiteral("%5C");
        else
            out += c;
    }
    return out;
}

// Works in a single pass, so "%252F" gives "%2F" and is not decoded again to a slash. Other
// sequences, such as "%41", and a lone percent sign at the end are copied as they are.
QString SettingsStore::decodeName(const QString& encoded)
{
    QString out;
    out.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const QStringView code = QStringView(encoded).mid(i, 3);
        if (code == u"%25")
            out += QLatin1Char('%');
        else if (code.compare(u"%2F", Qt::CaseInsensitive) == 0)
            out += QLatin1Char('/');
        else if (code.compare(u"%5C", Qt::CaseInsensitive) == 0)
            out += QLatin1Char('\\');
        else {
            out += encoded.at(i);
            continue;
        }
        // Together with the loop's own increment this passes over the three characters of the
        // code.
        i += 2;
    }
    return out;
}

std::vector<SettingsStore::StoredSection> SettingsStore::contents() const
{
    std::vector<StoredSection> out;
    for (const QString& group : m_settings->childGroups()) {
        StoredSection s{decodeName(group), {}};
        // The encoded name is needed here, not the decoded one. The group prefixes later reads and
        // writes, so endGroup must follow before the loop goes on.
        m_settings->beginGroup(group);
        for (const QString& key : m_settings->childKeys())
            s.keys << decodeName(key);
        m_settings->endGroup();
        out.push_back(std::move(s));
    }
    return out;
}

QString SettingsStore::read(const QString& section, const QString& key) const
{
    if (m_observer)
        m_observer(section, key);
    // A missing key gives an invalid variant and thus an empty text, so callers cannot tell it
    // from a value stored empty.
    const QVariant v = m_settings->value(encodeName(section) + QLatin1Char('/') + encodeName(key));
    // An unquoted "a, b" edited into the file by hand reads as a list.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

void SettingsStore::write(const QString& section, const QString& key, const QString& value)
{
    m_settings->setValue(encodeName(section) + QLatin1Char('/') + encodeName(key), value);
}

bool SettingsStore::flush(QString* error)
{
    // Status is asked after sync because errors in writing the file appear there.
    m_settings->sync();
    const auto status = m_settings->status();
    if (status == QSettings::NoError)
        return true;
    if (error)
        *error = (status == QSettings::AccessError ? QStringLiteral("Cannot write the settings file ")
                                                   : QStringLiteral("The settings file is damaged: "))
               + path();
    return false;
}

void recordProgramFacts(SettingsStore& store, const QString& versionLabel, const QString& programFolder)
{
    store.write(QStringLiteral("BuildNumber"), QStringLiteral("BuildNumber"), versionLabel);
    // The folder is recorded only while none is stored, so the first one stays, whereas
    // BuildNumber is rewritten on each call. Neither reaches the file for certain until the caller
    // flushes.
    if (store.read(kExeLocationKey.section, kExeLocationKey.key).isEmpty()) {
        QString folder = QDir::toNativeSeparators(programFolder);
        // "/opt/app/" becomes "/opt/app", while the root "/" is kept by the size test.
        while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
            folder.chop(1);
        store.write(kExeLocationKey.section, kExeLocationKey.key, folder);
    }
}

// Minor and revision follow each other without a dot: 4, 1 and 2 give "4.12".
QString versionNumberText(int major, int minor, int revision)
{
    return QStringLiteral("%1.%2%3").arg(major).arg(minor).arg(revision);
}

} // namespace hvn::settings
