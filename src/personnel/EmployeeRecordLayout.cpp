#include "EmployeeRecordLayout.h"

#include "BoundView.h"
#include "ComboBox.h"
#include "ConnectionStrings.h"
#include "Frames.h"
#include "Schema.h"
#include "ScreenRows.h"
#include "TextArea.h"
#include "TextBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A box for a column of mang, taking as many GBK bytes as the column's screen limit.
TextBox* textBox(const char* name, const char* column, QWidget* parent)
{
    auto* box = new TextBox(QString::fromLatin1(name), parent);
    box->setByteLimit(Schema::source(QStringLiteral("mang"))->column(QString::fromUtf8(column))->screenLimit);
    return box;
}

// Rows of label/box pairs on a grid, labels right-aligned before their boxes, rules between rows.
class FrameGrid {
public:
    FrameGrid(QGroupBox* frame, int pairs)
        : m_frame(frame)
        , m_grid(new QGridLayout(frame))
        , m_columns(pairs * 2)
    {
        m_grid->setHorizontalSpacing(4);
        m_grid->setVerticalSpacing(3);
        m_grid->setContentsMargins(8, 6, 8, 6);
        for (int pair = 0; pair < pairs; ++pair)
            m_grid->setColumnStretch(pair * 2 + 1, 1);
    }

    // Puts a box with its caption at the pair's place; span is the number of grid columns the box fills.
    void add(QWidget* box, const QString& caption, int pair, int span = 1)
    {
        QLabel* label = captionFor(box, caption, m_frame);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grid->addWidget(label, m_row, pair * 2);
        m_grid->addWidget(box, m_row, pair * 2 + 1, 1, span);
    }

    void nextRow()
    {
        m_grid->addWidget(horizontalRule(m_frame), m_row + 1, 0, 1, m_columns);
        m_row += 2;
    }

private:
    QGroupBox* m_frame;
    QGridLayout* m_grid;
    int m_columns;
    int m_row = 0;
};

} // namespace

void EmployeeRecordLayout::buildFrames(QWidget* window, QVBoxLayout* column)
{
    Frame1 = blueFrame(QStringLiteral("Frame1"), QStringLiteral("基本信息"), window);
    Text1 = textBox("Text1", "员工编号", Frame1);
    Text2 = textBox("Text2", "姓名", Frame1);
    Combo1 = new ComboBox(QStringLiteral("Combo1"), Frame1);
    Text3 = textBox("Text3", "出生日期", Frame1);
    DataCombo1 = new ComboBox(QStringLiteral("DataCombo1"), Frame1);
    DataCombo2 = new ComboBox(QStringLiteral("DataCombo2"), Frame1);
    FrameGrid basic(Frame1, 4);
    basic.add(Text1, QStringLiteral("员工编号："), 0);
    basic.add(Text2, QStringLiteral("姓名："), 1);
    basic.add(Combo1, QStringLiteral("性别："), 2);
    basic.add(Text3, QStringLiteral("出生日期："), 3);
    basic.nextRow();
    basic.add(DataCombo1, QStringLiteral("所在部门："), 0, 3);
    basic.add(DataCombo2, QStringLiteral("岗位名称："), 2, 3);

    Frame2 = blueFrame(QStringLiteral("Frame2"), QStringLiteral("个人信息"), window);
    Combo4 = new ComboBox(QStringLiteral("Combo4"), Frame2);
    Text4 = textBox("Text4", "所学专业", Frame2);
    Text5 = textBox("Text5", "到岗时间", Frame2);
    Text11 = textBox("Text11", "毕业学校", Frame2);
    Text7 = textBox("Text7", "身份证号", Frame2);
    Text6 = textBox("Text6", "家庭住址", Frame2);
    Text8 = textBox("Text8", "家庭电话", Frame2);
    Text10 = textBox("Text10", "e_mile", Frame2);
    Text9 = textBox("Text9", "手机", Frame2);
    FrameGrid personal(Frame2, 3);
    personal.add(Combo4, QStringLiteral("最高学历："), 0);
    personal.add(Text4, QStringLiteral("所学专业："), 1);
    personal.add(Text5, QStringLiteral("到岗时间："), 2);
    personal.nextRow();
    personal.add(Text11, QStringLiteral("毕业学校："), 0, 3);
    personal.add(Text7, QStringLiteral("身份证号："), 2);
    personal.nextRow();
    personal.add(Text6, QStringLiteral("家庭住址："), 0, 5);
    personal.nextRow();
    personal.add(Text8, QStringLiteral("家庭电话："), 0);
    personal.add(Text10, QStringLiteral("E-mail："), 1);
    personal.add(Text9, QStringLiteral("手机："), 2);

    Frame3 = new QGroupBox(QStringLiteral("   备     注   "), window);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    QFont boldCaption = Frame3->font();
    boldCaption.setBold(true);
    Frame3->setFont(boldCaption);
    Text12 = new TextArea(QStringLiteral("Text12"), Frame3);
    QFont plain = Text12->font(); // only the caption is bold
    plain.setBold(false);
    Text12->setFont(plain);
    Text12->setAccessibleName(QStringLiteral("备注"));
    auto* remarks = new QVBoxLayout(Frame3);
    remarks->setContentsMargins(8, 4, 8, 6);
    remarks->addWidget(Text12);

    column->addWidget(Frame1);
    column->addWidget(Frame2);
    column->addWidget(Frame3, 1);
}

void EmployeeRecordLayout::openViews(QWidget* window)
{
    const auto view = [window](const char* name, const QString& source) {
        auto* v = new BoundView(ConnectionStrings::kBoundView, window);
        v->setObjectName(QString::fromLatin1(name));
        v->setRecordSource(source);
        return v;
    };
    Adodc1 = view("Adodc1", QStringLiteral("select * from mang"));
    Adodc2 = view("Adodc2", QStringLiteral("dep"));
    Adodc3 = view("Adodc3", QStringLiteral("func"));
    openRows(window, { Adodc1, Adodc2, Adodc3 });
}

void EmployeeRecordLayout::bindRecord()
{
    BoundView* record = Adodc1;
    DataCombo1->setListSource(Adodc2, QStringLiteral("部门名称"));
    DataCombo2->setListSource(Adodc3, QStringLiteral("岗位名称"));

    Text1->bind(record, QStringLiteral("员工编号"));
    Text2->bind(record, QStringLiteral("姓名"));
    Combo1->bind(record, QStringLiteral("性别"));
    Text3->bind(record, QStringLiteral("出生日期"));
    DataCombo1->bind(record, QStringLiteral("所在部门"));
    DataCombo2->bind(record, QStringLiteral("岗位名称"));
    Combo4->bind(record, QStringLiteral("最高学历"));
    Text4->bind(record, QStringLiteral("所学专业"));
    Text5->bind(record, QStringLiteral("到岗时间"));
    Text11->bind(record, QStringLiteral("毕业学校"));
    Text7->bind(record, QStringLiteral("身份证号"));
    Text6->bind(record, QStringLiteral("家庭住址"));
    Text8->bind(record, QStringLiteral("家庭电话"));
    Text10->bind(record, QStringLiteral("e_mile"));
    Text9->bind(record, QStringLiteral("手机"));
    Text12->bind(record, QStringLiteral("备注"));
}
