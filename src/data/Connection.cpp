#include "Connection.h"

#include "DatabaseLocation.h"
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
    return SqliteDatabase::open(path, &m_db);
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
