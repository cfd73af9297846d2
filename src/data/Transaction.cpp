#include "Transaction.h"

#include "SqliteDatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>

Transaction::Transaction(QSqlDatabase& db, Mode mode)
    : m_db(db)
{
    QSqlQuery query(m_db);
    m_open = query.exec(mode == Mode::Immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    if (!m_open)
        m_beginError = SqliteDatabase::describe(query.lastError());
}

Transaction::~Transaction()
{
    if (m_open)
        QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
}

Status Transaction::begun() const { return m_open ? Status::success() : Status::failure(m_beginError); }

Status Transaction::commit()
{
    if (!m_open)
        return Status::failure(m_beginError);
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("COMMIT")))
        return Status::failure(SqliteDatabase::describe(query.lastError()));
    m_open = false;
    return Status::success();
}
