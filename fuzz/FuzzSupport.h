#pragma once
// What the fuzz targets share: text from raw bytes and a check that stops the run on a broken rule.
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The first byte picks how the rest is read: UTF-8 (what a user types or pastes) or raw UTF-16
// code units, so that lone surrogates and every code point reach the code under test.
inline QString fuzzText(const uint8_t* data, size_t size)
{
    if (size == 0)
        return {};
    const char* rest = reinterpret_cast<const char*>(data + 1);
    const qsizetype length = qsizetype(size - 1);
    if (data[0] & 1)
        return QString(reinterpret_cast<const QChar*>(rest), length / 2);
    return QString::fromUtf8(rest, length);
}

#define FUZZ_REQUIRE(condition)                                                                                        \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "broken rule: %s (%s:%d)\n", #condition, __FILE__, __LINE__);                         \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)
