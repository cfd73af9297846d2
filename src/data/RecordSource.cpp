#include "RecordSource.h"

#include <QRegularExpression>

namespace RecordSource {

QString sourceName(const QString& source)
{
    static const QRegularExpression from(
        QStringLiteral("\\bfrom\\s+(\\[[^\\]]+\\]|\"[^\"]+\"|[\\w]+)"), QRegularExpression::CaseInsensitiveOption);
    const QString trimmed = source.trimmed();
    if (!trimmed.startsWith(QLatin1String("select"), Qt::CaseInsensitive))
        return trimmed;
    const auto match = from.match(trimmed);
    QString name = match.hasMatch() ? match.captured(1) : QString();
    if (name.startsWith('"'))
        name = name.mid(1, name.size() - 2);
    return name;
}

// Every row read can be written back by key. Without an order of its own, a source lists its rows
// in key order (the order they were added), not in whatever order an index the planner happens
// to choose gives.
Keyed keyed(const QString& source, const QVariantList& parameters, bool server)
{
    Keyed query;
    query.parameters = parameters;
    query.target = Schema::source(sourceName(source));
    const QString key = query.target ? query.target->keyColumn : QStringLiteral("rowid");
    QString text = source.trimmed();
    while (text.endsWith(';'))
        text.chop(1);
    if (!text.startsWith(QLatin1String("select"), Qt::CaseInsensitive))
        text = QStringLiteral("SELECT * FROM %1").arg(text);
    static const QRegularExpression everyColumn(
        QStringLiteral("^select\\s+\\*\\s+(?=from\\b)"), QRegularExpression::CaseInsensitiveOption);
    if (server && query.target && query.target->keyColumn == QLatin1String("rowid")) {
        QStringList columns;
        for (const ColumnDef& c : query.target->columns)
            columns << '"' + c.name + '"';
        text.replace(everyColumn, QStringLiteral("SELECT %1 ").arg(columns.join(", ")));
    }
    static const QRegularExpression select(QStringLiteral("^select\\s+"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression orderBy(
        QStringLiteral("\\border\\s+by\\b"), QRegularExpression::CaseInsensitiveOption);
    const QString alias = server ? QStringLiteral(" AS src") : QString(); // the server names every subquery
    query.ownOrder = orderBy.match(text).hasMatch();
    text.replace(select, QStringLiteral("SELECT %1 AS %2, ").arg(key, kKeyAlias));
    query.unordered = text;
    // A table is counted from its smallest index. A stored query is counted over its key alone,
    // so that SQLite leaves out the join that only adds the employee's columns.
    const bool storedQuery
        = query.target && !Schema::requiredTables().contains(query.target->name, Qt::CaseInsensitive);
    query.count = storedQuery ? (server ? QStringLiteral("SELECT count(*) FROM (SELECT %1 FROM (%2) AS src) AS keys")
                                        : QStringLiteral("SELECT count(*) FROM (SELECT %1 FROM (%2) LIMIT -1)"))
                                    .arg(kKeyAlias, text)
                              : QStringLiteral("SELECT count(*) FROM (%1)%2").arg(text, alias);
    query.largestKey = QStringLiteral("SELECT max(%1) FROM (%2)%3").arg(kKeyAlias, text, alias);
    // SQLite counts a table from its smallest index only when nothing else is asked of the same
    // statement; the server counts in one pass over the keys either way, and a pass is what the
    // largest key of a selective condition costs it too.
    if (server) {
        query.sizes = QStringLiteral(
            "SELECT count(*) AS __rows, max(%1) AS __largest FROM (SELECT %1 FROM (%2) AS src) AS keys")
                          .arg(kKeyAlias, text);
        query.sizesParameters = parameters;
    } else if (storedQuery && !parameters.isEmpty()) {
        // A condition on a stored query: one pass over its keys gives both; asked apart, the largest
        // key walks the join once more (three times as long over 200 000 training rows).
        query.sizes
            = QStringLiteral("SELECT count(*) AS __rows, max(%1) AS __largest FROM (SELECT %1 FROM (%2) LIMIT -1)")
                  .arg(kKeyAlias, text);
        query.sizesParameters = parameters;
    } else {
        query.sizes = QStringLiteral("SELECT (%1) AS __rows, (%2) AS __largest").arg(query.count, query.largestKey);
        query.sizesParameters = parameters + parameters;
    }
    if (!query.ownOrder)
        text += QStringLiteral(" ORDER BY %1").arg(kKeyAlias);
    query.text = text;
    return query;
}

} // namespace RecordSource
