#include "SpreadsheetWriter.h"

#include "LoadedLibrary.h"

namespace Reports::SpreadsheetWriter {

const Functions* functions(QString* error)
{
    static const LoadedFunctions<Functions> loaded = [] {
        LoadedLibrary library(QStringLiteral("xlsxwriter"), 4);
#define TAKE(name) library.function<decltype(&::name)>(#name)
        const Functions taken { TAKE(workbook_new), TAKE(workbook_new_opt), TAKE(workbook_add_worksheet),
            TAKE(workbook_add_format), TAKE(workbook_close), TAKE(format_set_bold), TAKE(format_set_num_format),
            TAKE(worksheet_write_string), TAKE(worksheet_write_number), TAKE(worksheet_write_datetime),
            TAKE(worksheet_set_column), TAKE(lxw_strerror) };
#undef TAKE
        return LoadedFunctions<Functions> { taken, library.error() };
    }();
    return loaded.get(error);
}

QString notLoaded(const QString& error)
{
    return QStringLiteral("无法载入表格文件的写入库 libxlsxwriter（%1）。请安装 libxlsxwriter4。").arg(error);
}

} // namespace Reports::SpreadsheetWriter
