#include "ComboBox.h"

#include "BoundView.h"
#include "ColumnBinding.h"

#include <QAbstractListModel>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

// The items of a lookup box: as many as the list's view holds rows, their texts read at the first
// question about one. Counting costs nothing (the box counts its items to size itself), and the
// box's own look at a new model, which picks its first item, finds the list still closed. A view
// that put off counting its rows after the first page counts them when the list is read.
class DeferredList : public QAbstractListModel {
public:
    DeferredList(BoundView* view, const QString& column, QObject* parent)
        : QAbstractListModel(parent)
        , m_view(view)
        , m_count(view->rowCount())
        , m_read(
              [view = QPointer<BoundView>(view), column] { return view ? view->columnTexts(column) : QStringList(); })
    {
        connect(
            view, &QAbstractItemModel::rowsAboutToBeInserted, this, [this](const QModelIndex&, int first, int last) {
                if (!m_view->countPutOff())
                    return;
                m_counting = true;
                beginInsertRows({}, first, last);
            });
        connect(view, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
            if (!m_counting)
                return;
            m_counting = false;
            m_added = true;
            m_count += last - first + 1;
            endInsertRows();
        });
    }
    void open() { m_open = true; }
    bool isRead() const { return m_texts.has_value(); }
    void read() const { texts(); }
    // Texts may have been read before (a question about one), the rows still uncounted; whether
    // counting, here or by another widget on the same view, added items since last asked.
    bool countRows()
    {
        if (m_view)
            m_view->countRows();
        return std::exchange(m_added, false);
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_count; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!m_open || !index.isValid() || index.row() >= m_count || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return texts().value(index.row());
    }

private:
    // Reading is no change of the model: it has never shown other texts.
    const QStringList& texts() const
    {
        if (!m_texts)
            m_texts = m_read();
        return *m_texts;
    }

    QPointer<BoundView> m_view;
    int m_count;
    bool m_counting = false;
    bool m_added = false;
    bool m_open = false;
    std::function<QStringList()> m_read;
    mutable std::optional<QStringList> m_texts;
};

namespace {

// The drop-down's rows as tall as the grid's: the font's own height clips Chinese characters.
class ListRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), option.fontMetrics.height() + 6));
        return size;
    }
};

// Qt's own combo box interface on Linux announces the current value as the name; a screen
// reader should say the label, as for every other box, and the value after it.
class ComboBoxAccessible : public QAccessibleWidget {
public:
    explicit ComboBoxAccessible(QWidget* box)
        : QAccessibleWidget(box, QAccessible::ComboBox)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        auto* box = static_cast<QComboBox*>(widget());
        if (t == QAccessible::Name && !box->accessibleName().isEmpty())
            return box->accessibleName();
        if (t == QAccessible::Name || t == QAccessible::Value)
            return box->currentText();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        return QStringList { showMenuAction() } + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action == showMenuAction())
            static_cast<QComboBox*>(widget())->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* comboBoxAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("ComboBox") && object && object->isWidgetType())
        return new ComboBoxAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

ComboBox::ComboBox(const QString& objectName, QWidget* parent)
    : QComboBox(parent)
{
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(comboBoxAccessible);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    setObjectName(objectName);
    setEditable(true);
    setItemDelegate(new ListRowDelegate(this));
    // Only a byte limit, where one is set, stops the typing; not QLineEdit's 32767 characters.
    lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    setInsertPolicy(QComboBox::NoInsert);
    // Qt's completer would finish "E1" as "E10" while typing: the box keeps exactly what is typed.
    setCompleter(nullptr);
    connect(this, &QComboBox::currentTextChanged, this, [this] {
        if (m_binding)
            m_binding->controlChanged();
    });
}

void ComboBox::setText(const QString& text)
{
    if (m_list && !m_list->isRead()) { // no item is current before the list is read
        setEditText(text);
        return;
    }
    const int found = findText(text, Qt::MatchExactly);
    if (found >= 0 && found != currentIndex())
        setCurrentIndex(found);
    else if (found < 0 && currentIndex() >= 0)
        setCurrentIndex(-1);
    setEditText(text);
}

void ComboBox::bind(BoundView* view, const QString& column)
{
    if (!m_binding)
        m_binding = new ColumnBinding(
            this, [this] { return currentText(); }, [this](const QString& t) { setText(t); },
            [this](bool locked) { setLocked(locked); });
    m_binding->bind(view, column);
}

void ComboBox::setLocked(bool locked)
{
    m_locked = locked;
    if (lineEdit())
        lineEdit()->setReadOnly(locked);
}

// Before the list is stepped through or shown, the item of the box's text becomes current, as it
// would have been had the list been read at once.
void ComboBox::readList()
{
    if (!m_list)
        return;
    if (!m_list->countRows() && m_list->isRead())
        return;
    m_list->read();
    const QSignalBlocker quiet(this);
    setText(currentText());
}

bool ComboBox::isListRead() const { return m_list && m_list->isRead(); }

void ComboBox::showPopup()
{
    if (m_locked)
        return;
    readList();
    QComboBox::showPopup();
}

// Arrow and page keys choose another item even when the text cannot be edited.
void ComboBox::keyPressEvent(QKeyEvent* event)
{
    if (m_locked) {
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_F4:
            event->accept();
            return;
        default:
            break;
        }
    }
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_F4:
        readList();
        break;
    default:
        break;
    }
    QComboBox::keyPressEvent(event);
}

void ComboBox::wheelEvent(QWheelEvent* event)
{
    if (m_locked) {
        event->ignore();
        return;
    }
    readList();
    QComboBox::wheelEvent(event);
}

void ComboBox::setListSource(BoundView* list, const QString& column)
{
    // Swapping the model picks its first item and then none; the row must not take either.
    const QSignalBlocker quiet(this);
    const QString shown
        = m_binding && m_binding->isBound() ? m_binding->view()->currentText(m_binding->column()) : currentText();
    // A list model rather than item by item: a lookup over every employee stays quick.
    // (QComboBox deletes the model it owned before.)
    auto* items = new DeferredList(list, column, this);
    m_list = items;
    setModel(items);
    setCurrentIndex(-1);
    items->open();
    setText(shown);
}
