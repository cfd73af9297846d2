#include "RowSet.h"

#include "Connection.h"
#include "Engine.h"
#include "Values.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Reports {

namespace {
const QString kKeyAlias = QStringLiteral("__report_key");

QString keyExpressionOf(const QSqlDatabase& db, const SourceDef* def)
{
    const QString key = def ? def->keyColumn : QStringLiteral("rowid");
    return key == QLatin1String("rowid") ? key : Engine::of(db).quoted(key);
}
} // namespace

Status RowSet::open(std::shared_ptr<Connection> connection, const QString& source, std::shared_ptr<RowSet>* opened)
{
    auto set = std::shared_ptr<RowSet>(new RowSet());
    set->m_connection = std::move(connection);
    set->m_source = source;
    set->m_def = Schema::source(source);
    QSqlDatabase& db = set->m_connection->database();
    set->m_keyExpression = keyExpressionOf(db, set->m_def);
    const QString table = Engine::of(db).quoted(source);

    QSqlQuery query(set->m_connection->database());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(table)))
        return Status::failure(
            QStringLiteral("无法读取“%1”：%2").arg(source, Engine::of(db).describe(query.lastError())));
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i) {
        set->m_columns << record.fieldName(i);
        const ColumnDef* def = set->m_def ? set->m_def->column(record.fieldName(i)) : nullptr;
        set->m_types << (def ? def->type : ColumnType::Text);
    }
    query.finish();
    if (!query.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(set->m_keyExpression, table)))
        return Status::failure(
            QStringLiteral("无法读取“%1”：%2").arg(source, Engine::of(db).describe(query.lastError())));
    while (query.next())
        set->m_keys.append(query.value(0).toLongLong());
    query.finish();
    *opened = std::move(set);
    return Status::success();
}

int RowSet::columnIndex(const QString& name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

ColumnType RowSet::columnType(int column) const
{
    return column >= 0 && column < m_types.size() ? m_types.at(column) : ColumnType::Text;
}

bool RowSet::readPage(int page) const
{
    const int first = page * kPageSize;
    const int last = std::min(count(), first + kPageSize);
    QStringList marks;
    marks.fill(QStringLiteral("?"), last - first);
    QSqlQuery query(m_connection->database());
    query.setForwardOnly(true);
    const QString text
        = QStringLiteral("SELECT %1 AS %2, * FROM %3 WHERE %1 IN (%4)")
              .arg(m_keyExpression, kKeyAlias, Engine::of(m_connection->database()).quoted(m_source), marks.join(','));
    bool ok = query.prepare(text);
    for (int i = first; i < last; ++i)
        query.addBindValue(m_keys.at(i));
    ok = ok && query.exec();
    if (!ok) {
        if (m_readFailure.isEmpty())
            m_readFailure = QStringLiteral("无法读取“%1”的数据：%2")
                                .arg(m_source, Engine::of(m_connection->database()).describe(query.lastError()));
        return false;
    }
    QHash<qint64, Row> byKey;
    const int columnCount = int(m_columns.size());
    while (query.next()) {
        const qint64 key = query.value(0).toLongLong();
        if (byKey.contains(key))
            continue; // a key named twice: the first row, as lookups by key take it
        Row row(columnCount);
        for (int i = 0; i < columnCount; ++i)
            row[i] = query.value(i + 1);
        byKey.insert(key, row);
    }
    query.finish();
    QVector<Row> rows;
    rows.reserve(last - first);
    for (int i = first; i < last; ++i) // a row deleted since the snapshot prints empty
        rows.append(byKey.value(m_keys.at(i), Row(columnCount)));
    if (m_pageOrder.size() >= kCachedPages)
        m_pages.remove(m_pageOrder.takeFirst());
    m_pages.insert(page, rows);
    m_pageOrder.append(page);
    return true;
}

const RowSet::Row* RowSet::rowAt(int row) const
{
    if (row < 0 || row >= count())
        return nullptr;
    const int page = row / kPageSize;
    auto it = m_pages.constFind(page);
    if (it == m_pages.constEnd()) {
        if (!readPage(page))
            return nullptr;
        it = m_pages.constFind(page);
    }
    return &it.value()[row % kPageSize];
}

QVariant RowSet::value(int row, int column) const
{
    const Row* r = rowAt(row);
    return r && column >= 0 && column < r->size() ? r->at(column) : QVariant();
}

QString RowSet::text(int row, int column) const { return Values::toText(columnType(column), value(row, column)); }

} // namespace Reports
