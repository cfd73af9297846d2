#pragma once
// What a listing's field becomes in a spreadsheet cell. A number or a date only where the cell
// reads back as exactly what is stored; everything else is the stored text, as it is.
#include "ReportDefinition.h"
#include "Schema.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace Reports {

struct SpreadsheetCell {
    enum Kind { Empty, Text, Number, Date };
    Kind kind = Empty;
    QString text;
    double number = 0;
    QDate date;
};

// type is the column's, kind the field's wish for a text column that holds amounts or dates.
SpreadsheetCell spreadsheetCell(ColumnType type, CellKind kind, const QVariant& stored);

} // namespace Reports
