/*
 * Reads a delimited text file into a grid whose column 0 numbers the records. Both loaders go
 * through loadText, which sets the status, reads the file and hands the records to the loader's
 * own shape function, or reports a failure under the loader's title and step. LoadTextFile2a takes
 * the first record as the header row, while LoadTextFile1a puts a row of made names above the
 * records.
 */
#include "sources/TextLoader.h"

#include "sources/DelimitedReader.h"
#include "sources/FileGrid.h"
#include "sources/SourceFiles.h"

#include <new>
#include <optional>

namespace hvn::sources {
namespace {

struct ReadFailure {
    long number = 0;
    QString description;
};

// The file's records, each with an empty column 0 for the record number.
std::optional<DelimitedRecords> readRecords(const SourceOptions& options, ReadFailure& failure)
{
    SourceText source = readSourceText(options.fileName);
    if (!source.ok) {
        failure = {source.errorNumber, source.description};
        return std::nullopt;
    }
    DelimitedRecords out;
    DelimitedError error;
    const bool ok = readDelimited(source.text, DelimitedFormat{separatorChar(options.delimiter), 1}, out, error);
    source.text = QString(); // the decoded copy goes before the grid is built
    if (!ok) {
        // Whatever the reader's reason, the failure carries this one number; the line and the
        // reason are found only in the text.
        failure = {kErrPastEndOfFile,
                   QStringLiteral("%1, line %2: %3").arg(options.fileName).arg(error.line).arg(error.reason)};
        return std::nullopt;
    }
    return out;
}

// Expects at least one row, with the captions in row 0 and the record numbers in column 0, since
// it fixes both.
core::Grid headerGrid(std::vector<std::vector<QString>> rows)
{
    core::Grid g = core::Grid::fromRows(std::move(rows));
    g.setFixedRows(1);
    g.setFixedCols(1);
    return g;
}

// Both loaders: status, read, report a failure under the loader's own name and step.
template <typename Shape>
LoadResult loadText(const SourceOptions& options, const SourceContext& ctx, const QString& title, int step,
                    Shape shape)
{
    ctx.setStatus(QStringLiteral("Loading Data..."));
    ReadFailure failure;
    LoadResult result;
    // The try covers shape as well as the reading, so memory running out while the grid is built
    // is reported like a read failure.
    try {
        if (auto records = readRecords(options, failure)) {
            result.grid = shape(std::move(*records));
            result.status = LoadStatus::Loaded;
        }
    } catch (const std::bad_alloc&) {
        failure = {kErrOutOfMemory, QStringLiteral("Out of memory: ") + options.fileName};
    }
    // Reset before the report, so the status no longer says that data is loading while the prompt
    // waits for an answer.
    ctx.setStatus(QStringLiteral("Idle"));
    if (result.status != LoadStatus::Loaded)
        ctx.prompter.ask(core::errorReport(title, step, failure.description, failure.number));
    return result;
}

} // namespace

LoadResult LoadTextFile2a(const SourceOptions& options, const SourceContext& ctx)
{
    return loadText(options, ctx, QStringLiteral("Error in frmVizad: Function LoadTextFile2a"), 3,
                    [](DelimitedRecords in) {
                        auto& rows = in.records;
                        if (rows.empty())
                            return core::Grid(0, 1); // not even a header row
                        rows.front().front() = QString::fromUtf16(kRecordCaption);
                        // Row 0 is the header, so the index is the record number: a header and
                        // three records are numbered 1 to 3.
                        for (std::size_t r = 1; r < rows.size(); ++r)
                            rows[r].front() = QString::number(r);
                        return headerGrid(std::move(rows));
                    });
}

LoadResult LoadTextFile1a(const SourceOptions& options, const SourceContext& ctx)
{
    return loadText(options, ctx, QStringLiteral("Error in frmVizad: Function LoadTextFile1a"), 1,
                    [](DelimitedRecords in) {
                        auto& rows = in.records;
                        // A width of 4 gives the record caption and Field1 to Field3. The minimum
                        // of 1 keeps names.front() valid for a file without records, which then
                        // yields the header row alone.
                        std::vector<QString> names(std::size_t(std::max(in.width, 1)));
                        for (std::size_t c = 1; c < names.size(); ++c)
                            names[c] = QStringLiteral("Field") + QString::number(c);
                        names.front() = QString::fromUtf16(kRecordCaption);
                        // Inserted before the numbering, so that the first record sits at index 1.
                        rows.insert(rows.begin(), std::move(names));
                        for (std::size_t r = 1; r < rows.size(); ++r)
                            rows[r].front() = QString::number(r);
                        return headerGrid(std::move(rows));
                    });
}

} // namespace hvn::sources
