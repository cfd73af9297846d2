#pragma once
// Rows written into a table of a PostgreSQL server with COPY … FROM STDIN, the protocol's own way
// of taking many rows: each row a line of text, sent in large pieces, checked by the server as a
// whole at the end. Nothing is committed by it.
#include "Engine.h"

#include <QByteArray>

struct pg_conn;
namespace LibPq {
struct Functions;
}

class PostgresCopyIn final : public RowStream {
public:
    PostgresCopyIn(QSqlDatabase& db, const QString& quotedTable, const QStringList& quotedColumns);
    ~PostgresCopyIn() override;

    Status add(const QVariantList& row) override;
    Status finish() override;

private:
    Status start();
    Status send();
    Status end(const char* refusal);

    QSqlDatabase& m_db;
    QString m_notLoaded;
    const LibPq::Functions* m_pq;
    pg_conn* m_connection = nullptr;
    QString m_statement;
    QByteArray m_pending;
    bool m_copying = false;
};
