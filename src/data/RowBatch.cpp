#include "RowBatch.h"

#include "Engine.h"

#include <QSqlError>
#include <QSqlQuery>

namespace RowBatch {

Status insert(QSqlDatabase& db, const SourceDef& table, const QStringList& columns, const QVector<QVariantList>& rows)
{
    QStringList quotedColumns;
    QList<ColumnType> types;
    for (const QString& name : columns) {
        const ColumnDef* column = table.column(name);
        Q_ASSERT(column);
        quotedColumns << Engine::of(db).quoted(column->name);
        types << column->type;
    }
    const QString target = Engine::of(db).quoted(table.name);
    const int batch = Engine::of(db).rowsPerInsert(int(columns.size()));
    // The full batch's statement is prepared once; the last, shorter one has its own.
    QSqlQuery full(db);
    bool fullPrepared = false;
    for (qsizetype first = 0; first < rows.size(); first += batch) {
        const QVector<QVariantList> part = rows.mid(first, batch);
        QSqlQuery rest(db);
        QSqlQuery& insert = part.size() == batch ? full : rest;
        bool done = &insert == &full && fullPrepared;
        if (!done)
            done = insert.prepare(Engine::of(db).insertRows(target, quotedColumns, types, int(part.size())));
        fullPrepared = fullPrepared || (done && &insert == &full);
        if (done) {
            for (const QVariant& value : Engine::of(db).insertRowsValues(types, part))
                insert.addBindValue(value);
            done = insert.exec();
        }
        if (!done)
            return Status::failure(
                QStringLiteral("写入表 %1 时出错：%2").arg(table.name, Engine::of(db).describe(insert.lastError())));
    }
    return Status::success();
}

} // namespace RowBatch
