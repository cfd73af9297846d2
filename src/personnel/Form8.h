#pragma once
// Employee detail view: every column of one employee, for reading.
#include "EmployeeRecordLayout.h"
#include "Status.h"

#include <QWidget>

class BoundView;
class QPushButton;

class Form8 : public QWidget {
    Q_OBJECT
public:
    Form8();

    // Shows the view on one employee, switching an open view to that employee; a failed read
    // leaves the view as it was and is returned for the caller to tell.
    static Status showOnEmployee(const QString& employeeNo);

private:
    void onCommand1Clicked();
    bool onAdodc1WillMove();
    void onAdodc1MoveComplete();

    EmployeeRecordLayout ui; // the three frames of the employee's data and their views
    QPushButton* Command1; // 返回
    bool m_rowShown = false;
};
