// Employee record form: enter, change and delete employees.
#include "Form2.h"

#include "BoundView.h"
#include "ComboBox.h"
#include "ConnectionStrings.h"
#include "EmployeeRules.h"
#include "Messages.h"
#include "NavigationBar.h"
#include "ScreenEvents.h"
#include "ScreenRegistry.h"
#include "Steps.h"
#include "TextArea.h"
#include "TextBox.h"
#include "Twips.h"
#include "WindowActivation.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

const QString kCheckTitle = QStringLiteral("提示");
const QString kDefaultDate = QStringLiteral("1990-01-01");

QString boxText(QWidget* box)
{
    if (auto* text = qobject_cast<TextBox*>(box))
        return text->text();
    return static_cast<ComboBox*>(box)->text();
}

void setBoxText(QWidget* box, const QString& value)
{
    if (auto* text = qobject_cast<TextBox*>(box))
        text->setText(value);
    else
        static_cast<ComboBox*>(box)->setText(value);
}

} // namespace

Form2::Form2()
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("人事信息表"));
    setClientSizeInTwips(this, 9165, 7215);
    WindowActivation::watch();

    ui.openViews(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 4, 6, 6);
    column->setSpacing(4);
    ui.buildFrames(this, column);

    m_navigation = new NavigationBar(QStringLiteral("Adodc1"), ui.Adodc1, this);
    m_navigation->setCaption(QStringLiteral("浏览"));
    Command2 = new QPushButton(QStringLiteral("增加"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command4 = new QPushButton(QStringLiteral("保存"), this);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command3 = new QPushButton(QStringLiteral("删除"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command1 = new QPushButton(QStringLiteral("放弃"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addWidget(m_navigation, 1);
    buttons->addSpacing(12);
    for (QPushButton* button : { Command2, Command4, Command3, Command1 })
        buttons->addWidget(button);
    column->addLayout(buttons);

    // Load: the fixed lists, with nothing chosen until a row or the user chooses.
    ui.Combo1->addItems(EmployeeRules::sexes());
    ui.Combo1->setCurrentIndex(-1);
    ui.Combo4->addItems(EmployeeRules::educationLevels());
    ui.Combo4->setCurrentIndex(-1);
    ui.bindRecord();
    ui.Adodc1->setLeaveRowCheck([this] { return onAdodc1WillMove(); });
    ui.Adodc1->setStaleRowAdvice(QStringLiteral("请按“放弃”关闭这个窗口，再从“修改信息”的列表中重新打开这位员工"));
    connect(ui.Adodc1, &QAbstractItemModel::modelReset, this, [this] {
        if (m_newEmployeeWanted && ui.Adodc1->isOpen()) {
            m_newEmployeeWanted = false;
            QMetaObject::invokeMethod(this, &Form2::beginNewEmployee, Qt::QueuedConnection);
        }
    });

    connect(Command2, &QPushButton::clicked, this, &Form2::onCommand2Clicked);
    connect(Command4, &QPushButton::clicked, this, &Form2::onCommand4Clicked);
    connect(Command3, &QPushButton::clicked, this, &Form2::onCommand3Clicked);
    connect(Command1, &QPushButton::clicked, this, &Form2::onCommand1Clicked);
    connect(ui.Adodc1, &BoundView::currentChanged, this, &Form2::onAdodc1MoveComplete);
    connect(ui.Text3, &QLineEdit::textChanged, this, &Form2::onText3Change);
    connect(ui.Text5, &QLineEdit::textChanged, this, &Form2::onText5Change);
    connect(ui.Combo1, &QComboBox::currentTextChanged, this, &Form2::onCombo1Change);
    connect(ui.Combo4, &QComboBox::currentTextChanged, this, &Form2::onCombo4Change);
}

void Form2::showForNewEmployee() { ScreenRegistry::show<Form2>()->beginNewEmployee(); }

// The new row first, so that the emptied and defaulted boxes belong to the new employee and never
// to the row the form stood on. Rows that could not be read yet (the database busy) get the new
// row once they are, rather than showing the first employee to be typed over.
void Form2::beginNewEmployee()
{
    if (!ui.Adodc1->isOpen()) {
        m_newEmployeeWanted = true;
        return;
    }
    if (!startNewRow())
        return;
    ui.Text3->setText(QString());
    ui.Text5->setText(QString());
    ui.Combo1->setText(QString());
    ui.Combo4->setText(QString());
}

// What the form holds is stored first, under the checks of a move; a refusal has been told by
// the check and keeps the form on its row with the input.
void Form2::showOnEmployee(const QString& employeeNo)
{
    Form2* form = ScreenRegistry::show<Form2>();
    const Status opened
        = form->ui.Adodc1->openOn(QStringLiteral("select * from mang where 员工编号 = ?"), { employeeNo });
    form->reportStoreFailure(opened);
}

// Coming back from another program or from a message box is not an activation of the form.
bool Form2::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && WindowActivation::cameFromAnotherWindow(this))
        onFormActivate();
    return QWidget::event(event);
}

void Form2::closeEvent(QCloseEvent* event)
{
    onFormUnload();
    QWidget::closeEvent(event);
}

// Activation runs after whoever opened the form has finished, so an emptied box is filled here.
void Form2::onFormActivate()
{
    fillDefault(ui.Text3, QStringLiteral("出生日期"), kDefaultDate);
    fillDefault(ui.Text5, QStringLiteral("到岗时间"), kDefaultDate);
    fillDefault(ui.Combo1, QStringLiteral("性别"), QStringLiteral("男"));
    fillDefault(ui.Combo4, QStringLiteral("最高学历"), QStringLiteral("大专"));
}

void Form2::onFormUnload() { Q_EMIT ScreenEvents::instance().employeeFormClosed(); }

void Form2::onCommand2Clicked() { startNewRow(); }

void Form2::onCommand4Clicked()
{
    // Without a row (after "删除", or on no rows) the boxes took no typing: there is nothing to
    // check or store, and the form goes on to a new row.
    if (ui.Adodc1->hasCurrentRow()) {
        if (!employeeNoIsValid())
            return;
        // A refused store keeps the row and everything typed, and says why.
        if (const Status stored = ui.Adodc1->update(); !stored) {
            reportStoreFailure(stored);
            return;
        }
    }
    m_defaulted.clear();
    runSkippingFailures({ [this] { return ui.Adodc1->refresh(); }, [this] { return ui.Adodc1->addNew(); } });
}

void Form2::onCommand3Clicked()
{
    runSkippingFailures({ [this] { return ui.Adodc1->deleteCurrent(); } });
}

void Form2::onCommand1Clicked() { close(); }

// Leaving a row stores what the user typed, under the same checks as "保存". On an existing row
// values that only the activation defaults put there are stored by "保存" alone; a new row the
// user typed into keeps the defaults it showed, as part of the new employee.
bool Form2::onAdodc1WillMove()
{
    QStringList typed = ui.Adodc1->pendingColumns(ui.Adodc1->currentRow());
    for (auto it = m_defaulted.constBegin(); it != m_defaulted.constEnd(); ++it)
        typed.removeAll(it.key());
    if (!typed.isEmpty() && !employeeNoIsValid())
        return false;
    const auto defaulted = m_defaulted;
    if (typed.isEmpty() || !ui.Adodc1->isNewRow(ui.Adodc1->currentRow()))
        revertDefaults();
    if (!ui.Adodc1->isCurrentDirty())
        return true; // nothing typed: a new row holding only defaults is dropped by the move
    // Stored here rather than by the move, so that a refusal leaves the defaults in their boxes.
    if (const Status stored = ui.Adodc1->update(); !stored) {
        restoreDefaults(defaulted);
        reportStoreFailure(stored);
        return false;
    }
    return true;
}

void Form2::onAdodc1MoveComplete() { m_defaulted.clear(); }

void Form2::onText3Change() { forgetDefault(QStringLiteral("出生日期")); }

void Form2::onText5Change() { forgetDefault(QStringLiteral("到岗时间")); }

void Form2::onCombo1Change() { forgetDefault(QStringLiteral("性别")); }

void Form2::onCombo4Change() { forgetDefault(QStringLiteral("最高学历")); }

bool Form2::employeeNoIsValid()
{
    const QString problem = EmployeeRules::employeeNoProblem(ui.Text1->text());
    if (problem.isEmpty())
        return true;
    Messages::inform(this, problem, kCheckTitle);
    ui.Text1->setFocus();
    return false;
}

void Form2::fillDefault(QWidget* box, const QString& column, const QString& value)
{
    // Without a row a default would only show in a box that stores nothing.
    if (!ui.Adodc1->hasCurrentRow() || !boxText(box).isEmpty())
        return;
    const int row = ui.Adodc1->currentRow();
    std::optional<QString> replaced;
    if (ui.Adodc1->pendingColumns(row).contains(column))
        replaced = ui.Adodc1->currentText(column);
    m_fillingDefaults = true;
    setBoxText(box, value);
    m_fillingDefaults = false;
    if (ui.Adodc1->hasCurrentRow() && ui.Adodc1->pendingColumns(row).contains(column))
        m_defaulted.insert(column, { value, replaced });
}

void Form2::forgetDefault(const QString& column)
{
    if (!m_fillingDefaults)
        m_defaulted.remove(column);
}

void Form2::restoreDefaults(const DefaultedColumns& defaulted)
{
    // The row took these values a moment ago; a row that has gone meanwhile has nothing to restore.
    for (auto it = defaulted.constBegin(); it != defaulted.constEnd(); ++it)
        static_cast<void>(ui.Adodc1->setCurrentText(it.key(), it->value));
    m_defaulted = defaulted;
}

void Form2::revertDefaults()
{
    const auto defaulted = std::exchange(m_defaulted, {});
    for (auto it = defaulted.constBegin(); it != defaulted.constEnd(); ++it) {
        if (it->replaced) // what the row held before the default, so it takes it back
            static_cast<void>(ui.Adodc1->setCurrentText(it.key(), *it->replaced));
        else
            ui.Adodc1->revertCurrent(it.key());
    }
}

// Starting a new row stores the row being left: a store the database refuses is said, not skipped;
// any other failure of adding is ignored.
bool Form2::startNewRow()
{
    const bool storing = ui.Adodc1->isCurrentDirty();
    const Status added = ui.Adodc1->addNew();
    if (!added && storing)
        reportStoreFailure(added);
    return added.ok();
}

// A failure without description was already explained by the check that refused the move.
void Form2::reportStoreFailure(const Status& status)
{
    if (!status.ok() && !status.isCancelled())
        Messages::inform(this, status.description(), kCheckTitle);
}
