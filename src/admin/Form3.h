#pragma once
// Department and post lists: the names the lookup boxes of the other screens offer.
#include <QWidget>

class BoundView;
class DataGrid;
class QGroupBox;
class QLabel;
class QPushButton;

class Form3 : public QWidget {
    Q_OBJECT
public:
    Form3();

    // The menu's "配置管理".
    static void showScreen();

private:
    void onCommand1Clicked();
    void onCommand2Clicked();
    void onCommand5Clicked();
    void onCommand6Clicked();
    void onCommand7Clicked();

    BoundView* Adodc1; // table dep
    BoundView* Adodc2; // table func
    QGroupBox* Frame1; // " 部门名称配置 "
    DataGrid* DataGrid1; // 部门名称
    QPushButton* Command1; // "保存" (departments)
    QPushButton* Command2; // "删除" (departments)
    QLabel* Label1; // "增加及修改请直接在栏目中进行。", standing vertically
    QGroupBox* Frame2; // " 岗位名称配置 "
    DataGrid* DataGrid2; // 岗位名称
    QPushButton* Command5; // "保存" (posts)
    QPushButton* Command6; // "删除" (posts)
    QPushButton* Command7; // "确定"
};
