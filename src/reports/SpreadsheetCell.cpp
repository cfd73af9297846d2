#include "SpreadsheetCell.h"

#include "NumberText.h"
#include "Values.h"

#include <cmath>

namespace Reports {

namespace {

bool isStoredNumber(const QVariant& stored)
{
    const int type = stored.typeId();
    return type == QMetaType::Double || type == QMetaType::LongLong || type == QMetaType::Int
        || type == QMetaType::Float || type == QMetaType::ULongLong || type == QMetaType::UInt;
}

// The days a spreadsheet's 1900 date system holds as the same day in every reader: Excel
// counts a 29 February 1900 that never was and LibreOffice does not, so earlier days differ.
bool spreadsheetHolds(QDate date) { return date >= QDate(1900, 3, 1) && date <= QDate(9999, 12, 31); }

SpreadsheetCell textCell(const QString& text) { return { SpreadsheetCell::Text, text, 0, QDate() }; }

} // namespace

SpreadsheetCell spreadsheetCell(ColumnType type, CellKind kind, const QVariant& stored)
{
    if (stored.isNull())
        return {};
    const QString text = Values::toText(type, stored);
    if (type == ColumnType::Number || kind == CellKind::Amount) {
        if (isStoredNumber(stored)) {
            const double number = stored.toDouble();
            // A whole number beyond a double's 53 bits would be rounded.
            const bool exact = stored.typeId() == QMetaType::Double || std::abs(number) < 9007199254740992.0;
            if (std::isfinite(number) && exact)
                return { SpreadsheetCell::Number, QString(), number, QDate() };
            return textCell(text);
        }
        // Text that is a number only when written back it gives the same text: "800", "1234.5",
        // never "0012", "1e3" or "NaN".
        const double number = leadingNumber(text);
        if (numberText(number) == text)
            return { SpreadsheetCell::Number, QString(), number, QDate() };
        return textCell(text);
    }
    if (type == ColumnType::Date || kind == CellKind::Date) {
        const QDate date = Values::parseDate(text);
        if (date.isValid() && Values::dateText(date) == text && spreadsheetHolds(date))
            return { SpreadsheetCell::Date, QString(), 0, date };
        return textCell(text);
    }
    return textCell(text);
}

} // namespace Reports
