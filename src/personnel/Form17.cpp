// Training picker: choose an employee and open the training record form on their records.
#include "Form17.h"

#include "Form11.h"
#include "ScreenRegistry.h"

namespace {

EmployeePickerDesign form17Design()
{
    EmployeePickerDesign design;
    design.objectName = QStringLiteral("Form17");
    design.caption = QStringLiteral("基本信息");
    design.gridName = QStringLiteral("选择要录入培训信息的员工");
    design.widthTwips = 7665;
    design.heightTwips = 5505;
    design.gridColumns = { QStringLiteral("员工编号"), QStringLiteral("姓名"), QStringLiteral("性别"),
        QStringLiteral("所在部门"), QStringLiteral("岗位名称"), QStringLiteral("最高学历") };
    design.navigationBarVisible = false;
    // The training form tells what it cannot show; the picker stays for the next choice.
    design.choose = &Form11::showOnEmployee;
    return design;
}

} // namespace

Form17::Form17()
    : EmployeePicker(form17Design())
{
}

void Form17::showScreen() { ScreenRegistry::show<Form17>(); }
