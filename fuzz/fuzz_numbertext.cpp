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
    // 15 significant digits: the relative error of the reading is below 1e-15 / 2 (plus one ulp)
    if (value != 0)
        FUZZ_REQUIRE(std::fabs(back - value) <= std::fabs(value) * 5.1e-15 || std::fabs(value) < 1e-300);
    else
        FUZZ_REQUIRE(text == "0");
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
