#include "WageTax.h"

#include "Connection.h"
#include "TaxArithmetic.h"
#include "TaxTables.h"

QString WageTaxPlan::shown() const
{
    if (!scale)
        return {};
    return QStringLiteral("所得税按税率表“%1”（%2，%3起选用）计算")
        .arg(scale->name,
            scale->method == TaxMethod::Cumulative ? QStringLiteral("累计预扣法") : QStringLiteral("按月计税"),
            chosenFrom.shown());
}

Result<WageTaxPlan> planWageTax(
    const QString& connectionString, const QString& employee, const QString& payPeriod, const QVariant& recordKey)
{
    const std::optional<PayMonth> month = readPayMonth(payPeriod);
    if (!month)
        return WageTaxPlan {};
    const auto unread = [](const Status& why) {
        return Status::failure(QStringLiteral("无法读取税率表，没有计算：%1").arg(why.description()));
    };
    Connection connection(Connection::Session::Shared);
    if (Status opened = connection.openFor(connectionString); !opened)
        return unread(opened);
    QSqlDatabase& db = connection.database();
    const Result<AppliedScale> applied = TaxTables::scaleFor(db, *month);
    if (!applied)
        return unread(applied.status());
    if (!applied->scale)
        return WageTaxPlan {};

    WageTaxPlan plan { applied->scale, applied->chosenFrom, {} };
    const TaxScale scale = *applied->scale;
    if (scale.method == TaxMethod::Monthly) {
        plan.tax = [scale](qint64 subtotalFen) -> Result<qint64> { return monthlyTax(scale, subtotalFen); };
        return plan;
    }
    const Result<QList<EarlierWage>> others = TaxTables::wagesOfYear(db, employee, month->year, recordKey);
    if (!others)
        return unread(others.status());
    const Result<QList<TaxDeduction>> deductions = TaxTables::deductions(db, employee);
    if (!deductions)
        return unread(deductions.status());
    CumulativeInput input { *month, applied->chosenFrom, 0, *others, *deductions };
    plan.tax = [scale, input](qint64 subtotalFen) mutable -> Result<qint64> {
        input.subtotalFen = subtotalFen;
        return cumulativeTax(scale, input);
    };
    return plan;
}
