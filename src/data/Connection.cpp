#include "Connection.h"

#include "ConnectionNames.h"
#include "DatabaseLocation.h"
#include "Engine.h"
#include "Transaction.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QThread>

#include <optional>

namespace {

// Server connections closed in the program's main thread are kept for the next connection to the
// same address: a new one costs the server a process of its own and the collation's first use
// some milliseconds, a kept one a round trip to check that it still answers. Each is used by one
// Connection at a time, as a new one would be.
const int kIdleLimit = 1; // each kept one is a server process beyond the views' shared one

struct Idle {
    QString location;
    QSqlDatabase db;
};

QList<Idle>& idle()
{
    static QList<Idle> connections;
    return connections;
}

// Before the application object goes, while the drivers are still there.
void dropIdle()
{
    while (!idle().isEmpty()) {
        QSqlDatabase db = idle().takeFirst().db;
        ConnectionNames::remove(db);
    }
}

void keep(QSqlDatabase db, const QString& location)
{
    static const bool dropAtExit = (qAddPostRoutine(dropIdle), true);
    static_cast<void>(dropAtExit);
    idle().append({ location, db });
    db = QSqlDatabase();
    if (idle().size() > kIdleLimit) {
        QSqlDatabase oldest = idle().takeFirst().db;
        ConnectionNames::remove(oldest);
    }
}

bool inMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

std::optional<QSqlDatabase> takeKept(const QString& location)
{
    if (!inMainThread())
        return std::nullopt;
    for (qsizetype i = idle().size() - 1; i >= 0; --i) {
        if (idle().at(i).location != location)
            continue;
        QSqlDatabase db = idle().takeAt(i).db;
        if (Engine::of(db).stillConnected(db))
            return db;
        ConnectionNames::remove(db); // the server went away meanwhile: connect afresh
    }
    return std::nullopt;
}

bool mayKeep(const QSqlDatabase& db, const QString& location)
{
    return inMainThread() && Engine::forLocation(location).connectionsAreCostly() && db.isOpen()
        && !Transaction::isOpenOn(db);
}

// Closing keeps a server connection for the next open, or ends it.
void release(QSqlDatabase& db, const QString& location)
{
    if (!db.isValid())
        return;
    if (mayKeep(db, location)) {
        keep(db, location);
        db = QSqlDatabase();
        return;
    }
    ConnectionNames::remove(db);
}

Result<QSqlDatabase> connectTo(const QString& path)
{
    if (std::optional<QSqlDatabase> kept = takeKept(path))
        return std::move(*kept);
    return Engine::forLocation(path).open(path);
}

} // namespace

// The session the shared Connections to one server use; it goes when the last of them closes.
struct Connection::Shared {
    QString location;
    QSqlDatabase db;
    ~Shared() { release(db, location); }
};

namespace {

QHash<QString, std::weak_ptr<Connection::Shared>>& sharedSessions()
{
    static QHash<QString, std::weak_ptr<Connection::Shared>> sessions;
    return sessions;
}

} // namespace

Connection::Connection(Session session)
    : m_session(session)
    , m_db(std::make_unique<QSqlDatabase>())
{
}

Connection::~Connection() { close(); }

Status Connection::openFor(const QString& connectionString)
{
    return openFile(DatabaseLocation::forConnection(connectionString));
}

Status Connection::openFile(const QString& path)
{
    close();
    m_path = path;
    if (m_session == Session::Shared && inMainThread() && Engine::forLocation(path).connectionsAreCostly()) {
        std::weak_ptr<Shared>& entry = sharedSessions()[path];
        std::shared_ptr<Shared> shared = entry.lock();
        if (!shared) {
            shared = std::make_shared<Shared>();
            shared->location = path;
            entry = shared;
        }
        if (!shared->db.isValid()) { // the first to open it, or the first since it was dropped
            Result<QSqlDatabase> opened = connectTo(path);
            if (!opened)
                return opened.status();
            shared->db = std::move(opened).value();
        }
        m_shared = std::move(shared);
        return Status::success();
    }
    Result<QSqlDatabase> opened = connectTo(path);
    if (!opened)
        return opened.status();
    *m_db = std::move(opened).value();
    return Status::success();
}

void Connection::closeKept() { dropIdle(); }

bool Connection::isOpen() const
{
    const QSqlDatabase& db = m_shared ? m_shared->db : *m_db;
    return db.isValid() && db.isOpen();
}

QSqlDatabase& Connection::database() { return m_shared ? m_shared->db : *m_db; }

void Connection::close()
{
    m_shared.reset();
    release(*m_db, m_path);
}

void Connection::drop()
{
    if (m_shared && m_shared->db.isValid())
        ConnectionNames::remove(m_shared->db);
    m_shared.reset();
    if (m_db->isValid())
        ConnectionNames::remove(*m_db);
}
