#pragma once
// The engine a database runs on: the file's SQLite (SqliteDatabase) or a PostgreSQL server
// (PostgresDatabase). Whatever differs between engines, a statement's dialect or a decision, is
// answered here by the engine itself; shared code asks the engine of its location or connection
// and never tests which one it is. The engines are registered in Engine.cpp, in the order their
// locations are tried; a location is read by the first that takes it.
#include "Result.h"
#include "Status.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

enum class ColumnType;
struct SourceDef;
class QSqlError;
class QSqlQuery;

namespace RecordSource {
struct Keyed;
}

// Rows handed one at a time to a table, written in as few steps as the engine can.
class RowStream {
public:
    virtual ~RowStream() = default;
    virtual Status add(const QVariantList& row) = 0;
    // After the last row: whether every row was written.
    virtual Status finish() = 0;
};

class Engine {
public:
    using Fill = std::function<Status(QSqlDatabase&)>;

    virtual ~Engine() = default;

    // The engine of a location (a file path, or a server address), chosen when a connection opens.
    static const Engine& forLocation(const QString& location);
    // The engine a connection of ours runs on, known by the driver it was opened with.
    static const Engine& of(const QSqlDatabase& db);

    // ---- locations and connections ----------------------------------------------------------

    // Whether the location is one of this engine's.
    virtual bool takes(const QString& location) const = 0;
    // Several clerks share the database on a server, rather than a file beside the program.
    virtual bool isServer() const = 0;
    // The location as the user is shown it: never a password.
    virtual QString shown(const QString& location) const = 0;
    // The name of Qt's driver its connections use.
    virtual QString driverName() const = 0;
    // Opens a connection to a database of ours; fails in Chinese when it is missing or foreign.
    // Nothing is created or changed.
    virtual Result<QSqlDatabase> open(const QString& location) const = 0;
    // Makes a new database with every table, stored query and index, and what fill writes, all
    // or nothing; never over an existing file or our tables.
    virtual Status create(const QString& location, const Fill& fill = {}) const = 0;
    // A connection costs the database a process of its own: a closed one is kept for the next to
    // the same location, and the main thread's views and listings share one.
    virtual bool connectionsAreCostly() const = 0;
    // After a failure: whether the connection still reaches its database.
    virtual bool stillConnected(QSqlDatabase& db) const = 0;

    // ---- statements -------------------------------------------------------------------------

    // A table or column name in statement text (names come from program text only).
    virtual QString quoted(const QString& name) const = 0;
    // The clerk's words for a database error, in Chinese: the engine's own English is never
    // shown (only a rule's message, in the words of whoever added the rule).
    virtual QString describe(const QSqlError& error) const = 0;
    // Why the database cannot hold a text as it is, or empty when it can.
    virtual QString unstorableText(const QString& text) const = 0;
    // "column matches value, NULL matching NULL", the value as one ? placeholder.
    virtual QString sameAs(const QString& quotedColumn) const = 0;
    // The statement that starts a transaction that will write.
    virtual QString beginWrite() const = 0;
    // Inside a write transaction: other writers of these tables wait until it ends, or it gives
    // up after the usual lock wait; readers go on.
    virtual Status excludeWriters(QSqlDatabase& db, const QStringList& tables) const = 0;
    // Inside a transaction that only reads: everything it reads is as of one moment.
    virtual Status readAsOfOneMoment(QSqlDatabase& db) const = 0;

    // ---- reading and writing rows -----------------------------------------------------------

    // A whole table or stored query read with every column as the schema gives them, as the
    // select list of SELECT … FROM it ("*" unless the engine keeps columns of its own there).
    virtual QString everyColumnOf(const SourceDef& source) const = 0;
    // Fills in how a keyed record source is counted: count, largestKey and sizes (both in one
    // row) with its parameters, each as this engine answers it fastest. keyed.text is set.
    virtual void addSizeStatements(RecordSource::Keyed& keyed, bool storedQuery) const = 0;
    // A condition written so that the planner does not look it up in an index, for rows that are
    // quicker to read in key order when the condition selects many; empty where the planner
    // itself tells how many a condition selects.
    virtual QString unindexed(const QString& condition) const = 0;
    // Several clerks write the same rows at once: every store checks that its row still holds
    // all that was read, not only where a key may be given again to another row.
    virtual bool storesCheckWholeRows() const = 0;
    // Whether a change through a stored query's triggers reports the rows it changed.
    virtual bool countsRowsThroughTriggers() const = 0;
    // The key the database gave the row just inserted by query into target, read in the same
    // transaction (also through a stored query's triggers).
    virtual QVariant lastInsertKey(QSqlDatabase& db, const QSqlQuery& query, const SourceDef& target) const = 0;
    // Many rows written into a table at once, for a copy, the engine's fastest way: the columns
    // of these types, each row's values in column order. Nothing is committed by it.
    virtual std::unique_ptr<RowStream> writeRows(QSqlDatabase& db, const QString& quotedTable,
        const QStringList& quotedColumns, const QList<ColumnType>& types) const = 0;
    // Inside a write transaction, on a table that holds no rows, before many are written: its
    // indexes that check nothing are dropped, and the statements that make them again returned,
    // to be run after the rows (one index built whole is far quicker than one grown row by row).
    // Readers of the table wait for the transaction's end.
    virtual Result<QStringList> setIndexesAside(QSqlDatabase& db, const QString& table) const = 0;
    // After rows were written with their keys given: the keys the database gives next follow
    // the largest one.
    virtual Status continueKeys(QSqlDatabase& db, const SourceDef& table) const = 0;
    // After many rows were written at once (a copy, a restore), outside any transaction: what the
    // engine keeps about the tables' sizes for its planner is brought up to date.
    virtual void refreshStatistics(QSqlDatabase& db, const QStringList& tables) const = 0;

    // ---- whole databases --------------------------------------------------------------------

    // Writes the whole database into the new file of ours at path as of one moment, and checks
    // the copy whole.
    virtual Status writeCopy(QSqlDatabase& source, const QString& path) const = 0;
    // Replaces the content of destination (a database of this engine) by that of a file of ours,
    // completely or not at all; other connections read the new content at their next query.
    virtual Status replaceContent(QSqlDatabase& destination, QSqlDatabase& file) const = 0;
    // Success only when the engine finds the database whole.
    virtual Status checkIntegrity(QSqlDatabase& db) const = 0;
    // A database to take rows from (a backup to restore, the source of a copy), looked at before
    // it is opened; the bytes its content takes on this machine's disk.
    virtual Result<qint64> checkSource(const QString& location) const = 0;
    // What the database holds besides what our schema makes, or defines otherwise, each in the
    // user's words ("触发器 t"): a copy of its rows leaves them.
    virtual QStringList foreignObjects(QSqlDatabase& db) const = 0;
    // Whether every value of our tables is one its column takes, before a copy carries it; says
    // which is not.
    virtual Status checkStoredValues(QSqlDatabase& db) const = 0;
    // The same for one value as read from a column of that type, so that a copy checks the values
    // in the same pass that carries them (checkStoredValues then tells which and how many).
    virtual bool fitsColumn(const QVariant& value, ColumnType type) const = 0;
    // Every row of our tables into those of a new, empty file of ours, keys kept, in one
    // transaction.
    virtual Status copyRowsIntoNewFile(QSqlDatabase& source, QSqlDatabase& file) const = 0;
};
