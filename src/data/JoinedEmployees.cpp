/*
 * Only the where text is rewritten, so its placeholders still match the parameters; an
 * all-selecting condition passes unchanged.
 */
#include "JoinedEmployees.h"

#include "SqliteDatabase.h"

namespace JoinedEmployees {

QueryCondition recordsOf(const QueryCondition& onEmployees)
{
    if (onEmployees.selectsAll())
        return onEmployees;
    return { SqliteDatabase::recordsOfEmployeesWhere(onEmployees.where), onEmployees.parameters };
}

} // namespace JoinedEmployees
