#pragma once
// The few things the shared data layer asks of whichever engine a connection runs on; each answer
// comes from that engine's own module (SqliteDatabase or PostgresDatabase).
#include "Status.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

enum class ColumnType;

class QSqlQuery;

namespace Engine {

// The connection goes to a PostgreSQL server rather than a file.
bool isServer(const QSqlDatabase& db);

QString quoted(const QSqlDatabase& db, const QString& name);
// The user's words for a database error on this connection.
QString describe(const QSqlDatabase& db, const QSqlError& error);
// Why the database cannot hold a text as it is, or empty when it can (the file holds any text).
QString unstorableText(const QSqlDatabase& db, const QString& text);
// "column matches value, NULL matching NULL", the value as one ? placeholder.
QString sameAs(const QSqlDatabase& db, const QString& quotedColumn);
// The statement that starts a transaction that will write.
QString beginWrite(const QSqlDatabase& db);
// Inside a write transaction: other writers of these tables wait until it ends, or it gives up
// after the usual lock wait; readers go on. (The file's write transaction holds them all already.)
bool excludeWriters(QSqlDatabase& db, const QStringList& tables, QSqlError* error);
// After a failure: whether the connection still reaches its database (a server may have gone
// away; a file's connection always does).
bool stillConnected(QSqlDatabase& db);
// Whether a change through a stored query's triggers reports the rows it changed: the server
// counts the rows its INSTEAD OF triggers took, SQLite counts none.
bool countsRowsThroughTriggers(const QSqlDatabase& db);
// The key the database gave the row just inserted by query, read in the same transaction.
QVariant lastInsertKey(QSqlDatabase& db, const QSqlQuery& query);
// Many rows in one INSERT, for a copy: the statement for columns of these types and this many rows,
// and its bound values for the rows (each a row's values in column order).
QString insertRows(const QSqlDatabase& db, const QString& quotedTable, const QStringList& quotedColumns,
    const QList<ColumnType>& types, int rows);
// How many rows one such INSERT carries, its statement prepared once for a full batch. On the
// server each column is one array, so a batch is one round trip; SQLite binds every value by
// itself, at a cost that grows with the statement's length, so its batches stay short.
int rowsPerInsert(const QSqlDatabase& db, int columns);
QVariantList insertRowsValues(
    const QSqlDatabase& db, const QList<ColumnType>& types, const QVector<QVariantList>& rows);
// Whether every value of the database's tables is one its column takes, before a copy carries it:
// the server's columns see to it themselves; a file's take whatever was put in them.
Status checkStoredValues(QSqlDatabase& db);
// After many rows were written at once (a copy, a restore), outside any transaction: the server's
// planner learns the tables' new sizes and the index-only scans their visibility at once, rather
// than when its background worker comes round; the file keeps no statistics.
void refreshStatistics(QSqlDatabase& db, const QStringList& tables);

} // namespace Engine
