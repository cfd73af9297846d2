#pragma once
// Rows written into a table many to one INSERT … VALUES statement, prepared once for a full
// batch and once more for the last rows.
#include "Engine.h"

#include <QSqlQuery>

class BatchInsert final : public RowStream {
public:
    BatchInsert(QSqlDatabase& db, const QString& quotedTable, const QStringList& quotedColumns, int rowsPerInsert);

    Status add(const QVariantList& row) override;
    Status finish() override;

private:
    QString statement(int rows) const;
    Status write(QSqlQuery& insert);

    QSqlDatabase& m_db;
    QString m_table;
    QStringList m_columns;
    int m_batch;
    QSqlQuery m_full;
    bool m_prepared = false;
    QVector<QVariantList> m_rows;
};
