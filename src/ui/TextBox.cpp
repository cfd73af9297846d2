#include "TextBox.h"

#include "ColumnBinding.h"
#include "GbkText.h"

#include <limits>

TextBox::TextBox(const QString& objectName, QWidget* parent)
    : QLineEdit(parent)
{
    setObjectName(objectName);
    // Only the byte limit, where one is set, stops the typing; not QLineEdit's 32767 characters.
    setMaxLength(std::numeric_limits<int>::max());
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
            this, [this] { return text(); }, [this](const QString& t) { setText(t); },
            [this](bool locked) {
                m_noRow = locked;
                QLineEdit::setReadOnly(m_readOnly || m_noRow);
            });
    m_binding->bind(view, column);
}

void TextBox::setPasswordMask()
{
    setEchoMode(QLineEdit::Password);
    setStyleSheet(QStringLiteral("lineedit-password-character: %1;").arg(int(u'*')));
}

void TextBox::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    QLineEdit::setReadOnly(m_readOnly || m_noRow);
}

// Typing or pasting too much keeps what the box held and as much of the inserted text as fits,
// so typing stops at the limit; cursor goes after what was inserted.
QString TextBox::fitInsertion(const QString& newText, qsizetype* cursor) const
{
    qsizetype prefix = 0;
    while (prefix < m_accepted.size() && prefix < newText.size() && m_accepted[prefix] == newText[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < m_accepted.size() - prefix && suffix < newText.size() - prefix
        && m_accepted[m_accepted.size() - 1 - suffix] == newText[newText.size() - 1 - suffix])
        ++suffix;
    // The kept parts end and begin on whole characters: a shared half of a surrogate pair
    // belongs to the inserted text.
    if (prefix > 0 && newText[prefix - 1].isHighSurrogate())
        --prefix;
    if (suffix > 0 && newText[newText.size() - suffix].isLowSurrogate())
        --suffix;
    const QString head = newText.left(prefix);
    const QString tail = newText.right(suffix);
    const QString inserted = newText.mid(prefix, newText.size() - prefix - suffix);
    const int room = m_limit - gbkByteLength(head) - gbkByteLength(tail);
    QString fitted = head + (room > 0 ? cutToGbkLimit(inserted, room) : QString()) + tail;
    if (gbkByteLength(fitted) > m_limit)
        fitted = cutToGbkLimit(fitted, m_limit);
    *cursor = std::max<qsizetype>(0, fitted.size() - tail.size());
    return fitted;
}

// Text the program writes is cut to its first part that fits; the user's edits are fitted.
void TextBox::onTextChanged(const QString& newText)
{
    if (m_cutting)
        return;
    if (m_limit > 0 && gbkByteLength(newText) > m_limit) {
        const bool edited = isModified(); // setText() clears the flag; the user's editing sets it
        qsizetype cursor = 0;
        const QString fitted = edited ? fitInsertion(newText, &cursor) : cutToGbkLimit(newText, m_limit);
        if (!edited)
            cursor = fitted.size();
        m_cutting = true;
        setText(fitted);
        setModified(edited);
        setCursorPosition(int(cursor));
        m_cutting = false;
        m_accepted = fitted;
    } else {
        m_accepted = newText;
    }
    if (m_binding)
        m_binding->controlChanged();
}
