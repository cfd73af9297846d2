#pragma once
// Which scale a wage record is taxed by, read from the database when its pay period names a month:
// a scale chosen from that month or earlier, or else the wage form's own.
#include "Result.h"
#include "TaxScale.h"
#include "WageArithmetic.h"

#include <QString>
#include <QVariant>

#include <optional>

struct WageTaxPlan {
    std::optional<TaxScale> scale; // none: the form's own scale
    PayMonth chosenFrom;
    TaxOfSubtotal tax; // with a scale: the tax of this record on its subtotal

    // Where the form says which scale it used; empty for its own.
    QString shown() const;
};

// employee and payPeriod as the record's boxes show them; recordKey is the record's 编号, left out
// of the employee's earlier months.
Result<WageTaxPlan> planWageTax(
    const QString& connectionString, const QString& employee, const QString& payPeriod, const QVariant& recordKey);
