#pragma once
// Employee list: pick an employee to change in the record form, or to delete.
#include <QWidget>

class BoundView;
class DataGrid;
class QLabel;
class QPushButton;
class TextBox;

class Form1 : public QWidget {
    Q_OBJECT
public:
    Form1();

    // The menu's "修改信息": the list with "修改" shown and "删除" hidden.
    static void showForModify();
    // The menu's "删除员工": the list with "删除" shown and "修改" hidden.
    static void showForDelete();

private:
    void onEmployeeFormClosed();
    void onCommand2Clicked();
    void onCommand1Clicked();
    void onCommand10Clicked();

    BoundView* Adodc1; // mang: every employee
    QLabel* Label3; // 请选择员工：
    DataGrid* DataGrid1; // the employees of Adodc1
    TextBox* Text1; // 员工编号 of the chosen row (hidden)
    QPushButton* Command2; // 修改
    QPushButton* Command1; // 删除
    QPushButton* Command10; // 退出
};
