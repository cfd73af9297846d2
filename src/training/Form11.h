#pragma once
// Training record form: one employee's training records beside the employee's basic data.
#include <QWidget>

class BoundLabel;
class BoundView;
class NavigationBar;
class QGroupBox;
class QLabel;
class QPushButton;
class TextArea;
class TextBox;

class Form11 : public QWidget {
    Q_OBJECT
public:
    Form11();

    // Makes the employee the one training records are added for, shows the form and points
    // both its views at that employee; a view that cannot follow is told, the rest goes on.
    static void showOnEmployee(const QString& employeeNo);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void openDefaultViews();
    void onFormUnload();
    void onAdodc1MoveComplete();
    void onCommand2Clicked();
    void onCommand1Clicked();

    BoundView* Adodc1; // the employee's training records (zgjlcj)
    BoundView* Adodc3; // the employee (mang), hidden

    QGroupBox* Frame1; // 基本信息：
    BoundLabel* Label5; // 员工编号
    BoundLabel* Label6; // 姓名
    BoundLabel* Label7; // 所在部门
    BoundLabel* Label8; // 岗位名称
    QLabel* Label9; // 培训信息

    TextBox* Text7; // 员工编号 of the training record
    TextBox* Text1; // 起始日期
    TextBox* Text2; // 终止日期
    TextBox* Text5; // 费用方式
    TextBox* Text6; // 费用金额
    TextBox* Text3; // 培训地点
    TextArea* Text4; // 培训内容

    NavigationBar* m_navigation; // 浏览用户
    QPushButton* Command2; // 添加
    QPushButton* Command1; // 保存

    bool m_pointedByCaller = false;
};
