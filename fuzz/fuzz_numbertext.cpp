// The number reader and writer: what was written reads back as the same 15-digit value, and
// writing that again gives the same text (one output form).
#include "FuzzSupport.h"
#include "NumberText.h"

#include <cmath>
#include <cstring>

namespace {

void checkWritten(double value)
{
    const QString text = numberText(value);
    if (!std::isfinite(value)) {
        FUZZ_REQUIRE(leadingNumber(text) == 0);
        return;
    }
    const double back = leadingNumber(text);
    FUZZ_REQUIRE(std::isfinite(back) || std::fabs(value) > 1e308);
    if (!std::isfinite(back))
        return;
    FUZZ_REQUIRE(numberText(back) == text);
    FUZZ_REQUIRE(!text.contains(',') && !text.contains(' '));
    // 15 significant digits: off by at most half a unit of the 15th digit (5e-15 of the value),
    // plus the rounding of the reading itself
    if (value == 0)
        FUZZ_REQUIRE(text == "0");
    else
        FUZZ_REQUIRE(std::fabs(back - value) <= std::fabs(value) * 5.5e-15 || std::fabs(value) < 1e-300);
    // cut to a box: fits, and an exponent form keeps its magnitude
    for (int limit : { 10, 15 }) {
        const QString cut = cutNumberText(text, limit);
        FUZZ_REQUIRE(cut.size() <= limit || text.size() <= limit);
        // (rounding at the very top of the double range can read back as infinity: "-1.8E+308";
        // the wage computation refuses such a subtotal)
        const double shown = leadingNumber(cut);
        if (text.contains('E') && text.size() > limit && (std::isfinite(shown) || std::fabs(back) < 1e307))
            FUZZ_REQUIRE(std::fabs(shown - back) <= std::fabs(back) * 0.05);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= sizeof(double)) {
        double value;
        std::memcpy(&value, data, sizeof value);
        checkWritten(value);
    }
    const QString typed = fuzzText(data, size);
    const double read = leadingNumber(typed);
    FUZZ_REQUIRE(!std::isnan(read));
    checkWritten(read);
    return 0;
}
