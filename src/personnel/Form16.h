#pragma once
// Wage picker: choose an employee and open the wage calculation form on their wage records.
#include "EmployeePicker.h"

class Form16 : public EmployeePicker {
    Q_OBJECT
public:
    explicit Form16(QWidget* parent = nullptr);

    static void showScreen();

private:
    static void openWageForm(const QString& employeeNo);
};
