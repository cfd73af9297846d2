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

    QLabel* Label3; // 事业单位人事管理系统
    QFrame* Frame1; // the login frame
    QLabel* Label1; // 用户名：
    TextBox* Text1; // the user name
    QLabel* Label2; // 密　码：
    TextBox* Text2; // the password, shown as *
    QPushButton* Command1; // 进入系统
    QLabel* DatabaseLabel; // the server this login goes to; hidden on the file beside the program

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void onCommand1Clicked();
    void onFormDblClick();
};
