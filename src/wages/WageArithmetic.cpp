#include "WageArithmetic.h"

#include "NumberText.h"

#include <cfloat>
#include <cmath>

namespace {

constexpr double taxFreeAllowance = 800;

WageResult leaveBoxes(const QString& currentTaxText)
{
    WageResult result;
    result.taxText = currentTaxText;
    result.outOfRange = true;
    return result;
}

} // namespace

WageResult computeWage(const WageAmounts& amounts, const QString& currentTaxText)
{
    // Amounts nobody can be paid (infinite, or a taxable amount beyond single precision)
    // leave the boxes untouched rather than fill them with nonsense; converting such a double
    // to float would also be undefined behaviour.
    const double parts[] = {
        leadingNumber(amounts.baseSalary),
        leadingNumber(amounts.allowance),
        leadingNumber(amounts.bonus),
        leadingNumber(amounts.overtime),
        leadingNumber(amounts.housingAllowance),
        leadingNumber(amounts.pension),
        leadingNumber(amounts.medicalInsurance),
        leadingNumber(amounts.housingFund),
    };
    for (double part : parts) {
        if (!std::isfinite(part))
            return leaveBoxes(currentTaxText);
    }

    // Summed one step at a time in this fixed order: another order can round differently.
    double subtotal = parts[0];
    subtotal += parts[1];
    subtotal += parts[2];
    subtotal += parts[3];
    subtotal += parts[4];
    subtotal -= parts[5];
    subtotal -= parts[6];
    subtotal -= parts[7];
    if (!std::isfinite(subtotal))
        return leaveBoxes(currentTaxText);

    WageResult result;
    result.subtotalText = cutNumberText(numberText(subtotal), subtotalBoxLimit);

    // Tax is assessed on the subtotal as the box shows it, with the taxable amount held in
    // single precision: 20800.0009 falls onto 20000 and stays in the 20% bracket.
    const double shownSubtotal = leadingNumber(result.subtotalText);
    const double taxableWide = shownSubtotal - taxFreeAllowance;
    if (!std::isfinite(taxableWide) || std::fabs(taxableWide) > FLT_MAX)
        return leaveBoxes(currentTaxText);
    const double taxable = static_cast<float>(taxableWide);

    if (taxable <= 0) {
        result.taxText = QStringLiteral("0");
    } else if (taxable > 20000) {
        // Above the table the box keeps whatever tax it holds.
        result.taxText = currentTaxText;
    } else {
        double tax;
        if (taxable <= 500)
            tax = taxable * 0.05;
        else if (taxable <= 2000)
            tax = taxable * 0.10 - 25;
        else if (taxable <= 5000)
            tax = taxable * 0.15 - 125;
        else
            tax = taxable * 0.20 - 375;
        if (!std::isfinite(tax))
            return leaveBoxes(currentTaxText);
        result.taxText = cutNumberText(numberText(tax), taxBoxLimit);
    }

    const double netPay = shownSubtotal - leadingNumber(result.taxText);
    if (!std::isfinite(netPay))
        return leaveBoxes(currentTaxText);
    result.netPayText = cutNumberText(numberText(netPay), netPayBoxLimit);
    return result;
}
