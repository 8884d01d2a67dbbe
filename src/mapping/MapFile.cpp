#include "mapping/MapFile.h"
#include "core/Prompter.h"
#include "core/Text.h"
#include "core/TextFile.h"
#include "mapping/MappingGrid.h"

#include <QDir>

namespace hvn::mapping {
namespace {

const QString kStatic = QStringLiteral("Static:");
const QString kFormula = QStringLiteral("Formula:");
const QChar kComma = QLatin1Char(',');
const QChar kTilde = QLatin1Char('~');

QString escapeCommas(QString s)
{
    return s.replace(kComma, kTilde);
}

// Line ends are no part of a value; the older form keeps the file's last line end in its last
// value, and a file saved on another system may end its lines with LF alone.
QString withoutLineEnds(QString s)
{
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    return s;
}

QStringList splitPieces(const QString& line)
{
    QStringList pieces = line.split(kComma);
    for (QString& p : pieces)
        p.replace(kTilde, kComma);
    return pieces;
}

// A source passes when it is a fixed value, a formula, or a column the loaded file has.
bool sourcePasses(const QString& source, const QStringList& entries, bool formulasToo)
{
    const QString s = core::trim(withoutLineEnds(source));
    if (s.contains(kStatic) || (formulasToo && s.contains(kFormula)))
        return true;
    for (const QString& e : entries)
        if (core::trim(e) == s)
            return true;
    return false;
}

MapLoadResult refuse(core::Prompter& prompter, const QString& title)
{
    prompter.ask(core::Message{mismatchWarningText(), title, core::Icon::Warning, core::Buttons::Ok, core::Answer::Ok,
                               core::Answer::Ok});
    return MapLoadResult::Refused;
}

int rowOfCaption(const core::Grid& fg2, const QString& caption)
{
    const QString wanted = core::trim(caption);
    for (int r = 1; r < fg2.rows(); ++r)
        if (core::trim(fg2.text(r, kFieldCol)) == wanted)
            return r;
    return -1;
}

// A fixed value holding "~" would read back with "," in its place from a Static line; a
// Formula line is read back verbatim and leaves a value without "=" a fixed value.
bool needsVerbatimLine(const QString& value)
{
    return value.contains(kTilde) && !value.section(kComma, 0, 0).contains(kStatic);
}

QString mapLine(const QString& caption, const QString& source, const QString& value)
{
    const QString head = escapeCommas(caption) + kComma;
    if (value.isEmpty())
        return head + escapeCommas(source);
    if (value.startsWith(QLatin1Char('=')) || needsVerbatimLine(value))
        return head + kFormula + value;
    return head + kStatic + escapeCommas(value);
}

// Writes the line's cell; why it wrote none, else "".
QString writeMap4Line(core::Grid& fg2, const QString& line, const QStringList& pieces)
{
    const int row = rowOfCaption(fg2, pieces.at(0));
    if (row < 0)
        return QStringLiteral("the import type has no field \"%1\"").arg(core::trim(pieces.at(0)));
    const QString source = core::trim(pieces.at(1));
    // A formula line is known by its head first: the formula's own text may hold "Static:".
    if (source.startsWith(kFormula)) {
        fg2.setText(row, kValueCol, line.mid(line.indexOf(kFormula) + kFormula.size()));
    } else if (source.contains(kStatic)) {
        if (pieces.size() > 4)
            return QStringLiteral("its fixed value holds more than two commas not written as \"~\"");
        QString value = pieces.at(1).mid(7);
        for (int i = 2; i < pieces.size(); ++i)
            value += kComma + pieces.at(i);
        fg2.setText(row, kValueCol, value);
    } else if (source.contains(kFormula)) {
        fg2.setText(row, kValueCol, line.mid(line.indexOf(kFormula) + kFormula.size()));
    } else {
        fg2.setText(row, kSourceCol, source);
    }
    return {};
}

} // namespace

QString mismatchWarningText()
{
    return QStringLiteral("Saved map does not match one or more fields from the current import file. Cannot load saved map. "
                          "Please try loading the same file format used when creating the mapping or click the Load Map "
                          "button to load a map for this file.");
}

QString defaultMapPath(const QString& dataFolder, const QString& importType)
{
    return QDir(dataFolder).filePath(core::fileNameSafe(importType) + QStringLiteral(" map.dat"));
}

QString composeMapText(const core::Grid& fg2)
{
    QStringList lines{kMapHeader};
    for (int r = 1; r < fg2.rows(); ++r) {
        const QString source = core::trim(fg2.text(r, kSourceCol));
        const QString value = core::trim(fg2.text(r, kValueCol));
        if (source.isEmpty() && value.isEmpty())
            continue;
        lines.append(mapLine(core::trim(fg2.text(r, kFieldCol)), source, value));
    }
    return lines.join(QStringLiteral("\r\n"));
}

namespace {

QString unreadableLineText(const MapSource& source, int line, const QString& text)
{
    const QString where = source.path.isEmpty() ? QStringLiteral("The map")
                                                : QStringLiteral("The map file \"%1\"").arg(source.path);
    return QStringLiteral("%1 cannot be read: its line %2 (\"%3\") has no comma between the field and its column or "
                          "value. The map was not loaded, and the file is left as it is.")
        .arg(where)
        .arg(line)
        .arg(text);
}

} // namespace

QString unusedMapLineText(const QString& path, const UnusedMapLine& line)
{
    return QStringLiteral("The map file \"%1\", line %2 (\"%3\"), was not used: %4")
        .arg(path, QString::number(line.line), line.text, line.why);
}

MapLoadResult loadMap4(core::Grid& fg2, const QString& contents, core::Prompter& prompter, const QString& msgBoxTitle,
                       const MapSource& source, UnusedMapLines* unused)
{
    const QStringList lines = core::splitLines(contents);
    // A damaged file is no map, whatever columns its other lines name: it is told as damaged
    // before any mismatch, so it never becomes the current map. The report's line is the file's.
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const QString& line = lines.at(k);
        if (line.isEmpty() || line.contains(kComma))
            continue;
        const int fileLine = source.firstLine + int(k);
        prompter.ask(core::errorReport(QStringLiteral("Error in frmVizad: Function LoadMap4"), fileLine,
                                       unreadableLineText(source, fileLine, line), 9));
        return MapLoadResult::Failed;
    }
    const QStringList entries = fg2.colComboList(kSourceCol);
    for (const QString& line : lines)
        if (!line.isEmpty() && !sourcePasses(splitPieces(line).at(1), entries, true))
            return refuse(prompter, msgBoxTitle);
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const QString& line = lines.at(k);
        if (line.isEmpty())
            continue;
        const QString why = writeMap4Line(fg2, line, splitPieces(line));
        if (!why.isEmpty() && unused)
            unused->push_back(UnusedMapLine{source.firstLine + int(k), line, why});
    }
    shadeMappingGrid(fg2);
    return MapLoadResult::Applied;
}

MapLoadResult loadHeaderlessMap(core::Grid& fg2, const QString& text, core::Prompter& prompter, const QString& msgBoxTitle)
{
    const QStringList pieces = splitPieces(text);
    const QStringList entries = fg2.colComboList(kSourceCol);
    for (const QString& p : pieces)
        if (!withoutLineEnds(p).isEmpty() && !sourcePasses(p, entries, false))
            return refuse(prompter, msgBoxTitle);
    for (int k = 0; k < pieces.size() && k + 1 < fg2.rows(); ++k) {
        const QString piece = withoutLineEnds(pieces.at(k));
        if (piece.contains(kStatic))
            fg2.setText(k + 1, kValueCol, piece.mid(7));
        else
            fg2.setText(k + 1, kSourceCol, core::trim(piece));
    }
    shadeMappingGrid(fg2);
    return MapLoadResult::Applied;
}

MapLoadResult applyMapText(core::Grid& fg2, const QString& text, core::Prompter& prompter, const QString& msgBoxTitle,
                           const QString& path, UnusedMapLines* unused)
{
    const qsizetype at = text.indexOf(kMapHeader);
    if (at < 0)
        return loadHeaderlessMap(fg2, text, prompter, msgBoxTitle);
    QString body = text.mid(at + kMapHeader.size());
    // The header's own line end, whichever kind it is.
    if (body.startsWith(QStringLiteral("\r\n")))
        body.remove(0, 2);
    else if (body.startsWith(QLatin1Char('\n')) || body.startsWith(QLatin1Char('\r')))
        body.remove(0, 1);
    // The body's first line is the one after the header's.
    const int headerLine = int(core::splitLines(text.left(at) + u'.').size());
    return loadMap4(fg2, body, prompter, msgBoxTitle, MapSource{path, headerLine + 1}, unused);
}

} // namespace hvn::mapping
