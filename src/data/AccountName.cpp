#include "AccountName.h"

// Names are kept exactly as given, as the login compares them untrimmed; only what nobody can
// type into the login box is refused.
QString accountNameProblem(const QString& name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("用户名不能为空。");
    for (QChar c : name)
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("用户名里不能有控制字符（如换行）。");
    return {};
}
