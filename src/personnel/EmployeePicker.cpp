// Employee picker design: lists every employee and hands the chosen one's number to a screen.
#include "EmployeePicker.h"

#include "BoundView.h"
#include "DataGrid.h"
#include "Fonts.h"
#include "NavigationBar.h"
#include "ScreenRows.h"
#include "TextBox.h"
#include "Twips.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

EmployeePicker::EmployeePicker(EmployeePickerDesign design, QWidget* parent)
    : QWidget(parent)
    , m_design(std::move(design))
{
    setObjectName(m_design.objectName);
    setWindowTitle(m_design.caption);
    setClientSizeInTwips(this, m_design.widthTwips, m_design.heightTwips);

    Adodc1 = new BoundView(ConnectionStrings::kBoundView, this);
    Adodc1->setObjectName(QStringLiteral("Adodc1"));
    Adodc1->setRecordSource(QStringLiteral("select * from mang"));
    // Without rows "选择" opens its target on no rows.
    openRows(this, { Adodc1 });

    DataGrid1 = new DataGrid(QStringLiteral("DataGrid1"), this);
    DataGrid1->bind(Adodc1, m_design.gridColumns);
    DataGrid1->setAccessibleName(m_design.gridName);
    // A picker only chooses: employees are changed in the record form, under its checks.
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    Text1 = new TextBox(QStringLiteral("Text1"), this);
    Text1->bind(Adodc1, QStringLiteral("员工编号"));
    Text1->setAccessibleName(QStringLiteral("员工编号"));
    Text1->hide();

    navigation = new NavigationBar(QStringLiteral("Adodc1"), Adodc1, this);
    navigation->setCaption(QStringLiteral("浏览"));
    navigation->setVisible(m_design.navigationBarVisible);

    Command1 = new QPushButton(QStringLiteral("选择"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFont(songFont(10.5));
    Command2 = new QPushButton(QStringLiteral("返回"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setFont(songFont(10.5));

    auto* bottomRow = new QHBoxLayout;
    bottomRow->addWidget(navigation, 1);
    bottomRow->addStretch(1);
    bottomRow->addWidget(Command1);
    bottomRow->addSpacing(twipsToPixels(240));
    bottomRow->addWidget(Command2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DataGrid1, 1);
    layout->addWidget(Text1);
    layout->addLayout(bottomRow);

    connect(Command1, &QPushButton::clicked, this, &EmployeePicker::onCommand1Clicked);
    connect(Command2, &QPushButton::clicked, this, &EmployeePicker::onCommand2Clicked);
}

void EmployeePicker::onCommand1Clicked()
{
    if (m_design.choose)
        m_design.choose(Text1->text());
}

void EmployeePicker::onCommand2Clicked() { close(); }
