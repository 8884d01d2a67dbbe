/*
 * Checks that map file paths are kept apart by import type and outlive the settings store that
 * wrote them, even for a type name with spaces and a slash.
 */
#include "mapping/StoredMapPaths.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace hvn;

TEST(StoredMapPaths, RememberedPerImportTypeAcrossStores)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("QWD_HVN5.ini"));
    {
        // This store ends with the inner block, so the values read below can only have come
        // through the ini file.
        settings::SettingsStore store(ini);
        mapping::StoredMapPaths paths(store);
        paths.setMapFile(QStringLiteral("Item Receipt w/Bill"), QStringLiteral("/home/u/maps/ir.dat"));
        paths.setMapFile(QStringLiteral("Invoice"), QStringLiteral("/home/u/maps/inv.dat"));
    }
    settings::SettingsStore again(ini);
    mapping::StoredMapPaths paths(again);
    EXPECT_EQ(paths.mapFile(QStringLiteral("Item Receipt w/Bill")), QStringLiteral("/home/u/maps/ir.dat"));
    EXPECT_EQ(paths.mapFile(QStringLiteral("Invoice")), QStringLiteral("/home/u/maps/inv.dat"));
    // A type that was never set gives an empty path.
    EXPECT_EQ(paths.mapFile(QStringLiteral("Bill")), QString());
}
