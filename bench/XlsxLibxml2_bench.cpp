// The program's load of a 50,000-row, 10-column workbook beside a floor for it: the same file's
// sheet and shared strings unpacked by the same zip reader (src/sources/packages/ZipPackage, zlib with
// the checksum checked) and parsed with libxml2's stream reader, touching each cell's value and
// looking up each shared string. The floor converts no cell and builds no grid, so the gap
// between the two is what the program's parsing and grid cost beyond a plain XML stream.
// bench/xlsx_vs_libxml2.sh runs the two sides in turn and prints the ratio.
// HVN_BENCH_XLSX=PATH keeps the workbook there (written when missing), so runs share one file.
#include "core/Prompter.h"
#include "sources/common/FileGrid.h"
#include "sources/SourceLoading.h"
#include "sources/packages/ZipPackage.h"
#include "XlsxGenerator.h"

#include <benchmark/benchmark.h>
#include <libxml/xmlreader.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <ctime>
#include <vector>

namespace {

using namespace hvn;

constexpr int kRows = 50000;
constexpr int kColumns = 10;
// As the program's XML windows ask of the zip reader.
constexpr qsizetype kPiece = qsizetype(1) << 18;

struct Workbook {
    QTemporaryDir dir;
    QString path;
    Workbook()
    {
        const char* kept = std::getenv("HVN_BENCH_XLSX");
        path = kept && *kept ? QString::fromLocal8Bit(kept) : dir.filePath(QStringLiteral("big.xlsx"));
        if (!QFileInfo::exists(path))
            hvn::bench::writeInvoiceWorkbookApart(path.toStdString(), kRows, kColumns);
    }
};

// The process's CPU time: on a machine loaded by others it varies less than the wall time.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

const Workbook& workbook()
{
    static Workbook file;
    return file;
}

// libxml2 pulls a part's bytes as they unpack.
struct Feed {
    sources::PartStream in;
    QByteArray piece;
    qsizetype at = 0;
    static int read(void* context, char* buffer, int len)
    {
        auto* f = static_cast<Feed*>(context);
        if (f->at == f->piece.size()) {
            f->piece.clear();
            f->at = 0;
            if (!f->in.readInto(f->piece, kPiece))
                return 0;
        }
        const int n = int(std::min<qsizetype>(len, f->piece.size() - f->at));
        std::memcpy(buffer, f->piece.constData() + f->at, std::size_t(n));
        f->at += n;
        return n;
    }
};

std::string_view text(const xmlChar* s)
{
    return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}

// Calls `node(reader)` for every node of the part; false when the part is not well-formed.
template <typename Node>
bool stream(const sources::ZipPackage& package, const char* part, Node&& node)
{
    Feed feed{package.open(QString::fromLatin1(part)), {}, 0};
    xmlTextReaderPtr reader = xmlReaderForIO(&Feed::read, nullptr, &feed, part, nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
    int rc = 0;
    while ((rc = xmlTextReaderRead(reader)) == 1)
        node(reader);
    xmlFreeTextReader(reader);
    return rc == 0;
}

struct Touched {
    long cells = 0;
    std::uint64_t sum = 0; // of each value's length and first byte, so nothing is left unread
};

[[gnu::noinline]] Touched libxml2Load(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    const sources::ZipPackage package(bytes);

    std::vector<std::string> strings;
    std::string current;
    int phonetic = 0; // a phonetic run's text is not the string's
    bool ok = stream(package, "xl/sharedStrings.xml", [&](xmlTextReaderPtr r) {
        const int type = xmlTextReaderNodeType(r);
        const std::string_view name = text(xmlTextReaderConstLocalName(r));
        if (type == XML_READER_TYPE_ELEMENT) {
            if (name == "si")
                current.clear();
            else if (name == "rPh" && !xmlTextReaderIsEmptyElement(r))
                ++phonetic;
        } else if (type == XML_READER_TYPE_END_ELEMENT) {
            if (name == "si")
                strings.push_back(current);
            else if (name == "rPh")
                --phonetic;
        } else if ((type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE) && phonetic == 0)
            current += text(xmlTextReaderConstValue(r));
    });

    Touched touched;
    bool shared = false, inValue = false;
    ok = ok && stream(package, "xl/worksheets/sheet1.xml", [&](xmlTextReaderPtr r) {
             const int type = xmlTextReaderNodeType(r);
             if (type == XML_READER_TYPE_ELEMENT) {
                 const std::string_view name = text(xmlTextReaderConstLocalName(r));
                 if (name == "c") {
                     ++touched.cells;
                     shared = false;
                     while (xmlTextReaderMoveToNextAttribute(r) == 1) {
                         const std::string_view attr = text(xmlTextReaderConstLocalName(r));
                         const std::string_view value = text(xmlTextReaderConstValue(r));
                         if (attr == "t")
                             shared = value == "s";
                         touched.sum += value.size();
                     }
                     xmlTextReaderMoveToElement(r);
                 } else
                     inValue = name == "v" || name == "t";
             } else if (type == XML_READER_TYPE_END_ELEMENT)
                 inValue = false;
             else if (type == XML_READER_TYPE_TEXT && inValue) {
                 const std::string_view value = text(xmlTextReaderConstValue(r));
                 if (shared) {
                     const std::size_t i = std::strtoul(value.data(), nullptr, 10);
                     const std::string_view s = i < strings.size() ? std::string_view(strings[i]) : std::string_view();
                     touched.sum += s.size() + (s.empty() ? 0 : std::uint8_t(s[0]));
                 } else
                     touched.sum += value.size() + (value.empty() ? 0 : std::uint8_t(value[0]));
             }
         });
    return ok ? touched : Touched{};
}

[[gnu::noinline]] int programLoad(const QString& path)
{
    core::BatchPrompter prompter;
    const sources::SourceContext ctx{prompter, {}, {}, {}, {}};
    sources::SourceOptions options;
    options.fileName = path;
    options.sheet = QStringLiteral("Invoices");
    options.hasFieldNames = true;
    core::Grid grid = sources::emptyFileGrid();
    const auto outcome = sources::loadFileGrid(grid, options, sources::LoadCaller::Batch, ctx);
    return outcome.status == sources::LoadStatus::Loaded ? grid.rows() - 1 : -1;
}

// Times `load` (which returns how many rows or cells it read) once an iteration and prints the
// mean wall and CPU time in the form bench/xlsx_vs_libxml2.sh reads.
template <typename Load>
void timeSide(benchmark::State& state, const char* label, const char* unit, long expected, Load&& load)
{
    const QString& path = workbook().path;
    double seconds = 0, cpu = 0;
    long read = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = cpuSeconds();
        read = load(path);
        cpu += cpuSeconds() - cpuStart;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (read != expected) {
            state.SkipWithError("the load failed or read another count");
            return;
        }
    }
    const double n = double(state.iterations());
    std::printf("%s: %.4f s (CPU %.4f s) for %ld %s\n", label, seconds / n, cpu / n, read, unit);
}

void BM_ProgramLoad(benchmark::State& state)
{
    timeSide(state, "program load", "rows", kRows, [](const QString& path) { return long(programLoad(path)); });
}
BENCHMARK(BM_ProgramLoad)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Libxml2Stream(benchmark::State& state)
{
    timeSide(state, "libxml2 stream", "cells", long(kRows + 1) * kColumns, [](const QString& path) {
        const Touched touched = libxml2Load(path);
        benchmark::DoNotOptimize(touched.sum);
        return touched.cells;
    });
}
BENCHMARK(BM_Libxml2Stream)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
