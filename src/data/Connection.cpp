#include "Connection.h"

#include "ConnectionNames.h"
#include "DatabaseLocation.h"
#include "Engine.h"
#include "PostgresDatabase.h"
#include "SqliteDatabase.h"
#include "Transaction.h"

#include <QCoreApplication>
#include <QList>
#include <QThread>

#include <optional>

namespace {

// Server connections closed in the program's main thread are kept for the next connection to the
// same address: a new one costs the server a process of its own and the collation's first use
// some milliseconds, a kept one a round trip to check that it still answers. Each is used by one
// Connection at a time, as a new one would be.
const int kIdleLimit = 2; // each kept one is a server process beyond what the open screens use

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

bool mayKeep(const QSqlDatabase& db, const QString& location)
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread() && PostgresDatabase::isLocation(location) && db.isOpen()
        && !Transaction::isOpenOn(db);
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

std::optional<QSqlDatabase> takeKept(const QString& location)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return std::nullopt;
    for (qsizetype i = idle().size() - 1; i >= 0; --i) {
        if (idle().at(i).location != location)
            continue;
        QSqlDatabase db = idle().takeAt(i).db;
        if (Engine::stillConnected(db))
            return db;
        ConnectionNames::remove(db); // the server went away meanwhile: connect afresh
    }
    return std::nullopt;
}

} // namespace

Connection::~Connection() { close(); }

Status Connection::openFor(const QString& connectionString)
{
    return openFile(DatabaseLocation::forConnection(connectionString));
}

Status Connection::openFile(const QString& path)
{
    close();
    m_path = path;
    if (std::optional<QSqlDatabase> kept = takeKept(path)) {
        m_db = std::move(*kept);
        return Status::success();
    }
    Result<QSqlDatabase> opened
        = PostgresDatabase::isLocation(path) ? PostgresDatabase::open(path) : SqliteDatabase::open(path);
    if (!opened)
        return opened.status();
    m_db = std::move(opened).value();
    return Status::success();
}

void Connection::closeKept() { dropIdle(); }

void Connection::close()
{
    if (!m_db.isValid())
        return;
    if (mayKeep(m_db, m_path)) {
        keep(m_db, m_path);
        m_db = QSqlDatabase();
        return;
    }
    ConnectionNames::remove(m_db);
}
