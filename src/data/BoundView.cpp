#include "BoundView.h"

#include "SqliteDatabase.h"
#include "Values.h"

#include <QMetaMethod>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <limits>

namespace {

const int kPageSize = 256;
const int kMaxCachedRows = 20000;
const char* const kKeyAlias = "__key";

const QString kRowGone = QStringLiteral("这一行已被删除，或已在别处被修改。请刷新后再试。");

QString noRowMessage() { return QStringLiteral("没有当前记录：已在第一条记录之前或最后一条记录之后，或当前记录已被删除。"); }

// The table or stored query a record source reads: its own name, or the first name after FROM.
QString sourceName(const QString& source)
{
    static const QRegularExpression from(QStringLiteral("\\bfrom\\s+(\\[[^\\]]+\\]|\"[^\"]+\"|[\\w]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QString trimmed = source.trimmed();
    if (!trimmed.startsWith(QLatin1String("select"), Qt::CaseInsensitive))
        return trimmed;
    const auto match = from.match(trimmed);
    QString name = match.hasMatch() ? match.captured(1) : QString();
    if (name.startsWith('"'))
        name = name.mid(1, name.size() - 2);
    return name;
}

Status databaseFailure(const QString& what, const QSqlQuery& query)
{
    return Status::failure(QStringLiteral("%1：%2").arg(what, SqliteDatabase::describe(query.lastError())));
}

} // namespace

BoundView::BoundView(const QString& connectionString, QObject* parent)
    : QAbstractTableModel(parent)
    , m_connectionString(connectionString)
    , m_nextNewKey(std::numeric_limits<Key>::min())
{
}

BoundView::~BoundView() = default;

void BoundView::setRecordSource(const QString& source, const QVariantList& parameters)
{
    m_source = source;
    m_parameters = parameters;
}

Status BoundView::ensureConnection()
{
    if (m_connection && m_connection->isOpen())
        return Status::success();
    m_connection = std::make_unique<Connection>();
    Status status = m_connection->openFor(m_connectionString);
    if (!status)
        m_connection.reset();
    return status;
}

// The record source with the row key as its first column, so that every row read can be
// written back by key. Without an order of its own, a source lists its rows in key order (the
// order they were added), not in whatever order an index the planner happens to choose gives.
BoundView::ActiveQuery BoundView::prepareQuery(const QString& source, const QVariantList& parameters)
{
    ActiveQuery query;
    query.parameters = parameters;
    query.target = Schema::source(sourceName(source));
    const QString key = query.target ? query.target->keyColumn : QStringLiteral("rowid");
    QString text = source.trimmed();
    while (text.endsWith(';'))
        text.chop(1);
    if (!text.startsWith(QLatin1String("select"), Qt::CaseInsensitive))
        text = QStringLiteral("SELECT * FROM %1").arg(text);
    static const QRegularExpression select(QStringLiteral("^select\\s+"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\b"), QRegularExpression::CaseInsensitiveOption);
    const bool ordered = orderBy.match(text).hasMatch();
    text.replace(select, QStringLiteral("SELECT %1 AS %2, ").arg(key, kKeyAlias));
    if (!ordered)
        text += QStringLiteral(" ORDER BY %1").arg(kKeyAlias);
    query.keyed = text;
    return query;
}

Status BoundView::readKeys(const ActiveQuery& active, QVector<Key>* keys, QStringList* columns)
{
    QSqlQuery query(m_connection->database());
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("SELECT * FROM (%1) LIMIT 0").arg(active.keyed)))
        return databaseFailure(QStringLiteral("无法读取数据"), query);
    for (const QVariant& p : active.parameters)
        query.addBindValue(p);
    if (!query.exec())
        return databaseFailure(QStringLiteral("无法读取数据"), query);
    const QSqlRecord record = query.record();
    for (int i = 1; i < record.count(); ++i)
        columns->append(record.fieldName(i));
    query.finish();

    if (!query.prepare(QStringLiteral("SELECT %1 FROM (%2)").arg(kKeyAlias, active.keyed)))
        return databaseFailure(QStringLiteral("无法读取数据"), query);
    for (const QVariant& p : active.parameters)
        query.addBindValue(p);
    if (!query.exec())
        return databaseFailure(QStringLiteral("无法读取数据"), query);
    while (query.next())
        keys->append(query.value(0).toLongLong());
    query.finish();
    return Status::success();
}

Status BoundView::refresh()
{
    if (Status status = ensureConnection(); !status)
        return status;
    const ActiveQuery active = prepareQuery(m_source, m_parameters);
    QVector<Key> keys;
    QStringList columns;
    if (Status status = readKeys(active, &keys, &columns); !status)
        return status;
    const SourceDef* target = active.target;

    beginResetModel();
    m_open = true;
    m_active = active;
    m_columns = columns;
    m_types.clear();
    for (const QString& c : m_columns) {
        const ColumnDef* def = target ? target->column(c) : nullptr;
        m_types.append(def ? def->type : ColumnType::Text);
    }
    m_keys = keys;
    m_pending.clear();
    m_newKeys.clear();
    m_cache.clear();
    m_pinned.clear();
    m_current = 0;
    m_onDeletedRow = false;
    if (!m_keys.isEmpty())
        loadPageOf(0); // what shows first is what the refresh read
    endResetModel();
    Q_EMIT currentChanged();
    return Status::success();
}

Status BoundView::openOn(const QString& source, const QVariantList& parameters)
{
    if (m_open) {
        if (Status left = leaveCurrent(); !left)
            return left;
    }
    setRecordSource(source, parameters);
    return refresh();
}

void BoundView::close()
{
    beginResetModel();
    m_open = false;
    m_active = {};
    m_columns.clear();
    m_types.clear();
    m_keys.clear();
    m_pending.clear();
    m_newKeys.clear();
    m_cache.clear();
    m_pinned.clear();
    m_current = -1;
    m_onDeletedRow = false;
    endResetModel();
    m_connection.reset();
    Q_EMIT currentChanged();
}

int BoundView::columnIndex(const QString& name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

ColumnType BoundView::typeOf(int column) const
{
    return column >= 0 && column < m_types.size() ? m_types.at(column) : ColumnType::Text;
}

bool BoundView::hasCurrentRow() const { return !m_onDeletedRow && m_current >= 0 && m_current < rows(); }

int BoundView::absolutePosition() const
{
    if (m_onDeletedRow)
        return PositionUnknown;
    if (m_keys.isEmpty() || m_current >= rows())
        return PositionEof;
    if (m_current < 0)
        return PositionBof;
    return m_current + 1;
}

Status BoundView::noCurrentRow() const { return Status::failure(noRowMessage()); }

// ---- reading ----------------------------------------------------------------------------------

bool BoundView::fetchRows(const QVector<Key>& keys, QHash<Key, Row>* into) const
{
    if (keys.isEmpty() || !m_connection)
        return true;
    QStringList marks;
    marks.fill(QStringLiteral("?"), keys.size());
    QSqlQuery query(m_connection->database());
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("SELECT * FROM (%1) WHERE %2 IN (%3)").arg(m_active.keyed, kKeyAlias, marks.join(','))))
        return false;
    for (const QVariant& p : m_active.parameters)
        query.addBindValue(p);
    for (Key k : keys)
        query.addBindValue(k);
    if (!query.exec()) {
        m_lastReadError = SqliteDatabase::describe(query.lastError());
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

void BoundView::loadPageOf(int row) const
{
    if (m_cache.size() > kMaxCachedRows) {
        for (auto it = m_cache.begin(); it != m_cache.end();)
            it = m_pinned.contains(it.key()) ? std::next(it) : m_cache.erase(it);
    }
    const int first = row - row % kPageSize;
    const int last = std::min(rows(), first + kPageSize);
    QVector<Key> wanted;
    for (int i = first; i < last; ++i) {
        const Key k = m_keys.at(i);
        if (!m_newKeys.contains(k) && !m_cache.contains(k))
            wanted.append(k);
    }
    QHash<Key, Row> fetched;
    if (!fetchRows(wanted, &fetched)) {
        // Nothing is cached, so the rows are read again when next shown; the failure is said
        // once, after the painting that asked for the rows.
        if (!m_readFailureAnnounced) {
            m_readFailureAnnounced = true;
            QMetaObject::invokeMethod(const_cast<BoundView*>(this),
                [this] { const_cast<BoundView*>(this)->announceError(QStringLiteral("无法读取数据：%1").arg(m_lastReadError)); },
                Qt::QueuedConnection);
        }
        return;
    }
    m_readFailureAnnounced = false;
    for (Key k : wanted) // a row gone from the database shows empty rather than being read again and again
        m_cache.insert(k, fetched.value(k, Row(m_columns.size())));
}

const BoundView::Row* BoundView::cachedRow(int row) const
{
    if (row < 0 || row >= rows())
        return nullptr;
    const Key k = m_keys.at(row);
    if (m_newKeys.contains(k))
        return nullptr;
    auto it = m_cache.constFind(k);
    if (it == m_cache.constEnd()) {
        loadPageOf(row);
        it = m_cache.constFind(k);
    }
    return it == m_cache.constEnd() ? nullptr : &it.value();
}

QVariant BoundView::storedValue(int row, int column) const
{
    const Row* r = cachedRow(row);
    return r && column >= 0 && column < r->size() ? r->at(column) : QVariant();
}

QString BoundView::text(int row, int column) const
{
    if (row < 0 || row >= rows() || column < 0 || column >= m_columns.size())
        return {};
    const auto pending = m_pending.constFind(m_keys.at(row));
    if (pending != m_pending.constEnd() && pending->contains(column))
        return pending->value(column);
    return Values::toText(typeOf(column), storedValue(row, column));
}

QString BoundView::currentText(const QString& column) const
{
    return hasCurrentRow() ? text(m_current, columnIndex(column)) : QString();
}

QStringList BoundView::columnTexts(const QString& column)
{
    QStringList texts;
    const int c = columnIndex(column);
    if (c < 0 || !m_connection)
        return texts;
    QSqlQuery query(m_connection->database());
    query.setForwardOnly(true);
    if (query.prepare(QStringLiteral("SELECT %1 FROM (%2)").arg(SqliteDatabase::quoted(m_columns.at(c)), m_active.keyed))) {
        for (const QVariant& p : m_active.parameters)
            query.addBindValue(p);
        if (query.exec())
            while (query.next())
                texts.append(Values::toText(typeOf(c), query.value(0)));
    }
    query.finish();
    return texts;
}

// ---- editing ----------------------------------------------------------------------------------

Status BoundView::setText(int row, int column, const QString& text)
{
    if (row < 0 || row >= rows() || (m_onDeletedRow && row == m_current))
        return noCurrentRow();
    if (column < 0 || column >= m_columns.size())
        return Status::failure(QStringLiteral("没有名为“%1”的栏目。").arg(column));
    if (!isWritable() || typeOf(column) == ColumnType::AutoNumber)
        return Status::failure(QStringLiteral("“%1”不能修改。").arg(m_columns.at(column)));
    const Key k = m_keys.at(row);
    auto& edits = m_pending[k];
    const bool sameAsStored = !m_newKeys.contains(k) && Values::toText(typeOf(column), storedValue(row, column)) == text;
    if (sameAsStored)
        edits.remove(column);
    else
        edits.insert(column, text);
    if (edits.isEmpty())
        m_pending.remove(k);
    Q_EMIT dataChanged(index(row, column), index(row, column));
    return Status::success();
}

Status BoundView::setCurrentText(const QString& column, const QString& text)
{
    if (!hasCurrentRow())
        return noCurrentRow();
    const int c = columnIndex(column);
    if (c < 0)
        return Status::failure(QStringLiteral("没有名为“%1”的栏目。").arg(column));
    return setText(m_current, c, text);
}

void BoundView::revertCurrent(const QString& column)
{
    const int c = columnIndex(column);
    if (!hasCurrentRow() || c < 0)
        return;
    const Key k = m_keys.at(m_current);
    auto it = m_pending.find(k);
    if (it == m_pending.end() || !it->remove(c))
        return;
    if (it->isEmpty())
        m_pending.erase(it);
    Q_EMIT dataChanged(index(m_current, c), index(m_current, c));
}

void BoundView::cancelCurrent()
{
    if (!hasCurrentRow())
        return;
    const Key k = m_keys.at(m_current);
    if (m_newKeys.contains(k)) {
        removeRow(m_current);
        setCurrent(std::max(0, std::min(m_current, rows() - 1)));
        return;
    }
    if (m_pending.remove(k))
        Q_EMIT dataChanged(index(m_current, 0), index(m_current, std::max<int>(0, m_columns.size() - 1)));
    Q_EMIT currentChanged();
}

bool BoundView::isRowDirty(int row) const { return row >= 0 && row < rows() && m_pending.contains(m_keys.at(row)); }

bool BoundView::isNewRow(int row) const { return row >= 0 && row < rows() && m_newKeys.contains(m_keys.at(row)); }

QStringList BoundView::pendingColumns(int row) const
{
    QStringList names;
    if (row < 0 || row >= rows())
        return names;
    for (int c : m_pending.value(m_keys.at(row)).keys())
        names << m_columns.at(c);
    return names;
}

// ---- storing ----------------------------------------------------------------------------------

// The condition that names a stored row. A table whose key is SQLite's rowid may give a deleted
// row's number to the next new row, so the row must also still hold the values it was read with;
// otherwise another screen's stale row would change a different employee.
QString BoundView::rowMatch(int row, QVariantList* values) const
{
    QString where = m_active.target->keyColumn + QStringLiteral(" = ?");
    values->append(m_keys.at(row));
    if (m_active.target->keyColumn.compare(QLatin1String("rowid"), Qt::CaseInsensitive) != 0)
        return where;
    const Row* read = cachedRow(row);
    for (int c = 0; read && c < m_columns.size(); ++c) {
        if (!m_active.target->column(m_columns.at(c)))
            continue;
        where += QStringLiteral(" AND %1 IS ?").arg(SqliteDatabase::quoted(m_columns.at(c)));
        values->append(read->at(c));
    }
    return where;
}

// A stored query's triggers change no row count, so whether its row still exists is asked.
bool BoundView::rowStillThere(int row) const
{
    if (m_active.target->newKeyQuery.isEmpty())
        return true;
    QSqlQuery query(m_connection->database());
    query.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(SqliteDatabase::quoted(m_active.target->name), m_active.target->keyColumn));
    query.addBindValue(m_keys.at(row));
    const bool found = query.exec() && query.next();
    query.finish();
    return found;
}

Status BoundView::writeRow(int row, Key* newKey)
{
    const Key k = m_keys.at(row);
    const bool isNew = m_newKeys.contains(k);
    const QHash<int, QString> edits = m_pending.value(k);
    QStringList names;
    QVariantList values;
    QList<int> order = edits.keys();
    std::sort(order.begin(), order.end());
    for (int c : order) {
        const ColumnDef* def = m_active.target->column(m_columns.at(c));
        const ColumnDef column = def ? *def : ColumnDef { m_columns.at(c), ColumnType::Text };
        QVariant stored;
        if (Status status = Values::toStored(column, edits.value(c), &stored); !status)
            return status;
        names << SqliteDatabase::quoted(column.name);
        values << stored;
    }

    QSqlQuery query(m_connection->database());
    const QString table = SqliteDatabase::quoted(m_active.target->name);
    if (isNew) {
        QStringList marks;
        marks.fill(QStringLiteral("?"), names.size());
        query.prepare(names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                      : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(", "), marks.join(", ")));
    } else {
        if (!rowStillThere(row))
            return Status::failure(QStringLiteral("保存失败：%1").arg(kRowGone));
        QStringList assignments;
        for (const QString& n : names)
            assignments << n + QStringLiteral(" = ?");
        query.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, assignments.join(", "), rowMatch(row, &values)));
    }
    for (const QVariant& v : values)
        query.addBindValue(v);
    if (!query.exec())
        return databaseFailure(QStringLiteral("保存失败"), query);
    const bool throughView = !m_active.target->newKeyQuery.isEmpty();
    if (!isNew && !throughView && query.numRowsAffected() == 0)
        return Status::failure(QStringLiteral("保存失败：%1").arg(kRowGone));
    *newKey = k;
    if (isNew) {
        *newKey = query.lastInsertId().toLongLong();
        if (throughView) {
            QSqlQuery keyQuery(m_connection->database());
            if (!keyQuery.exec(m_active.target->newKeyQuery) || !keyQuery.next())
                return databaseFailure(QStringLiteral("保存失败"), keyQuery);
            *newKey = keyQuery.value(0).toLongLong();
        }
    }
    query.finish();
    return Status::success();
}

// After a successful store: the row is read again by its key, so the boxes show what the
// database holds (the new key, canonical dates, the employee columns of a stored query).
void BoundView::afterStore(int row, Key newKey)
{
    const Key old = m_keys.at(row);
    const QHash<int, QString> edits = m_pending.take(old);
    Row values = m_newKeys.contains(old) ? Row(m_columns.size()) : m_cache.value(old, Row(m_columns.size()));
    m_newKeys.remove(old);
    m_cache.remove(old);
    for (auto it = edits.constBegin(); it != edits.constEnd(); ++it) {
        const ColumnDef* def = m_active.target->column(m_columns.at(it.key()));
        QVariant stored;
        if (Values::toStored(def ? *def : ColumnDef { m_columns.at(it.key()), ColumnType::Text }, it.value(), &stored))
            values[it.key()] = stored;
    }
    const int keyColumn = columnIndex(m_active.target->keyColumn);
    if (keyColumn >= 0)
        values[keyColumn] = newKey;
    QHash<Key, Row> fetched;
    fetchRows({ newKey }, &fetched);
    m_keys[row] = newKey;
    m_cache.insert(newKey, fetched.value(newKey, values));
    m_pinned.insert(newKey);
    Q_EMIT dataChanged(index(row, 0), index(row, std::max<int>(0, m_columns.size() - 1)));
}

Status BoundView::storeRows(const QVector<int>& rowsToStore)
{
    if (rowsToStore.isEmpty())
        return Status::success();
    if (!isWritable())
        return Status::failure(QStringLiteral("这些数据只能查看，不能修改。"));
    QSqlDatabase& db = m_connection->database();
    if (!db.transaction())
        return Status::failure(QStringLiteral("保存失败：%1").arg(SqliteDatabase::describe(db.lastError())));
    QVector<Key> newKeys;
    for (int row : rowsToStore) {
        Key newKey = 0;
        if (Status status = writeRow(row, &newKey); !status) {
            db.rollback();
            return status;
        }
        newKeys.append(newKey);
    }
    if (!db.commit()) {
        const QString error = SqliteDatabase::describe(db.lastError());
        db.rollback();
        return Status::failure(QStringLiteral("保存失败：%1").arg(error));
    }
    for (int i = 0; i < rowsToStore.size(); ++i)
        afterStore(rowsToStore.at(i), newKeys.at(i));
    return Status::success();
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
    QVector<int> dirty;
    for (int row = 0; row < rows(); ++row)
        if (isNewRow(row) || isRowDirty(row))
            dirty.append(row);
    return storeRows(dirty);
}

// Before leaving the current row: its pending edits are stored; an untouched new row goes.
Status BoundView::leaveCurrent()
{
    if (!hasCurrentRow())
        return Status::success();
    if (!isCurrentDirty() && !isNewRow(m_current))
        return Status::success();
    if (m_leaveRowCheck && !m_leaveRowCheck())
        return Status::failure(QString());
    if (!hasCurrentRow())
        return Status::success();
    if (isNewRow(m_current) && !isCurrentDirty()) {
        removeRow(m_current);
        return Status::success();
    }
    if (!isCurrentDirty())
        return Status::success();
    return storeRows({ m_current });
}

Status BoundView::addNew()
{
    if (!m_open)
        return noCurrentRow();
    if (!isWritable())
        return Status::failure(QStringLiteral("这些数据只能查看，不能添加。"));
    if (Status status = leaveCurrent(); !status)
        return status;
    const Key k = m_nextNewKey++;
    m_changingRows = true;
    beginInsertRows({}, rows(), rows());
    m_keys.append(k);
    m_newKeys.insert(k);
    endInsertRows();
    m_changingRows = false;
    setCurrent(rows() - 1);
    return Status::success();
}

Status BoundView::deleteCurrent()
{
    if (!m_open || !hasCurrentRow())
        return noCurrentRow();
    const int row = m_current;
    const Key k = m_keys.at(row);
    if (!m_newKeys.contains(k)) {
        if (!isWritable())
            return Status::failure(QStringLiteral("这些数据只能查看，不能删除。"));
        QVariantList values;
        QSqlQuery query(m_connection->database());
        query.prepare(QStringLiteral("DELETE FROM %1 WHERE %2").arg(SqliteDatabase::quoted(m_active.target->name), rowMatch(row, &values)));
        for (const QVariant& v : values)
            query.addBindValue(v);
        if (!query.exec())
            return databaseFailure(QStringLiteral("删除失败"), query);
        if (m_active.target->newKeyQuery.isEmpty() && query.numRowsAffected() == 0)
            return Status::failure(QStringLiteral("删除失败：%1").arg(kRowGone));
    }
    removeRow(row);
    setCurrent(row, true);
    return Status::success();
}

void BoundView::removeRow(int row)
{
    const Key k = m_keys.at(row);
    m_pending.remove(k); // nothing of the row may be stored by a move a listener makes meanwhile
    m_changingRows = true;
    beginRemoveRows({}, row, row);
    m_keys.remove(row);
    m_newKeys.remove(k);
    m_cache.remove(k);
    m_pinned.remove(k);
    endRemoveRows();
    m_changingRows = false;
    if (m_current > row)
        --m_current;
}

// ---- moving -----------------------------------------------------------------------------------

void BoundView::setCurrent(int row, bool onDeleted)
{
    m_current = row;
    m_onDeletedRow = onDeleted;
    Q_EMIT currentChanged();
}

// A move asked for while rows are being added or removed (a grid following the change) is no
// move of the user's and is refused quietly.
Status BoundView::moveTo(int row)
{
    if (m_changingRows)
        return Status::failure(QString());
    if (!m_open || row < 0 || row >= rows())
        return noCurrentRow();
    if (row == m_current && !m_onDeletedRow)
        return Status::success();
    return moveToKey(m_keys.at(row));
}

// Leaves the current row, then stands on the row with the key, wherever leaving put it (it may
// have dropped a new row before it); no key stands after the last row.
Status BoundView::moveToKey(std::optional<Key> key)
{
    if (Status status = leaveCurrent(); !status)
        return status;
    const int at = key ? int(m_keys.indexOf(*key)) : rows();
    if (at < 0) {
        setCurrent(rows());
        return noCurrentRow();
    }
    setCurrent(at);
    return Status::success();
}

Status BoundView::moveToEnd(bool first)
{
    if (m_changingRows)
        return Status::failure(QString());
    if (!m_open || m_keys.isEmpty())
        return noCurrentRow();
    if (Status status = leaveCurrent(); !status)
        return status;
    if (m_keys.isEmpty()) { // leaving dropped the only row
        setCurrent(0);
        return noCurrentRow();
    }
    setCurrent(first ? 0 : rows() - 1);
    return Status::success();
}

Status BoundView::moveFirst() { return moveToEnd(true); }

Status BoundView::moveLast() { return moveToEnd(false); }

Status BoundView::moveNext()
{
    if (m_changingRows)
        return Status::failure(QString());
    if (!m_open || (eof() && !m_onDeletedRow))
        return noCurrentRow();
    if (m_onDeletedRow) { // the row that followed the deleted one
        setCurrent(m_current);
        return Status::success();
    }
    const int next = m_current + 1;
    return moveToKey(next < rows() ? std::optional<Key>(m_keys.at(next)) : std::nullopt);
}

Status BoundView::movePrevious()
{
    if (m_changingRows)
        return Status::failure(QString());
    if (!m_open || bof())
        return noCurrentRow();
    if (m_onDeletedRow) {
        setCurrent(m_current - 1);
        return Status::success();
    }
    if (m_current == 0) { // before the first row
        if (Status status = leaveCurrent(); !status)
            return status;
        setCurrent(-1);
        return Status::success();
    }
    return moveToKey(m_keys.at(m_current - 1));
}

bool BoundView::hasErrorListeners() const { return isSignalConnected(QMetaMethod::fromSignal(&BoundView::errorOccurred)); }

// ---- model ------------------------------------------------------------------------------------

int BoundView::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows(); }

int BoundView::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant BoundView::data(const QModelIndex& idx, int role) const
{
    if (!idx.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole) || isWithheld(idx.column()))
        return {};
    return text(idx.row(), idx.column());
}

bool BoundView::setData(const QModelIndex& idx, const QVariant& value, int role)
{
    if (!idx.isValid() || role != Qt::EditRole || isWithheld(idx.column()))
        return false;
    if (idx.row() != m_current || m_onDeletedRow) {
        Status moved = moveTo(idx.row());
        if (!moved) {
            if (!moved.description().isEmpty())
                announceError(moved.description());
            return false;
        }
    }
    return setText(idx.row(), idx.column(), value.toString()).ok();
}

void BoundView::setColumnHeading(const QString& column, const QString& heading)
{
    m_headings.insert(column, heading);
    if (!m_columns.isEmpty())
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
}

void BoundView::setColumnWithheld(const QString& column) { m_withheld.insert(column); }

bool BoundView::isWithheld(int column) const
{
    return !m_withheld.isEmpty() && column >= 0 && column < m_columns.size()
        && m_withheld.contains(m_columns.at(column));
}

QVariant BoundView::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columns.size()
            ? m_headings.value(m_columns.at(section), m_columns.at(section))
            : QVariant();
    return QString(); // the grid's row selector carries no number
}

Qt::ItemFlags BoundView::flags(const QModelIndex& idx) const
{
    if (!idx.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (isWritable() && typeOf(idx.column()) != ColumnType::AutoNumber && !isWithheld(idx.column()))
        f |= Qt::ItemIsEditable;
    return f;
}
