#pragma once
// The tables of our own that hold the income tax scales, the scales chosen from a month on and the
// employees' special additional deductions: made with every new database, on an older one by the
// first tax command, carried by backup, restore and copy. A database without them has nothing
// chosen: the wage form's own scale applies.
#include "PayMonth.h"
#include "Result.h"
#include "TaxScale.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QSqlDatabase;

// A scale in force from a month on, until a later choice.
struct TaxChoice {
    PayMonth from;
    QString scale; // a scale's name, or TaxScales::kBuiltIn
};

// A special additional deduction (专项附加扣除) of one employee, so much a month over a range of months.
struct TaxDeduction {
    qint64 id = 0;
    QString employee; // 员工编号
    QString kind; // 子女教育, 赡养老人, …
    qint64 monthlyFen = 0;
    PayMonth from;
    std::optional<PayMonth> to; // none: without end
};

// A wage record of the employee other than the one being computed, as the cumulative method reads it.
struct EarlierWage {
    PayMonth month;
    std::optional<qint64> subtotalFen; // 稅前小计, none when empty
    std::optional<qint64> taxFen; // 所得税, none when empty
};

// The scale that applies to a month: none when nothing chosen applies (the wage form's own).
struct AppliedScale {
    std::optional<TaxScale> scale;
    PayMonth chosenFrom; // the month of the choice that applies
};

namespace TaxTables {

QStringList tableNames();
// Plain SQL both engines take alike, part of every new database's schema.
QStringList createStatements();

// Gives the tables the shipped scales in whatever transaction db is in (a new database's).
Status create(QSqlDatabase& db);
// Whether the database has them (an older one may not).
Result<bool> present(QSqlDatabase& db);
// The tables where missing and every shipped scale missing by name, in one transaction.
Status ensure(QSqlDatabase& db);
// Inside the copy's write transaction on to: to's tax rows become from's (the shipped scales only
// when from has no tax tables).
Status copy(QSqlDatabase& from, QSqlDatabase& to);

Result<QList<TaxScale>> scales(QSqlDatabase& db);
// The scale of that name, or none.
Result<std::optional<TaxScale>> scale(QSqlDatabase& db, const QString& name);
// New scales, all or none; refused when one of a name is there.
Status addScales(QSqlDatabase& db, const QList<TaxScale>& scales);

Result<QList<TaxChoice>> choices(QSqlDatabase& db); // by month
// The scale (or TaxScales::kBuiltIn) in force from the month on; replaces a choice of that month.
Status choose(QSqlDatabase& db, const QString& name, const PayMonth& from);
// The latest choice of that month or before, read from a database with or without the tables.
Result<AppliedScale> scaleFor(QSqlDatabase& db, const PayMonth& month);

// Every deduction (employee empty) or one employee's, by employee and month.
Result<QList<TaxDeduction>> deductions(QSqlDatabase& db, const QString& employee = {});
// A new deduction for an employee of mang; gives its number.
Result<qint64> addDeduction(QSqlDatabase& db, const TaxDeduction& deduction);
Status removeDeduction(QSqlDatabase& db, qint64 id);

// The employee's wage records whose pay period reads as a month of the year, but the one keyed
// excluded (the record being computed).
Result<QList<EarlierWage>> wagesOfYear(
    QSqlDatabase& db, const QString& employee, int year, const QVariant& excludedKey);

} // namespace TaxTables
