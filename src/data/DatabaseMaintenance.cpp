#include "DatabaseMaintenance.h"

#include "Connection.h"
#include "DatabaseCopy.h"
#include "Engine.h"
#include "PostgresDatabase.h"
#include "Schema.h"
#include "SqliteDatabase.h"
#include "SystemError.h"
#include "Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool sameFile(const QString& a, const QString& b)
{
    const QFileInfo first(a), second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return first.absoluteFilePath() == second.absoluteFilePath();
}

// A renamed file survives a power cut only once its folder is on disk too.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A temporary file is private to its owner; a backup or database gets the usual mode for new files.
void giveUsualMode(const QString& path)
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(path).constData(), 0666 & ~mask);
}

// A checked copy of source, written beside target and put in its place only when whole.
Status copyBeside(QSqlDatabase& source, const QString& target, bool overwrite)
{
    const QFileInfo info(target);
    QTemporaryFile temporary(info.absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        return Status::failure(QStringLiteral("无法在文件夹“%1”中写入：%2")
                                   .arg(info.absolutePath(), SystemError::describeText(temporary.errorString())));
    temporary.close();
    // A server's backup is an ordinary file of ours too, written through the same copy as
    // personnel-admin copy; the file's own is SQLite's online backup.
    if (Engine::isServer(source)) {
        QFile::remove(temporary.fileName());
        Connection copy;
        Status written = Schema::createDatabase(temporary.fileName());
        if (written)
            written = copy.openFile(temporary.fileName());
        if (written)
            written = DatabaseCopy::copy(source, copy.database(), DatabaseCopy::Existing::Refuse);
        if (written)
            written = SqliteDatabase::checkIntegrity(copy.database());
        if (!written)
            return written;
    } else if (Status copied = SqliteDatabase::writeCopy(source, temporary.fileName()); !copied) {
        return copied;
    }
    giveUsualMode(temporary.fileName());
    const QByteArray from = QFile::encodeName(temporary.fileName());
    const QByteArray to = QFile::encodeName(info.absoluteFilePath());
    // rename() replaces the old file in one step; link() never replaces an existing one.
    const bool placed = overwrite ? std::rename(from.constData(), to.constData()) == 0
                                  : ::link(from.constData(), to.constData()) == 0;
    if (!placed)
        return Status::failure(
            QStringLiteral("无法写入“%1”：%2").arg(info.absoluteFilePath(), SystemError::describeLast()));
    if (overwrite)
        temporary.setAutoRemove(false);
    syncFolder(info.absolutePath());
    return Status::success();
}

} // namespace

namespace DatabaseMaintenance {

Status backUp(const QString& databasePath, const QString& backupPath)
{
    if (sameFile(databasePath, backupPath))
        return Status::failure(QStringLiteral("备份文件不能是数据库文件本身（“%1”）。").arg(backupPath));
    Connection database;
    if (Status opened = database.openFile(databasePath); !opened)
        return opened;
    if (Status copied = copyBeside(database.database(), backupPath, true); !copied)
        return Status::failure(QStringLiteral("备份没有完成，原有的备份文件没有改动：%1").arg(copied.description()));
    return Status::success();
}

Status checkBackup(const QString& backupPath)
{
    if (!QFileInfo(backupPath).isFile())
        return Status::failure(QStringLiteral("找不到备份文件“%1”，数据库没有改动。").arg(backupPath));
    Connection backup;
    Status usable = backup.openFile(backupPath);
    if (usable)
        usable = SqliteDatabase::checkIntegrity(backup.database());
    if (!usable)
        return Status::failure(
            QStringLiteral("备份文件“%1”不能用来恢复，数据库没有改动：%2").arg(backupPath, usable.description()));
    return Status::success();
}

Status restore(const QString& backupPath, const QString& databasePath)
{
    if (sameFile(databasePath, backupPath))
        return Status::failure(QStringLiteral("备份文件不能是数据库文件本身（“%1”）。").arg(backupPath));
    if (Status usable = checkBackup(backupPath); !usable)
        return usable;
    Connection backup;
    if (Status opened = backup.openFile(backupPath); !opened)
        return opened;
    if (PostgresDatabase::isLocation(databasePath)) {
        Connection server;
        Status restored = server.openFile(databasePath);
        if (restored)
            restored = DatabaseCopy::copy(backup.database(), server.database(), DatabaseCopy::Existing::Replace);
        if (!restored)
            return Status::failure(
                QStringLiteral("恢复没有完成，数据库仍是恢复前的内容：%1").arg(restored.description()));
        return Status::success();
    }
    if (!QFileInfo::exists(databasePath) && !QFileInfo(databasePath).isSymLink()) {
        if (Status made = copyBeside(backup.database(), databasePath, false); !made)
            return Status::failure(QStringLiteral("恢复没有完成：%1").arg(made.description()));
        return Status::success();
    }
    Connection database;
    if (Status opened = database.openFile(databasePath); !opened)
        return Status::failure(QStringLiteral("恢复没有进行，数据库文件没有改动：%1").arg(opened.description()));
    if (Status replaced = SqliteDatabase::replaceContent(database.database(), backup.database()); !replaced)
        return Status::failure(QStringLiteral("恢复没有完成，数据库仍是恢复前的内容：%1").arg(replaced.description()));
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
                                       .arg(Engine::describe(db, query.lastError())));
    }
    query.finish();
    if (Status committed = transaction.commit(); !committed)
        return Status::failure(
            QStringLiteral("初始化没有完成，员工和培训记录都没有删除：%1").arg(committed.description()));
    return Status::success();
}

} // namespace DatabaseMaintenance
