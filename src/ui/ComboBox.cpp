#include "ComboBox.h"

#include "BoundView.h"
#include "ColumnBinding.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QStyledItemDelegate>

#include <algorithm>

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

void ComboBox::showPopup()
{
    if (!m_locked)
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
    QComboBox::keyPressEvent(event);
}

void ComboBox::wheelEvent(QWheelEvent* event)
{
    if (m_locked) {
        event->ignore();
        return;
    }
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
    setModel(new QStringListModel(list->columnTexts(column), this));
    setText(shown);
}
