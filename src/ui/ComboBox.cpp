#include "ComboBox.h"

#include "BoundView.h"
#include "ColumnBinding.h"

#include <QLineEdit>
#include <QStringListModel>

ComboBox::ComboBox(const QString& objectName, QWidget* parent)
    : QComboBox(parent)
{
    setObjectName(objectName);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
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
    const QString shown = currentText();
    // A list model rather than item by item: a lookup over every employee stays quick.
    // (QComboBox deletes the model it owned before.)
    setModel(new QStringListModel(list->columnTexts(column), this));
    setCurrentIndex(-1);
    setEditText(shown);
}
