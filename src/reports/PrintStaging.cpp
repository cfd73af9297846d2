#include "PrintStaging.h"

#include "Connection.h"
#include "ConnectionStrings.h"
#include "DataEnvironment1.h"
#include "Engine.h"
#include "Schema.h"
#include "Transaction.h"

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

// The copy of the chosen employees, as program text.
QString copyStatement(const QSqlDatabase& db, const QueryCondition& selection)
{
    QStringList columns;
    for (const ColumnDef& c : Schema::source(QStringLiteral("mang"))->columns)
        columns << Engine::of(db).quoted(c.name);
    const QString list = columns.join(QStringLiteral(", "));
    QString text = QStringLiteral("INSERT INTO query (%1) SELECT %1 FROM mang").arg(list);
    const QString condition = conditionText(selection);
    if (!condition.isEmpty())
        text += QStringLiteral(" WHERE ") + condition;
    return text + QStringLiteral(" ORDER BY ") + Schema::source(QStringLiteral("mang"))->keyColumn; // employee order
}

// The copy of the chosen employees in the transaction that emptied the staging.
Status copyInto(QSqlDatabase& db, const QueryCondition& selection, Transaction& transaction)
{
    QSqlQuery copy(db);
    bool ok = copy.prepare(copyStatement(db, selection));
    for (const QVariant& value : selection.parameters)
        copy.addBindValue(value);
    ok = ok && copy.exec();
    return ok ? transaction.commit() : Status::failure(Engine::of(db).describe(copy.lastError()));
}

// Both steps in one transaction, so that the pages the delete frees (overwritten, as every
// deleted row is: they hold ID numbers and addresses) are written once with the new rows instead
// of being zeroed and written on their own first. A copy that fails leaves the staging empty, as
// the delete before it would have.
Status emptyAndCopy(QSqlDatabase& db, const QueryCondition& selection)
{
    QString failure;
    {
        Transaction transaction(db);
        if (Status begun = transaction.begun(); !begun)
            return Status::failure(QStringLiteral("无法清空打印表 query：%1").arg(begun.description()));
        QSqlQuery empty(db);
        if (!empty.exec(QStringLiteral("delete from query")))
            return Status::failure(
                QStringLiteral("无法清空打印表 query：%1").arg(Engine::of(db).describe(empty.lastError())));
        empty.finish();
        const Status copied = copyInto(db, selection, transaction);
        if (copied)
            return copied;
        failure = copied.description();
    }
    QSqlQuery(db).exec(QStringLiteral("delete from query"));
    return Status::failure(QStringLiteral("无法把选中的人员复制到打印表 query：%1").arg(failure));
}

} // namespace

Status stage(const QueryCondition& selection)
{
    Connection connection;
    if (Status opened = connection.openFor(ConnectionStrings::kDirect); !opened)
        return Status::failure(QStringLiteral("无法打开数据库：%1").arg(opened.description()));
    if (Status staged = emptyAndCopy(connection.database(), selection); !staged)
        return staged;
    // The listings of selected employees show this selection from now on, also from a dialog
    // that stayed open.
    Reports::DataEnvironment1::instance().closeRowSet(Reports::Command::Command2);
    return Status::success();
}

} // namespace PrintStaging
