#include "GridColumns.h"

#include "BoundView.h"

GridColumns::GridColumns(BoundView* view, const QStringList& columns, QObject* parent)
    : QAbstractTableModel(parent)
    , m_view(view)
    , m_names(columns)
{
    mapColumns();
    connect(view, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(view, &QAbstractItemModel::modelReset, this, [this] {
        mapColumns(); // a refresh may bring other columns
        endResetModel();
    });
    connect(view, &QAbstractItemModel::rowsAboutToBeInserted, this,
        [this](const QModelIndex&, int first, int last) { beginInsertRows({}, first, last); });
    connect(view, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
    connect(view, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex&, int first, int last) { beginRemoveRows({}, first, last); });
    connect(view, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
    connect(view, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
            if (!m_map.isEmpty())
                Q_EMIT dataChanged(index(from.row(), 0), index(to.row(), int(m_map.size()) - 1), roles);
        });
    connect(view, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation orientation, int, int) {
        const int last = orientation == Qt::Horizontal ? int(m_map.size()) - 1 : rowCount() - 1;
        if (last >= 0)
            Q_EMIT headerDataChanged(orientation, 0, last);
    });
}

void GridColumns::mapColumns()
{
    m_map.clear();
    for (const QString& name : m_names)
        if (const int c = m_view->columnIndex(name); c >= 0)
            m_map.append(c);
}

int GridColumns::column(const QString& name) const { return int(m_map.indexOf(m_view->columnIndex(name))); }

QModelIndex GridColumns::inView(const QModelIndex& index) const
{
    if (!index.isValid() || index.column() >= m_map.size())
        return {};
    return m_view->index(index.row(), m_map.at(index.column()));
}

int GridColumns::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_view->rowCount(); }

int GridColumns::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_map.size()); }

QVariant GridColumns::data(const QModelIndex& index, int role) const { return m_view->data(inView(index), role); }

bool GridColumns::setData(const QModelIndex& index, const QVariant& value, int role)
{
    return m_view->setData(inView(index), value, role);
}

QVariant GridColumns::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_map.size() ? m_view->headerData(m_map.at(section), orientation, role)
                                                      : QVariant();
    return m_view->headerData(section, orientation, role);
}

Qt::ItemFlags GridColumns::flags(const QModelIndex& index) const { return m_view->flags(inView(index)); }
