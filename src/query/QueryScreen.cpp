// The query screen design: a grid over a base source, a panel of single-field, date-range and
// field-pair queries below it, and the action buttons; configured once per screen.
#include "QueryScreen.h"

#include "BoundView.h"
#include "ComboBox.h"
#include "ConnectionStrings.h"
#include "DataGrid.h"
#include "Fonts.h"
#include "Frames.h"
#include "JoinedEmployees.h"
#include "Messages.h"
#include "NavigationBar.h"
#include "ScreenRows.h"
#include "TextBox.h"
#include "Twips.h"
#include "Values.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace {

// Besides naming a column, this constant decides a case: employeesWhere compares its column list
// with it to tell a search by employee number from the others.
const QString kEmployeeNo = QStringLiteral("员工编号");

QPushButton* makeButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

// A query box takes any text, however long: what is typed is what is looked for.
TextBox* queryBox(const char* name, const QString& start, QWidget* parent)
{
    auto* box = new TextBox(QString::fromLatin1(name), parent);
    // The limit is raised before the starting text goes in, so a shorter limit already on the box
    // cannot cut that text.
    box->setMaxLength(std::numeric_limits<int>::max());
    box->setText(start);
    return box;
}

// A value as typed; an empty box asks for the empty text, which a null does not equal.
QVariant typed(const QString& text) { return text.isNull() ? QVariant(QString::fromLatin1("")) : QVariant(text); }

// What a message repeats of a box's text: its beginning when the text is long.
QString shownText(const QString& text)
{
    // A text of 40 characters is shown whole; one of 41 is shown as its first 40 and the ellipsis.
    const int most = 40;
    return text.size() > most ? text.left(most) + QStringLiteral("…") : text;
}

} // namespace

QueryScreen::QueryScreen(QueryScreenConfig config)
    : m_config(std::move(config))
    , m_source(m_config.baseSource)
{
    setObjectName(m_config.objectName);
    setWindowTitle(m_config.caption);
    setClientSizeInTwips(this, m_config.widthTwips, m_config.heightTwips);

    Adodc1 = new BoundView(ConnectionStrings::kBoundView, this);
    Adodc1->setObjectName(QStringLiteral("Adodc1"));
    Adodc1->setRecordSource(m_config.baseSource);
    Adodc2 = new BoundView(ConnectionStrings::kBoundView, this);
    Adodc2->setObjectName(QStringLiteral("Adodc2"));
    Adodc2->setRecordSource(QStringLiteral("dep"));
    Adodc3 = new BoundView(ConnectionStrings::kBoundView, this);
    Adodc3->setObjectName(QStringLiteral("Adodc3"));
    Adodc3->setRecordSource(QStringLiteral("func"));
    openRows(this, { Adodc1, Adodc2, Adodc3 });

    DataGrid1 = new DataGrid(QStringLiteral("DataGrid1"), this);
    DataGrid1->bind(Adodc1, m_config.gridColumns);
    // No step of these screens stores anything: the rows are changed on their own screens.
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid1->setAccessibleName(m_config.caption);
    Text2 = new TextBox(QStringLiteral("Text2"), this);
    Text2->bind(Adodc1, kEmployeeNo);
    Text2->hide();

    heading = new QLabel(QStringLiteral("请填入查询条件:"), this);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setFont(songFont(9, true));
    heading->setStyleSheet(QStringLiteral("color: #0000FF;"));
    heading->setVisible(m_config.heading);

    buildPanel();

    navigation = new NavigationBar(QStringLiteral("Adodc1Bar"), Adodc1, this);
    navigation->setCaption(QStringLiteral("浏览"));
    refreshButton = makeButton(m_config.refreshButton, QStringLiteral("刷新数据"), this);
    detailButton = makeButton(m_config.detailButton, QStringLiteral("查看详细信息"), this);
    detailButton->setEnabled(bool(m_config.showDetail));
    Command2 = makeButton(QStringLiteral("Command2"), QStringLiteral("关闭"), this);
    printButton = nullptr;
    if (!m_config.printButton.isEmpty()) {
        printButton = makeButton(m_config.printButton, QStringLiteral("打印/导出"), this);
        printButton->setEnabled(bool(m_config.print));
    }

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(navigation, 3);
    bottom->addStretch(1);
    for (QPushButton* button : { refreshButton, detailButton, Command2, printButton })
        if (button)
            bottom->addWidget(button);

    auto* column = qobject_cast<QVBoxLayout*>(layout());
    column->addLayout(bottom);

    connect(Command5, &QPushButton::clicked, this, &QueryScreen::onCommand5Clicked);
    connect(nameButton, &QPushButton::clicked, this, &QueryScreen::onNameButtonClicked);
    connect(Command9, &QPushButton::clicked, this, &QueryScreen::onCommand9Clicked);
    connect(Command6, &QPushButton::clicked, this, &QueryScreen::onCommand6Clicked);
    connect(Command7, &QPushButton::clicked, this, &QueryScreen::onCommand7Clicked);
    connect(Command8, &QPushButton::clicked, this, &QueryScreen::onCommand8Clicked);
    connect(Command12, &QPushButton::clicked, this, &QueryScreen::onCommand12Clicked);
    connect(Command13, &QPushButton::clicked, this, &QueryScreen::onCommand13Clicked);
    connect(Command14, &QPushButton::clicked, this, &QueryScreen::onCommand14Clicked);
    connect(Command10, &QPushButton::clicked, this, &QueryScreen::onCommand10Clicked);
    connect(Command11, &QPushButton::clicked, this, &QueryScreen::onCommand11Clicked);
    connect(refreshButton, &QPushButton::clicked, this, &QueryScreen::onRefreshButtonClicked);
    connect(detailButton, &QPushButton::clicked, this, &QueryScreen::onDetailButtonClicked);
    connect(Command2, &QPushButton::clicked, this, &QueryScreen::onCommand2Clicked);
    if (printButton)
        connect(printButton, &QPushButton::clicked, this, &QueryScreen::onPrintButtonClicked);
}

// The grid on top, then the panel's five rows with a rule after the third and the fifth.
void QueryScreen::buildPanel()
{
    // One box serves all six single-field buttons; the button pressed decides which column its
    // text is compared with.
    Text1 = queryBox("Text1", {}, this);
    Command5 = makeButton(QStringLiteral("Command5"), QStringLiteral("查询员工编号"), this);
    nameButton = makeButton(m_config.nameButton, QStringLiteral("查询姓名"), this);
    Command9 = makeButton(QStringLiteral("Command9"), QStringLiteral("查询性别"), this);
    Command6 = makeButton(QStringLiteral("Command6"), QStringLiteral("查询所在部门"), this);
    Command7 = makeButton(QStringLiteral("Command7"), QStringLiteral("查询岗位"), this);
    Command8 = makeButton(QStringLiteral("Command8"), QStringLiteral("查询学历"), this);

    // The configured starting dates are plain text here; they are parsed only when a date query is
    // pressed, like anything typed over them.
    Text3 = queryBox("Text3", m_config.birthFrom, this);
    Text6 = queryBox("Text6", m_config.birthTo, this);
    Command12 = makeButton(QStringLiteral("Command12"), QStringLiteral("查询出生日期"), this);
    Text5 = queryBox("Text5", m_config.joinedFrom, this);
    Text7 = queryBox("Text7", m_config.joinedTo, this);
    Command13 = makeButton(QStringLiteral("Command13"), QStringLiteral("查询到岗时间"), this);
    Command14 = makeButton(QStringLiteral("Command14"), QStringLiteral("取消查询"), this);
    // A push button does not grow in height by default, so without this policy it would not fill
    // the two date rows it spans.
    Command14->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);

    DataCombo1 = new ComboBox(QStringLiteral("DataCombo1"), this);
    DataCombo1->setListSource(Adodc2, QStringLiteral("部门名称"));
    DataCombo2 = new ComboBox(QStringLiteral("DataCombo2"), this);
    DataCombo2->setListSource(Adodc3, QStringLiteral("岗位名称"));
    Command10 = makeButton(QStringLiteral("Command10"), QStringLiteral("组合查询部门和岗位"), this);
    Text8 = queryBox("Text8", {}, this);
    Text4 = queryBox("Text4", {}, this);
    Command11 = makeButton(QStringLiteral("Command11"), QStringLiteral("组合查询专业和学校"), this);

    auto* single = new QHBoxLayout;
    single->setSpacing(4);
    single->addWidget(captionFor(Text1, QStringLiteral("单字段查询："), this));
    single->addWidget(Text1, 1);
    for (QPushButton* button : { Command5, nameButton, Command9, Command6, Command7, Command8 })
        single->addWidget(button);

    // Label, from box, "至", to box, button; "取消查询" one tall button beside both rows.
    auto* dates = new QGridLayout;
    dates->setHorizontalSpacing(4);
    const auto dateRow
        = [this, dates](int row, const QString& caption, TextBox* from, TextBox* to, QPushButton* button) {
              dates->addWidget(captionFor(from, caption, this), row, 0);
              dates->addWidget(from, row, 1);
              dates->addWidget(captionFor(to, QStringLiteral("至"), this), row, 2);
              // The label before the second box reads only "至", the same in both rows, so the box
              // is given the row's caption as well: Text6 becomes "出生日期：至" and Text7 "到岗时间：至".
              to->setAccessibleName(caption + QStringLiteral("至"));
              dates->addWidget(to, row, 3);
              dates->addWidget(button, row, 4);
          };
    dateRow(0, QStringLiteral("出生日期："), Text3, Text6, Command12);
    dateRow(1, QStringLiteral("到岗时间："), Text5, Text7, Command13);
    // Row 0, column 5, spanning two rows and one column, which is why dateRow stops at column 4.
    dates->addWidget(Command14, 0, 5, 2, 1);
    dates->setColumnStretch(1, 1);
    dates->setColumnStretch(3, 1);
    dates->setColumnMinimumWidth(5, 90);

    auto* pairs = new QGridLayout;
    pairs->setHorizontalSpacing(4);
    pairs->addWidget(captionFor(DataCombo1, QStringLiteral("所在部门："), this), 0, 0);
    pairs->addWidget(DataCombo1, 0, 1);
    pairs->addWidget(captionFor(DataCombo2, QStringLiteral("岗位名称："), this), 0, 2);
    pairs->addWidget(DataCombo2, 0, 3);
    pairs->addWidget(Command10, 0, 4);
    pairs->addWidget(captionFor(Text8, QStringLiteral("所学专业："), this), 1, 0);
    pairs->addWidget(Text8, 1, 1);
    pairs->addWidget(captionFor(Text4, QStringLiteral("毕业学校："), this), 1, 2);
    pairs->addWidget(Text4, 1, 3);
    pairs->addWidget(Command11, 1, 4);
    pairs->setColumnStretch(1, 1);
    pairs->setColumnStretch(3, 1);

    // Constructing the layout with this widget installs it, and the row layouts built above get
    // their owner when they are added to it. Only the grid has a stretch, so extra window height
    // goes to the rows of data.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(5);
    column->addWidget(DataGrid1, 1);
    column->addWidget(heading);
    column->addLayout(single);
    column->addLayout(dates);
    column->addWidget(horizontalRule(this));
    column->addLayout(pairs);
    column->addWidget(horizontalRule(this));
}

// ---- conditions ---------------------------------------------------------------------------------

QueryCondition QueryScreen::employeesWhere(const QStringList& columns, const QVariantList& values) const
{
    // Columns and values pair up by position, so both lists need the same length and order. For
    // 所在部门 and 岗位名称 the terms join to "所在部门" = ? AND "岗位名称" = ?, and the typed texts travel apart
    // from the SQL as the two parameters.
    QStringList terms;
    for (const QString& c : columns)
        terms << QStringLiteral("\"%1\" = ?").arg(c);
    const QueryCondition onEmployees { terms.join(QStringLiteral(" AND ")), values };
    // A record's employee number is its own column: found through the record's own index.
    if (!m_config.joinsEmployees || columns == QStringList { kEmployeeNo })
        return onEmployees;
    // The other columns belong to the employee, so on a screen of records the condition on
    // employees is turned into one on the records of those employees.
    return JoinedEmployees::recordsOf(onEmployees);
}

// Both ends included; a range written from the later date to the earlier is taken the right
// way round. A box that holds no date is told, with what it holds, and nothing is run.
QueryCondition QueryScreen::dateRange(const QString& column, TextBox* from, TextBox* to, bool* ok)
{
    *ok = false;
    const struct {
        TextBox* box;
        QString end;
    } ends[] = { { from, QStringLiteral("起始日期") }, { to, QStringLiteral("截止日期") } };
    QDate dates[2];
    // The start is checked before the end and the first bad box ends the check, so two bad boxes
    // give one message at a time.
    for (int i = 0; i < 2; ++i) {
        const QString text = ends[i].box->text();
        dates[i] = Values::parseDate(text);
        if (dates[i].isValid())
            continue;
        const QString how = QStringLiteral("请按 月/日/年（如 1/1/1980）或 年-月-日（如 1980-01-01）填写日期。");
        // All values go into a single arg call, which fills the places in one pass; a typed text
        // that itself contains something like %4 is therefore shown as typed.
        Messages::inform(this,
            text.isEmpty() ? QStringLiteral("%1的%2是空的。%3").arg(column, ends[i].end, how)
                           : QStringLiteral("%1的%2“%3”不是日期。%4").arg(column, ends[i].end, shownText(text), how));
        ends[i].box->setFocus();
        // With the text selected, the next key typed replaces the wrong date.
        ends[i].box->selectAll();
        // An empty condition is also what "取消查询" runs, so a caller has to go by ok and not by the
        // result.
        return {};
    }
    // From 1990-01-01 to 1980-01-01 is run as 1980-01-01 to 1990-01-01; BETWEEN with the larger
    // value first would match nothing. The boxes keep what was typed.
    if (dates[0] > dates[1])
        std::swap(dates[0], dates[1]);
    *ok = true;
    // The parameters are the parsed dates written out again, not the typed text, so 1/1/1980 and
    // 1980-01-01 ask for the same day.
    const QueryCondition onEmployees { QStringLiteral("\"%1\" BETWEEN ? AND ?").arg(column),
        { Values::dateText(dates[0]), Values::dateText(dates[1]) } };
    return m_config.joinsEmployees ? JoinedEmployees::recordsOf(onEmployees) : onEmployees;
}

// Every query, the refresh and the cancelling go through here, which keeps m_source and m_query in
// step with the rows in the grid.
void QueryScreen::runQuery(const QString& source, const QueryCondition& condition)
{
    // The condition is appended as text, so a source passed with one must be able to take a where
    // clause at its end.
    const QString text = condition.selectsAll() ? source : source + QStringLiteral(" where ") + condition.where;
    const Status read = Adodc1->openOn(text, condition.parameters);
    if (!read) {
        // A failure without a description raises no message, but it too leaves the remembered
        // query unchanged.
        if (!read.description().isEmpty())
            Messages::inform(
                this, QStringLiteral("查询未能执行，表格仍是上一次查询的结果。\n%1").arg(read.description()));
        return;
    }
    // Remembered only after a successful read: a failed query leaves the old rows in the grid, and
    // refreshing or printing must go on meaning those rows.
    m_source = source;
    m_query = condition;
}

// ---- handlers -----------------------------------------------------------------------------------

void QueryScreen::onCommand5Clicked()
{
    runQuery(m_config.baseSource, employeesWhere({ kEmployeeNo }, { typed(Text1->text()) }));
}

void QueryScreen::onNameButtonClicked()
{
    // The comparison is for equality, so part of a name does not find the whole one. The same
    // holds for the other single-field buttons.
    runQuery(m_config.baseSource, employeesWhere({ QStringLiteral("姓名") }, { typed(Text1->text()) }));
}

void QueryScreen::onCommand9Clicked()
{
    runQuery(m_config.baseSource, employeesWhere({ QStringLiteral("性别") }, { typed(Text1->text()) }));
}

void QueryScreen::onCommand6Clicked()
{
    runQuery(m_config.baseSource, employeesWhere({ QStringLiteral("所在部门") }, { typed(Text1->text()) }));
}

void QueryScreen::onCommand7Clicked()
{
    runQuery(m_config.baseSource, employeesWhere({ QStringLiteral("岗位名称") }, { typed(Text1->text()) }));
}

void QueryScreen::onCommand8Clicked()
{
    runQuery(m_config.baseSource, employeesWhere({ QStringLiteral("最高学历") }, { typed(Text1->text()) }));
}

void QueryScreen::onCommand12Clicked()
{
    bool ok = false;
    // When a date is refused, ok stays false and the grid and the remembered query are left alone.
    const QueryCondition condition = dateRange(QStringLiteral("出生日期"), Text3, Text6, &ok);
    if (ok)
        runQuery(m_config.baseSource, condition);
}

void QueryScreen::onCommand13Clicked()
{
    bool ok = false;
    const QueryCondition condition = dateRange(QStringLiteral("到岗时间"), Text5, Text7, &ok);
    if (ok)
        runQuery(m_config.baseSource, condition);
}

// This may read from another source than the queries do. It becomes the remembered one, so a
// refresh repeats all rows until the next query returns to baseSource.
void QueryScreen::onCommand14Clicked() { runQuery(m_config.allRowsSource, {}); }

void QueryScreen::onCommand10Clicked()
{
    // Both columns must match, and a box left empty is not skipped: a chosen department with no
    // post finds only employees whose post is the empty text.
    runQuery(m_config.baseSource,
        employeesWhere({ QStringLiteral("所在部门"), QStringLiteral("岗位名称") },
            { typed(DataCombo1->text()), typed(DataCombo2->text()) }));
}

void QueryScreen::onCommand11Clicked()
{
    runQuery(m_config.baseSource,
        employeesWhere({ QStringLiteral("所学专业"), QStringLiteral("毕业学校") },
            { typed(Text8->text()), typed(Text4->text()) }));
}

// Repeats the last query that succeeded with the values it had then; text typed into the boxes
// since plays no part.
void QueryScreen::onRefreshButtonClicked() { runQuery(m_source, m_query); }

// The detail screen tells nothing itself: a failure is told here, once.
void QueryScreen::onDetailButtonClicked()
{
    const Status shown = m_config.showDetail(Text2->text());
    if (!shown && !shown.description().isEmpty())
        Messages::inform(this, shown.description());
}

void QueryScreen::onCommand2Clicked() { close(); }

void QueryScreen::onPrintButtonClicked()
{
    // The print function gets the remembered condition rather than the boxes, so it works from the
    // query behind the grid even when the boxes have changed. After "取消查询" that condition is
    // empty.
    const Status staged = m_config.print(m_query);
    if (!staged && !staged.description().isEmpty())
        Messages::inform(this, staged.description());
}
