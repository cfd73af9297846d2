#include "Form5.h"

#include "ReportPreview.h"
#include "ScreenRegistry.h"

#include <QPushButton>

Form5::Form5()
    : PrintChoiceDialog("Form5", QStringLiteral("打印全部人员"),
        QStringLiteral("   本命令将打印数据库中所有人员信息，如果仅希望有选择的打印部分人员，"
                       "请使用“查询”项目中的“打印”命令。"))
{
    connect(Command1, &QPushButton::clicked, this, &Form5::onCommand1Clicked);
    connect(Command2, &QPushButton::clicked, this, &Form5::onCommand2Clicked);
    connect(Command3, &QPushButton::clicked, this, &Form5::onCommand3Clicked);
}

Form5* Form5::showScreen() { return ScreenRegistry::show<Form5>(); }

void Form5::onCommand1Clicked() { Reports::ReportPreview::showReport(1); }
void Form5::onCommand2Clicked() { Reports::ReportPreview::showReport(2); }
void Form5::onCommand3Clicked() { close(); }
