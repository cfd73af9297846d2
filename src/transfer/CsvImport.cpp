#include "CsvImport.h"

#include "EmployeeRules.h"
#include "Engine.h"
#include "RowBatch.h"
#include "Schema.h"
#include "Transaction.h"
#include "Values.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString kEmployeeNo = QStringLiteral("员工编号");

// The column a heading names: our column name, or one of the other words for it. A colon after
// it (as the listings' labels have) and the commoner 税 for the 稅 of 稅前小计 are taken too.
const ColumnDef* columnOfHeading(const SourceDef& table, QString heading, const QHash<QString, QString>& headings)
{
    heading = heading.trimmed();
    if (heading.endsWith(u':') || heading.endsWith(u'：'))
        heading.chop(1);
    if (const ColumnDef* column = table.column(heading))
        return column;
    if (headings.contains(heading))
        return table.column(headings.value(heading));
    return table.column(QString(heading).replace(u'税', u'稅'));
}

// Each heading's column of the table (empty when it names none or the key the database assigns).
QStringList columnsOfHeadings(const SourceDef& table, const QStringList& headingRow,
    const QHash<QString, QString>& headings, QStringList* ignored)
{
    QStringList columns;
    for (const QString& heading : headingRow) {
        const ColumnDef* column = columnOfHeading(table, heading, headings);
        if (!column || column->type == ColumnType::AutoNumber) {
            if (!heading.trimmed().isEmpty())
                *ignored << heading.trimmed();
            columns << QString();
        } else {
            columns << column->name;
        }
    }
    return columns;
}

// The employee numbers the database holds, in letter case ignored (as the database compares them).
Result<QSet<QString>> storedEmployeeNumbers(QSqlDatabase& db)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT %1 FROM mang").arg(Engine::of(db).quoted(kEmployeeNo))))
        return Status::failure(Engine::of(db).describe(query.lastError()));
    QSet<QString> numbers;
    while (query.next())
        numbers.insert(query.value(0).toString().toLower());
    if (query.lastError().isValid())
        return Status::failure(Engine::of(db).describe(query.lastError()));
    return numbers;
}

} // namespace

namespace CsvImport {

const QStringList& tables()
{
    static const QStringList names = { QStringLiteral("mang"), QStringLiteral("gz"), QStringLiteral("zgjl") };
    return names;
}

Status import(QSqlDatabase& db, const QString& tableName, const CsvFile::Table& csv,
    const QHash<QString, QString>& headings, Outcome* outcome)
{
    *outcome = Outcome();
    const SourceDef* table = Schema::source(tableName);
    if (!table || !tables().contains(table->name))
        return Status::failure(
            QStringLiteral("不能导入到“%1”：只能导入 mang（员工）、gz（工资）或 zgjl（培训）。").arg(tableName));
    if (csv.records.isEmpty())
        return Status::failure(QStringLiteral("文件是空的，没有标题行。"));

    const QStringList columns
        = columnsOfHeadings(*table, csv.records.first().fields, headings, &outcome->ignoredHeadings);
    QStringList stored; // the columns written, in the order of their headings
    for (const QString& c : columns) {
        if (c.isEmpty())
            continue;
        if (stored.contains(c))
            return Status::failure(QStringLiteral("标题行中有两栏都是“%1”。").arg(c));
        stored << c;
    }
    if (!stored.contains(kEmployeeNo))
        return Status::failure(QStringLiteral("标题行中没有“员工编号”一栏。"));

    // The checks against stored rows and the writes see the same rows.
    Transaction transaction(db, Transaction::Mode::Immediate);
    if (Status begun = transaction.begun(); !begun)
        return begun;
    QStringList locked = { QStringLiteral("mang") };
    if (table->name != locked.first())
        locked << table->name;
    if (Status excluded = Engine::of(db).excludeWriters(db, locked); !excluded)
        return excluded;
    const Result<QSet<QString>> storedNumbers = storedEmployeeNumbers(db);
    if (!storedNumbers)
        return storedNumbers.status();
    const bool employees = table->name == QLatin1String("mang");
    QSet<QString> numbersInFile;
    QVector<QVariantList> rows;
    for (qsizetype r = 1; r < csv.records.size(); ++r) {
        const CsvFile::Record& record = csv.records.at(r);
        const QString where = QStringLiteral("第 %1 行").arg(record.line);
        const auto refuse = [&](const QString& column, const QString& value, const QString& reason) {
            outcome->refused << Refusal { table->name, where, column, value, reason };
        };
        for (qsizetype f = columns.size(); f < record.fields.size(); ++f)
            if (!record.fields.at(f).isEmpty()) {
                refuse({}, record.fields.at(f), QStringLiteral("这一行的栏目比标题行多。"));
                break;
            }
        QVariantList row;
        QString number;
        for (int i = 0; i < columns.size(); ++i) {
            if (columns.at(i).isEmpty())
                continue;
            const ColumnDef& column = *table->column(columns.at(i));
            const QString text = i < record.fields.size() ? record.fields.at(i) : QString();
            if (column.name == kEmployeeNo)
                number = text;
            QString problem = EmployeeRules::valueProblem(column, text);
            if (problem.isEmpty())
                problem = Engine::of(db).unstorableText(text);
            if (!problem.isEmpty()) {
                refuse(column.name, text, problem);
                row << QVariant();
                continue;
            }
            row << Values::toStored(column, text).valueOr(QVariant());
        }
        if (EmployeeRules::employeeNoProblem(number).isEmpty()) {
            const QString key = number.toLower();
            const bool stored = storedNumbers->contains(key);
            if (employees && stored)
                refuse(kEmployeeNo, number, QStringLiteral("已经有这个员工编号的员工了。"));
            else if (employees && numbersInFile.contains(key))
                refuse(kEmployeeNo, number, QStringLiteral("文件中前面已有这个员工编号。"));
            else if (!employees && !stored)
                refuse(kEmployeeNo, number, QStringLiteral("没有这个员工编号的员工（请先导入或添加员工）。"));
            numbersInFile.insert(key);
        }
        rows << row;
    }
    if (!outcome->refused.isEmpty())
        return Status::success(); // nothing is written; the transaction is rolled back
    if (Status written = RowBatch::insert(db, *table, stored, rows); !written)
        return written;
    if (Status committed = transaction.commit(); !committed)
        return committed;
    outcome->stored = int(rows.size());
    return Status::success();
}

} // namespace CsvImport
