#include "Accounts.h"

#include "Connection.h"
#include "Engine.h"
#include "PasswordRecord.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Best effort: a database that cannot be written still lets the user in with the old record,
// and the failure says why.
Status replaceRecord(QSqlDatabase& db, qint64 rowid, const QString& password)
{
    const QString record = PasswordRecord::hash(password);
    if (record.isEmpty())
        return Status::failure(QStringLiteral("无法计算密码的散列值（内存不足？）"));
    QSqlQuery update(db);
    update.prepare(QStringLiteral("UPDATE \"user\" SET pass = ? WHERE rowid = ?"));
    update.addBindValue(record);
    update.addBindValue(rowid);
    if (!update.exec())
        return Status::failure(Engine::of(db).describe(update.lastError()));
    return Status::success();
}

} // namespace

Result<LoginResult> checkLogin(
    const QString& connectionString, const QString& name, const QString& password, QString* recordKept)
{
    Connection connection;
    if (Status opened = connection.openFor(connectionString); !opened)
        return opened;
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("SELECT rowid, pass FROM \"user\" WHERE \"user\" = ? ORDER BY rowid")))
        return Status::failure(
            QStringLiteral("无法读取用户表：%1").arg(Engine::of(connection.database()).describe(query.lastError())));
    query.addBindValue(name);
    if (!query.exec())
        return Status::failure(
            QStringLiteral("无法读取用户表：%1").arg(Engine::of(connection.database()).describe(query.lastError())));
    if (!query.next())
        return LoginResult::NoSuchUser;
    const qint64 rowid = query.value(0).toLongLong();
    const QVariant record = query.value(1);
    query.finish();
    switch (PasswordRecord::check(record, password)) {
    case PasswordRecord::Verdict::Damaged:
        return LoginResult::DamagedRecord;
    case PasswordRecord::Verdict::DoesNotMatch:
        return LoginResult::WrongPassword;
    case PasswordRecord::Verdict::Matches:
        break;
    }
    if (PasswordRecord::needsRehash(record)) {
        const Status replaced = replaceRecord(connection.database(), rowid, password);
        if (!replaced && recordKept && !PasswordRecord::isHash(record.toString()))
            *recordKept = replaced.description();
    }
    return LoginResult::Accepted;
}
