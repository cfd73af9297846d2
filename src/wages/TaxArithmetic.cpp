#include "TaxArithmetic.h"

#include <QMap>

#include <algorithm>
#include <cmath>

qint64 bracketTax(const QList<TaxBracket>& brackets, qint64 taxableFen)
{
    if (taxableFen <= 0 || brackets.isEmpty())
        return 0;
    const auto bracket = std::find_if(brackets.begin(), brackets.end(),
        [&](const TaxBracket& b) { return !b.upperFen || taxableFen <= *b.upperFen; });
    const TaxBracket& b = bracket == brackets.end() ? brackets.last() : *bracket;
    const qint64 tax = std::llround(double(taxableFen) * b.ratePercent / 100.0) - b.quickDeductionFen;
    return std::max<qint64>(tax, 0);
}

qint64 monthlyTax(const TaxScale& scale, qint64 subtotalFen)
{
    return bracketTax(scale.brackets, subtotalFen - scale.deductionFen);
}

namespace {

// The months of a deduction that fall from first to last, both included.
int monthsWithin(const TaxDeduction& d, const PayMonth& first, const PayMonth& last)
{
    const int from = std::max(d.from.index(), first.index());
    const int to = std::min(d.to ? d.to->index() : last.index(), last.index());
    return std::max(0, to - from + 1);
}

} // namespace

Result<qint64> cumulativeTax(const TaxScale& scale, const CumulativeInput& input)
{
    const int start = std::max(input.periodStart.index(), PayMonth { input.month.year, 1 }.index());
    QMap<int, EarlierWage> earlier; // by month
    for (const EarlierWage& wage : input.others) {
        const int at = wage.month.index();
        if (at < start || at > input.month.index() || wage.month.year != input.month.year)
            continue;
        if (at == input.month.index() || earlier.contains(at))
            return Status::failure(
                QStringLiteral("该员工%1有两条工资记录，不能按累计预扣法计算：请在“管理工资信息”中删去多余的一条，"
                               "或改正它的计发时间。")
                    .arg(wage.month.shown()));
        earlier.insert(at, wage);
    }
    const int first = earlier.isEmpty() ? input.month.index() : earlier.firstKey();
    qint64 incomeFen = input.subtotalFen;
    qint64 withheldFen = 0;
    for (int at = first; at < input.month.index(); ++at) {
        const PayMonth month = PayMonth::fromIndex(at);
        if (!earlier.contains(at))
            return Status::failure(QStringLiteral("该员工缺少%1的工资记录（%2至%3之间），不能按累计预扣法计算：请先在"
                                                  "“管理工资信息”中补上这个月的记录并算好它的税。")
                                       .arg(month.shown(), PayMonth::fromIndex(first).shown(), input.month.shown()));
        const EarlierWage& wage = earlier.value(at);
        if (!wage.subtotalFen || !wage.taxFen)
            return Status::failure(QStringLiteral("该员工%1的工资记录还没有税前小计或所得税，不能按累计预扣法计算："
                                                  "请先按月份顺序计算并保存那个月的记录。")
                                       .arg(month.shown()));
        incomeFen += *wage.subtotalFen;
        withheldFen += *wage.taxFen;
    }
    const int months = input.month.index() - first + 1;
    qint64 specialFen = 0;
    for (const TaxDeduction& d : input.deductions)
        specialFen += d.monthlyFen * monthsWithin(d, PayMonth::fromIndex(first), input.month);
    const qint64 taxableFen = incomeFen - scale.deductionFen * months - specialFen;
    return std::max<qint64>(bracketTax(scale.brackets, taxableFen) - withheldFen, 0);
}
