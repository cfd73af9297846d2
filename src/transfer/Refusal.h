#pragma once
// A value an import cannot take, with where it stands and why; the import writes nothing then.
#include <QList>
#include <QString>

struct Refusal {
    QString table; // our table
    QString row; // where in the source: "第 12 行", or the employee number's words; empty: the whole table
    QString column; // our column, empty for the whole row
    QString value;
    QString reason; // in Chinese
};

namespace Refusals {

// One line for the terminal: "mang 第 12 行，性别“难”：只能是男、女之一。"
QString line(const Refusal& refusal);

// Every refusal as a CSV file a spreadsheet opens (UTF-8 with its byte-order mark), headed
// 表,位置,列,值,原因.
QByteArray csv(const QList<Refusal>& refusals);

} // namespace Refusals
