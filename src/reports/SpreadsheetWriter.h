#pragma once
// libxlsxwriter, loaded the first time a spreadsheet is written instead of when the program
// starts: with the libraries it brings (OpenSSL's libcrypto, minizip) it cost every start about
// 5 ms. Every call into it goes through here; each function keeps its name.
#include <QString>

#include <xlsxwriter.h>

namespace Reports::SpreadsheetWriter {

struct Functions {
    decltype(&::workbook_new) workbook_new;
    decltype(&::workbook_new_opt) workbook_new_opt;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet;
    decltype(&::workbook_add_format) workbook_add_format;
    decltype(&::workbook_close) workbook_close;
    decltype(&::format_set_bold) format_set_bold;
    decltype(&::format_set_num_format) format_set_num_format;
    decltype(&::worksheet_write_string) worksheet_write_string;
    decltype(&::worksheet_write_number) worksheet_write_number;
    decltype(&::worksheet_write_datetime) worksheet_write_datetime;
    decltype(&::worksheet_set_column) worksheet_set_column;
    decltype(&::lxw_strerror) lxw_strerror;
};

// Null when the library cannot be loaded, with the reason in *error.
const Functions* functions(QString* error);
// The words for that.
QString notLoaded(const QString& error);

} // namespace Reports::SpreadsheetWriter
