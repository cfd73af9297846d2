// Department and post lists: the names the lookup boxes of the other screens offer.
#include "Form3.h"

#include "BoundView.h"
#include "ConnectionStrings.h"
#include "DataGrid.h"
#include "Fonts.h"
#include "Frames.h"
#include "Messages.h"
#include "ScreenRegistry.h"
#include "ScreenRows.h"
#include "Steps.h"
#include "Twips.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kDepartment = QStringLiteral("部门名称");
const QString kPost = QStringLiteral("岗位名称");

// A name still being typed is stored before the list is read again.
Status storePending(BoundView* view) { return view->isCurrentDirty() ? view->update() : Status::success(); }

// A label one character wide whose characters stand one below the other, punctuation on a
// line of its own as well (line breaking would keep "行。" together and cut it off).
class VerticalLabel : public QLabel {
public:
    using QLabel::QLabel;

    QSize sizeHint() const override
    {
        const QFontMetrics metrics = fontMetrics();
        int width = 0;
        for (QChar c : text())
            width = qMax(width, metrics.horizontalAdvance(c));
        return { width + 4, int(text().size()) * metrics.height() + 4 };
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const QFontMetrics metrics = fontMetrics();
        const int lines = int(text().size());
        int top = (height() - lines * metrics.height()) / 2;
        for (QChar c : text()) {
            painter.drawText(QRect(0, top, width(), metrics.height()), Qt::AlignCenter, QString(c));
            top += metrics.height();
        }
    }
};

QPushButton* button(const char* name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QGroupBox* listFrame(
    const char* name, const QString& caption, DataGrid* grid, QPushButton* save, QPushButton* remove, QWidget* parent)
{
    QGroupBox* frame = blueFrame(QString::fromLatin1(name), caption, parent);
    grid->setParent(frame);
    save->setParent(frame);
    remove->setParent(frame);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setAccessibleName(caption.trimmed());
    auto* column = new QVBoxLayout(frame);
    column->addWidget(grid, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addSpacing(twipsToPixels(240));
    buttons->addWidget(remove);
    buttons->addStretch(1);
    column->addLayout(buttons);
    return frame;
}

} // namespace

Form3::Form3()
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("配置表"));
    setClientSizeInTwips(this, 8130, 5595);

    Adodc1 = new BoundView(ConnectionStrings::kBoundView, this);
    Adodc1->setObjectName(QStringLiteral("Adodc1"));
    Adodc1->setRecordSource(QStringLiteral("dep"));
    Adodc2 = new BoundView(ConnectionStrings::kBoundView, this);
    Adodc2->setObjectName(QStringLiteral("Adodc2"));
    Adodc2->setRecordSource(QStringLiteral("func"));
    // "确定" would store the refused typing first and stay open.
    for (BoundView* view : { Adodc1, Adodc2 })
        view->setStaleRowAdvice(
            QStringLiteral("请用标题栏上的关闭按钮（或 Alt+F4）关闭这个窗口，再从菜单“配置管理”重新打开"));
    openRows(this, { Adodc1, Adodc2 });

    DataGrid1 = new DataGrid(QStringLiteral("DataGrid1"), this);
    DataGrid1->bind(Adodc1, { kDepartment });
    Command1 = button("Command1", QStringLiteral("保存"), this);
    Command2 = button("Command2", QStringLiteral("删除"), this);
    Frame1 = listFrame("Frame1", QStringLiteral(" 部门名称配置 "), DataGrid1, Command1, Command2, this);

    DataGrid2 = new DataGrid(QStringLiteral("DataGrid2"), this);
    DataGrid2->bind(Adodc2, { kPost });
    Command5 = button("Command5", QStringLiteral("保存"), this);
    Command6 = button("Command6", QStringLiteral("删除"), this);
    Frame2 = listFrame("Frame2", QStringLiteral(" 岗位名称配置 "), DataGrid2, Command5, Command6, this);

    Label1 = new VerticalLabel(QStringLiteral("增加及修改请直接在栏目中进行。"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFixedWidth(Label1->sizeHint().width());

    Command7 = button("Command7", QStringLiteral("确定"), this);
    Command7->setFont(songFont(10.5));
    Command7->setFixedSize(twipsToPixels(1335), twipsToPixels(495));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(twipsToPixels(120), twipsToPixels(120), twipsToPixels(120), twipsToPixels(120));
    auto* lists = new QHBoxLayout;
    lists->addWidget(Frame1, 1);
    lists->addWidget(Label1);
    lists->addWidget(Frame2, 1);
    layout->addLayout(lists, 1);
    layout->addSpacing(twipsToPixels(60));
    layout->addWidget(Command7, 0, Qt::AlignHCenter);

    connect(Command1, &QPushButton::clicked, this, &Form3::onCommand1Clicked);
    connect(Command2, &QPushButton::clicked, this, &Form3::onCommand2Clicked);
    connect(Command5, &QPushButton::clicked, this, &Form3::onCommand5Clicked);
    connect(Command6, &QPushButton::clicked, this, &Form3::onCommand6Clicked);
    connect(Command7, &QPushButton::clicked, this, &Form3::onCommand7Clicked);
}

void Form3::showScreen() { ScreenRegistry::show<Form3>(); }

// The pending name is stored first; a refusal is told and keeps it.
void Form3::onCommand1Clicked()
{
    Messages::tell(this, runUntilFailure({ [this] { return Adodc1->addNew(); } }));
    DataGrid1->setFocus(); // the new name is typed at once
}

void Form3::onCommand2Clicked()
{
    runSkippingFailures({ [this] { return Adodc1->deleteCurrent(); } });
}

void Form3::onCommand5Clicked()
{
    Messages::tell(this, runUntilFailure({ [this] { return Adodc2->addNew(); } }));
    DataGrid2->setFocus();
}

void Form3::onCommand6Clicked()
{
    runSkippingFailures({ [this] { return Adodc2->deleteCurrent(); } });
}

// Names still being typed are stored first; when that is refused the screen stays open with them.
void Form3::onCommand7Clicked()
{
    for (BoundView* view : { Adodc1, Adodc2 }) {
        if (const Status stored = storePending(view); !stored) {
            Messages::tell(this, stored);
            return;
        }
    }
    runSkippingFailures({ [this] { return Adodc1->refresh(); }, [this] { return Adodc2->refresh(); } });
    close();
}
