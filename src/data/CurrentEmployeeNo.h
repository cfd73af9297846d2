#pragma once
// The employee number chosen last for training work: set by whoever opens the training record
// form, read when a training record is added. Process-wide, empty at start, never stored; the
// last writer wins and nothing clears it.
#include <QString>

namespace CurrentEmployeeNo {

const QString& value();
void set(const QString& employeeNo);

} // namespace CurrentEmployeeNo
