// Employee list: its two modes, opening the record form on the chosen employee, re-reading
// when that form closes, and deleting.
#include "BoundView.h"
#include "DataGrid.h"
#include "Form1.h"
#include "Form2.h"
#include "MessageRecorder.h"
#include "ScreenRegistry.h"
#include "ScreenTest.h"
#include "TestDatabase.h"
#include "TextBox.h"
#include "Typing.h"

#include <QPushButton>
#include <QtTest>

namespace {

void chooseRow(DataGrid* grid, int row)
{
    const QModelIndex cell = grid->model()->index(row, grid->viewColumn("姓名"));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
}

QString shownName(DataGrid* grid, int row)
{
    return grid->model()->index(row, grid->viewColumn("姓名")).data().toString();
}

} // namespace

class TestForm1 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void menuModesAndSwitching();
    void modifyOpensTheRecordFormAndChangesShowWhenItCloses_data();
    void modifyOpensTheRecordFormAndChangesShowWhenItCloses();
    void modifyStoresWhatTheOpenFormHolds_data();
    void modifyStoresWhatTheOpenFormHolds();
    void deleteRemovesTheChosenRowWithoutQuestion();
    void hiddenDeleteCannotBePressedInModifyMode();
    void emptyTable();

private:
    ScreenFixture m_fixture;
};

void TestForm1::init() { QVERIFY(m_fixture.start()); }

void TestForm1::cleanup() { m_fixture.finish(); }

void TestForm1::menuModesAndSwitching()
{
    m_fixture.db().addEmployee("A1", "张三");
    Form1::showForDelete();
    Form1* list = ScreenRegistry::find<Form1>();
    QVERIFY(list && list->isVisible());
    QCOMPARE(list->windowTitle(), QString("人事档案清单"));
    QVERIFY(!button(list, "Command2")->isVisible());
    QVERIFY(button(list, "Command1")->isVisible());
    QVERIFY(button(list, "Command10")->isVisible());
    DataGrid* grid = control<DataGrid>(list, "DataGrid1");
    QCOMPARE(grid->model()->rowCount(), 1);

    m_fixture.db().addEmployee("A2", "李四");
    Form1::showForModify();
    QCOMPARE(ScreenRegistry::find<Form1>(), list);
    QVERIFY(button(list, "Command2")->isVisible());
    QVERIFY(!button(list, "Command1")->isVisible());
    Form1::showForDelete();
    QVERIFY(!button(list, "Command2")->isVisible());
    QVERIFY(button(list, "Command1")->isVisible());
    QCOMPARE(grid->model()->rowCount(), 1); // switching the mode reads nothing again

    QTest::mouseClick(button(list, "Command10"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!ScreenRegistry::find<Form1>());
    Form1::showForModify();
    list = ScreenRegistry::find<Form1>();
    QVERIFY(button(list, "Command2")->isVisible());
    QVERIFY(!button(list, "Command1")->isVisible());
    QCOMPARE(control<DataGrid>(list, "DataGrid1")->model()->rowCount(), 2);
}

void TestForm1::modifyOpensTheRecordFormAndChangesShowWhenItCloses_data()
{
    QTest::addColumn<bool>("byCloseBox");
    QTest::newRow("放弃") << false;
    QTest::newRow("close box") << true;
}

void TestForm1::modifyOpensTheRecordFormAndChangesShowWhenItCloses()
{
    QFETCH(bool, byCloseBox);
    m_fixture.db().addEmployee("A1", "张三");
    m_fixture.db().addEmployee("A2", "李四");
    m_fixture.db().addEmployee("A3", "王五");
    MessageRecorder rec;
    Form1::showForModify();
    Form1* list = ScreenRegistry::find<Form1>();
    DataGrid* grid = control<DataGrid>(list, "DataGrid1");
    chooseRow(grid, 1);
    QTest::mouseClick(button(list, "Command2"), Qt::LeftButton);

    Form2* form = ScreenRegistry::find<Form2>();
    QVERIFY(form && form->isVisible());
    QVERIFY(list->isVisible());
    TextBox* name = control<TextBox>(form, "Text2");
    QCOMPARE(control<TextBox>(form, "Text1")->text(), QString("A2"));
    QCOMPARE(name->text(), QString("李四"));
    QCOMPARE(control<BoundView>(form, "Adodc1")->rows(), 1);
    clearByKeys(name);
    typeText(name, "赵六");
    QTest::mouseClick(button(form, "Command4"), Qt::LeftButton);
    QVERIFY(rec.shown.isEmpty());
    QCOMPARE(m_fixture.db().scalar("SELECT 姓名 FROM mang WHERE 员工编号 = 'A2'").toString(), QString("赵六"));
    QCOMPARE(shownName(grid, 1), QString("李四")); // read again only when the form closes

    if (byCloseBox)
        form->close();
    else
        QTest::mouseClick(button(form, "Command1"), Qt::LeftButton);
    QCOMPARE(shownName(grid, 1), QString("赵六"));
    QCOMPARE(grid->model()->rowCount(), 3);
}

void TestForm1::modifyStoresWhatTheOpenFormHolds_data()
{
    QTest::addColumn<QString>("number"); // typed over A2's number
    QTest::addColumn<bool>("refused");
    QTest::newRow("stored, then the next employee") << "A2" << false;
    QTest::newRow("refused number keeps row and input") << "A-2" << true;
}

// Re-pointing the open record form stores its pending edits as a move would, under its checks.
void TestForm1::modifyStoresWhatTheOpenFormHolds()
{
    QFETCH(QString, number);
    QFETCH(bool, refused);
    m_fixture.db().addEmployee("A1", "张三");
    m_fixture.db().addEmployee("A2", "李四");
    m_fixture.db().addEmployee("A4", "王五");
    MessageRecorder rec;
    Form1::showForModify();
    Form1* list = ScreenRegistry::find<Form1>();
    DataGrid* grid = control<DataGrid>(list, "DataGrid1");
    chooseRow(grid, 1);
    QTest::mouseClick(button(list, "Command2"), Qt::LeftButton);
    Form2* form = ScreenRegistry::find<Form2>();
    QVERIFY(form);
    TextBox* numberBox = control<TextBox>(form, "Text1");
    clearByKeys(numberBox);
    QTest::keyClicks(numberBox, number);
    QTest::keyClicks(control<TextBox>(form, "Text4"), "History");

    chooseRow(grid, 2);
    QTest::mouseClick(button(list, "Command2"), Qt::LeftButton);
    QCOMPARE(ScreenRegistry::find<Form2>(), form);
    if (refused) {
        QCOMPARE(rec.shown.size(), 1);
        QCOMPARE(numberBox->text(), number);
        QCOMPARE(control<TextBox>(form, "Text4")->text(), QString("History"));
        QCOMPARE(control<TextBox>(form, "Text2")->text(), QString("李四"));
        QCOMPARE(
            m_fixture.db().scalar("SELECT ifnull(所学专业, '') FROM mang WHERE 员工编号 = 'A2'").toString(), QString());
    } else {
        QVERIFY(rec.shown.isEmpty());
        QCOMPARE(numberBox->text(), QString("A4"));
        QCOMPARE(
            m_fixture.db().scalar("SELECT 所学专业 FROM mang WHERE 员工编号 = 'A2'").toString(), QString("History"));
    }
}

void TestForm1::deleteRemovesTheChosenRowWithoutQuestion()
{
    m_fixture.db().addEmployee("A1", "张三");
    m_fixture.db().addEmployee("A2", "李四");
    m_fixture.db().addEmployee("A3", "王五");
    MessageRecorder rec;
    Form1::showForDelete();
    Form1* list = ScreenRegistry::find<Form1>();
    chooseRow(control<DataGrid>(list, "DataGrid1"), 1);
    QTest::mouseClick(button(list, "Command1"), Qt::LeftButton);
    QVERIFY(rec.shown.isEmpty());
    QCOMPARE(m_fixture.db().rows("SELECT 员工编号 FROM mang ORDER BY 员工编号"),
        (QList<QVariantList> { { "A1" }, { "A3" } }));
}

// A screen reader reaches hidden buttons too: in modify mode, "删除" must not delete.
void TestForm1::hiddenDeleteCannotBePressedInModifyMode()
{
    m_fixture.db().addEmployee("A1", "张三");
    m_fixture.db().addEmployee("A2", "李四");
    Form1::showForModify();
    Form1* list = ScreenRegistry::find<Form1>();
    pressAsScreenReader(button(list, "Command1"));
    QCOMPARE(m_fixture.db().scalar("SELECT count(*) FROM mang").toInt(), 2);
    Form1::showForDelete();
    pressAsScreenReader(button(list, "Command1"));
    QCOMPARE(m_fixture.db().scalar("SELECT count(*) FROM mang").toInt(), 1);
}

void TestForm1::emptyTable()
{
    MessageRecorder rec;
    Form1::showForDelete();
    Form1* list = ScreenRegistry::find<Form1>();
    QTest::mouseClick(button(list, "Command1"), Qt::LeftButton);
    QVERIFY(rec.shown.isEmpty());

    Form1::showForModify();
    QTest::mouseClick(button(list, "Command2"), Qt::LeftButton);
    Form2* form = ScreenRegistry::find<Form2>();
    QVERIFY(form && form->isVisible());
    QCOMPARE(control<BoundView>(form, "Adodc1")->rows(), 0);
    QCOMPARE(control<TextBox>(form, "Text1")->text(), QString());
    QVERIFY(rec.shown.isEmpty());
}

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
