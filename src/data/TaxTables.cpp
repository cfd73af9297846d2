#include "TaxTables.h"

#include "Engine.h"
#include "Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace {

// Plain SQL both engines take alike: names compared exactly, amounts in yuan as doubles.
const QStringList kCreate = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS tax_scale (name TEXT PRIMARY KEY, applies_from TEXT NOT NULL, "
                   "method TEXT NOT NULL, deduction DOUBLE PRECISION NOT NULL)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS tax_bracket (scale TEXT NOT NULL, position INTEGER NOT NULL, "
                   "upper_bound DOUBLE PRECISION, rate DOUBLE PRECISION NOT NULL, "
                   "quick_deduction DOUBLE PRECISION NOT NULL, PRIMARY KEY (scale, position))"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS tax_choice (from_month TEXT PRIMARY KEY, scale TEXT NOT NULL)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS tax_deduction (id INTEGER PRIMARY KEY, employee TEXT NOT NULL, "
                   "kind TEXT NOT NULL, monthly_amount DOUBLE PRECISION NOT NULL, from_month TEXT NOT NULL, "
                   "to_month TEXT)"),
};

// Each table's columns in the order the copy reads and writes them.
const QList<QPair<QString, QString>> kColumns = {
    { QStringLiteral("tax_scale"), QStringLiteral("name, applies_from, method, deduction") },
    { QStringLiteral("tax_bracket"), QStringLiteral("scale, position, upper_bound, rate, quick_deduction") },
    { QStringLiteral("tax_choice"), QStringLiteral("from_month, scale") },
    { QStringLiteral("tax_deduction"), QStringLiteral("id, employee, kind, monthly_amount, from_month, to_month") },
};

Status failure(QSqlDatabase& db, const QSqlQuery& query)
{
    return Status::failure(Engine::of(db).describe(query.lastError()));
}

QVariant yuan(qint64 fen) { return double(fen) / 100.0; }
qint64 fenOf(const QVariant& value) { return std::llround(value.toDouble() * 100.0); }
std::optional<qint64> optionalFen(const QVariant& value)
{
    return value.isNull() || value.toString().trimmed().isEmpty() ? std::nullopt : std::optional<qint64>(fenOf(value));
}

// Runs a statement with bound values; the query is left on its rows.
bool run(QSqlQuery& query, const QString& sql, const QVariantList& values = {})
{
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return false;
    for (const QVariant& v : values)
        query.addBindValue(v);
    return query.exec();
}

Status insertScale(QSqlDatabase& db, const TaxScale& scale)
{
    QSqlQuery query(db);
    if (!run(query, QStringLiteral("INSERT INTO tax_scale (name, applies_from, method, deduction) VALUES (?, ?, ?, ?)"),
            { scale.name, scale.from.text(), TaxScales::methodWord(scale.method), yuan(scale.deductionFen) }))
        return failure(db, query);
    for (int i = 0; i < scale.brackets.size(); ++i) {
        const TaxBracket& b = scale.brackets.at(i);
        if (!run(query,
                QStringLiteral("INSERT INTO tax_bracket (scale, position, upper_bound, rate, quick_deduction) "
                               "VALUES (?, ?, ?, ?, ?)"),
                { scale.name, i + 1, b.upperFen ? yuan(*b.upperFen) : QVariant(QMetaType(QMetaType::Double)),
                    b.ratePercent, yuan(b.quickDeductionFen) }))
            return failure(db, query);
    }
    return Status::success();
}

Status insertMissingShipped(QSqlDatabase& db)
{
    for (const TaxScale& scale : TaxScales::shipped()) {
        QSqlQuery query(db);
        if (!run(query, QStringLiteral("SELECT count(*) FROM tax_scale WHERE name = ?"), { scale.name })
            || !query.next())
            return failure(db, query);
        if (query.value(0).toInt() > 0)
            continue;
        query.finish();
        if (Status inserted = insertScale(db, scale); !inserted)
            return inserted;
    }
    return Status::success();
}

Result<QList<TaxScale>> readScales(QSqlDatabase& db, const QString& condition, const QVariantList& values)
{
    QSqlQuery query(db);
    if (!run(query,
            QStringLiteral("SELECT s.name, s.applies_from, s.method, s.deduction, b.upper_bound, b.rate, "
                           "b.quick_deduction FROM tax_scale AS s LEFT JOIN tax_bracket AS b ON b.scale = s.name %1 "
                           "ORDER BY s.applies_from, s.name, b.position")
                .arg(condition),
            values))
        return failure(db, query);
    QList<TaxScale> scales;
    while (query.next()) {
        const QString name = query.value(0).toString();
        if (scales.isEmpty() || scales.last().name != name) {
            TaxScale scale;
            scale.name = name;
            scale.from = readIsoMonth(query.value(1).toString()).value_or(PayMonth { 1900, 1 });
            scale.method
                = query.value(2).toString() == QLatin1String("cumulative") ? TaxMethod::Cumulative : TaxMethod::Monthly;
            scale.deductionFen = fenOf(query.value(3));
            scales << scale;
        }
        if (query.isNull(5))
            continue;
        TaxBracket bracket;
        if (!query.isNull(4))
            bracket.upperFen = fenOf(query.value(4));
        bracket.ratePercent = query.value(5).toDouble();
        bracket.quickDeductionFen = fenOf(query.value(6));
        scales.last().brackets << bracket;
    }
    if (query.lastError().isValid())
        return failure(db, query);
    return scales;
}

} // namespace

namespace TaxTables {

QStringList createStatements() { return kCreate; }

QStringList tableNames()
{
    QStringList names;
    for (const auto& table : kColumns)
        names << table.first;
    return names;
}

Status create(QSqlDatabase& db)
{
    QSqlQuery query(db);
    for (const QString& statement : kCreate)
        if (!query.exec(statement))
            return failure(db, query);
    return insertMissingShipped(db);
}

Result<bool> present(QSqlDatabase& db)
{
    const QStringList tables = db.tables();
    const auto has = [&](const QString& wanted) {
        return std::any_of(tables.begin(), tables.end(), [&](const QString& t) {
            return t.compare(wanted, Qt::CaseInsensitive) == 0 || t.endsWith('.' + wanted, Qt::CaseInsensitive);
        });
    };
    // Qt lists no table at all when it cannot read the list: that is no older database.
    if (!has(QStringLiteral("mang")))
        return Status::failure(db.lastError().isValid() ? Engine::of(db).describe(db.lastError())
                                                        : QStringLiteral("无法读取数据库中有哪些表"));
    const QStringList ours = tableNames();
    return std::all_of(ours.begin(), ours.end(), has);
}

Status ensure(QSqlDatabase& db)
{
    // Nothing written when nothing is missing: the database may be open for reading only.
    const Result<bool> there = present(db);
    if (!there)
        return there.status();
    if (*there) {
        const Result<QList<TaxScale>> stored = scales(db);
        if (!stored)
            return stored.status();
        const bool complete = std::all_of(
            TaxScales::shipped().begin(), TaxScales::shipped().end(), [&](const TaxScale& s) {
                return std::any_of(stored->begin(), stored->end(), [&](const TaxScale& t) { return t.name == s.name; });
            });
        if (complete)
            return Status::success();
    }
    Transaction transaction(db, Transaction::Mode::Immediate);
    if (Status begun = transaction.begun(); !begun)
        return begun;
    if (Status made = create(db); !made)
        return made;
    return transaction.commit();
}

Status copy(QSqlDatabase& from, QSqlDatabase& to)
{
    QSqlQuery write(to);
    for (const QString& statement : kCreate)
        if (!write.exec(statement))
            return failure(to, write);
    for (const auto& table : kColumns)
        if (!write.exec(QStringLiteral("DELETE FROM %1").arg(table.first)))
            return failure(to, write);
    const Result<bool> there = present(from);
    if (!there)
        return there.status();
    if (!*there)
        return insertMissingShipped(to);
    for (const auto& [name, columns] : kColumns) {
        QSqlQuery read(from);
        if (!run(read, QStringLiteral("SELECT %1 FROM %2").arg(columns, name)))
            return failure(from, read);
        const int count = int(columns.count(',')) + 1;
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(name, columns, QStringList(count, QStringLiteral("?")).join(", "));
        while (read.next()) {
            QVariantList values;
            for (int c = 0; c < count; ++c)
                values << read.value(c);
            if (!run(write, insert, values))
                return failure(to, write);
        }
        if (read.lastError().isValid())
            return failure(from, read);
    }
    return Status::success();
}

Result<QList<TaxScale>> scales(QSqlDatabase& db) { return readScales(db, {}, {}); }

Result<std::optional<TaxScale>> scale(QSqlDatabase& db, const QString& name)
{
    const Result<QList<TaxScale>> found = readScales(db, QStringLiteral("WHERE s.name = ?"), { name });
    if (!found)
        return found.status();
    return found->isEmpty() ? std::optional<TaxScale>() : std::optional<TaxScale>(found->first());
}

Status addScales(QSqlDatabase& db, const QList<TaxScale>& scales)
{
    Transaction transaction(db, Transaction::Mode::Immediate);
    if (Status begun = transaction.begun(); !begun)
        return begun;
    for (const TaxScale& scale : scales) {
        const Result<std::optional<TaxScale>> existing = TaxTables::scale(db, scale.name);
        if (!existing)
            return existing.status();
        if (existing->has_value())
            return Status::failure(QStringLiteral("已经有名为“%1”的税率表。").arg(scale.name));
        if (Status inserted = insertScale(db, scale); !inserted)
            return inserted;
    }
    return transaction.commit();
}

Result<QList<TaxChoice>> choices(QSqlDatabase& db)
{
    QSqlQuery query(db);
    if (!run(query, QStringLiteral("SELECT from_month, scale FROM tax_choice ORDER BY from_month")))
        return failure(db, query);
    QList<TaxChoice> found;
    while (query.next())
        if (const std::optional<PayMonth> month = readIsoMonth(query.value(0).toString()))
            found << TaxChoice { *month, query.value(1).toString() };
    if (query.lastError().isValid())
        return failure(db, query);
    return found;
}

Status choose(QSqlDatabase& db, const QString& name, const PayMonth& from)
{
    Transaction transaction(db, Transaction::Mode::Immediate);
    if (Status begun = transaction.begun(); !begun)
        return begun;
    if (name != TaxScales::kBuiltIn) {
        const Result<std::optional<TaxScale>> existing = scale(db, name);
        if (!existing)
            return existing.status();
        if (!existing->has_value())
            return Status::failure(
                QStringLiteral("没有名为“%1”的税率表。personnel-admin tax list 列出所有税率表。").arg(name));
    }
    QSqlQuery query(db);
    if (!run(query, QStringLiteral("DELETE FROM tax_choice WHERE from_month = ?"), { from.text() }))
        return failure(db, query);
    if (!run(query, QStringLiteral("INSERT INTO tax_choice (from_month, scale) VALUES (?, ?)"), { from.text(), name }))
        return failure(db, query);
    return transaction.commit();
}

Result<AppliedScale> scaleFor(QSqlDatabase& db, const PayMonth& month)
{
    const Result<bool> there = present(db);
    if (!there)
        return there.status();
    if (!*there)
        return AppliedScale {};
    const Result<QList<TaxChoice>> all = choices(db);
    if (!all)
        return all.status();
    std::optional<TaxChoice> applying;
    for (const TaxChoice& choice : *all) {
        if (!(choice.from <= month))
            break;
        // The same scale chosen again goes on from its first choice: a cumulative year is not cut.
        if (!applying || applying->scale != choice.scale)
            applying = choice;
    }
    if (!applying || applying->scale == TaxScales::kBuiltIn)
        return AppliedScale {};
    const Result<std::optional<TaxScale>> found = scale(db, applying->scale);
    if (!found)
        return found.status();
    if (!found->has_value())
        return Status::failure(QStringLiteral("从%1起选用的税率表“%2”在数据库中找不到了。请管理员用 personnel-admin "
                                              "tax use 重新选择税率表。")
                                   .arg(applying->from.shown(), applying->scale));
    return AppliedScale { **found, applying->from };
}

Result<QList<TaxDeduction>> deductions(QSqlDatabase& db, const QString& employee)
{
    QSqlQuery query(db);
    const QString sql = QStringLiteral("SELECT id, employee, kind, monthly_amount, from_month, to_month FROM "
                                       "tax_deduction %1 ORDER BY employee, from_month, id")
                            .arg(employee.isEmpty() ? QString() : QStringLiteral("WHERE lower(employee) = lower(?)"));
    if (!run(query, sql, employee.isEmpty() ? QVariantList() : QVariantList { employee }))
        return failure(db, query);
    QList<TaxDeduction> found;
    while (query.next()) {
        TaxDeduction d;
        d.id = query.value(0).toLongLong();
        d.employee = query.value(1).toString();
        d.kind = query.value(2).toString();
        d.monthlyFen = fenOf(query.value(3));
        d.from = readIsoMonth(query.value(4).toString()).value_or(PayMonth { 1900, 1 });
        d.to = readIsoMonth(query.value(5).toString());
        found << d;
    }
    if (query.lastError().isValid())
        return failure(db, query);
    return found;
}

Result<qint64> addDeduction(QSqlDatabase& db, const TaxDeduction& deduction)
{
    Transaction transaction(db, Transaction::Mode::Immediate);
    if (Status begun = transaction.begun(); !begun)
        return begun;
    QSqlQuery query(db);
    if (!run(query, QStringLiteral("SELECT count(*) FROM mang WHERE \"员工编号\" = ?"), { deduction.employee })
        || !query.next())
        return failure(db, query);
    if (query.value(0).toInt() == 0)
        return Status::failure(QStringLiteral("没有员工编号为“%1”的员工，没有添加。").arg(deduction.employee));
    if (!run(query, QStringLiteral("SELECT coalesce(max(id), 0) + 1 FROM tax_deduction")) || !query.next())
        return failure(db, query);
    const qint64 id = query.value(0).toLongLong();
    query.finish();
    if (!run(query,
            QStringLiteral("INSERT INTO tax_deduction (id, employee, kind, monthly_amount, from_month, to_month) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            { id, deduction.employee, deduction.kind, yuan(deduction.monthlyFen), deduction.from.text(),
                deduction.to ? QVariant(deduction.to->text()) : QVariant(QMetaType(QMetaType::QString)) }))
        return failure(db, query);
    if (Status committed = transaction.commit(); !committed)
        return committed;
    return id;
}

Status removeDeduction(QSqlDatabase& db, qint64 id)
{
    QSqlQuery query(db);
    if (!run(query, QStringLiteral("DELETE FROM tax_deduction WHERE id = ?"), { id }))
        return failure(db, query);
    if (query.numRowsAffected() == 0)
        return Status::failure(QStringLiteral("没有编号为 %1 的专项附加扣除。").arg(id));
    return Status::success();
}

Result<QList<EarlierWage>> wagesOfYear(QSqlDatabase& db, const QString& employee, int year, const QVariant& excludedKey)
{
    QSqlQuery query(db);
    if (!run(query,
            QStringLiteral(
                "SELECT \"编号\", \"计发时间\", \"\u7A05前小计\", \"所得税\" FROM gz WHERE \"员工编号\" = ?"),
            { employee }))
        return failure(db, query);
    QList<EarlierWage> found;
    while (query.next()) {
        if (!excludedKey.isNull() && query.value(0).toLongLong() == excludedKey.toLongLong())
            continue;
        const std::optional<PayMonth> month = readPayMonth(query.value(1).toString());
        if (!month || month->year != year)
            continue;
        found << EarlierWage { *month, optionalFen(query.value(2)), optionalFen(query.value(3)) };
    }
    if (query.lastError().isValid())
        return failure(db, query);
    return found;
}

} // namespace TaxTables
