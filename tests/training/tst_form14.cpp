// Training list: its two modes, the employee panel following the rows, opening the training form
// on the chosen record's employee, re-reading when that form closes, deleting, and failures.
#include "BoundLabel.h"
#include "BoundView.h"
#include "CurrentEmployeeNo.h"
#include "DataGrid.h"
#include "Form11.h"
#include "Form14.h"
#include "MessageRecorder.h"
#include "NavigationBar.h"
#include "ScreenRegistry.h"
#include "ScreenTest.h"
#include "TestDatabase.h"
#include "TextBox.h"
#include "Typing.h"

#include <QAccessible>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

class TestForm14 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void looksAsDesigned();
    void menuModesAndSwitching();
    void panelFollowsTheCurrentRecord();
    void panelIsHeardWithItsValues();
    void modifyOpensTheTrainingFormAndChangesShowWhenItCloses_data();
    void modifyOpensTheTrainingFormAndChangesShowWhenItCloses();
    void deleteRemovesTheRecordAtOnce();
    void hiddenDeleteCannotBePressedInModifyMode();
    void emptyTable();
    void panelFailureIsToldOnceAndListStaysUsable();
    void failedRereadIsToldAndKeepsTheRows();
    void typingInTheListOutlivesTheTrainingFormClosing_data();
    void typingInTheListOutlivesTheTrainingFormClosing();

private:
    Form14* list() const { return ScreenRegistry::find<Form14>(); }
    QPushButton* button(const char* name) const { return control<QPushButton>(list(), name); }
    DataGrid* grid() const { return control<DataGrid>(list(), "DataGrid1"); }
    QStringList panel() const;
    void chooseRow(int row) const;
    QStringList places() const;

    std::unique_ptr<TestDatabase> m_db;
};

void TestForm14::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
    m_db->addEmployee("E1", "张三");
    m_db->addEmployee("E2", "李四");
    m_db->exec("UPDATE mang SET 性别 = '女', 所在部门 = '财务处', 岗位名称 = '会计' WHERE 员工编号 = 'E2'");
    m_db->exec("INSERT INTO zgjl (员工编号, 培训地点) VALUES ('E2', '北京')");
    m_db->exec("INSERT INTO zgjl (员工编号, 培训地点) VALUES ('X9', '无人')");
    m_db->exec("INSERT INTO zgjl (员工编号, 培训地点) VALUES ('E1', '上海')");
}

void TestForm14::cleanup()
{
    closeAllWindows();
    m_db.reset();
}

QStringList TestForm14::panel() const
{
    QStringList texts;
    for (const char* name : { "Label6", "Label7", "Label8", "Label9" })
        texts << control<BoundLabel>(list(), name)->text();
    return texts;
}

void TestForm14::chooseRow(int row) const
{
    const QModelIndex cell = grid()->model()->index(row, grid()->viewColumn("培训地点"));
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(cell).center());
}

QStringList TestForm14::places() const
{
    QStringList texts;
    for (int row = 0; row < grid()->model()->rowCount(); ++row)
        texts << grid()->model()->index(row, grid()->viewColumn("培训地点")).data().toString();
    return texts;
}

void TestForm14::looksAsDesigned()
{
    Form14::showForModify();
    QVERIFY(QTest::qWaitForWindowExposed(list()));
    QCOMPARE(list()->windowTitle(), QString("培训"));
    auto* heading = control<QLabel>(list(), "Label1");
    QCOMPARE(heading->text(), QString("请选择员工："));
    QVERIFY(heading->font().bold());
    QCOMPARE(heading->font().pointSizeF(), 10.5);
    QStringList headings;
    for (int visual = 0; visual < grid()->model()->columnCount(); ++visual) {
        const int logical = grid()->horizontalHeader()->logicalIndex(visual);
        if (!grid()->isColumnHidden(logical))
            headings << grid()->model()->headerData(logical, Qt::Horizontal).toString();
    }
    QCOMPARE(headings,
        QStringList({ "id", "员工编号", "起始日期", "终止日期", "培训地点", "培训内容", "费用方式", "费用金额" }));
    auto* number = control<TextBox>(list(), "Text1");
    QVERIFY(number->isVisible() && !number->isReadOnly());
    QCOMPARE(number->text(), QString("E2"));
    QStringList captions;
    for (const QLabel* label : list()->findChildren<QLabel*>())
        if (label->buddy() && qobject_cast<BoundLabel*>(label->buddy()))
            captions << label->text();
    QCOMPARE(captions, QStringList({ "姓名", "性别", "所在部门", "岗位名称" }));
    QCOMPARE(control<NavigationBar>(list(), "Adodc1")->caption(), QString("浏览"));
    QCOMPARE(button("Command10")->text(), QString("退出"));
    // Until the grid reports a row change, the panel shows the first employee of the table.
    QCOMPARE(panel(), QStringList({ "张三", "", "", "" }));
}

void TestForm14::menuModesAndSwitching()
{
    Form14::showForDelete();
    Form14* open = list();
    QVERIFY(open && open->isVisible());
    QVERIFY(!button("Command2")->isVisible() && button("Command1")->isVisible());
    Form14::showForModify();
    QCOMPARE(list(), open);
    QVERIFY(button("Command2")->isVisible() && !button("Command1")->isVisible());
    Form14::showForDelete();
    QVERIFY(!button("Command2")->isVisible() && button("Command1")->isVisible());
    QTest::mouseClick(button("Command10"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!list());
}

void TestForm14::panelFollowsTheCurrentRecord()
{
    MessageRecorder rec;
    Form14::showForModify();
    chooseRow(0);
    QCOMPARE(panel(), QStringList({ "李四", "女", "财务处", "会计" }));
    chooseRow(1); // a number no employee has
    QCOMPARE(panel(), QStringList({ "", "", "", "" }));
    QTest::mouseClick(control<NavigationBar>(list(), "Adodc1")->nextButton(), Qt::LeftButton);
    QCOMPARE(control<TextBox>(list(), "Text1")->text(), QString("E1"));
    QCOMPARE(panel(), QStringList({ "张三", "", "", "" }));
    QTest::mouseClick(control<NavigationBar>(list(), "Adodc1")->firstButton(), Qt::LeftButton);
    QCOMPARE(panel().first(), QString("李四"));
    QVERIFY(rec.shown.isEmpty());
}

// A screen reader hears each caption of the panel with the value the clerk sees, as it follows the rows.
void TestForm14::panelIsHeardWithItsValues()
{
    Form14::showForModify();
    const auto spoken = [this] {
        QStringList names;
        for (const char* name : { "Label6", "Label7", "Label8", "Label9" })
            names << QAccessible::queryAccessibleInterface(control<BoundLabel>(list(), name))->text(QAccessible::Name);
        return names;
    };
    chooseRow(0);
    QCOMPARE(spoken(), QStringList({ "姓名：李四", "性别：女", "所在部门：财务处", "岗位名称：会计" }));
    chooseRow(1); // a number no employee has
    QCOMPARE(spoken(), QStringList({ "姓名：", "性别：", "所在部门：", "岗位名称：" }));
    QCOMPARE(QAccessible::queryAccessibleInterface(grid())->text(QAccessible::Name), QString("请选择员工："));
}

void TestForm14::modifyOpensTheTrainingFormAndChangesShowWhenItCloses_data()
{
    QTest::addColumn<bool>("byCloseBox");
    QTest::newRow("close box") << true;
    QTest::newRow("closed by the program") << false;
}

void TestForm14::modifyOpensTheTrainingFormAndChangesShowWhenItCloses()
{
    QFETCH(bool, byCloseBox);
    MessageRecorder rec;
    Form14::showForModify();
    chooseRow(2);
    QTest::mouseClick(button("Command2"), Qt::LeftButton);
    QPointer<Form11> form = ScreenRegistry::find<Form11>();
    QVERIFY(form && form->isVisible());
    QVERIFY(list()->isVisible());
    QCOMPARE(CurrentEmployeeNo::value(), QString("E1"));
    QCOMPARE(control<BoundLabel>(form, "Label6")->text(), QString("张三"));
    QCOMPARE(control<BoundView>(form, "Adodc1")->rows(), 1);
    TextBox* place = control<TextBox>(form, "Text3");
    QCOMPARE(place->text(), QString("上海"));
    clearByKeys(place);
    typeText(place, "深圳");
    QTest::mouseClick(control<QPushButton>(form, "Command1"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>(form, "Command2"), Qt::LeftButton);
    typeText(control<TextBox>(form, "Text3"), "成都");
    QTest::mouseClick(control<QPushButton>(form, "Command1"), Qt::LeftButton);
    QCOMPARE(places(), QStringList({ "北京", "无人", "上海" })); // read again only when the form closes

    if (byCloseBox) {
        QCloseEvent event;
        QApplication::sendEvent(form, &event);
        form->deleteLater();
    } else {
        form->close();
    }
    QCOMPARE(places(), QStringList({ "北京", "无人", "深圳", "成都" }));
    QCOMPARE(m_db->scalar("SELECT 员工编号 FROM zgjl WHERE 培训地点 = '成都'").toString(), QString("E1"));
    QVERIFY(rec.shown.isEmpty());
}

void TestForm14::deleteRemovesTheRecordAtOnce()
{
    MessageRecorder rec;
    Form14::showForDelete();
    chooseRow(1);
    QTest::mouseClick(button("Command1"), Qt::LeftButton);
    QVERIFY(rec.shown.isEmpty());
    QCOMPARE(m_db->scalar("SELECT count(*) FROM zgjl").toInt(), 2);
    QCOMPARE(m_db->scalar("SELECT count(*) FROM zgjl WHERE 培训地点 = '无人'").toInt(), 0);
    QCOMPARE(places(), QStringList({ "北京", "上海" }));
    BoundView* records = control<BoundView>(list(), "Adodc1");
    QVERIFY(!records->hasCurrentRow()); // no move follows
    QTest::mouseClick(button("Command1"), Qt::LeftButton); // nothing current: nothing happens
    QCOMPARE(m_db->scalar("SELECT count(*) FROM zgjl").toInt(), 2);
    QVERIFY(rec.shown.isEmpty());
}

// A screen reader reaches hidden buttons too: in modify mode, "删除" must not delete.
void TestForm14::hiddenDeleteCannotBePressedInModifyMode()
{
    Form14::showForModify();
    chooseRow(1);
    pressAsScreenReader(button("Command1"));
    QCOMPARE(m_db->scalar("SELECT count(*) FROM zgjl").toInt(), 3);
    Form14::showForDelete();
    pressAsScreenReader(button("Command1"));
    QCOMPARE(m_db->scalar("SELECT count(*) FROM zgjl").toInt(), 2);
}

void TestForm14::emptyTable()
{
    m_db->exec("DELETE FROM zgjl");
    MessageRecorder rec;
    CurrentEmployeeNo::set("E1");
    Form14::showForDelete();
    QCOMPARE(grid()->model()->rowCount(), 0);
    QTest::mouseClick(button("Command1"), Qt::LeftButton);
    Form14::showForModify();
    QTest::mouseClick(button("Command2"), Qt::LeftButton);
    QCOMPARE(CurrentEmployeeNo::value(), QString());
    Form11* form = ScreenRegistry::find<Form11>();
    QVERIFY(form && form->isVisible());
    QCOMPARE(control<BoundView>(form, "Adodc1")->rows(), 0);
    QVERIFY(rec.shown.isEmpty());
}

void TestForm14::panelFailureIsToldOnceAndListStaysUsable()
{
    MessageRecorder rec;
    Form14::showForModify();
    chooseRow(0);
    QCOMPARE(panel().first(), QString("李四"));
    m_db->exec("ALTER TABLE mang RENAME TO mang_moved");
    chooseRow(2);
    chooseRow(1);
    QTest::mouseClick(control<NavigationBar>(list(), "Adodc1")->lastButton(), Qt::LeftButton);
    QCOMPARE(rec.shown.size(), 1);
    QVERIFY(rec.lastText().contains("mang"));
    QCOMPARE(panel(), QStringList({ "", "", "", "" })); // never another record's employee
    QCOMPARE(control<TextBox>(list(), "Text1")->text(), QString("E1"));

    m_db->exec("ALTER TABLE mang_moved RENAME TO mang");
    chooseRow(0);
    QCOMPARE(panel().first(), QString("李四"));
    m_db->exec("ALTER TABLE mang RENAME TO mang_moved");
    chooseRow(2);
    QCOMPARE(rec.shown.size(), 2); // a new failure after the panel followed again
}

void TestForm14::failedRereadIsToldAndKeepsTheRows()
{
    MessageRecorder rec;
    Form14::showForModify();
    chooseRow(0);
    QTest::mouseClick(button("Command2"), Qt::LeftButton);
    Form11* form = ScreenRegistry::find<Form11>();
    QVERIFY(form);
    m_db->exec("ALTER TABLE zgjl RENAME TO zgjl_moved");
    form->close();
    QCOMPARE(rec.shown.size(), 1);
    QCOMPARE(places(), QStringList({ "北京", "无人", "上海" }));
    QVERIFY(list()->isVisible());
}

void TestForm14::typingInTheListOutlivesTheTrainingFormClosing_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("stored") << false;
    QTest::newRow("refused") << true;
}

// A number typed into the list's box and not yet stored is neither dropped nor left unstored when
// the training form's closing re-reads the list; a refused store keeps it and says why.
void TestForm14::typingInTheListOutlivesTheTrainingFormClosing()
{
    QFETCH(bool, refused);
    if (refused)
        QVERIFY(m_db->refuseChanges("zgjl", "UPDATE", "员工编号不可用", "NEW.员工编号 = 'E1'"));
    MessageRecorder rec;
    Form14::showForModify();
    chooseRow(1);
    TextBox* number = control<TextBox>(list(), "Text1");
    clearByKeys(number);
    QTest::keyClicks(number, "E1");
    QTest::mouseClick(button("Command2"), Qt::LeftButton);
    Form11* form = ScreenRegistry::find<Form11>();
    QVERIFY(form);
    form->close();
    if (refused) {
        QCOMPARE(number->text(), QString("E1"));
        QCOMPARE(rec.shown.size(), 1);
        QVERIFY(rec.lastText().contains("员工编号不可用"));
        QCOMPARE(m_db->scalar("SELECT 员工编号 FROM zgjl WHERE 培训地点 = '无人'").toString(), QString("X9"));
    } else {
        QVERIFY(rec.shown.isEmpty());
        QCOMPARE(m_db->scalar("SELECT 员工编号 FROM zgjl WHERE 培训地点 = '无人'").toString(), QString("E1"));
        QCOMPARE(grid()->model()->index(1, grid()->viewColumn("员工编号")).data().toString(), QString("E1"));
    }
}

QTEST_MAIN(TestForm14)
#include "tst_form14.moc"
