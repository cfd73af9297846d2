// The GBK cut: never over the limit, never half a character, the longest prefix that fits.
#include "FuzzSupport.h"
#include "GbkText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int limit = data[0] % 64; // the boxes' limits are small; 0 means none left
    const QString text = fuzzText(data + 1, size - 1);
    const QString cut = cutToGbkLimit(text, limit);
    FUZZ_REQUIRE(text.startsWith(cut));
    FUZZ_REQUIRE(gbkByteLength(cut) <= limit);
    if (cut.size() < text.size()) {
        // the next character (both halves of a pair) would not have fitted
        qsizetype next = cut.size() + 1;
        if (text.at(cut.size()).isHighSurrogate() && next < text.size() && text.at(next).isLowSurrogate())
            ++next;
        FUZZ_REQUIRE(gbkByteLength(text.left(next)) > limit);
        // never half of a surrogate pair
        FUZZ_REQUIRE(cut.isEmpty() || !cut.back().isHighSurrogate() || !text.at(cut.size()).isLowSurrogate());
    }
    FUZZ_REQUIRE(gbkByteLength(text) >= gbkByteLength(cut));
    return 0;
}
