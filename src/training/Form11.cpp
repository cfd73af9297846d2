// Training record form: one employee's training records beside the employee's basic data.
#include "Form11.h"

#include "BoundLabel.h"
#include "BoundView.h"
#include "ConnectionStrings.h"
#include "CurrentEmployeeNo.h"
#include "Fonts.h"
#include "Frames.h"
#include "Messages.h"
#include "NavigationBar.h"
#include "ScreenEvents.h"
#include "ScreenRegistry.h"
#include "ScreenRows.h"
#include "TextArea.h"
#include "TextBox.h"
#include "Twips.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace {

const QString kTrainingOfEmployee = QStringLiteral("select * from zgjlcj where 员工编号 = ?");
const QString kEmployee = QStringLiteral("select * from mang where 员工编号 = ?");

// The training columns take any length: a box must never cut what the database holds, or
// showing a row would shorten it.
TextBox* trainingBox(const char* name, BoundView* view, const QString& column, QWidget* parent)
{
    auto* box = new TextBox(QString::fromLatin1(name), parent);
    box->setMaxLength(std::numeric_limits<int>::max());
    box->bind(view, column);
    return box;
}

QLabel* rightAligned(QLabel* label)
{
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// A caption and the label that shows its column, side by side in a grid row.
void addShownPair(QGridLayout* grid, int row, int pair, const QString& caption, BoundLabel* shown, QWidget* parent)
{
    grid->addWidget(rightAligned(captionFor(shown, caption, parent)), row, pair * 2);
    grid->addWidget(shown, row, pair * 2 + 1);
}

void addBoxPair(
    QGridLayout* grid, int row, int pair, const QString& caption, QWidget* box, QWidget* parent, int columnSpan = 1)
{
    grid->addWidget(rightAligned(captionFor(box, caption, parent)), row, pair * 2);
    grid->addWidget(box, row, pair * 2 + 1, 1, columnSpan);
}

BoundLabel* shownColumn(const char* name, BoundView* view, const QString& column, QWidget* parent)
{
    auto* label = new BoundLabel(QString::fromLatin1(name), parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->bind(view, column);
    return label;
}

} // namespace

Form11::Form11()
{
    setObjectName(QStringLiteral("Form11"));
    setWindowTitle(QStringLiteral("培训信息"));
    setClientSizeInTwips(this, 6450, 5535);

    Adodc1 = new BoundView(ConnectionStrings::kBoundView, this);
    Adodc1->setObjectName(QStringLiteral("Adodc1"));
    Adodc1->setRecordSource(QStringLiteral("select * from zgjlcj"));
    Adodc1->setStaleRowAdvice(QStringLiteral("请关闭这个窗口，再重新选择这位员工打开"));
    Adodc3 = new BoundView(ConnectionStrings::kBoundView, this);
    Adodc3->setObjectName(QStringLiteral("Adodc3"));
    Adodc3->setRecordSource(QStringLiteral("select * from mang"));
    // Every caller points both views at one employee right after creating the form; the
    // default sources (every training record) are read only when none did.
    QMetaObject::invokeMethod(this, &Form11::openDefaultViews, Qt::QueuedConnection);

    Frame1 = new QGroupBox(QStringLiteral("基本信息："), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Label5 = shownColumn("Label5", Adodc3, QStringLiteral("员工编号"), Frame1);
    Label6 = shownColumn("Label6", Adodc3, QStringLiteral("姓名"), Frame1);
    Label7 = shownColumn("Label7", Adodc3, QStringLiteral("所在部门"), Frame1);
    Label8 = shownColumn("Label8", Adodc3, QStringLiteral("岗位名称"), Frame1);
    auto* frameGrid = new QGridLayout(Frame1);
    addShownPair(frameGrid, 0, 0, QStringLiteral("员工编号："), Label5, Frame1);
    addShownPair(frameGrid, 0, 1, QStringLiteral("姓\u3000名："), Label6, Frame1);
    addShownPair(frameGrid, 1, 0, QStringLiteral("所在部门："), Label7, Frame1);
    addShownPair(frameGrid, 1, 1, QStringLiteral("岗位名称："), Label8, Frame1);
    frameGrid->setColumnStretch(1, 1);
    frameGrid->setColumnStretch(3, 1);

    Label9 = new QLabel(QStringLiteral("培训信息"), this);
    Label9->setObjectName(QStringLiteral("Label9"));
    Label9->setAlignment(Qt::AlignCenter);
    Label9->setFont(songFont(10.5, true));
    Label9->setStyleSheet(QStringLiteral("color: #0000FF;"));

    Text7 = trainingBox("Text7", Adodc1, QStringLiteral("员工编号"), this);
    Text7->setAccessibleName(QStringLiteral("员工编号"));
    Text7->setMaximumWidth(twipsToPixels(1200));
    Text1 = trainingBox("Text1", Adodc1, QStringLiteral("起始日期"), this);
    Text2 = trainingBox("Text2", Adodc1, QStringLiteral("终止日期"), this);
    Text5 = trainingBox("Text5", Adodc1, QStringLiteral("费用方式"), this);
    Text6 = trainingBox("Text6", Adodc1, QStringLiteral("费用金额"), this);
    Text3 = trainingBox("Text3", Adodc1, QStringLiteral("培训地点"), this);
    Text4 = new TextArea(QStringLiteral("Text4"), this);
    Text4->bind(Adodc1, QStringLiteral("培训内容"));
    Text4->setFixedHeight(Text3->sizeHint().height() * 2);

    // The heading sits in the middle; the record's own employee number at the right.
    auto* headingRow = new QGridLayout;
    headingRow->addWidget(Label9, 0, 1);
    headingRow->addWidget(Text7, 0, 2, Qt::AlignRight);
    headingRow->setColumnStretch(0, 1);
    headingRow->setColumnStretch(1, 1);
    headingRow->setColumnStretch(2, 1);

    auto* boxes = new QGridLayout;
    addBoxPair(boxes, 0, 0, QStringLiteral("起始日期"), Text1, this);
    addBoxPair(boxes, 0, 1, QStringLiteral("终止日期"), Text2, this);
    addBoxPair(boxes, 1, 0, QStringLiteral("费用方式"), Text5, this);
    addBoxPair(boxes, 1, 1, QStringLiteral("费用金额"), Text6, this);
    addBoxPair(boxes, 2, 0, QStringLiteral("培训地点"), Text3, this, 3);
    addBoxPair(boxes, 3, 0, QStringLiteral("培训内容"), Text4, this, 3);
    boxes->setColumnStretch(1, 1);
    boxes->setColumnStretch(3, 1);

    m_navigation = new NavigationBar(QStringLiteral("Adodc1"), Adodc1, this);
    m_navigation->setCaption(QStringLiteral("浏览用户"));
    Command2 = new QPushButton(QStringLiteral("添加"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1 = new QPushButton(QStringLiteral("保存"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    auto* bottomRow = new QHBoxLayout;
    bottomRow->addWidget(m_navigation, 2);
    bottomRow->addStretch(1);
    bottomRow->addWidget(Command2);
    bottomRow->addWidget(Command1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->addWidget(Frame1);
    layout->addWidget(horizontalRule(this));
    layout->addLayout(headingRow);
    layout->addLayout(boxes);
    layout->addStretch(1);
    layout->addLayout(bottomRow);

    // Typing starts at the first date; the record's employee number comes last, as it is
    // seldom changed by hand.
    const QList<QWidget*> tabOrder { Text1, Text2, Text5, Text6, Text3, Text4, Text7, Command2, Command1 };
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder.at(i - 1), tabOrder.at(i));

    connect(Adodc1, &BoundView::currentChanged, this, &Form11::onAdodc1MoveComplete);
    onAdodc1MoveComplete();
    connect(Command2, &QPushButton::clicked, this, &Form11::onCommand2Clicked);
    connect(Command1, &QPushButton::clicked, this, &Form11::onCommand1Clicked);
}

// Whatever the caller's steps meet is told in one message; the steps after a failure still
// run, so that the form shows as much of the chosen employee as can be read.
void Form11::showOnEmployee(const QString& employeeNo)
{
    CurrentEmployeeNo::set(employeeNo);
    Form11* form = ScreenRegistry::show<Form11>();
    form->m_pointedByCaller = true;
    QStringList failures;
    auto note = [&failures](const Status& status, const QString& what) {
        if (!status && !status.description().isEmpty())
            failures << what + status.description();
    };
    // A refusal to store what was typed keeps the rows and the input; rows that merely could not
    // be read again go, so that no other employee's records stand under the chosen one.
    BoundView* records = form->Adodc1;
    const Status training = records->openOn(kTrainingOfEmployee, { employeeNo });
    if (!training && !records->isCurrentDirty() && !records->isNewRow(records->currentRow()))
        records->close();
    note(training, QStringLiteral("未能显示员工“%1”的培训记录。").arg(employeeNo));
    // The frame shows nothing rather than the employee chosen before.
    const Status employee = form->Adodc3->openOn(kEmployee, { employeeNo });
    if (!employee)
        form->Adodc3->close();
    note(employee, QStringLiteral("未能显示员工“%1”的基本信息。").arg(employeeNo));
    if (!failures.isEmpty())
        Messages::inform(form, failures.join(QLatin1Char('\n')));
}

void Form11::closeEvent(QCloseEvent* event)
{
    onFormUnload();
    QWidget::closeEvent(event);
}

// A form nobody pointed at an employee shows every training record and the first employee.
void Form11::openDefaultViews()
{
    if (m_pointedByCaller)
        return;
    openRows(this, { Adodc1, Adodc3 });
}

// What was typed and not stored is dropped with the form; the training list shows what was.
void Form11::onFormUnload() { Q_EMIT ScreenEvents::instance().trainingFormClosed(); }

// Without a current record there is nowhere for typing to go. The boxes then take none anyway;
// greyed, they also show a clerk facing an employee without records that "添加" comes first.
void Form11::onAdodc1MoveComplete()
{
    const bool editable = Adodc1->hasCurrentRow();
    for (QWidget* box : std::initializer_list<QWidget*> { Text7, Text1, Text2, Text5, Text6, Text3, Text4 })
        box->setEnabled(editable);
}

// A refused new row (the current one cannot be stored, or the rows cannot be written) is told,
// and the form stays on the row it was on with everything typed.
void Form11::onCommand2Clicked()
{
    if (const Status added = Adodc1->addNew(); !added) {
        if (!added.description().isEmpty())
            Messages::inform(this, added.description());
        return;
    }
    Text7->setText(CurrentEmployeeNo::value());
    Text1->setFocus(); // the clerk goes on typing the new record
}

// The current record is written through zgjlcj; a refusal keeps the input and says why.
void Form11::onCommand1Clicked()
{
    if (!Adodc1->hasCurrentRow())
        return;
    if (const Status stored = Adodc1->update(); !stored)
        Messages::inform(this, stored.description());
}
