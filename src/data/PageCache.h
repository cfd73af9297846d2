#pragma once
// The rows a bound view or a listing holds: their keys in the source's order, and their stored
// values, read a page at a time by key when first asked for and dropped again when too many are
// held. A source in key order is counted when read (or, asked to, after its first page) and its
// keys are read in pages as they are reached (keyset: the keys after the last one read, up to the
// largest key counted), so that the first rows cost the same in a table of any size; the last
// rows' keys are read from the end, so that they do too; no statement stays open between calls,
// so writers are never kept waiting.
#include "RecordSource.h"
#include "Status.h"

#include <QHash>
#include <QSet>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>

class Connection;

class PageCache {
public:
    using Key = qint64;
    using Row = QVector<QVariant>;

    // Rows are read pageSize at a time; when more than heldRows are held, those not written by
    // this view are dropped.
    explicit PageCache(int pageSize = 256, int heldRows = 20000);

    // Whether read() counts every row, or, for every row of a table or stored query, leaves the
    // rows after a full first page to countRest(): counting a large table costs more than its
    // first page.
    enum class Counting { AtOnce, WhenAsked };

    // Reads the column names, the count, the largest key and the first page of rows with their
    // keys, in one statement for a source in key order.
    Status read(Connection* connection, const RecordSource::Keyed& query, Counting counting = Counting::AtOnce);
    // The same for a table, stored query or SELECT of the program (RecordSource::keyed).
    Status read(Connection* connection, const QString& source, const QVariantList& parameters = {});
    void clear();

    // The rows after the first page are not counted yet (Counting::WhenAsked): until takeRest(),
    // size() is the first page, and rows may be neither added nor reached past it.
    bool countPutOff() const { return m_countPutOff; }
    struct Rest {
        int rows = 0; // after the first page, as they are now
        Key largestKey = 0;
    };
    // Counts the rows after the first page, in one statement; nothing when that fails (told).
    std::optional<Rest> countRest();
    // Takes them in after the first page.
    void takeRest(const Rest& rest);

    const QStringList& columns() const { return m_columns; }
    int size() const { return int(m_keys.size()) + m_unread + int(m_tail.size()); }
    bool isEmpty() const { return size() == 0; }
    // Reads keys up to the row when they have not been read yet.
    Key keyAt(int row);
    // The row of a key, or -1.
    int indexOf(Key key);

    // A new row of this view, not yet in the database.
    bool isNew(int row) const;
    const QSet<Key>& newKeys() const { return m_newKeys; }
    // Appends a new row (after every stored row) and returns its provisional key.
    Key appendNew();
    // A row whose stored row is gone becomes a new row of this view, in its place; its new key.
    Key makeNew(int row);
    void removeAt(int row);

    // The stored values of a row, read with its page when not held; nullptr for a new row or a
    // page that could not be read.
    const Row* row(int row);
    // The values held for a row without reading them; empty when none are held.
    Row held(int row) const;
    // The values of one row read afresh by key; nothing when it cannot be read or is gone.
    std::optional<Row> fetch(Key key);
    // A row stored by this view: it takes its new key and values and stays held, as it may no
    // longer match the record source.
    void replace(int row, Key newKey, const Row& values);

    // One column of every row of the source, read afresh (empty when it cannot be read).
    QVariantList columnValues(int column);

    // Told once when a page cannot be read, until a page is read again.
    void setReadFailureHandler(std::function<void(const QString&)> handler) { m_onReadFailure = std::move(handler); }

private:
    bool fetchRows(const QVector<Key>& keys, QHash<Key, Row>* into);
    void loadPageOf(int row);
    bool readKeyPage(int wanted, bool last, QVector<Key>* into);
    void endKeys(int read, int wanted);
    bool readKeysTo(int row);
    bool readLastKeys();
    // The key of a row when it has been read (or the row is new), else nullptr.
    const Key* knownKey(int row) const;
    Key* slot(int row);
    void tellReadFailure(const QString& description);
    // Read by descending key when a row among them is first asked for.
    int lastKeys() const { return 2 * m_pageSize; }

    int m_pageSize;
    int m_heldRows;
    Connection* m_connection = nullptr;
    RecordSource::Keyed m_query;
    QStringList m_columns;
    // The keys read from the front, then the counted rows whose keys are not read yet, then the
    // last keys (once read by descending key), then this view's new rows in m_tail or, when every
    // key is read, in m_keys.
    QVector<Key> m_keys;
    int m_unread = 0;
    QVector<Key> m_tail;
    bool m_lastKeysRead = false;
    Key m_bound = 0; // the largest key the front's pages may read
    Key m_lastKey = 0; // the last key read, when some was
    qint64 m_count = 0; // the rows counted
    bool m_countPutOff = false;
    Key m_maxKey = 0; // the largest key counted
    QSet<Key> m_newKeys;
    Key m_nextNewKey;
    Key m_nextGoneKey; // stands for a counted row that had gone when its key was to be read
    QHash<Key, Row> m_rows;
    QSet<Key> m_pinned; // written by this view: may no longer match the record source
    std::function<void(const QString&)> m_onReadFailure;
    bool m_readFailureTold = false;
    QString m_lastReadError;
};
