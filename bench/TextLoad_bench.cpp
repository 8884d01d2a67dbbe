// Loading a large delimited text file into the file grid: 100,000 records of 20 fields, with
// the blank-row pass and the column keys, as the unattended run does. Prints records per second
// and the process's peak memory beside the file's size.
#include "core/Prompter.h"
#include "sources/common/FileGrid.h"
#include "sources/SourceLoading.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace hvn;

constexpr int kRecords = 100000;
constexpr int kFields = 20;

// The peak is a high-water mark that does not fall when memory is freed, so callers take a reading
// before the load and subtract it.
double peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// Resident memory now, from /proc.
double residentMb()
{
    // The first two fields of statm are the total and the resident size, both in pages, hence the
    // page size in the result. If the file cannot be opened or parsed, the answer is 0.
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A header and kRecords records of typical accounting columns: names, dates and items that
// repeat, amounts and references that do not, some names quoted with commas inside.
QByteArray record(int r)
{
    QByteArray line;
    line.reserve(200);
    for (int c = 1; c <= kFields; ++c) {
        if (c > 1)
            line += ',';
        // Twenty fields over five kinds give four of each. Record 1 starts 2024-2-2, 33.25,
        // INV-1-3, Item11, "Customer 1, Inc.". Days stop at 28, so each date exists in its month,
        // and amounts do not repeat because c stays below the step of 31.
        switch (c % 5) {
        case 0: line += "\"Customer " + QByteArray::number(r % 997) + ", Inc.\""; break;
        case 1: line += "2024-" + QByteArray::number(1 + r % 12) + '-' + QByteArray::number(1 + r % 28); break;
        case 2: line += QByteArray::number(r * 31 + c) + ".25"; break;
        case 3: line += "INV-" + QByteArray::number(r) + '-' + QByteArray::number(c); break;
        default: line += "Item" + QByteArray::number((r * 7 + c) % 500); break;
        }
    }
    line += "\r\n";
    return line;
}

// The temporary folder lives as long as this object and is deleted with it, so the object must
// outlast the loads that read path. If the file cannot be opened, bytes stays 0 and the load is
// left to report the failure.
struct BigFile {
    QTemporaryDir dir;
    QString path;
    qint64 bytes = 0;
    BigFile()
    {
        path = dir.filePath(QStringLiteral("big.csv"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return;
        QByteArray header;
        for (int c = 1; c <= kFields; ++c)
            header += (c > 1 ? ",Column " : "Column ") + QByteArray::number(c);
        f.write(header + "\r\n");
        for (int r = 1; r <= kRecords; ++r)
            f.write(record(r));
        bytes = f.size();
    }
};

void BM_LoadTextFile(benchmark::State& state)
{
    // Being static, the file is written on the first call only. It must exist before the memory
    // readings below, so that what generating it used belongs to the start and not to the load.
    static BigFile file;
    core::BatchPrompter prompter;
    const sources::SourceContext ctx{prompter, {}, {}, {}, {}};
    sources::SourceOptions options;
    options.fileName = file.path;
    options.hasFieldNames = true;
    options.delimiter = sources::FieldDelimiter::Comma;
    const double peakBefore = peakRssMb();
    const double residentBefore = residentMb();
    double gridMb = 0;
    double seconds = 0;
    int rows = 0;
    for (auto _ : state) {
        // Making the empty grid is kept out of the benchmark's time. The separate clock below
        // covers loadFileGrid alone and feeds the printed records per second.
        state.PauseTiming();
        core::Grid fg1 = sources::emptyFileGrid();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const auto outcome = sources::loadFileGrid(fg1, options, sources::LoadCaller::Batch, ctx);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (outcome.status != sources::LoadStatus::Loaded) {
            state.SkipWithError("load failed");
            return;
        }
        // One row is taken off for the column names, so the figure counts records.
        rows = fg1.rows() - 1;
        if (gridMb == 0) // later rounds reuse memory the first one freed
            gridMb = residentMb() - residentBefore;
        benchmark::DoNotOptimize(fg1);
    }
    const double total = double(rows) * double(state.iterations());
    const double fileMb = double(file.bytes) / (1024.0 * 1024.0);
    // kIsRate makes the library divide the total by the time it measured itself; three rounds of
    // 100,000 records give a total of 300,000.
    state.counters["records/s"] = benchmark::Counter(total, benchmark::Counter::kIsRate);
    state.counters["file_MB"] = fileMb;
    state.counters["peak_MB"] = peakRssMb();
    state.counters["load_peak_MB"] = peakRssMb() - peakBefore;
    state.counters["grid_MB"] = gridMb;
    const double loadPeakMb = peakRssMb() - peakBefore;
    // The 1e-9 floor on the seconds keeps the rate from dividing by zero.
    std::printf("%d records x %d fields, file %.1f MB: %.0f records/s; peak memory %.1f MB (%.1f MB above the "
                "start, %.2fx the file); the loaded grid holds %.1f MB (%.2fx the file)\n",
                rows, kFields, fileMb, total / std::max(seconds, 1e-9), peakRssMb(), loadPeakMb, loadPeakMb / fileMb, gridMb,
                gridMb / fileMb);
}
BENCHMARK(BM_LoadTextFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// A header of N named columns over one record: naming columns must stay linear in their count.
void BM_LoadWideFile(benchmark::State& state)
{
    const int columns = int(state.range(0));
    QTemporaryDir dir;
    // The block that follows closes the file before the load, so buffered bytes have reached the
    // disk when it is read.
    const QString path = dir.filePath(QStringLiteral("wide.csv"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the file");
            return;
        }
        QByteArray header, record;
        // Builds both lines in step, so the record has as many fields as the header: three columns
        // would give C1,C2,C3 over 1,2,3.
        for (int c = 1; c <= columns; ++c) {
            header += (c > 1 ? ",C" : "C") + QByteArray::number(c);
            record += (c > 1 ? "," : "") + QByteArray::number(c % 10);
        }
        f.write(header + "\r\n" + record + "\r\n");
    }
    core::BatchPrompter prompter;
    const sources::SourceContext ctx{prompter, {}, {}, {}, {}};
    sources::SourceOptions options;
    options.fileName = path;
    options.hasFieldNames = true;
    options.delimiter = sources::FieldDelimiter::Comma;
    for (auto _ : state) {
        core::Grid fg1 = sources::emptyFileGrid();
        const auto outcome = sources::loadFileGrid(fg1, options, sources::LoadCaller::Batch, ctx);
        // A load that reports success but drops columns is a failure here too; a grid with more
        // columns than asked for passes.
        if (outcome.status != sources::LoadStatus::Loaded || fg1.cols() < columns) {
            state.SkipWithError("load failed");
            return;
        }
        benchmark::DoNotOptimize(fg1);
    }
}
// The second size is five times the first, so linear work should take about five times as long,
// whereas quadratic work would take about 25 times.
BENCHMARK(BM_LoadWideFile)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
