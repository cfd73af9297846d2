#pragma once
// What is particular to SQLite: opening a file without creating it, recognising foreign files,
// the pragmas every connection gets, and the DDL of the schema.
#include "Status.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

namespace SqliteDatabase {

// Opens an existing database file of ours on a new connection with a unique name.
// Nothing is created or changed when the file is missing or foreign.
Status open(const QString& path, QSqlDatabase* database);

// Creates the file at path with the whole schema, atomically: the file appears complete or not at all.
Status create(const QString& path);

// The user's words for a database error: the common conditions in Chinese, with SQLite's own
// text after them for whoever has to look further.
QString describe(const QSqlError& error);

// Quotes a column or table name for statement text (names come from program text only).
QString quoted(const QString& name);

} // namespace SqliteDatabase
