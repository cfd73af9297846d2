#include "SqliteDatabase.h"

#include "BatchInsert.h"

#include "ConnectionNames.h"
#include "ErrorWords.h"
#include "FileTarget.h"
#include "LockWait.h"
#include "RecordSource.h"
#include "Schema.h"
#include "SystemError.h"
#include "TaxTables.h"
#include "TemporaryBeside.h"
#include "Transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <QtEndian>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Brackets, not double quotes: SQLite reads a double-quoted name that matches no column as a
// string, which would hide a misspelt column.
QString quote(const QString& name) { return '[' + name + ']'; }

// The result code whose text SQLite gave: a failed commit reaches us with the text only.
int codeOfMessage(const QString& text)
{
    for (int code = 1; code <= SQLITE_WARNING; ++code)
        if (text == QLatin1String(sqlite3_errstr(code)))
            return code;
    return 0;
}

QString describeError(const QSqlError& error)
{
    const QString native = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    bool numeric = false;
    int code = error.nativeErrorCode().toInt(&numeric);
    if (!numeric || code == 0)
        code = codeOfMessage(native);
    switch (code) {
    case SQLITE_READONLY_DIRECTORY:
        return QStringLiteral("数据库所在的文件夹是只读的，不能写入。请让管理员给您的账户写这个文件夹的权限");
    case SQLITE_READONLY_DBMOVED:
        return QStringLiteral("数据库文件在程序打开它之后被移走或删除了，不能再写入。请关闭程序，把 "
                              "mang.mdb 放回原处后重新启动");
    case SQLITE_CONSTRAINT_TRIGGER:
        return ErrorWords::refusedByRule(native);
    default:
        break;
    }
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("数据库正被另一个程序使用，请稍后再试");
    case SQLITE_READONLY:
        return QStringLiteral("数据库文件是只读的，不能写入。请让管理员给您的账户写这个文件的权限");
    case SQLITE_IOERR:
        return QStringLiteral("读写数据库文件时出错，请检查磁盘");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("数据库文件已损坏，请从备份恢复");
    case SQLITE_FULL:
        return QStringLiteral("磁盘已满，请删除不需要的文件，腾出空间后再试");
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        return QStringLiteral("无法打开数据库文件，请检查文件和它所在文件夹的读写权限");
    case SQLITE_NOMEM:
        return QStringLiteral("内存不足，请关闭一些程序后再试");
    case SQLITE_TOOBIG:
        return QStringLiteral("内容太长，数据库存不下");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("数据与已有的记录冲突");
    case SQLITE_MISMATCH:
        return QStringLiteral("数据不符合该列的要求");
    case SQLITE_SCHEMA:
        return QStringLiteral("数据库的结构刚被改动，请再试一次");
    default:
        break;
    }
    static const QRegularExpression missing(QStringLiteral("^no such (table|column): (?:main\\.)?(.+)$"));
    if (const QRegularExpressionMatch found = missing.match(native); found.hasMatch())
        return found.captured(1) == QLatin1String("table") ? ErrorWords::missingTable(found.captured(2))
                                                           : ErrorWords::missingColumn(found.captured(2));
    return ErrorWords::failed(code != 0 ? QString::number(code) : QString());
}

// Rollback journal (SQLite's default), not WAL: between two statements the file alone is the
// whole database, so a byte copy of it is a complete backup.
QString connectOptions()
{
    return QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(LockWait::limit().count());
}

QString sqlType(ColumnType type)
{
    switch (type) {
    case ColumnType::Number:
        return "REAL";
    case ColumnType::AutoNumber:
        return "INTEGER PRIMARY KEY AUTOINCREMENT";
    case ColumnType::Date: // canonical YYYY-MM-DD text compares in date order
    case ColumnType::Text:
        break;
    }
    return "TEXT COLLATE NOCASE";
}

QString createTableStatement(const SourceDef& table)
{
    QStringList columns;
    for (const ColumnDef& c : table.columns)
        columns << quote(c.name) + ' ' + (c.caseSensitive ? QStringLiteral("TEXT") : sqlType(c.type));
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quote(table.name), columns.join(", "));
}

// The employee of a record is the first row of mang with its number, so that a record never
// appears twice when a number was entered twice.
const char* const kFirstEmployeeJoin
    = "LEFT JOIN mang AS m ON m.rowid = (SELECT e.rowid FROM mang AS e WHERE e.\"员工编号\" = r.\"员工编号\" "
      "ORDER BY e.rowid LIMIT 1)";

QString selectList(const SourceDef& view, const QStringList& ownColumns)
{
    QStringList items;
    for (const ColumnDef& c : view.columns) {
        const QString table = ownColumns.contains(c.name) ? "r" : "m";
        items << QStringLiteral("%1.%2 AS %2").arg(table, quote(c.name));
    }
    return items.join(", ");
}

QStringList columnNames(const SourceDef& source)
{
    QStringList names;
    for (const ColumnDef& c : source.columns)
        names << c.name;
    return names;
}

QStringList schemaStatements()
{
    QStringList statements;
    for (const QString& name : Schema::requiredTables())
        statements << createTableStatement(*Schema::source(name));
    for (const QString& name : Schema::requiredTables()) {
        for (const QStringList& columns : Schema::source(name)->indexes) {
            QStringList keys;
            for (const QString& column : columns)
                keys << quote(column) + QStringLiteral(" COLLATE NOCASE");
            statements << QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                              .arg(quote(Schema::indexName(name, columns)), quote(name), keys.join(", "));
        }
    }

    const SourceDef& zgjl = *Schema::source("zgjl");
    const SourceDef& gz = *Schema::source("gz");
    statements << QStringLiteral("CREATE VIEW zgjlcj AS SELECT %1 FROM zgjl AS r %2")
                      .arg(selectList(*Schema::source("zgjlcj"), columnNames(zgjl)), kFirstEmployeeJoin);
    statements << QStringLiteral("CREATE VIEW gztj AS SELECT %1 FROM gz AS r %2")
                      .arg(selectList(*Schema::source("gztj"), columnNames(gz)), kFirstEmployeeJoin);

    QStringList trainingColumns = columnNames(zgjl).mid(1); // every column but the key
    QStringList quotedColumns, newValues, assignments;
    for (const QString& c : trainingColumns) {
        quotedColumns << quote(c);
        newValues << "NEW." + quote(c);
        assignments << quote(c) + " = NEW." + quote(c);
    }
    statements << QStringLiteral("CREATE TRIGGER zgjlcj_insert INSTEAD OF INSERT ON zgjlcj BEGIN "
                                 "INSERT INTO zgjl (%1) VALUES (%2); END")
                      .arg(quotedColumns.join(", "), newValues.join(", "));
    statements << QStringLiteral("CREATE TRIGGER zgjlcj_update INSTEAD OF UPDATE ON zgjlcj BEGIN "
                                 "UPDATE zgjl SET %1 WHERE id = OLD.id; END")
                      .arg(assignments.join(", "));
    statements << "CREATE TRIGGER zgjlcj_delete INSTEAD OF DELETE ON zgjlcj BEGIN "
                  "DELETE FROM zgjl WHERE id = OLD.id; END";
    statements << TaxTables::createStatements();
    statements << QStringLiteral("PRAGMA user_version = %1").arg(Schema::kSchemaVersion);
    return statements;
}

// What the first 100 bytes of a database file say about its pages.
struct Header {
    qint64 pageSize = 0;
    qint64 pageCount = 0;
    bool pageCountValid = false; // the count is trustworthy when its version stamp matches the change counter
    qint64 freePages = 0;
    bool wal = false;
};

Header readHeader(const QByteArray& bytes)
{
    Header header;
    auto be32 = [&](int at) { return qFromBigEndian<quint32>(bytes.constData() + at); };
    const quint16 size = qFromBigEndian<quint16>(bytes.constData() + 16);
    header.pageSize = size == 1 ? 65536 : size;
    header.pageCount = be32(28);
    header.pageCountValid = be32(92) == be32(24) && header.pageCount > 0;
    header.freePages = be32(36);
    header.wal = bytes.at(18) == 2 || bytes.at(19) == 2;
    return header;
}

const QString kCreateAdvice = QStringLiteral("请换用正确的 mang.mdb，或用 personnel-admin create 建立新的数据库。");

// Says what is wrong with the file before SQLite opens it: a FIFO would block the open forever,
// and for the other cases SQLite's own words give no advice.
Status checkFile(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    // Non-blocking, so that a FIFO or device put in the file's place cannot hang us.
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            return Status::failure(
                QStringLiteral("找不到数据库文件“%1”。请先用 personnel-admin create 在程序所在的文件夹"
                               "建立数据库（见 README），或把原有的 mang.mdb 放到那里。")
                    .arg(path));
        if (error == EACCES || error == EPERM)
            return Status::failure(
                QStringLiteral("没有读取数据库文件“%1”的权限。请让管理员给您的账户读写这个文件的权限。").arg(path));
        return Status::failure(
            QStringLiteral("无法读取数据库文件“%1”：%2。请检查文件和磁盘。").arg(path, SystemError::describe(error)));
    }
    struct stat info;
    QByteArray header(100, '\0');
    ssize_t got = -1;
    const bool statted = ::fstat(fd, &info) == 0;
    if (statted && S_ISREG(info.st_mode))
        got = ::pread(fd, header.data(), header.size(), 0);
    ::close(fd);
    if (!statted)
        return Status::failure(QStringLiteral("无法读取数据库文件“%1”。请检查文件和磁盘。").arg(path));
    if (S_ISDIR(info.st_mode))
        return Status::failure(
            QStringLiteral("“%1”是一个文件夹，不是数据库文件。请把这个文件夹改名或移走，"
                           "再把原有的 mang.mdb 放到那里，或用 personnel-admin create 建立新的数据库。")
                .arg(path));
    if (!S_ISREG(info.st_mode))
        return Status::failure(QStringLiteral("“%1”不是普通文件（而是%2），不能当作数据库打开。"
                                              "请把它移走，再把原有的 mang.mdb 放到那里。")
                                   .arg(path, FileTarget::kindOfMode(info.st_mode)));
    if (got < 0)
        return Status::failure(QStringLiteral("无法读取数据库文件“%1”。请检查文件和磁盘。").arg(path));
    header.truncate(got);
    if (header.isEmpty())
        return Status::failure(QStringLiteral("数据库文件“%1”是空的（0 字节），不是本程序的数据库文件。"
                                              "请从备份恢复 mang.mdb，或用 personnel-admin create 建立新的数据库。")
                                   .arg(path));
    if (header.contains("Standard Jet DB") || header.contains("Standard ACE DB"))
        return Status::failure(
            QStringLiteral("数据库文件“%1”是旧版 Access（Jet）格式，本程序不能直接打开。"
                           "请把它改名（例如 mang-old.mdb），再用 personnel-admin import-jet mang-old.mdb "
                           "把其中的数据导入为新的 mang.mdb。")
                .arg(path));
    if (!header.startsWith(QByteArray("SQLite format 3", 16)))
        return Status::failure(QStringLiteral("文件“%1”不是本程序的数据库文件，或已损坏。").arg(path) + kCreateAdvice);
    if (header.size() == 100) {
        // A hot journal may legitimately hold what a crash cut off, so SQLite decides then.
        const Header pages = readHeader(header);
        const qint64 expected = pages.pageSize * pages.pageCount;
        const bool hotJournal = QFileInfo(path + "-journal").size() > 0;
        if (pages.pageCountValid && info.st_size < expected && !hotJournal)
            return Status::failure(
                QStringLiteral("数据库文件“%1”不完整（只有 %2 字节，应有 %3 字节），可能是复制或保存时中断了。"
                               "请不要在这个文件上继续工作，从备份恢复 mang.mdb。")
                    .arg(path)
                    .arg(info.st_size)
                    .arg(expected));
    }
    return Status::success();
}

Status checkTables(const QString& path, QSqlDatabase& db)
{
    // One statement for the version, every table and its columns: one read lock, however busy the file is.
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec("SELECT v.user_version, lower(m.name), lower(c.name) FROM pragma_user_version AS v "
                    "LEFT JOIN (sqlite_master AS m JOIN pragma_table_info(m.name) AS c) ON m.type = 'table'"))
        return Status::failure(
            QStringLiteral("无法读取数据库文件“%1”：%2").arg(path, describeError(query.lastError())));
    int version = 0;
    QHash<QString, QStringList> present; // table → its columns
    while (query.next()) {
        version = query.value(0).toInt();
        if (!query.isNull(1))
            present[query.value(1).toString()] << query.value(2).toString();
    }
    if (query.lastError().isValid())
        return Status::failure(
            QStringLiteral("无法读取数据库文件“%1”：%2").arg(path, describeError(query.lastError())));
    // Before the tables: a newer version may have changed them.
    if (version > Schema::kSchemaVersion)
        return Status::failure(Schema::newerVersionMessage(path, version));
    QStringList missing;
    for (const QString& table : Schema::requiredTables())
        if (!present.contains(table))
            missing << table;
    if (!missing.isEmpty())
        return Status::failure(
            QStringLiteral("数据库文件“%1”中缺少本程序的表：%2。").arg(path, missing.join("、")) + kCreateAdvice);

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
                + kCreateAdvice);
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

QString SqliteDatabase::describe(const QSqlError& error) const { return describeError(error); }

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
    if (Status file = checkFile(path); !file)
        return file;
    QSqlDatabase db = addConnection(path, false);
    if (!db.open()) {
        const QString error = describeError(db.lastError());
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
            status = Status::failure(describeError(db.lastError()));
        else
            status = runAllOrNothing(db, schemaStatements(), fill);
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
        return Status::failure(describeError(errorOf(to, sqlite3_errcode(to))));
    const int code = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (code == SQLITE_DONE && finished == SQLITE_OK)
        return Status::success();
    const int failure = code == SQLITE_DONE ? finished : code;
    return Status::failure(describeError(errorOf(nullptr, failure)));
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

// The bytes of the file that hold data, holes of a sparse file left out.
qint64 bytesOnDisk(int fd, qint64 size)
{
    qint64 data = 0;
    off_t position = 0;
    while (position < size) {
        const off_t start = ::lseek(fd, position, SEEK_DATA);
        if (start < 0)
            return errno == ENXIO ? data : size; // no more data, or holes are not told here
        const off_t end = ::lseek(fd, start, SEEK_HOLE);
        if (end < 0)
            return size;
        data += end - start;
        position = end;
    }
    return data;
}

// Each table, view, trigger and index our schema makes, by kind and name, with its definition.
QHash<QString, QString> ourObjects()
{
    QHash<QString, QString> objects;
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", ConnectionNames::next(QStringLiteral("schema")));
    db.setDatabaseName(QStringLiteral(":memory:"));
    if (db.open()) {
        QSqlQuery query(db);
        for (const QString& statement : schemaStatements())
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

Result<qint64> SqliteDatabase::checkSource(const QString& path) const
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return qint64(0); // open() says why
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return qint64(0);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return Status::failure(
            QStringLiteral("“%1”不是普通文件，而是%2。").arg(path, FileTarget::kindOfMode(info.st_mode)));
    }
    QByteArray bytes(100, '\0');
    const ssize_t got = ::pread(fd, bytes.data(), bytes.size(), 0);
    const qint64 onDisk = bytesOnDisk(fd, info.st_size);
    ::close(fd);
    if (got != 100 || !bytes.startsWith(QByteArray("SQLite format 3", 16)))
        return qint64(0);
    const Header header = readHeader(bytes);
    if (header.wal)
        return Status::failure(
            QStringLiteral("“%1”是 WAL 模式的 SQLite 数据库：它的一部分内容可能在旁边的“-wal”文件里。"
                           "本程序写的数据库和备份从不用这种模式；可以先用 sqlite3 对它执行 "
                           "PRAGMA journal_mode=DELETE 再用。")
                .arg(path));
    const qint64 pages = header.pageCountValid ? header.pageCount : info.st_size / std::max<qint64>(1, header.pageSize);
    const qint64 inUse = std::max<qint64>(0, pages - header.freePages) * header.pageSize;
    // Free pages are zeroed (secure_delete) and may be holes where the file system keeps zeroes
    // so (ZFS with compression); pages in use must be on the disk.
    if (onDisk + std::max<qint64>(header.pageSize, 65536) < std::min<qint64>(inUse, info.st_size))
        return Status::failure(
            QStringLiteral("文件“%1”按它在用的页数应有 %2，磁盘上却只有 %3 的数据（其余是空洞，即“稀疏”文件），"
                           "不是一份完整的数据库。请换用一份完整的备份。")
                .arg(path, FileTarget::sizeText(inUse), FileTarget::sizeText(onDisk)));
    return inUse;
}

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
            return Status::failure(QStringLiteral("无法读取表 %1：%2").arg(name, describeError(query.lastError())));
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
        return Status::failure(describeError(query.lastError()));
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
                    QStringLiteral("复制表 %1 时出错：%2").arg(name, describeError(query.lastError())));
        }
        query.finish();
        if (copied)
            copied = writing.commit();
    }
    query.exec(QStringLiteral("DETACH DATABASE source"));
    return copied;
}
