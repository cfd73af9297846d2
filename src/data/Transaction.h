#pragma once
// A transaction that is committed when asked and rolled back when it goes out of scope otherwise.
#include "Status.h"

#include <QString>
#include <QStringList>

#include <functional>

class QSqlDatabase;

class Transaction {
public:
    // Immediate takes SQLite's write lock at the start, so that what is checked before writing is
    // what the write sees; Deferred takes it at the first write.
    enum class Mode { Deferred, Immediate };

    explicit Transaction(QSqlDatabase& db, Mode mode = Mode::Deferred);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool isOpen() const { return m_open; }
    // Whether a transaction of ours is open on the connection now.
    static bool isOpenOn(const QSqlDatabase& db);
    // Whether the transaction began; the database's description when not.
    Status begun() const;
    Status commit();

private:
    void markOpen(bool open);

    QSqlDatabase& m_db;
    bool m_open = false;
    QString m_beginError;
};

// Runs the statements, then fill, in one transaction: all of it is committed, or nothing. A failing
// statement is described in the engine's words, followed by the statement.
Status runAllOrNothing(
    QSqlDatabase& db, const QStringList& statements, const std::function<Status(QSqlDatabase&)>& fill);
