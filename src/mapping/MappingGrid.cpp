/*
 * Builds and edits the grid that binds each import field to a column of the loaded file or to a
 * fixed value or formula. buildMappingGrid comes first: it makes the rows and the column choices,
 * then loads a map through applyFile. Picking, typing and matching change the bindings afterwards,
 * and the save methods write them to the current map. Three pieces of state must stay in step with
 * the grid: the column index kept for each row, the path of the current map, and the refused flag
 * that holds back the save on Next.
 */
#include "mapping/MappingGrid.h"
#include "core/Prompter.h"
#include "core/Text.h"
#include "core/TextFile.h"
#include "app/Folders.h"
#include "app/Program.h"

#include <QFileInfo>
#include <algorithm>

namespace hvn::mapping {
namespace {

// Removes CR LF pairs wherever they stand, not just at the end; a lone CR or LF is left to the
// trim.
QString boundText(QString s, bool dropLineEnds)
{
    if (dropLineEnds)
        s.remove(QStringLiteral("\r\n"));
    return core::trim(s);
}

// A cell is coloured by its neighbour: grey when the other cell of the row is filled, since
// beforeEdit then bars editing this one.
core::Rgb shadeFor(const QString& otherCell, bool dropLineEnds)
{
    return boundText(otherCell, dropLineEnds).isEmpty() ? kWhite : kGrayText;
}

// The caption as the grid shows it, and the key of its length code.
struct FieldEntry {
    QString shown;
    QString lengthKey;
};

// The length key is taken before "^" is removed, so "Memo^" is shown as "Memo" but looked up as
// "Memo^". Without noReq, "Customer *" is shown as "Customer " with its blank, while its key is
// trimmed.
FieldEntry fieldEntry(QString entry, bool noReq)
{
    FieldEntry f;
    if (noReq && entry.endsWith(QLatin1Char('*'))) {
        // No trailing blank left behind by a dropped required mark.
        entry.remove(QLatin1Char('*'));
        entry = core::trimRight(entry);
    }
    entry.remove(QLatin1Char('*'));
    f.lengthKey = core::trim(entry);
    f.shown = entry;
    f.shown.remove(QLatin1Char('^'));
    return f;
}

bool gridBindsAField(const core::Grid& fg2)
{
    for (int r = 1; r < fg2.rows(); ++r)
        if (!core::trim(fg2.text(r, kSourceCol)).isEmpty() || !core::trim(fg2.text(r, kValueCol)).isEmpty())
            return true;
    return false;
}

// A map file whose text binds something besides its header, in either form.
bool fileBindsAField(const QString& path)
{
    const core::TextFileResult read = core::readTextFile(path);
    // A file that is missing or unreadable counts as binding nothing.
    if (!read.ok)
        return false;
    QString body = read.text;
    body.remove(QStringLiteral("[HVN 4.0 Map]"));
    // Commas and white space alone are what a header-less map with no bindings consists of, so
    // ",,," does not count.
    for (const QChar c : std::as_const(body))
        if (!c.isSpace() && c != u',')
            return true;
    return false;
}

} // namespace

void shadeMappingGrid(core::Grid& fg2)
{
    for (int r = 1; r < fg2.rows(); ++r) {
        fg2.setBackColor(r, kValueCol, shadeFor(fg2.text(r, kSourceCol), true));
        fg2.setBackColor(r, kSourceCol, shadeFor(fg2.text(r, kValueCol), true));
    }
}

MappingGrid::MappingGrid(app::Program& program, MapPathStore& mapPaths, LengthLookup lengths)
    : m_program(program), m_mapPaths(mapPaths), m_lengths(std::move(lengths))
{
}

QString MappingGrid::currentMapCaption() const
{
    return m_currentMap.isEmpty() ? QStringLiteral("Current Map:") : m_currentMap;
}

void MappingGrid::status(const QString& text) const
{
    if (m_status)
        m_status(text);
}

// Starts from a new grid, so earlier bindings are gone. The rows and the column choices must be in
// place before loadMap, because the loader finds rows by caption or position and tests each source
// against the choices.
void MappingGrid::buildMappingGrid(const QString& importType, const QStringList& fieldList, bool noReq,
                                   const core::Grid& fg1)
{
    status(QStringLiteral("Loading QuickBooks fields"));
    m_importType = importType;
    m_grid = core::Grid(1, kMappingCols);
    m_grid.setRowTexts(0, {QStringLiteral("QuickBooks Fields"), QStringLiteral("Import File Columns"),
                           QStringLiteral("Static Value/Formula"), QStringLiteral("Max Length")});
    for (const QString& raw : fieldList) {
        const FieldEntry f = fieldEntry(raw, noReq);
        const int row = m_grid.addRow(
            {f.shown, QString(), QString(), m_lengths ? m_lengths(importType, f.lengthKey) : QString()});
        // Tests the raw caption, as fieldEntry has already taken the "*" out of the shown text.
        if (!noReq && raw.endsWith(QLatin1Char('*')))
            m_grid.setForeColor(row, kFieldCol, core::kRed);
    }
    for (int c = kFieldCol; c <= kValueCol; ++c)
        m_grid.setStyle(0, c, core::CellStyle{core::kDefaultColor, core::kDefaultColor, true});

    // The blank entry at 0 means no column and makes entry i stand for column i of fg1, whose
    // column 0 is left out.
    QStringList entries{QStringLiteral(" ")};
    for (int c = 1; c < fg1.cols(); ++c)
        entries.append(core::trim(fg1.text(0, c)));
    m_grid.setColComboList(kSourceCol, entries);
    m_grid.setFixedCols(1);
    m_sourceIndex.assign(m_grid.rows(), 0);

    status(QStringLiteral("Loading field mapping"));
    loadMap();
    status(QStringLiteral("Idle"));
}

// Gives the column of the loaded file bound to the row, or -1 when the row is out of range,
// unbound or names no known column. The kept index is tried first because headers may repeat: with
// "Amount" in columns 3 and 5, a pick of 5 stays 5, where a search by text would give 3. It counts
// only while its entry still matches the cell.
int MappingGrid::sourceColumnOf(int row) const
{
    if (row < 1 || row >= m_grid.rows())
        return -1;
    const QString name = core::trim(m_grid.text(row, kSourceCol));
    if (name.isEmpty())
        return -1;
    const QStringList entries = sourceEntries();
    const int kept = row < int(m_sourceIndex.size()) ? m_sourceIndex[row] : 0;
    if (kept > 0 && kept < entries.size() && core::trim(entries.at(kept)) == name)
        return kept;
    for (int i = 1; i < entries.size(); ++i)
        if (core::trim(entries.at(i)) == name)
            return i;
    return -1;
}

void MappingGrid::rememberSourceIndexes()
{
    // Old indexes are dropped first, so each lookup goes by the cell's text and takes the first
    // matching column; 0 stands for unbound.
    m_sourceIndex.assign(m_grid.rows(), 0);
    for (int r = 1; r < m_grid.rows(); ++r)
        m_sourceIndex[r] = std::max(sourceColumnOf(r), 0);
}

void MappingGrid::emptyBindings(bool dropColours)
{
    for (int r = 1; r < m_grid.rows(); ++r) {
        m_grid.setText(r, kSourceCol, QString());
        m_grid.setText(r, kValueCol, QString());
        if (dropColours) {
            m_grid.setBackColor(r, kSourceCol, core::kDefaultColor);
            m_grid.setBackColor(r, kValueCol, core::kDefaultColor);
        }
    }
    m_sourceIndex.assign(m_grid.rows(), 0);
}

// The user's own bindings replace a refused map: the next save writes them.
void MappingGrid::clearMap()
{
    emptyBindings(true);
    m_refused = false;
}

// Binds columns to fields of the same name, ignoring case and outer blanks, after dropping all
// earlier bindings, typed values included. A column goes to the first matching row only. When two
// columns share a name, the later one overwrites the earlier: "Memo" in columns 2 and 4 ends as 4.
void MappingGrid::matchFields()
{
    emptyBindings(true);
    m_refused = false;
    const QStringList entries = sourceEntries();
    for (int i = 0; i < entries.size(); ++i) {
        for (int r = 1; r < m_grid.rows(); ++r) {
            if (core::trim(entries.at(i)).toUpper() == core::trim(m_grid.text(r, kFieldCol)).toUpper()) {
                m_grid.setText(r, kSourceCol, entries.at(i));
                m_sourceIndex[r] = i;
                break;
            }
        }
    }
    shade();
}

// Reads the map at path into the grid and records the outcome; shownPath is what becomes the
// current map, and so the place a later save writes to.
MapLoadResult MappingGrid::applyFile(const QString& path, const QString& shownPath)
{
    const core::TextFileResult read = core::readTextFile(path);
    MapLoadResult result = MapLoadResult::Failed;
    m_unused.clear();
    if (!read.ok && QFileInfo::exists(path)) {
        // A missing file is a map not saved yet; one that is there and cannot be read is no map.
        m_program.ask().ask(core::errorReport(QStringLiteral("Error in frmVizad: Function LoadMap4"), 1,
                                              QStringLiteral("The map file \"%1\" cannot be read: %2. The map was not "
                                                             "loaded, and the file is left as it is.")
                                                  .arg(path, read.error),
                                              75));
    } else {
        // A missing file is applied as empty text, which has no header and passes as a header-less
        // map without bindings. The result is Applied, so the path becomes the current map and a
        // later save can create the file.
        result = applyMapText(m_grid, read.ok ? read.text : QString(), m_program.ask(), m_program.msgBoxTitle(), path,
                              &m_unused);
    }
    // A refused or broken map stays on disk as it is until the user saves over it on purpose;
    // one that could not be read is not even the current map, so nothing is saved over it.
    m_currentMap = result == MapLoadResult::Failed ? QString() : shownPath;
    // Also set on failure, so both outcomes hold back saveMapOnNext.
    m_refused = result != MapLoadResult::Applied;
    // The loaders write only cell texts, so the indexes have to be worked out from them.
    rememberSourceIndexes();
    return result;
}

// Tries the MAP_FILE switch, then the path remembered for this import type, then the default path.
// Only the switch is checked for an existing file; a remembered path that is gone is treated as an
// empty map and does not fall through to the default.
void MappingGrid::loadMap()
{
    const QString switched = m_program.switches.value(QStringLiteral("MAP_FILE")).value_or(QString());
    if (!switched.isEmpty() && QFileInfo(switched).isFile()) {
        (void)applyFile(switched, switched);
        return;
    }
    const QString remembered = m_mapPaths.mapFile(m_importType);
    if (!remembered.isEmpty()) {
        (void)applyFile(core::trim(remembered), remembered);
        return;
    }
    const QString fallback = defaultMapPath(m_program.dataFolder, m_importType);
    (void)applyFile(fallback, fallback);
}

void MappingGrid::loadSavedMap(const QString& file)
{
    // The copies are taken before the bindings are emptied, as applyFile changes all five of these
    // members.
    const core::Grid before = m_grid;
    const std::vector<int> beforeIndexes = m_sourceIndex;
    const QString beforeMap = m_currentMap;
    const bool beforeRefused = m_refused;
    const UnusedMapLines beforeUnused = m_unused;
    // The loader writes only the rows the map names, so old bindings would otherwise survive
    // beside the new ones.
    emptyBindings(false);
    m_grid.setStyle(0, kFieldCol, core::CellStyle{core::kDefaultColor, core::kDefaultColor, true});
    m_grid.setStyle(0, kSourceCol, core::CellStyle{core::kDefaultColor, core::kDefaultColor, true});
    m_grid.setFixedCols(1);
    // A refused map ends here too: the bindings stay empty, the file becomes the current map, and
    // the refused flag is set.
    if (applyFile(file, file) != MapLoadResult::Failed)
        return;
    // What the user had stays, and so does the map it is saved to.
    m_grid = before;
    m_sourceIndex = beforeIndexes;
    m_currentMap = beforeMap;
    m_refused = beforeRefused;
    m_unused = beforeUnused;
}

void MappingGrid::saveMap()
{
    if (m_currentMap.isEmpty())
        return;
    app::writeFile(m_program, m_currentMap, composeMapText(m_grid), 0, true);
    // Remembering the path lets loadMap find this file the next time the import type is chosen.
    m_mapPaths.setMapFile(m_importType, m_currentMap);
}

void MappingGrid::saveMapAs(const QString& file)
{
    status(QStringLiteral("Saving Map"));
    // The new path must be set before saveMap, which writes to the current map; choosing a file
    // also lifts the refusal.
    m_currentMap = file;
    m_refused = false;
    saveMap();
    status(QStringLiteral("Idle"));
}

bool MappingGrid::confirmOverwrite(const QString& file) const
{
    if (!QFileInfo::exists(file))
        return true;
    const core::Message m{QStringLiteral("Overwrite existing file?"),
                          m_program.msgBoxTitle(),
                          core::Icon::Question,
                          core::Buttons::OkCancel,
                          core::Answer::Ok,
                          core::Answer::Cancel};
    return m_program.ask().ask(m) == core::Answer::Ok;
}

bool MappingGrid::saveMapOnNext()
{
    // After a refusal the file stays untouched until the user clears, matches, picks, types or
    // saves under a name, each of which resets the flag.
    if (m_refused || m_currentMap.isEmpty())
        return false;
    // An empty grid never wipes out a map file that binds fields; the merge then says that
    // nothing is mapped.
    if (!gridBindsAField(m_grid) && fileBindsAField(m_currentMap))
        return false;
    status(QStringLiteral("Saving Map"));
    saveMap();
    return true;
}

// A row takes a column or a value, not both: each of the two cells can be edited only while the
// other is blank.
bool MappingGrid::beforeEdit(int row, int col) const
{
    if (col == kSourceCol)
        return core::trim(m_grid.text(row, kValueCol)).isEmpty();
    if (col == kValueCol)
        return core::trim(m_grid.text(row, kSourceCol)).isEmpty();
    return true;
}

void MappingGrid::afterEdit(int row, int col)
{
    if (col == kSourceCol)
        m_grid.setBackColor(row, kValueCol, shadeFor(m_grid.text(row, kSourceCol), false));
    else if (col == kValueCol)
        m_grid.setBackColor(row, kSourceCol, shadeFor(m_grid.text(row, kValueCol), false));
}

bool MappingGrid::pickSource(int row, int entryIndex)
{
    const QStringList entries = sourceEntries();
    // The row range is tested before beforeEdit reads the row's cells; a rejected pick changes
    // nothing.
    if (row < 1 || row >= m_grid.rows() || entryIndex < 0 || entryIndex >= entries.size() || !beforeEdit(row, kSourceCol))
        return false;
    m_grid.setText(row, kSourceCol, entryIndex == 0 ? QString() : entries.at(entryIndex));
    // Keeps the exact choice, which the text alone cannot tell when two columns have the same
    // header.
    m_sourceIndex[row] = entryIndex;
    afterEdit(row, kSourceCol);
    m_refused = false;
    return true;
}

// An empty value is accepted and frees the row: the source cell turns white and can be picked
// again.
bool MappingGrid::typeValue(int row, const QString& value)
{
    if (row < 1 || row >= m_grid.rows() || !beforeEdit(row, kValueCol))
        return false;
    m_grid.setText(row, kValueCol, value);
    afterEdit(row, kValueCol);
    m_refused = false;
    return true;
}

} // namespace hvn::mapping
