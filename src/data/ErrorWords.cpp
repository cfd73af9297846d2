#include "ErrorWords.h"

namespace ErrorWords {

QString missingTable(const QString& name)
{
    return QStringLiteral("数据库中没有表“%1”，它可能已被别的程序改动").arg(name);
}

QString missingColumn(const QString& name)
{
    return QStringLiteral("数据库中没有列“%1”，它可能已被别的程序改动").arg(name);
}

QString refusedByRule(const QString& message) { return QStringLiteral("数据库的规则不允许这项修改：%1").arg(message); }

QString failed(const QString& code)
{
    return code.isEmpty() ? QStringLiteral("数据库操作失败")
                          : QStringLiteral("数据库操作失败（错误代码 %1）").arg(code);
}

} // namespace ErrorWords
