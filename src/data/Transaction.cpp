#include "Transaction.h"

#include "Engine.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace {
const char* const kOpenMark = "personnelTransactionOpen";
}

Transaction::Transaction(QSqlDatabase& db, Mode mode)
    : m_db(db)
{
    // A server only warns about a BEGIN inside a transaction, and its COMMIT would end the outer
    // one: the guard refuses a second transaction on a connection itself, on every engine.
    if (isOpenOn(m_db)) {
        m_beginError = QStringLiteral("这个连接上已有一个事务在进行中。");
        return;
    }
    QSqlQuery query(m_db);
    m_open = query.exec(mode == Mode::Immediate ? Engine::of(m_db).beginWrite() : QStringLiteral("BEGIN"));
    if (!m_open)
        m_beginError = Engine::of(m_db).describe(query.lastError());
    markOpen(m_open);
}

bool Transaction::isOpenOn(const QSqlDatabase& db) { return db.driver() && db.driver()->property(kOpenMark).toBool(); }

void Transaction::markOpen(bool open)
{
    if (m_db.driver())
        m_db.driver()->setProperty(kOpenMark, open);
}

Transaction::~Transaction()
{
    if (m_open) {
        if (m_db.isOpen()) // a connection that broke has ended the transaction on the server
            QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
        markOpen(false);
    }
}

Status Transaction::begun() const { return m_open ? Status::success() : Status::failure(m_beginError); }

Status Transaction::commit()
{
    if (!m_open)
        return Status::failure(m_beginError);
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("COMMIT")))
        return Status::failure(Engine::of(m_db).describe(query.lastError()));
    m_open = false;
    markOpen(false);
    return Status::success();
}

Status runAllOrNothing(
    QSqlDatabase& db, const QStringList& statements, const std::function<Status(QSqlDatabase&)>& fill)
{
    Transaction transaction(db);
    Status status = transaction.begun();
    QSqlQuery query(db);
    for (const QString& statement : statements) {
        if (!status)
            break;
        if (!query.exec(statement))
            status = Status::failure(Engine::of(db).describe(query.lastError()) + " — " + statement);
    }
    query.finish();
    if (status && fill)
        status = fill(db);
    if (status)
        status = transaction.commit();
    return status;
}
