#pragma once
// The tables, columns, indexes and stored queries of the database, as both engines make them, and
// the creation of a new database.
#include "Status.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QSqlDatabase;

enum class ColumnType {
    Text, // also long text
    Number, // an amount in yuan
    Date, // stored as YYYY-MM-DD
    AutoNumber, // key assigned by the database
};

struct ColumnDef {
    QString name;
    ColumnType type;
    bool caseSensitive = false; // text equality ignores letter case unless set
    int screenLimit = 0; // the most GBK bytes a screen's box takes; 0 for none
};

// A table or stored query as the program reads and writes it. A new table is one more of these
// in Schema.cpp: each engine makes its table and indexes from it.
struct SourceDef {
    QString name {};
    QList<ColumnDef> columns {};
    QString keyColumn {}; // the expression naming a row for writes (rowid, id, 编号)
    bool writable = true;
    bool storedQuery = false; // a view over tables, made by each engine in its own dialect
    QString storedIn {}; // a stored query written through its triggers: the table its own columns are in
    QString rowsOf {}; // a stored query with one row per row of this table, its employee's columns beside them
    QString recordWords {}; // what one row is called where a message names it (培训记录, 部门)
    QList<QStringList> indexes {}; // a table's indexes, each on these columns in their own collation

    const ColumnDef* column(const QString& name) const;
    // The table a row is stored in: this one, or the one a stored query writes through.
    const SourceDef& ownTable() const;
};

namespace Schema {

// Every table and stored query, in creation order.
const QList<SourceDef>& sources();
// The definition of a table or stored query by name (letter case ignored), or nullptr.
const SourceDef* source(const QString& name);

// The sixteen employee columns of mang and query, in table order.
const QStringList& employeeColumns();
// The twelve wage columns the wage records grid reads, from 编号 to 计发时间, in table order.
const QStringList& wageGridColumns();

// The version of the schema this program makes and reads: PRAGMA user_version in a file, the row
// of table schema_version on a server. A database of a newer version is refused at every open,
// unchanged; when an older version exists, its upgrade (one transaction, after a backup) goes here.
inline constexpr int kSchemaVersion = 1;

// The words for a database of a newer version than this program reads; nothing is changed.
QString newerVersionMessage(const QString& shownLocation, int version);

// Tables that a database of ours must hold, in creation order.
QStringList requiredTables();

// What a copy of a table's rows carries: its rowid first where the table is keyed by it, so keys
// survive, then its own columns.
QStringList copiedColumns(const SourceDef& table);

// The name of an index on a table's columns.
QString indexName(const QString& table, const QStringList& columns);

// Creates a new database file (or, for a server address, the schema in that server database)
// with every table, stored query and index, and what fill writes in the same transaction (the
// first account); never over an existing file or our tables.
Status createDatabase(const QString& path, const std::function<Status(QSqlDatabase&)>& fill = {});

} // namespace Schema
