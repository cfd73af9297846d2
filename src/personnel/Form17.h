#pragma once
// Training picker: choose an employee and open the training record form on their records.
#include "EmployeePicker.h"

class Form17 : public EmployeePicker {
    Q_OBJECT
public:
    Form17();

    static void showScreen();
};
