#pragma once
// The rows of one command as a report reads them, through the bound view's paged reader: which
// rows is fixed when the set is opened (those counted then), the rows themselves are read a page
// at a time, so that no lock is held while a preview stays open and memory does not grow with
// the number of rows beyond their keys.
#include "PageCache.h"
#include "Schema.h"
#include "Status.h"

#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

class Connection;

namespace Reports {

class RowSet {
public:
    // Counts the rows of a table or stored query and reads the first of them, in key order.
    static Status open(std::shared_ptr<Connection> connection, const QString& source, std::shared_ptr<RowSet>* opened);

    RowSet(const RowSet&) = delete;
    RowSet& operator=(const RowSet&) = delete;

    const QString& source() const { return m_source; }
    int count() const { return m_rows.size(); }
    const QStringList& columns() const { return m_rows.columns(); }
    int columnIndex(const QString& name) const; // -1 when the source has no such column
    ColumnType columnType(int column) const;

    // A stored value; null for a row gone since the set was opened or a page that could not be read.
    QVariant value(int row, int column) const;
    // The value as a report prints it: as text, nulls empty.
    QString text(int row, int column) const;

    // The first failure to read a page since the set was opened (empty: none).
    const QString& readFailure() const { return m_readFailure; }

private:
    RowSet();

    std::shared_ptr<Connection> m_connection; // the one m_rows reads through
    QString m_source;
    QVector<ColumnType> m_types;
    mutable PageCache m_rows;
    mutable QString m_readFailure;
};

} // namespace Reports
