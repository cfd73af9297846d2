#pragma once
// The columns of a bound view that a grid lists, in the grid's order, as the grid's model: the
// only columns its cells, headings and screen readers know, so that one the grid does not show
// (an account's password record, a key) is nowhere in what it offers. Rows are the view's rows.
#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

class BoundView;

class GridColumns : public QAbstractTableModel {
    Q_OBJECT
public:
    GridColumns(BoundView* view, const QStringList& columns, QObject* parent = nullptr);

    // The grid's column that shows the view's column of that name, or -1.
    int column(const QString& name) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QModelIndex inView(const QModelIndex& index) const;
    void mapColumns();

    BoundView* m_view;
    QStringList m_names;
    QVector<int> m_map; // the view's column for each of the grid's, the listed ones the view has
};
