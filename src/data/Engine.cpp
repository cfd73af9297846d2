#include "Engine.h"

#include "PostgresDatabase.h"
#include "SqliteDatabase.h"

namespace {

// Tried in this order; the file comes last, as it takes any location the others do not.
const QList<const Engine*>& engines()
{
    static const PostgresDatabase server;
    static const SqliteDatabase file;
    static const QList<const Engine*> all { &server, &file };
    return all;
}

} // namespace

const Engine& Engine::forLocation(const QString& location)
{
    for (const Engine* engine : engines())
        if (engine->takes(location))
            return *engine;
    return *engines().last();
}

const Engine& Engine::of(const QSqlDatabase& db)
{
    const QString driver = db.driverName();
    for (const Engine* engine : engines())
        if (engine->driverName() == driver)
            return *engine;
    return *engines().last();
}
