#include "Refusal.h"

#include "CsvFile.h"

#include <QStringList>

namespace Refusals {

QString line(const Refusal& refusal)
{
    QString where = refusal.table;
    if (!refusal.row.isEmpty())
        where += u' ' + refusal.row;
    if (!refusal.column.isEmpty())
        where += refusal.row.isEmpty() ? QStringLiteral("，%1").arg(refusal.column)
                                       : QStringLiteral("，%1“%2”").arg(refusal.column, refusal.value);
    return QStringLiteral("%1：%2").arg(where, refusal.reason);
}

QByteArray csv(const QList<Refusal>& refusals)
{
    QString text = QStringLiteral("表,位置,列,值,原因\r\n");
    for (const Refusal& r : refusals) {
        QStringList fields;
        for (const QString& f : { r.table, r.row, r.column, r.value, r.reason })
            fields << CsvFile::quoted(f);
        text += fields.join(u',') + QStringLiteral("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace Refusals
