#include "DataEnvironment1.h"

#include "Connection.h"
#include "ConnectionStrings.h"
#include "DatabaseLocation.h"

namespace Reports {

namespace {
std::unique_ptr<DataEnvironment1>& programInstance()
{
    static std::unique_ptr<DataEnvironment1> instance;
    return instance;
}
} // namespace

DataEnvironment1& DataEnvironment1::instance()
{
    std::unique_ptr<DataEnvironment1>& env = programInstance();
    // The stored connection string names the file; it is looked for in the program's folder. A
    // folder pointed elsewhere since (the tests do) gets a data source of its own.
    const QString path = DatabaseLocation::server().isEmpty()
        ? DatabaseLocation::inProgramFolder(ConnectionStrings::dataSource(ConnectionStrings::kReport))
        : DatabaseLocation::server();
    if (!env || env->databasePath() != path)
        env = std::make_unique<DataEnvironment1>(path);
    return *env;
}

void DataEnvironment1::resetInstance() { programInstance().reset(); }

DataEnvironment1::DataEnvironment1(const QString& databasePath)
    : m_path(databasePath)
{
}

Status DataEnvironment1::openConnection()
{
    if (m_connection && m_connection->isOpen())
        return Status::success();
    auto connection = std::make_shared<Connection>(Connection::Session::Shared); // one session with the screens
    if (Status opened = connection->openFile(m_path); !opened)
        return Status::failure(QStringLiteral("报表无法打开数据库：%1").arg(opened.description()));
    m_connection = std::move(connection);
    return Status::success();
}

Status DataEnvironment1::rowSetForShowing(Command command, std::shared_ptr<RowSet>* rows)
{
    std::shared_ptr<RowSet>& kept = m_rowSets.at(int(command));
    if (command == Command::Command2 && kept) {
        *rows = kept;
        return Status::success();
    }
    if (Status opened = openConnection(); !opened)
        return opened;
    std::shared_ptr<RowSet> fresh;
    if (Status read = RowSet::open(m_connection, commandSource(command), &fresh); !read)
        return read;
    kept = fresh;
    *rows = std::move(fresh);
    return Status::success();
}

} // namespace Reports
