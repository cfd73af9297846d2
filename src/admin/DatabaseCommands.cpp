#include "DatabaseCommands.h"

#include "ConnectionStrings.h"
#include "DatabaseLocation.h"
#include "DatabaseMaintenance.h"
#include "Messages.h"

#include <QCursor>
#include <QDir>
#include <QGuiApplication>

namespace {

QString databasePath()
{
    if (const QString server = DatabaseLocation::server(); !server.isEmpty())
        return server;
    return QDir::toNativeSeparators(DatabaseLocation::inProgramFolder(DatabaseLocation::kDatabaseFileName));
}

QString backupPath()
{
    return QDir::toNativeSeparators(DatabaseLocation::inProgramFolder(DatabaseLocation::kBackupFileName));
}

// A large database takes seconds to copy and check: the pointer says the program is at work.
template <class Work> Status busy(Work work)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const Status status = work();
    QGuiApplication::restoreOverrideCursor();
    return status;
}

} // namespace

namespace DatabaseCommands {

void backUp(QWidget* parent)
{
    const QString database = databasePath();
    const QString backup = backupPath();
    if (!Messages::ask(parent,
            QStringLiteral("原数据库:") + DatabaseLocation::shown(database) + QStringLiteral("备份的数据库将保存在:")
                + backup))
        return;
    const Status done = busy([&] { return DatabaseMaintenance::backUp(database, backup); });
    if (done)
        Messages::inform(parent, QStringLiteral("成功"));
    Messages::tell(parent, done);
}

// The backup is checked before the notice, so that an unusable one changes nothing.
void restore(QWidget* parent)
{
    const QString database = databasePath();
    const QString backup = backupPath();
    if (!Messages::ask(parent, QStringLiteral("是否删除原数据库？位置 :") + DatabaseLocation::shown(database)))
        return;
    if (const Status usable = busy([&] { return DatabaseMaintenance::checkBackup(backup, database); }); !usable) {
        Messages::tell(parent, usable);
        return;
    }
    Messages::inform(parent,
        QStringLiteral("备份的数据库在 :") + backup + QStringLiteral("   恢复成原数据库位置 :")
            + DatabaseLocation::shown(database));
    QString leftOut;
    const Status done = busy([&] { return DatabaseMaintenance::restore(backup, database, &leftOut); });
    Messages::tell(parent, done);
    if (done && !leftOut.isEmpty())
        Messages::inform(parent, leftOut);
}

void initialize(QWidget* parent)
{
    if (!Messages::ask(parent, QStringLiteral("是否初始化？")))
        return;
    const Status done = busy([] { return DatabaseMaintenance::initialize(ConnectionStrings::kDirect); });
    if (done)
        Messages::inform(parent, QStringLiteral("成功"));
    Messages::tell(parent, done);
}

} // namespace DatabaseCommands
