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
    if (!query.ownOrder)
        text += QStringLiteral(" ORDER BY %1").arg(kKeyAlias);
    query.text = text;
    return query;
}

} // namespace RecordSource
