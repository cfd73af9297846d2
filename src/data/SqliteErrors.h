#pragma once
// SQLite's failures in words a clerk can act on.
#include <QString>

class QSqlError;

namespace SqliteErrors {

QString describe(const QSqlError& error);

} // namespace SqliteErrors
