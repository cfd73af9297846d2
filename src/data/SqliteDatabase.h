#pragma once
// What is particular to SQLite: opening a file without creating it, recognising foreign files,
// the pragmas every connection gets, and the DDL of the schema.
#include "Result.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <functional>

namespace SqliteDatabase {

// Opens an existing database file of ours on a new connection with a unique name.
// Nothing is created or changed when the file is missing or foreign.
Result<QSqlDatabase> open(const QString& path);

// Creates the file at path with the whole schema and what fill writes in the same transaction,
// atomically: the file appears complete, filled and readable by its owner only, or not at all.
Status create(const QString& path, const std::function<Status(QSqlDatabase&)>& fill = {});
// The same in an empty file that exists already (a temporary one of the caller's).
Status createIn(const QString& emptyFile, const std::function<Status(QSqlDatabase&)>& fill = {});

// A file to take rows from (a backup to restore, the source of a copy), looked at before SQLite
// opens it: a regular file, not in WAL mode, with its pages on disk rather than claimed by a
// sparse file. Gives the bytes its content takes (its pages in use). A file that is not SQLite's
// passes, for open() to say what it is.
Result<qint64> checkSourceFile(const QString& path);

// What the database holds besides the tables, views, triggers and indexes our schema makes, or
// what it defines otherwise, each in the user's words ("触发器 t"): a copy of its rows leaves them.
QStringList foreignObjects(QSqlDatabase& db);

// Whether every value in our tables (of the attached database schema) is of a kind its column
// takes (numbers in amounts, integer keys, no binary data in text), so that a copy carries them
// as they are; says which is not.
Status checkStoredValues(QSqlDatabase& db, const QString& schema = QStringLiteral("main"));

// Every row of our tables in the database file at sourceFile into destination's, keys kept, in
// one transaction, its values checked first: SQLite copies them itself, far faster than binding
// each value. Destination's tables must be empty.
Status copyRows(QSqlDatabase& destination, const QString& sourceFile);

// The file a connection of ours is open on.
QString fileOf(const QSqlDatabase& db);

// The clerk's words for a database error, in Chinese: SQLite's own English text is never shown
// (only a rule's message, in the words of whoever added the rule).
QString describe(const QSqlError& error);

// Copies the whole database of source into the new file at path through SQLite's online backup,
// so the copy is one consistent moment even while others write; then checks the copy whole.
Status writeCopy(QSqlDatabase& source, const QString& path);

// Replaces the content of destination by that of source in one write transaction: it completes
// or leaves destination as it was; other connections read the new content at their next query.
Status replaceContent(QSqlDatabase& destination, QSqlDatabase& source);

// PRAGMA integrity_check: success only when SQLite finds the file whole.
Status checkIntegrity(QSqlDatabase& database);

// A condition on a stored query that joins each record with its employee (gztj, zgjlcj): the
// records whose employee, the first row of mang with the record's number, meets a condition
// written on mang's unqualified column names.
QString recordsOfEmployeesWhere(const QString& employeeCondition);

// Quotes a column or table name for statement text (names come from program text only).
QString quoted(const QString& name);

} // namespace SqliteDatabase
