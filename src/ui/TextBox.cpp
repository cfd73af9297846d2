#include "TextBox.h"

#include "ColumnBinding.h"
#include "GbkText.h"

TextBox::TextBox(const QString& objectName, QWidget* parent)
    : QLineEdit(parent)
{
    setObjectName(objectName);
    connect(this, &QLineEdit::textChanged, this, &TextBox::onTextChanged);
}

void TextBox::setByteLimit(int bytes)
{
    m_limit = bytes;
    onTextChanged(text());
}

void TextBox::bind(BoundView* view, const QString& column)
{
    if (!m_binding)
        m_binding = new ColumnBinding(
            this, [this] { return text(); }, [this](const QString& t) { setText(t); });
    m_binding->bind(view, column);
}

// Whatever made the text too long, typing or pasting or the program, only the part that was
// inserted is cut, so that the box keeps what it held and as much of the new text as fits.
void TextBox::onTextChanged(const QString& newText)
{
    if (m_cutting)
        return;
    if (m_limit > 0 && gbkByteLength(newText) > m_limit) {
        qsizetype prefix = 0;
        while (prefix < m_accepted.size() && prefix < newText.size() && m_accepted[prefix] == newText[prefix])
            ++prefix;
        qsizetype suffix = 0;
        while (suffix < m_accepted.size() - prefix && suffix < newText.size() - prefix
               && m_accepted[m_accepted.size() - 1 - suffix] == newText[newText.size() - 1 - suffix])
            ++suffix;
        const QString head = newText.left(prefix);
        const QString tail = newText.right(suffix);
        const QString inserted = newText.mid(prefix, newText.size() - prefix - suffix);
        const int room = m_limit - gbkByteLength(head) - gbkByteLength(tail);
        QString fitted = room > 0 ? head + cutToGbkLimit(inserted, room) + tail : head + tail;
        if (gbkByteLength(fitted) > m_limit)
            fitted = cutToGbkLimit(fitted, m_limit);
        m_cutting = true;
        setText(fitted);
        setCursorPosition(int(std::min(fitted.size(), head.size() + (fitted.size() - head.size() - tail.size()))));
        m_cutting = false;
        m_accepted = fitted;
    } else {
        m_accepted = newText;
    }
    if (m_binding)
        m_binding->controlChanged();
}
