// Training list: pick a training record to change in the training form, or to delete.
#include "Form14.h"

#include "BoundLabel.h"
#include "BoundView.h"
#include "ConnectionStrings.h"
#include "DataGrid.h"
#include "Fonts.h"
#include "Form11.h"
#include "Frames.h"
#include "Messages.h"
#include "NavigationBar.h"
#include "ScreenEvents.h"
#include "ScreenRegistry.h"
#include "ScreenRows.h"
#include "Steps.h"
#include "TextBox.h"
#include "Twips.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

Form14::Form14()
{
    setObjectName(QStringLiteral("Form14"));
    setWindowTitle(QStringLiteral("培训"));
    setClientSizeInTwips(this, 9255, 5415);

    Adodc1 = new BoundView(ConnectionStrings::kBoundView, this);
    Adodc1->setObjectName(QStringLiteral("Adodc1"));
    Adodc1->setRecordSource(QStringLiteral("zgjl"));
    Adodc2 = new BoundView(ConnectionStrings::kBoundView, this);
    Adodc2->setObjectName(QStringLiteral("Adodc2"));
    Adodc2->setRecordSource(QStringLiteral("select * from mang "));
    openRows(this, { Adodc1, Adodc2 });

    Label1 = new QLabel(QStringLiteral("请选择员工："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(songFont(10.5, true));
    DataGrid1 = new DataGrid(QStringLiteral("DataGrid1"), this);
    DataGrid1->bind(Adodc1,
        { QStringLiteral("id"), QStringLiteral("员工编号"), QStringLiteral("起始日期"), QStringLiteral("终止日期"),
            QStringLiteral("培训地点"), QStringLiteral("培训内容"), QStringLiteral("费用方式"),
            QStringLiteral("费用金额") });
    // Records are changed in the training form; a key pressed in the list changes nothing.
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid1->setAccessibleName(Label1->text());
    Label1->setBuddy(DataGrid1);
    // Bound before the panel follows the rows, so that it holds the new row's number first.
    Text1 = new TextBox(QStringLiteral("Text1"), this);
    Text1->setMaxLength(std::numeric_limits<int>::max());
    Text1->bind(Adodc1, QStringLiteral("员工编号"));
    Text1->setAccessibleName(QStringLiteral("员工编号"));
    Text1->setFixedWidth(twipsToPixels(1500));

    auto* panel = new QGridLayout;
    const QStringList captions { QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("所在部门"),
        QStringLiteral("岗位名称") };
    BoundLabel** shown[] = { &Label6, &Label7, &Label8, &Label9 };
    for (int i = 0; i < captions.size(); ++i) {
        auto* label = new BoundLabel(QStringLiteral("Label%1").arg(6 + i), this);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->bind(Adodc2, captions.at(i));
        label->setAccessibleName(captions.at(i));
        auto* caption = new QLabel(captions.at(i), this);
        caption->setBuddy(label);
        panel->addWidget(caption, 0, i);
        panel->addWidget(label, 1, i);
        panel->setColumnStretch(i, 1);
        *shown[i] = label;
    }

    Command2 = new QPushButton(QStringLiteral("修改"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1 = new QPushButton(QStringLiteral("删除"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    m_navigation = new NavigationBar(QStringLiteral("Adodc1"), Adodc1, this);
    m_navigation->setCaption(QStringLiteral("浏览"));
    Command10 = new QPushButton(QStringLiteral("退出"), this);
    Command10->setObjectName(QStringLiteral("Command10"));
    auto* bottomRow = new QHBoxLayout;
    bottomRow->addWidget(Command2);
    bottomRow->addWidget(Command1);
    bottomRow->addSpacing(12);
    bottomRow->addWidget(m_navigation, 1);
    bottomRow->addSpacing(12);
    bottomRow->addWidget(Command10);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->setSpacing(4);
    layout->addWidget(Label1);
    layout->addWidget(DataGrid1, 1);
    layout->addWidget(Text1);
    layout->addLayout(panel);
    layout->addSpacing(4);
    layout->addLayout(bottomRow);

    connect(DataGrid1, &DataGrid::rowColChanged, this, &Form14::onDataGrid1RowColChange);
    // The grid's row also moves with the navigation bar, a delete and a re-read.
    connect(Adodc1, &BoundView::currentChanged, this, &Form14::onDataGrid1RowColChange);
    connect(Command2, &QPushButton::clicked, this, &Form14::onCommand2Clicked);
    connect(Command1, &QPushButton::clicked, this, &Form14::onCommand1Clicked);
    connect(Command10, &QPushButton::clicked, this, &Form14::onCommand10Clicked);
    connect(&ScreenEvents::instance(), &ScreenEvents::trainingFormClosed, this, &Form14::onTrainingFormClosed);
}

void Form14::showForModify()
{
    Form14* list = ScreenRegistry::show<Form14>();
    offerInMode(list->Command2, true);
    offerInMode(list->Command1, false);
}

void Form14::showForDelete()
{
    Form14* list = ScreenRegistry::show<Form14>();
    offerInMode(list->Command2, false);
    offerInMode(list->Command1, true);
}

// The training form stored changes: the grid shows them. What was typed in the list itself is
// stored first, as a move would; a refused store keeps the typing. A list that cannot be read
// again keeps what it showed, and says so.
void Form14::onTrainingFormClosed()
{
    if (const Status read = Adodc1->openOn(Adodc1->recordSource(), Adodc1->parameters()); !read)
        Messages::inform(this, QStringLiteral("培训记录未能重新读取，列表仍是原来的内容。%1").arg(read.description()));
}

// The panel shows the employee of the current record, nothing when no employee has its number.
// A panel that cannot follow shows nothing rather than another record's employee; the failure
// is told once, not at every row, until the panel can follow again.
void Form14::onDataGrid1RowColChange()
{
    const Status pointed = Adodc2->openOn(QStringLiteral("select * from mang where 员工编号 = ?"), { Text1->text() });
    if (pointed) {
        m_panelFailureTold = false;
        return;
    }
    Adodc2->close();
    if (!m_panelFailureTold && !pointed.description().isEmpty()) {
        m_panelFailureTold = true;
        Messages::inform(this, QStringLiteral("未能显示员工“%1”的信息。%2").arg(Text1->text(), pointed.description()));
    }
}

void Form14::onCommand2Clicked()
{
    const QString employeeNo = Text1->text();
    Form11::showOnEmployee(employeeNo);
}

void Form14::onCommand1Clicked()
{
    runSkippingFailures({ [this] { return Adodc1->deleteCurrent(); } });
}

void Form14::onCommand10Clicked() { close(); }
