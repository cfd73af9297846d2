#pragma once
// The spreadsheet writer's (libxlsxwriter's) errors in the user's words, its own text after them.
#include <QString>

namespace Reports {

// lxwError is an lxw_error; systemError the errno of a failed file operation (0: none known).
QString spreadsheetErrorText(int lxwError, int systemError = 0);
// A write to the writer's temporary file of rows failed with errno systemError.
QString temporaryFileErrorText(int systemError);

} // namespace Reports
