#pragma once
// A fresh temporary folder holding a new mang.mdb, made the working directory and the program
// folder for the test's lifetime; nothing is left behind. When the test runs against the test
// server (PERSONNEL_TEST_SERVER names its state folder), a new database on that server instead,
// chosen for every connection of the process and dropped afterwards.
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

#include <memory>

class Connection;
class Engine;

class TestDatabase {
public:
    // Without the schema: on the server an empty database (for creating it), on the file no file.
    enum class Content { Schema, Nothing };
    explicit TestDatabase(Content content = Content::Schema);
    ~TestDatabase();

    bool isValid() const { return m_valid; }
    QString folder() const { return m_dir.path(); }
    // The file's path, or the server database's address.
    QString path() const;
    bool onServer() const { return !m_server.isEmpty(); }
    const Engine& engine() const;
    // The engine the tests of this process run on: a server address, or empty for the file.
    static QString testServer();

    // Runs one statement with bound values; fails the test on error.
    bool exec(const QString& sql, const QVariantList& values = {});
    // All rows of a query, each row's values in column order.
    QList<QVariantList> rows(const QString& sql, const QVariantList& values = {});
    QVariant scalar(const QString& sql, const QVariantList& values = {});

    // A table's own columns in order (not the row key the server adds for tables keyed by rowid).
    QStringList columnsOf(const QString& table);
    // A table or column name quoted for this engine.
    QString quoted(const QString& name) const;
    // Whether the engine answers the query through an index.
    bool usesIndex(const QString& sql, const QVariantList& values = {});
    // The engine's plan for a query, one step a line: SQLite's EXPLAIN QUERY PLAN details, or the
    // server's EXPLAIN with table scans discouraged (a table this small is otherwise read whole).
    QStringList plan(const QString& sql, const QVariantList& values = {});

    // Makes every change of the given kind (INSERT, UPDATE or DELETE) to the table fail with the
    // message, as another program's rule or a damaged database would; a trigger on either engine.
    // Only the rows that meet a condition on NEW's columns, when one is given.
    bool refuseChanges(
        const QString& table, const QString& change, const QString& message, const QString& condition = {});
    // Ends refuseChanges for that table and kind of change.
    bool allowChanges(const QString& table, const QString& change);

    // An employee with the given number and name (other columns empty).
    void addEmployee(const QString& number, const QString& name);

    // Begins a write on this connection that keeps every other connection from reading or
    // writing until "ROLLBACK": another program holding the file, a long change on the server.
    bool holdEveryoneOff();

private:
    bool createOnServer(Content content);
    void dropOnServer();

    QTemporaryDir m_dir;
    QString m_server; // the address of this test's database on the server
    QString m_serverDatabase;
    QString m_previousDir;
    std::unique_ptr<Connection> m_connection;
    bool m_valid = false;
};
