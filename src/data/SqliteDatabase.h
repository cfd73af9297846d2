#pragma once
// The engine of the database file: SQLite. Opening a file without creating it, the pragmas every
// connection gets, and backup and restore through SQLite's online backup; the schema's DDL, the
// error words and the checks of a file's bytes are SqliteSchema, SqliteErrors and SqliteFile.
#include "Engine.h"

class SqliteDatabase final : public Engine {
public:
    bool takes(const QString& location) const override;
    bool isServer() const override { return false; }
    QString shown(const QString& location) const override { return location; }
    QString driverName() const override { return QStringLiteral("QSQLITE"); }
    // A file of ours, opened on a new connection with a unique name.
    Result<QSqlDatabase> open(const QString& path) const override;
    // Atomically: the file appears complete, filled and readable by its owner only, or not at all.
    Status create(const QString& path, const Fill& fill = {}) const override;
    bool connectionsAreCostly() const override { return false; }
    bool stillConnected(QSqlDatabase&) const override { return true; }

    // Brackets, not double quotes: SQLite reads a double-quoted name that matches no column as a
    // string, which would hide a misspelt column.
    QString quoted(const QString& name) const override;
    QString describe(const QSqlError& error) const override;
    // The file holds any text.
    QString unstorableText(const QString&) const override { return {}; }
    QString sameAs(const QString& quotedColumn) const override;
    // Takes the write lock at once, so a busy file is found before any work is done.
    QString beginWrite() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    // The file's write transaction holds every other writer already.
    Status excludeWriters(QSqlDatabase&, const QStringList&) const override { return Status::success(); }
    // A read transaction is one moment already.
    Status readAsOfOneMoment(QSqlDatabase&) const override { return Status::success(); }

    // rowid is hidden from *.
    QString everyColumnOf(const SourceDef&) const override { return QStringLiteral("*"); }
    void addSizeStatements(RecordSource::Keyed& keyed, bool storedQuery) const override;
    QString unindexed(const QString& condition) const override;
    bool storesCheckWholeRows() const override { return false; }
    // SQLite counts none of the rows its INSTEAD OF triggers change.
    bool countsRowsThroughTriggers() const override { return false; }
    // A new file's rows are copied by SQLite itself; an existing file keeps its indexes.
    Result<QStringList> setIndexesAside(QSqlDatabase&, const QString&) const override { return QStringList(); }
    QVariant lastInsertKey(QSqlDatabase& db, const QSqlQuery& query, const SourceDef& target) const override;
    // INSERT … VALUES (…), (…) of 800 values a statement (50 employees): SQLite binds every
    // value by itself, at a cost that grows with the statement's length; five times as fast as
    // 500 rows in a copy between files.
    std::unique_ptr<RowStream> writeRows(QSqlDatabase& db, const QString& quotedTable, const QStringList& quotedColumns,
        const QList<ColumnType>& types) const override;
    // A key given is one AUTOINCREMENT continues after by itself.
    Status continueKeys(QSqlDatabase&, const SourceDef&) const override { return Status::success(); }
    // The file keeps no statistics.
    void refreshStatistics(QSqlDatabase&, const QStringList&) const override { }

    // Through SQLite's online backup, so the copy is one consistent moment even while others write.
    Status writeCopy(QSqlDatabase& source, const QString& path) const override;
    // Every page in one write transaction of destination.
    Status replaceContent(QSqlDatabase& destination, QSqlDatabase& file) const override;
    // PRAGMA integrity_check.
    Status checkIntegrity(QSqlDatabase& db) const override;
    // A regular file, not in WAL mode, with its pages in use on disk rather than claimed by a
    // sparse file (free pages may be holes); its pages in use. A file that is not SQLite's passes,
    // for open() to say what it is.
    Result<qint64> checkSource(const QString& path) const override;
    // Every table, view, trigger and index not made by our schema, or made otherwise.
    QStringList foreignObjects(QSqlDatabase& db) const override;
    // Numbers in amounts, integer keys, no binary data in text: a file's columns take whatever
    // was put in them.
    Status checkStoredValues(QSqlDatabase& db) const override;
    // The same rule on a value as Qt's driver reads it: an integer or a real as a number, a text
    // as a string, binary data as bytes.
    bool fitsColumn(const QVariant& value, ColumnType type) const override;
    // SQLite copies the rows between the two files itself (ATTACH), far faster than binding each
    // value; the values are checked inside the same transaction.
    Status copyRowsIntoNewFile(QSqlDatabase& source, QSqlDatabase& file) const override;

    // The same as create, in an empty file that exists already (a temporary one of the caller's).
    static Status createIn(const QString& emptyFile, const Fill& fill = {});
};
