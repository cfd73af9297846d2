#pragma once
// The schema as SQLite's DDL: tables, indexes, the stored queries with their triggers.
#include <QString>
#include <QStringList>

namespace SqliteSchema {

// Brackets, not double quotes: SQLite reads a double-quoted name that matches no column as a
// string, which would hide a misspelt column.
inline QString quote(const QString& name) { return '[' + name + ']'; }

// Every statement that makes a new database of ours, its version last.
QStringList statements();

} // namespace SqliteSchema
