#include "Form12.h"

#include "Accounts.h"
#include "ConnectionStrings.h"
#include "DatabaseLocation.h"
#include "Fonts.h"
#include "FrmMain.h"
#include "Messages.h"
#include "Program.h"
#include "Settings.h"
#include "TextBox.h"
#include "Twips.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kLoginTitle = QStringLiteral("登陆信息");
}

Form12::Form12(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("Form12");
    setWindowTitle(QStringLiteral("用户登陆"));
    setClientSizeInTwips(this, 6225, 2670);
    QPalette background = palette();
    background.setColor(QPalette::Window, colourFromBgr(0x00E0E0E0));
    setPalette(background);
    setAutoFillBackground(true);

    Label3 = new QLabel(QStringLiteral("事业单位人事管理系统"), this);
    Label3->setObjectName("Label3");
    Label3->setFont(songFont(18, true));
    Label3->setAlignment(Qt::AlignCenter);
    QPalette title = Label3->palette();
    title.setColor(QPalette::WindowText, colourFromBgr(0x00C00000));
    Label3->setPalette(title);
    Label3->setAutoFillBackground(false);

    Frame1 = new QFrame(this);
    Frame1->setObjectName("Frame1");
    Frame1->setFrameShape(QFrame::Box);
    Frame1->setFrameShadow(QFrame::Sunken);

    Text1 = new TextBox("Text1", Frame1);
    Text2 = new TextBox("Text2", Frame1);
    Text2->setPasswordMask();
    Label1 = new QLabel(QStringLiteral("用户名："), Frame1);
    Label2 = new QLabel(QStringLiteral("密　码："), Frame1);
    for (auto [label, box] : { std::pair { Label1, Text1 }, std::pair { Label2, Text2 } }) {
        label->setObjectName(label == Label1 ? "Label1" : "Label2");
        label->setFont(songFont(12));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(box);
        box->setAccessibleName(label->text());
        box->setFont(songFont(12));
    }
    Command1 = new QPushButton(QStringLiteral("进入系统"), Frame1);
    Command1->setObjectName("Command1");
    Command1->setFont(songFont(12));
    Command1->setMinimumSize(twipsToPixels(1335), twipsToPixels(855));
    // Enter presses the button while it has the focus; it is not the window's default button.
    Command1->setAutoDefault(true);

    auto* grid = new QGridLayout(Frame1);
    grid->setContentsMargins(twipsToPixels(240), twipsToPixels(180), twipsToPixels(240), twipsToPixels(180));
    grid->setHorizontalSpacing(twipsToPixels(120));
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Text1, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Text2, 1, 1);
    grid->addWidget(Command1, 0, 2, 2, 1);
    grid->setColumnStretch(1, 1);

    // Clerks who share a server must see which one they log in to; the file needs no line.
    const QString server = DatabaseLocation::server();
    DatabaseLabel = new QLabel(this);
    DatabaseLabel->setObjectName("DatabaseLabel");
    DatabaseLabel->setFont(songFont(9));
    DatabaseLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    DatabaseLabel->setVisible(!server.isEmpty());
    // Measuring the hidden line would load a font size nothing else shows (about 1.5 ms).
    if (!server.isEmpty()) {
        const QString database = QStringLiteral("数据库：") + DatabaseLocation::shown(server);
        // A long address is shortened in the middle, never cut off unmarked or widening the
        // window; it is shown whole when pointed at.
        DatabaseLabel->setText(
            QFontMetrics(DatabaseLabel->font()).elidedText(database, Qt::ElideMiddle, twipsToPixels(6225 - 2 * 240)));
        DatabaseLabel->setToolTip(database);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(twipsToPixels(240), twipsToPixels(150), twipsToPixels(240), twipsToPixels(240));
    layout->addWidget(Label3);
    layout->addWidget(Frame1, 1);
    layout->addWidget(DatabaseLabel);

    setTabOrder(Command1, Text1);
    setTabOrder(Text1, Text2);
    Command1->setFocus();

    Text1->setText(Settings::defaultUserName());
    connect(Command1, &QPushButton::clicked, this, &Form12::onCommand1Clicked);
}

void Form12::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (childAt(event->position().toPoint()) == nullptr)
        onFormDblClick();
}

void Form12::onFormDblClick() { Messages::inform(this, QStringLiteral("hello")); }

void Form12::onCommand1Clicked()
{
    QString recordKept;
    const Result<LoginResult> checked
        = checkLogin(ConnectionStrings::kDirect, Text1->text(), Text2->text(), &recordKept);
    if (!checked) {
        Messages::inform(this, checked.description());
        Program::end(1);
        return;
    }
    switch (*checked) {
    case LoginResult::NoSuchUser:
        Messages::inform(this, QStringLiteral("查无此人"), kLoginTitle);
        return;
    case LoginResult::WrongPassword:
        Messages::inform(this, QStringLiteral("密码不正确"), kLoginTitle);
        return;
    case LoginResult::DamagedRecord:
        Messages::inform(this,
            QStringLiteral("账户“%1”的密码记录已损坏（其中的参数无法读出或超出了合理的范围），不能用它登录。"
                           "请让管理员用 personnel-admin passwd 为这个账户重设密码。")
                .arg(Text1->text()),
            kLoginTitle);
        return;
    case LoginResult::Accepted:
        break;
    }
    if (!recordKept.isEmpty())
        Messages::inform(this,
            QStringLiteral("这个账户的密码仍以明文保存在数据库中：登录时无法把它改存为安全的散列值（%1）。"
                           "请让管理员修正后再登录一次，或用 personnel-admin passwd 重设密码。")
                .arg(recordKept),
            kLoginTitle);
    FrmMain::showMainWindow();
    close();
}
