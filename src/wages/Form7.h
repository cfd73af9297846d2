#pragma once
// Wage calculation form: complete one wage record of an employee and store it.
#include "Status.h"

#include <QWidget>

class BoundView;
class NavigationBar;
class QGroupBox;
class QPushButton;
class TextBox;

class Form7 : public QWidget {
    Q_OBJECT
public:
    explicit Form7(QWidget* parent = nullptr);

    // Shows the form on the wage records of one employee (the number is a query parameter).
    static Status showOnEmployee(const QString& employeeNo);

    BoundView* Adodc1; // gz: the wage rows of one employee
    NavigationBar* navigation; // moves through Adodc1

    QGroupBox* frameBasic; // the employee and the month
    TextBox* Text1; // 员工编号
    TextBox* Text9; // 计发时间

    QGroupBox* frameWage; // the amounts
    TextBox* Text12; // 底薪
    TextBox* Text4; // 补贴
    TextBox* Text5; // 奖金
    TextBox* Text11; // 加班费
    TextBox* Text7; // 房贴
    TextBox* Text13; // 养老金
    TextBox* Text6; // 医疗保险
    TextBox* Text14; // 住房公积金

    QPushButton* Command3; // 计算以下数据
    TextBox* Text15; // 稅前小计
    TextBox* Text8; // 所得税
    TextBox* Text10; // 实发工资

    QPushButton* Command2; // 确定
    QPushButton* Command1; // 取消

private:
    bool onAdodc1WillMove();
    void onCommand3Clicked();
    void onCommand2Clicked();
    void onCommand1Clicked();
};
