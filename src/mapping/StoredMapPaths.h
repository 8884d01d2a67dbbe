#pragma once
// The remembered map file of each import type, kept in the settings store ("MapFiles").
#include "mapping/MapFile.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"

namespace hvn::mapping {

class StoredMapPaths final : public MapPathStore {
public:
    explicit StoredMapPaths(settings::SettingsStore& store) : m_store(store) {}
    [[nodiscard]] QString mapFile(const QString& importType) const override
    {
        return m_store.read(settings::kMapFilesSection, importType);
    }
    void setMapFile(const QString& importType, const QString& path) override
    {
        m_store.write(settings::kMapFilesSection, importType, path);
        (void)m_store.flush();
    }

private:
    settings::SettingsStore& m_store;
};

} // namespace hvn::mapping
