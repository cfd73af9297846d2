#pragma once
// Single-line text box, optionally bound to a column, whose input limit counts GBK bytes:
// typing stops at the limit and text the program writes is cut to it.
#include <QLineEdit>

class BoundView;
class ColumnBinding;

class TextBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TextBox(const QString& objectName, QWidget* parent = nullptr);

    void setByteLimit(int bytes); // 0: no limit
    int byteLimit() const { return m_limit; }
    void bind(BoundView* view, const QString& column);
    ColumnBinding* binding() const { return m_binding; }
    // Read-only on purpose; a bound box is also read-only while its view has no current row.
    void setReadOnly(bool readOnly);
    // A password box: each character shows as "*".
    void setPasswordMask();

private:
    void onTextChanged(const QString& text);
    QString fitInsertion(const QString& newText, qsizetype* cursor) const;

    int m_limit = 0;
    QString m_accepted;
    bool m_cutting = false;
    bool m_readOnly = false;
    bool m_noRow = false;
    ColumnBinding* m_binding = nullptr;
};
