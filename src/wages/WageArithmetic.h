#pragma once
// Subtotal, income tax and net pay of one wage record, from the texts of its amount boxes: by the
// form's own scale, or by a scale of the tax tables.
#include "Result.h"

#include <QString>

#include <functional>

// Input limits, in GBK bytes, of the boxes the results are written to.
inline constexpr int subtotalBoxLimit = 10;
inline constexpr int taxBoxLimit = 15;
inline constexpr int netPayBoxLimit = 15;

// The amount boxes' texts as they stand; each is read with leadingNumber, so an empty or
// non-numeric box counts as 0.
struct WageAmounts {
    QString baseSalary; // 底薪
    QString allowance; // 补贴
    QString bonus; // 奖金
    QString overtime; // 加班费
    QString housingAllowance; // 房贴
    QString pension; // 养老金
    QString medicalInsurance; // 医疗保险
    QString housingFund; // 住房公积金
};

// The texts to put in the subtotal, tax and net pay boxes. When outOfRange is true nothing is
// to be written: the caller leaves all three boxes as they are and tells the user the amounts
// are too large; subtotalText and netPayText are then empty and taxText is the current tax text.
struct WageResult {
    QString subtotalText;
    QString taxText;
    QString netPayText;
    bool outOfRange = false;
};

// currentTaxText is what the tax box holds now; it is kept when the taxable amount is above
// the highest bracket.
WageResult computeWage(const WageAmounts& amounts, const QString& currentTaxText);

// The tax in fen on a subtotal in fen, or why it cannot be computed.
using TaxOfSubtotal = std::function<Result<qint64>(qint64 subtotalFen)>;

// The same subtotal and net pay, the tax from taxOfSubtotal given the subtotal as its box shows it
// rounded to the fen; a failure of taxOfSubtotal is returned and no box is to be written.
Result<WageResult> computeWageByScale(
    const WageAmounts& amounts, const QString& currentTaxText, const TaxOfSubtotal& taxOfSubtotal);
