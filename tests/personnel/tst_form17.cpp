// Training picker: choosing an employee opens the training form on them and makes them the
// employee new training records are for.
#include "BoundLabel.h"
#include "BoundView.h"
#include "CurrentEmployeeNo.h"
#include "DataGrid.h"
#include "Form11.h"
#include "Form17.h"
#include "MessageRecorder.h"
#include "NavigationBar.h"
#include "ScreenRegistry.h"
#include "ScreenTest.h"
#include "TestDatabase.h"
#include "TextBox.h"
#include "Typing.h"

#include <QAccessible>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

class TestForm17 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void looksAsDesigned();
    void chooseOpensTrainingFormOnTheEmployee();
    void secondChoiceRepointsTheOpenFormAndNewRecordsFollow();
    void noEmployeesOpensTheFormOnNoRows();
    void failingStepIsToldAndPickingGoesOn();

private:
    void open();
    void choose() const { QTest::mouseClick(control<QPushButton>(m_picker, "Command1"), Qt::LeftButton); }
    void clickGridRow(int row) const;
    static Form11* form() { return ScreenRegistry::find<Form11>(); }
    static QString frameName() { return control<BoundLabel>(form(), "Label6")->text(); }

    std::unique_ptr<TestDatabase> m_db;
    QPointer<Form17> m_picker;
};

void TestForm17::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
}

void TestForm17::cleanup()
{
    closeAllWindows();
    m_db.reset();
}

void TestForm17::open()
{
    Form17::showScreen();
    m_picker = ScreenRegistry::find<Form17>();
    QVERIFY(m_picker);
    QVERIFY(QTest::qWaitForWindowExposed(m_picker));
}

void TestForm17::clickGridRow(int row) const
{
    auto* grid = control<DataGrid>(m_picker, "DataGrid1");
    const QRect cell = grid->visualRect(grid->model()->index(row, grid->viewColumn("姓名")));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

void TestForm17::looksAsDesigned()
{
    m_db->addEmployee("E1", "张三");
    open();
    QCOMPARE(m_picker->windowTitle(), QString("基本信息"));
    auto* grid = control<DataGrid>(m_picker, "DataGrid1");
    QStringList headings;
    for (int visual = 0; visual < grid->model()->columnCount(); ++visual) {
        const int logical = grid->horizontalHeader()->logicalIndex(visual);
        if (!grid->isColumnHidden(logical))
            headings << grid->model()->headerData(logical, Qt::Horizontal).toString();
    }
    QCOMPARE(headings, QStringList({ "员工编号", "姓名", "性别", "所在部门", "岗位名称", "最高学历" }));
    QCOMPARE(QAccessible::queryAccessibleInterface(grid)->text(QAccessible::Name), QString("选择要录入培训信息的员工"));
    QVERIFY(!control<NavigationBar>(m_picker, "Adodc1")->isVisible());
    QVERIFY(!control<TextBox>(m_picker, "Text1")->isVisible());
    QCOMPARE(control<QPushButton>(m_picker, "Command1")->text(), QString("选择"));
    QCOMPARE(control<QPushButton>(m_picker, "Command2")->text(), QString("返回"));
}

void TestForm17::chooseOpensTrainingFormOnTheEmployee()
{
    MessageRecorder rec;
    m_db->addEmployee("E1", "张三");
    m_db->addEmployee("E2", "李四");
    m_db->exec("INSERT INTO zgjl (员工编号, 培训地点) VALUES ('E2', '北京')");
    m_db->exec("INSERT INTO zgjl (员工编号, 培训地点) VALUES ('E1', '上海')");
    open();
    clickGridRow(1);
    choose();
    QVERIFY(form() && form()->isVisible());
    QCOMPARE(CurrentEmployeeNo::value(), QString("E2"));
    QCOMPARE(frameName(), QString("李四"));
    QCOMPARE(control<BoundView>(form(), "Adodc1")->rows(), 1);
    QCOMPARE(control<TextBox>(form(), "Text3")->text(), QString("北京"));
    QVERIFY(m_picker->isVisible());
    QTest::mouseClick(control<QPushButton>(m_picker, "Command2"), Qt::LeftButton);
    QTRY_VERIFY(m_picker.isNull());
    QVERIFY(form() && form()->isVisible());
    QVERIFY(rec.shown.isEmpty());
}

void TestForm17::secondChoiceRepointsTheOpenFormAndNewRecordsFollow()
{
    MessageRecorder rec;
    m_db->addEmployee("E1", "张三");
    m_db->addEmployee("E2", "李四");
    m_db->exec("INSERT INTO zgjl (员工编号, 培训地点) VALUES ('E1', '上海')");
    open();
    clickGridRow(0);
    choose();
    QPointer<Form11> first = form();
    QCOMPARE(frameName(), QString("张三"));
    QCOMPARE(control<BoundView>(first, "Adodc1")->rows(), 1);

    clickGridRow(1);
    choose();
    QCOMPARE(form(), first.data());
    QCOMPARE(CurrentEmployeeNo::value(), QString("E2"));
    QCOMPARE(frameName(), QString("李四"));
    QCOMPARE(control<BoundView>(first, "Adodc1")->rows(), 0);
    QTest::mouseClick(control<QPushButton>(first, "Command2"), Qt::LeftButton);
    typeText(control<TextBox>(first, "Text3"), "广州");
    QTest::mouseClick(control<QPushButton>(first, "Command1"), Qt::LeftButton);
    QCOMPARE(m_db->scalar("SELECT 员工编号 FROM zgjl WHERE 培训地点 = '广州'").toString(), QString("E2"));
    QCOMPARE(control<BoundView>(first, "Adodc1")->currentText("姓名"), QString("李四"));
    QVERIFY(rec.shown.isEmpty());
}

void TestForm17::noEmployeesOpensTheFormOnNoRows()
{
    MessageRecorder rec;
    m_db->exec("INSERT INTO zgjl (员工编号, 培训地点) VALUES ('E1', '上海')");
    CurrentEmployeeNo::set("E1");
    open();
    choose();
    QCOMPARE(CurrentEmployeeNo::value(), QString());
    QVERIFY(form());
    QCOMPARE(control<BoundView>(form(), "Adodc1")->rows(), 0);
    QCOMPARE(frameName(), QString());
    QVERIFY(rec.shown.isEmpty());
}

void TestForm17::failingStepIsToldAndPickingGoesOn()
{
    MessageRecorder rec;
    m_db->addEmployee("E1", "张三");
    m_db->addEmployee("E2", "李四");
    open();
    m_db->exec("DROP VIEW zgjlcj");
    choose();
    QCOMPARE(rec.shown.size(), 1);
    QVERIFY(rec.lastText().contains("E1"));
    QVERIFY(form() && form()->isVisible());
    QCOMPARE(frameName(), QString("张三")); // the steps after the failing one still ran
    QVERIFY(m_picker->isVisible());
    clickGridRow(1);
    choose();
    QCOMPARE(rec.shown.size(), 2);
    QCOMPARE(frameName(), QString("李四"));
    QCOMPARE(CurrentEmployeeNo::value(), QString("E2"));
}

QTEST_MAIN(TestForm17)
#include "tst_form17.moc"
