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

const int kFirstKeyPage = 4096; // later key pages double, up to
const int kMaxKeyPage = 262144;
const qint64 kGoneKeys = std::numeric_limits<qint64>::min() / 2; // far from new keys and real ones

Status readFailure(const QSqlDatabase& db, const QSqlQuery& query)
{
    return Status::failure(QStringLiteral("无法读取数据：%1").arg(Engine::of(db).describe(query.lastError())));
}

// The text to read `wanted` rows of the source by: in key order from the start of the range
// when that finds them sooner than walking every row an index gives for the condition (the
// rows are spread evenly enough over the keys for the estimate).
const QString& textFor(const RecordSource::Keyed& keyed, qint64 wanted, qint64 count, qint64 maxKey)
{
    const bool scanSooner = !keyed.inKeyOrder.isEmpty() && wanted * maxKey < count * count;
    return scanSooner ? keyed.inKeyOrder : keyed.text;
}

} // namespace

PageCache::PageCache(int pageSize, int heldRows)
    : m_pageSize(pageSize)
    , m_heldRows(heldRows)
    , m_nextNewKey(std::numeric_limits<Key>::min())
    , m_nextGoneKey(kGoneKeys)
{
}

// One statement for a source in key order: its size, its largest key and its first page of rows
// with their keys, all as of one moment, so that a view on one employee costs one round trip to a
// server (its first page alone while the count is put off). A source with an order of its own
// reads its column names, then every key in that order, then the first page by key, as sorting it
// twice would cost a large table more.
Status PageCache::read(Connection* connection, const RecordSource::Keyed& keyed, Counting counting)
{
    QSqlDatabase& db = connection->database();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    qint64 count = 0;
    Key maxKey = 0;
    // A source that can be read in two ways is counted first: which is quicker depends on the count.
    const bool countedFirst = !keyed.inKeyOrder.isEmpty() && !keyed.ownOrder;
    if (countedFirst) {
        if (!query.prepare(keyed.sizes))
            return readFailure(db, query);
        for (const QVariant& p : keyed.sizesParameters)
            query.addBindValue(p);
        if (!query.exec() || !query.next())
            return readFailure(db, query);
        count = query.value(0).toLongLong();
        maxKey = query.value(1).toLongLong();
        query.finish();
    }
    // Counted apart, the page keeps to the rows counted: none added since. A condition on a table
    // finds its first keys through the index alone (a year of births: 1 ms instead of 10).
    const bool keysFirst = !countedFirst && !keyed.firstPageByKeys.isEmpty();
    const QString firstPage = keysFirst
        ? keyed.firstPageByKeys
        : QStringLiteral("SELECT * FROM (%1) AS src%2 LIMIT ?")
              .arg(textFor(keyed, m_pageSize, count, maxKey),
                  countedFirst ? QStringLiteral(" WHERE %1 <= ?").arg(RecordSource::kKeyAlias) : QString());
    // Put off only for every row of a table or stored query: rows keyed by row number, or chosen
    // by a condition, cost as much to count after the first page as all of them.
    const bool putOff = counting == Counting::WhenAsked && keyed.rowKeys && keyed.parameters.isEmpty()
        && !keyed.ownOrder && !countedFirst;
    const bool sizesAhead = !keyed.ownOrder && !countedFirst && !putOff;
    const int skipped = sizesAhead ? 2 : 0; // the size and the largest key ahead of each row
    if (!query.prepare(sizesAhead ? QStringLiteral("SELECT sizes.*, page.* FROM (%1) AS sizes "
                                                   "LEFT JOIN (%2) AS page ON 1 = 1")
                                        .arg(keyed.sizes, firstPage)
                                  : firstPage))
        return readFailure(db, query);
    if (sizesAhead)
        for (const QVariant& p : keyed.sizesParameters)
            query.addBindValue(p);
    for (const QVariant& p : keyed.parameters)
        query.addBindValue(p);
    if (countedFirst)
        query.addBindValue(maxKey);
    query.addBindValue(keyed.ownOrder ? 0 : m_pageSize); // in an order of its own, rows are read by key
    if (keysFirst)
        for (const QVariant& p : keyed.parameters)
            query.addBindValue(p);
    if (!query.exec())
        return readFailure(db, query);
    const QSqlRecord record = query.record();
    QStringList columns;
    for (int i = skipped + 1; i < record.count(); ++i)
        columns.append(record.fieldName(i));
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
    if (putOff) { // a page short of full is every row
        count = keys.size();
        maxKey = keys.isEmpty() ? 0 : keys.last();
    }

    clear();
    m_connection = connection;
    m_query = keyed;
    m_columns = columns;
    m_rows = rows;
    m_keys = keys;
    m_unread = int(std::max<qint64>(0, count - keys.size()));
    m_count = count;
    m_maxKey = m_bound = maxKey;
    if (!keys.isEmpty())
        m_lastKey = keys.last();
    m_countPutOff = putOff && keys.size() >= m_pageSize;
    if (!isEmpty())
        loadPageOf(0); // what shows first is what the refresh read
    return Status::success();
}

// The rows after the last key of the first page, counted as every row less those up to it, so
// that the engine counts its smallest index rather than walking the table from that key; each
// key stays in the place it was read in, whatever came and went since.
std::optional<PageCache::Rest> PageCache::countRest()
{
    if (!m_countPutOff || !m_connection)
        return Rest {};
    QSqlQuery query(m_connection->database());
    query.setForwardOnly(true);
    const bool prepared = query.prepare(QStringLiteral("SELECT sizes.__rows - (SELECT count(*) FROM (%1) AS head "
                                                       "WHERE head.%2 <= ?), sizes.__largest FROM (%3) AS sizes")
                                            .arg(m_query.unordered, RecordSource::kKeyAlias, m_query.sizes));
    if (prepared) {
        for (const QVariant& p : m_query.parameters)
            query.addBindValue(p);
        query.addBindValue(m_lastKey);
        for (const QVariant& p : m_query.sizesParameters)
            query.addBindValue(p);
    }
    if (!prepared || !query.exec() || !query.next()) {
        tellReadFailure(Engine::of(m_connection->database()).describe(query.lastError()));
        return std::nullopt;
    }
    m_readFailureTold = false;
    return Rest { int(std::max<qint64>(0, query.value(0).toLongLong())), query.value(1).toLongLong() };
}

void PageCache::takeRest(const Rest& rest)
{
    if (!m_countPutOff)
        return;
    m_countPutOff = false;
    m_unread = rest.rows;
    m_count = m_keys.size() + rest.rows;
    m_maxKey = m_bound = std::max(rest.largestKey, m_lastKey);
    // This view's new rows go after every stored row.
    while (m_unread > 0 && !m_keys.isEmpty() && m_newKeys.contains(m_keys.last()))
        m_tail.prepend(m_keys.takeLast());
}

Status PageCache::read(Connection* connection, const QString& source, const QVariantList& parameters)
{
    return read(connection, RecordSource::keyed(source, parameters, Engine::of(connection->database())));
}

void PageCache::clear()
{
    m_connection = nullptr;
    m_query = {};
    m_columns.clear();
    m_keys.clear();
    m_tail.clear();
    m_lastKeysRead = false;
    m_unread = 0;
    m_newKeys.clear();
    m_rows.clear();
    m_pinned.clear();
    m_countPutOff = false;
}

// One page of the keys not read yet (after the last read, up to the bound), in key order; from
// the end of that range downwards when asked for the last keys.
bool PageCache::readKeyPage(int wanted, bool last, QVector<Key>* into)
{
    QSqlQuery query(m_connection->database());
    query.setForwardOnly(true);
    const QString after = m_keys.isEmpty() ? QString() : QStringLiteral("%1 > ? AND ").arg(RecordSource::kKeyAlias);
    if (!query.prepare(QStringLiteral("SELECT %1 FROM (%2) AS src WHERE %3%1 <= ? ORDER BY %1%4 LIMIT ?")
                           .arg(RecordSource::kKeyAlias, textFor(m_query, wanted, m_count, m_maxKey), after,
                               last ? QStringLiteral(" DESC") : QString()))) {
        tellReadFailure(Engine::of(m_connection->database()).describe(query.lastError()));
        return false;
    }
    for (const QVariant& p : m_query.parameters)
        query.addBindValue(p);
    if (!m_keys.isEmpty())
        query.addBindValue(m_lastKey);
    query.addBindValue(m_bound);
    query.addBindValue(wanted);
    if (!query.exec()) {
        tellReadFailure(Engine::of(m_connection->database()).describe(query.lastError()));
        return false;
    }
    while (query.next())
        into->append(query.value(0).toLongLong());
    query.finish();
    return true;
}

// Rows deleted since they were counted show empty where they were counted, as gone rows do; once
// every key is read the last ones join the rest.
void PageCache::endKeys(int read, int wanted)
{
    m_unread -= read;
    if (read < wanted) {
        for (; m_unread > 0; --m_unread)
            m_keys.append(m_nextGoneKey++);
    }
    if (m_unread == 0) {
        m_keys += m_tail;
        m_tail.clear();
    }
}

// Keys in pages that grow as the reader goes further, so that a row far down a large table is
// reached in a few dozen statements. A key page that cannot be read is told and read again next time.
bool PageCache::readKeysTo(int row)
{
    while (row >= m_keys.size() && m_unread > 0) {
        const int wanted = std::min(m_unread, std::clamp(int(m_keys.size()), kFirstKeyPage, kMaxKeyPage));
        QVector<Key> keys;
        if (!readKeyPage(wanted, false, &keys))
            return false;
        m_keys += keys;
        if (!keys.isEmpty())
            m_lastKey = keys.last();
        endKeys(int(keys.size()), wanted);
    }
    return row < m_keys.size();
}

// The last rows are read by descending key, once, so that the end of a large table is reached
// in one statement; the keys between are read from the front as before, up to the last ones.
bool PageCache::readLastKeys()
{
    m_lastKeysRead = true;
    const int wanted = std::min(m_unread, lastKeys());
    QVector<Key> keys;
    if (!readKeyPage(wanted, true, &keys)) {
        m_lastKeysRead = false;
        return false;
    }
    std::reverse(keys.begin(), keys.end());
    if (!keys.isEmpty())
        m_bound = keys.first() - 1;
    m_tail = keys + m_tail; // before this view's new rows
    endKeys(int(keys.size()), wanted);
    return true;
}

const PageCache::Key* PageCache::knownKey(int row) const
{
    if (row < 0)
        return nullptr;
    if (row < m_keys.size())
        return &m_keys.at(row);
    const int inTail = row - int(m_keys.size()) - m_unread;
    return inTail >= 0 && inTail < m_tail.size() ? &m_tail.at(inTail) : nullptr;
}

PageCache::Key* PageCache::slot(int row) { return const_cast<Key*>(std::as_const(*this).knownKey(row)); }

PageCache::Key PageCache::keyAt(int row)
{
    if (const Key* known = knownKey(row))
        return *known;
    if (row >= 0 && row < size()) {
        if (!m_lastKeysRead && row >= size() - int(m_tail.size()) - lastKeys() && readLastKeys())
            if (const Key* known = knownKey(row))
                return *known;
        if (readKeysTo(row))
            return *knownKey(row);
    }
    return m_nextGoneKey; // unknown until the keys can be read
}

bool PageCache::isNew(int row) const
{
    const Key* k = knownKey(row);
    return k && m_newKeys.contains(*k);
}

int PageCache::indexOf(Key key)
{
    if (const int at = int(m_keys.indexOf(key)); at >= 0)
        return at;
    if (const int at = int(m_tail.indexOf(key)); at >= 0)
        return int(m_keys.size()) + m_unread + at;
    if (m_unread == 0)
        return -1;
    readKeysTo(int(m_keys.size()) + m_unread - 1);
    return int(m_keys.indexOf(key));
}

// After every stored row, whether or not their keys have been read.
PageCache::Key PageCache::appendNew()
{
    const Key k = m_nextNewKey++;
    (m_unread > 0 ? m_tail : m_keys).append(k);
    m_newKeys.insert(k);
    return k;
}

PageCache::Key PageCache::makeNew(int row)
{
    const Key old = keyAt(row);
    m_rows.remove(old);
    m_pinned.remove(old);
    const Key k = m_nextNewKey++;
    *slot(row) = k;
    m_newKeys.insert(k);
    return k;
}

void PageCache::removeAt(int row)
{
    const Key k = keyAt(row);
    if (row < m_keys.size())
        m_keys.remove(row);
    else
        m_tail.remove(row - int(m_keys.size()) - m_unread);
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
    if (!query.prepare(
            QStringLiteral("SELECT * FROM (%1) AS src WHERE %2 IN (%3)")
                .arg(textFor(m_query, keys.size(), m_count, m_maxKey), RecordSource::kKeyAlias, marks.join(','))))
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
    if (m_rows.size() > m_heldRows) {
        for (auto it = m_rows.begin(); it != m_rows.end();)
            it = m_pinned.contains(it.key()) ? std::next(it) : m_rows.erase(it);
    }
    const int first = row - row % m_pageSize;
    const int last = std::min(size(), first + m_pageSize);
    QVector<Key> wanted;
    for (int i = first; i < last; ++i) {
        const Key k = keyAt(i);
        if (!knownKey(i))
            return;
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
    const Key* k = knownKey(row);
    return k ? m_rows.value(*k, Row(m_columns.size())) : Row(m_columns.size());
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
    *slot(row) = newKey;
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
