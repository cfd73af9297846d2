#pragma once
// What is particular to a PostgreSQL server: its location (a postgresql:// address), opening it
// without creating anything, the schema's DDL in its dialect, quoting and its error words.
#include "Result.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <functional>

enum class ColumnType;

namespace PostgresDatabase {

// True for a postgresql:// (or postgres://) address rather than a file path.
bool isLocation(const QString& location);

// The address as shown to the user: no password, ever (a file path as it is).
QString shown(const QString& location);

// Opens a connection to the server database the address names; fails with a Chinese message
// when it cannot be reached, refuses the account or lacks our tables.
Result<QSqlDatabase> open(const QString& location);

// A connection to the server database the address names, whatever it holds.
Result<QSqlDatabase> connect(const QString& location);

// Creates every table, view, trigger and index, and what fill writes, in one transaction; refuses
// a database that already holds any of our tables.
Status create(const QString& location, const std::function<Status(QSqlDatabase&)>& fill = {});

// The statements that make the schema, in order.
QStringList schemaStatements();

// The clerk's words for a server error, in Chinese: the server's own English text is never shown
// (only a rule's message, in the words of whoever added the rule).
QString describe(const QSqlError& error);

// Why the server cannot hold a text as it is (a NUL character), or empty when it can.
QString unstorableText(const QString& text);

// Many rows in one INSERT: each column's values as one array parameter, unnested on the server,
// which reads an array far faster than as many separate values.
QString insertColumnArrays(
    const QString& quotedTable, const QStringList& quotedColumns, const QList<ColumnType>& types);
QVariantList columnArrays(const QList<ColumnType>& types, const QVector<QVariantList>& rows);

// Double quotes, the standard form; names come from program text only.
QString quoted(const QString& name);

} // namespace PostgresDatabase
