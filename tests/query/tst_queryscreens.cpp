// The query screen design, run on each of its three configurations: the layout, every query
// button against a table of cases, dates that are not dates, failures that keep the rows,
// "取消查询" and "刷新数据", the detail screens, and the plans that keep the queries fast.
#include "BoundView.h"
#include "ComboBox.h"
#include "CurrentEmployeeNo.h"
#include "DataGrid.h"
#include "Form11.h"
#include "Form13.h"
#include "Form4.h"
#include "Form6.h"
#include "Form7.h"
#include "Form8.h"
#include "Form9.h"
#include "MessageRecorder.h"
#include "NavigationBar.h"
#include "RecordSource.h"
#include "Schema.h"
#include "ScreenRegistry.h"
#include "ScreenTest.h"
#include "TestDatabase.h"
#include "TextBox.h"
#include "Twips.h"
#include "Typing.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

// The configuration under test. It travels as a column of the data tables, and expectations that
// differ between the three screens branch on it.
enum class Screen { Form4, Form9, Form13 };

// Shows the screen through its own static function, then asks the registry for the instance that
// call left behind. The result is null if none is registered; layout() checks for that before the
// other tests lean on it.
QueryScreen* openScreen(Screen screen)
{
    switch (screen) {
    case Screen::Form4:
        Form4::showScreen();
        return ScreenRegistry::find<Form4>();
    case Screen::Form9:
        Form9::showScreen();
        return ScreenRegistry::find<Form9>();
    case Screen::Form13:
        Form13::showScreen();
        return ScreenRegistry::find<Form13>();
    }
    // Reached only by a value outside the enumeration, since each case returns.
    return nullptr;
}

// The names serve as data row names or their prefixes, so a failure tells which configuration it
// came from. A screen added here joins every table that loops over this list.
const QList<QPair<const char*, Screen>> kScreens
    = { { "Form4", Screen::Form4 }, { "Form9", Screen::Form9 }, { "Form13", Screen::Form13 } };

// A click on the button with that name, which may differ from screen to screen.
void press(QWidget* screen, const QString& name)
{
    // A real mouse click, so a disabled button would not react. Slots connected directly have run
    // when it returns, which is why callers compare results on the next line.
    QTest::mouseClick(control<QPushButton>(screen, name), Qt::LeftButton);
}

// What a user does to put a text into a box: select all, delete, type or paste.
void fill(QWidget* box, const QString& text)
{
    box->setFocus();
    clearByKeys(box);
    // QString holds UTF-16, so "😀" is two QChars, both surrogates, and takes the paste branch
    // although it is short.
    const bool outsideKeys = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); });
    // Exactly 200 units are still typed and 201 are pasted, which spares the 100000-character
    // cases one key event per character. The cast requires the box to be a QLineEdit; for a combo
    // box callers pass its lineEdit().
    if (text.size() > 200 || outsideKeys) // pasted: a key sends no half of a surrogate pair
        static_cast<QLineEdit*>(box)->insert(text);
    else
        typeText(box, text);
}

// The employee numbers in the grid, top to bottom.
QStringList shownNumbers(QueryScreen* screen)
{
    // Numbers are taken as displayed, in row order, so comparing this list checks the order of the
    // rows and keeps A1 and a1 apart.
    QStringList numbers;
    QAbstractItemModel* model = screen->DataGrid1->model();
    // Looked up by field name because the position of the column differs with the screen's column
    // list.
    const int column = screen->DataGrid1->viewColumn("员工编号");
    for (int row = 0; row < model->rowCount(); ++row)
        numbers << model->index(row, column).data().toString();
    return numbers;
}

// A button of the query panel by what it does, whatever the screen names it.
QString buttonName(const QueryScreenConfig& config, const QString& role)
{
    // Only names shared by all three screens stand here. The button for 姓名 is Command15, Command1
    // or Command4 depending on the screen, so it comes from the configuration.
    static const QHash<QString, QString> common = { { "员工编号", "Command5" }, { "性别", "Command9" },
        { "所在部门", "Command6" }, { "岗位名称", "Command7" }, { "最高学历", "Command8" }, { "出生日期", "Command12" },
        { "到岗时间", "Command13" }, { "部门和岗位", "Command10" }, { "专业和学校", "Command11" } };
    // A role that is not in the table yields an empty name rather than an error, so new roles have
    // to be added above.
    return role == "姓名" ? config.nameButton : common.value(role);
}

// The boxes a button reads, in order.
QList<QWidget*> boxesOf(QueryScreen* s, const QString& role)
{
    // The order is start, then end. The pairs are not consecutive in number: Text3 goes with Text6
    // and Text5 with Text7, and the error messages for "from" and "to" depend on this order.
    if (role == "出生日期")
        return { s->Text3, s->Text6 };
    if (role == "到岗时间")
        return { s->Text5, s->Text7 };
    // The line edits of the combo boxes are returned, so a test can type a value that is not in
    // the list, such as "%" for the department.
    if (role == "部门和岗位")
        return { s->DataCombo1->lineEdit(), s->DataCombo2->lineEdit() };
    if (role == "专业和学校")
        return { s->Text8, s->Text4 };
    // All the buttons with a single field share this one box, so what it means depends on which
    // button is pressed next.
    return { s->Text1 };
}

// The statements a bound view runs for a record source: the count and the largest key, a page
// of keys after a key, then the rows of a page (the values after the source's own are literals).
QStringList viewStatements(const QString& source, const QVariantList& parameters, const Engine& engine, bool server)
{
    // The key, the count and the largest key are worked out by the same function for each engine,
    // so the plans examined belong to the wrapped source and not to a copy of its SQL kept here.
    const RecordSource::Keyed keyed = RecordSource::keyed(source, parameters, engine);
    const char* key = RecordSource::kKeyAlias;
    const QString alias = server ? QStringLiteral(" AS page") : QString(); // the server names every subquery
    // Positions matter: equalitiesNeedNoSorting() takes the page of keys by index 2. With literals
    // for the key bounds, all four statements bind just the source's own parameters. The three
    // arguments are substituted in one pass, so a percent sign inside the source text is not taken
    // for a placeholder.
    return { keyed.count, keyed.largestKey,
        QStringLiteral("SELECT %1 FROM (%2)%3 WHERE %1 > 1 AND %1 <= 1000000 ORDER BY %1 LIMIT 256")
            .arg(key, keyed.text, alias),
        QStringLiteral("SELECT * FROM (%2)%3 WHERE %1 IN (1, 2)").arg(key, keyed.text, alias) };
}

// The steps of a plan that read a whole table: SQLite's SCAN of a table (under its name or an
// alias, not of a subquery's rows already found), the server's sequential scan or an index scan
// with no condition on the index.
QStringList wholeTableReads(const QStringList& plan, bool server)
{
    QStringList reads;
    if (!server) {
        // "SCAN mang" counts, and so does "SCAN mang USING INDEX ...", which walks the whole
        // index. "SCAN (subquery-1)" and "SCAN CONSTANT ROW" are excluded by the lookahead, and
        // "SEARCH mang USING INDEX ..." does not start with SCAN.
        static const QRegularExpression tableScan("^SCAN (?!\\(|CONSTANT ROW)");
        for (const QString& step : plan)
            if (tableScan.match(step).hasMatch())
                reads << step;
        return reads;
    }
    // The pattern is not anchored because nodes are indented and may carry a prefix: "Bitmap Index
    // Scan on ..." matches as an Index Scan and is then judged by its condition like the others.
    static const QRegularExpression scan("(Seq Scan|Index Scan|Index Only Scan) ");
    for (int i = 0; i < plan.size(); ++i) {
        const auto found = scan.match(plan.at(i));
        if (!found.hasMatch())
            continue;
        // The server prints a node's details on the lines below it, and each child node begins
        // with "->". Looking ahead stops there, so the condition of a nested node is not credited
        // to this one.
        bool conditioned = false;
        for (int j = i + 1; j < plan.size() && !plan.at(j).contains("->"); ++j)
            conditioned = conditioned || plan.at(j).trimmed().startsWith("Index Cond:");
        // A sequential scan counts even with a filter, since a filter is applied after reading. An
        // index scan counts only without "Index Cond:", when it walks the index from end to end.
        if (found.captured(1) == "Seq Scan" || !conditioned)
            reads << plan.at(i);
    }
    return reads;
}

} // namespace

// QtTest runs init() and cleanup() around every data row, not just once per function. Each row
// therefore starts from the same six employees and no recorded messages, and a test may insert
// rows or even rename a table without disturbing the next.
class TestQueryScreens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void queries_data();
    void queries();
    void cancelAndRefresh_data();
    void cancelAndRefresh();
    void datesThatAreNoDates_data();
    void datesThatAreNoDates();
    void failingQueryKeepsRowsAndQuery_data();
    void failingQueryKeepsRowsAndQuery();
    void detail_data();
    void detail();
    void printStagesTheGridsEmployees_data();
    void printStagesTheGridsEmployees();
    void plansUseIndexes_data();
    void plansUseIndexes();
    void equalitiesNeedNoSorting_data();
    void equalitiesNeedNoSorting();

private:
    void addScreenColumn();
    void fillFixture();
    // Gives the tests their database through db(); started in init() and finished in cleanup().
    ScreenFixture m_fixture;
    // Collects the messages the screens show, so tests can compare their text and number. Held by
    // pointer so that each data row gets a new recorder with an empty list.
    std::unique_ptr<MessageRecorder> m_messages;
};

void TestQueryScreens::init()
{
    // QVERIFY returns from init() on failure, and QtTest then skips the test function, so no
    // screen is opened without a database.
    QVERIFY(m_fixture.start());
    m_messages = std::make_unique<MessageRecorder>();
    fillFixture();
}

void TestQueryScreens::cleanup()
{
    // The recorder is let go only after the fixture has finished, so it is still in place during
    // the shutdown.
    m_fixture.finish();
    m_messages.reset();
}

// Six employees, a1 entered a second time under A1's number in other letter case (the records of
// either spelling belong to the first, 张三), one with texts that look like SQL or patterns; wage
// and training records for the same numbers, and one for a number no employee has.
void TestQueryScreens::fillFixture()
{
    // These two departments and three posts are what the combo boxes list; layout() counts them.
    // E5's department "%" and post "_" are left out on purpose of the lists, so they can only be
    // typed.
    m_fixture.db().exec("INSERT INTO dep (部门名称) VALUES ('人事科'), ('财务科')");
    m_fixture.db().exec("INSERT INTO func (岗位名称) VALUES ('科长'), ('会计'), ('科员')");
    // {} stores NULL while "" stores an empty text, and the two must stay distinct: the query for
    // an empty subject and school finds D4, not a1, whose fields are NULL. The order of the rows
    // is also the order Form4 and the print staging are expected to show.
    const QList<QVariantList> employees = {
        { "A1", "张三", "男", "人事科", "科长", "本科", "法学", "武汉大学", "1980-01-01", "1997-01-01" },
        { "B2", "李四", "女", "财务科", "会计", "硕士", "会计学", "湖北大学", "1985-06-07", "2000-03-04" },
        { "c3", "王五", "男", "人事科", "科员", "本科", "法学", "北京大学", "1997-01-01", "2010-10-10" },
        { "D4", "", {}, {}, {}, {}, "", "", "1979-12-31", "2000-03-05" },
        { "E5", "' OR 1=1 --", {}, "%", "_", "本科%", "\"", QString::fromUtf8("😀"), {}, {} },
        { "a1", "赵六", "男", "财务科", "会计", "博士", {}, {}, "2001-05-05", "2020-02-02" },
    };
    for (const QVariantList& e : employees)
        QVERIFY(m_fixture.db().exec(
            "INSERT INTO mang (员工编号, 姓名, 性别, 所在部门, 岗位名称, 最高学历, 所学专业, 毕业学校, "
            "出生日期, 到岗时间) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            e));
    // Here a1 comes directly after A1, unlike in the employees above, so the joined screens list
    // A1, a1, B2 where Form4 lists A1, B2 and leaves a1 for last. Z9 makes seven records against
    // six employees.
    for (const char* number : { "A1", "a1", "B2", "c3", "D4", "E5", "Z9" }) {
        QVERIFY(
            m_fixture.db().exec("INSERT INTO gz (员工编号, 底薪, 计发时间) VALUES (?, 1000, '2026-05')", { number }));
        QVERIFY(m_fixture.db().exec("INSERT INTO zgjl (员工编号, 培训地点) VALUES (?, '市委党校')", { number }));
    }
}

void TestQueryScreens::addScreenColumn() { QTest::addColumn<Screen>("screen"); }

// Also supplies the rows for cancelAndRefresh and failingQueryKeepsRowsAndQuery, so a change here
// changes three tests.
void TestQueryScreens::layout_data()
{
    addScreenColumn();
    for (const auto& [name, screen] : kScreens)
        QTest::newRow(name) << screen;
}

void TestQueryScreens::layout()
{
    QFETCH(Screen, screen);
    QueryScreen* s = openScreen(screen);
    QVERIFY(s && s->isVisible());
    // Checks the model's consistency as it emits its signals and reports trouble as a QtTest
    // failure. It works only while this local object lives, hence its creation before anything
    // else touches the model.
    QAbstractItemModelTester tester(s->Adodc1, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QueryScreenConfig& config = s->config();
    QCOMPARE(s->windowTitle(), config.caption);
    QCOMPARE(s->size(), QSize(twipsToPixels(config.widthTwips), twipsToPixels(config.heightTwips)));

    QStringList headings;
    QHeaderView* header = s->DataGrid1->horizontalHeader();
    // Walks the columns in the order they are seen, because a header can show them in another
    // order than the model's, and leaves out hidden ones, which the configuration does not list.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!s->DataGrid1->isColumnHidden(logical))
            headings << s->DataGrid1->model()->headerData(logical, Qt::Horizontal).toString();
    }
    QCOMPARE(headings, config.gridColumns);
    // The line above compares the screen with its own configuration; the plain numbers here also
    // catch a column dropped from both.
    QCOMPARE(headings.size(), screen == Screen::Form4 ? 16 : screen == Screen::Form9 ? 13 : 9);
    // Form4 shows the six employees. The other two show seven records, Z9's among them, so a
    // record without an employee is not lost in the join.
    QCOMPARE(s->Adodc1->rows(), screen == Screen::Form4 ? 6 : 7);
    QCOMPARE(s->Adodc1->currentRow(), 0);
    // An invisible box that follows the current row's employee number. The later tests read it to
    // learn which employee the screen regards as chosen.
    QVERIFY(!s->Text2->isVisible());
    QCOMPARE(s->Text2->text(), QString("A1"));

    QCOMPARE(s->heading->isVisible(), screen != Screen::Form13);
    QCOMPARE(s->heading->text(), QString("请填入查询条件:"));
    QVERIFY(s->heading->font().bold());
    // Form4 starts with empty date boxes, the other two with a ready range from 1/1/1980 to
    // 1/1/1997, the same for birth and joining dates.
    const QString start = screen == Screen::Form4 ? QString() : QString("1/1/1980");
    const QString end = screen == Screen::Form4 ? QString() : QString("1/1/1997");
    QCOMPARE(s->Text3->text(), start);
    QCOMPARE(s->Text5->text(), start);
    QCOMPARE(s->Text6->text(), end);
    QCOMPARE(s->Text7->text(), end);
    // Text2 is not in this list because nobody types into it. The boxes must take at least 100000
    // characters, or the very long texts in the query and date tests would be cut before they
    // reach the query.
    for (TextBox* box : { s->Text1, s->Text3, s->Text4, s->Text5, s->Text6, s->Text7, s->Text8 }) {
        QCOMPARE(box->byteLimit(), 0);
        QVERIFY(box->maxLength() >= 100000);
        QVERIFY(!box->accessibleName().isEmpty());
    }
    QCOMPARE(s->Text3->accessibleName(), QString("出生日期："));
    QCOMPARE(s->DataCombo1->count(), 2);
    QCOMPARE(s->DataCombo2->count(), 3);
    QCOMPARE(s->DataCombo1->text(), QString());
    QCOMPARE(s->navigation->caption(), QString("浏览"));

    // Captions are checked against names because the tests below press buttons by name. Where the
    // name varies, it is taken from the configuration.
    const QList<QPair<QString, QString>> buttons = { { "Command5", "查询员工编号" }, { config.nameButton, "查询姓名" },
        { "Command9", "查询性别" }, { "Command6", "查询所在部门" }, { "Command7", "查询岗位" },
        { "Command8", "查询学历" }, { "Command12", "查询出生日期" }, { "Command13", "查询到岗时间" },
        { "Command14", "取消查询" }, { "Command10", "组合查询部门和岗位" }, { "Command11", "组合查询专业和学校" },
        { config.refreshButton, "刷新数据" }, { config.detailButton, "查看详细信息" }, { "Command2", "关闭" } };
    for (const auto& [name, caption] : buttons)
        QCOMPARE(control<QPushButton>(s, name)->text(), caption);
    // The configuration's names are pinned to literals, since looking a button up by a configured
    // name cannot show that the name itself changed. One name means different things: Command1
    // opens the details on Form4, queries the name on Form9 and refreshes on Form13.
    const QStringList named = { config.nameButton, config.refreshButton, config.detailButton };
    const QStringList expectedNames = screen == Screen::Form4 ? QStringList { "Command15", "Command4", "Command1" }
        : screen == Screen::Form9                             ? QStringList { "Command1", "Command4", "Command3" }
                                                              : QStringList { "Command4", "Command1", "Command3" };
    QCOMPARE(named, expectedNames);
    // Only Form4 prints. Its Command3 is the print button, while Command3 on the other two opens
    // the details.
    QCOMPARE(s->printButton != nullptr, screen == Screen::Form4);
    if (s->printButton) {
        QCOMPARE(s->printButton->objectName(), QString("Command3"));
        QCOMPARE(s->printButton->text(), QString("打印/导出"));
    }
    // "取消查询" stands beside the two date rows, as tall as both.
    QVERIFY(s->Command14->height() > s->Command12->height() * 3 / 2);
    QVERIFY(s->Command14->geometry().top() <= s->Command12->geometry().top());
    QVERIFY(s->Command14->geometry().bottom() >= s->Command13->geometry().bottom());

    // Closing has to be the last step, as the checks above need a visible screen.
    press(s, "Command2");
    QVERIFY(!s->isVisible());
}

// Crosses one list of cases with the three screens. Two expectations are kept per case because
// Form4 lists employees and the others list records, which differ in number and order.
void TestQueryScreens::queries_data()
{
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("employees"); // what Form4 finds
    QTest::addColumn<QStringList>("records"); // what Form9 and Form13 find
    // values holds one text for each box in the order boxesOf() gives them, so a case for a pair
    // of boxes needs exactly two.
    struct Case {
        const char* name;
        QString button;
        QStringList values;
        QStringList employees;
        QStringList records;
    };
    const QString longText(100000, 'x');
    // Numbers match in any letter case but are not trimmed; other texts match whole and literally,
    // so "本科" does not find "本科%". For 张三 the joined screens give A1 and a1, as both records
    // belong to the first employee, and for 赵六 nothing. Date ranges include both ends: 1/1/1980 to
    // 1/1/1997 takes in A1 and c3, born on those days, and leaves out D4, born on 1979-12-31.
    // Swapped ends give the same rows.
    const QList<Case> cases = {
        { "number in other case", "员工编号", { "a1" }, { "A1", "a1" }, { "A1", "a1" } },
        { "number C3", "员工编号", { "C3" }, { "c3" }, { "c3" } },
        { "number with blank", "员工编号", { "A1 " }, {}, {} },
        { "name", "姓名", { "张三" }, { "A1" }, { "A1", "a1" } },
        { "name of a second row with a number", "姓名", { "赵六" }, { "a1" }, {} },
        { "name empty", "姓名", { "" }, { "D4" }, { "D4" } },
        { "name part", "姓名", { "张" }, {}, {} },
        { "name like SQL", "姓名", { "' OR 1=1 --" }, { "E5" }, { "E5" } },
        { "sex", "性别", { "男" }, { "A1", "c3", "a1" }, { "A1", "a1", "c3" } },
        { "department", "所在部门", { "人事科" }, { "A1", "c3" }, { "A1", "a1", "c3" } },
        { "department percent", "所在部门", { "%" }, { "E5" }, { "E5" } },
        { "post underscore", "岗位名称", { "_" }, { "E5" }, { "E5" } },
        { "post", "岗位名称", { "科长" }, { "A1" }, { "A1", "a1" } },
        { "education", "最高学历", { "本科" }, { "A1", "c3" }, { "A1", "a1", "c3" } },
        { "education with percent", "最高学历", { "本科%" }, { "E5" }, { "E5" } },
        { "education very long", "最高学历", { longText }, {}, {} },
        { "birth m/d/y", "出生日期", { "1/1/1980", "1/1/1997" }, { "A1", "B2", "c3" }, { "A1", "a1", "B2", "c3" } },
        { "birth swapped", "出生日期", { "1/1/1997", "1/1/1980" }, { "A1", "B2", "c3" }, { "A1", "a1", "B2", "c3" } },
        { "birth one day", "出生日期", { "1985-06-07", "06/07/1985" }, { "B2" }, { "B2" } },
        { "joined y-m-d", "到岗时间", { "1997-01-01", "2000-03-04" }, { "A1", "B2" }, { "A1", "a1", "B2" } },
        { "joined short y-m-d", "到岗时间", { "2000-3-5", "3/5/2000" }, { "D4" }, { "D4" } },
        { "department and post", "部门和岗位", { "人事科", "科长" }, { "A1" }, { "A1", "a1" } },
        { "department and post of a second row", "部门和岗位", { "财务科", "会计" }, { "B2", "a1" }, { "B2" } },
        { "typed department", "部门和岗位", { "%", "_" }, { "E5" }, { "E5" } },
        { "subject and school", "专业和学校", { "法学", "北京大学" }, { "c3" }, { "c3" } },
        { "quote and outside GBK", "专业和学校", { "\"", QString::fromUtf8("😀") }, { "E5" }, { "E5" } },
        { "subject and school empty", "专业和学校", { "", "" }, { "D4" }, { "D4" } },
    };
    for (const auto& [name, screen] : kScreens)
        for (const Case& c : cases)
            QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(name, c.name)))
                << screen << c.button << c.values << c.employees << c.records;
}

void TestQueryScreens::queries()
{
    QFETCH(Screen, screen);
    QFETCH(QString, button);
    QFETCH(QStringList, values);
    QFETCH(QStringList, employees);
    QFETCH(QStringList, records);
    QueryScreen* s = openScreen(screen);
    QAbstractItemModelTester tester(s->Adodc1, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QList<QWidget*> boxes = boxesOf(s, button);
    // fill() clears each box first, which matters on Form9 and Form13, where the date boxes start
    // with a range in them.
    for (int i = 0; i < boxes.size(); ++i)
        fill(boxes.at(i), values.at(i));
    press(s, buttonName(s->config(), button));

    QVERIFY2(m_messages->shown.isEmpty(), qPrintable(m_messages->lastText()));
    const QStringList expected = screen == Screen::Form4 ? employees : records;
    QCOMPARE(shownNumbers(s), expected);
    // Holds for an empty result too: the current row is then still 0, and the number beside it is
    // empty, because value(0) of an empty list is an empty string.
    QCOMPARE(s->Adodc1->currentRow(), 0);
    QCOMPARE(s->Text2->text(), expected.value(0));
    // An empty box is a condition like any other. The query for an empty name looks for empty
    // names and does not fall back to all rows.
    QVERIFY(!s->currentQuery().selectsAll());
    for (int i = 0; i < boxes.size(); ++i) // the boxes keep what was typed
        QCOMPARE(static_cast<QLineEdit*>(boxes.at(i))->text(), values.at(i));
    // Counted after every case, including the text that looks like SQL, which must reach the
    // database as a value.
    QCOMPARE(m_fixture.db().scalar("SELECT count(*) FROM mang").toInt(), 6); // nothing changed
}

void TestQueryScreens::cancelAndRefresh_data() { layout_data(); }

void TestQueryScreens::cancelAndRefresh()
{
    QFETCH(Screen, screen);
    QueryScreen* s = openScreen(screen);
    fill(s->Text1, "张三");
    press(s, s->config().nameButton);
    const QStringList before = shownNumbers(s);
    // 张三 is one employee on Form4, but two records on the joined screens, those of A1 and a1.
    QCOMPARE(before.size(), screen == Screen::Form4 ? 1 : 2);

    // Stored elsewhere meanwhile: another 张三, and a record of A1 each.
    m_fixture.db().exec("INSERT INTO mang (员工编号, 姓名) VALUES ('F6', '张三')");
    m_fixture.db().exec("INSERT INTO gz (员工编号) VALUES ('F6')");
    m_fixture.db().exec("INSERT INTO zgjl (员工编号) VALUES ('F6')");
    m_fixture.db().exec("INSERT INTO mang (员工编号, 姓名) VALUES ('G7', '李四')");
    fill(s->Text1, "李四"); // typed but not asked for
    press(s, s->config().refreshButton);
    // Refreshing repeats the last query run, for 张三, and so adds F6. Had it read the box, the rows
    // for 李四 would have come instead: B2, and on Form4 also G7.
    QCOMPARE(shownNumbers(s), before + QStringList { "F6" });
    QCOMPARE(s->currentQuery().parameters, QVariantList { "张三" });

    press(s, "Command14");
    QVERIFY(s->currentQuery().selectsAll());
    QCOMPARE(s->Adodc1->recordSource(), s->config().allRowsSource);
    // Both sums come to 8 by different ways: on Form4 six employees plus F6 and G7, on the others
    // seven records plus F6's, since G7 was given no record.
    QCOMPARE(s->Adodc1->rows(), screen == Screen::Form4 ? 8 : 8);
    QCOMPARE(s->Adodc1->currentRow(), 0);
    // Cancelling drops the condition but leaves the text in the box.
    QCOMPARE(s->Text1->text(), QString("李四"));
    QVERIFY(m_messages->shown.isEmpty());
}

// box is the position in boxesOf(): 0 for the start of the range, 1 for its end. The message is
// compared whole, so it must name the field, the end concerned and the text entered.
void TestQueryScreens::datesThatAreNoDates_data()
{
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Every refusal ends with this same hint, whether the box was empty or held something that is
    // no date.
    const QString how = "请按 月/日/年（如 1/1/1980）或 年-月-日（如 1980-01-01）填写日期。";
    for (const auto& entry : kScreens) {
        // clang 14 (the sanitizer build) cannot capture structured bindings in a lambda
        const auto& name = entry.first;
        const auto& screen = entry.second;
        const auto row
            = [&](const char* what, const QString& button, int box, const QString& text, const QString& message) {
                  QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(name, what)))
                      << screen << button << box << text << message;
              };
        row("empty from", "出生日期", 0, "", "出生日期的起始日期是空的。" + how);
        row("empty to", "到岗时间", 1, "", "到岗时间的截止日期是空的。" + how);
        row("words", "出生日期", 1, "昨天", "出生日期的截止日期“昨天”不是日期。" + how);
        row("no such day", "到岗时间", 0, "2/30/1990", "到岗时间的起始日期“2/30/1990”不是日期。" + how);
        row("month 13", "出生日期", 0, "1980-13-01", "出生日期的起始日期“1980-13-01”不是日期。" + how);
        row("two-digit year", "出生日期", 0, "1/1/80", "出生日期的起始日期“1/1/80”不是日期。" + how);
        row("SQL", "到岗时间", 1, "' OR 1=1 --", "到岗时间的截止日期“' OR 1=1 --”不是日期。" + how);
        // The message quotes only the first 40 characters and an ellipsis, so 100000 digits cannot
        // blow up the message box; the entry itself stays whole in its box.
        row("very long", "出生日期", 0, QString(100000, '9'),
            "出生日期的起始日期“" + QString(40, '9') + "…”不是日期。" + how);
    }
}

void TestQueryScreens::datesThatAreNoDates()
{
    QFETCH(Screen, screen);
    QFETCH(QString, button);
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QueryScreen* s = openScreen(screen);
    // A query that succeeds comes first, so there are rows and a condition that the refused one
    // could spoil.
    fill(s->Text1, "张三");
    press(s, s->config().nameButton);
    const QStringList before = shownNumbers(s);
    const QueryCondition query = s->currentQuery();

    const QList<QWidget*> boxes = boxesOf(s, button);
    // Both boxes get valid dates before one is overwritten, so just one box is at fault and
    // exactly one message is expected.
    fill(boxes.at(0), "1/1/1900");
    fill(boxes.at(1), "2099-12-31");
    fill(boxes.at(box), text);
    press(s, buttonName(s->config(), button));
    QCOMPARE(m_messages->texts(), QStringList { message });
    QCOMPARE(shownNumbers(s), before);
    // The refused query must not replace the stored one. Otherwise the grid would look right until
    // the next refresh, which is why the refresh below is compared as well.
    QCOMPARE(s->currentQuery().where, query.where);
    QCOMPARE(s->currentQuery().parameters, query.parameters);
    QCOMPARE(static_cast<QLineEdit*>(boxes.at(box))->text(), text);
    press(s, s->config().refreshButton);
    QCOMPARE(shownNumbers(s), before);

    // The screen goes on: the next query runs.
    fill(boxes.at(box), box == 0 ? "1/1/1900" : "2099-12-31");
    press(s, buttonName(s->config(), button));
    // Still the one message from before, so the corrected dates were accepted without a new one.
    QCOMPARE(m_messages->shown.size(), 1);
    // The same 5 on every screen: six employees less E5, or seven records less E5's and Z9's.
    QCOMPARE(s->Adodc1->rows(), 5); // every row with a date: E5 has none, Z9 no employee
}

void TestQueryScreens::failingQueryKeepsRowsAndQuery_data() { layout_data(); }

void TestQueryScreens::failingQueryKeepsRowsAndQuery()
{
    QFETCH(Screen, screen);
    QueryScreen* s = openScreen(screen);
    fill(s->Text1, "男");
    press(s, "Command9");
    const QStringList before = shownNumbers(s);
    // Renaming the table makes the database itself refuse the next statement, a failure that comes
    // after the input has been accepted, unlike a wrong date.
    QVERIFY(m_fixture.db().exec("ALTER TABLE mang RENAME TO mang_moved"));
    fill(s->Text1, "本科");
    press(s, "Command8");
    QCOMPARE(m_messages->shown.size(), 1);
    // The first line is the screen's own text; what follows it must name the table concerned, as
    // checked next.
    QVERIFY2(m_messages->lastText().startsWith("查询未能执行，表格仍是上一次查询的结果。\n"),
        qPrintable(m_messages->lastText()));
    QVERIFY2(m_messages->lastText().contains("mang"), qPrintable(m_messages->lastText()));
    QCOMPARE(shownNumbers(s), before);
    // The condition kept is the one that produced the rows on show, 男, although 本科 was asked for
    // last.
    QCOMPARE(s->currentQuery().parameters, QVariantList { "男" });
    // Refreshing fails on the same table and adds a second message, and it too must leave the rows
    // in place.
    press(s, s->config().refreshButton);
    QCOMPARE(m_messages->shown.size(), 2);
    QCOMPARE(shownNumbers(s), before);
    QVERIFY(s->isVisible());
}

// number is the employee expected in the detail screen, empty when the query finds nobody.
void TestQueryScreens::detail_data()
{
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("number");
    for (const auto& [name, screen] : kScreens) {
        QTest::newRow(qPrintable(QStringLiteral("%1: second row").arg(name))) << screen << "李四"
                                                                              << "B2";
        QTest::newRow(qPrintable(QStringLiteral("%1: a number in two spellings").arg(name))) << screen << "张三"
                                                                                             << "A1";
        QTest::newRow(qPrintable(QStringLiteral("%1: nothing found").arg(name))) << screen << "无此人"
                                                                                 << "";
    }
}

void TestQueryScreens::detail()
{
    QFETCH(Screen, screen);
    QFETCH(QString, name);
    QFETCH(QString, number);
    QueryScreen* s = openScreen(screen);
    // The row is chosen in the grid first, as a user does, then the query narrows it.
    const QModelIndex second = s->DataGrid1->model()->index(1, s->DataGrid1->viewColumn("姓名"));
    QTest::mouseClick(s->DataGrid1->viewport(), Qt::LeftButton, {}, s->DataGrid1->visualRect(second).center());
    // The click has moved the current row away from the first. The query then has to bring it back
    // to the first row found, or the details would be those of the earlier choice.
    QCOMPARE(s->Adodc1->currentRow(), 1);
    fill(s->Text1, name);
    press(s, s->config().nameButton);
    QCOMPARE(s->Text2->text(), number);
    press(s, s->config().detailButton);
    QVERIFY2(m_messages->shown.isEmpty(), qPrintable(m_messages->lastText()));

    // Each configuration opens a different screen: Form8 shows the employee, Form7 the wage
    // records and Form11 the training records. With an empty number all three still open, without
    // data.
    switch (screen) {
    case Screen::Form4: {
        Form8* view = ScreenRegistry::find<Form8>();
        QVERIFY(view && view->isVisible());
        QCOMPARE(control<TextBox>(view, "Text1")->text(), number);
        QCOMPARE(control<TextBox>(view, "Text2")->text(), number.isEmpty() ? QString() : name);
        break;
    }
    case Screen::Form9: {
        Form7* form = ScreenRegistry::find<Form7>();
        QVERIFY(form && form->isVisible());
        // Every wage record of the employee, whatever the letter case of its number.
        QCOMPARE(form->Adodc1->rows(), number == "A1" ? 2 : number.isEmpty() ? 0 : 1);
        QCOMPARE(form->Text1->text(), number);
        break;
    }
    case Screen::Form13: {
        Form11* form = ScreenRegistry::find<Form11>();
        QVERIFY(form && form->isVisible());
        // Form11's employee is also held outside the screens, in CurrentEmployeeNo, so that value
        // is checked along with what the form shows.
        QCOMPARE(CurrentEmployeeNo::value(), number);
        // The employee's training records, whatever the letter case of their number.
        auto* records = control<BoundView>(form, "Adodc1");
        QCOMPARE(records->rows(), number == "A1" ? 2 : number.isEmpty() ? 0 : 1);
        auto* employee = control<BoundView>(form, "Adodc3");
        QCOMPARE(employee->currentText("员工编号"), number);
        QCOMPARE(employee->currentText("姓名"), number.isEmpty() ? QString() : name);
        break;
    }
    }
}

void TestQueryScreens::printStagesTheGridsEmployees_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("staged");
    // In the order the employees were entered, which is not alphabetical: a1 comes last. Staging
    // has to keep it.
    const QStringList everyone = { "A1", "B2", "c3", "D4", "E5", "a1" };
    QTest::newRow("before any query") << ""
                                      << "" << everyone;
    QTest::newRow("a name") << "Command15"
                            << "张三" << QStringList { "A1" };
    QTest::newRow("a number in two spellings") << "Command5"
                                               << "a1" << QStringList { "A1", "a1" };
    QTest::newRow("like SQL") << "Command15"
                              << "' OR 1=1 --" << QStringList { "E5" };
    QTest::newRow("a date range") << "Command12"
                                  << "" << QStringList { "A1", "B2", "c3" };
    QTest::newRow("nothing found") << "Command15"
                                   << "无此人" << QStringList {};
    QTest::newRow("after 取消查询") << "Command14"
                                    << "" << everyone;
}

// What the grid shows is what is staged, read again from mang; staging twice keeps the second.
void TestQueryScreens::printStagesTheGridsEmployees()
{
    QFETCH(QString, button);
    QFETCH(QString, value);
    QFETCH(QStringList, staged);
    // A leftover from an earlier printing. It must be gone after staging, even when nothing is
    // found and nothing takes its place.
    QVERIFY(m_fixture.db().exec("INSERT INTO query (员工编号) VALUES ('OLD')"));
    QueryScreen* s = openScreen(Screen::Form4);
    QVERIFY(s->printButton && s->printButton->isEnabled());
    // A first query for 男 gives the button something to replace. The date boxes are filled in
    // every case, but only Command12 reads them, so the date case can leave value empty.
    if (!button.isEmpty()) {
        fill(s->Text1, "男");
        press(s, "Command9");
        fill(s->Text1, value);
        fill(s->Text3, "1/1/1980");
        fill(s->Text6, "1/1/1997");
        press(s, button);
    }
    QCOMPARE(shownNumbers(s), staged);
    // The second round presses the button with the table already filled; rows appended instead of
    // replaced would show up as doubles.
    for (int round = 0; round < 2; ++round) {
        press(s, "Command3");
        QVERIFY2(m_messages->shown.isEmpty(), qPrintable(m_messages->lastText()));
        QStringList inQuery;
        for (const QVariantList& row : m_fixture.db().rows("SELECT 员工编号 FROM query ORDER BY rowid"))
            inQuery << row.first().toString();
        QCOMPARE(inQuery, staged);
        QVERIFY(ScreenRegistry::find<Form6>() && ScreenRegistry::find<Form6>()->isVisible());
    }
    // Every column as mang stores it.
    QStringList columns;
    // Names are quoted by the database object, so one statement serves whichever engine is
    // running.
    for (const QString& c : m_fixture.db().columnsOf("query"))
        columns << m_fixture.db().quoted(c);
    QCOMPARE(columns.size(), 16);
    // EXCEPT leaves the staged rows that have no equal in mang over all 16 columns and treats two
    // NULLs as equal, so 0 means that even empty fields were copied as they are.
    QCOMPARE(m_fixture.db()
                 .scalar(QStringLiteral("SELECT count(*) FROM (SELECT %1 FROM query EXCEPT SELECT %1 FROM mang) AS d")
                             .arg(columns.join(", ")))
                 .toInt(),
        0);
}

void TestQueryScreens::plansUseIndexes_data()
{
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<QString>("button");
    for (const auto& [name, screen] : kScreens)
        for (const char* button : { "员工编号", "姓名", "性别", "所在部门", "岗位名称", "最高学历", "出生日期",
                 "到岗时间", "部门和岗位", "专业和学校" })
            QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(name, button))) << screen << QString(button);
}

// No condition reads a whole table: neither the keys nor a page of rows.
void TestQueryScreens::plansUseIndexes()
{
    QFETCH(Screen, screen);
    QFETCH(QString, button);
    QueryScreen* s = openScreen(screen);
    const QList<QWidget*> boxes = boxesOf(s, button);
    // A date button refuses "x" with a message and runs no query, so those boxes get a real date.
    // The texts need not match any row, since only the plan is examined.
    for (int i = 0; i < boxes.size(); ++i)
        fill(boxes.at(i), button.contains("日期") || button.contains("时间") ? "1/1/1980" : "x");
    press(s, buttonName(s->config(), button));
    QVERIFY(m_messages->shown.isEmpty());
    // Without this check, a query that did not run would leave the statement for all rows in
    // place, and the plans below would be those of the wrong source.
    QVERIFY(!s->currentQuery().selectsAll());
    const bool server = m_fixture.db().onServer();
    const QStringList statements
        = viewStatements(s->Adodc1->recordSource(), s->Adodc1->parameters(), m_fixture.db().engine(), server);
    for (const QString& statement : statements) {
        const QStringList plan = m_fixture.db().plan(statement, s->Adodc1->parameters());
        // An empty plan contains no table scan and would pass the next check without proving
        // anything.
        QVERIFY(!plan.isEmpty());
        const QString shown = statement + "\n" + plan.join('\n');
        QVERIFY2(wholeTableReads(plan, server).isEmpty(), qPrintable(shown));
        // Beyond the absence of full reads, an index has to be named: SQLite writes "USING INDEX"
        // and the like, the server "Index Cond".
        QVERIFY2(plan.join('\n').contains(server ? "Index Cond" : "USING"), qPrintable(shown));
    }
}

// The two date buttons are left out because their conditions are ranges, and an index on a date
// hands its rows over by date, not by key.
void TestQueryScreens::equalitiesNeedNoSorting_data()
{
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<QString>("button");
    // On the joined screens a condition on the employee other than the number is a list of
    // employees, whose records an index cannot give in key order.
    for (const char* button :
        { "员工编号", "姓名", "性别", "所在部门", "岗位名称", "最高学历", "部门和岗位", "专业和学校" })
        QTest::newRow(qPrintable(QStringLiteral("Form4: %1").arg(button))) << Screen::Form4 << QString(button);
    QTest::newRow("Form9: 员工编号") << Screen::Form9 << QStringLiteral("员工编号");
    QTest::newRow("Form13: 员工编号") << Screen::Form13 << QStringLiteral("员工编号");
}

// The rows equal to a button's fields come out of an index in key order: neither the first page
// of rows nor a page of keys is sorted. (Each test has a database of its own.)
void TestQueryScreens::equalitiesNeedNoSorting()
{
    QFETCH(Screen, screen);
    QFETCH(QString, button);
    QueryScreen* s = openScreen(screen);
    for (QWidget* box : boxesOf(s, button))
        fill(box, "x");
    press(s, buttonName(s->config(), button));
    QVERIFY(m_messages->shown.isEmpty());
    const bool server = m_fixture.db().onServer();
    const Engine& engine = m_fixture.db().engine();
    // Taken apart here as well because the first page has a statement of its own, firstPageByKeys,
    // which viewStatements() does not return.
    const RecordSource::Keyed keyed = RecordSource::keyed(s->Adodc1->recordSource(), s->Adodc1->parameters(), engine);
    const QString alias = server ? QStringLiteral(" AS page") : QString();
    // The first page of rows carries no ORDER BY in the outer statement, so a sort in its plan
    // would come from the source itself.
    QStringList statements = { QStringLiteral("SELECT * FROM (%1)%2 LIMIT 256").arg(keyed.text, alias),
        viewStatements(s->Adodc1->recordSource(), s->Adodc1->parameters(), engine, server).at(2) };
    // The server sorts a few rows rather than read them through an index unless told not to.
    if (server)
        QVERIFY(m_fixture.db().exec("SET enable_sort = off"));
    // One list of parameters for each statement, index by index; whatever is added to one list
    // below has to be added to the other.
    QList<QVariantList> values(statements.size(), s->Adodc1->parameters());
    if (!keyed.firstPageByKeys.isEmpty()) { // what a table's first page is read by
        statements << keyed.firstPageByKeys;
        // This statement contains the source's condition twice with the page size between: a
        // source with the single value p is bound as p, 256, p.
        values << s->Adodc1->parameters() + QVariantList { 256 } + s->Adodc1->parameters();
    }
    for (int i = 0; i < statements.size(); ++i) {
        const QString plan = m_fixture.db().plan(statements.at(i), values.at(i)).join('\n');
        QVERIFY2(!plan.isEmpty(), qPrintable(statements.at(i)));
        // "TEMP B-TREE" is how SQLite's plan reports a sort that no index could spare; the server
        // names a Sort node.
        QVERIFY2(!plan.contains(server ? "Sort" : "TEMP B-TREE"), qPrintable(statements.at(i) + "\n" + plan));
    }
    // Only Form4's source offers a first page by keys. Checking it here keeps the branch above
    // from being skipped unnoticed on Form4.
    QCOMPARE(keyed.firstPageByKeys.isEmpty(), screen != Screen::Form4);
}

// Builds the application object the widgets need and runs the class's slots. The generated file
// included after it supplies the meta-object code, as the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(TestQueryScreens)
#include "tst_queryscreens.moc"
