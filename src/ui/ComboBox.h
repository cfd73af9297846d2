#pragma once
// An editable drop-down box: a list to choose from, any typed text accepted; optionally bound to
// a column, which receives whatever text the box holds. A lookup box takes its list from one
// column of another view.
#include <QComboBox>

class BoundView;
class ColumnBinding;

class ComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ComboBox(const QString& objectName, QWidget* parent = nullptr);

    QString text() const { return currentText(); }
    void setText(const QString& text);
    void bind(BoundView* view, const QString& column);
    // Takes the list from one column of every row of the view, read when the list is first asked
    // for (dropped down, stepped through, counted or searched), so that a lookup over a large
    // table costs nothing at opening.
    void setListSource(BoundView* list, const QString& column);
    // Whether the list has been read since it was set.
    bool isListRead() const;

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // While the bound view has no current row nothing can be typed or chosen.
    void setLocked(bool locked);
    void readList();

    ColumnBinding* m_binding = nullptr;
    bool m_locked = false;
    class DeferredList* m_list = nullptr;
};
