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
    return Accounts::setRecord(db, rowid, record);
}

} // namespace

Result<LoginResult> checkLogin(
    const QString& connectionString, const QString& name, const QString& password, QString* recordKept)
{
    Connection connection;
    if (Status opened = connection.openFor(connectionString); !opened)
        return opened;
    const Result<QList<Accounts::Account>> found = Accounts::named(connection.database(), name);
    if (!found)
        return Status::failure(QStringLiteral("无法读取用户表：%1").arg(found.description()));
    if (found->isEmpty())
        return LoginResult::NoSuchUser;
    const qint64 rowid = found->first().rowid;
    const QVariant record = found->first().record;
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

namespace Accounts {

Result<QList<Account>> named(QSqlDatabase& db, const QString& name)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("SELECT rowid, \"user\", pass FROM \"user\" WHERE \"user\" = ? ORDER BY rowid")))
        return Status::failure(Engine::of(db).describe(query.lastError()));
    query.addBindValue(name);
    if (!query.exec())
        return Status::failure(Engine::of(db).describe(query.lastError()));
    QList<Account> found;
    while (query.next())
        found.append({ query.value(0).toLongLong(), query.value(1).toString(), query.value(2) });
    if (query.lastError().isValid())
        return Status::failure(Engine::of(db).describe(query.lastError()));
    return found;
}

Status add(QSqlDatabase& db, const QString& name, const QString& record)
{
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO \"user\" (\"user\", pass) VALUES (?, ?)"));
    insert.addBindValue(name);
    insert.addBindValue(record);
    return insert.exec() ? Status::success() : Status::failure(Engine::of(db).describe(insert.lastError()));
}

Status setRecord(QSqlDatabase& db, qint64 rowid, const QString& record)
{
    QSqlQuery update(db);
    update.prepare(QStringLiteral("UPDATE \"user\" SET pass = ? WHERE rowid = ?"));
    update.addBindValue(record);
    update.addBindValue(rowid);
    return update.exec() ? Status::success() : Status::failure(Engine::of(db).describe(update.lastError()));
}

} // namespace Accounts
