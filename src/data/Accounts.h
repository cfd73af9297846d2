#pragma once
// The accounts of table user: the login check, and the statements the tool's account commands
// run.
#include "Result.h"

#include <QList>
#include <QString>
#include <QVariant>

class QSqlDatabase;

// DamagedRecord: the account's password record is in the hash form but cannot be used (its cost
// parameters are unreadable or beyond bounds); nobody can log in with it until it is set anew.
enum class LoginResult { NoSuchUser, WrongPassword, DamagedRecord, Accepted };

// Looks the name up (letter case ignored; the first row read decides) and checks the password.
// An accepted login against a plain-text or outdated record stores a fresh hash in its place.
// A failure means the database could not be read. When a plain-text record could not be
// replaced (a read-only file or folder, a full disk), *recordKept says why, for the user.
Result<LoginResult> checkLogin(
    const QString& connectionString, const QString& name, const QString& password, QString* recordKept = nullptr);

namespace Accounts {

struct Account {
    qint64 rowid;
    QString name;
    QVariant record; // the password record as stored
};

// Every account the login would take for name, in the order it reads them: the database's own
// comparison (ASCII letter case ignored, as the column's collation has it).
Result<QList<Account>> named(QSqlDatabase& db, const QString& name);
// One account's row, in whatever transaction db is in.
Status add(QSqlDatabase& db, const QString& name, const QString& record);
Status setRecord(QSqlDatabase& db, qint64 rowid, const QString& record);

} // namespace Accounts
