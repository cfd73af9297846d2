#include "SqliteErrors.h"

#include "ErrorWords.h"

#include <QRegularExpression>
#include <QSqlError>

#include <sqlite3.h>

namespace SqliteErrors {

namespace {

// The result code whose text SQLite gave: a failed commit reaches us with the text only.
int codeOfMessage(const QString& text)
{
    for (int code = 1; code <= SQLITE_WARNING; ++code)
        if (text == QLatin1String(sqlite3_errstr(code)))
            return code;
    return 0;
}

} // namespace

QString describe(const QSqlError& error)
{
    const QString native = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    bool numeric = false;
    int code = error.nativeErrorCode().toInt(&numeric);
    if (!numeric || code == 0)
        code = codeOfMessage(native);
    switch (code) {
    case SQLITE_READONLY_DIRECTORY:
        return QStringLiteral("数据库所在的文件夹是只读的，不能写入。请让管理员给您的账户写这个文件夹的权限");
    case SQLITE_READONLY_DBMOVED:
        return QStringLiteral("数据库文件在程序打开它之后被移走或删除了，不能再写入。请关闭程序，把 "
                              "mang.mdb 放回原处后重新启动");
    case SQLITE_CONSTRAINT_TRIGGER:
        return ErrorWords::refusedByRule(native);
    default:
        break;
    }
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("数据库正被另一个程序使用，请稍后再试");
    case SQLITE_READONLY:
        return QStringLiteral("数据库文件是只读的，不能写入。请让管理员给您的账户写这个文件的权限");
    case SQLITE_IOERR:
        return QStringLiteral("读写数据库文件时出错，请检查磁盘");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("数据库文件已损坏，请从备份恢复");
    case SQLITE_FULL:
        return QStringLiteral("磁盘已满，请删除不需要的文件，腾出空间后再试");
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        return QStringLiteral("无法打开数据库文件，请检查文件和它所在文件夹的读写权限");
    case SQLITE_NOMEM:
        return QStringLiteral("内存不足，请关闭一些程序后再试");
    case SQLITE_TOOBIG:
        return QStringLiteral("内容太长，数据库存不下");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("数据与已有的记录冲突");
    case SQLITE_MISMATCH:
        return QStringLiteral("数据不符合该列的要求");
    case SQLITE_SCHEMA:
        return QStringLiteral("数据库的结构刚被改动，请再试一次");
    default:
        break;
    }
    static const QRegularExpression missing(QStringLiteral("^no such (table|column): (?:main\\.)?(.+)$"));
    if (const QRegularExpressionMatch found = missing.match(native); found.hasMatch())
        return found.captured(1) == QLatin1String("table") ? ErrorWords::missingTable(found.captured(2))
                                                           : ErrorWords::missingColumn(found.captured(2));
    return ErrorWords::failed(code != 0 ? QString::number(code) : QString());
}

} // namespace SqliteErrors
