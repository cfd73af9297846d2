#include "Connection.h"

#include "DatabaseLocation.h"
#include "PostgresDatabase.h"
#include "SqliteDatabase.h"

Connection::~Connection() { close(); }

Status Connection::openFor(const QString& connectionString)
{
    return openFile(DatabaseLocation::forConnection(connectionString));
}

Status Connection::openFile(const QString& path)
{
    close();
    m_path = path;
    Result<QSqlDatabase> opened
        = PostgresDatabase::isLocation(path) ? PostgresDatabase::open(path) : SqliteDatabase::open(path);
    if (!opened)
        return opened.status();
    m_db = std::move(opened).value();
    return Status::success();
}

void Connection::close()
{
    if (!m_db.isValid())
        return;
    const QString name = m_db.connectionName();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}
