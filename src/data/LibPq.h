#pragma once
// libpq, loaded the first time a server is used instead of when the program starts: with the
// libraries it brings (Kerberos, LDAP, TLS) it was a third of the start of a program that only
// opens its file. Every direct call into libpq goes through here; each function keeps its name.
#include <QSqlDatabase>
#include <QString>

#include <libpq-fe.h>

namespace LibPq {

struct Functions {
    decltype(&::PQconninfoParse) PQconninfoParse;
    decltype(&::PQconninfoFree) PQconninfoFree;
    decltype(&::PQfreemem) PQfreemem;
    decltype(&::PQexec) PQexec;
    decltype(&::PQresultStatus) PQresultStatus;
    decltype(&::PQresultErrorMessage) PQresultErrorMessage;
    decltype(&::PQresultErrorField) PQresultErrorField;
    decltype(&::PQclear) PQclear;
    decltype(&::PQputCopyData) PQputCopyData;
    decltype(&::PQputCopyEnd) PQputCopyEnd;
    decltype(&::PQgetResult) PQgetResult;
    decltype(&::PQerrorMessage) PQerrorMessage;
    decltype(&::PQconninfo) PQconninfo;
    decltype(&::PQconnectdbParams) PQconnectdbParams;
    decltype(&::PQstatus) PQstatus;
    decltype(&::PQsendQuery) PQsendQuery;
    decltype(&::PQfinish) PQfinish;
};

// Null when libpq cannot be loaded, with the reason in *error.
const Functions* functions(QString* error);
// The words for that.
QString notLoaded(const QString& error);

// The libpq connection under a connection of Qt's PostgreSQL driver; null when it has none.
pg_conn* connectionOf(const QSqlDatabase& db);

} // namespace LibPq
