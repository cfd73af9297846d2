#include "TextArea.h"

#include "ColumnBinding.h"

TextArea::TextArea(const QString& objectName, QWidget* parent)
    : QPlainTextEdit(parent)
{
    setObjectName(objectName);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
}

void TextArea::bind(BoundView* view, const QString& column)
{
    if (!m_binding) {
        m_binding = new ColumnBinding(
            this, [this] { return toPlainText(); }, [this](const QString& t) { setPlainText(t); },
            [this](bool locked) { setReadOnly(locked); });
        connect(this, &QPlainTextEdit::textChanged, m_binding, &ColumnBinding::controlChanged);
    }
    m_binding->bind(view, column);
}
