#include "BoundView.h"

#include "Engine.h"

#include "Connection.h"
#include "PageCache.h"
#include "RowWriter.h"
#include "Values.h"

#include <QMetaMethod>

#include <algorithm>

namespace {

QString noRowMessage()
{
    return QStringLiteral("没有当前记录：已在第一条记录之前或最后一条记录之后，或当前记录已被删除。");
}

} // namespace

BoundView::BoundView(const QString& connectionString, QObject* parent)
    : QAbstractTableModel(parent)
    , m_connectionString(connectionString)
    , m_rows(std::make_unique<PageCache>())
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
    // Opened again in place: the rows held keep reading through the same object.
    if (!m_connection)
        m_connection = std::make_unique<Connection>(Connection::Session::Shared);
    return m_connection->openFor(m_connectionString);
}

// Rows are read into a cache of their own first, so that a source that cannot be read leaves
// the view as it was.
Status BoundView::refresh()
{
    if (Status status = ensureConnection(); !status)
        return status;
    const RecordSource::Keyed active
        = RecordSource::keyed(m_source, m_parameters, Engine::of(m_connection->database()));
    auto rows = std::make_unique<PageCache>();
    // Told after the painting that asked for the rows, not in the middle of it.
    rows->setReadFailureHandler([this](const QString& description) {
        QMetaObject::invokeMethod(
            this, [this, description] { announceError(description); }, Qt::QueuedConnection);
    });
    // A view being opened shows its first page before the rest is counted; an open one read again
    // counts at once, as Qt takes in a reset of many rows sooner than as many rows added after it.
    const auto counting = m_open ? PageCache::Counting::AtOnce : PageCache::Counting::WhenAsked;
    if (Status status = rows->read(m_connection.get(), active, counting); !status)
        return status;

    beginResetModel();
    m_open = true;
    m_active = active;
    m_rows = std::move(rows);
    m_types.clear();
    for (const QString& c : m_rows->columns()) {
        const ColumnDef* def = m_active.target ? m_active.target->column(c) : nullptr;
        m_types.append(def ? def->type : ColumnType::Text);
    }
    m_pending.clear();
    m_current = 0;
    m_onDeletedRow = false;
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
    m_types.clear();
    m_rows->clear();
    m_pending.clear();
    m_current = -1;
    m_onDeletedRow = false;
    endResetModel();
    m_connection.reset();
    Q_EMIT currentChanged();
}

const QStringList& BoundView::columns() const { return m_rows->columns(); }

int BoundView::rows() const
{
    if (m_rows->countPutOff())
        const_cast<BoundView*>(this)->countRows(); // what is known of the rows changes, not the rows
    return m_rows->size();
}

bool BoundView::countPutOff() const { return m_rows->countPutOff(); }

// Not while rows are being added or removed: the model cannot tell of two changes at once.
void BoundView::countRows()
{
    if (!m_rows->countPutOff() || m_changingRows)
        return;
    const std::optional<PageCache::Rest> rest = m_rows->countRest();
    if (!rest)
        return; // told; counted again when next asked for
    if (rest->rows == 0) {
        m_rows->takeRest(*rest);
        return;
    }
    const int first = m_rows->size();
    m_changingRows = true;
    beginInsertRows({}, first, first + rest->rows - 1);
    m_rows->takeRest(*rest);
    endInsertRows();
    m_changingRows = false;
}

bool BoundView::isRow(int row) const { return row >= 0 && (row < m_rows->size() || row < rows()); }

BoundView::Key BoundView::keyAt(int row) const { return m_rows->keyAt(row); }

int BoundView::columnIndex(const QString& name) const
{
    const QStringList& names = columns();
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

ColumnType BoundView::typeOf(int column) const
{
    return column >= 0 && column < m_types.size() ? m_types.at(column) : ColumnType::Text;
}

bool BoundView::hasCurrentRow() const { return !m_onDeletedRow && isRow(m_current); }

bool BoundView::bof() const { return m_rows->isEmpty() || m_current < 0; }

bool BoundView::eof() const { return m_rows->isEmpty() || (m_current >= 0 && !isRow(m_current)); }

int BoundView::absolutePosition() const
{
    if (m_onDeletedRow)
        return PositionUnknown;
    if (eof())
        return PositionEof;
    if (m_current < 0)
        return PositionBof;
    return m_current + 1;
}

Status BoundView::noCurrentRow() const { return Status::failure(noRowMessage()); }

// ---- reading ----------------------------------------------------------------------------------

QVariant BoundView::storedValue(int row, int column) const
{
    const PageCache::Row* r = isRow(row) ? m_rows->row(row) : nullptr;
    return r && column >= 0 && column < r->size() ? r->at(column) : QVariant();
}

QString BoundView::text(int row, int column) const
{
    if (!isRow(row) || column < 0 || column >= columns().size())
        return {};
    const auto pending = m_pending.constFind(keyAt(row));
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
    for (const QVariant& value : m_rows->columnValues(c))
        texts.append(Values::toText(typeOf(c), value));
    return texts;
}

// ---- editing ----------------------------------------------------------------------------------

Status BoundView::setText(int row, int column, const QString& text)
{
    if (!isRow(row) || (m_onDeletedRow && row == m_current))
        return noCurrentRow();
    if (column < 0 || column >= columns().size())
        return Status::failure(QStringLiteral("没有名为“%1”的栏目。").arg(column));
    if (!isWritable() || typeOf(column) == ColumnType::AutoNumber)
        return Status::failure(QStringLiteral("“%1”不能修改。").arg(columns().at(column)));
    const Key k = keyAt(row);
    auto& edits = m_pending[k];
    const bool sameAsStored = !m_rows->isNew(row) && Values::toText(typeOf(column), storedValue(row, column)) == text;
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
    const Key k = keyAt(m_current);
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
    const Key k = keyAt(m_current);
    if (m_rows->isNew(m_current)) {
        removeRow(m_current);
        setCurrent(std::max(0, std::min(m_current, rows() - 1)));
        return;
    }
    if (m_pending.remove(k))
        Q_EMIT dataChanged(index(m_current, 0), index(m_current, std::max<int>(0, columns().size() - 1)));
    Q_EMIT currentChanged();
}

bool BoundView::isRowDirty(int row) const { return isRow(row) && m_pending.contains(keyAt(row)); }

bool BoundView::isNewRow(int row) const { return m_rows->isNew(row); }

QStringList BoundView::pendingColumns(int row) const
{
    QStringList names;
    if (!isRow(row))
        return names;
    for (int c : m_pending.value(keyAt(row)).keys())
        names << columns().at(c);
    return names;
}

// Before leaving the current row: its pending edits are stored; an untouched new row goes.
Status BoundView::leaveCurrent()
{
    if (!hasCurrentRow())
        return Status::success();
    if (!isCurrentDirty() && !isNewRow(m_current))
        return Status::success();
    if (m_leaveRowCheck && !m_leaveRowCheck())
        return Status::cancelled();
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
    const int at = rows(); // after every stored row, so counted first
    m_changingRows = true;
    beginInsertRows({}, at, at);
    m_rows->appendNew();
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
    if (!m_rows->isNew(row)) {
        if (!isWritable())
            return Status::failure(QStringLiteral("这些数据只能查看，不能删除。"));
        if (Status connected = ensureConnection(); !connected)
            return connected;
        RowWriter writer(m_connection->database(), *m_active.target, columns());
        writer.setStaleRowAdvice(m_staleRowAdvice);
        if (Status removed = writer.remove(keyAt(row), m_rows->row(row)); !removed) {
            if (!Engine::of(m_connection->database()).stillConnected(m_connection->database()))
                m_connection->drop(); // the next try connects afresh
            return removed;
        }
    }
    removeRow(row);
    setCurrent(row, true);
    return Status::success();
}

void BoundView::removeRow(int row)
{
    m_pending.remove(keyAt(row)); // nothing of the row may be stored by a move a listener makes meanwhile
    m_changingRows = true;
    beginRemoveRows({}, row, row);
    m_rows->removeAt(row);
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
        return Status::cancelled();
    if (!m_open || !isRow(row))
        return noCurrentRow();
    if (row == m_current && !m_onDeletedRow)
        return Status::success();
    return moveToKey(keyAt(row));
}

// Leaves the current row, then stands on the row with the key, wherever leaving put it (it may
// have dropped a new row before it); no key stands after the last row.
Status BoundView::moveToKey(std::optional<Key> key)
{
    if (Status status = leaveCurrent(); !status)
        return status;
    const int at = key ? int(m_rows->indexOf(*key)) : rows();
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
        return Status::cancelled();
    if (!m_open || m_rows->isEmpty())
        return noCurrentRow();
    if (Status status = leaveCurrent(); !status)
        return status;
    if (m_rows->isEmpty()) { // leaving dropped the only row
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
        return Status::cancelled();
    if (!m_open || (eof() && !m_onDeletedRow))
        return noCurrentRow();
    if (m_onDeletedRow) { // the row that followed the deleted one
        setCurrent(m_current);
        return Status::success();
    }
    const int next = m_current + 1;
    return moveToKey(isRow(next) ? std::optional<Key>(keyAt(next)) : std::nullopt);
}

Status BoundView::movePrevious()
{
    if (m_changingRows)
        return Status::cancelled();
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
    return moveToKey(keyAt(m_current - 1));
}

bool BoundView::hasErrorListeners() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&BoundView::errorOccurred));
}

// ---- model ------------------------------------------------------------------------------------

// The rows known now: a model's count must not change unannounced.
int BoundView::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows->size(); }

int BoundView::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns().size()); }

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
            if (!moved.isCancelled())
                announceError(moved.description());
            return false;
        }
    }
    return setText(idx.row(), idx.column(), value.toString()).ok();
}

void BoundView::setColumnHeading(const QString& column, const QString& heading)
{
    m_headings.insert(column, heading);
    if (!columns().isEmpty())
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, int(columns().size()) - 1);
}

void BoundView::setColumnWithheld(const QString& column) { m_withheld.insert(column); }

bool BoundView::isWithheld(int column) const
{
    return !m_withheld.isEmpty() && column >= 0 && column < columns().size()
        && m_withheld.contains(columns().at(column));
}

QVariant BoundView::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < columns().size()
            ? m_headings.value(columns().at(section), columns().at(section))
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
