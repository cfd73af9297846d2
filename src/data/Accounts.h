#pragma once
// The login check against table user.
#include "Result.h"

#include <QString>

// DamagedRecord: the account's password record is in the hash form but cannot be used (its cost
// parameters are unreadable or beyond bounds); nobody can log in with it until it is set anew.
enum class LoginResult { NoSuchUser, WrongPassword, DamagedRecord, Accepted };

// Looks the name up (letter case ignored; the first row read decides) and checks the password.
// An accepted login against a plain-text or outdated record stores a fresh hash in its place.
// A failure means the database could not be read. When a plain-text record could not be
// replaced (a read-only file or folder, a full disk), *recordKept says why, for the user.
Result<LoginResult> checkLogin(
    const QString& connectionString, const QString& name, const QString& password, QString* recordKept = nullptr);
