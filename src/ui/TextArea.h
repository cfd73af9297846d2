#pragma once
// Several-line text box with a vertical scroll bar, optionally bound to a column.
#include <QPlainTextEdit>

class BoundView;
class ColumnBinding;

class TextArea : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextArea(const QString& objectName, QWidget* parent = nullptr);
    void bind(BoundView* view, const QString& column);
    QString text() const { return toPlainText(); }
    void setText(const QString& text) { setPlainText(text); }

private:
    ColumnBinding* m_binding = nullptr;
};
