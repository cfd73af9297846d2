// The wage computation: results fit their boxes, are finite, and the net pay is the shown
// subtotal less the tax.
#include "FuzzSupport.h"
#include "GbkText.h"
#include "NumberText.h"
#include "WageArithmetic.h"

#include <QStringList>

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QStringList boxes = fuzzText(data, size).split('\n');
    while (boxes.size() < 9)
        boxes << QString();
    const WageAmounts amounts { boxes[0], boxes[1], boxes[2], boxes[3], boxes[4], boxes[5], boxes[6], boxes[7] };
    const QString currentTax = cutToGbkLimit(boxes[8], taxBoxLimit);
    const WageResult result = computeWage(amounts, currentTax);
    if (result.outOfRange) {
        FUZZ_REQUIRE(result.taxText == currentTax);
        FUZZ_REQUIRE(result.subtotalText.isEmpty() && result.netPayText.isEmpty());
        return 0;
    }
    FUZZ_REQUIRE(gbkByteLength(result.subtotalText) <= subtotalBoxLimit);
    FUZZ_REQUIRE(gbkByteLength(result.taxText) <= taxBoxLimit);
    FUZZ_REQUIRE(gbkByteLength(result.netPayText) <= netPayBoxLimit);
    const double subtotal = leadingNumber(result.subtotalText);
    const double tax = leadingNumber(result.taxText);
    const double net = leadingNumber(result.netPayText);
    FUZZ_REQUIRE(std::isfinite(subtotal) && std::isfinite(tax) && std::isfinite(net));
    FUZZ_REQUIRE(result.netPayText == cutNumberText(numberText(subtotal - tax), netPayBoxLimit));
    if (subtotal <= 800)
        FUZZ_REQUIRE(result.taxText == "0");
    return 0;
}
