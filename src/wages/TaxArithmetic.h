#pragma once
// Income tax by a scale of the tax tables, in whole fen: the monthly method and the cumulative
// method within a calendar year.
#include "Result.h"
#include "TaxScale.h"
#include "TaxTables.h"

#include <QList>

// The tax on a taxable amount by the brackets, rounded to the fen (halves away from zero); 0 when
// the amount is not above 0. Every bracket includes its upper bound.
qint64 bracketTax(const QList<TaxBracket>& brackets, qint64 taxableFen);

// This month's tax by a monthly scale: the subtotal less the basic deduction, by the brackets.
qint64 monthlyTax(const TaxScale& scale, qint64 subtotalFen);

// What the cumulative method needs besides the scale: this record, and the same employee's other
// wage records of the year whose pay period reads as a month (any order, any month).
struct CumulativeInput {
    PayMonth month; // this record's
    PayMonth periodStart; // January, or the month the scale was chosen from when later in the year
    qint64 subtotalFen = 0; // this record's, as its box shows it
    QList<EarlierWage> others;
    QList<TaxDeduction> deductions; // the employee's special additional deductions
};

// This month's withholding: the tax on the year's taxable income so far (the subtotals of the
// months from the first with a record in the period up to this one, less the basic deduction of
// each of those months and the special additional deductions of those months) less the tax
// withheld in the earlier of those months; never below 0 (what was withheld too much is then
// carried, as the next month subtracts it again). A month missing between the first and this
// one, a month with two records, or an earlier month without its subtotal or tax is refused
// with a message naming that month.
Result<qint64> cumulativeTax(const TaxScale& scale, const CumulativeInput& input);
