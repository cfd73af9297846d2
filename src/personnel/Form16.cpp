// Wage picker: choose an employee and open the wage calculation form on their wage records.
#include "Form16.h"

#include "Form7.h"
#include "ScreenRegistry.h"
#include "Steps.h"

namespace {

EmployeePickerDesign form16Design(void (*choose)(const QString&))
{
    EmployeePickerDesign design;
    design.objectName = QStringLiteral("Form16");
    design.caption = QStringLiteral("Form16");
    design.widthTwips = 7770;
    design.heightTwips = 5955;
    design.gridColumns = { QStringLiteral("员工编号"), QStringLiteral("姓名"), QStringLiteral("性别"),
        QStringLiteral("所在部门"), QStringLiteral("岗位名称"), QStringLiteral("最高学历"),
        QStringLiteral("所学专业"), QStringLiteral("毕业学校"), QStringLiteral("备注"),
        QStringLiteral("身份证号"), QStringLiteral("家庭住址"), QStringLiteral("家庭电话"),
        QStringLiteral("手机"), QStringLiteral("e_mile"), QStringLiteral("出生日期"),
        QStringLiteral("到岗时间") };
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
