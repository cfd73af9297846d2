#include "SpreadsheetErrors.h"

#include "SpreadsheetWriter.h"
#include "SystemError.h"

namespace Reports {

namespace {

QString writerWords(int error)
{
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("内存不足");
    case LXW_ERROR_CREATING_XLSX_FILE:
        return QStringLiteral("无法建立表格文件");
    case LXW_ERROR_CREATING_TMPFILE:
        return QStringLiteral("无法建立临时文件");
    case LXW_ERROR_READING_TMPFILE:
        return QStringLiteral("无法读取临时文件");
    case LXW_ERROR_ZIP_FILE_OPERATION:
        return QStringLiteral("写入压缩文件时出错");
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
        return QStringLiteral("压缩文件时出现内部错误");
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
        return QStringLiteral("压缩文件已损坏");
    case LXW_ERROR_ZIP_FILE_ADD:
        return QStringLiteral("无法把内容加入压缩文件");
    case LXW_ERROR_ZIP_CLOSE:
        return QStringLiteral("无法完成压缩文件");
    case LXW_ERROR_FEATURE_NOT_SUPPORTED:
        return QStringLiteral("不支持这项功能");
    case LXW_ERROR_NULL_PARAMETER_IGNORED:
    case LXW_ERROR_PARAMETER_VALIDATION:
        return QStringLiteral("参数无效");
    case LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED:
        return QStringLiteral("工作表名称超过 31 个字符");
    case LXW_ERROR_INVALID_SHEETNAME_CHARACTER:
        return QStringLiteral("工作表名称含有不允许的字符");
    case LXW_ERROR_SHEETNAME_START_END_APOSTROPHE:
        return QStringLiteral("工作表名称不能以单引号开头或结尾");
    case LXW_ERROR_SHEETNAME_ALREADY_USED:
        return QStringLiteral("工作表名称已被使用");
    case LXW_ERROR_32_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("文字超过 32 个字符");
    case LXW_ERROR_128_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("文字超过 128 个字符");
    case LXW_ERROR_255_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("文字超过 255 个字符");
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("文字超过了表格一格能容纳的 32 767 个字符，请缩短它或改为导出 PDF");
    case LXW_ERROR_SHARED_STRING_INDEX_NOT_FOUND:
        return QStringLiteral("找不到共用的文字");
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return QStringLiteral("超出了工作表的行数或列数");
    case LXW_ERROR_WORKSHEET_MAX_URL_LENGTH_EXCEEDED:
        return QStringLiteral("网址太长");
    case LXW_ERROR_WORKSHEET_MAX_NUMBER_URLS_EXCEEDED:
        return QStringLiteral("网址太多");
    case LXW_ERROR_IMAGE_DIMENSIONS:
        return QStringLiteral("无法读出图片的大小");
    default:
        return QStringLiteral("表格文件写入程序出错");
    }
}

bool isFileOperation(int error)
{
    return error == LXW_ERROR_CREATING_XLSX_FILE || error == LXW_ERROR_CREATING_TMPFILE
        || error == LXW_ERROR_READING_TMPFILE || error == LXW_ERROR_ZIP_FILE_OPERATION || error == LXW_ERROR_ZIP_CLOSE;
}

} // namespace

QString spreadsheetErrorText(int lxwError, int systemError)
{
    QString words = writerWords(lxwError);
    if (systemError != 0 && isFileOperation(lxwError))
        words += QStringLiteral("：") + SystemError::describe(systemError);
    const SpreadsheetWriter::Functions* xl = SpreadsheetWriter::functions(nullptr);
    const QString original = xl && lxwError > LXW_NO_ERROR && lxwError < LXW_MAX_ERRNO
        ? QString::fromUtf8(xl->lxw_strerror(lxw_error(lxwError)))
        : QString::number(lxwError);
    return QStringLiteral("%1（%2）").arg(words, original);
}

QString temporaryFileErrorText(int systemError)
{
    return QStringLiteral("写入表格的临时文件时出错：%1").arg(SystemError::describe(systemError));
}

} // namespace Reports
