#pragma once
// Statements that the server runs one process each, run at the same time: each on a connection
// of its own to the database a connection of ours is on.
#include <QSqlDatabase>
#include <QStringList>

namespace PostgresAtOnce {

// Runs every statement, the first on db, the others each on a new connection made like db's, all
// at once, and returns when all have ended. One whose connection cannot be made runs on db after
// the first. Whether each succeeded is not told: for work whose failure costs only speed.
void run(QSqlDatabase& db, const QStringList& statements);

} // namespace PostgresAtOnce
