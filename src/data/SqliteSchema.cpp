#include "SqliteSchema.h"

#include "Schema.h"
#include "TaxTables.h"

namespace SqliteSchema {

namespace {

QString sqlType(ColumnType type)
{
    switch (type) {
    case ColumnType::Number:
        return "REAL";
    case ColumnType::AutoNumber:
        return "INTEGER PRIMARY KEY AUTOINCREMENT";
    case ColumnType::Date: // canonical YYYY-MM-DD text compares in date order
    case ColumnType::Text:
        break;
    }
    return "TEXT COLLATE NOCASE";
}

QString createTableStatement(const SourceDef& table)
{
    QStringList columns;
    for (const ColumnDef& c : table.columns)
        columns << quote(c.name) + ' ' + (c.caseSensitive ? QStringLiteral("TEXT") : sqlType(c.type));
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quote(table.name), columns.join(", "));
}

// The employee of a record is the first row of mang with its number, so that a record never
// appears twice when a number was entered twice.
const char* const kFirstEmployeeJoin
    = "LEFT JOIN mang AS m ON m.rowid = (SELECT e.rowid FROM mang AS e WHERE e.\"员工编号\" = r.\"员工编号\" "
      "ORDER BY e.rowid LIMIT 1)";

QString selectList(const SourceDef& view, const QStringList& ownColumns)
{
    QStringList items;
    for (const ColumnDef& c : view.columns) {
        const QString table = ownColumns.contains(c.name) ? "r" : "m";
        items << QStringLiteral("%1.%2 AS %2").arg(table, quote(c.name));
    }
    return items.join(", ");
}

QStringList columnNames(const SourceDef& source)
{
    QStringList names;
    for (const ColumnDef& c : source.columns)
        names << c.name;
    return names;
}

} // namespace

QStringList statements()
{
    QStringList statements;
    for (const QString& name : Schema::requiredTables())
        statements << createTableStatement(*Schema::source(name));
    for (const QString& name : Schema::requiredTables()) {
        for (const QStringList& columns : Schema::source(name)->indexes) {
            QStringList keys;
            for (const QString& column : columns)
                keys << quote(column) + QStringLiteral(" COLLATE NOCASE");
            statements << QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                              .arg(quote(Schema::indexName(name, columns)), quote(name), keys.join(", "));
        }
    }

    const SourceDef& zgjl = *Schema::source("zgjl");
    const SourceDef& gz = *Schema::source("gz");
    statements << QStringLiteral("CREATE VIEW zgjlcj AS SELECT %1 FROM zgjl AS r %2")
                      .arg(selectList(*Schema::source("zgjlcj"), columnNames(zgjl)), kFirstEmployeeJoin);
    statements << QStringLiteral("CREATE VIEW gztj AS SELECT %1 FROM gz AS r %2")
                      .arg(selectList(*Schema::source("gztj"), columnNames(gz)), kFirstEmployeeJoin);

    QStringList trainingColumns = columnNames(zgjl).mid(1); // every column but the key
    QStringList quotedColumns, newValues, assignments;
    for (const QString& c : trainingColumns) {
        quotedColumns << quote(c);
        newValues << "NEW." + quote(c);
        assignments << quote(c) + " = NEW." + quote(c);
    }
    statements << QStringLiteral("CREATE TRIGGER zgjlcj_insert INSTEAD OF INSERT ON zgjlcj BEGIN "
                                 "INSERT INTO zgjl (%1) VALUES (%2); END")
                      .arg(quotedColumns.join(", "), newValues.join(", "));
    statements << QStringLiteral("CREATE TRIGGER zgjlcj_update INSTEAD OF UPDATE ON zgjlcj BEGIN "
                                 "UPDATE zgjl SET %1 WHERE id = OLD.id; END")
                      .arg(assignments.join(", "));
    statements << "CREATE TRIGGER zgjlcj_delete INSTEAD OF DELETE ON zgjlcj BEGIN "
                  "DELETE FROM zgjl WHERE id = OLD.id; END";
    statements << TaxTables::createStatements();
    statements << QStringLiteral("PRAGMA user_version = %1").arg(Schema::kSchemaVersion);
    return statements;
}

} // namespace SqliteSchema
