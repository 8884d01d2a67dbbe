#include "app/HeapPages.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#ifdef HVN_MIMALLOC
#include <mimalloc.h>
#endif

namespace hvn::app {

bool adviseHugeHeap()
{
    // The mapping that holds a fresh small block is the area the allocator serves from; what it
    // has touched already keeps its pages.
    void* probe = std::malloc(64);
    const auto at = reinterpret_cast<std::uintptr_t>(probe);
    bool advised = false;
    if (FILE* maps = std::fopen("/proc/self/maps", "re")) {
        char line[512];
        while (std::fgets(line, sizeof line, maps)) {
            unsigned long from = 0, to = 0;
            if (std::sscanf(line, "%lx-%lx", &from, &to) == 2 && from <= at && at < to) {
                advised = madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) == 0;
                break;
            }
        }
        std::fclose(maps);
    }
    std::free(probe);
    return advised;
}

bool keepHeapForReuse()
{
#ifdef HVN_MIMALLOC
    // The area the allocator took before main keeps the leave to give memory back it had then:
    // a delay longer than any run keeps it from taking that leave.
    constexpr long kNeverMs = 24L * 3600 * 1000;
    mi_option_set(mi_option_decommit_delay, kNeverMs);
    mi_option_set(mi_option_segment_decommit_delay, kNeverMs);
    mi_option_disable(mi_option_allow_decommit);
    mi_option_enable(mi_option_large_os_pages);
    return true;
#else
    return false;
#endif
}

} // namespace hvn::app
