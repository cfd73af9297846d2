#include "ColumnBinding.h"

#include "BoundView.h"
#include "ViewErrors.h"

#include <QWidget>

ColumnBinding::ColumnBinding(QObject* owner, Reader read, Writer write, Lock lock)
    : QObject(owner)
    , m_read(std::move(read))
    , m_write(std::move(write))
    , m_lock(std::move(lock))
{
}

void ColumnBinding::bind(BoundView* view, const QString& column)
{
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    m_view = view;
    m_column = column;
    askAboutDeletedRows(view, qobject_cast<QWidget*>(parent()));
    connect(view, &BoundView::currentChanged, this, &ColumnBinding::load);
    connect(view, &QAbstractItemModel::modelReset, this, &ColumnBinding::load);
    connect(view, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
        if (m_view && from.row() <= m_view->currentRow() && m_view->currentRow() <= to.row())
            load();
    });
    load();
}

void ColumnBinding::load()
{
    if (!m_view)
        return;
    if (m_lock)
        m_lock(!m_view->hasCurrentRow());
    const QString value = m_view->currentText(m_column);
    if (value == m_read())
        return;
    m_loading = true;
    m_write(value);
    m_loading = false;
}

void ColumnBinding::controlChanged()
{
    if (m_loading || !m_view || !m_view->hasCurrentRow())
        return;
    const QString text = m_read();
    // A column that takes no typing (a key, a view that is only read) keeps the view as it was:
    // the box is no place to explain that on every key press.
    if (text != m_view->currentText(m_column))
        static_cast<void>(m_view->setCurrentText(m_column, text));
}
