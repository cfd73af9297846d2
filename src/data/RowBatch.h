#pragma once
// Many rows into one table, the engine's fastest way, in whatever transaction the connection
// is in: what an import writes.
#include "Schema.h"
#include "Status.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>
#include <QVector>

namespace RowBatch {

// columns: names of the table's own columns; each row holds their values in that order.
Status insert(QSqlDatabase& db, const SourceDef& table, const QStringList& columns, const QVector<QVariantList>& rows);

} // namespace RowBatch
