#include "sources/ExcelLoader.h"

#include "core/Text.h"
#include "sources/common/FileGrid.h"
#include "sources/Workbook.h"

namespace hvn::sources {
namespace {

const QString kTitle2 = QStringLiteral("Error in frmVizad: Function LoadExcelFile2");
const QString kTitle1 = QStringLiteral("Error in frmVizad: Function LoadExcelFile1");
const QString kTitle2007 = QStringLiteral("Error in frmVizad: Function LoadFileExcel2007");
const QString kTitleResave = QStringLiteral("Error in frmVizad: Function Save_ExcelFile");

// The .xls loaders' report carries no line number.
void reportWithoutLine(const SourceContext& ctx, const QString& title, const WorkbookFailure& f)
{
    ctx.prompter.ask(core::Message{f.description + QStringLiteral("\r\r(Error #%1)").arg(f.number), title, core::Icon::None,
                                   core::Buttons::Ok, core::Answer::Ok, core::Answer::Ok});
}

// The chosen sheet's cells. A re-save that cannot be done is reported once and the workbook is
// read as it is.
bool readSheet(const SourceOptions& options, const SourceContext& ctx, SheetCells& cells, WorkbookFailure& failure)
{
    if (core::trim(options.sheet).isEmpty()) {
        failure = {kErrNoSuchSheet, QStringLiteral("No sheet is chosen for the workbook ") + options.fileName};
        return false;
    }
    if (options.resaveWorkbook && !options.fileName.toUpper().endsWith(u"XLSB")) {
        if (readWorkbookSheet(options.fileName, options.sheet, true, cells, failure))
            return true;
        if (failure.number == kErrNoSuchSheet)
            return false;
        ctx.prompter.ask(core::errorReport(kTitleResave, 2, failure.description, failure.number));
        cells = {};
    }
    return readWorkbookSheet(options.fileName, options.sheet, false, cells, failure);
}

// The sheet's rows that hold cells as grid rows after `extraRows` empty ones, sheet columns
// from grid column 1; rows without cells would be removed as blank anyway. Each row is freed
// once the grid holds it, so the sheet is never held twice.
core::Grid cellGrid(SheetCells& cells, int extraRows)
{
    core::Grid g(extraRows, cells.width() + 1);
    std::vector<SheetCells::Row> rows = cells.takeRows();
    std::vector<std::uint32_t> ends;
    for (SheetCells::Row& row : rows) {
        const core::gridrow::RowView cells(row.cells.block());
        ends.assign(1, 0); // the record-number column
        for (std::uint32_t c = 0; c < cells.count(); ++c)
            ends.push_back(cells.end(c));
        auto moved = core::gridrow::PackedRow::fromUtf8(
            cells.count() ? std::string_view(reinterpret_cast<const char*>(cells.text()), ends.back()) : std::string_view(),
            ends);
        if (const auto* cited = row.cells.cited())
            for (const auto& [c, text] : *cited)
                moved.cite(c + 1, text); // the texts stay the sheet's one copy
        g.appendRow(std::move(moved));
        row = {};
    }
    return g;
}

core::Grid finished(core::Grid g)
{
    if (g.rows() == 0)
        g = core::Grid(1, 1);
    g.setFixedRows(1);
    g.setFixedCols(1);
    renumberRecords(g);
    if (g.rows() > 1 || g.cols() > 1)
        g.setText(0, 0, QString::fromUtf16(kRecordCaption));
    hideEmptyHeaderRow(g);
    return g;
}

LoadResult loadXls(const SourceOptions& options, const SourceContext& ctx, bool header)
{
    ctx.setStatus(QStringLiteral("Loading Data..."));
    SheetCells cells;
    WorkbookFailure failure;
    const bool ok = readSheet(options, ctx, cells, failure);
    ctx.setStatus(QStringLiteral("Idle"));
    if (!ok) {
        reportWithoutLine(ctx, header ? kTitle2 : kTitle1, failure);
        return {};
    }
    if (cells.empty())
        return LoadResult{LoadStatus::Loaded, finished(core::Grid(1, 1)), {}}; // an empty sheet shows nothing
    core::Grid g = cellGrid(cells, header ? 0 : 1);
    if (!header)
        for (int c = 1; c < g.cols(); ++c)
            g.setText(0, c, QStringLiteral("Field") + QString::number(c));
    return LoadResult{LoadStatus::Loaded, finished(std::move(g)), {}};
}

// The name the engine gives a field: the header cell, or "F" and the column number when blank.
QString fieldName(const QStringList& header, int i)
{
    const QString name = i < header.size() ? header[i] : QString();
    return core::trim(name).isEmpty() ? QStringLiteral("F") + QString::number(i + 1) : name;
}

} // namespace

LoadResult LoadExcelFile2(const SourceOptions& options, const SourceContext& ctx)
{
    return loadXls(options, ctx, true);
}

LoadResult LoadExcelFile1(const SourceOptions& options, const SourceContext& ctx)
{
    return loadXls(options, ctx, false);
}

LoadResult LoadFileExcel2007(const SourceOptions& options, bool bHasHeaders, const SourceContext& ctx)
{
    ctx.setStatus(QStringLiteral("Loading record 0"));
    SheetCells cells;
    WorkbookFailure failure;
    if (!readSheet(options, ctx, cells, failure)) {
        ctx.setStatus(QStringLiteral("Idle"));
        ctx.prompter.ask(core::errorReport(kTitle2007, 3, failure.description, failure.number));
        return {};
    }
    ctx.setStatus(QStringLiteral("Loading file, please wait.."));
    const int fields = cells.width();
    // The first row of the used range is the field names; without a header row it stays a data
    // row, as the workbook holds it.
    const QStringList header = cells.empty() ? QStringList() : cells.texts(0);
    if (bHasHeaders)
        cells.dropFirstRow();
    core::Grid g = cellGrid(cells, 1);
    g.setCols(fields + 1);
    for (int i = 0; i < fields; ++i) {
        QString name = bHasHeaders ? fieldName(header, i) : QStringLiteral("Field") + QString::number(i + 1);
        g.setText(0, i + 1, name.replace(QLatin1Char('#'), QLatin1Char('.')));
    }
    ctx.setStatus(QStringLiteral("Idle"));
    return LoadResult{LoadStatus::Loaded, finished(std::move(g)), {}};
}

} // namespace hvn::sources
