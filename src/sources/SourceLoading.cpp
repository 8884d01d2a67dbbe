/*
 * Picks a loader for a source name and turns its result into the finished file grid. chooseRow
 * walks the kLoaders table for the given caller, runLoader runs the chosen loader with that
 * caller's number of attempts, and loadFileGrid removes blank rows, sets column keys and moves the
 * grid into fg1. chooseFormat uses the same choice without loading, so the two agree on each name.
 * A click on the header-row box goes through loadFileGrid as well, under its own column of the
 * table.
 */
#include "sources/SourceLoading.h"

#include "sources/databases/AccessDatabase.h"
#include "sources/ExcelLoader.h"
#include "sources/common/FileGrid.h"
#include "sources/databases/OdbcSource.h"
#include "sources/text/QuickenMoney.h"
#include "sources/text/TextLoader.h"

#include <QThread>
#include <array>

namespace hvn::sources {
namespace {

using Loader = LoadResult (*)(const SourceOptions&, const SourceContext&);

// How a caller treats a row of the table: loads with it, passes over it (the name falls
// through to a later row), or loads nothing for such a name.
enum class Use { Load, Skip, Nothing };

// The three Use columns let one name lead to different loaders by caller. For the header box,
// "BOOKS.MDB" skips the Access row and ends at the text row, while "BANK.QIF" meets Nothing and
// loads nothing at all.
struct LoaderRow {
    SourceFormat format;
    std::array<const char16_t*, 3> endings; // on the upper-cased name, no dot needed
    const char16_t* prefix;                 // or a beginning; nullptr: none
    Use wizard, batch, headerBox;
    Loader loader;
};

LoadResult loadText(const SourceOptions& o, const SourceContext& ctx)
{
    return o.hasFieldNames ? LoadTextFile2a(o, ctx) : LoadTextFile1a(o, ctx);
}

LoadResult loadXls(const SourceOptions& o, const SourceContext& ctx)
{
    return o.hasFieldNames ? LoadExcelFile2(o, ctx) : LoadExcelFile1(o, ctx);
}

LoadResult loadXlsx(const SourceOptions& o, const SourceContext& ctx)
{
    return LoadFileExcel2007(o, o.hasFieldNames, ctx);
}

// The first matching row that is not skipped wins, so the text row, which matches every name, must
// stay last. "XLS" does not catch "A.XLSX", as only the end of the name is compared.
const std::array<LoaderRow, 6> kLoaders{{
    {SourceFormat::ExcelXls, {u"XLS"}, nullptr, Use::Load, Use::Load, Use::Load, &loadXls},
    {SourceFormat::Excel2007, {u"XLSX", u"XLSM", u"XLSB"}, nullptr, Use::Load, Use::Load, Use::Load, &loadXlsx},
    {SourceFormat::Access, {u"MDB", u"MDE", u"ACCDB"}, nullptr, Use::Load, Use::Load, Use::Skip, &LoadFileMDB},
    {SourceFormat::Odbc, {}, u"DSN=", Use::Load, Use::Load, Use::Skip, &LoadFileDSN},
    {SourceFormat::QuickenMoney, {u"QIF", u"OFX"}, nullptr, Use::Load, Use::Load, Use::Nothing, &LoadQuickenMoneyFile},
    {SourceFormat::Text, {}, nullptr, Use::Load, Use::Load, Use::Load, &loadText},
}};

bool matches(const LoaderRow& row, const QString& upper)
{
    // A row with neither endings nor prefix is the catch-all. Unused places in endings are null,
    // hence the test of each one below.
    if (!row.endings.front() && !row.prefix)
        return true;
    for (const char16_t* e : row.endings)
        if (e && upper.endsWith(QString::fromUtf16(e)))
            return true;
    return row.prefix && upper.startsWith(QString::fromUtf16(row.prefix));
}

Use useBy(const LoaderRow& row, LoadCaller caller)
{
    switch (caller) {
    case LoadCaller::Wizard: return row.wizard;
    case LoadCaller::Batch: return row.batch;
    case LoadCaller::HeaderBox: return row.headerBox;
    }
    // A caller value outside the cases skips every row, so chooseRow gives nullptr.
    return Use::Skip;
}

// The row the caller loads a name with; nullptr when it loads nothing.
const LoaderRow* chooseRow(const QString& sourceName, LoadCaller caller)
{
    const QString upper = sourceName.toUpper();
    for (const LoaderRow& row : kLoaders) {
        const Use use = useBy(row, caller);
        if (use == Use::Skip || !matches(row, upper))
            continue;
        // Nothing stops the search here; going on would let the text row take the name.
        return use == Use::Load ? &row : nullptr;
    }
    return nullptr;
}

// The header-row box makes sense only for sources that may or may not carry a header row.
std::optional<bool> headerBoxEnabledAfter(const QString& sourceName, LoadCaller caller)
{
    // A load started from the box itself gives no value; only the other callers get true or false.
    if (caller == LoadCaller::HeaderBox)
        return std::nullopt;
    const QString upper = sourceName.toUpper();
    if (upper.startsWith(u"DSN="))
        return false;
    // Kept apart from kLoaders, so a format added there leaves the box enabled unless its ending
    // is added here too.
    const std::array<const char16_t*, 5> fixedShape{u"MDB", u"MDE", u"ACCDB", u"OFX", u"QIF"};
    for (const char16_t* ending : fixedShape)
        if (upper.endsWith(QString::fromUtf16(ending)))
            return false;
    return true;
}

LoadResult runLoader(const LoaderRow& row, const SourceOptions& options, LoadCaller caller, const SourceContext& ctx)
{
    // Only the wizard repeats a passing failure; the other callers get one attempt, so no pause,
    // and the report follows at once.
    const int attempts = caller == LoadCaller::Wizard ? kPassingFailureAttempts : 1;
    return loadWithRetries([&] { return row.loader(options, ctx); }, attempts, kPassingFailurePauseMs, ctx);
}

} // namespace

// Only PassingFailure is tried again; success or another failure returns at once. The pause comes
// before each attempt but the first, so three attempts wait at most twice, blocking the calling
// thread. After the last one the report is shown once and the status becomes Failed, so callers
// never see PassingFailure. attempts must be at least 1, or a default result is reported as a
// failure.
LoadResult loadWithRetries(const std::function<LoadResult()>& attempt, int attempts, int pauseMs, const SourceContext& ctx)
{
    LoadResult loaded;
    for (int i = 0; i < attempts; ++i) {
        if (i > 0)
            QThread::msleep(pauseMs);
        loaded = attempt();
        if (loaded.status != LoadStatus::PassingFailure)
            return loaded;
    }
    ctx.prompter.ask(loaded.passingReport);
    loaded.status = LoadStatus::Failed;
    return loaded;
}

std::optional<SourceFormat> chooseFormat(const QString& sourceName, LoadCaller caller)
{
    const LoaderRow* row = chooseRow(sourceName, caller);
    return row ? std::optional(row->format) : std::nullopt;
}

// When nothing is to be loaded fg1 becomes the empty grid, but after a failed load it keeps its
// old contents, because the new grid is moved in only once it is complete. Blank rows go before
// the column keys are set.
LoadOutcome loadFileGrid(core::Grid& fg1, const SourceOptions& options, LoadCaller caller, const SourceContext& ctx)
{
    if (caller == LoadCaller::Wizard)
        ctx.setStatus(QStringLiteral("Loading file..."));
    const LoaderRow* row = chooseRow(options.fileName, caller);
    if (!row) {
        fg1 = emptyFileGrid();
        return LoadOutcome{LoadStatus::NothingToLoad, std::nullopt};
    }
    LoadResult loaded = runLoader(*row, options, caller, ctx);
    if (loaded.status != LoadStatus::Loaded)
        return LoadOutcome{loaded.status, std::nullopt};

    LoadOutcome outcome{LoadStatus::Loaded, headerBoxEnabledAfter(options.fileName, caller)};
    core::Grid& g = loaded.grid;
    RemoveBlankRows(g);
    // The wizard leaves a grid without data unkeyed; its next page refuses it anyway.
    if (caller != LoadCaller::Wizard || (g.rows() >= 1 && g.cols() >= 2))
        setColumnKeys(g);
    fg1 = std::move(g);
    if (caller == LoadCaller::Wizard)
        ctx.setStatus(QStringLiteral("Idle"));
    return outcome;
}

LoadOutcome chkHasFieldNames_Click(core::Grid& fg1, const SourceOptions& options, const SourceContext& ctx)
{
    LoadOutcome outcome{LoadStatus::NothingToLoad, std::nullopt};
    if (options.fileName.isEmpty())
        fg1 = emptyFileGrid();
    else
        outcome = loadFileGrid(fg1, options, LoadCaller::HeaderBox, ctx);
    // Runs on each outcome, so after a failed load it works on the grid that was there before.
    hideEmptyHeaderRow(fg1);
    return outcome;
}

} // namespace hvn::sources
