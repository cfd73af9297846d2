#pragma once
// The engine of a PostgreSQL server: its location (a postgresql:// address), opening it without
// creating anything, the schema's DDL in its dialect (the nondeterministic ICU collation nocase,
// a hidden rowid column where the file keys a table by rowid), its error words, and its ways of
// reading and writing many rows.
#include "Engine.h"

class PostgresDatabase final : public Engine {
public:
    // A postgresql:// (or postgres://) address.
    bool takes(const QString& location) const override;
    bool isServer() const override { return true; }
    // No password, ever.
    QString shown(const QString& location) const override;
    QString driverName() const override { return QStringLiteral("QPSQL"); }
    // Fails when the server cannot be reached, refuses the account or lacks our tables.
    Result<QSqlDatabase> open(const QString& location) const override;
    // In one transaction; refuses a database that already holds any of our tables.
    Status create(const QString& location, const Fill& fill = {}) const override;
    // A new connection costs the server a process of its own and the collation's first use
    // about 12 ms.
    bool connectionsAreCostly() const override { return true; }
    // The server may have gone away (restarted, network lost).
    bool stillConnected(QSqlDatabase& db) const override;

    // Double quotes, the standard form.
    QString quoted(const QString& name) const override;
    QString describe(const QSqlError& error) const override;
    // A NUL character.
    QString unstorableText(const QString& text) const override;
    QString sameAs(const QString& quotedColumn) const override;
    QString beginWrite() const override { return QStringLiteral("BEGIN"); }
    // LOCK TABLE … IN EXCLUSIVE MODE.
    Status excludeWriters(QSqlDatabase& db, const QStringList& tables) const override;
    // A snapshot: REPEATABLE READ.
    Status readAsOfOneMoment(QSqlDatabase& db) const override;

    // A table keyed by rowid is read by its own columns, leaving out the key column the file
    // keeps hidden.
    QString everyColumnOf(const SourceDef& source) const override;
    void addSizeStatements(RecordSource::Keyed& keyed, bool storedQuery) const override;
    QString unindexed(const QString& condition) const override;
    bool storesCheckWholeRows() const override { return true; }
    // The server counts the rows its INSTEAD OF triggers took.
    bool countsRowsThroughTriggers() const override { return true; }
    // The identity's sequence, as this session last drew from it (also through a view's trigger).
    QVariant lastInsertKey(QSqlDatabase& db, const QSqlQuery& query, const SourceDef& target) const override;
    // COPY … FROM STDIN.
    std::unique_ptr<RowStream> writeRows(QSqlDatabase& db, const QString& quotedTable, const QStringList& quotedColumns,
        const QList<ColumnType>& types) const override;
    // The identities continue after the largest key.
    Result<QStringList> setIndexesAside(QSqlDatabase& db, const QString& table) const override;
    Status continueKeys(QSqlDatabase& db, const SourceDef& table) const override;
    // VACUUM (ANALYZE): the planner learns the tables' new sizes and the index-only scans their
    // visibility at once, rather than when the background worker comes round.
    void refreshStatistics(QSqlDatabase& db, const QStringList& tables) const override;

    // An ordinary file of ours, written through the same copy as personnel-admin copy.
    Status writeCopy(QSqlDatabase& source, const QString& path) const override;
    // The file's rows in place of the server's, in one transaction.
    Status replaceContent(QSqlDatabase& destination, QSqlDatabase& file) const override;
    // The server keeps its own pages whole.
    Status checkIntegrity(QSqlDatabase&) const override { return Status::success(); }
    // The server's disk is its own.
    Result<qint64> checkSource(const QString&) const override { return qint64(0); }
    // Only our schema's rows are ever read from it.
    QStringList foreignObjects(QSqlDatabase&) const override { return {}; }
    // The server's columns see to it themselves.
    Status checkStoredValues(QSqlDatabase&) const override { return Status::success(); }
    bool fitsColumn(const QVariant&, ColumnType) const override { return true; }
    // Through the same copy as between any two databases.
    Status copyRowsIntoNewFile(QSqlDatabase& source, QSqlDatabase& file) const override;

    // A connection to the server database the address names, whatever it holds.
    static Result<QSqlDatabase> connect(const QString& location);
    // The statements that make the schema, in order.
    static QStringList schemaStatements();
};
