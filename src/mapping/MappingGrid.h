#pragma once
// The mapping grid fg2: one row per field of the import type, bound to a column of the file
// grid fg1, to a fixed value or to a formula; and the map file it is saved to. The mapping page
// and the batch run both drive this class; the merge reads its grid and sourceColumnOf().
#include "core/Grid.h"
#include "mapping/MapFile.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace hvn::app {
struct Program;
}

namespace hvn::mapping {

enum MappingColumn : int { kFieldCol = 0, kSourceCol = 1, kValueCol = 2, kLengthCol = 3, kMappingCols = 4 };

// Backgrounds of the source and value cells: grey marks the cell the other binding excludes.
inline constexpr core::Rgb kGrayText = 0xFF808080;
inline constexpr core::Rgb kWhite = 0xFFFFFFFF;

// Greys the value cell of every row bound to a file column and the source cell of every row
// holding a value; the other two cells white.
void shadeMappingGrid(core::Grid& fg2);

// Length code of a field of an import type ("N", "D", a maximum length or "").
using LengthLookup = std::function<QString(const QString& importType, const QString& caption)>;
using StatusSink = std::function<void(const QString& text)>;

class MappingGrid {
public:
    MappingGrid(app::Program& program, MapPathStore& mapPaths, LengthLookup lengths);

    void setStatusSink(StatusSink sink) { m_status = std::move(sink); }

    [[nodiscard]] const core::Grid& grid() const { return m_grid; }
    [[nodiscard]] const QString& importType() const { return m_importType; }
    // Full path of the current map file; "" until the first build, and after a build whose map
    // file could not be read (it is never written over then).
    [[nodiscard]] const QString& currentMap() const { return m_currentMap; }
    // The text of the current-map label.
    [[nodiscard]] QString currentMapCaption() const;
    // The loaded map was refused and the user has not bound anything since; the save on leaving
    // the page then leaves its file alone.
    [[nodiscard]] bool mapRefused() const { return m_refused; }
    // The lines of the last map applied that bound nothing (a field the import type lacks).
    [[nodiscard]] const UnusedMapLines& unusedMapLines() const { return m_unused; }

    // Rebuilds the grid from the type's field list (raw entries with " *" and "^" marks) and
    // the column names of fg1's row 0, then restores the type's map.
    void buildMappingGrid(const QString& importType, const QStringList& fieldList, bool noReq, const core::Grid& fg1);

    // The fg1 column a data row is bound to, or -1.
    [[nodiscard]] int sourceColumnOf(int row) const;
    // Drop-down entries of the source column: a blank entry, then the trimmed fg1 names.
    [[nodiscard]] QStringList sourceEntries() const { return m_grid.colComboList(kSourceCol); }

    void shade() { shadeMappingGrid(m_grid); }
    void matchFields();
    void clearMap();

    // Chooses the type's map file (MAP_FILE switch, remembered file, default file) and applies it.
    void loadMap();
    // A map file the user picked: empties the bindings first. A file that cannot be read leaves
    // the bindings and the current map as they were.
    void loadSavedMap(const QString& file);
    // Writes the bindings to the current map file and remembers it for the import type.
    void saveMap();
    // Save As onto a chosen file.
    void saveMapAs(const QString& file);
    // Asks before Save As replaces an existing file; false: choose again.
    [[nodiscard]] bool confirmOverwrite(const QString& file) const;
    // The save on leaving the page; false when skipped: the map file was refused and nothing
    // was bound since, the grid binds nothing and the file binds some field, or there is no
    // current map file (the one chosen could not be read).
    [[nodiscard]] bool saveMapOnNext();

    // Edit events: beforeEdit false refuses the edit.
    [[nodiscard]] bool beforeEdit(int row, int col) const;
    void afterEdit(int row, int col);
    // Edits as the page makes them: refused (false) when the other binding is held.
    [[nodiscard]] bool pickSource(int row, int entryIndex);
    [[nodiscard]] bool typeValue(int row, const QString& value);

private:
    void status(const QString& text) const;
    void emptyBindings(bool dropColours);
    // Applies the file's map and makes it current; one that cannot be read (a malformed line,
    // a file that is there but unreadable) is reported naming it and is never made current.
    [[nodiscard]] MapLoadResult applyFile(const QString& path, const QString& shownPath);
    void rememberSourceIndexes();

    app::Program& m_program;
    MapPathStore& m_mapPaths;
    LengthLookup m_lengths;
    StatusSink m_status;
    core::Grid m_grid;
    QString m_importType;
    QString m_currentMap;
    bool m_refused = false;
    UnusedMapLines m_unused;
    // Per data row, the drop-down entry the source cell was set from (0: none).
    std::vector<int> m_sourceIndex;
};

} // namespace hvn::mapping
