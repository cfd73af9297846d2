#pragma once
// User accounts: add, rename and delete login accounts and set their passwords.
#include <QWidget>

#include "Status.h"

class BoundView;
class DataGrid;
class QLabel;
class QPushButton;
class TextBox;

class Form10 : public QWidget {
    Q_OBJECT
public:
    Form10();

    // The menu's "用户管理".
    static void showScreen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void onCommand1Clicked();
    void onCommand2Clicked();
    void onCommand3Clicked();
    void onText1LostFocus();
    void onText1ReturnPressed();
    bool onAdodc1WillMove();
    bool storePassword(const QString& whenRefused = {});
    Status checkName() const;

    BoundView* Adodc1; // every account: user, pass
    QLabel* Label1; // "设定用户"
    DataGrid* DataGrid1; // column user, headed "用户名"
    QLabel* Label2; // "密码"
    TextBox* Text1; // the password box, masked
    QPushButton* Command1; // "添加"
    QPushButton* Command2; // "删除"
    QPushButton* Command3; // "返回"

    bool m_storingPassword = false;
};
