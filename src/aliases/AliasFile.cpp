/*
 * Turns an alias grid into marked, tab-separated text and back, and settles which path an import
 * type uses. Writing goes through aliasFileText, and reading goes through parseAliasText, which
 * starts from emptyAliasGrid so that the column keys are there whatever the file's header says.
 * chooseAliasFile only picks a path and says whether to read it; the reading is a separate call.
 * The chosen path is kept in the settings under the import type.
 */
#include "aliases/AliasFile.h"
#include "core/Text.h"
#include "core/TextFile.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFileInfo>

namespace hvn::aliases {

namespace {

constexpr int kAliasColumns = 4;
// Where the body starts in a file written with CR LF: after the marker and its line end.
constexpr int kBodyStart = 22;

QString bodyOf(const QString& text)
{
    // A marker further into the text is accepted by parseAliasText too; then a fixed count is cut
    // from the start. That count is the 20 characters of the marker plus CR LF.
    if (!text.startsWith(kAliasMarker))
        return text.mid(kBodyStart);
    QString rest = text.mid(kAliasMarker.size());
    if (rest.startsWith(u"\r\n"))
        return rest.mid(2);
    if (rest.startsWith(u'\n') || rest.startsWith(u'\r'))
        return rest.mid(1);
    return rest;
}

} // namespace

core::Grid emptyAliasGrid()
{
    core::Grid g(1, kAliasColumns);
    g.setRowTexts(0, {QStringLiteral("ID"), QStringLiteral("Keywords"), QStringLiteral("Payee"), QStringLiteral("Account")});
    g.setFixedCols(1);
    // ApplyAliases looks cells up by these keys, so they must match the names it asks for.
    g.setColKey(1, QStringLiteral("Keywords"));
    g.setColKey(2, QStringLiteral("Payee"));
    g.setColKey(3, QStringLiteral("Account"));
    return g;
}

QString aliasFileText(const core::Grid& aliases)
{
    QString text = kAliasMarker + QStringLiteral("\r\n");
    // Starts at row 0 because the reader takes the first line after the marker as the header.
    for (int r = 0; r < aliases.rows(); ++r)
        text += aliases.rowTexts(r).join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    return text;
}

bool writeAliasFile(const QString& path, const core::Grid& aliases, QString* error)
{
    // error may be null, so it is tested before each use here.
    if (core::trim(path).isEmpty()) {
        if (error)
            *error = QStringLiteral("No alias file is chosen.");
        return false;
    }
    const QFileInfo info(path);
    // mkpath creates missing parent folders as well and succeeds when the folder is already there.
    if (!QDir().mkpath(info.absolutePath())) {
        if (error)
            *error = path + QStringLiteral(": the folder cannot be created");
        return false;
    }
    return core::writeTextFile(path, aliasFileText(aliases), error);
}

std::optional<core::Grid> parseAliasText(const QString& text)
{
    if (!text.contains(kAliasMarker))
        return std::nullopt;
    core::Grid g = emptyAliasGrid();
    bool header = true;
    for (const QString& line : core::splitLines(bodyOf(text))) {
        if (core::trim(line).isEmpty())
            continue;
        QStringList cells = line.split(QLatin1Char('\t'));
        while (cells.size() > kAliasColumns)
            cells.removeLast();
        // The first line that isn't blank becomes row 0, whatever it says; a file without a header
        // line would lose its first alias to it.
        if (header) {
            // Padded to four cells, so a short header line replaces the default header texts in
            // full instead of in part.
            while (cells.size() < kAliasColumns)
                cells << QString();
            g.setRowTexts(0, cells);
            header = false;
        } else {
            g.addRow(cells);
        }
    }
    g.setRowBold(0, true);
    return g;
}

std::optional<core::Grid> readAliasFile(const QString& path)
{
    const core::TextFileResult file = core::readTextFile(path);
    if (!file.ok)
        return std::nullopt;
    return parseAliasText(file.text);
}

QString defaultAliasFile(const QString& dataFolder, const QString& importType)
{
    return QDir(dataFolder).filePath(core::fileNameSafe(importType) + QStringLiteral(" alias.hva"));
}

AliasFileChoice chooseAliasFile(const std::optional<QString>& switchValue, const QString& stored, const QString& dataFolder,
                                const QString& importType)
{
    // A switch that is empty or names no existing file is passed over without a message.
    if (switchValue && !switchValue->isEmpty() && QFileInfo(*switchValue).isFile())
        return {*switchValue, true};
    // A stored path whose file is gone is still returned, with read false: the window keeps it as
    // the current file and the next save writes there. The test trims the path but the path is
    // returned as stored, so LoadAlias trims it again for reading.
    if (!stored.isEmpty())
        return {stored, QFileInfo(core::trim(stored)).isFile()};
    const QString path = defaultAliasFile(dataFolder, importType);
    return {path, QFileInfo(path).isFile()};
}

QString storedAliasFile(const settings::SettingsStore& store, const QString& importType)
{
    return store.read(kAliasFilesSection, importType);
}

void storeAliasFile(settings::SettingsStore& store, const QString& importType, const QString& path)
{
    store.write(kAliasFilesSection, importType, path);
}

} // namespace hvn::aliases
