#include "DataGrid.h"

#include "BoundView.h"
#include "GridColumns.h"
#include "ViewErrors.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include <limits>

namespace {

// A line editor stops at 32 767 characters and would cut a paste without a word; a cell takes
// any length, as the boxes do.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setMaxLength(std::numeric_limits<int>::max());
        return editor;
    }
};

} // namespace

DataGrid::DataGrid(const QString& objectName, QWidget* parent)
    : QTableView(parent)
{
    setObjectName(objectName);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(16);
    horizontalHeader()->setSectionsMovable(false);
    setEditTriggers(
        QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Each cell Tab reached would make its row current: storing the row left, and leaving the
    // screen's buttons and boxes behind the grid out of reach of the keyboard.
    setTabKeyNavigation(false);
    setItemDelegate(new CellDelegate(this));
}

void DataGrid::bind(BoundView* view, const QStringList& columns)
{
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    m_view = view;
    askAboutDeletedRows(view, this);
    auto* model = new GridColumns(view, columns, this);
    // Connected before the table and its selection model connect theirs: while a row goes, they
    // move the grid's current cell, and that must not move the view in the middle of the change.
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &DataGrid::onViewRowsChanging);
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, &DataGrid::onViewRowsChanging);
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &DataGrid::onViewRowsChanging);
    setModel(model);
    delete m_model;
    m_model = model;
    // After theirs, so that the grid's choice is put back once they are done.
    connect(model, &QAbstractItemModel::rowsRemoved, this, &DataGrid::onViewRowsChanged);
    connect(model, &QAbstractItemModel::rowsInserted, this, &DataGrid::onViewRowsChanged);
    connect(model, &QAbstractItemModel::modelReset, this, &DataGrid::onViewRowsChanged);
    connect(model, &QAbstractItemModel::modelReset, this, [this] { m_countAsked = false; });
    m_countAsked = false;
    connect(view, &BoundView::currentChanged, this, &DataGrid::onViewCurrentChanged);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &DataGrid::onGridCurrentChanged);
    onViewCurrentChanged();
}

int DataGrid::viewColumn(const QString& name) const { return m_model ? m_model->column(name) : -1; }

void DataGrid::onViewRowsChanging() { m_rowsChanging = true; }

void DataGrid::onViewRowsChanged()
{
    m_rowsChanging = false;
    onViewCurrentChanged();
}

void DataGrid::onViewCurrentChanged()
{
    if (!m_view || m_following || m_rowsChanging)
        return;
    m_following = true;
    if (m_view->hasCurrentRow()) {
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        const QModelIndex target = m_model->index(m_view->currentRow(), column);
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        // No cell stays current either, so that a click on any row, a neighbour of a deleted
        // one included, chooses it.
        selectionModel()->clearSelection();
        selectionModel()->clearCurrentIndex();
    }
    m_following = false;
}

void DataGrid::onGridCurrentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (m_following || m_rowsChanging || !m_view)
        return;
    if (m_focusArriving) { // the focus came by the keyboard: the view keeps its row, or none
        onViewCurrentChanged();
        return;
    }
    if (current.isValid() && (current.row() != m_view->currentRow() || !m_view->hasCurrentRow())) {
        const Status moved = m_view->moveTo(current.row());
        if (!moved) {
            m_moveRefused = true;
            reportViewFailure(m_view, moved, this);
            onViewCurrentChanged(); // back to the row the view stayed on
            // The click or key that chose the row selects it after this; put back once more then,
            // or when no such event follows.
            QMetaObject::invokeMethod(this, &DataGrid::putBackIfRefused, Qt::QueuedConnection);
            return;
        }
    }
    if (current.row() != previous.row() || current.column() != previous.column())
        Q_EMIT rowColChanged();
}

void DataGrid::putBackIfRefused()
{
    if (!m_moveRefused)
        return;
    m_moveRefused = false;
    onViewCurrentChanged();
}

void DataGrid::mousePressEvent(QMouseEvent* event)
{
    QTableView::mousePressEvent(event);
    putBackIfRefused();
}

void DataGrid::mouseMoveEvent(QMouseEvent* event)
{
    QTableView::mouseMoveEvent(event);
    putBackIfRefused();
}

void DataGrid::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    putBackIfRefused();
}

void DataGrid::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+Tab leaves the grid as it leaves any box that takes Tab itself.
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        && event->modifiers().testFlag(Qt::ControlModifier)) {
        const bool back = event->key() == Qt::Key_Backtab || event->modifiers().testFlag(Qt::ShiftModifier);
        focusNextPrevChild(!back);
        return;
    }
    if (m_view && mayReachPastKnownRows(event))
        m_view->countRows();
    QTableView::keyPressEvent(event);
    putBackIfRefused();
}

// Only a key that may go past the rows the grid knows asks for the rest to be counted, so that
// a database held locked elsewhere keeps no other key waiting.
bool DataGrid::mayReachPastKnownRows(const QKeyEvent* event) const
{
    if (!m_view->countPutOff())
        return false;
    switch (event->key()) {
    case Qt::Key_End:
    case Qt::Key_PageDown:
        return true;
    case Qt::Key_Down:
        return currentIndex().row() >= model()->rowCount() - 1;
    default:
        return false;
    }
}

// The rows after the first page are counted once it is on the screen, once for each reading: a
// count that failed (told) is tried again when something reaches past the first page, not at
// every paint.
void DataGrid::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    if (m_view && !m_countAsked && m_view->countPutOff()) {
        m_countAsked = true;
        QMetaObject::invokeMethod(m_view, &BoundView::countRows, Qt::QueuedConnection);
    }
}

// Qt makes the first cell current when the focus arrives at a grid without one; here no row is
// current until the clerk chooses one.
void DataGrid::focusInEvent(QFocusEvent* event)
{
    m_focusArriving = true;
    QTableView::focusInEvent(event);
    m_focusArriving = false;
}

// Tab in a cell being edited stores the cell and goes on to the next control, not to the next cell.
void DataGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    const bool leave = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    QTableView::closeEditor(editor, leave ? QAbstractItemDelegate::NoHint : hint);
    if (leave)
        focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
}
