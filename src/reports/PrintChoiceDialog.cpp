#include "PrintChoiceDialog.h"

#include "Twips.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

PrintChoiceDialog::PrintChoiceDialog(const char* name, const QString& caption, const QString& intro)
    : QWidget(nullptr)
{
    setObjectName(name);
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(twipsToPixels(180), twipsToPixels(150), twipsToPixels(180), twipsToPixels(150));
    layout->setSpacing(twipsToPixels(150));
    if (!intro.isEmpty()) {
        Label1 = new QLabel(intro, this);
        Label1->setObjectName("Label1");
        Label1->setWordWrap(true);
        layout->addWidget(Label1);
    }
    auto makeButton = [this](const char* objectName, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(objectName);
        b->setAutoDefault(false);
        return b;
    };
    auto makeLabel = [this](const char* objectName, const QString& text, QWidget* forButton) {
        auto* l = new QLabel(text, this);
        l->setObjectName(objectName);
        l->setWordWrap(true);
        forButton->setAccessibleDescription(text); // what the button prints, read after its caption
        return l;
    };
    Command1 = makeButton("Command1", QStringLiteral("简单打印/导出"));
    Label2 = makeLabel(
        "Label2", QStringLiteral("仅打印编号、姓名、性别、所在部门、岗位名称、毕业时间、学历等信息"), Command1);
    Command2 = makeButton("Command2", QStringLiteral("完整打印/导出"));
    Label3 = makeLabel("Label3", QStringLiteral("打印完整信息"), Command2);
    Command3 = makeButton("Command3", QStringLiteral("取消"));

    auto* rows = new QGridLayout;
    rows->setHorizontalSpacing(twipsToPixels(120));
    rows->setVerticalSpacing(twipsToPixels(150));
    rows->addWidget(Command1, 0, 0, Qt::AlignTop);
    rows->addWidget(Label2, 0, 1);
    rows->addWidget(Command2, 1, 0, Qt::AlignTop);
    rows->addWidget(Label3, 1, 1);
    rows->setColumnStretch(1, 1);
    layout->addLayout(rows);
    layout->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(Command3);
    layout->addLayout(bottom);

    setClientSizeInTwips(this, 4680, 3195);
}

void PrintChoiceDialog::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_centred)
        return;
    m_centred = true;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}
