#pragma once
// Employee record form: enter, change and delete employees.
#include "EmployeeRecordLayout.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <optional>

class BoundView;
class NavigationBar;
class QPushButton;
class Status;

class Form2 : public QWidget {
    Q_OBJECT
public:
    Form2();

    // The menu's "增加员工": a new row whose four defaulted boxes are emptied.
    static void showForNewEmployee();
    // Opens the form on the rows of one employee.
    static void showOnEmployee(const QString& employeeNo);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // A column whose pending value only the activation defaults put there: that value, and the
    // pending text it replaced (none: the column had no pending value).
    struct Defaulted {
        QString value;
        std::optional<QString> replaced;
    };
    using DefaultedColumns = QHash<QString, Defaulted>;

    void onFormActivate();
    void onFormUnload();
    void onCommand2Clicked();
    void onCommand4Clicked();
    void onCommand3Clicked();
    void onCommand1Clicked();
    bool onAdodc1WillMove();
    void onAdodc1MoveComplete();
    void onText3Change();
    void onText5Change();
    void onCombo1Change();
    void onCombo4Change();

    bool startNewRow();
    void beginNewEmployee();
    bool employeeNoIsValid();
    void fillDefault(QWidget* box, const QString& column, const QString& value);
    void forgetDefault(const QString& column);
    void revertDefaults();
    void restoreDefaults(const DefaultedColumns& defaulted);
    void reportStoreFailure(const Status& status);

    EmployeeRecordLayout ui; // the three frames of the employee's data and their views
    NavigationBar* m_navigation; // moves through Adodc1
    QPushButton* Command2; // 增加
    QPushButton* Command4; // 保存
    QPushButton* Command3; // 删除
    QPushButton* Command1; // 放弃

    DefaultedColumns m_defaulted;
    bool m_fillingDefaults = false;
    bool m_newEmployeeWanted = false; // asked for before the rows could be read
};
