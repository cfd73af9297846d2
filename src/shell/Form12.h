#pragma once
// Login window: checks a user name and password against the accounts, then opens the main window.
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class TextBox;

class Form12 : public QWidget {
    Q_OBJECT
public:
    explicit Form12(QWidget* parent = nullptr);

    QLabel* Label3;
    QFrame* Frame1;
    QLabel* Label1;
    TextBox* Text1;
    QLabel* Label2;
    TextBox* Text2;
    QPushButton* Command1;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void onCommand1Clicked();
    void onFormDblClick();
};
