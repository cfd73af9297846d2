#pragma once
// One connection to a database file or server, closed when the object goes away. A server's
// connection is kept for the next Connection to the same address instead (checked first that it
// still answers), since a new one costs the server a process and some milliseconds.
#include "Status.h"

#include <QSqlDatabase>
#include <QString>

class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the file a connection string names (relative to the working directory).
    Status openFor(const QString& connectionString);
    // Opens the file at an absolute path, or the server database a postgresql:// address names.
    Status openFile(const QString& path);
    void close();
    // Closes the server connections closed ones left for reuse, so that the next opens afresh.
    static void closeKept();

    bool isOpen() const { return m_db.isValid() && m_db.isOpen(); }
    QSqlDatabase& database() { return m_db; }
    const QString& path() const { return m_path; }

private:
    QSqlDatabase m_db;
    QString m_path;
};
