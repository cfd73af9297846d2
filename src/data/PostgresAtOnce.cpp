#include "PostgresAtOnce.h"

#include "LibPq.h"

#include <QSqlQuery>

#include <vector>

namespace PostgresAtOnce {

void run(QSqlDatabase& db, const QStringList& statements)
{
    QString notLoaded;
    const LibPq::Functions* pq = LibPq::functions(&notLoaded);
    pg_conn* own = pq ? LibPq::connectionOf(db) : nullptr;
    PQconninfoOption* options = own ? pq->PQconninfo(own) : nullptr;
    if (!options) {
        QSqlQuery query(db);
        for (const QString& statement : statements)
            static_cast<void>(query.exec(statement));
        return;
    }
    std::vector<const char*> keywords;
    std::vector<const char*> values;
    for (const PQconninfoOption* option = options; option->keyword; ++option) {
        if (option->val) {
            keywords.push_back(option->keyword);
            values.push_back(option->val);
        }
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    // The first goes to the server at once, so that it runs while the other connections are made.
    std::vector<pg_conn*> running;
    QStringList later;
    for (qsizetype i = 0; i < statements.size(); ++i) {
        pg_conn* connection = i == 0 ? own : pq->PQconnectdbParams(keywords.data(), values.data(), 0);
        if (connection && pq->PQstatus(connection) == CONNECTION_OK
            && pq->PQsendQuery(connection, statements.at(i).toUtf8().constData()) == 1) {
            running.push_back(connection);
            continue;
        }
        if (connection && connection != own)
            pq->PQfinish(connection);
        later << statements.at(i);
    }
    pq->PQconninfoFree(options);
    for (pg_conn* connection : running) {
        while (PGresult* result = pq->PQgetResult(connection))
            pq->PQclear(result);
        if (connection != own)
            pq->PQfinish(connection);
    }
    QSqlQuery query(db);
    for (const QString& statement : later)
        static_cast<void>(query.exec(statement));
}

} // namespace PostgresAtOnce
