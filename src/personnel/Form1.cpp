// Employee list: pick an employee to change in the record form, or to delete.
#include "Form1.h"

#include "BoundView.h"
#include "ConnectionStrings.h"
#include "DataGrid.h"
#include "Fonts.h"
#include "Form2.h"
#include "Frames.h"
#include "Schema.h"
#include "ScreenEvents.h"
#include "ScreenRegistry.h"
#include "ScreenRows.h"
#include "Steps.h"
#include "TextBox.h"
#include "Twips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Form1::Form1()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("人事档案清单"));
    setClientSizeInTwips(this, 8985, 6405);

    Adodc1 = new BoundView(ConnectionStrings::kBoundView, this);
    Adodc1->setObjectName(QStringLiteral("Adodc1"));
    Adodc1->setRecordSource(QStringLiteral("mang"));
    openRows(this, { Adodc1 });

    Label3 = new QLabel(QStringLiteral("请选择员工："), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setFont(songFont(10.5, true));
    DataGrid1 = new DataGrid(QStringLiteral("DataGrid1"), this);
    DataGrid1->bind(Adodc1, Schema::employeeColumns());
    // Changes go through the record form and its checks, never through the cells.
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid1->setAccessibleName(Label3->text());
    Label3->setBuddy(DataGrid1);
    Text1 = new TextBox(QStringLiteral("Text1"), this);
    Text1->bind(Adodc1, QStringLiteral("员工编号"));
    Text1->hide();

    Command2 = new QPushButton(QStringLiteral("修改"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1 = new QPushButton(QStringLiteral("删除"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command10 = new QPushButton(QStringLiteral("退出"), this);
    Command10->setObjectName(QStringLiteral("Command10"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 6, 8, 8);
    column->setSpacing(4);
    column->addWidget(Label3);
    column->addWidget(DataGrid1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(24);
    buttons->addStretch(1);
    for (QPushButton* button : { Command2, Command1, Command10 })
        buttons->addWidget(button);
    buttons->addStretch(1);
    column->addSpacing(4);
    column->addLayout(buttons);

    connect(Command2, &QPushButton::clicked, this, &Form1::onCommand2Clicked);
    connect(Command1, &QPushButton::clicked, this, &Form1::onCommand1Clicked);
    connect(Command10, &QPushButton::clicked, this, &Form1::onCommand10Clicked);
    connect(&ScreenEvents::instance(), &ScreenEvents::employeeFormClosed, this, &Form1::onEmployeeFormClosed);
}

void Form1::showForModify()
{
    Form1* list = ScreenRegistry::show<Form1>();
    offerInMode(list->Command2, true);
    offerInMode(list->Command1, false);
}

void Form1::showForDelete()
{
    Form1* list = ScreenRegistry::load<Form1>(); // the mode is set before the list shows
    offerInMode(list->Command2, false);
    offerInMode(list->Command1, true);
    ScreenRegistry::show<Form1>();
}

// The record form stored changes: the grid shows them.
void Form1::onEmployeeFormClosed()
{
    runSkippingFailures({ [this] { return Adodc1->refresh(); } });
}

void Form1::onCommand2Clicked()
{
    const QString employeeNo = Text1->text();
    Form2::showOnEmployee(employeeNo);
}

void Form1::onCommand1Clicked()
{
    runSkippingFailures({ [this] { return Adodc1->deleteCurrent(); } });
}

void Form1::onCommand10Clicked() { close(); }
