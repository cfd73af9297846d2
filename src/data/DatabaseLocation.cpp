#include "DatabaseLocation.h"

#include "ConnectionStrings.h"
#include "Engine.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString& programFolderOverride()
{
    static QString folder;
    return folder;
}

QString& chosenServer()
{
    static QString location;
    return location;
}
} // namespace

namespace DatabaseLocation {

QString forConnection(const QString& connectionString)
{
    if (!chosenServer().isEmpty())
        return chosenServer();
    return QDir::current().absoluteFilePath(ConnectionStrings::dataSource(connectionString));
}

QString programFolder()
{
    if (!programFolderOverride().isEmpty())
        return programFolderOverride();
    return QCoreApplication::applicationDirPath();
}

QString inProgramFolder(const QString& fileName) { return QDir(programFolder()).absoluteFilePath(fileName); }

Status enterProgramFolder()
{
    if (QDir::setCurrent(programFolder()))
        return Status::success();
    return Status::failure(
        QStringLiteral("无法进入程序所在的文件夹“%1”，请检查这个文件夹的权限。").arg(programFolder()));
}

QString server() { return chosenServer(); }

void setServer(const QString& location) { chosenServer() = location; }

bool isServer(const QString& location) { return Engine::forLocation(location).isServer(); }

QString shown(const QString& location) { return Engine::forLocation(location).shown(location); }

void setProgramFolderForTesting(const QString& folder) { programFolderOverride() = folder; }

} // namespace DatabaseLocation
