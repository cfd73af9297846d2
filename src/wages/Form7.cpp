// Wage calculation form: complete one wage record of an employee and store it.
#include "Form7.h"

#include "BoundView.h"
#include "Frames.h"
#include "Messages.h"
#include "NavigationBar.h"
#include "Schema.h"
#include "ScreenRegistry.h"
#include "ScreenRows.h"
#include "Steps.h"
#include "TextBox.h"
#include "Twips.h"
#include "WageArithmetic.h"
#include "WageTax.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// limit -1: the column's screen limit.
TextBox* boundBox(const char* name, BoundView* view, const QString& column, int limit, QWidget* parent)
{
    if (limit < 0)
        limit = Schema::source(QStringLiteral("gz"))->column(column)->screenLimit;
    auto* box = new TextBox(QString::fromLatin1(name), parent);
    box->setByteLimit(limit);
    box->bind(view, column);
    return box;
}

// Caption and box side by side in a grid row; pair is the position of the pair in its row. The
// captions share the width of the longest, so that the boxes line up from one block to the next.
void addPair(QGridLayout* grid, int row, int pair, TextBox* box, const QString& caption, QWidget* parent)
{
    QLabel* label = captionFor(box, caption, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("扣住房公积金：")));
    grid->addWidget(label, row, pair * 2);
    grid->addWidget(box, row, pair * 2 + 1);
}

} // namespace

Form7::Form7(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("计发工资信息"));
    setClientSizeInTwips(this, 9525, 5910);

    Adodc1 = new BoundView(ConnectionStrings::kBoundView, this);
    Adodc1->setObjectName(QStringLiteral("Adodc1"));
    Adodc1->setRecordSource(QStringLiteral("select * from gz"));
    Adodc1->setStaleRowAdvice(QStringLiteral("请按“取消”关闭这个窗口，再重新选择这位员工打开"));
    // Every caller points the view at one employee's rows right after showing the form, so the
    // default source is read only if no caller did: reading every wage row first would cost far
    // more than the employee's own rows.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!Adodc1->isOpen())
                openRows(this, { Adodc1 });
        },
        Qt::QueuedConnection);

    frameBasic = blueFrame(QStringLiteral("frameBasic"), QStringLiteral("基本信息"), this);
    Text1 = boundBox("Text1", Adodc1, QStringLiteral("员工编号"), -1, frameBasic);
    Text1->setReadOnly(true);
    Text9 = boundBox("Text9", Adodc1, QStringLiteral("计发时间"), -1, frameBasic);
    auto* basicGrid = new QGridLayout(frameBasic);
    addPair(basicGrid, 0, 0, Text1, QStringLiteral("员工编号："), frameBasic);
    addPair(basicGrid, 0, 1, Text9, QStringLiteral("计发时间："), frameBasic);
    basicGrid->setColumnStretch(1, 1);
    basicGrid->setColumnStretch(3, 1);

    frameWage = blueFrame(QStringLiteral("frameWage"), QStringLiteral("基本工资信息（单位：元）"), this);
    Text12 = boundBox("Text12", Adodc1, QStringLiteral("底薪"), -1, frameWage);
    Text4 = boundBox("Text4", Adodc1, QStringLiteral("补贴"), -1, frameWage);
    Text5 = boundBox("Text5", Adodc1, QStringLiteral("奖金"), -1, frameWage);
    Text11 = boundBox("Text11", Adodc1, QStringLiteral("加班费"), -1, frameWage);
    Text7 = boundBox("Text7", Adodc1, QStringLiteral("房贴"), -1, frameWage);
    Text13 = boundBox("Text13", Adodc1, QStringLiteral("养老金"), -1, frameWage);
    Text6 = boundBox("Text6", Adodc1, QStringLiteral("医疗保险"), -1, frameWage);
    Text14 = boundBox("Text14", Adodc1, QStringLiteral("住房公积金"), -1, frameWage);
    auto* wageGrid = new QGridLayout(frameWage);
    wageGrid->setVerticalSpacing(10);
    addPair(wageGrid, 0, 0, Text12, QStringLiteral("底    薪："), frameWage);
    addPair(wageGrid, 0, 1, Text4, QStringLiteral("补    贴："), frameWage);
    addPair(wageGrid, 0, 2, Text5, QStringLiteral("奖    金："), frameWage);
    addPair(wageGrid, 1, 0, Text11, QStringLiteral("加 班 费："), frameWage);
    addPair(wageGrid, 1, 1, Text7, QStringLiteral("房    贴："), frameWage);
    addPair(wageGrid, 1, 2, Text13, QStringLiteral("扣养老金："), frameWage);
    addPair(wageGrid, 2, 0, Text6, QStringLiteral("扣医疗保险："), frameWage);
    addPair(wageGrid, 2, 1, Text14, QStringLiteral("扣住房公积金："), frameWage);
    for (int column : { 1, 3, 5 })
        wageGrid->setColumnStretch(column, 1);

    Command3 = new QPushButton(QStringLiteral("计算以下数据"), this);
    Command3->setObjectName(QStringLiteral("Command3"));

    // The subtotal column is spelled with U+7A05, unlike 所得税.
    Text15 = boundBox("Text15", Adodc1, QStringLiteral("\u7A05前小计"), subtotalBoxLimit, this);
    Text8 = boundBox("Text8", Adodc1, QStringLiteral("所得税"), taxBoxLimit, this);
    Text10 = boundBox("Text10", Adodc1, QStringLiteral("实发工资"), netPayBoxLimit, this);
    auto* resultGrid = new QGridLayout;
    resultGrid->setContentsMargins(frameWage->layout()->contentsMargins());
    addPair(resultGrid, 0, 0, Text15, QStringLiteral("\u7A05前小计："), this);
    addPair(resultGrid, 0, 1, Text8, QStringLiteral("所 得 税："), this);
    addPair(resultGrid, 0, 2, Text10, QStringLiteral("实发工资："), this);
    for (int column : { 1, 3, 5 })
        resultGrid->setColumnStretch(column, 1);

    navigation = new NavigationBar(QStringLiteral("Adodc1"), Adodc1, this);
    navigation->setCaption(QStringLiteral("浏览"));
    Command2 = new QPushButton(QStringLiteral("确定"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1 = new QPushButton(QStringLiteral("取消"), this);
    Command1->setObjectName(QStringLiteral("Command1"));

    auto* calculateRow = new QHBoxLayout;
    calculateRow->setContentsMargins(frameWage->layout()->contentsMargins().left(), 0, 0, 0);
    calculateRow->addWidget(Command3);
    calculateRow->addStretch(1);

    auto* bottomRow = new QHBoxLayout;
    bottomRow->addWidget(navigation, 2);
    bottomRow->addStretch(1);
    bottomRow->addWidget(Command2);
    bottomRow->addWidget(Command1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frameBasic);
    layout->addWidget(frameWage);
    layout->addSpacing(6);
    layout->addLayout(calculateRow);
    layout->addLayout(resultGrid);
    layout->addStretch(1);
    layout->addWidget(horizontalRule(this));
    layout->addLayout(bottomRow);

    Adodc1->setLeaveRowCheck([this] { return onAdodc1WillMove(); });

    connect(Command3, &QPushButton::clicked, this, &Form7::onCommand3Clicked);
    connect(Command2, &QPushButton::clicked, this, &Form7::onCommand2Clicked);
    connect(Command1, &QPushButton::clicked, this, &Form7::onCommand1Clicked);
}

// Amounts typed for the employee shown are stored first, as a move stores them; a refusal has
// been shown and keeps the form on its row with the amounts.
Status Form7::showOnEmployee(const QString& employeeNo)
{
    Form7* form = ScreenRegistry::show<Form7>();
    return form->Adodc1->openOn(QStringLiteral("select * from gz where 员工编号 = ?"), { employeeNo });
}

// A row the database refuses is not left: the user sees why and can correct it.
bool Form7::onAdodc1WillMove()
{
    if (!Adodc1->isCurrentDirty())
        return true;
    if (const Status stored = Adodc1->update(); !stored) {
        Messages::inform(this, stored.description());
        return false;
    }
    return true;
}

// The results go into the boxes like typing: they reach the row when it is stored. Without a
// wage record they would reach nothing.
void Form7::onCommand3Clicked()
{
    if (!Adodc1->hasCurrentRow()) {
        Messages::inform(this, QStringLiteral("没有可以保存的工资记录：请先在“管理工资信息”中为该员工添加工资记录。"));
        return;
    }
    const WageAmounts amounts { Text12->text(), Text4->text(), Text5->text(), Text11->text(), Text7->text(),
        Text13->text(), Text6->text(), Text14->text() };
    const Result<WageTaxPlan> plan = planWageTax(ConnectionStrings::kBoundView, Text1->text(), Text9->text(),
        Adodc1->storedValue(Adodc1->currentRow(), Adodc1->columnIndex(QStringLiteral("编号"))));
    if (!plan) {
        Messages::inform(this, plan.description());
        return;
    }
    const Result<WageResult> computed = plan->scale ? computeWageByScale(amounts, Text8->text(), plan->tax)
                                                    : Result<WageResult>(computeWage(amounts, Text8->text()));
    if (!computed) {
        Messages::inform(this, computed.description());
        return;
    }
    const WageResult& result = *computed;
    // Said where the layout has room: the tax box's tip, read out by screen readers too.
    Text8->setToolTip(plan->shown());
    Text8->setAccessibleDescription(plan->shown());
    if (result.outOfRange) {
        Messages::inform(this, QStringLiteral("计算结果超出了数值范围，请检查输入的金额。"));
        return;
    }
    Text15->setText(result.subtotalText);
    Text8->setText(result.taxText);
    Text10->setText(result.netPayText);
}

// A row the database refuses is not dropped by closing: the user sees why and can correct it.
void Form7::onCommand2Clicked()
{
    if (Adodc1->hasCurrentRow()) {
        const Status stored = Adodc1->update();
        if (!stored) {
            Messages::inform(this, stored.description());
            return;
        }
        runSkippingFailures({ [this] { return Adodc1->refresh(); } });
    }
    close();
}

void Form7::onCommand1Clicked() { close(); }
