#pragma once
// The per-user settings store: one INI file, $XDG_CONFIG_HOME/QWD_HVN5.ini, one INI section
// per settings section, every value text. Reading asks with the empty text as default, so an
// absent value and a stored empty text are the same. Nothing is ever deleted.
//
// Section and key names are escaped before they reach QSettings, which would otherwise read
// "/" as a group separator and "\" as "/": import types such as "Item Receipt w/Bill" are keys.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QSettings;

namespace hvn::settings {

inline const QString kApplicationName = QStringLiteral("QWD_HVN5");

class SettingsStore {
public:
    // The user's store under the configuration folder.
    SettingsStore();
    // A store in the given INI file (tests, tools).
    explicit SettingsStore(const QString& iniPath);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    [[nodiscard]] static QString defaultPath();
    [[nodiscard]] QString path() const;

    // The stored text, or "" when nothing is stored.
    [[nodiscard]] QString read(const QString& section, const QString& key) const;
    // Creates the section as needed and replaces an earlier value.
    void write(const QString& section, const QString& key, const QString& value);
    // Writes pending values to the file; false with a reason when the file cannot be written.
    [[nodiscard]] bool flush(QString* error = nullptr);

    // Told of every read, by section and key as the reader named them: what the program reads
    // is then seen rather than assumed (the documentation's test).
    using ReadObserver = std::function<void(const QString& section, const QString& key)>;
    void setReadObserver(ReadObserver observer) { m_observer = std::move(observer); }

    // Every section of the file with its keys, as the file names them.
    struct StoredSection {
        QString name;
        QStringList keys;
    };
    [[nodiscard]] std::vector<StoredSection> contents() const;

    // The escaping of section and key names, both ways.
    [[nodiscard]] static QString encodeName(const QString& name);
    [[nodiscard]] static QString decodeName(const QString& encoded);

private:
    std::unique_ptr<QSettings> m_settings;
    ReadObserver m_observer;
};

// Init's two program facts: "BuildNumber" at every start, "ExeLocation" only while empty.
void recordProgramFacts(SettingsStore& store, const QString& versionLabel, const QString& programFolder);

// "Version " + this is lblVersion: major "." minor and revision without a separator (5.08).
[[nodiscard]] QString versionNumberText(int major, int minor, int revision);

} // namespace hvn::settings
