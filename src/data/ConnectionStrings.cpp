/*
 * Scans a connection string part by part; the first Data Source wins.
 */
#include "ConnectionStrings.h"

#include <QStringList>

namespace ConnectionStrings {

QString dataSource(const QString& connectionString)
{
    for (const QString& part : connectionString.split(';', Qt::SkipEmptyParts)) {
        const qsizetype equals = part.indexOf('=');
        // A part with nothing before its equals sign is skipped.
        if (equals > 0 && part.left(equals).trimmed().compare("Data Source", Qt::CaseInsensitive) == 0)
            return part.mid(equals + 1).trimmed();
    }
    return {};
}

} // namespace ConnectionStrings
