#pragma once
// Employee picker design: lists every employee and hands the chosen one's number to a screen.
#include <QStringList>
#include <QWidget>

#include <functional>

class BoundView;
class DataGrid;
class NavigationBar;
class QPushButton;
class TextBox;

// What distinguishes one picker from another.
struct EmployeePickerDesign {
    QString objectName;
    QString caption;
    QString gridName; // what a screen reader calls the grid: the caption alone may not say what it is for
    int widthTwips = 0;
    int heightTwips = 0;
    QStringList gridColumns;
    bool navigationBarVisible = false;
    // "选择" with the employee number of the grid's current row; it owns its error policy.
    std::function<void(const QString& employeeNo)> choose;
};

class EmployeePicker : public QWidget {
    Q_OBJECT
public:
    explicit EmployeePicker(EmployeePickerDesign design, QWidget* parent = nullptr);

    BoundView* Adodc1; // mang: every employee
    NavigationBar* navigation; // hidden unless the design shows it
    DataGrid* DataGrid1; // the employees of Adodc1
    TextBox* Text1; // hidden: 员工编号 of the grid's current row
    QPushButton* Command1; // 选择
    QPushButton* Command2; // 返回

private:
    void onCommand1Clicked();
    void onCommand2Clicked();

    EmployeePickerDesign m_design;
};
