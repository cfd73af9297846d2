#pragma once
// Conversion between the text of a box and the value stored in a column.
#include "Result.h"
#include "Schema.h"

#include <QDate>
#include <QVariant>

namespace Values {

// The value a column stores for a box's text; an empty text stores NULL. A text the column
// cannot take fails with a description naming the column and the text.
Result<QVariant> toStored(const ColumnDef& column, const QString& text);

// The text a box shows for a stored value.
QString toText(ColumnType type, const QVariant& stored);

// A date written year-month-day ("1990-01-01", "1990/1/1") or month/day/year ("1/1/1980");
// an invalid date when the text is neither.
QDate parseDate(const QString& text);

// The canonical stored form of a date.
QString dateText(const QDate& date);

} // namespace Values
