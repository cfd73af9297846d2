#include "PrintStaging.h"

#include "Connection.h"
#include "ConnectionStrings.h"
#include "DataEnvironment1.h"
#include "Engine.h"
#include "Schema.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace PrintStaging {

namespace {

// The condition as program text; a leading WHERE is accepted as well.
QString conditionText(const QueryCondition& selection)
{
    static const QRegularExpression where(QStringLiteral("^\\s*where\\s+"), QRegularExpression::CaseInsensitiveOption);
    QString text = selection.where.trimmed();
    text.remove(where);
    return text;
}

} // namespace

Status stage(const QueryCondition& selection)
{
    Connection connection;
    if (Status opened = connection.openFor(ConnectionStrings::kDirect); !opened)
        return Status::failure(QStringLiteral("无法打开数据库：%1").arg(opened.description()));

    QSqlQuery empty(connection.database());
    if (!empty.exec(QStringLiteral("delete from query")))
        return Status::failure(QStringLiteral("无法清空打印表 query：%1")
                                   .arg(Engine::of(connection.database()).describe(empty.lastError())));
    empty.finish();

    QStringList columns;
    for (const ColumnDef& c : Schema::source(QStringLiteral("mang"))->columns)
        columns << Engine::of(connection.database()).quoted(c.name);
    const QString list = columns.join(QStringLiteral(", "));
    QString text = QStringLiteral("INSERT INTO query (%1) SELECT %1 FROM mang").arg(list);
    const QString condition = conditionText(selection);
    if (!condition.isEmpty())
        text += QStringLiteral(" WHERE ") + condition;
    text
        += QStringLiteral(" ORDER BY ") + Schema::source(QStringLiteral("mang"))->keyColumn; // staged in employee order

    QSqlQuery copy(connection.database());
    bool ok = copy.prepare(text);
    for (const QVariant& value : selection.parameters)
        copy.addBindValue(value);
    ok = ok && copy.exec();
    if (!ok)
        return Status::failure(QStringLiteral("无法把选中的人员复制到打印表 query：%1")
                                   .arg(Engine::of(connection.database()).describe(copy.lastError())));
    copy.finish();

    // The listings of selected employees show this selection from now on, also from a dialog
    // that stayed open.
    Reports::DataEnvironment1::instance().closeRowSet(Reports::Command::Command2);
    return Status::success();
}

} // namespace PrintStaging
