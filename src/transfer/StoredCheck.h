#pragma once
// An audit of what a database holds: identity numbers, employee numbers held twice, records naming
// no employee, dates and amounts not as stored, departments and posts not in their lists. Reads only.
#include "Result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace StoredCheck {

struct Finding {
    QString kind; // 身份证号, 员工编号重复, 无此员工, 日期, 金额, 部门, 岗位
    QString employeeNo;
    QString name; // empty when no employee has the number
    QString record; // which record: "员工记录", "工资记录 编号 12", "培训记录 id 3"
    QString detail; // in Chinese
};

// The headings of a listing of findings, in the order of Finding's members.
QStringList headings();
QStringList fields(const Finding& finding);

// Every finding, employees in the order of their numbers, then wage and training records.
Result<QList<Finding>> run(QSqlDatabase& db);

} // namespace StoredCheck
