// Bound controls: text box byte limits, binding to the current row, grid and navigation bar.
#include "BoundView.h"
#include "ComboBox.h"
#include "DataGrid.h"
#include "MessageRecorder.h"
#include "NavigationBar.h"
#include "TestDatabase.h"
#include "TextBox.h"
#include "Typing.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QToolButton>
#include <QtTest>

class TestBoundWidgets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typingStopsAtLimit_data();
    void typingStopsAtLimit();
    void programTextIsCut();
    void pasteIsCutToWhatFits();
    void boxFollowsCurrentRowAndTypingIsPending();
    void comboWritesWhateverItHolds();
    void gridChoiceIsCurrentRow();
    void navigationStaysAtTheEnds();
    void failedMoveIsShown();
};

void TestBoundWidgets::typingStopsAtLimit_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ten ascii") << 10 << "ABCDEFGHIJKL" << "ABCDEFGHIJ";
    QTest::newRow("four chinese, not five") << 8 << "张三李四王" << "张三李四";
    QTest::newRow("odd byte left") << 5 << "a张三李" << "a张三";
    QTest::newRow("no limit") << 0 << "很长很长很长很长很长很长" << "很长很长很长很长很长很长";
}

void TestBoundWidgets::typingStopsAtLimit()
{
    QFETCH(int, limit);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    TextBox box("Text2");
    box.setByteLimit(limit);
    box.show();
    typeText(&box, typed);
    QCOMPARE(box.text(), shown);
}

void TestBoundWidgets::programTextIsCut()
{
    TextBox box("Text15");
    box.setByteLimit(10);
    box.setText("273.51700439453");
    QCOMPARE(box.text(), QString("273.517004"));
    // Replacing a text that shares its end with the new one still keeps the new text's beginning.
    box.setText("5");
    box.setText("1234.5678905");
    QCOMPARE(box.text(), QString("1234.56789"));
    box.setText("张三");
    box.setText("李四王五赵三");
    QCOMPARE(box.text(), QString("李四王五赵"));
}

void TestBoundWidgets::pasteIsCutToWhatFits()
{
    TextBox box("Text1");
    box.setByteLimit(6);
    box.show();
    typeText(&box, "ab");
    QGuiApplication::clipboard()->setText("XYZ123456");
    box.paste();
    QCOMPARE(box.text(), QString("abXYZ1"));
}

void TestBoundWidgets::boxFollowsCurrentRowAndTypingIsPending()
{
    TestDatabase db;
    db.addEmployee("A1", "张三");
    db.addEmployee("A2", "李四");
    BoundView view;
    view.setRecordSource("select * from mang");
    QVERIFY(view.refresh().ok());
    TextBox name("Text2");
    name.setByteLimit(8);
    name.bind(&view, "姓名");
    QCOMPARE(name.text(), QString("张三"));
    QVERIFY(view.moveNext().ok());
    QCOMPARE(name.text(), QString("李四"));
    QVERIFY(!view.isCurrentDirty());
    name.show();
    name.setFocus();
    QTest::keyClick(&name, Qt::Key_End);
    typeText(&name, "五");
    QCOMPARE(view.currentText("姓名"), QString("李四五"));
    QVERIFY(view.isCurrentDirty());
    QVERIFY(view.moveFirst().ok());
    QCOMPARE(db.scalar("SELECT 姓名 FROM mang WHERE 员工编号 = 'A2'").toString(), QString("李四五"));
}

void TestBoundWidgets::comboWritesWhateverItHolds()
{
    TestDatabase db;
    db.addEmployee("A1", "张三");
    db.exec("INSERT INTO dep (部门名称) VALUES ('人事处'), ('财务处')");
    BoundView view, departments;
    view.setRecordSource("select * from mang");
    departments.setRecordSource("dep");
    QVERIFY(view.refresh().ok() && departments.refresh().ok());
    ComboBox box("DataCombo1");
    box.setListSource(&departments, "部门名称");
    box.bind(&view, "所在部门");
    QCOMPARE(box.count(), 2);
    QCOMPARE(box.currentText(), QString());
    box.setCurrentIndex(1);
    QCOMPARE(view.currentText("所在部门"), QString("财务处"));
    box.setEditText("自填部门");
    QVERIFY(view.update().ok());
    QCOMPARE(db.scalar("SELECT 所在部门 FROM mang").toString(), QString("自填部门"));
}

void TestBoundWidgets::gridChoiceIsCurrentRow()
{
    TestDatabase db;
    for (int i = 1; i <= 5; ++i)
        db.addEmployee(QString("E%1").arg(i), QString("员工%1").arg(i));
    BoundView view;
    view.setRecordSource("select * from mang");
    QVERIFY(view.refresh().ok());
    DataGrid grid("DataGrid1");
    grid.bind(&view, { "姓名", "员工编号" });
    grid.show();
    QCOMPARE(grid.horizontalHeader()->count() - grid.horizontalHeader()->hiddenSectionCount(), 2);
    QCOMPARE(grid.horizontalHeader()->logicalIndex(0), view.columnIndex("姓名"));
    grid.selectRow(3);
    QCOMPARE(view.currentRow(), 3);
    QVERIFY(view.moveTo(1).ok());
    QCOMPARE(grid.currentIndex().row(), 1);
    QVERIFY(view.refresh().ok());
    QCOMPARE(grid.horizontalHeader()->logicalIndex(1), view.columnIndex("员工编号"));
}

void TestBoundWidgets::navigationStaysAtTheEnds()
{
    TestDatabase db;
    db.addEmployee("A1", "一");
    db.addEmployee("A2", "二");
    BoundView view;
    view.setRecordSource("mang");
    QVERIFY(view.refresh().ok());
    NavigationBar bar("Adodc1", &view);
    bar.setCaption("浏览");
    QCOMPARE(bar.caption(), QString("浏览"));
    QTest::mouseClick(bar.previousButton(), Qt::LeftButton);
    QCOMPARE(view.absolutePosition(), 1);
    QTest::mouseClick(bar.nextButton(), Qt::LeftButton);
    QTest::mouseClick(bar.nextButton(), Qt::LeftButton);
    QCOMPARE(view.absolutePosition(), 2);
    QTest::mouseClick(bar.firstButton(), Qt::LeftButton);
    QCOMPARE(view.absolutePosition(), 1);
    QTest::mouseClick(bar.lastButton(), Qt::LeftButton);
    QCOMPARE(view.absolutePosition(), 2);
}

void TestBoundWidgets::failedMoveIsShown()
{
    TestDatabase db;
    db.exec("INSERT INTO gz (员工编号) VALUES ('A'), ('B')");
    BoundView view;
    view.setRecordSource("select * from gz");
    QVERIFY(view.refresh().ok());
    NavigationBar bar("Adodc1", &view);
    QVERIFY(view.setCurrentText("奖金", "很多").ok());
    MessageRecorder messages;
    QTest::mouseClick(bar.nextButton(), Qt::LeftButton);
    QCOMPARE(view.absolutePosition(), 1);
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY(messages.lastText().contains("奖金") && messages.lastText().contains("很多"));

    QStringList heard;
    connect(&view, &BoundView::errorOccurred, &view, [&](const QString& d) { heard << d; });
    QTest::mouseClick(bar.nextButton(), Qt::LeftButton);
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(heard.size(), 1);
}

QTEST_MAIN(TestBoundWidgets)
#include "tst_boundwidgets.moc"
