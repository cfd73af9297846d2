// Wage picker: choose an employee and open the wage calculation form on their wage records.
#include "Form16.h"

#include "Form7.h"
#include "Schema.h"
#include "ScreenRegistry.h"
#include "Steps.h"

namespace {

EmployeePickerDesign form16Design(void (*choose)(const QString&))
{
    EmployeePickerDesign design;
    design.objectName = QStringLiteral("Form16");
    design.caption = QStringLiteral("Form16");
    design.gridName = QStringLiteral("选择要计发工资的员工");
    design.widthTwips = 7770;
    design.heightTwips = 5955;
    design.gridColumns = Schema::employeeColumns();
    design.navigationBarVisible = true;
    design.choose = choose;
    return design;
}

} // namespace

Form16::Form16(QWidget* parent)
    : EmployeePicker(form16Design(&Form16::openWageForm), parent)
{
}

void Form16::showScreen() { ScreenRegistry::show<Form16>(); }

// Errors suppressed: a view that cannot be re-pointed leaves Form7 as it is.
void Form16::openWageForm(const QString& employeeNo)
{
    runSkippingFailures({ [&] { return Form7::showOnEmployee(employeeNo); } });
}
