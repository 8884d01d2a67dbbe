#pragma once
// What the fuzz targets share: the input as bytes, and a check that ends the run (so libFuzzer
// keeps the input) when a reader breaks its own promise.
#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace hvn::fuzz {

inline QByteArray bytesOf(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

inline void require(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

} // namespace hvn::fuzz
