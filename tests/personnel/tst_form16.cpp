// Wage picker: choosing an employee opens the wage calculation form on that employee's wage rows.
#include "BoundView.h"
#include "DataGrid.h"
#include "Form16.h"
#include "Form7.h"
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

class TestForm16 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void opensOnEveryEmployee();
    void chooseOpensWageFormOnCurrentEmployee();
    void secondChoiceRepointsOpenWageForm();
    void noEmployeesOpensWageFormOnNoRows();
    void choiceStoresTypedAmounts_data();
    void choiceStoresTypedAmounts();
    void gridTakesNoEditing();
    void backClosesPickerOnly();

private:
    void open();
    void choose() const;
    void clickGridRow(int row) const;
    QStringList wageFormPeriods() const;

    ScreenFixture m_fixture;
    QPointer<Form16> m_picker;
};

void TestForm16::init() { QVERIFY(m_fixture.start()); }

void TestForm16::cleanup() { m_fixture.finish(); }

void TestForm16::open()
{
    Form16::showScreen();
    m_picker = ScreenRegistry::find<Form16>();
    QVERIFY(m_picker);
    QVERIFY(QTest::qWaitForWindowExposed(m_picker));
}

void TestForm16::choose() const { QTest::mouseClick(m_picker->findChild<QPushButton*>("Command1"), Qt::LeftButton); }

void TestForm16::clickGridRow(int row) const
{
    auto* grid = m_picker->findChild<DataGrid*>("DataGrid1");
    const QRect cell = grid->visualRect(grid->model()->index(row, grid->viewColumn("员工编号")));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// The pay periods the open wage form can step through, in order.
QStringList TestForm16::wageFormPeriods() const
{
    QStringList periods;
    Form7* form = ScreenRegistry::find<Form7>();
    if (!form)
        return { "(no form)" };
    BoundView* view = form->findChild<BoundView*>("Adodc1");
    for (int row = 0; row < view->rows(); ++row)
        periods << view->text(row, view->columnIndex("计发时间"));
    return periods;
}

void TestForm16::opensOnEveryEmployee()
{
    m_fixture.db().addEmployee("E1", "张三");
    m_fixture.db().addEmployee("E2", "李四");
    open();
    QCOMPARE(m_picker->windowTitle(), QString("Form16"));
    auto* grid = m_picker->findChild<DataGrid*>("DataGrid1");
    QCOMPARE(grid->model()->rowCount(), 2);
    QStringList headings;
    for (int visual = 0; visual < grid->model()->columnCount(); ++visual) {
        const int logical = grid->horizontalHeader()->logicalIndex(visual);
        if (!grid->isColumnHidden(logical))
            headings << grid->model()->headerData(logical, Qt::Horizontal).toString();
    }
    QCOMPARE(headings.size(), 16);
    QCOMPARE(headings.first(), QString("员工编号"));
    QCOMPARE(headings.last(), QString("到岗时间"));
    auto* bar = m_picker->findChild<NavigationBar*>("Adodc1");
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->caption(), QString("浏览"));
    // The window's caption does not say what the grid is for; its accessible name does.
    QCOMPARE(QAccessible::queryAccessibleInterface(grid)->text(QAccessible::Name), QString("选择要计发工资的员工"));
}

void TestForm16::chooseOpensWageFormOnCurrentEmployee()
{
    MessageRecorder rec;
    m_fixture.db().addEmployee("E1", "张三");
    m_fixture.db().addEmployee("E2", "李四");
    m_fixture.db().exec("INSERT INTO gz (员工编号, 计发时间) VALUES ('E1', '2024-01')");
    m_fixture.db().exec("INSERT INTO gz (员工编号, 计发时间) VALUES ('E2', '2024-01')");
    m_fixture.db().exec("INSERT INTO gz (员工编号, 计发时间) VALUES ('E2', '2024-02')");
    open();
    QTest::mouseClick(m_picker->findChild<NavigationBar*>("Adodc1")->nextButton(), Qt::LeftButton);
    choose();

    Form7* form = ScreenRegistry::find<Form7>();
    QVERIFY(form);
    QVERIFY(form->isVisible());
    QCOMPARE(form->findChild<TextBox*>("Text1")->text(), QString("E2"));
    QCOMPARE(wageFormPeriods(), QStringList({ "2024-01", "2024-02" }));
    QVERIFY(m_picker->isVisible()); // the picker stays for the next choice
    QVERIFY(rec.shown.isEmpty());
}

void TestForm16::choiceStoresTypedAmounts_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("refused");
    QTest::newRow("stored, then the next employee") << "2000" << false;
    QTest::newRow("refused amount keeps row and input") << "很多" << true;
}

// Re-pointing the open wage form stores the amounts typed there first, as a move would.
void TestForm16::choiceStoresTypedAmounts()
{
    QFETCH(QString, amount);
    QFETCH(bool, refused);
    MessageRecorder rec;
    m_fixture.db().addEmployee("E1", "张三");
    m_fixture.db().addEmployee("E2", "李四");
    m_fixture.db().exec("INSERT INTO gz (员工编号, 计发时间) VALUES ('E1', '2024-01')");
    m_fixture.db().exec("INSERT INTO gz (员工编号, 计发时间) VALUES ('E2', '2024-02')");
    open();
    choose();
    Form7* form = ScreenRegistry::find<Form7>();
    QVERIFY(form);
    typeText(form->Text12, amount);
    clickGridRow(1);
    choose();
    QCOMPARE(ScreenRegistry::find<Form7>(), form);
    if (refused) {
        QCOMPARE(rec.shown.size(), 1);
        QCOMPARE(form->Text1->text(), QString("E1"));
        QCOMPARE(form->Text12->text(), amount);
        QVERIFY(m_fixture.db().scalar("SELECT 底薪 FROM gz WHERE 员工编号 = 'E1'").isNull());
    } else {
        QVERIFY(rec.shown.isEmpty());
        QCOMPARE(form->Text1->text(), QString("E2"));
        QCOMPARE(m_fixture.db().scalar("SELECT 底薪 FROM gz WHERE 员工编号 = 'E1'").toDouble(), 2000.0);
    }
}

// The picker only chooses: a key in a cell and a click elsewhere change no employee.
void TestForm16::gridTakesNoEditing()
{
    MessageRecorder rec;
    m_fixture.db().addEmployee("E1", "张三");
    m_fixture.db().addEmployee("E2", "李四");
    open();
    auto* grid = m_picker->findChild<DataGrid*>("DataGrid1");
    clickGridRow(0);
    QTest::keyClicks(grid, "9");
    QTest::keyClick(grid, Qt::Key_F2);
    clickGridRow(1);
    QCOMPARE(
        m_fixture.db().rows("SELECT 员工编号 FROM mang ORDER BY rowid"), (QList<QVariantList> { { "E1" }, { "E2" } }));
    QVERIFY(rec.shown.isEmpty());
}

void TestForm16::secondChoiceRepointsOpenWageForm()
{
    m_fixture.db().addEmployee("E1", "张三");
    m_fixture.db().addEmployee("E2", "李四");
    m_fixture.db().exec("INSERT INTO gz (员工编号, 计发时间) VALUES ('E1', '2023-12')");
    m_fixture.db().exec("INSERT INTO gz (员工编号, 计发时间) VALUES ('E2', '2024-01')");
    open();
    clickGridRow(1);
    choose();
    QPointer<Form7> first = ScreenRegistry::find<Form7>();
    QCOMPARE(wageFormPeriods(), QStringList({ "2024-01" }));

    clickGridRow(0);
    choose();
    QCOMPARE(ScreenRegistry::find<Form7>(), first.data());
    QCOMPARE(first->findChild<TextBox*>("Text1")->text(), QString("E1"));
    QCOMPARE(wageFormPeriods(), QStringList({ "2023-12" }));
}

void TestForm16::noEmployeesOpensWageFormOnNoRows()
{
    m_fixture.db().exec("INSERT INTO gz (员工编号, 计发时间) VALUES ('E1', '2024-01')");
    open();
    QCOMPARE(m_picker->findChild<TextBox*>("Text1")->text(), QString());
    choose();
    QVERIFY(ScreenRegistry::find<Form7>());
    QCOMPARE(wageFormPeriods(), QStringList());
    QCOMPARE(ScreenRegistry::find<Form7>()->findChild<TextBox*>("Text1")->text(), QString());
}

void TestForm16::backClosesPickerOnly()
{
    m_fixture.db().addEmployee("E1", "张三");
    open();
    choose();
    QTest::mouseClick(m_picker->findChild<QPushButton*>("Command2"), Qt::LeftButton);
    QTRY_VERIFY(m_picker.isNull());
    QVERIFY(ScreenRegistry::find<Form7>());
    QVERIFY(ScreenRegistry::find<Form7>()->isVisible());
}

QTEST_MAIN(TestForm16)
#include "tst_form16.moc"
