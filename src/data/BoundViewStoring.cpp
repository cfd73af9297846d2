// Storing a bound view's edits: the rows written in one transaction, a row deleted or changed
// elsewhere resolved with the clerk, a commit lost with the connection settled.
#include "BoundView.h"

#include "Connection.h"
#include "Engine.h"
#include "PageCache.h"
#include "RowWriter.h"
#include "Values.h"

#include <algorithm>

// After a successful store: the row is read again by its key, so the boxes show what the
// database holds (the new key, canonical dates, the employee columns of a stored query).
void BoundView::afterStore(int row, Key newKey, const RowWriter& writer)
{
    const Key old = keyAt(row);
    const QHash<int, QString> edits = m_pending.take(old);
    PageCache::Row values
        = writer.storedValues(edits, m_rows->isNew(row) ? PageCache::Row(columns().size()) : m_rows->held(row));
    const int keyColumn = columnIndex(m_active.target->keyColumn);
    if (keyColumn >= 0)
        values[keyColumn] = newKey;
    m_rows->replace(row, newKey, m_rows->fetch(newKey).value_or(values));
    Q_EMIT dataChanged(index(row, 0), index(row, std::max<int>(0, columns().size() - 1)));
}

// A row deleted elsewhere is resolved the way the clerk answers, and the store tried again with
// the rest; every other refusal keeps the edits for another try.
Status BoundView::storeRows(const QVector<int>& rowsToStore)
{
    if (rowsToStore.isEmpty())
        return Status::success();
    if (!isWritable())
        return Status::failure(QStringLiteral("这些数据只能查看，不能修改。"));
    if (Status status = ensureConnection(); !status)
        return status;
    QVector<Key> keys;
    for (int row : rowsToStore)
        keys.append(keyAt(row));
    while (!keys.isEmpty()) {
        RowWriter writer(m_connection->database(), *m_active.target, columns());
        writer.setStaleRowAdvice(m_staleRowAdvice);
        // Copies of the values read: reading one row's page may let another's go from the cache.
        QVector<int> rows;
        QVector<std::optional<PageCache::Row>> read;
        for (Key k : keys) {
            rows.append(int(m_rows->indexOf(k)));
            const PageCache::Row* values = m_rows->isNew(rows.last()) ? nullptr : m_rows->row(rows.last());
            read.append(values ? std::optional<PageCache::Row>(*values) : std::nullopt);
        }
        QVector<RowWriter::Edit> edits;
        for (int i = 0; i < keys.size(); ++i)
            edits.append({ .key = keys.at(i),
                .isNew = m_rows->isNew(rows.at(i)),
                .texts = m_pending.value(keys.at(i)),
                .read = read.at(i) ? &*read.at(i) : nullptr });
        const Result<QVector<Key>> newKeys = writer.store(edits);
        if (newKeys) {
            for (int i = 0; i < rows.size(); ++i)
                afterStore(rows.at(i), newKeys->at(i), writer);
            return Status::success();
        }
        if (writer.commitAnswerLost())
            return settleLostCommit(rows, writer);
        // A server that went away (restarted, network lost) has stored none of it; the next store
        // connects afresh.
        if (!Engine::of(m_connection->database()).stillConnected(m_connection->database())) {
            m_connection->drop();
            QString said = newKeys.status().description();
            if (!said.endsWith(QStringLiteral("。")))
                said += QStringLiteral("。");
            return Status::failure(
                said + QStringLiteral("您输入的内容还在，这次没有保存；再保存一次时会重新连接服务器。"));
        }
        const std::optional<int> deleted = writer.deletedEdit();
        if (!deleted || !m_deletedRowQuestion)
            return newKeys.status();
        const QString question = QStringLiteral("%1已在别处被删除，您对它的修改还没有保存。\n"
                                                "要把您输入的内容保存为一条新记录吗？选“否”则放弃您输入的内容。")
                                     .arg(writer.recordName(edits.at(*deleted).read));
        if (m_deletedRowQuestion(question)) {
            keys[*deleted] = renewRow(rows.at(*deleted));
        } else {
            dropRow(rows.at(*deleted));
            keys.remove(*deleted);
        }
    }
    return Status::success();
}

// The stored row is gone: everything the row shows that its own table holds becomes the pending
// values of a new row in its place.
BoundView::Key BoundView::renewRow(int row)
{
    const SourceDef& own = m_active.target->ownTable();
    QHash<int, QString> texts;
    for (int c = 0; c < columns().size(); ++c) {
        const ColumnDef* def = own.column(columns().at(c));
        if (def && def->type != ColumnType::AutoNumber && !text(row, c).isEmpty())
            texts.insert(c, text(row, c));
    }
    m_pending.remove(keyAt(row));
    const Key k = m_rows->makeNew(row);
    m_pending.insert(k, texts);
    Q_EMIT dataChanged(index(row, 0), index(row, std::max<int>(0, columns().size() - 1)));
    return k;
}

// The stored row is gone and its typing dropped: the view lets it go as a delete would.
void BoundView::dropRow(int row)
{
    const bool wasCurrent = row == m_current;
    removeRow(row);
    if (wasCurrent)
        setCurrent(row, true);
}

// The connection broke while the server had the COMMIT: whether the rows were stored is asked on
// a fresh connection. A row the server holds as typed is shown as stored; otherwise the typing
// stays and the clerk is told that storing it again might make it twice.
Status BoundView::settleLostCommit(const QVector<int>& rowsToStore, const RowWriter& writer)
{
    const QString lost = QStringLiteral("保存时与数据库服务器的连接断开了，不知道这次保存是否已经完成。");
    m_connection->drop();
    if (!m_connection->openFor(m_connectionString))
        return Status::failure(lost
            + QStringLiteral("现在也连不上服务器。您输入的内容还在；连接恢复后，请先重新打开这个窗口，"
                             "看服务器上是否已有这些内容，再决定是否重新保存，以免重复。"));
    int unsettled = 0;
    for (int i = 0; i < rowsToStore.size(); ++i) {
        const int row = rowsToStore.at(i);
        const QHash<int, QString> typed = m_pending.value(keyAt(row));
        const Key key = writer.keysWritten().value(i, keyAt(row));
        const std::optional<PageCache::Row> held = m_rows->fetch(key);
        const PageCache::Row intended
            = writer.storedValues(typed, m_rows->isNew(row) ? PageCache::Row(columns().size()) : m_rows->held(row));
        bool asTyped = held.has_value();
        for (auto it = typed.constBegin(); asTyped && it != typed.constEnd(); ++it)
            asTyped = Values::toText(typeOf(it.key()), held->value(it.key()))
                == Values::toText(typeOf(it.key()), intended.value(it.key()));
        if (!asTyped) {
            ++unsettled;
            continue;
        }
        m_pending.remove(keyAt(row));
        m_rows->replace(row, key, *held);
        Q_EMIT dataChanged(index(row, 0), index(row, std::max<int>(0, columns().size() - 1)));
    }
    if (unsettled == 0)
        return Status::success(); // the server has it all: shown as it holds it
    return Status::failure(lost
        + QStringLiteral("服务器上现在没有您输入的内容（也可能稍后才出现）；您输入的内容还在。"
                         "请过一会儿重新打开这个窗口查看，确认没有保存后再保存，以免重复。"));
}

Status BoundView::update()
{
    if (!m_open || !hasCurrentRow())
        return noCurrentRow();
    if (!isCurrentDirty() && !isNewRow(m_current))
        return Status::success();
    return storeRows({ m_current });
}

Status BoundView::updateBatch()
{
    if (!m_open)
        return noCurrentRow();
    // From the edits and the new rows, not by asking every row: that would read every key of a
    // large table before storing one row.
    QVector<int> dirty;
    for (const QSet<Key>& keys : { QSet<Key>(m_pending.keyBegin(), m_pending.keyEnd()), m_rows->newKeys() })
        for (Key k : keys)
            if (const int row = m_rows->indexOf(k); row >= 0)
                dirty.append(row);
    std::sort(dirty.begin(), dirty.end());
    dirty.erase(std::unique(dirty.begin(), dirty.end()), dirty.end());
    return storeRows(dirty);
}
