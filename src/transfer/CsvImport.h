#pragma once
// Employees, wage records or training records from a table saved as CSV, each row checked by the
// rules the screens apply, all rows stored in one transaction or none.
#include "CsvFile.h"
#include "Refusal.h"
#include "Status.h"

#include <QHash>
#include <QSqlDatabase>
#include <QStringList>

namespace CsvImport {

// The tables a CSV can be brought into.
const QStringList& tables();

struct Outcome {
    int stored = 0; // rows stored
    QList<Refusal> refused; // when not empty, nothing was stored
    QStringList ignoredHeadings; // headings that name no column of the table (or its key)
};

// headings: other words a heading may use for a column, such as the listings' labels
// ("员工编号" for 员工编号, "税前小计" for 稅前小计); our column names are always understood.
// A failure (no such table, no heading for the employee number, the database) stores nothing.
Status import(QSqlDatabase& db, const QString& table, const CsvFile::Table& csv,
    const QHash<QString, QString>& headings, Outcome* outcome);

} // namespace CsvImport
