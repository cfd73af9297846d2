#include "ComboBox.h"

#include "BoundView.h"
#include "ColumnBinding.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QStringListModel>

ComboBox::ComboBox(const QString& objectName, QWidget* parent)
    : QComboBox(parent)
{
    setObjectName(objectName);
    setEditable(true);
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
            this, [this] { return currentText(); }, [this](const QString& t) { setText(t); });
    m_binding->bind(view, column);
}

void ComboBox::setListSource(BoundView* list, const QString& column)
{
    // Swapping the model picks its first item and then none; the row must not take either.
    const QSignalBlocker quiet(this);
    const QString shown = m_binding && m_binding->isBound()
        ? m_binding->view()->currentText(m_binding->column())
        : currentText();
    // A list model rather than item by item: a lookup over every employee stays quick.
    // (QComboBox deletes the model it owned before.)
    setModel(new QStringListModel(list->columnTexts(column), this));
    setText(shown);
}
