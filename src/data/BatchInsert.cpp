#include "BatchInsert.h"

#include <QSqlError>

BatchInsert::BatchInsert(
    QSqlDatabase& db, const QString& quotedTable, const QStringList& quotedColumns, int rowsPerInsert)
    : m_db(db)
    , m_table(quotedTable)
    , m_columns(quotedColumns)
    , m_batch(std::max(1, rowsPerInsert))
    , m_full(db)
{
}

QString BatchInsert::statement(int rows) const
{
    QStringList marks;
    marks.fill(QStringLiteral("?"), m_columns.size());
    QStringList values;
    values.fill(QStringLiteral("(%1)").arg(marks.join(", ")), rows);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(m_table, m_columns.join(", "), values.join(", "));
}

Status BatchInsert::write(QSqlQuery& insert)
{
    for (const QVariantList& row : m_rows)
        for (const QVariant& v : row)
            insert.addBindValue(v);
    m_rows.clear();
    return insert.exec() ? Status::success() : Status::failure(Engine::of(m_db).describe(insert.lastError()));
}

Status BatchInsert::add(const QVariantList& row)
{
    m_rows.append(row);
    if (m_rows.size() < m_batch)
        return Status::success();
    if (!m_prepared && !m_full.prepare(statement(m_batch)))
        return Status::failure(Engine::of(m_db).describe(m_full.lastError()));
    m_prepared = true;
    return write(m_full);
}

Status BatchInsert::finish()
{
    if (m_rows.isEmpty())
        return Status::success();
    QSqlQuery rest(m_db);
    if (!rest.prepare(statement(int(m_rows.size()))))
        return Status::failure(Engine::of(m_db).describe(rest.lastError()));
    return write(rest);
}
