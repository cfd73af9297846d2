#include "SqliteDatabase.h"

#include "BatchInsert.h"

#include "ConnectionNames.h"
#include "LockWait.h"
#include "RecordSource.h"
#include "Schema.h"
#include "SqliteErrors.h"
#include "SqliteFile.h"
#include "SqliteSchema.h"
#include "TemporaryBeside.h"
#include "Transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>

using SqliteSchema::quote;

namespace {

// Rollback journal (SQLite's default), not WAL: between two statements the file alone is the
// whole database, so a byte copy of it is a complete backup.
QString connectOptions()
{
    return QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(LockWait::limit().count());
}

Status checkTables(const QString& path, QSqlDatabase& db)
{
    // One statement for the version, every table and its columns: one read lock, however busy the file is.
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec("SELECT v.user_version, lower(m.name), lower(c.name) FROM pragma_user_version AS v "
                    "LEFT JOIN (sqlite_master AS m JOIN pragma_table_info(m.name) AS c) ON m.type = 'table'"))
        return Status::failure(
            QStringLiteral("无法读取数据库文件“%1”：%2").arg(path, SqliteErrors::describe(query.lastError())));
    int version = 0;
    QHash<QString, QStringList> present; // table → its columns
    while (query.next()) {
        version = query.value(0).toInt();
        if (!query.isNull(1))
            present[query.value(1).toString()] << query.value(2).toString();
    }
    if (query.lastError().isValid())
        return Status::failure(
            QStringLiteral("无法读取数据库文件“%1”：%2").arg(path, SqliteErrors::describe(query.lastError())));
    // Before the tables: a newer version may have changed them.
    if (version > Schema::kSchemaVersion)
        return Status::failure(Schema::newerVersionMessage(path, version));
    QStringList missing;
    for (const QString& table : Schema::requiredTables())
        if (!present.contains(table))
            missing << table;
    if (!missing.isEmpty())
        return Status::failure(QStringLiteral("数据库文件“%1”中缺少本程序的表：%2。").arg(path, missing.join("、"))
            + SqliteFile::kCreateAdvice);

    // A table of ours without one of its columns would fail later in words nobody can act on.
    for (const QString& table : Schema::requiredTables()) {
        QStringList lacking;
        for (const ColumnDef& column : Schema::source(table)->columns)
            if (!present.value(table).contains(column.name.toLower()))
                lacking << column.name;
        if (!lacking.isEmpty())
            return Status::failure(QStringLiteral("数据库文件“%1”的表 %2 缺少列：%3。这个文件不是本程序的数据库，"
                                                  "或已被别的程序改动。")
                                       .arg(path, table, lacking.join("、"))
                + SqliteFile::kCreateAdvice);
    }
    return Status::success();
}

QSqlDatabase addConnection(const QString& path, bool create)
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", ConnectionNames::next(QStringLiteral("personnel")));
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    url.setQuery(create ? "mode=rwc" : "mode=rw");
    db.setDatabaseName(url.toString(QUrl::FullyEncoded));
    db.setConnectOptions(connectOptions());
    return db;
}

} // namespace

QString SqliteDatabase::quoted(const QString& name) const { return quote(name); }

QString SqliteDatabase::describe(const QSqlError& error) const { return SqliteErrors::describe(error); }

bool SqliteDatabase::takes(const QString&) const { return true; }

QString SqliteDatabase::sameAs(const QString& quotedColumn) const { return quotedColumn + QStringLiteral(" IS ?"); }

// A table is counted from its smallest index. A stored query is counted over its key alone, with
// LIMIT -1 keeping SQLite from flattening the subquery, so that it leaves out the join that only
// adds the employee's columns. SQLite counts a table from its smallest index only when nothing
// else is asked of the same statement.
void SqliteDatabase::addSizeStatements(RecordSource::Keyed& keyed, bool storedQuery) const
{
    const char* key = RecordSource::kKeyAlias;
    const QString keys = QStringLiteral("SELECT %1 FROM (%2) LIMIT -1").arg(key, keyed.unordered);
    keyed.count = storedQuery ? QStringLiteral("SELECT count(*) FROM (%1)").arg(keys)
                              : QStringLiteral("SELECT count(*) FROM (%1)").arg(keyed.unordered);
    keyed.largestKey = QStringLiteral("SELECT max(%1) FROM (%2)").arg(key, keyed.unordered);
    if (storedQuery && !keyed.parameters.isEmpty()) {
        // A condition on a stored query: one pass over its keys gives both; asked apart, the largest
        // key walks the join once more (three times as long over 200 000 training rows).
        keyed.sizes = QStringLiteral("SELECT count(*) AS __rows, max(%1) AS __largest FROM (%2)").arg(key, keys);
        keyed.sizesParameters = keyed.parameters;
    } else {
        keyed.sizes = QStringLiteral("SELECT (%1) AS __rows, (%2) AS __largest").arg(keyed.count, keyed.largestKey);
        keyed.sizesParameters = keyed.parameters + keyed.parameters;
    }
}

// A unary plus keeps SQLite from looking a term up in an index; the value is the same.
QString SqliteDatabase::unindexed(const QString& condition) const { return QStringLiteral("+(%1)").arg(condition); }

// Through a stored query's INSTEAD OF trigger lastInsertId is stale: the table's own sequence,
// read under the write lock the insert took, says which key it drew.
QVariant SqliteDatabase::lastInsertKey(QSqlDatabase& db, const QSqlQuery& query, const SourceDef& target) const
{
    if (target.storedIn.isEmpty())
        return query.lastInsertId();
    QSqlQuery sequence(db);
    sequence.prepare(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"));
    sequence.addBindValue(target.storedIn);
    if (!sequence.exec() || !sequence.next())
        return {};
    return sequence.value(0);
}

std::unique_ptr<RowStream> SqliteDatabase::writeRows(
    QSqlDatabase& db, const QString& quotedTable, const QStringList& quotedColumns, const QList<ColumnType>&) const
{
    const int rows = std::clamp(800 / std::max(1, int(quotedColumns.size())), 1, 50);
    return std::make_unique<BatchInsert>(db, quotedTable, quotedColumns, rows);
}

Result<QSqlDatabase> SqliteDatabase::open(const QString& path) const
{
    if (Status file = SqliteFile::checkBeforeOpen(path); !file)
        return file;
    QSqlDatabase db = addConnection(path, false);
    if (!db.open()) {
        const QString error = SqliteErrors::describe(db.lastError());
        ConnectionNames::remove(db);
        return Status::failure(QStringLiteral("无法打开数据库文件“%1”：%2").arg(path, error));
    }
    // Extended result codes tell a read-only folder and a moved file from a read-only file.
    const QVariant handle = db.driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        if (sqlite3* raw = *static_cast<sqlite3* const*>(handle.constData()))
            sqlite3_extended_result_codes(raw, 1);
    if (Status tables = checkTables(path, db); !tables) {
        ConnectionNames::remove(db);
        return tables;
    }
    // Deleted and replaced values (plain passwords, ID numbers) are overwritten in the file, not
    // just unlinked, whatever the SQLite build's default. After the check, whose statement loaded
    // the schema, so that it takes no second read lock.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA secure_delete = ON"));
    return db;
}

Status SqliteDatabase::createIn(const QString& emptyFile, const Fill& fill)
{
    Status status = Status::success();
    {
        QSqlDatabase db = addConnection(emptyFile, false);
        if (!db.open())
            status = Status::failure(SqliteErrors::describe(db.lastError()));
        else
            status = runAllOrNothing(db, SqliteSchema::statements(), fill);
        ConnectionNames::remove(db);
    }
    return status;
}

Status SqliteDatabase::create(const QString& path, const Fill& fill) const
{
    const QFileInfo target(path);
    if (target.exists() || target.isSymLink())
        return Status::failure(QStringLiteral("文件“%1”已经存在，不会覆盖它。").arg(target.absoluteFilePath()));
    // Made private to its owner: it holds ID numbers, addresses and password hashes. Sharing it
    // is a deliberate step (see README).
    TemporaryBeside temporary(target.absoluteFilePath());
    if (!temporary.status())
        return temporary.status();
    if (Status made = createIn(temporary.path(), fill); !made)
        return Status::failure(QStringLiteral("建立数据库“%1”失败：%2").arg(path, made.description()));
    return temporary.place(TemporaryBeside::Placement::NeverOverwrite);
}

// Backup and restore through SQLite's online backup, never by copying bytes of a file in use.
namespace {

sqlite3* handleOf(const QSqlDatabase& db)
{
    const QVariant handle = db.isValid() && db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

QSqlError errorOf(sqlite3* db, int code)
{
    const QString text = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    return QSqlError(QString(), text, QSqlError::ConnectionError, QString::number(code));
}

// One step copies every page under one write transaction of the destination; a lock held by
// another connection is waited for through the connections' busy timeout, as statements wait.
Status copyPages(sqlite3* to, sqlite3* from)
{
    if (!to || !from)
        return Status::failure(QStringLiteral("数据库连接不是 SQLite 连接。"));
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup)
        return Status::failure(SqliteErrors::describe(errorOf(to, sqlite3_errcode(to))));
    const int code = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (code == SQLITE_DONE && finished == SQLITE_OK)
        return Status::success();
    const int failure = code == SQLITE_DONE ? finished : code;
    return Status::failure(SqliteErrors::describe(errorOf(nullptr, failure)));
}

} // namespace

Status SqliteDatabase::checkIntegrity(QSqlDatabase& database) const
{
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("PRAGMA integrity_check")))
        return Status::failure(describe(query.lastError()));
    QStringList problems;
    while (query.next())
        problems << query.value(0).toString();
    if (problems == QStringList { QStringLiteral("ok") })
        return Status::success();
    if (problems.isEmpty())
        return Status::failure(QStringLiteral("无法检查数据库文件是否完整。"));
    return Status::failure(QStringLiteral("数据库文件不完整或已损坏（%1）").arg(problems.mid(0, 3).join("; ")));
}

Status SqliteDatabase::writeCopy(QSqlDatabase& source, const QString& path) const
{
    QSqlDatabase copy = addConnection(path, true);
    Status status = Status::success();
    if (!copy.open())
        status = Status::failure(describe(copy.lastError()));
    if (status)
        status = copyPages(handleOf(copy), handleOf(source));
    if (status)
        status = checkIntegrity(copy);
    ConnectionNames::remove(copy);
    return status;
}

Status SqliteDatabase::replaceContent(QSqlDatabase& destination, QSqlDatabase& file) const
{
    return copyPages(handleOf(destination), handleOf(file));
}

// Rows of another database file: what it is, what it defines besides our schema, what it holds.
namespace {

// Each table, view, trigger and index our schema makes, by kind and name, with its definition.
QHash<QString, QString> ourObjects()
{
    QHash<QString, QString> objects;
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", ConnectionNames::next(QStringLiteral("schema")));
    db.setDatabaseName(QStringLiteral(":memory:"));
    if (db.open()) {
        QSqlQuery query(db);
        for (const QString& statement : SqliteSchema::statements())
            query.exec(statement);
        query.exec(QStringLiteral("SELECT type, lower(name), sql FROM sqlite_master"));
        while (query.next())
            objects.insert(query.value(0).toString() + ' ' + query.value(1).toString(), query.value(2).toString());
    }
    ConnectionNames::remove(db);
    return objects;
}

QString kindWord(const QString& type)
{
    if (type == QLatin1String("table"))
        return QStringLiteral("表");
    if (type == QLatin1String("view"))
        return QStringLiteral("视图");
    if (type == QLatin1String("trigger"))
        return QStringLiteral("触发器");
    if (type == QLatin1String("index"))
        return QStringLiteral("索引");
    return type;
}

// The condition under which a value does not fit the column, and what the column holds.
QPair<QString, QString> misfit(const ColumnDef& column)
{
    const QString c = quote(column.name);
    switch (column.type) {
    case ColumnType::Number:
        return { QStringLiteral("typeof(%1) IN ('text', 'blob')").arg(c), QStringLiteral("数字") };
    case ColumnType::AutoNumber:
        return { QStringLiteral("typeof(%1) <> 'integer'").arg(c), QStringLiteral("整数编号") };
    case ColumnType::Date:
    case ColumnType::Text:
        break;
    }
    return { QStringLiteral("typeof(%1) = 'blob'").arg(c), QStringLiteral("文字") };
}

QString valueWords(const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("空值");
    if (value.typeId() == QMetaType::QByteArray)
        return QStringLiteral("%1 字节的二进制数据").arg(value.toByteArray().size());
    const QString text = value.toString();
    return QStringLiteral("文字“%1”").arg(text.size() > 20 ? text.left(20) + QStringLiteral("…") : text);
}

// Whether every value in our tables of the attached database schema is of a kind its column takes.
Status checkStoredValuesIn(QSqlDatabase& db, const QString& schema);

QString fileOf(const QSqlDatabase& db) { return QUrl(db.databaseName()).toLocalFile(); }

} // namespace

Result<qint64> SqliteDatabase::checkSource(const QString& path) const { return SqliteFile::checkSource(path); }

QStringList SqliteDatabase::foreignObjects(QSqlDatabase& db) const
{
    static const QHash<QString, QString> ours = ourObjects();
    QStringList foreign;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                              "ORDER BY rowid"));
    while (query.next()) {
        const QString type = query.value(0).toString();
        const QString key = type + ' ' + query.value(1).toString().toLower();
        const auto our = ours.constFind(key);
        if (our != ours.constEnd() && *our == query.value(2).toString())
            continue;
        QString words = kindWord(type) + ' ' + query.value(1).toString();
        if (our != ours.constEnd())
            words += QStringLiteral("（与本程序的定义不同）");
        foreign << words;
    }
    return foreign;
}

// The same rule as misfit(), on a value as Qt's driver reads it.
bool SqliteDatabase::fitsColumn(const QVariant& value, ColumnType type) const
{
    const int kind = value.typeId();
    switch (type) {
    case ColumnType::AutoNumber:
        return !value.isNull() && (kind == QMetaType::LongLong || kind == QMetaType::Int);
    case ColumnType::Number:
        return value.isNull() || (kind != QMetaType::QString && kind != QMetaType::QByteArray);
    case ColumnType::Date:
    case ColumnType::Text:
        break;
    }
    return value.isNull() || kind != QMetaType::QByteArray;
}

Status SqliteDatabase::checkStoredValues(QSqlDatabase& db) const
{
    return checkStoredValuesIn(db, QStringLiteral("main"));
}

namespace {

Status checkStoredValuesIn(QSqlDatabase& db, const QString& schema)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    for (const QString& name : Schema::requiredTables()) {
        const SourceDef& table = *Schema::source(name);
        QStringList counts;
        for (const ColumnDef& column : table.columns)
            counts << QStringLiteral("coalesce(sum(%1), 0)").arg(misfit(column).first);
        // One pass over each table, however many columns.
        const QString qualified = schema + '.' + quote(name);
        if (!query.exec(QStringLiteral("SELECT %1 FROM %2").arg(counts.join(", "), qualified)) || !query.next())
            return Status::failure(
                QStringLiteral("无法读取表 %1：%2").arg(name, SqliteErrors::describe(query.lastError())));
        for (int i = 0; i < table.columns.size(); ++i) {
            const qint64 wrong = query.value(i).toLongLong();
            if (wrong == 0)
                continue;
            const ColumnDef& column = table.columns.at(i);
            const auto [condition, holds] = misfit(column);
            QSqlQuery example(db);
            example.exec(
                QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 1").arg(quote(column.name), qualified, condition));
            const QString first = example.next() ? valueWords(example.value(0)) : QString();
            return Status::failure(
                QStringLiteral("表 %1 的列“%2”应是%3，却有 %4 个值不是（例如%5），本程序的这一列不能存放它们。")
                    .arg(name, column.name, holds)
                    .arg(wrong)
                    .arg(first));
        }
    }
    return Status::success();
}

} // namespace

Status SqliteDatabase::copyRowsIntoNewFile(QSqlDatabase& from, QSqlDatabase& destination) const
{
    const QString sourceFile = fileOf(from);
    QSqlQuery query(destination);
    // The indexes are filled row by row: with SQLite's usual 2 MB of cache they are read back from
    // the disk again and again.
    query.exec(QStringLiteral("PRAGMA cache_size = -65536"));
    QUrl source = QUrl::fromLocalFile(QFileInfo(sourceFile).absoluteFilePath());
    source.setQuery(QStringLiteral("mode=ro"));
    query.prepare(QStringLiteral("ATTACH DATABASE ? AS source"));
    query.addBindValue(source.toString(QUrl::FullyEncoded));
    if (!query.exec())
        return Status::failure(SqliteErrors::describe(query.lastError()));
    Status copied = Status::success();
    {
        // The source is read as of one moment: its read lock lasts as long as the transaction.
        Transaction writing(destination, Transaction::Mode::Immediate);
        copied = writing.begun();
        if (copied)
            copied = checkStoredValuesIn(destination, QStringLiteral("source"));
        for (const QString& name : Schema::requiredTables()) {
            if (!copied)
                break;
            QStringList columns;
            for (const QString& column : Schema::copiedColumns(*Schema::source(name)))
                columns << (column == QLatin1String("rowid") ? column : quote(column));
            if (!query.exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM source.%1")
                                .arg(quote(name), columns.join(", "))))
                copied = Status::failure(
                    QStringLiteral("复制表 %1 时出错：%2").arg(name, SqliteErrors::describe(query.lastError())));
        }
        query.finish();
        if (copied)
            copied = writing.commit();
    }
    query.exec(QStringLiteral("DETACH DATABASE source"));
    return copied;
}
