#include "DatabaseLocation.h"

#include "ConnectionStrings.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString& programFolderOverride()
{
    static QString folder;
    return folder;
}
} // namespace

namespace DatabaseLocation {

QString forConnection(const QString& connectionString)
{
    return QDir::current().absoluteFilePath(ConnectionStrings::dataSource(connectionString));
}

QString programFolder()
{
    if (!programFolderOverride().isEmpty())
        return programFolderOverride();
    return QCoreApplication::applicationDirPath();
}

QString inProgramFolder(const QString& fileName) { return QDir(programFolder()).absoluteFilePath(fileName); }

void setProgramFolderForTesting(const QString& folder) { programFolderOverride() = folder; }

} // namespace DatabaseLocation
