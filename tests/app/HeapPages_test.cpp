#include "app/HeapPages.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#ifdef HVN_MIMALLOC
#include <mimalloc.h>
#endif

namespace {

// The flags /proc/self/smaps gives the mapping holding `p`.
std::string flagsOfMapping(const void* p)
{
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        unsigned long from = 0, to = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> from >> dash >> to && dash == '-')
            inside = from <= at && at < to;
        else if (inside && line.rfind("VmFlags:", 0) == 0)
            return line;
    }
    return {};
}

bool systemGivesHugePages()
{
    std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string text;
    std::getline(mode, text);
    return !text.empty() && text.find("[never]") == std::string::npos;
}

} // namespace

TEST(HeapPages, TheAreaBlocksComeFromIsAdvised)
{
    if (!systemGivesHugePages())
        GTEST_SKIP() << "the system gives no 2 MiB pages";
    ASSERT_TRUE(hvn::app::adviseHugeHeap());
    // A block made after the advice comes from the same area, and the area says so.
    const std::unique_ptr<char, decltype(&std::free)> block(static_cast<char*>(std::malloc(64)), &std::free);
    EXPECT_NE(flagsOfMapping(block.get()).find(" hg"), std::string::npos) << flagsOfMapping(block.get());
}

TEST(HeapPages, FreedMemoryIsKeptAndLaterAreasAreAdvised)
{
#ifndef HVN_MIMALLOC
    GTEST_SKIP() << "the allocator is a sanitizer's";
#else
    ASSERT_TRUE(hvn::app::keepHeapForReuse());
    // What one pass frees stays for the next, never handed back to be touched afresh.
    EXPECT_FALSE(mi_option_is_enabled(mi_option_allow_decommit));
    // The area taken before the settings keeps its leave to give memory back, after a delay that
    // outlasts a run of a day.
    EXPECT_GE(mi_option_get(mi_option_decommit_delay), 24L * 3600 * 1000);
    EXPECT_GE(mi_option_get(mi_option_segment_decommit_delay), 24L * 3600 * 1000);
    if (!systemGivesHugePages())
        GTEST_SKIP() << "the system gives no 2 MiB pages";
    // A block larger than the first area the allocator took comes from an area of its own.
    const std::unique_ptr<char, decltype(&std::free)> block(static_cast<char*>(std::malloc(std::size_t(64) << 20)),
                                                            &std::free);
    ASSERT_NE(block, nullptr);
    EXPECT_NE(flagsOfMapping(block.get()).find(" hg"), std::string::npos) << flagsOfMapping(block.get());
#endif
}
