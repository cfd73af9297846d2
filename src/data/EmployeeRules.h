#pragma once
// The checks the screens make of what is typed for an employee, wage or training record, in one
// place so that the record form and every import apply the very same rules.
#include "Schema.h"

#include <QString>
#include <QStringList>

namespace EmployeeRules {

// What the record form offers for 性别 and 最高学历, in the order it lists them.
const QStringList& sexes();
const QStringList& educationLevels();

// Empty when the employee number is accepted: 1 to 10 ASCII letters and digits. Otherwise the
// record form's words: "员工编号不能为空!", "员工编号只允许包含字母和数字!", or that it is too long.
QString employeeNoProblem(const QString& number);

// Empty when a screen would take text for the column: within its box's GBK byte limit, from the
// fixed list where the column has one (性别, 最高学历; empty text passes), the employee number's
// form, and a value the column stores (a date that is a date, a number that is a number).
QString valueProblem(const ColumnDef& column, const QString& text);

} // namespace EmployeeRules
