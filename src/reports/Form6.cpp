#include "Form6.h"

#include "DataEnvironment1.h"
#include "Messages.h"
#include "PrintStaging.h"
#include "ReportPreview.h"
#include "ScreenRegistry.h"

#include <QCloseEvent>
#include <QPushButton>

Form6::Form6()
    : PrintChoiceDialog("Form6", QStringLiteral("打印选中人员"), QString())
{
    connect(Command1, &QPushButton::clicked, this, &Form6::onCommand1Clicked);
    connect(Command2, &QPushButton::clicked, this, &Form6::onCommand2Clicked);
    connect(Command3, &QPushButton::clicked, this, &Form6::onCommand3Clicked);
}

void Form6::showForSelection(const QueryCondition& selection)
{
    // A failing step ends the staging; the dialog would list nothing meaningful.
    if (Status staged = PrintStaging::stage(selection); !staged) {
        Messages::inform(nullptr, QStringLiteral("无法准备打印选中的人员：%1").arg(staged.description()));
        return;
    }
    ScreenRegistry::show<Form6>();
}

void Form6::onCommand1Clicked() { Reports::ReportPreview::showReport(3); }
void Form6::onCommand2Clicked() { Reports::ReportPreview::showReport(4); }
void Form6::onCommand3Clicked() { close(); }

void Form6::closeEvent(QCloseEvent* event)
{
    onFormUnload();
    QWidget::closeEvent(event);
}

// The next showing of the staged listings reads query afresh; closing a set that is not open
// does nothing.
void Form6::onFormUnload() { Reports::DataEnvironment1::instance().closeRowSet(Reports::Command::Command2); }
