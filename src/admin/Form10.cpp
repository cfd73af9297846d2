// User accounts: add, rename and delete login accounts and set their passwords.
#include "Form10.h"

#include "AccountName.h"
#include "BoundView.h"
#include "ConnectionStrings.h"
#include "DataGrid.h"
#include "Frames.h"
#include "Messages.h"
#include "PasswordRecord.h"
#include "ScreenRegistry.h"
#include "ScreenRows.h"
#include "Steps.h"
#include "TextBox.h"
#include "Twips.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kName = QStringLiteral("user");
const QString kPassword = QStringLiteral("pass");
const QString kNotClosed = QStringLiteral("\n窗口没有关闭。不要这个密码时，请清空密码框再关闭。");

// Equal as the database compares account names: letter case ignored for ASCII letters only.
bool sameName(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a.at(i).unicode(), y = b.at(i).unicode();
        if (x != y && (x >= 0x80 || y >= 0x80 || QChar::toLower(x) != QChar::toLower(y)))
            return false;
    }
    return true;
}

} // namespace

Form10::Form10()
{
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(QStringLiteral("用户管理"));
    setClientSizeInTwips(this, 4665, 4800);

    Adodc1 = new BoundView(ConnectionStrings::kBoundView, this);
    Adodc1->setObjectName(QStringLiteral("Adodc1"));
    Adodc1->setRecordSource(QStringLiteral("SELECT \"user\".\"user\", \"user\".pass\nFROM \"user\";"));
    Adodc1->setColumnHeading(kName, QStringLiteral("用户名"));
    Adodc1->setColumnWithheld(kPassword);
    Adodc1->setLeaveRowCheck([this] { return onAdodc1WillMove(); });
    // "返回" would store the refused typing first and stay open.
    Adodc1->setStaleRowAdvice(
        QStringLiteral("请用标题栏上的关闭按钮（或 Alt+F4）关闭这个窗口，再从菜单“用户管理”重新打开"));
    openRows(this, { Adodc1 });

    Label1 = new QLabel(QStringLiteral("设定用户"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label1->setLineWidth(1);
    Label1->setMargin(2);
    Label1->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);

    DataGrid1 = new DataGrid(QStringLiteral("DataGrid1"), this);
    DataGrid1->bind(Adodc1, { kName });
    DataGrid1->horizontalHeader()->setStretchLastSection(true);
    DataGrid1->setAccessibleName(Label1->text());

    Text1 = new TextBox(QStringLiteral("Text1"), this);
    Text1->setPasswordMask();
    Label2 = captionFor(Text1, QStringLiteral("密码"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Text1->installEventFilter(this);

    Command1 = new QPushButton(QStringLiteral("添加"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("删除"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command3 = new QPushButton(QStringLiteral("返回"), this);
    Command3->setObjectName(QStringLiteral("Command3"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(twipsToPixels(120), twipsToPixels(120), twipsToPixels(120), twipsToPixels(120));
    column->setSpacing(twipsToPixels(90));
    column->addWidget(Label1, 0, Qt::AlignLeft);
    column->addWidget(DataGrid1, 1);
    auto* password = new QHBoxLayout;
    password->addWidget(Label2);
    password->addWidget(Text1, 1);
    column->addLayout(password);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(twipsToPixels(120));
    for (QPushButton* button : { Command1, Command2, Command3 })
        buttons->addWidget(button);
    column->addLayout(buttons);

    connect(Command1, &QPushButton::clicked, this, &Form10::onCommand1Clicked);
    connect(Command2, &QPushButton::clicked, this, &Form10::onCommand2Clicked);
    connect(Command3, &QPushButton::clicked, this, &Form10::onCommand3Clicked);
    connect(Text1, &QLineEdit::returnPressed, this, &Form10::onText1ReturnPressed);
}

void Form10::showScreen() { ScreenRegistry::show<Form10>(); }

bool Form10::eventFilter(QObject* watched, QEvent* event)
{
    // A context menu of the box takes the focus only for a moment.
    if (watched == Text1 && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        onText1LostFocus();
    return QWidget::eventFilter(watched, event);
}

// The close box stores a password still in the box, as leaving the box on the way to "返回"
// does; one that cannot be stored keeps the screen open with it. A name being typed is dropped.
void Form10::closeEvent(QCloseEvent* event)
{
    if (!storePassword(kNotClosed)) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void Form10::onCommand1Clicked()
{
    Messages::tell(this, runUntilFailure({ [this] { return Adodc1->addNew(); } }));
    DataGrid1->setFocus(); // the new name is typed at once
}

// At once, without a question; with no current row nothing happens.
void Form10::onCommand2Clicked()
{
    runSkippingFailures({ [this] { return Adodc1->deleteCurrent(); } });
}

// A password still in the box and a name still being typed are stored first, the password before
// the refresh makes another account current; when either is refused the screen stays open with it.
void Form10::onCommand3Clicked()
{
    if (!storePassword(kNotClosed))
        return;
    if (Adodc1->isCurrentDirty()) {
        const Status stored = runUntilFailure({ [this] { return checkName(); }, [this] { return Adodc1->update(); } });
        if (!stored) {
            Messages::tell(this, stored);
            return;
        }
    }
    runSkippingFailures({ [this] { return Adodc1->refresh(); } });
    close();
}

void Form10::onText1LostFocus() { storePassword(); }

void Form10::onText1ReturnPressed() { storePassword(); }

// The grid's moves and "添加" store the row only under a name the tool would take too.
bool Form10::onAdodc1WillMove()
{
    const Status usable = checkName();
    Messages::tell(this, usable);
    return bool(usable);
}

// The tool's rule for names, and one no other account has: the login takes the first account of
// a name, so a second account of that name could never log in.
Status Form10::checkName() const
{
    const int current = Adodc1->currentRow();
    if (!Adodc1->hasCurrentRow() || !Adodc1->pendingColumns(current).contains(kName))
        return Status::success();
    const QString name = Adodc1->currentText(kName);
    if (const QString problem = accountNameProblem(name); !problem.isEmpty())
        return Status::failure(problem);
    const int column = Adodc1->columnIndex(kName);
    for (int row = 0; row < Adodc1->rows() && !name.isEmpty(); ++row) {
        if (row != current && sameName(Adodc1->text(row, column), name))
            return Status::failure(QStringLiteral("已有用户“%1”（不区分大小写），请另取一个用户名。").arg(name));
    }
    return Status::success();
}

// The typed password becomes a fresh hash record of the current account; the box keeps the
// text when it could not be stored, so that the clerk sees why (and what then) and can try again.
// False while the box holds a password not stored.
bool Form10::storePassword(const QString& whenRefused)
{
    if (Text1->text().isEmpty())
        return true;
    if (m_storingPassword)
        return false;
    m_storingPassword = true;
    QString record;
    const Status stored = runUntilFailure({
        [this] {
            return Adodc1->hasCurrentRow()
                ? Status::success()
                : Status::failure(QStringLiteral("请先在表格中选定或添加一个用户，再输入密码。"));
        },
        [this] { return checkName(); },
        [this, &record] {
            record = PasswordRecord::hash(Text1->text());
            return record.isEmpty() ? Status::failure(QStringLiteral("无法计算密码的散列值（内存不足？）。"))
                                    : Adodc1->setCurrentText(kPassword, record);
        },
        [this] { return Adodc1->update(); },
    });
    if (stored) {
        Text1->clear();
    } else {
        if (Adodc1->hasCurrentRow())
            Adodc1->revertCurrent(kPassword);
        QString description = stored.description();
        if (!record.isEmpty())
            description.replace(record, QStringLiteral("…"));
        Messages::tell(this, Status::failure(QStringLiteral("密码没有保存：%1%2").arg(description, whenRefused)));
    }
    m_storingPassword = false;
    return bool(stored);
}
