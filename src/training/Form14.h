#pragma once
// Training list: pick a training record to change in the training form, or to delete.
#include <QWidget>

class BoundLabel;
class BoundView;
class DataGrid;
class NavigationBar;
class QLabel;
class QPushButton;
class TextBox;

class Form14 : public QWidget {
    Q_OBJECT
public:
    Form14();

    // The menu's "培训信息修改": the list with "修改" shown and "删除" hidden.
    static void showForModify();
    // The menu's "培训信息删除": the list with "删除" shown and "修改" hidden.
    static void showForDelete();

private:
    void onTrainingFormClosed();
    void onDataGrid1RowColChange();
    void onCommand2Clicked();
    void onCommand1Clicked();
    void onCommand10Clicked();

    BoundView* Adodc1; // every training record (zgjl)
    BoundView* Adodc2; // the employee of the current record (mang), hidden
    QLabel* Label1; // 请选择员工：
    DataGrid* DataGrid1;
    TextBox* Text1; // 员工编号 of the current record
    BoundLabel* Label6; // 姓名
    BoundLabel* Label7; // 性别
    BoundLabel* Label8; // 所在部门
    BoundLabel* Label9; // 岗位名称
    QPushButton* Command2; // 修改
    QPushButton* Command1; // 删除
    NavigationBar* m_navigation; // 浏览
    QPushButton* Command10; // 退出

    bool m_panelFailureTold = false;
};
