#pragma once
// Conditions on the employee columns of the stored queries that join each record with its
// employee (gztj, zgjlcj).
#include "QueryCondition.h"

namespace JoinedEmployees {

// The records whose employee (the first row of mang with the record's number, as the stored
// queries join it) meets a condition written on mang's columns; the same values, in order.
QueryCondition recordsOf(const QueryCondition& onEmployees);

} // namespace JoinedEmployees
