#include "PageCache.h"

#include "Connection.h"
#include "Engine.h"
#include "Result.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <limits>

namespace {

const int kPageSize = 256;
const int kMaxCachedRows = 20000;
const int kFirstKeyPage = 4096; // later key pages double, up to
const int kMaxKeyPage = 262144;
const qint64 kGoneKeys = std::numeric_limits<qint64>::min() / 2; // far from new keys and real ones

Status readFailure(const QSqlDatabase& db, const QSqlQuery& query)
{
    return Status::failure(QStringLiteral("无法读取数据：%1").arg(Engine::of(db).describe(query.lastError())));
}

} // namespace

PageCache::PageCache()
    : m_nextNewKey(std::numeric_limits<Key>::min())
    , m_nextGoneKey(kGoneKeys)
{
}

// One statement for a source in key order: its size, its largest key and its first page of rows
// with their keys, all as of one moment, so that a view on one employee costs one round trip to a
// server. A source with an order of its own reads its column names, then every key in that order,
// then the first page by key, as sorting it twice would cost a large table more.
Status PageCache::read(Connection* connection, const RecordSource::Keyed& keyed)
{
    QSqlDatabase& db = connection->database();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    const QString firstPage = QStringLiteral("SELECT * FROM (%1) AS src LIMIT ?").arg(keyed.text);
    const int skipped = keyed.ownOrder ? 0 : 2; // the size and the largest key ahead of each row
    if (!query.prepare(keyed.ownOrder ? firstPage
                                      : QStringLiteral("SELECT sizes.*, page.* FROM (%1) AS sizes "
                                                       "LEFT JOIN (%2) AS page ON 1 = 1")
                                            .arg(keyed.sizes, firstPage)))
        return readFailure(db, query);
    if (!keyed.ownOrder)
        for (const QVariant& p : keyed.sizesParameters)
            query.addBindValue(p);
    for (const QVariant& p : keyed.parameters)
        query.addBindValue(p);
    query.addBindValue(keyed.ownOrder ? 0 : kPageSize); // in an order of its own, rows are read by key
    if (!query.exec())
        return readFailure(db, query);
    const QSqlRecord record = query.record();
    QStringList columns;
    for (int i = skipped + 1; i < record.count(); ++i)
        columns.append(record.fieldName(i));
    qint64 count = 0;
    Key maxKey = 0;
    QVector<Key> keys;
    QHash<Key, Row> rows;
    while (query.next()) {
        if (skipped > 0) {
            count = query.value(0).toLongLong();
            maxKey = query.value(1).toLongLong();
        }
        if (query.isNull(skipped)) // no rows at all: the sizes alone
            continue;
        const Key key = query.value(skipped).toLongLong();
        Row row(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            row[i] = query.value(skipped + 1 + i);
        keys.append(key);
        rows.insert(key, row);
    }
    if (query.lastError().isValid())
        return readFailure(db, query);
    query.finish();

    if (keyed.ownOrder) { // an order of its own: the keys cannot be read in pages
        if (!query.prepare(QStringLiteral("SELECT %1 FROM (%2) AS src").arg(RecordSource::kKeyAlias, keyed.text)))
            return readFailure(db, query);
        for (const QVariant& p : keyed.parameters)
            query.addBindValue(p);
        if (!query.exec())
            return readFailure(db, query);
        while (query.next())
            keys.append(query.value(0).toLongLong());
        query.finish();
        count = keys.size();
    } else {
        std::sort(keys.begin(), keys.end()); // a join need not keep the page's order
    }

    clear();
    m_connection = connection;
    m_query = keyed;
    m_columns = columns;
    m_rows = rows;
    m_keys = keys;
    m_unread = int(std::max<qint64>(0, count - keys.size()));
    m_maxKey = maxKey;
    if (!keys.isEmpty())
        m_lastKey = keys.last();
    if (!isEmpty())
        loadPageOf(0); // what shows first is what the refresh read
    return Status::success();
}

void PageCache::clear()
{
    m_connection = nullptr;
    m_query = {};
    m_columns.clear();
    m_keys.clear();
    m_unread = 0;
    m_newKeys.clear();
    m_rows.clear();
    m_pinned.clear();
}

// Keys in pages that grow as the reader goes further, so that the last row of a large table is
// reached in a few dozen statements. A key page that cannot be read is told and read again next time.
bool PageCache::readKeysTo(int row)
{
    while (row >= m_keys.size() && m_unread > 0) {
        const int wanted = std::min(m_unread, std::clamp(int(m_keys.size()), kFirstKeyPage, kMaxKeyPage));
        QSqlQuery query(m_connection->database());
        query.setForwardOnly(true);
        const QString after = m_keys.isEmpty() ? QString() : QStringLiteral("%1 > ? AND ").arg(RecordSource::kKeyAlias);
        if (!query.prepare(QStringLiteral("SELECT %1 FROM (%2) AS src WHERE %3%1 <= ? ORDER BY %1 LIMIT ?")
                               .arg(RecordSource::kKeyAlias, m_query.text, after))) {
            tellReadFailure(Engine::of(m_connection->database()).describe(query.lastError()));
            return false;
        }
        for (const QVariant& p : m_query.parameters)
            query.addBindValue(p);
        if (!m_keys.isEmpty())
            query.addBindValue(m_lastKey);
        query.addBindValue(m_maxKey);
        query.addBindValue(wanted);
        if (!query.exec()) {
            tellReadFailure(Engine::of(m_connection->database()).describe(query.lastError()));
            return false;
        }
        int read = 0;
        while (query.next()) {
            m_lastKey = query.value(0).toLongLong();
            m_keys.append(m_lastKey);
            ++read;
        }
        query.finish();
        m_unread -= read;
        if (read < wanted) { // rows deleted since they were counted: they show empty, as gone rows do
            for (; m_unread > 0; --m_unread)
                m_keys.append(m_nextGoneKey++);
        }
    }
    return row < m_keys.size();
}

PageCache::Key PageCache::keyAt(int row)
{
    if (row >= m_keys.size() && !readKeysTo(row))
        return m_nextGoneKey; // unknown until the keys can be read
    return m_keys.at(row);
}

int PageCache::indexOf(Key key)
{
    const int at = int(m_keys.indexOf(key));
    if (at >= 0 || m_unread == 0)
        return at;
    readKeysTo(size() - 1);
    return int(m_keys.indexOf(key));
}

PageCache::Key PageCache::appendNew()
{
    readKeysTo(size() - 1);
    const Key k = m_nextNewKey++;
    m_keys.append(k);
    m_newKeys.insert(k);
    return k;
}

PageCache::Key PageCache::makeNew(int row)
{
    const Key old = keyAt(row);
    m_rows.remove(old);
    m_pinned.remove(old);
    const Key k = m_nextNewKey++;
    m_keys[row] = k;
    m_newKeys.insert(k);
    return k;
}

void PageCache::removeAt(int row)
{
    const Key k = keyAt(row);
    m_keys.remove(row);
    m_newKeys.remove(k);
    m_rows.remove(k);
    m_pinned.remove(k);
}

bool PageCache::fetchRows(const QVector<Key>& keys, QHash<Key, Row>* into)
{
    if (keys.isEmpty() || !m_connection)
        return true;
    QStringList marks;
    marks.fill(QStringLiteral("?"), keys.size());
    QSqlQuery query(m_connection->database());
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("SELECT * FROM (%1) AS src WHERE %2 IN (%3)")
                           .arg(m_query.text, RecordSource::kKeyAlias, marks.join(','))))
        return false;
    for (const QVariant& p : m_query.parameters)
        query.addBindValue(p);
    for (Key k : keys)
        query.addBindValue(k);
    if (!query.exec()) {
        m_lastReadError = Engine::of(m_connection->database()).describe(query.lastError());
        return false;
    }
    const int count = int(m_columns.size());
    while (query.next()) {
        Row row(count);
        for (int i = 0; i < count; ++i)
            row[i] = query.value(i + 1);
        into->insert(query.value(0).toLongLong(), row);
    }
    query.finish();
    return true;
}

void PageCache::loadPageOf(int row)
{
    if (m_rows.size() > kMaxCachedRows) {
        for (auto it = m_rows.begin(); it != m_rows.end();)
            it = m_pinned.contains(it.key()) ? std::next(it) : m_rows.erase(it);
    }
    const int first = row - row % kPageSize;
    const int last = std::min(size(), first + kPageSize);
    if (!readKeysTo(last - 1))
        return;
    QVector<Key> wanted;
    for (int i = first; i < last; ++i) {
        const Key k = m_keys.at(i);
        if (!m_newKeys.contains(k) && !m_rows.contains(k))
            wanted.append(k);
    }
    QHash<Key, Row> fetched;
    if (!fetchRows(wanted, &fetched)) {
        // Nothing is held, so the rows are read again when next asked for; the failure is told
        // once, until a page is read again.
        tellReadFailure(m_lastReadError);
        return;
    }
    m_readFailureTold = false;
    for (Key k : wanted) // a row gone from the database shows empty rather than being read again and again
        m_rows.insert(k, fetched.value(k, Row(m_columns.size())));
}

void PageCache::tellReadFailure(const QString& description)
{
    if (!m_readFailureTold && m_onReadFailure) {
        m_readFailureTold = true;
        m_onReadFailure(QStringLiteral("无法读取数据：%1").arg(description));
    }
}

const PageCache::Row* PageCache::row(int row)
{
    if (row < 0 || row >= size())
        return nullptr;
    const Key k = keyAt(row);
    if (m_newKeys.contains(k))
        return nullptr;
    auto it = m_rows.constFind(k);
    if (it == m_rows.constEnd()) {
        loadPageOf(row);
        it = m_rows.constFind(k);
    }
    return it == m_rows.constEnd() ? nullptr : &it.value();
}

PageCache::Row PageCache::held(int row) const
{
    return row < m_keys.size() ? m_rows.value(m_keys.at(row), Row(m_columns.size())) : Row(m_columns.size());
}

std::optional<PageCache::Row> PageCache::fetch(Key key)
{
    QHash<Key, Row> fetched;
    if (!fetchRows({ key }, &fetched) || !fetched.contains(key))
        return std::nullopt;
    return fetched.value(key);
}

void PageCache::replace(int row, Key newKey, const Row& values)
{
    const Key old = keyAt(row);
    m_newKeys.remove(old);
    m_rows.remove(old);
    m_pinned.remove(old);
    m_keys[row] = newKey;
    m_rows.insert(newKey, values);
    m_pinned.insert(newKey);
}

QVariantList PageCache::columnValues(int column)
{
    QVariantList values;
    if (!m_connection || column < 0 || column >= m_columns.size())
        return values;
    QSqlQuery query(m_connection->database());
    query.setForwardOnly(true);
    if (query.prepare(QStringLiteral("SELECT %1 FROM (%2) AS src")
                          .arg(Engine::of(m_connection->database()).quoted(m_columns.at(column)), m_query.text))) {
        for (const QVariant& p : m_query.parameters)
            query.addBindValue(p);
        if (query.exec())
            while (query.next())
                values.append(query.value(0));
    }
    query.finish();
    return values;
}
