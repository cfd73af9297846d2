/*
 * Reader and writer share one function-local string, constructed at first use.
 */
#include "CurrentEmployeeNo.h"

namespace {
QString& stored()
{
    static QString number;
    return number;
}
} // namespace

namespace CurrentEmployeeNo {

// A reference kept by the caller shows later set() calls.
const QString& value() { return stored(); }

void set(const QString& employeeNo) { stored() = employeeNo; }

} // namespace CurrentEmployeeNo
