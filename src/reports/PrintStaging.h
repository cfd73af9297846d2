#pragma once
// Copies the employees a query selects into table query, for the listings of selected employees.
#include "QueryCondition.h"
#include "Status.h"

namespace PrintStaging {

// On a connection of its own: empties query, then copies every column of the rows of mang the
// condition selects, with its values bound, in one statement. The first failing step ends it.
Status stage(const QueryCondition& selection);

} // namespace PrintStaging
