#pragma once
// The rows of one command as a report reads them: which rows is fixed when the set is opened
// (their keys), the rows themselves are read a page at a time, so that no lock is held while a
// preview stays open and memory does not grow with the number of rows.
#include "Schema.h"
#include "Status.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

class Connection;

namespace Reports {

class RowSet {
public:
    // Reads the keys of every row of a table or stored query, in key order.
    static Status open(std::shared_ptr<Connection> connection, const QString& source, std::shared_ptr<RowSet>* opened);

    const QString& source() const { return m_source; }
    int count() const { return int(m_keys.size()); }
    const QStringList& columns() const { return m_columns; }
    int columnIndex(const QString& name) const; // -1 when the source has no such column
    ColumnType columnType(int column) const;

    // A stored value; null for a row gone since the set was opened or a page that could not be read.
    QVariant value(int row, int column) const;
    // The value as a report prints it: as text, nulls empty.
    QString text(int row, int column) const;

    // The first failure to read a page since the set was opened (empty: none).
    const QString& readFailure() const { return m_readFailure; }

private:
    using Row = QVector<QVariant>;
    static constexpr int kPageSize = 128;
    static constexpr int kCachedPages = 4;

    const Row* rowAt(int row) const;
    bool readPage(int page) const;

    std::shared_ptr<Connection> m_connection;
    QString m_source;
    QString m_keyExpression;
    const SourceDef* m_def = nullptr;
    QStringList m_columns;
    QVector<ColumnType> m_types;
    QVector<qint64> m_keys;
    mutable QHash<int, QVector<Row>> m_pages;
    mutable QVector<int> m_pageOrder; // oldest first
    mutable QString m_readFailure;
};

} // namespace Reports
