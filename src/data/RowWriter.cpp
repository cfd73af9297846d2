#include "RowWriter.h"

#include "Engine.h"
#include "ErrorWords.h"
#include "Transaction.h"
#include "Values.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

const QString kRowGone
    = QStringLiteral("%1已被删除，或已在别处被修改。%2，看到现在的内容后再试（没有保存的输入会放弃，请先记下）。");

Status databaseFailure(const QSqlDatabase& db, const QString& what, const QSqlQuery& query)
{
    return Status::failure(QStringLiteral("%1：%2").arg(what, Engine::of(db).describe(query.lastError())));
}

} // namespace

// db and target are held by reference and must outlive the writer; the column list is copied.
RowWriter::RowWriter(QSqlDatabase& db, const SourceDef& target, const QStringList& columns)
    : m_db(db)
    , m_target(target)
    , m_columns(columns)
{
}

ColumnDef RowWriter::columnAt(int column) const
{
    const ColumnDef* def = m_target.column(m_columns.at(column));
    return def ? *def : ColumnDef { m_columns.at(column), ColumnType::Text };
}

// The condition that names a stored row. A table whose key is SQLite's rowid may give a deleted
// row's number to the next new row, so the row must also still hold the values it was read with;
// otherwise another screen's stale row would change a different employee.
QString RowWriter::rowMatch(Key key, const Row* read, QVariantList* values) const
{
    QString where = m_target.keyColumn + QStringLiteral(" = ?");
    values->append(key);
    // On a server several clerks write the same rows at once: every table's row must still hold
    // what this clerk read, so that nobody's store overwrites another's unseen.
    const bool byRowid = m_target.keyColumn.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0;
    const bool sharedTable = Engine::of(m_db).storesCheckWholeRows()
        && (Schema::requiredTables().contains(m_target.name, Qt::CaseInsensitive) || !m_target.storedIn.isEmpty());
    if (!byRowid && !sharedTable)
        return where;
    // Through a stored query, the row's own columns: the employee's joined to it are another row's.
    const SourceDef& own = m_target.ownTable();
    for (int c = 0; read && c < m_columns.size(); ++c) {
        if (!m_target.column(m_columns.at(c)) || !own.column(m_columns.at(c)))
            continue;
        where += QStringLiteral(" AND ") + Engine::of(m_db).sameAs(Engine::of(m_db).quoted(m_columns.at(c)));
        values->append(read->at(c));
    }
    return where;
}

// The record a message names: by its employee number where it has one, else by its first column
// (a department's or an account's name).
QString RowWriter::recordName(const Row* read) const
{
    const QString words = m_target.recordWords.isEmpty() ? QStringLiteral("记录") : m_target.recordWords;
    const QString employeeNo = QStringLiteral("员工编号");
    const SourceDef& own = m_target.ownTable();
    const QString naming = own.column(employeeNo) ? employeeNo : own.columns.value(0).name;
    const int at = int(m_columns.indexOf(naming));
    const QString name = read && at >= 0 ? read->at(at).toString() : QString();
    if (name.isEmpty())
        return QStringLiteral("这条%1").arg(words);
    if (naming == employeeNo)
        return QStringLiteral("员工编号为“%1”的这条%2").arg(name, words);
    return QStringLiteral("%1“%2”").arg(words, name);
}

// A stored query's triggers change no row count, so whether its row still exists is asked; a
// question the database cannot answer is its failure, not a row gone.
Result<bool> RowWriter::rowStillThere(Key key) const
{
    if (m_target.storedIn.isEmpty())
        return true;
    return rowExists(key);
}

Result<bool> RowWriter::rowExists(Key key) const
{
    QSqlQuery query(m_db);
    if (!query.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?")
                           .arg(Engine::of(m_db).quoted(m_target.name), m_target.keyColumn)))
        return databaseFailure(m_db, QStringLiteral("保存失败"), query);
    query.addBindValue(key);
    if (!query.exec())
        return databaseFailure(m_db, QStringLiteral("保存失败"), query);
    const bool found = query.next();
    query.finish();
    return found;
}

// A row that no longer holds what was read; whether it is gone altogether is noted for the caller.
Status RowWriter::refused(const Edit& edit)
{
    const Result<bool> exists = rowExists(edit.key);
    m_rowGone = exists && !*exists;
    return Status::failure(QStringLiteral("保存失败：%1").arg(kRowGone.arg(recordName(edit.read), m_staleRowAdvice)));
}

Result<RowWriter::Key> RowWriter::write(const Edit& edit)
{
    QStringList names;
    QVariantList values;
    QList<int> order = edit.texts.keys();
    std::sort(order.begin(), order.end());
    for (int c : order) {
        const ColumnDef column = columnAt(c);
        const Result<QVariant> stored = Values::toStored(column, edit.texts.value(c));
        if (!stored)
            return stored.status();
        if (const QString why = Engine::of(m_db).unstorableText(stored->toString()); !why.isEmpty())
            return Status::failure(
                QStringLiteral("保存失败：%1的“%2”%3。请删去这个字符（可以重新输入这一栏）后再保存。")
                    .arg(recordName(edit.read), column.name, why));
        names << Engine::of(m_db).quoted(column.name);
        values << *stored;
    }

    QSqlQuery query(m_db);
    const QString table = Engine::of(m_db).quoted(m_target.name);
    bool prepared = false;
    if (edit.isNew) {
        QStringList marks;
        marks.fill(QStringLiteral("?"), names.size());
        prepared = query.prepare(names.isEmpty()
                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(", "), marks.join(", ")));
    } else {
        const Result<bool> there = rowStillThere(edit.key);
        if (!there)
            return there.status();
        if (!*there)
            return refused(edit);
        QStringList assignments;
        for (const QString& n : names)
            assignments << n + QStringLiteral(" = ?");
        prepared = query.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                     .arg(table, assignments.join(", "), rowMatch(edit.key, edit.read, &values)));
    }
    // A statement the server could not prepare would run as an empty one and hide why.
    if (!prepared)
        return databaseFailure(m_db, QStringLiteral("保存失败"), query);
    for (const QVariant& v : values)
        query.addBindValue(v);
    if (!query.exec())
        return databaseFailure(m_db, QStringLiteral("保存失败"), query);
    const bool counted = m_target.storedIn.isEmpty() || Engine::of(m_db).countsRowsThroughTriggers();
    if (!edit.isNew && counted && query.numRowsAffected() == 0)
        return refused(edit);
    Key newKey = edit.key;
    if (edit.isNew) {
        const QVariant given = Engine::of(m_db).lastInsertKey(m_db, query, m_target);
        if (!given.isValid())
            return Status::failure(QStringLiteral("保存失败：%1").arg(ErrorWords::failed(QString())));
        newKey = given.toLongLong();
    }
    query.finish();
    return newKey;
}

Result<QVector<RowWriter::Key>> RowWriter::store(const QVector<Edit>& rows)
{
    Transaction transaction(m_db);
    if (Status begun = transaction.begun(); !begun)
        return Status::failure(QStringLiteral("保存失败：%1").arg(begun.description()));
    QVector<Key> written;
    m_deletedEdit.reset();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        m_rowGone = false;
        const Result<Key> key = write(rows.at(i));
        if (!key) {
            if (m_rowGone)
                m_deletedEdit = int(i);
            return key.status();
        }
        written.append(*key);
    }
    if (Status committed = transaction.commit(); !committed) {
        // A server that still answers refused the COMMIT; one that is gone may have done it.
        m_commitAnswerLost = !Engine::of(m_db).stillConnected(m_db);
        m_keysWritten = written;
        return Status::failure(QStringLiteral("保存失败：%1").arg(committed.description()));
    }
    return written;
}

Status RowWriter::remove(Key key, const Row* read)
{
    QVariantList values;
    QSqlQuery query(m_db);
    if (!query.prepare(QStringLiteral("DELETE FROM %1 WHERE %2")
                           .arg(Engine::of(m_db).quoted(m_target.name), rowMatch(key, read, &values))))
        return databaseFailure(m_db, QStringLiteral("删除失败"), query);
    for (const QVariant& v : values)
        query.addBindValue(v);
    if (!query.exec())
        return databaseFailure(m_db, QStringLiteral("删除失败"), query);
    const bool counted = m_target.storedIn.isEmpty() || Engine::of(m_db).countsRowsThroughTriggers();
    if (counted && query.numRowsAffected() == 0)
        return Status::failure(QStringLiteral("删除失败：%1").arg(kRowGone.arg(recordName(read), m_staleRowAdvice)));
    return Status::success();
}

// read is a copy, so the caller's row stays as it was; it must be long enough for the column
// numbers in texts. A text that does not convert leaves the value read in place, without an error.
RowWriter::Row RowWriter::storedValues(const QHash<int, QString>& texts, Row read) const
{
    for (auto it = texts.constBegin(); it != texts.constEnd(); ++it) {
        if (const Result<QVariant> stored = Values::toStored(columnAt(it.key()), it.value()))
            read[it.key()] = *stored;
    }
    return read;
}
