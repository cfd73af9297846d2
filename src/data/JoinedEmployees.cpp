#include "JoinedEmployees.h"

namespace {

// The same meaning as the stored queries' join (the record's employee is the first row of mang
// with its number), turned round so that the planner starts from the employees that meet the
// condition (through mang's indexes) and then finds their records through the records' own index,
// instead of joining every record first.
QString recordsOfEmployeesWhere(const QString& employeeCondition)
{
    return QStringLiteral("\"员工编号\" IN (SELECT e.\"员工编号\" FROM mang AS e WHERE (%1) AND NOT EXISTS "
                          "(SELECT 1 FROM mang AS f WHERE f.\"员工编号\" = e.\"员工编号\" AND f.rowid < e.rowid))")
        .arg(employeeCondition);
}

} // namespace

namespace JoinedEmployees {

QueryCondition recordsOf(const QueryCondition& onEmployees)
{
    if (onEmployees.selectsAll())
        return onEmployees;
    return { recordsOfEmployeesWhere(onEmployees.where), onEmployees.parameters };
}

} // namespace JoinedEmployees
