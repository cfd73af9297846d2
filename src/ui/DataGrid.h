#pragma once
// A grid over a bound view showing the listed columns in order, headed by their names, and no
// other (GridColumns is its model); the chosen row is the view's current row and the reverse.
// Tab and Shift+Tab (with Ctrl too) go on to the next or previous control, from a cell being
// edited as well; only the arrow keys, the mouse and the page keys move between cells.
#include <QStringList>
#include <QTableView>

class BoundView;
class GridColumns;

class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(const QString& objectName, QWidget* parent = nullptr);

    void bind(BoundView* view, const QStringList& columns);
    BoundView* view() const { return m_view; }
    // The grid's column showing the view's column of that name, for tests and screens that address
    // cells of the grid's model; -1 when the grid does not list it.
    int viewColumn(const QString& name) const;

Q_SIGNALS:
    // The current row or cell changed.
    void rowColChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void putBackIfRefused();
    bool mayReachPastKnownRows(const QKeyEvent* event) const;
    void onViewRowsChanging();
    void onViewRowsChanged();
    void onViewCurrentChanged();
    void onGridCurrentChanged(const QModelIndex& current, const QModelIndex& previous);

    BoundView* m_view = nullptr;
    GridColumns* m_model = nullptr; // the listed columns of m_view, the grid's model
    bool m_following = false;
    bool m_rowsChanging = false; // the view is adding, removing or rereading rows
    bool m_moveRefused = false; // the grid's choice must go back to the view's row
    bool m_focusArriving = false; // a row chosen now is Qt's default, not the user's
    bool m_countAsked = false; // the view's rows after the first page, since it was last read
};
