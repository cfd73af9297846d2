#include "LibPq.h"

#include "LoadedLibrary.h"

#include <QSqlDriver>
#include <QVariant>

namespace LibPq {

const Functions* functions(QString* error)
{
    // Qt's PostgreSQL driver loads the same libpq.so.5 when it first connects.
    static const LoadedFunctions<Functions> loaded = [] {
        LoadedLibrary library(QStringLiteral("pq"), 5);
#define TAKE(name) library.function<decltype(&::name)>(#name)
        const Functions taken { TAKE(PQconninfoParse), TAKE(PQconninfoFree), TAKE(PQfreemem), TAKE(PQexec),
            TAKE(PQresultStatus), TAKE(PQresultErrorMessage), TAKE(PQresultErrorField), TAKE(PQclear),
            TAKE(PQputCopyData), TAKE(PQputCopyEnd), TAKE(PQgetResult), TAKE(PQerrorMessage), TAKE(PQconninfo),
            TAKE(PQconnectdbParams), TAKE(PQstatus), TAKE(PQsendQuery), TAKE(PQfinish) };
#undef TAKE
        return LoadedFunctions<Functions> { taken, library.error() };
    }();
    return loaded.get(error);
}

QString notLoaded(const QString& error)
{
    return QStringLiteral("无法载入 PostgreSQL 的客户端库 libpq（%1），不能使用数据库服务器。请安装 libpq5。")
        .arg(error);
}

pg_conn* connectionOf(const QSqlDatabase& db)
{
    // Qt's driver hands its libpq connection out under the type's name, typedef or not.
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    const bool isConnection = handle.isValid()
        && (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0);
    return isConnection ? *static_cast<PGconn* const*>(handle.constData()) : nullptr;
}

} // namespace LibPq
