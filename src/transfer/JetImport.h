#pragma once
// Our tables from an old Jet file: each value converted as our schema stores it, every refusal
// listed, and the rows written in whatever transaction the target connection is in.
#include "JetFile.h"
#include "JetMap.h"
#include "Refusal.h"
#include "Schema.h"

#include <QSqlDatabase>
#include <QVariant>

namespace JetImport {

// One value for one of our columns. Dates become YYYY-MM-DD; a time of day that is not midnight
// goes into a text column as "YYYY-MM-DD HH:MM:SS" and, for a date column, into timeOfDay.
struct Converted {
    QVariant value;
    QString refusal; // why the value cannot be taken; empty when it can
    QString timeOfDay; // "HH:MM:SS" a date column's value carried
};
Converted convert(const Jet::Value& value, const ColumnDef& column);

// One source row as a row of our table: from holds each of our columns' index in the source row
// (-1: not in the source). Where it refuses a value, the refusal names the row by its employee
// number where it has one, else by its number from 1. A time of day a date column's value carried
// is added to the row's 备注, as "导入时出生日期 1990-01-01 带有时刻 08:30:00。".
struct Row {
    QVariantList values;
    QList<Refusal> refused;
    int timesKept = 0;
};
Row convertRow(const SourceDef& table, const QVector<int>& from, const QVector<Jet::Value>& source, int number);

struct TableRows {
    QString table;
    QStringList columns; // ours, in the order of each row's values
    QVector<QVariantList> rows;
};

struct Outcome {
    QList<TableRows> tables; // every table of ours, in creation order
    QList<Refusal> refused; // when not empty, nothing is to be written
    int timesKept = 0; // times of day kept in 备注
};

// Reads and converts every table of ours from the file as the map says.
Outcome read(const Jet::File& file, const Jet::Map& map);

// Writes the rows (keys as the file had them).
Status write(QSqlDatabase& db, const QList<TableRows>& tables);

} // namespace JetImport
