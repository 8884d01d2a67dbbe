/*
 * Reads a delimited text file into a grid whose column 0 holds record numbers and whose row 0
 * holds column names. Pieces of the file pass through a DelimitedStream that appends rows to the
 * grid; a shaping step, different for each loader, then supplies or keeps the header row. A
 * failure at any point travels in a ReadFailure and is reported once, after the status is back to
 * idle.
 */
#include "sources/text/TextLoader.h"

#include "sources/text/DelimitedReader.h"
#include "sources/common/FileGrid.h"
#include "sources/common/SourceFiles.h"
#include "core/TextFile.h"

#include <QDir>

#include <algorithm>
#include <memory>
#include <new>
#include <optional>

namespace hvn::sources {
namespace {

struct ReadFailure {
    long number = 0;
    QString description;
};

// The file's records, each with an empty column 0 for the record number, read as the file
// arrives: only the record being read is held besides the grid.
std::optional<core::Grid> readRecords(const SourceOptions& options, ReadFailure& failure)
{
    // One leading cell, filled with the record's row, and repeated blank records skipped. A header
    // record takes row 0, so the first data record is already numbered 1.
    const DelimitedFormat format{separatorChar(options.delimiter), 1, true, true};
    SourcePieces source(options.fileName);
    core::Grid grid;
    auto stream = std::make_unique<DelimitedStream>(format, grid, std::size_t(kMaxLineBytes));
    DelimitedError error;
    QByteArray piece;
    bool ok = true;
    for (;;) {
        const SourcePieces::Next next = source.next(piece);
        if (next == SourcePieces::Next::Failed) {
            failure = {source.errorNumber, source.description};
            return std::nullopt;
        }
        if (next == SourcePieces::Next::End)
            break;
        // The text comes again from its start. The stream still carries a partial record, its
        // quote state and a line count, so it is replaced together with the rows; grid stays the
        // same object, which the new stream fills.
        if (next == SourcePieces::Next::Restart) {
            stream.reset();
            grid = core::Grid();
            stream = std::make_unique<DelimitedStream>(format, grid, std::size_t(kMaxLineBytes));
            continue;
        }
        if (!core::looksLikeText(piece)) {
            failure = {kErrBadFileFormat, QStringLiteral("%1 is not a text file; choose a delimited text file")
                                              .arg(QDir::toNativeSeparators(options.fileName))};
            return std::nullopt;
        }
        ok = stream->feed(std::string_view(piece.constData(), std::size_t(piece.size())), error);
        if (!ok)
            break;
    }
    // The last record may have no line end, so only finish can complete it or find its quote
    // unclosed. After a failed feed it is skipped, which keeps the first error.
    if (ok)
        ok = stream->finish(error);
    if (!ok) {
        failure = {error.tooLarge ? kErrBadFileFormat : kErrPastEndOfFile,
                   QStringLiteral("%1, line %2: %3").arg(options.fileName).arg(error.line).arg(error.reason)};
        return std::nullopt;
    }
    return grid;
}

// The caption over column 0 and the records numbered from 1 below it (numbered: as the reader
// numbered them, each by its row).
core::Grid headerGrid(core::Grid g, bool numbered)
{
    // Row 0 must exist by now: one loader returns early on an empty grid, the other inserts the
    // row.
    g.setText(0, 0, QString::fromUtf16(kRecordCaption));
    for (int r = 1; r < g.rows() && !numbered; ++r)
        g.setText(r, 0, QString::number(r));
    g.setFixedRows(1);
    g.setFixedCols(1);
    return g;
}

// Both loaders: status, read, report a failure under the loader's own name and step.
template <typename Shape>
LoadResult loadText(const SourceOptions& options, const SourceContext& ctx, const QString& title, int step, Shape shape)
{
    ctx.setStatus(QStringLiteral("Loading Data..."));
    ReadFailure failure;
    LoadResult result;
    try {
        if (auto grid = readRecords(options, failure)) {
            result.grid = shape(std::move(*grid));
            // Set last, so that running out of memory while reading or shaping still ends in the
            // report below.
            result.status = LoadStatus::Loaded;
        }
    } catch (const std::bad_alloc&) {
        failure = {kErrOutOfMemory, QStringLiteral("Out of memory: ") + options.fileName};
    }
    ctx.setStatus(QStringLiteral("Idle"));
    if (result.status != LoadStatus::Loaded)
        ctx.prompter.ask(core::errorReport(title, step, failure.description, failure.number));
    return result;
}

} // namespace

LoadResult LoadTextFile2a(const SourceOptions& options, const SourceContext& ctx)
{
    return loadText(options, ctx, QStringLiteral("Error in frmVizad: Function LoadTextFile2a"), 3, [](core::Grid rows) {
        if (rows.rows() == 0)
            return core::Grid(0, 1); // not even a header row
        return headerGrid(std::move(rows), true);
    });
}

LoadResult LoadTextFile1a(const SourceOptions& options, const SourceContext& ctx)
{
    return loadText(options, ctx, QStringLiteral("Error in frmVizad: Function LoadTextFile1a"), 1, [](core::Grid rows) {
        // Keeps column 0 even when the file gave no records; the result is then a header row
        // alone.
        rows.setCols(std::max(rows.cols(), 1));
        QStringList names;
        names.reserve(rows.cols());
        names.append(QString());
        for (int c = 1; c < rows.cols(); ++c)
            names.append(QStringLiteral("Field") + QString::number(c));
        // Every record moves down one row, which makes the reader's numbers one too low; passing
        // false has them rewritten. With 3 columns the names are an empty one, Field1 and Field2,
        // and the caption then fills the empty one.
        rows.insertRow(0, names);
        return headerGrid(std::move(rows), false);
    });
}

} // namespace hvn::sources
