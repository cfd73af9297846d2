#include "DatabaseMaintenance.h"

#include "Connection.h"
#include "DatabaseCopy.h"
#include "DatabaseLocation.h"
#include "Engine.h"
#include "FileTarget.h"
#include "TemporaryBeside.h"
#include "Transaction.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

bool sameFile(const QString& a, const QString& b)
{
    const QFileInfo first(a), second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return first.absoluteFilePath() == second.absoluteFilePath();
}

Status unusable(const QString& backupPath, const QString& why)
{
    return Status::failure(QStringLiteral("备份文件“%1”不能用来恢复，数据库没有改动：%2").arg(backupPath, why));
}

// Our schema and the backup's rows in a new file beside the database; then its pages in place
// of the database's in one write transaction, as SQLite's online backup does.
Status replaceByRows(QSqlDatabase& backup, QSqlDatabase& database, const QString& databasePath)
{
    TemporaryBeside temporary(databasePath);
    Status replaced = temporary.status();
    if (replaced)
        replaced = DatabaseCopy::copyIntoNewFile(backup, temporary.path());
    Connection rows;
    if (replaced)
        replaced = rows.openFile(temporary.path());
    if (replaced)
        replaced = Engine::of(database).replaceContent(database, rows.database());
    return replaced;
}

} // namespace

namespace DatabaseMaintenance {

Status backUp(const QString& databasePath, const QString& backupPath)
{
    if (sameFile(databasePath, backupPath))
        return Status::failure(QStringLiteral("备份文件不能是数据库文件本身（“%1”）。").arg(backupPath));
    if (const QString kind = FileTarget::nonRegularKind(backupPath); !kind.isEmpty())
        return Status::failure(QStringLiteral("“%1”不是普通文件，而是%2：备份没有写到那里，它也没有改动。"
                                              "请把它移走，或把备份写到别的文件。")
                                   .arg(backupPath, kind));
    Connection database;
    if (Status opened = database.openFile(databasePath); !opened)
        return opened;
    QSqlDatabase& source = database.database();
    TemporaryBeside temporary(backupPath);
    Status copied = temporary.status();
    // A server's backup is an ordinary file of ours too, written through the same copy as
    // personnel-admin copy; the file's own is SQLite's online backup.
    if (copied)
        copied = Engine::of(source).writeCopy(source, temporary.path()); // checks the copy whole
    if (copied)
        copied = temporary.place(
            TemporaryBeside::Placement::Replace, DatabaseLocation::isServer(databasePath) ? QString() : databasePath);
    if (!copied)
        return Status::failure(QStringLiteral("备份没有完成，原有的备份文件没有改动：%1").arg(copied.description()));
    return Status::success();
}

Status checkBackup(const QString& backupPath, const QString& databasePath)
{
    if (!QFileInfo::exists(backupPath))
        return Status::failure(QStringLiteral("找不到备份文件“%1”，数据库没有改动。").arg(backupPath));
    if (const QString kind = FileTarget::nonRegularKind(backupPath); !kind.isEmpty())
        return Status::failure(
            QStringLiteral("“%1”不是普通文件，而是%2，不能用来恢复，数据库没有改动。").arg(backupPath, kind));
    const Result<qint64> content = Engine::forLocation(backupPath).checkSource(backupPath);
    if (!content)
        return unusable(backupPath, content.description());
    Connection backup;
    Status usable = backup.openFile(backupPath);
    if (usable)
        usable = Engine::of(backup.database()).checkIntegrity(backup.database());
    if (!usable)
        return unusable(backupPath, usable.description());
    if (DatabaseLocation::isServer(databasePath))
        return Status::success(); // the server's disk is its own
    // The rows are written into a new file beside the database, whose old pages then wait in
    // its journal until the new ones are in.
    const qint64 current = QFileInfo(databasePath).size();
    const qint64 total = *content + (current > 0 ? std::max(*content, current) : 0);
    if (Status room = FileTarget::checkRoom(
            QFileInfo(FileTarget::followLinks(databasePath)).absolutePath(), total, std::max(*content, current));
        !room)
        return Status::failure(QStringLiteral("恢复没有进行，数据库没有改动：%1").arg(room.description()));
    return Status::success();
}

Status restore(const QString& backupPath, const QString& databasePath, QString* notice)
{
    if (sameFile(databasePath, backupPath))
        return Status::failure(QStringLiteral("备份文件不能是数据库文件本身（“%1”）。").arg(backupPath));
    if (Status usable = checkBackup(backupPath, databasePath); !usable)
        return usable;
    Connection backup;
    if (Status opened = backup.openFile(backupPath); !opened)
        return opened;
    const QString leftOut
        = DatabaseCopy::definitionsLeftOut(backup.database(), QStringLiteral("备份文件“%1”中").arg(backupPath));
    if (DatabaseLocation::isServer(databasePath)) {
        Connection server;
        Status restored = server.openFile(databasePath);
        if (restored)
            restored = DatabaseCopy::copy(backup.database(), server.database(), DatabaseCopy::Existing::Replace);
        if (!restored)
            return Status::failure(
                QStringLiteral("恢复没有完成，数据库仍是恢复前的内容：%1").arg(restored.description()));
    } else if (!QFileInfo::exists(databasePath) && !QFileInfo(databasePath).isSymLink()) {
        TemporaryBeside temporary(databasePath);
        Status made = temporary.status();
        if (made)
            made = DatabaseCopy::copyIntoNewFile(backup.database(), temporary.path());
        if (made)
            made = temporary.place(TemporaryBeside::Placement::NeverOverwrite);
        if (!made)
            return Status::failure(QStringLiteral("恢复没有完成：%1").arg(made.description()));
    } else {
        Connection database;
        if (Status opened = database.openFile(databasePath); !opened)
            return Status::failure(QStringLiteral("恢复没有进行，数据库文件没有改动：%1").arg(opened.description()));
        if (Status replaced = replaceByRows(backup.database(), database.database(), databasePath); !replaced)
            return Status::failure(
                QStringLiteral("恢复没有完成，数据库仍是恢复前的内容：%1").arg(replaced.description()));
    }
    if (notice)
        *notice = leftOut;
    return Status::success();
}

Status initialize(const QString& connectionString)
{
    Connection connection;
    if (Status opened = connection.openFor(connectionString); !opened)
        return opened;
    QSqlDatabase& db = connection.database();
    Transaction transaction(db);
    if (Status begun = transaction.begun(); !begun)
        return Status::failure(QStringLiteral("初始化没有进行：%1").arg(begun.description()));
    QSqlQuery query(db);
    for (const QString& statement : { kDeleteEmployees, kDeleteTraining }) {
        if (!query.exec(statement))
            return Status::failure(QStringLiteral("初始化没有完成，员工和培训记录都没有删除：%1")
                                       .arg(Engine::of(db).describe(query.lastError())));
    }
    query.finish();
    if (Status committed = transaction.commit(); !committed)
        return Status::failure(
            QStringLiteral("初始化没有完成，员工和培训记录都没有删除：%1").arg(committed.description()));
    return Status::success();
}

} // namespace DatabaseMaintenance
