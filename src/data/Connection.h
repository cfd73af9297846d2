#pragma once
// One connection to a database file or server, closed when the object goes away. A server's
// connection is kept for the next Connection to the same address instead (checked first that it
// still answers), since a new one costs the server a process and some milliseconds. In the main
// thread, shared Connections to the same server (the bound views, the listings) are one session,
// so that a program holds a small fixed number of server connections however many screens are open.
#include "Status.h"

#include <QString>

#include <memory>

class QSqlDatabase; // a screen may hold a connection, never run a statement on it

class Connection {
public:
    // Own: a session of its own (another clerk's, a handler's transaction). Shared: in the main
    // thread, the one session every shared Connection to the same server uses; elsewhere and on
    // the file the same as Own.
    enum class Session { Own, Shared };

    explicit Connection(Session session = Session::Own);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the file a connection string names (relative to the working directory).
    Status openFor(const QString& connectionString);
    // Opens the file at an absolute path, or the server database a postgresql:// address names.
    Status openFile(const QString& path);
    void close();
    // After a failure that left the server out of reach: the session is closed for every
    // Connection sharing it, and each one's next open connects afresh.
    void drop();
    // Closes the server connections closed ones left for reuse, so that the next opens afresh.
    static void closeKept();

    bool isOpen() const;
    QSqlDatabase& database();
    const QString& path() const { return m_path; }

    struct Shared; // the session of the shared Connections to one server

private:
    Session m_session;
    std::unique_ptr<QSqlDatabase> m_db; // own session (the shared one is in m_shared)
    std::shared_ptr<Shared> m_shared;
    QString m_path;
};
