#pragma once
// An income tax scale: the month it applies from, its method, its monthly basic deduction and its
// brackets; read from and written as the text format of docs/tax.md. Amounts are whole fen.
#include "PayMonth.h"
#include "Result.h"

#include <QList>
#include <QString>

#include <optional>

enum class TaxMethod {
    Monthly, // each month's taxable income by itself
    Cumulative, // the year's taxable income so far, less the tax withheld before
};

struct TaxBracket {
    std::optional<qint64> upperFen; // inclusive; none for the top bracket
    double ratePercent = 0;
    qint64 quickDeductionFen = 0;
};

struct TaxScale {
    QString name;
    PayMonth from;
    TaxMethod method = TaxMethod::Monthly;
    qint64 deductionFen = 0; // the basic deduction of one month
    QList<TaxBracket> brackets; // bounds increasing, the last without one
};

namespace TaxScales {

// The name under which the wage form's own scale (800 yuan a month, 5 % to 20 %) is chosen again.
inline const QString kBuiltIn = QStringLiteral("default");

QString methodWord(TaxMethod method); // monthly, cumulative
// An amount of fen as the format writes it: 3000, 2520.5, 0.05.
QString amountText(qint64 fen);
// An amount as the format and the commands take it: not below 0, at most two decimals.
std::optional<qint64> readAmount(const QString& text);

// Every scale of a text in the format; a malformed one is refused with a message naming its line.
Result<QList<TaxScale>> read(const QString& text);
// The scale in the format, so that read gives it back.
QString write(const TaxScale& scale);

// The scales the program ships, ready to be chosen (tax-scales.txt).
const QList<TaxScale>& shipped();

} // namespace TaxScales
