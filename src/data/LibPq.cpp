#include "LibPq.h"

#include <QLibrary>

namespace LibPq {

const Functions* functions(QString* error)
{
    struct Loaded {
        QString error;
        Functions functions {};
        bool ok = false;
    };
    // Qt's PostgreSQL driver loads the same libpq.so.5 when it first connects.
    static const Loaded loaded = [] {
        Loaded l;
        QLibrary library(QStringLiteral("pq"), 5);
        if (!library.load()) {
            l.error = library.errorString();
            return l;
        }
        l.functions.conninfoParse = reinterpret_cast<decltype(&PQconninfoParse)>(library.resolve("PQconninfoParse"));
        l.functions.conninfoFree = reinterpret_cast<decltype(&PQconninfoFree)>(library.resolve("PQconninfoFree"));
        l.functions.freemem = reinterpret_cast<decltype(&PQfreemem)>(library.resolve("PQfreemem"));
        l.ok = l.functions.conninfoParse && l.functions.conninfoFree && l.functions.freemem;
        if (!l.ok)
            l.error = library.errorString();
        return l; // the library stays loaded: QLibrary unloads only when asked
    }();
    if (!loaded.ok) {
        if (error)
            *error = loaded.error;
        return nullptr;
    }
    return &loaded.functions;
}

} // namespace LibPq
