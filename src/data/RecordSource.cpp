#include "RecordSource.h"

#include "Engine.h"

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
Keyed keyed(const QString& source, const QVariantList& parameters, const Engine& engine)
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
    if (const QString every = query.target ? engine.everyColumnOf(*query.target) : QString();
        !every.isEmpty() && every != QLatin1String("*"))
        text.replace(everyColumn, QStringLiteral("SELECT %1 ").arg(every));
    static const QRegularExpression select(QStringLiteral("^select\\s+"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression orderBy(
        QStringLiteral("\\border\\s+by\\b"), QRegularExpression::CaseInsensitiveOption);
    query.ownOrder = orderBy.match(text).hasMatch();
    text.replace(select, QStringLiteral("SELECT %1 AS %2, ").arg(key, kKeyAlias));
    query.unordered = text;
    engine.addSizeStatements(query, query.target && query.target->storedQuery);
    if (!query.ownOrder)
        text += QStringLiteral(" ORDER BY %1").arg(kKeyAlias);
    query.text = text;
    return query;
}

} // namespace RecordSource
