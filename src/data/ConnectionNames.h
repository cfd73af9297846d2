#pragma once
// Qt keeps every connection under a name of its own; these make one and take one away, the same
// way for either engine.
#include <QSqlDatabase>
#include <QString>

namespace ConnectionNames {

// A name no other connection of the process has: prefix and a running number.
QString next(const QString& prefix);

// Closes the connection and takes its name away; db is left empty, as no copy may outlive it.
void remove(QSqlDatabase& db);

} // namespace ConnectionNames
