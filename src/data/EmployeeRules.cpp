#include "EmployeeRules.h"

#include "GbkText.h"
#include "Values.h"

#include <algorithm>

namespace {

bool isAsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

const int kEmployeeNoLimit = 10;

} // namespace

namespace EmployeeRules {

const QStringList& sexes()
{
    static const QStringList list = { QStringLiteral("男"), QStringLiteral("女") };
    return list;
}

const QStringList& educationLevels()
{
    static const QStringList list
        = { QStringLiteral("小学"), QStringLiteral("初中"), QStringLiteral("高中"), QStringLiteral("大专"),
              QStringLiteral("本科"), QStringLiteral("硕士"), QStringLiteral("博士"), QStringLiteral("博士后") };
    return list;
}

QString employeeNoProblem(const QString& number)
{
    if (number.isEmpty())
        return QStringLiteral("员工编号不能为空!");
    if (!std::all_of(number.begin(), number.end(), isAsciiLetterOrDigit))
        return QStringLiteral("员工编号只允许包含字母和数字!");
    if (number.size() > kEmployeeNoLimit)
        return QStringLiteral("员工编号最多 %1 个字母或数字。").arg(kEmployeeNoLimit);
    return {};
}

QString valueProblem(const ColumnDef& column, const QString& text)
{
    if (column.name == QStringLiteral("员工编号"))
        return employeeNoProblem(text);
    if (text.isEmpty())
        return {};
    if (column.screenLimit > 0 && gbkByteLength(text) > column.screenLimit)
        return QStringLiteral("超过了 %1 个字节的长度限制（汉字算两个字节，这里有 %2 个字节）。")
            .arg(column.screenLimit)
            .arg(gbkByteLength(text));
    const QStringList* list = column.name == QStringLiteral("性别") ? &sexes()
        : column.name == QStringLiteral("最高学历")                 ? &educationLevels()
                                                                    : nullptr;
    if (list && !list->contains(text))
        return QStringLiteral("只能是%1之一。").arg(list->join(QStringLiteral("、")));
    if (const Result<QVariant> stored = Values::toStored(column, text); !stored)
        return stored.description();
    return {};
}

} // namespace EmployeeRules
