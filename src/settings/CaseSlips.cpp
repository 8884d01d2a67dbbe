#include "settings/CaseSlips.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "app/Program.h"
#include "core/Prompter.h"

#include <QHash>

namespace hvn::settings {

namespace {

// The name among known that equals name but for letter case; "" when none does, or when name
// is itself known.
QString knownSpelling(const QString& name, const QStringList& known)
{
    if (known.contains(name))
        return {};
    for (const QString& k : known)
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return k;
    return {};
}

} // namespace

QStringList caseSlipNotices(const SettingsStore& store)
{
    QStringList sections;
    QHash<QString, QStringList> keysOf;
    for (const StoredKey& k : storedKeys()) {
        if (!sections.contains(k.at.section))
            sections << k.at.section;
        // The keys of the map and alias sections are import types, which are read as named.
        if (k.at.key != kImportTypeKey)
            keysOf[k.at.section] << k.at.key;
    }
    QStringList notices;
    for (const SettingsStore::StoredSection& s : store.contents()) {
        if (const QString known = knownSpelling(s.name, sections); !known.isEmpty()) {
            notices << QStringLiteral("The settings file's section [%1] is not read: the program reads [%2], and "
                                      "letter case counts")
                           .arg(s.name, known);
            continue;
        }
        const QStringList keys = keysOf.value(s.name);
        for (const QString& key : s.keys)
            if (const QString known = knownSpelling(key, keys); !known.isEmpty())
                notices << QStringLiteral("The settings file's key %1 in [%2] is not read: the program reads %3, and "
                                          "letter case counts")
                               .arg(key, s.name, known);
    }
    return notices;
}

void sayCaseSlips(const SettingsStore& store, const app::Program& program)
{
    // The wizard shows what it read on its pages; a run without the windows has only this.
    if (!program.hiddenBatch() && !program.visibleBatch())
        return;
    for (const QString& notice : caseSlipNotices(store))
        program.ask().tell(notice, QStringLiteral("Settings file"), core::Icon::Warning);
}

} // namespace hvn::settings
