#include "JetImport.h"

#include "RowBatch.h"
#include "Values.h"

#include <QTime>

#include <cmath>

namespace {

const QString kEmployeeNo = QStringLiteral("员工编号");
const QString kRemarks = QStringLiteral("备注");

// A Jet date: whole days from 1899-12-30 (negative before), the fraction's size the time of day.
bool splitDate(double stored, QDate* date, int* seconds)
{
    if (!std::isfinite(stored) || std::fabs(stored) > 3.0e6)
        return false;
    double days = std::trunc(stored);
    qint64 s = std::llround(std::fabs(stored - days) * 86400.0);
    if (s >= 86400) {
        s -= 86400;
        days += 1;
    }
    *date = QDate(1899, 12, 30).addDays(qint64(days));
    *seconds = int(s);
    return date->isValid() && date->year() >= 1 && date->year() <= 9999;
}

// A decimal's digits without the zeros after its point that say nothing ("1234.5000" → "1234.5").
QString plainDecimal(QString digits)
{
    if (digits.contains(u'.')) {
        while (digits.endsWith(u'0'))
            digits.chop(1);
        if (digits.endsWith(u'.'))
            digits.chop(1);
    }
    return digits;
}

int indexOf(const SourceDef& table, const QString& column)
{
    for (int i = 0; i < table.columns.size(); ++i)
        if (table.columns.at(i).name == column)
            return i;
    return -1;
}

// A value as a refusal shows it.
QString shown(const Jet::Value& value)
{
    switch (value.kind) {
    case Jet::Value::Text:
    case Jet::Value::Decimal:
        return value.text;
    case Jet::Value::Integer:
    case Jet::Value::Boolean:
        return QString::number(value.integer);
    case Jet::Value::Real:
        return QString::number(value.real, 'g', 15);
    case Jet::Value::DateTime:
        return QStringLiteral("日期值 %1").arg(value.real, 0, 'g', 17);
    case Jet::Value::Binary:
        return QStringLiteral("（二进制数据）");
    case Jet::Value::Null:
        break;
    }
    return {};
}

JetImport::Converted refused(const QString& why) { return { QVariant(), why, QString() }; }

JetImport::Converted fromText(const QString& text, const ColumnDef& column)
{
    const Result<QVariant> stored = Values::toStored(column, text);
    if (!stored)
        return refused(stored.description());
    return { *stored, QString(), QString() };
}

} // namespace

namespace JetImport {

Converted convert(const Jet::Value& value, const ColumnDef& column)
{
    using V = Jet::Value;
    if (value.kind == V::Null)
        return {};
    if (value.kind == V::Binary)
        return refused(QStringLiteral("这是二进制数据（OLE 对象、二进制或 GUID），或超过 1 MB 的备注，不能转换。"));
    QString text; // the value as our text columns keep it
    switch (value.kind) {
    case V::Text:
        text = value.text;
        break;
    case V::Integer:
    case V::Boolean:
        text = QString::number(value.integer);
        break;
    case V::Decimal:
        text = plainDecimal(value.text);
        break;
    case V::Real:
        text = QString::number(value.real, 'g', 15);
        break;
    case V::DateTime: {
        QDate date;
        int seconds = 0;
        if (!splitDate(value.real, &date, &seconds))
            return refused(QStringLiteral("日期值 %1 不在公元 1 年到 9999 年之间。").arg(value.real, 0, 'g', 17));
        if (column.type == ColumnType::Number || column.type == ColumnType::AutoNumber)
            return refused(QStringLiteral("这是日期 %1，不是数字。").arg(Values::dateText(date)));
        const QString time = seconds ? QTime(0, 0).addSecs(seconds).toString(QStringLiteral("HH:mm:ss")) : QString();
        if (column.type == ColumnType::Date)
            return { Values::dateText(date), QString(), time };
        return { Values::dateText(date) + (time.isEmpty() ? QString() : u' ' + time), QString(), QString() };
    }
    case V::Null:
    case V::Binary:
        break;
    }
    if (column.type == ColumnType::Text)
        return { text.isEmpty() ? QVariant() : QVariant(text), QString(), QString() };
    if (column.type == ColumnType::AutoNumber) {
        bool ok = false;
        const qint64 key = text.toLongLong(&ok);
        if (!ok || key <= 0)
            return refused(QStringLiteral("“%1”不是编号（应当是正整数）。").arg(text));
        return { key, QString(), QString() };
    }
    return fromText(text, column); // a number as a number, a date written as text as a date
}

Row convertRow(const SourceDef& table, const QVector<int>& from, const QVector<Jet::Value>& source, int number)
{
    Row row;
    QStringList times;
    for (int c = 0; c < table.columns.size(); ++c) {
        const ColumnDef& column = table.columns.at(c);
        const Jet::Value value = from[c] < 0 ? Jet::Value() : source.at(from[c]);
        const Converted converted = convert(value, column);
        row.values << converted.value;
        if (!converted.refusal.isEmpty())
            row.refused << Refusal { table.name, QString(), column.name, shown(value), converted.refusal };
        if (!converted.timeOfDay.isEmpty())
            times << QStringLiteral("导入时%1 %2 带有时刻 %3。")
                         .arg(column.name, converted.value.toString(), converted.timeOfDay);
    }
    const int employeeNo = indexOf(table, kEmployeeNo);
    const QString employee = employeeNo >= 0 ? row.values.at(employeeNo).toString() : QString();
    const QString where = employee.isEmpty() ? QStringLiteral("第 %1 行").arg(number)
                                             : QStringLiteral("员工编号 %1（第 %2 行）").arg(employee).arg(number);
    for (Refusal& refusal : row.refused)
        refusal.row = where;
    if (const int at = indexOf(table, kRemarks); !times.isEmpty() && at >= 0) {
        const QString before = row.values.at(at).toString();
        row.values[at] = (before.isEmpty() ? QString() : before + u'\n') + times.join(u'\n');
        row.timesKept = int(times.size());
    }
    return row;
}

Outcome read(const Jet::File& file, const Jet::Map& map)
{
    Outcome outcome;
    const QStringList present = file.tables();
    for (const QString& name : Schema::requiredTables()) {
        const SourceDef& def = *Schema::source(name);
        TableRows ours { def.name, {}, {} };
        for (const ColumnDef& c : def.columns)
            ours.columns << c.name;
        const QString sourceName = map.table(def.name);
        if (sourceName.isEmpty()) {
            outcome.tables << ours;
            continue;
        }
        const auto refuseTable = [&](const QString& column, const QString& why) {
            outcome.refused << Refusal { def.name, QString(), column, QString(), why };
        };
        const auto found = std::find_if(present.begin(), present.end(),
            [&](const QString& t) { return t.compare(sourceName, Qt::CaseInsensitive) == 0; });
        if (found == present.end()) {
            refuseTable({}, QStringLiteral("源文件中没有表“%1”。").arg(sourceName));
            continue;
        }
        const Result<Jet::Table> source = file.read(*found);
        if (!source) {
            refuseTable({}, source.description());
            continue;
        }
        // Each of our columns' index in the source row, -1 when not in the source.
        QVector<int> from;
        for (const ColumnDef& c : def.columns) {
            const QString wanted = map.column(def.name, c.name);
            int index = -1;
            for (int i = 0; i < source->columns.size() && !wanted.isEmpty(); ++i)
                if (source->columns.at(i).compare(wanted, Qt::CaseInsensitive) == 0)
                    index = i;
            if (!wanted.isEmpty() && index < 0)
                refuseTable(c.name, QStringLiteral("源文件的表“%1”中没有列“%2”。").arg(source->name, wanted));
            from << index;
        }
        for (int r = 0; r < source->rows.size(); ++r) {
            Row row = convertRow(def, from, source->rows.at(r), r + 1);
            outcome.refused += row.refused;
            outcome.timesKept += row.timesKept;
            ours.rows << row.values;
        }
        outcome.tables << ours;
    }
    return outcome;
}

Status write(QSqlDatabase& db, const QList<TableRows>& tables)
{
    for (const TableRows& t : tables)
        if (!t.rows.isEmpty())
            if (Status written = RowBatch::insert(db, *Schema::source(t.table), t.columns, t.rows); !written)
                return written;
    return Status::success();
}

} // namespace JetImport
