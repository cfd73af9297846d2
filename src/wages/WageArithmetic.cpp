#include "WageArithmetic.h"

#include "NumberText.h"

#include <cfloat>
#include <cmath>
#include <optional>

namespace {

constexpr double taxFreeAllowance = 800;

WageResult leaveBoxes(const QString& currentTaxText)
{
    WageResult result;
    result.taxText = currentTaxText;
    result.outOfRange = true;
    return result;
}

// The subtotal as its box is to show it, or nothing for amounts nobody can be paid (infinite),
// which leave the boxes untouched rather than fill them with nonsense.
std::optional<QString> subtotalText(const WageAmounts& amounts)
{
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
            return std::nullopt;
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
        return std::nullopt;
    return cutNumberText(numberText(subtotal), subtotalBoxLimit);
}

} // namespace

WageResult computeWage(const WageAmounts& amounts, const QString& currentTaxText)
{
    // A taxable amount beyond single precision leaves the boxes untouched too: converting such a
    // double to float would be undefined behaviour.
    const std::optional<QString> subtotal = subtotalText(amounts);
    if (!subtotal)
        return leaveBoxes(currentTaxText);

    WageResult result;
    result.subtotalText = *subtotal;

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

Result<WageResult> computeWageByScale(
    const WageAmounts& amounts, const QString& currentTaxText, const TaxOfSubtotal& taxOfSubtotal)
{
    const std::optional<QString> subtotal = subtotalText(amounts);
    if (!subtotal)
        return leaveBoxes(currentTaxText);
    // Beyond this no whole number of fen fits a 64-bit count.
    const double shownSubtotal = leadingNumber(*subtotal);
    if (!(std::fabs(shownSubtotal) < 1e15))
        return leaveBoxes(currentTaxText);
    const Result<qint64> taxFen = taxOfSubtotal(std::llround(shownSubtotal * 100));
    if (!taxFen)
        return taxFen.status();

    WageResult result;
    result.subtotalText = *subtotal;
    result.taxText = cutNumberText(numberText(double(*taxFen) / 100), taxBoxLimit);
    result.netPayText = cutNumberText(numberText(shownSubtotal - leadingNumber(result.taxText)), netPayBoxLimit);
    return result;
}
