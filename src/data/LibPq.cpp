#include "LibPq.h"

#include "LoadedLibrary.h"

namespace LibPq {

const Functions* functions(QString* error)
{
    // Qt's PostgreSQL driver loads the same libpq.so.5 when it first connects.
    static const LoadedFunctions<Functions> loaded = [] {
        LoadedLibrary library(QStringLiteral("pq"), 5);
#define TAKE(name) library.function<decltype(&::name)>(#name)
        const Functions taken { TAKE(PQconninfoParse), TAKE(PQconninfoFree), TAKE(PQfreemem), TAKE(PQexec),
            TAKE(PQresultStatus), TAKE(PQresultErrorMessage), TAKE(PQresultErrorField), TAKE(PQclear),
            TAKE(PQputCopyData), TAKE(PQputCopyEnd), TAKE(PQgetResult), TAKE(PQerrorMessage) };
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

} // namespace LibPq
