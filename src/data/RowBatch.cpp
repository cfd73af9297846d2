#include "RowBatch.h"

#include "Engine.h"

namespace RowBatch {

Status insert(QSqlDatabase& db, const SourceDef& table, const QStringList& columns, const QVector<QVariantList>& rows)
{
    const Engine& engine = Engine::of(db);
    QStringList quotedColumns;
    QList<ColumnType> types;
    for (const QString& name : columns) {
        const ColumnDef* column = table.column(name);
        Q_ASSERT(column);
        quotedColumns << engine.quoted(column->name);
        types << column->type;
    }
    const std::unique_ptr<RowStream> stream = engine.writeRows(db, engine.quoted(table.name), quotedColumns, types);
    Status written = Status::success();
    for (const QVariantList& row : rows)
        if (written = stream->add(row); !written)
            break;
    if (written)
        written = stream->finish();
    if (!written)
        return Status::failure(QStringLiteral("写入表 %1 时出错：%2").arg(table.name, written.description()));
    return Status::success();
}

} // namespace RowBatch
