#pragma once
// Map files: the bindings of the mapping grid written as text and read back. Two forms are
// read: the current one (a header line, then "caption,source" lines) and the older header-less
// one (one comma-separated list, value k for grid row k + 1). Only the current form is written.
#include "core/Grid.h"

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace hvn::core {
class Prompter;
}

namespace hvn::mapping {

inline const QString kMapHeader = QStringLiteral("[HVN 4.0 Map]");

enum class MapLoadResult {
    Applied, // every line passed; the grid holds the map and is shaded
    Refused, // a file column the loaded file lacks: the mismatch warning, no cell written
    Failed,  // a malformed line: the error report, no cell written
};

// The map text of the grid's bound rows, header first, lines joined by CR LF, without the
// final line end (the file writer adds it).
[[nodiscard]] QString composeMapText(const core::Grid& fg2);

// A line of an applied map that bound nothing: its line in the file, its text and why.
struct UnusedMapLine {
    int line = 0;
    QString text;
    QString why;
};
using UnusedMapLines = std::vector<UnusedMapLine>;

// "The map file "<path>", line 5 ("<text>"), was not used: <why>"
[[nodiscard]] QString unusedMapLineText(const QString& path, const UnusedMapLine& line);

// Applies a map file's text to the grid: the current form when the header appears anywhere,
// else the header-less form. Tests every line before it writes a cell. A line that cannot be
// read is reported naming the file (`path`, when given) and the line. The lines of an applied
// map that bound nothing go to `unused`, when given.
[[nodiscard]] MapLoadResult applyMapText(core::Grid& fg2, const QString& text, core::Prompter& prompter,
                                         const QString& msgBoxTitle, const QString& path = {},
                                         UnusedMapLines* unused = nullptr);

// Where a map's body comes from: its file and the file's line of the body's first line.
struct MapSource {
    QString path;
    int firstLine = 2;
};

// The body that follows the header line.
[[nodiscard]] MapLoadResult loadMap4(core::Grid& fg2, const QString& contents, core::Prompter& prompter,
                                     const QString& msgBoxTitle, const MapSource& source = {},
                                     UnusedMapLines* unused = nullptr);
[[nodiscard]] MapLoadResult loadHeaderlessMap(core::Grid& fg2, const QString& text, core::Prompter& prompter,
                                              const QString& msgBoxTitle);

[[nodiscard]] QString mismatchWarningText();

// <dataFolder>/<import type with "/" and "\" blanked> map.dat
[[nodiscard]] QString defaultMapPath(const QString& dataFolder, const QString& importType);

// The last map file of each import type (section "MapFiles" of the settings store).
class MapPathStore {
public:
    virtual ~MapPathStore() = default;
    [[nodiscard]] virtual QString mapFile(const QString& importType) const = 0;
    virtual void setMapFile(const QString& importType, const QString& path) = 0;
};

class MemoryMapPathStore final : public MapPathStore {
public:
    [[nodiscard]] QString mapFile(const QString& importType) const override
    {
        const auto it = m_paths.find(importType);
        return it == m_paths.end() ? QString() : it->second;
    }
    void setMapFile(const QString& importType, const QString& path) override { m_paths[importType] = path; }

private:
    std::map<QString, QString> m_paths;
};

} // namespace hvn::mapping
