// Employee record form: adding, the activation defaults, the number checks, refused stores,
// leaving a row and deleting, driven through the form's widgets.
#include "BoundView.h"
#include "ComboBox.h"
#include "Form2.h"
#include "MessageRecorder.h"
#include "NavigationBar.h"
#include "ScreenRegistry.h"
#include "ScreenTest.h"
#include "TestDatabase.h"
#include "TextArea.h"
#include "TextBox.h"
#include "Typing.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

QToolButton* navigation(QWidget* form, const char* which)
{
    return control<NavigationBar>(form, "Adodc1")->findChild<QToolButton*>(QString::fromLatin1(which));
}
BoundView* adodc1(QWidget* form) { return control<BoundView>(form, "Adodc1"); }

bool activate(QWidget* window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// Makes another window active, so that the form's next activation is a new one.
bool activateElsewhere()
{
    static QWidget* other = nullptr;
    if (!other) {
        other = new QWidget;
        other->setWindowTitle("other");
    }
    other->show();
    return activate(other);
}

} // namespace

class TestForm2 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void addingStoresTheRowAndStartsANewOne();
    void defaultsAreNotStoredByAMove();
    void saveStoresTheDefaults();
    void recordChangedElsewhereSaysWhatToDo();
    void newEmployeeWhileOpenLeavesStoredRowAlone();
    void employeeNumberChecks_data();
    void employeeNumberChecks();
    void boxesTakeTheirLimits();
    void hostileTextIsStoredAsTextWithinLimit();
    void refusedStoreKeepsTheInput_data();
    void refusedStoreKeepsTheInput();
    void leavingARowWithABadNumberIsBlocked_data();
    void leavingARowWithABadNumberIsBlocked();
    void deleteRemovesTheRowAtOnce();
    void refusedMoveKeepsTheDefaults();
    void comingBackFromAnotherProgramFillsNothing();
    void saveAfterDeleteGoesOnToANewRow_data();
    void saveAfterDeleteGoesOnToANewRow();
    void newEmployeeKeepsTheDefaultsShown_data();
    void newEmployeeKeepsTheDefaultsShown();
    void comboBoxesAreAnnouncedByTheirLabels();
    void employeeDeletedElsewhereIsAskedAboutOnce_data();
    void employeeDeletedElsewhereIsAskedAboutOnce();

private:
    Form2* openForNewEmployee();
    ScreenFixture m_fixture;
};

void TestForm2::init() { QVERIFY(m_fixture.start()); }

void TestForm2::cleanup() { m_fixture.finish(); }

Form2* TestForm2::openForNewEmployee()
{
    Form2::showForNewEmployee();
    Form2* form = ScreenRegistry::find<Form2>();
    if (form && !activate(form))
        return nullptr;
    return form;
}

void TestForm2::addingStoresTheRowAndStartsANewOne()
{
    m_fixture.db().exec("INSERT INTO dep (部门名称) VALUES ('人事科'), ('财务科')");
    MessageRecorder rec;
    Form2* form = openForNewEmployee();
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QString("人事信息表"));
    QCOMPARE(box(form, "Text3")->text(), QString("1990-01-01"));
    QCOMPARE(box(form, "Text5")->text(), QString("1990-01-01"));
    QCOMPARE(combo(form, "Combo1")->text(), QString("男"));
    QCOMPARE(combo(form, "Combo4")->text(), QString("大专"));

    QTest::keyClicks(box(form, "Text1"), "E001");
    typeText(box(form, "Text2"), "张三");
    ComboBox* department = combo(form, "DataCombo1");
    QCOMPARE(department->count(), 2);
    department->setCurrentIndex(department->findText("财务科"));
    typeText(control<QWidget>(form, "Text12"), "第一行");
    click(form, "Command4");

    QVERIFY(rec.shown.isEmpty());
    const auto rows
        = m_fixture.db().rows("SELECT 员工编号, 姓名, 性别, 所在部门, 最高学历, 出生日期, 到岗时间, 备注 FROM mang");
    QCOMPARE(rows.size(), 1);
    QCOMPARE(
        rows.first(), (QVariantList { "E001", "张三", "男", "财务科", "大专", "1990-01-01", "1990-01-01", "第一行" }));
    // A new empty row, and no defaults until the window is activated anew.
    QVERIFY(adodc1(form)->isNewRow(adodc1(form)->currentRow()));
    QCOMPARE(box(form, "Text1")->text(), QString());
    QCOMPARE(box(form, "Text2")->text(), QString());
    QCOMPARE(box(form, "Text3")->text(), QString());
    QVERIFY(activateElsewhere());
    QVERIFY(activate(form));
    QCOMPARE(box(form, "Text3")->text(), QString("1990-01-01"));
    QCOMPARE(combo(form, "Combo1")->text(), QString("男"));
}

void TestForm2::defaultsAreNotStoredByAMove()
{
    m_fixture.db().addEmployee("A1", "张三");
    m_fixture.db().addEmployee("A2", "李四");
    MessageRecorder rec;
    Form2* form = ScreenRegistry::show<Form2>();
    QVERIFY(activate(form));
    QCOMPARE(box(form, "Text1")->text(), QString("A1"));
    QCOMPARE(box(form, "Text3")->text(), QString("1990-01-01"));
    QCOMPARE(combo(form, "Combo4")->text(), QString("大专"));
    QTest::keyClicks(box(form, "Text4"), "History");

    QTest::mouseClick(navigation(form, "next"), Qt::LeftButton);
    QCOMPARE(box(form, "Text1")->text(), QString("A2"));
    const auto a1 = m_fixture.db().rows(
        "SELECT 所学专业, ifnull(出生日期, 'null'), ifnull(到岗时间, 'null'), ifnull(性别, 'null'), "
        "ifnull(最高学历, 'null') FROM mang WHERE 员工编号 = 'A1'");
    QCOMPARE(a1.first(), (QVariantList { "History", "null", "null", "null", "null" }));

    // A new row holding only the defaults goes when the user moves away.
    QVERIFY(activateElsewhere()); // the main window, whose menu the user chooses from
    Form2::showForNewEmployee();
    QVERIFY(activate(form));
    QCOMPARE(box(form, "Text3")->text(), QString("1990-01-01"));
    QTest::mouseClick(navigation(form, "first"), Qt::LeftButton);
    QCOMPARE(box(form, "Text1")->text(), QString("A1"));
    QCOMPARE(adodc1(form)->rows(), 2);
    QCOMPARE(m_fixture.db().scalar("SELECT count(*) FROM mang").toInt(), 2);
    QCOMPARE(
        m_fixture.db().scalar("SELECT count(*) FROM mang WHERE 出生日期 IS NOT NULL OR 性别 IS NOT NULL").toInt(), 0);
    QVERIFY(rec.shown.isEmpty());
}

void TestForm2::saveStoresTheDefaults()
{
    m_fixture.db().addEmployee("A1", "张三");
    Form2::showOnEmployee("A1");
    Form2* form = ScreenRegistry::find<Form2>();
    QVERIFY(activate(form));
    QCOMPARE(box(form, "Text2")->text(), QString("张三"));
    QCOMPARE(box(form, "Text3")->text(), QString("1990-01-01"));
    click(form, "Command4");
    const auto a1 = m_fixture.db().rows("SELECT 出生日期, 到岗时间, 性别, 最高学历 FROM mang WHERE 员工编号 = 'A1'");
    QCOMPARE(a1.first(), (QVariantList { "1990-01-01", "1990-01-01", "男", "大专" }));
}

// Another clerk changed the record after the form read it: the refusal tells what can be done on
// this form, which has no refresh, keeps the typing, and doing so shows the record as it is now.
void TestForm2::recordChangedElsewhereSaysWhatToDo()
{
    m_fixture.db().addEmployee("A1", "张三");
    MessageRecorder rec;
    Form2::showOnEmployee("A1");
    QPointer<Form2> form = ScreenRegistry::find<Form2>();
    QVERIFY(activate(form));
    QVERIFY(m_fixture.db().exec("UPDATE mang SET 姓名 = '张叁' WHERE 员工编号 = 'A1'"));
    clearByKeys(box(form, "Text4"));
    QTest::keyClicks(box(form, "Text4"), "x");
    click(form, "Command4");
    QCOMPARE(rec.shown.size(), 1);
    const QString said = rec.lastText();
    QVERIFY2(said.contains("已在别处被修改") && said.contains("请按“放弃”关闭这个窗口"), qPrintable(said));
    QVERIFY2(!said.contains("刷新"), qPrintable(said));
    QCOMPARE(box(form, "Text4")->text(), QString("x"));
    QCOMPARE(m_fixture.db().scalar("SELECT 姓名 FROM mang WHERE 员工编号 = 'A1'").toString(), QString("张叁"));

    click(form, "Command1");
    QVERIFY(ScreenRegistry::isClosed(form));
    Form2::showOnEmployee("A1");
    form = ScreenRegistry::find<Form2>();
    QVERIFY(activate(form));
    QCOMPARE(box(form, "Text2")->text(), QString("张叁"));
    QCOMPARE(box(form, "Text4")->text(), QString());
    QCOMPARE(rec.shown.size(), 1);
}

void TestForm2::newEmployeeWhileOpenLeavesStoredRowAlone()
{
    m_fixture.db().exec("INSERT INTO mang (员工编号, 姓名, 性别, 最高学历, 出生日期) VALUES ('A1', '张三', '女', "
                        "'硕士', '1970-03-04')");
    Form2* form = ScreenRegistry::show<Form2>();
    QVERIFY(activate(form));
    QCOMPARE(box(form, "Text3")->text(), QString("1970-03-04"));
    QVERIFY(activateElsewhere());

    Form2::showForNewEmployee();
    QCOMPARE(ScreenRegistry::find<Form2>(), form);
    QVERIFY(activate(form));
    QCOMPARE(box(form, "Text1")->text(), QString());
    QCOMPARE(box(form, "Text3")->text(), QString("1990-01-01"));
    QCOMPARE(combo(form, "Combo1")->text(), QString("男"));
    QCOMPARE(combo(form, "Combo4")->text(), QString("大专"));
    QTest::mouseClick(navigation(form, "first"), Qt::LeftButton);
    QCOMPARE(box(form, "Text3")->text(), QString("1970-03-04"));
    QCOMPARE(m_fixture.db().rows("SELECT 性别, 最高学历, 出生日期 FROM mang").first(),
        (QVariantList { "女", "硕士", "1970-03-04" }));
}

void TestForm2::employeeNumberChecks_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("message");
    const QString empty = "员工编号不能为空!";
    const QString notAlnum = "员工编号只允许包含字母和数字!";
    QTest::newRow("empty") << "" << empty;
    QTest::newRow("hyphen") << "A-1" << notAlnum;
    QTest::newRow("underscore") << "A_1" << notAlnum;
    QTest::newRow("blank inside") << "A 1" << notAlnum;
    QTest::newRow("chinese") << "张三" << notAlnum;
    QTest::newRow("full-width letters") << "ＡＢ" << notAlnum;
    QTest::newRow("full-width digits") << "１２" << notAlnum;
    QTest::newRow("only blanks") << "   " << notAlnum;
    QTest::newRow("lower letters") << "abc" << QString();
    QTest::newRow("upper letters") << "ABC" << QString();
    QTest::newRow("digits") << "123" << QString();
    QTest::newRow("mixed") << "a1B2" << QString();
}

void TestForm2::employeeNumberChecks()
{
    QFETCH(QString, number);
    QFETCH(QString, message);
    MessageRecorder rec;
    Form2* form = openForNewEmployee();
    QVERIFY(form);
    TextBox* text1 = box(form, "Text1");
    typeText(text1, number);
    typeText(box(form, "Text2"), "张三");
    QTest::keyClicks(box(form, "Text4"), "Law");
    QTest::keyClicks(box(form, "Text7"), "110101199001011234");
    QTest::keyClicks(box(form, "Text9"), "13800000000");
    box(form, "Text1")->setFocus();
    QTest::keyClick(text1, Qt::Key_Tab); // the focus is elsewhere when the user clicks
    click(form, "Command4");

    if (message.isEmpty()) {
        QVERIFY(rec.shown.isEmpty());
        QCOMPARE(m_fixture.db().rows("SELECT 员工编号 FROM mang"), (QList<QVariantList> { { number } }));
        QCOMPARE(text1->text(), QString());
        return;
    }
    QCOMPARE(rec.shown.size(), 1);
    QCOMPARE(rec.shown.first().text, message);
    QCOMPARE(rec.shown.first().title, QString("提示"));
    QVERIFY(!rec.shown.first().question);
    QCOMPARE(m_fixture.db().scalar("SELECT count(*) FROM mang").toInt(), 0);
    QCOMPARE(text1->text(), number);
    QCOMPARE(box(form, "Text2")->text(), QString("张三"));
    QVERIFY(text1->hasFocus());
}

void TestForm2::boxesTakeTheirLimits()
{
    Form2* form = openForNewEmployee();
    QVERIFY(form);
    QTest::keyClicks(box(form, "Text1"), "ABCDEFGHIJKL");
    QCOMPARE(box(form, "Text1")->text(), QString("ABCDEFGHIJ"));
    typeText(box(form, "Text2"), "张三李四王");
    QCOMPARE(box(form, "Text2")->text(), QString("张三李四"));
    clearByKeys(box(form, "Text2"));
    QTest::keyClicks(box(form, "Text2"), "abcdefghij");
    QCOMPARE(box(form, "Text2")->text(), QString("abcdefgh"));
}

void TestForm2::hostileTextIsStoredAsTextWithinLimit()
{
    Form2* form = openForNewEmployee();
    QVERIFY(form);
    QTest::keyClicks(box(form, "Text1"), "E1");
    const QString hostile = "x'); DROP TABLE mang; -- \"quoted\" 𠀀 and a great deal more text than fits";
    QApplication::clipboard()->setText(hostile);
    box(form, "Text6")->setFocus();
    QTest::keyClick(box(form, "Text6"), Qt::Key_V, Qt::ControlModifier);
    const QString fitted = box(form, "Text6")->text();
    QVERIFY(!fitted.isEmpty());
    QVERIFY(hostile.startsWith(fitted));
    QVERIFY(fitted.size() < hostile.size());
    typeText(combo(form, "Combo1")->lineEdit(), "' OR 1=1 --");
    click(form, "Command4");
    QCOMPARE(m_fixture.db().rows("SELECT 家庭住址, 性别 FROM mang WHERE 员工编号 = 'E1'"),
        (QList<QVariantList> { { fitted, "男' OR 1=1 --" } }));
}

void TestForm2::refusedStoreKeepsTheInput_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::newRow("no such month") << "Text3"
                                   << "出生日期"
                                   << "1990-13-45";
    QTest::newRow("letters") << "Text3"
                             << "出生日期"
                             << "abc";
    QTest::newRow("joining date") << "Text5"
                                  << "到岗时间"
                                  << "2001-02-30";
}

void TestForm2::refusedStoreKeepsTheInput()
{
    QFETCH(QString, box);
    QFETCH(QString, column);
    QFETCH(QString, typed);
    m_fixture.db().addEmployee("A1", "李四");
    MessageRecorder rec;
    Form2* form = openForNewEmployee();
    QVERIFY(form);
    TextBox* date = ::box(form, box.toLatin1().constData());
    QTest::keyClicks(::box(form, "Text1"), "E1");
    typeText(::box(form, "Text2"), "张三");
    clearByKeys(date);
    QTest::keyClicks(date, typed);
    click(form, "Command4");

    QCOMPARE(rec.shown.size(), 1);
    QCOMPARE(rec.shown.first().title, QString("提示"));
    QVERIFY(rec.shown.first().text.contains(column));
    QVERIFY(rec.shown.first().text.contains(typed));
    QCOMPARE(m_fixture.db().scalar("SELECT count(*) FROM mang").toInt(), 1);
    QVERIFY(adodc1(form)->isNewRow(adodc1(form)->currentRow()));
    QCOMPARE(::box(form, "Text1")->text(), QString("E1"));
    QCOMPARE(::box(form, "Text2")->text(), QString("张三"));
    QCOMPARE(date->text(), typed);

    // Moving away is refused as well, with the same description.
    QTest::mouseClick(navigation(form, "first"), Qt::LeftButton);
    QCOMPARE(rec.shown.size(), 2);
    QVERIFY(rec.shown.last().text.contains(column));
    QCOMPARE(::box(form, "Text1")->text(), QString("E1"));

    clearByKeys(date);
    QTest::keyClicks(date, "1980-05-06");
    click(form, "Command4");
    QCOMPARE(rec.shown.size(), 2);
    QCOMPARE(m_fixture.db().scalar(QString("SELECT %1 FROM mang WHERE 员工编号 = 'E1'").arg(column)).toString(),
        QString("1980-05-06"));
}

void TestForm2::leavingARowWithABadNumberIsBlocked_data()
{
    QTest::addColumn<bool>("onNewRow");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("message");
    QTest::newRow("new row, empty") << true << ""
                                    << "员工编号不能为空!";
    QTest::newRow("new row, hyphen") << true << "A-1"
                                     << "员工编号只允许包含字母和数字!";
    QTest::newRow("stored row, emptied") << false << ""
                                         << "员工编号不能为空!";
    QTest::newRow("stored row, blank") << false << "A 1"
                                       << "员工编号只允许包含字母和数字!";
}

void TestForm2::leavingARowWithABadNumberIsBlocked()
{
    QFETCH(bool, onNewRow);
    QFETCH(QString, number);
    QFETCH(QString, message);
    m_fixture.db().addEmployee("A1", "张三");
    m_fixture.db().addEmployee("A2", "李四");
    MessageRecorder rec;
    Form2* form = onNewRow ? openForNewEmployee() : ScreenRegistry::show<Form2>();
    QVERIFY(form);
    QVERIFY(activate(form));
    TextBox* text1 = box(form, "Text1");
    clearByKeys(text1);
    QTest::keyClicks(text1, number);
    clearByKeys(box(form, "Text2"));
    typeText(box(form, "Text2"), "王五");
    QTest::mouseClick(navigation(form, onNewRow ? "first" : "next"), Qt::LeftButton);

    QCOMPARE(rec.texts(), QStringList { message });
    QCOMPARE(rec.shown.first().title, QString("提示"));
    QCOMPARE(text1->text(), number);
    QCOMPARE(box(form, "Text2")->text(), QString("王五"));
    QVERIFY(text1->hasFocus());
    QCOMPARE(m_fixture.db().rows("SELECT 员工编号, 姓名 FROM mang ORDER BY 员工编号"),
        (QList<QVariantList> { { "A1", "张三" }, { "A2", "李四" } }));
    QCOMPARE(adodc1(form)->isNewRow(adodc1(form)->currentRow()), onNewRow);
}

void TestForm2::deleteRemovesTheRowAtOnce()
{
    m_fixture.db().addEmployee("A1", "张三");
    m_fixture.db().addEmployee("A2", "李四");
    MessageRecorder rec;
    Form2* form = ScreenRegistry::show<Form2>();
    QCOMPARE(box(form, "Text1")->text(), QString("A1"));
    click(form, "Command3");
    QVERIFY(rec.shown.isEmpty());
    QCOMPARE(m_fixture.db().rows("SELECT 员工编号 FROM mang"), (QList<QVariantList> { { "A2" } }));
    QCOMPARE(box(form, "Text1")->text(), QString()); // no move to another row
    QVERIFY(!adodc1(form)->hasCurrentRow());
}

void TestForm2::refusedMoveKeepsTheDefaults()
{
    m_fixture.db().addEmployee("A1", "张三");
    m_fixture.db().addEmployee("A2", "李四");
    MessageRecorder rec;
    Form2::showOnEmployee("A1");
    Form2* form = ScreenRegistry::find<Form2>();
    form->show();
    adodc1(form)->setRecordSource("select * from mang");
    QVERIFY(adodc1(form)->refresh().ok());
    QVERIFY(activate(form));
    QCOMPARE(box(form, "Text3")->text(), QString("1990-01-01"));
    TextBox* joined = box(form, "Text5");
    clearByKeys(joined);
    QTest::keyClicks(joined, "abc");
    QTest::mouseClick(navigation(form, "next"), Qt::LeftButton);
    QCOMPARE(rec.shown.size(), 1);
    QVERIFY(rec.lastText().contains("abc"));
    QCOMPARE(rec.lastTitle(), QString("提示"));
    QCOMPARE(adodc1(form)->currentText("员工编号"), QString("A1"));
    QCOMPARE(box(form, "Text3")->text(), QString("1990-01-01"));
    QCOMPARE(combo(form, "Combo1")->text(), QString("男"));
    clearByKeys(joined);
    QTest::keyClicks(joined, "2001-02-03");
    click(form, "Command4");
    QCOMPARE(rec.shown.size(), 1);
    QCOMPARE(m_fixture.db().rows("SELECT 出生日期, 性别, 到岗时间 FROM mang WHERE 员工编号 = 'A1'").first(),
        (QVariantList { "1990-01-01", "男", "2001-02-03" }));
}

void TestForm2::comingBackFromAnotherProgramFillsNothing()
{
    MessageRecorder rec;
    Form2* form = openForNewEmployee();
    QVERIFY(form);
    TextBox* born = box(form, "Text3");
    clearByKeys(born);
    QCOMPARE(born->text(), QString());
    QApplication::setActiveWindow(nullptr); // the user works in another program for a while
    QVERIFY(activate(form));
    QCOMPARE(born->text(), QString());
    QVERIFY(activateElsewhere());
    QVERIFY(activate(form));
    QCOMPARE(born->text(), QString("1990-01-01"));
}

void TestForm2::saveAfterDeleteGoesOnToANewRow_data()
{
    QTest::addColumn<bool>("deleteFirst");
    QTest::newRow("after 删除") << true;
    QTest::newRow("opened on no rows") << false;
}

// Without a current row the boxes take no typing (nothing could store it) and show no
// defaults; "保存" has nothing to check or store and goes on to a new row, which takes typing.
void TestForm2::saveAfterDeleteGoesOnToANewRow()
{
    QFETCH(bool, deleteFirst);
    if (deleteFirst)
        m_fixture.db().addEmployee("A1", "张三");
    MessageRecorder rec;
    Form2::showOnEmployee("A1");
    Form2* form = ScreenRegistry::find<Form2>();
    QVERIFY(activate(form));
    if (deleteFirst)
        click(form, "Command3");
    QCOMPARE(m_fixture.db().scalar("SELECT count(*) FROM mang").toInt(), 0);
    QVERIFY(!adodc1(form)->hasCurrentRow());
    QVERIFY(activateElsewhere());
    QVERIFY(activate(form)); // an activation without a row fills no defaults
    QCOMPARE(box(form, "Text3")->text(), QString());
    QCOMPARE(combo(form, "Combo1")->text(), QString());

    QTest::keyClicks(box(form, "Text1"), "B1");
    typeText(box(form, "Text2"), "李四");
    QTest::keyClicks(combo(form, "Combo4"), "X");
    QTest::keyClick(combo(form, "Combo1"), Qt::Key_Down);
    QTest::keyClicks(control<QWidget>(form, "Text12"), "note");
    for (const char* name : { "Text1", "Text2", "Text3" }) {
        QVERIFY2(box(form, name)->isReadOnly(), name);
        QCOMPARE(box(form, name)->text(), QString());
    }
    QCOMPARE(combo(form, "Combo1")->text(), QString());
    QCOMPARE(combo(form, "Combo4")->text(), QString());
    QCOMPARE(control<TextArea>(form, "Text12")->text(), QString());

    click(form, "Command4");
    QVERIFY(rec.shown.isEmpty());
    QVERIFY(adodc1(form)->isNewRow(adodc1(form)->currentRow()));
    QCOMPARE(m_fixture.db().scalar("SELECT count(*) FROM mang").toInt(), 0);
    QVERIFY(!box(form, "Text1")->isReadOnly());
    QTest::keyClicks(box(form, "Text1"), "B1");
    click(form, "Command4");
    QVERIFY(rec.shown.isEmpty());
    QCOMPARE(m_fixture.db().scalar("SELECT count(*) FROM mang WHERE 员工编号 = 'B1'").toInt(), 1);
}

void TestForm2::newEmployeeKeepsTheDefaultsShown_data()
{
    QTest::addColumn<QString>("storedBy");
    QTest::newRow("增加") << "Command2";
    QTest::newRow("a move") << "first";
}

// The defaults a new employee showed while being typed are part of it, however it is stored.
void TestForm2::newEmployeeKeepsTheDefaultsShown()
{
    QFETCH(QString, storedBy);
    m_fixture.db().addEmployee("A1", "张三");
    MessageRecorder rec;
    Form2* form = openForNewEmployee();
    QVERIFY(form);
    QTest::keyClicks(box(form, "Text1"), "E9");
    typeText(box(form, "Text2"), "王五");
    QTest::keyClicks(box(form, "Text8"), "5551234");
    if (storedBy == "first")
        QTest::mouseClick(navigation(form, "first"), Qt::LeftButton);
    else
        click(form, qPrintable(storedBy));
    QVERIFY(rec.shown.isEmpty());
    const auto rows = m_fixture.db().rows(
        "SELECT 姓名, 家庭电话, 性别, 最高学历, 出生日期, 到岗时间 FROM mang WHERE 员工编号 = 'E9'");
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first(), (QVariantList { "王五", "5551234", "男", "大专", "1990-01-01", "1990-01-01" }));
    // The row left alone keeps its nulls: defaults reach an existing row only through "保存".
    QCOMPARE(m_fixture.db().scalar("SELECT count(*) FROM mang WHERE 员工编号 = 'A1' AND 性别 IS NULL").toInt(), 1);
}

void TestForm2::comboBoxesAreAnnouncedByTheirLabels()
{
    m_fixture.db().addEmployee("A1", "张三");
    m_fixture.db().exec("UPDATE mang SET 性别 = '男', 最高学历 = '大专'");
    Form2::showOnEmployee("A1");
    Form2* form = ScreenRegistry::find<Form2>();
    const QList<ComboBox*> boxes = form->findChildren<ComboBox*>();
    QCOMPARE(boxes.size(), 4);
    QStringList names;
    for (ComboBox* box : boxes) {
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(box);
        names << spoken->text(QAccessible::Name);
        QCOMPARE(spoken->text(QAccessible::Value), box->currentText());
    }
    names.sort();
    QStringList labels { "性别：", "所在部门：", "岗位名称：", "最高学历：" };
    labels.sort();
    QCOMPARE(names, labels);
}

void TestForm2::employeeDeletedElsewhereIsAskedAboutOnce_data()
{
    QTest::addColumn<bool>("anew");
    QTest::newRow("stored anew") << true;
    QTest::newRow("dropped") << false;
}

// Another program deletes the employee being typed in: "保存" asks once, and either answer leaves
// the form on a new row, ready for the next employee.
void TestForm2::employeeDeletedElsewhereIsAskedAboutOnce()
{
    QFETCH(bool, anew);
    m_fixture.db().addEmployee("A1", "张三");
    MessageRecorder rec;
    Form2::showOnEmployee("A1");
    Form2* form = ScreenRegistry::find<Form2>();
    QVERIFY(activate(form));
    typeText(box(form, "Text4"), "数学");
    m_fixture.db().exec("DELETE FROM mang");
    rec.answer = anew;
    click(form, "Command4");
    rec.answer = true;
    QCOMPARE(rec.shown.size(), 1);
    QVERIFY(rec.shown.first().question);
    QVERIFY2(rec.lastText().startsWith("员工编号为“A1”的这条员工记录已在别处被删除"), qPrintable(rec.lastText()));
    const QList<QVariantList> stored = m_fixture.db().rows("SELECT 员工编号, 姓名, 所学专业 FROM mang");
    if (anew)
        QCOMPARE(stored, (QList<QVariantList> { { "A1", "张三", "数学" } }));
    else
        QVERIFY(stored.isEmpty());
    QVERIFY(adodc1(form)->isNewRow(adodc1(form)->currentRow()));
    typeText(box(form, "Text1"), "B2");
    click(form, "Command4");
    QCOMPARE(rec.shown.size(), 1);
    QCOMPARE(m_fixture.db().scalar("SELECT count(*) FROM mang WHERE 员工编号 = 'B2'").toInt(), 1);
}

QTEST_MAIN(TestForm2)
#include "tst_form2.moc"
