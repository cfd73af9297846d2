// Employee detail view: every column of one employee, for reading.
#include "Form8.h"

#include "BoundView.h"
#include "ComboBox.h"
#include "ConnectionStrings.h"
#include "Fonts.h"
#include "ScreenRegistry.h"
#include "Steps.h"
#include "Twips.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

Form8::Form8()
{
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("人事详细信息"));
    setClientSizeInTwips(this, 9030, 6990);

    ui.openViews(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 4, 6, 6);
    column->setSpacing(4);
    ui.buildFrames(this, column);
    Command1 = new QPushButton(QStringLiteral("返回"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFont(songFont(10.5));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    column->addLayout(buttons);

    ui.Combo4->setText(QStringLiteral("专科"));
    ui.bindRecord();
    // Nothing typed here is ever stored: whatever a move would store is dropped first.
    ui.Adodc1->setLeaveRowCheck([this] { return onAdodc1WillMove(); });

    connect(Command1, &QPushButton::clicked, this, &Form8::onCommand1Clicked);
    connect(ui.Adodc1, &BoundView::currentChanged, this, &Form8::onAdodc1MoveComplete);
    onAdodc1MoveComplete();
}

Status Form8::showOnEmployee(const QString& employeeNo)
{
    Form8* view = ScreenRegistry::show<Form8>();
    // Its leave-row check drops whatever was typed, so re-pointing is never refused.
    return view->ui.Adodc1->openOn(QStringLiteral("select * from mang where 员工编号 = ?"), { employeeNo });
}

void Form8::onCommand1Clicked() { close(); }

bool Form8::onAdodc1WillMove()
{
    ui.Adodc1->cancelCurrent();
    return true;
}

// The education box keeps its "专科" until a row has been shown in it.
void Form8::onAdodc1MoveComplete()
{
    if (m_rowShown)
        return;
    if (ui.Adodc1->hasCurrentRow())
        m_rowShown = true;
    else
        ui.Combo4->setText(QStringLiteral("专科"));
}
