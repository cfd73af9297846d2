#include "JetMap.h"

#include "Schema.h"

#include <QStringList>

namespace Jet {

Result<Map> Map::parse(const QString& text)
{
    Map map;
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const auto wrong = [&](const QString& why) {
            return Status::failure(QStringLiteral("映射文件第 %1 行“%2”：%3").arg(i + 1).arg(line, why));
        };
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            return wrong(QStringLiteral("应当是“我们的名字 = 源文件中的名字”的形式。"));
        const QString ours = line.left(equals).trimmed(), source = line.mid(equals + 1).trimmed();
        if (ours.compare(QLatin1String("codepage"), Qt::CaseInsensitive) == 0) {
            bool ok = false;
            map.m_codePage = source.toInt(&ok);
            if (!ok || map.m_codePage <= 0)
                return wrong(QStringLiteral("代码页应当是一个数，例如 936。"));
            continue;
        }
        const QString table = ours.section(u'.', 0, 0).trimmed(), column = ours.section(u'.', 1).trimmed();
        const SourceDef* def = Schema::source(table);
        if (!def || !Schema::requiredTables().contains(def->name))
            return wrong(QStringLiteral("“%1”不是本程序的表（%2）。").arg(table, Schema::requiredTables().join(u'、')));
        if (!ours.contains(u'.')) {
            map.m_tables.insert(def->name, source);
            continue;
        }
        if (column == QLatin1String("*") && !source.isEmpty())
            return wrong(QStringLiteral("“%1.*”只能映射为空（不在源文件中）。").arg(def->name));
        if (column != QLatin1String("*") && !def->column(column))
            return wrong(QStringLiteral("表 %1 没有列“%2”。").arg(def->name, column));
        const QString key = def->name + u'.' + (column == QLatin1String("*") ? column : def->column(column)->name);
        map.m_columns.insert(key.toLower(), source);
    }
    return map;
}

QString Map::table(const QString& ours) const { return m_tables.value(ours, ours); }

QString Map::column(const QString& table, const QString& column) const
{
    const QString key = (table + u'.' + column).toLower();
    if (m_columns.contains(key))
        return m_columns.value(key);
    const QString all = (table + QStringLiteral(".*")).toLower();
    return m_columns.contains(all) ? m_columns.value(all) : column;
}

} // namespace Jet
