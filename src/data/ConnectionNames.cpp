/*
 * Makes numbered connection names from a process-wide counter and unregisters connections.
 */
#include "ConnectionNames.h"

#include <QAtomicInt>

namespace ConnectionNames {

QString next(const QString& prefix)
{
    static QAtomicInt counter;
    return QStringLiteral("%1-%2").arg(prefix).arg(counter.fetchAndAddRelaxed(1));
}

void remove(QSqlDatabase& db)
{
    const QString name = db.connectionName();
    db.close();
    // Qt expects no handle on the connection when removeDatabase() runs, so the caller's is
    // emptied first.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

} // namespace ConnectionNames
