#include "Engine.h"

#include "PostgresDatabase.h"
#include "Schema.h"
#include "SqliteDatabase.h"

#include <QSqlQuery>

#include <algorithm>

namespace Engine {

bool isServer(const QSqlDatabase& db) { return db.driverName() == QLatin1String("QPSQL"); }

QString quoted(const QSqlDatabase& db, const QString& name)
{
    return isServer(db) ? PostgresDatabase::quoted(name) : SqliteDatabase::quoted(name);
}

QString describe(const QSqlDatabase& db, const QSqlError& error)
{
    return isServer(db) ? PostgresDatabase::describe(error) : SqliteDatabase::describe(error);
}

QString unstorableText(const QSqlDatabase& db, const QString& text)
{
    return isServer(db) ? PostgresDatabase::unstorableText(text) : QString();
}

QString sameAs(const QSqlDatabase& db, const QString& quotedColumn)
{
    return quotedColumn + (isServer(db) ? QStringLiteral(" IS NOT DISTINCT FROM ?") : QStringLiteral(" IS ?"));
}

QString beginWrite(const QSqlDatabase& db)
{
    // SQLite takes the write lock at once, so a busy file is found before any work is done.
    return isServer(db) ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE");
}

bool excludeWriters(QSqlDatabase& db, const QStringList& tables, QSqlError* error)
{
    if (!isServer(db) || tables.isEmpty())
        return true;
    QStringList names;
    for (const QString& table : tables)
        names << quoted(db, table);
    QSqlQuery lock(db);
    if (lock.exec(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(names.join(", "))))
        return true;
    *error = lock.lastError();
    return false;
}

bool stillConnected(QSqlDatabase& db)
{
    if (!isServer(db))
        return true;
    if (!db.isOpen()) // the driver closes a connection it found broken
        return false;
    QSqlQuery ping(db);
    return ping.exec(QStringLiteral("SELECT 1"));
}

bool countsRowsThroughTriggers(const QSqlDatabase& db) { return isServer(db); }

QVariant lastInsertKey(QSqlDatabase& db, const QSqlQuery& query)
{
    if (!isServer(db))
        return query.lastInsertId();
    // The identity's sequence, as this session last drew from it (also through the view's trigger).
    QSqlQuery last(db);
    if (!last.exec(QStringLiteral("SELECT lastval()")) || !last.next())
        return {};
    return last.value(0);
}

QString insertRows(const QSqlDatabase& db, const QString& quotedTable, const QStringList& quotedColumns,
    const QList<ColumnType>& types, int rows)
{
    if (isServer(db))
        return PostgresDatabase::insertColumnArrays(quotedTable, quotedColumns, types);
    QStringList marks;
    marks.fill(QStringLiteral("?"), quotedColumns.size());
    QStringList values;
    values.fill(QStringLiteral("(%1)").arg(marks.join(", ")), rows);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(quotedTable, quotedColumns.join(", "), values.join(", "));
}

int rowsPerInsert(const QSqlDatabase& db, int columns)
{
    // 800 values a statement: 50 employees; five times as fast as 500 in a copy between files.
    return isServer(db) ? 500 : std::clamp(800 / std::max(1, columns), 1, 50);
}

QVariantList insertRowsValues(const QSqlDatabase& db, const QList<ColumnType>& types, const QVector<QVariantList>& rows)
{
    if (isServer(db))
        return PostgresDatabase::columnArrays(types, rows);
    QVariantList values;
    for (const QVariantList& row : rows)
        values += row;
    return values;
}

void refreshStatistics(QSqlDatabase& db, const QStringList& tables)
{
    if (!isServer(db))
        return;
    QSqlQuery query(db);
    for (const QString& table : tables) // the data is committed already: a failure here costs only speed
        static_cast<void>(query.exec(QStringLiteral("VACUUM (ANALYZE) %1").arg(quoted(db, table))));
}

Status checkStoredValues(QSqlDatabase& db)
{
    return isServer(db) ? Status::success() : SqliteDatabase::checkStoredValues(db);
}

} // namespace Engine
