// Hostile Excel 97-2003 files through the loader as a run meets them: compound files of 452 KB
// and 2.5 MB whose workbook stream's chain, or directory chain, loops (with a stream of 2 GB
// declared and a FAT whose sector is listed once per sector of the file, the loop runs longest). Each is listed and loaded
// in a child process of its own; prints the time and the child's peak memory beside the message,
// and exits 1 when a file takes more than 10 s or 300 MB or is not refused.
//   build/bench/HostileXls_bench
#include "../tests/sources/XlsBuilder.h"
#include "sources/Workbook.h"

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace hvn;
namespace x = sources::test::xls;

constexpr double kMaxSeconds = 10;
constexpr double kMaxMb = 300;

struct Hostile {
    const char* name;
    qsizetype size;
    x::Layout layout;
    bool fatListedAgain = false; // the FAT's first sector listed about once per sector of the file
};

QByteArray hostileFile(const Hostile& h)
{
    QByteArray cells;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 8; ++c)
            cells += x::number(r, c, 0, r * 8 + c);
    x::Layout layout = h.layout;
    layout.padTo = h.size;
    layout.declaredSize = h.fatListedAgain ? 0x7FFFFFF0 : quint32(h.size + 512);
    if (h.fatListedAgain)
        layout.fatListed = quint32(h.size / 512 - 4);
    return x::compoundFile(x::workbookStream({{"Sheet1", cells}}), layout);
}

// In the child: the sheet list, then the sheet; 0 when both are refused as damaged.
int loadInChild(const QString& path)
{
    const sources::WorkbookSheets list = sources::listWorkbookSheets(path);
    sources::SheetCells cells;
    sources::WorkbookFailure failure;
    const bool read = sources::readWorkbookSheet(path, QStringLiteral("Sheet1"), false, cells, failure);
    std::printf("  %s\n", qPrintable(failure.description));
    std::fflush(stdout);
    return !list.ok && !read && failure.description.contains(QStringLiteral("is damaged")) ? 0 : 1;
}

} // namespace

int main()
{
    const Hostile files[] = {
        {"stream chain loops, 452 KB", 452 * 1024, {.loopStream = true}},
        {"stream chain loops, 2.5 MB", 2560 * 1024, {.loopStream = true}},
        {"directory chain loops, 2.5 MB", 2560 * 1024, {.loopDirectory = true}},
        {"stream chain loops, 2 GB declared, FAT sector listed once per sector, 452 KB",
         452 * 1024,
         {.loopStream = true},
         true},
        {"stream chain loops, 2 GB declared, FAT sector listed once per sector, 2.5 MB",
         2560 * 1024,
         {.loopStream = true},
         true},
    };
    QTemporaryDir dir;
    int failed = 0;
    for (const Hostile& h : files) {
        const QString path = dir.filePath(QStringLiteral("hostile.xls"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(hostileFile(h)) < 0)
            return 2;
        f.close();
        std::printf("%s (%lld bytes)\n", h.name, static_cast<long long>(QFile(path).size()));
        std::fflush(stdout);
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = fork();
        if (child == 0)
            _exit(loadInChild(path));
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double peakMb = double(usage.ru_maxrss) / 1024.0;
        const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && seconds <= kMaxSeconds && peakMb <= kMaxMb;
        std::printf("  %.3f s, peak %.1f MB: %s\n", seconds, peakMb, ok ? "within 10 s and 300 MB, refused" : "FAILED");
        failed += ok ? 0 : 1;
    }
    return failed ? 1 : 0;
}
