#include "RecordSource.h"

#include "Engine.h"

#include <QRegularExpression>

namespace {

const QString kName = QStringLiteral("(?:\\[[^\\]]+\\]|\"[^\"]+\"|\\w+)");

// Whether the rows of a SELECT are the rows of the one table or stored query it names, one each:
// every column (*) or plain column names, from that source alone, with a condition and an order
// at most. A join, an aggregate, DISTINCT, a computed column or a subquery in FROM make rows of
// their own, which no store could write back.
bool readsOwnRows(const QString& select)
{
    const QString column = QStringLiteral("(?:%1\\s*\\.\\s*)?%1").arg(kName);
    static const QRegularExpression plain(
        QStringLiteral("^select\\s+(?:\\*|%1(?:\\s*,\\s*%1)*)\\s+from\\s+%2(?:\\s+(?:where|order\\s+by)\\b.*)?$")
            .arg(column, kName),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption
            | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression grouped(QStringLiteral("\\b(?:group\\s+by|having|union|intersect|except)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return plain.match(select).hasMatch() && !grouped.match(select).hasMatch();
}

} // namespace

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

namespace {

// A stored query with one row per row of its table: read whole, it is counted on that table
// (whose smallest index SQLite counts without reading the rows); with a condition, an engine
// whose planner cannot tell how many rows the condition selects may also read it in key order.
void readRecordsOf(Keyed* query, QString source, const Engine& engine)
{
    while (source.endsWith(';'))
        source.chop(1);
    static const QRegularExpression whole(
        QStringLiteral("^(?:select\\s+\\*\\s+from\\s+)?(\\w+)\\s*$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression filtered(QStringLiteral("^select\\s+\\*\\s+from\\s+(\\w+)\\s+where\\s+(.+)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression clauses(QStringLiteral("\\b(order|group|limit|union|intersect|except|window)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const QString& key = query->target->keyColumn;
    const QString& table = query->target->rowsOf;
    if (whole.match(source).hasMatch()) {
        query->count = QStringLiteral("SELECT count(*) FROM %1").arg(table);
        query->largestKey = QStringLiteral("SELECT max(%1) FROM %2").arg(key, table);
        query->sizes = QStringLiteral("SELECT (%1) AS __rows, (%2) AS __largest").arg(query->count, query->largestKey);
        query->sizesParameters = {};
        return;
    }
    const QRegularExpressionMatch match = filtered.match(source);
    if (!match.hasMatch() || clauses.match(match.captured(2)).hasMatch())
        return;
    if (const QString unindexed = engine.unindexed(match.captured(2)); !unindexed.isEmpty())
        query->inKeyOrder = QStringLiteral("SELECT %1 AS %2, * FROM %3 WHERE %4 ORDER BY %2")
                                .arg(key, kKeyAlias, match.captured(1), unindexed);
}

} // namespace

// A source of its own rows is keyed by the row key, and without an order of its own lists its rows
// in key order (the order they were added), not in whatever order an index the planner happens
// to choose gives. Any other is keyed by row number, in its own order.
Keyed keyed(const QString& source, const QVariantList& parameters, const Engine& engine)
{
    Keyed query;
    query.parameters = parameters;
    query.target = Schema::source(sourceName(source));
    QString text = source.trimmed();
    while (text.endsWith(';'))
        text.chop(1);
    if (!text.startsWith(QLatin1String("select"), Qt::CaseInsensitive))
        text = QStringLiteral("SELECT * FROM %1").arg(text);
    if (!query.target || !readsOwnRows(text)) {
        text = QStringLiteral("SELECT row_number() OVER () AS %1, src.* FROM (%2) AS src").arg(kKeyAlias, text);
        query.unordered = text;
        engine.addSizeStatements(query, false);
        query.text = text + QStringLiteral(" ORDER BY %1").arg(kKeyAlias);
        return query;
    }
    query.writable = query.target->writable;
    query.rowKeys = true;
    const QString key = query.target->keyColumn;
    static const QRegularExpression everyColumn(
        QStringLiteral("^select\\s+\\*\\s+(?=from\\b)"), QRegularExpression::CaseInsensitiveOption);
    if (const QString every = engine.everyColumnOf(*query.target); every != QLatin1String("*"))
        text.replace(everyColumn, QStringLiteral("SELECT %1 ").arg(every));
    static const QRegularExpression select(QStringLiteral("^select\\s+"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression orderBy(
        QStringLiteral("\\border\\s+by\\b"), QRegularExpression::CaseInsensitiveOption);
    query.ownOrder = orderBy.match(text).hasMatch();
    text.replace(select, QStringLiteral("SELECT %1 AS %2, ").arg(key, kKeyAlias));
    query.unordered = text;
    engine.addSizeStatements(query, query.target->storedQuery);
    if (!query.target->rowsOf.isEmpty())
        readRecordsOf(&query, source.trimmed(), engine);
    if (!query.ownOrder)
        text += QStringLiteral(" ORDER BY %1").arg(kKeyAlias);
    query.text = text;
    if (!query.ownOrder && !parameters.isEmpty() && !query.target->storedQuery)
        query.firstPageByKeys = QStringLiteral("SELECT src.* FROM (SELECT %1 FROM (%2) AS keys ORDER BY %1 LIMIT ?) AS "
                                               "first JOIN (%3) AS src ON src.%1 = first.%1")
                                    .arg(kKeyAlias, query.unordered, text);
    return query;
}

} // namespace RecordSource
