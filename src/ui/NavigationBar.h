#pragma once
// The shown data control of a bound view: first, previous, next and last row, and a caption.
// Moving before the first row stays on the first, past the last stays on the last.
#include <QFrame>

class BoundView;
class QLabel;
class QToolButton;

class NavigationBar : public QFrame {
    Q_OBJECT
public:
    NavigationBar(const QString& objectName, BoundView* view, QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    QString caption() const;

    QToolButton* firstButton() const { return m_first; }
    QToolButton* previousButton() const { return m_previous; }
    QToolButton* nextButton() const { return m_next; }
    QToolButton* lastButton() const { return m_last; }

private:
    void onFirstClicked();
    void onPreviousClicked();
    void onNextClicked();
    void onLastClicked();

    BoundView* m_view;
    QToolButton* m_first;
    QToolButton* m_previous;
    QToolButton* m_next;
    QToolButton* m_last;
    QLabel* m_caption;
};
