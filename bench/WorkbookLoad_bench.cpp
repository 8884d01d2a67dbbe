// Loading a large workbook into the file grid as the unattended run does: the sheet list, then
// the sheet with the blank-row pass and the column keys. 100,000 rows of 20 columns (texts that
// repeat, dates, amounts, references) in an .xlsx with shared strings, as spreadsheet programs
// write it. Prints the time of each step and the process's peak memory beside the file's size.
#include "core/Prompter.h"
#include "sources/common/FileGrid.h"
#include "sources/SourceLoading.h"
#include "sources/Workbook.h"
#include "XlsxGenerator.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <string>
#include <sys/resource.h>

namespace {

using namespace hvn;

constexpr int kRows = 100000;
constexpr int kColumns = 20;

double peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

struct BigWorkbook {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("big.xlsx"));
    BigWorkbook() { hvn::bench::writeInvoiceWorkbookApart(path.toStdString(), kRows, kColumns); }
};

void BM_LoadWorkbook(benchmark::State& state)
{
    static BigWorkbook file;
    core::BatchPrompter prompter;
    const sources::SourceContext ctx{prompter, {}, {}, {}, {}};
    sources::SourceOptions options;
    options.fileName = file.path;
    options.sheet = QStringLiteral("Invoices");
    options.hasFieldNames = true;
    const double peakBefore = peakRssMb();
    double listSeconds = 0, loadSeconds = 0;
    int rows = 0;
    for (auto _ : state) {
        core::Grid fg1 = sources::emptyFileGrid();
        const auto start = std::chrono::steady_clock::now();
        const sources::WorkbookSheets list = sources::listWorkbookSheets(file.path);
        const auto listed = std::chrono::steady_clock::now();
        const auto outcome = sources::loadFileGrid(fg1, options, sources::LoadCaller::Batch, ctx);
        const auto loaded = std::chrono::steady_clock::now();
        if (!list.ok || outcome.status != sources::LoadStatus::Loaded) {
            state.SkipWithError("load failed");
            return;
        }
        listSeconds += std::chrono::duration<double>(listed - start).count();
        loadSeconds += std::chrono::duration<double>(loaded - listed).count();
        rows = fg1.rows() - 1;
        benchmark::DoNotOptimize(fg1);
    }
    const double n = double(state.iterations());
    const double fileMb = double(QFileInfo(file.path).size()) / (1024.0 * 1024.0);
    state.counters["rows/s"] = benchmark::Counter(double(rows) * n, benchmark::Counter::kIsRate);
    state.counters["peak_MB"] = peakRssMb();
    std::printf("%d rows x %d columns, .xlsx of %.1f MB: sheet list %.3f s, load %.2f s (%.0f rows/s); peak memory "
                "%.1f MB (%.1f MB above the start)\n",
                rows, kColumns, fileMb, listSeconds / n, loadSeconds / n, double(rows) * n / loadSeconds, peakRssMb(),
                peakRssMb() - peakBefore);
}
BENCHMARK(BM_LoadWorkbook)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
