#include "RowSet.h"

#include "Values.h"

namespace Reports {

namespace {
// A report reads its rows once, in order: a few pages are enough to hold.
constexpr int kPageSize = 128;
constexpr int kHeldRows = 4 * kPageSize;
} // namespace

RowSet::RowSet()
    : m_rows(kPageSize, kHeldRows)
{
    m_rows.setReadFailureHandler([this](const QString& description) {
        if (m_readFailure.isEmpty())
            m_readFailure = description;
    });
}

Status RowSet::open(std::shared_ptr<Connection> connection, const QString& source, std::shared_ptr<RowSet>* opened)
{
    auto set = std::shared_ptr<RowSet>(new RowSet());
    set->m_connection = std::move(connection);
    set->m_source = source;
    if (Status read = set->m_rows.read(set->m_connection.get(), source); !read)
        return read;
    const SourceDef* def = Schema::source(source);
    for (const QString& name : set->m_rows.columns()) {
        const ColumnDef* column = def ? def->column(name) : nullptr;
        set->m_types << (column ? column->type : ColumnType::Text);
    }
    *opened = std::move(set);
    return Status::success();
}

int RowSet::columnIndex(const QString& name) const
{
    const QStringList& names = columns();
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

ColumnType RowSet::columnType(int column) const
{
    return column >= 0 && column < m_types.size() ? m_types.at(column) : ColumnType::Text;
}

QVariant RowSet::value(int row, int column) const
{
    const PageCache::Row* r = m_rows.row(row);
    return r && column >= 0 && column < r->size() ? r->at(column) : QVariant();
}

QString RowSet::text(int row, int column) const { return Values::toText(columnType(column), value(row, column)); }

} // namespace Reports
