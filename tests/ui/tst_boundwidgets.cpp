// Bound controls: text box byte limits, binding to the current row, grid and navigation bar.
#include "BoundView.h"
#include "ComboBox.h"
#include "DataGrid.h"
#include "Frames.h"
#include "LockWait.h"
#include "MessageRecorder.h"
#include "NavigationBar.h"
#include "TestDatabase.h"
#include "TextBox.h"
#include "Typing.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

// Tests the bound controls (TextBox, ComboBox, DataGrid, NavigationBar) against a BoundView that
// reads from a TestDatabase. The usual path is to insert rows, refresh the view, bind a widget,
// drive it by key, mouse or call, then compare the widget, the view's current row and the stored
// table. Qt Test runs each slot as a test of its own and pairs it with the slot of the same name
// ending in _data, which supplies its rows. The tests share no fields: each builds its own
// widgets, and its own database and view where it needs them.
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
    void navigationOnNoRowsIsSilent_data();
    void navigationOnNoRowsIsSilent();
    void pasteNeverSplitsACharacter_data();
    void pasteNeverSplitsACharacter();
    void comboKeepsWhatIsTyped();
    void comboListRowsFitTheFont();
    void comboIsAnnouncedByItsLabel();
    void lookupListIsReadWhenFirstNeeded();
    void rowsAfterTheFirstPageReachTheWidgets_data();
    void rowsAfterTheFirstPageReachTheWidgets();
    void countKeptFromTheDatabaseIsTriedWhenNeeded();
    void newListLeavesBoundRowAlone_data();
    void newListLeavesBoundRowAlone();
    void gridSurvivesRowsComingAndGoing_data();
    void gridSurvivesRowsComingAndGoing();
    void gridClickAfterDelete_data();
    void gridClickAfterDelete();
    void navigationWithoutCurrentRow_data();
    void navigationWithoutCurrentRow();
    void tabLeavesTheGrid_data();
    void tabLeavesTheGrid();
    void arrowsMoveBetweenCells();
    void screenReadersHearTheShownColumnsOnly();
};

// Limits count bytes, not characters: an ASCII letter takes one and a Chinese character two, so 8
// bytes hold 张三李四 and nothing of 王.
void TestBoundWidgets::typingStopsAtLimit_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ten ascii") << 10 << "ABCDEFGHIJKL"
                               << "ABCDEFGHIJ";
    QTest::newRow("four chinese, not five") << 8 << "张三李四王"
                                            << "张三李四";
    // a takes 1 byte, 张 brings it to 3 and 三 to 5, which is the limit; 李 would make 7 and is
    // refused whole.
    QTest::newRow("odd byte left") << 5 << "a张三李"
                                   << "a张三";
    // A limit of 0 turns the check off, so it must not be read as room for nothing.
    QTest::newRow("no limit") << 0 << "很长很长很长很长很长很长"
                              << "很长很长很长很长很长很长";
}

// Sends the text as input to a shown box rather than through setText, so the limit is tested on
// the path a user's typing takes; programTextIsCut covers the other path.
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
    // The old text 5 is also the last character of the new one. A box that kept that shared end
    // and cut what comes before it would show 1234.56785 instead of 1234.56789.
    box.setText("1234.5678905");
    QCOMPARE(box.text(), QString("1234.56789"));
    box.setText("张三");
    // The same trap with two-byte characters: both texts end in 三, but the 10 bytes must go to the
    // first five characters, so 三 is the one dropped.
    box.setText("李四王五赵三");
    QCOMPARE(box.text(), QString("李四王五赵"));
}

// A paste that is too long is cut, not refused. With ab already in a box of 6 bytes there is room
// for 4 more, so XYZ1 of XYZ123456 goes in.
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

// Covers both directions of the binding: a move of the view changes the box, and typing changes
// the view's current row at once but reaches the table when the view moves off that row.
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
    // Filling the box from the row must not count as an edit, or merely stepping through rows
    // would mark them as changed.
    QVERIFY(!view.isCurrentDirty());
    name.show();
    name.setFocus();
    // End puts the caret behind 李四, so the typed 五 is appended; the result takes 6 of the 8 bytes
    // allowed.
    QTest::keyClick(&name, Qt::Key_End);
    typeText(&name, "五");
    QCOMPARE(view.currentText("姓名"), QString("李四五"));
    QVERIFY(view.isCurrentDirty());
    // Moving away is what stores the pending text. The query on the next line reads the table
    // itself, not the view, to show that the write took place.
    QVERIFY(view.moveFirst().ok());
    QCOMPARE(db.scalar("SELECT 姓名 FROM mang WHERE 员工编号 = 'A2'").toString(), QString("李四五"));
}

// The list offers values but does not restrict them: a chosen item and a text that is in no list
// row both go to the bound column.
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
    // The new employee has no department, so the box stays empty although the list has two items;
    // it must not fall back on the first.
    QCOMPARE(box.currentText(), QString());
    // Index 1 is 财务处, the second department inserted, and choosing it writes to the view without
    // any store.
    box.setCurrentIndex(1);
    QCOMPARE(view.currentText("所在部门"), QString("财务处"));
    box.setEditText("自填部门");
    QVERIFY(view.update().ok());
    QCOMPARE(db.scalar("SELECT 所在部门 FROM mang").toString(), QString("自填部门"));
}

// The grid's selection and the view's current row follow each other both ways, and neither a move
// nor a refresh disturbs the grid's columns.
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
    // Sections in the header less the hidden ones gives the columns a user sees, whether unlisted
    // columns are hidden or left out of the model.
    QCOMPARE(grid.horizontalHeader()->count() - grid.horizontalHeader()->hiddenSectionCount(), 2);
    QCOMPARE(grid.model()->headerData(0, Qt::Horizontal).toString(), QString("姓名"));
    grid.selectRow(3);
    QCOMPARE(view.currentRow(), 3);
    QVERIFY(view.moveTo(1).ok());
    QCOMPARE(grid.currentIndex().row(), 1);
    QVERIFY(view.refresh().ok());
    // A refresh reads the rows anew, yet column 1 must still be the second name given to bind, not
    // the second column of the table.
    QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QString("员工编号"));
}

// absolutePosition counts from 1, unlike currentRow, which counts from 0. With two rows, a second
// press of next has nowhere to go and must leave position 2 current rather than no row.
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

void TestBoundWidgets::navigationOnNoRowsIsSilent_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("listening"); // a screen reporting the view's errors itself
    // The strings are also the object names of the bar's buttons, by which the test finds them.
    // Each button is tried with and without a listener on the view's errors, as the two ways of
    // reporting are separate.
    for (const char* b : { "first", "previous", "next", "last" }) {
        QTest::newRow(qPrintable(QString("%1, shown").arg(b))) << QString(b) << false;
        QTest::newRow(qPrintable(QString("%1, announced").arg(b))) << QString(b) << true;
    }
}

// The ends stay put: on no rows every move stays, and nothing is said.
void TestBoundWidgets::navigationOnNoRowsIsSilent()
{
    QFETCH(QString, button);
    QFETCH(bool, listening);
    TestDatabase db;
    BoundView view;
    view.setRecordSource("select * from gz");
    QVERIFY(view.refresh().ok());
    NavigationBar bar("Adodc1", &view);
    QStringList heard;
    if (listening)
        connect(&view, &BoundView::errorOccurred, &view, [&](const QString& d) { heard << d; });
    // Has to be in place before the click, so that a message raised by the move is recorded.
    MessageRecorder messages;
    QTest::mouseClick(bar.findChild<QToolButton*>(button), Qt::LeftButton);
    QVERIFY(messages.shown.isEmpty());
    QVERIFY(heard.isEmpty());
}

// A move stores the current row first, so a value the table refuses keeps the view where it is.
// The error is told once, either by the bar's message or, when something listens to errorOccurred,
// through that signal alone.
void TestBoundWidgets::failedMoveIsShown()
{
    TestDatabase db;
    db.exec("INSERT INTO gz (员工编号) VALUES ('A'), ('B')");
    BoundView view;
    view.setRecordSource("select * from gz");
    QVERIFY(view.refresh().ok());
    NavigationBar bar("Adodc1", &view);
    // 很多 is no number for 奖金, but the view accepts it as pending text; the refusal comes when the
    // move tries to store it.
    QVERIFY(view.setCurrentText("奖金", "很多").ok());
    MessageRecorder messages;
    QTest::mouseClick(bar.nextButton(), Qt::LeftButton);
    QCOMPARE(view.absolutePosition(), 1);
    QCOMPARE(messages.shown.size(), 1);
    // The message has to name both the column and the value, so that the user can find what to
    // correct.
    QVERIFY(messages.lastText().contains("奖金") && messages.lastText().contains("很多"));

    QStringList heard;
    connect(&view, &BoundView::errorOccurred, &view, [&](const QString& d) { heard << d; });
    // The bad value is still pending, so the second press fails in the same way. With a listener
    // connected the recorder stays at 1 message and the listener hears 1, so the user is not told
    // twice.
    QTest::mouseClick(bar.nextButton(), Qt::LeftButton);
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(heard.size(), 1);
}

// A character beyond U+FFFF is two UTF-16 units in a QString. Comparing the old and new text unit
// by unit can find a match in the middle of such a character and leave half of it behind; each row
// sets up one such match.
void TestBoundWidgets::pasteNeverSplitsACharacter_data()
{
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    // U+20000 and U+20001 share their first UTF-16 unit, U+10000 and U+20000 their second.
    QTest::newRow("same first half") << QString::fromUcs4(U"\U00020000") << QString::fromUcs4(U"\U00020001x")
                                     << QString::fromUcs4(U"\U00020001");
    // x takes 1 byte and U+20000 takes 4, which makes 5 against a limit of 4. The whole character
    // is dropped and x remains, although its second unit equals that of the text replaced.
    QTest::newRow("same second half") << QString::fromUcs4(U"\U00010000") << QString::fromUcs4(U"x\U00020000")
                                      << QString("x");
}

void TestBoundWidgets::pasteNeverSplitsACharacter()
{
    QFETCH(QString, held);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    TextBox box("Text1");
    box.setByteLimit(4); // one character outside GBK (four bytes, as in GB18030)
    box.setText(held);
    box.show();
    box.setFocus();
    // With everything selected the paste replaces the held character, so the full 4 bytes are free
    // for the new text.
    box.selectAll();
    QGuiApplication::clipboard()->setText(pasted);
    box.paste();
    QCOMPARE(box.text(), shown);
}

// The rows of the dropped list must be at least 6 pixels taller than the list's own font, so that
// Chinese text is not cramped or clipped.
void TestBoundWidgets::comboListRowsFitTheFont()
{
    ComboBox box("Combo1");
    box.addItems({ "办公室", "后勤处" });
    box.show();
    box.showPopup();
    // The font is taken from the view and not from the box, since the view draws the rows; the
    // check is made while the list is open.
    QVERIFY(box.view()->sizeHintForRow(0) >= box.view()->fontMetrics().height() + 6);
    box.hidePopup();
}

// A screen reader should hear the caption as the box's name and the chosen item as its value.
// captionFor is what ties the two together, so the box needs no accessible name set in the test.
void TestBoundWidgets::comboIsAnnouncedByItsLabel()
{
    QWidget window;
    auto* box = new ComboBox("Combo1", &window);
    box->addItems({ "男", "女" });
    box->setCurrentIndex(0);
    captionFor(box, "性别：", &window);
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(box);
    QVERIFY(spoken);
    QCOMPARE(spoken->role(), QAccessible::ComboBox);
    QCOMPARE(spoken->text(QAccessible::Name), QString("性别："));
    QCOMPARE(spoken->text(QAccessible::Value), QString("男"));
}

// Typing must not be completed to a longer list item. E10 comes before E1 in the list, so a box
// that completes inline would turn the typed E1 into E10 and store the wrong employee.
void TestBoundWidgets::comboKeepsWhatIsTyped()
{
    TestDatabase db;
    db.addEmployee("E10", "甲");
    db.addEmployee("E1", "乙");
    db.exec("INSERT INTO gz (员工编号) VALUES ('X')");
    BoundView employees, wages;
    employees.setRecordSource("mang");
    wages.setRecordSource("gz");
    QVERIFY(employees.refresh().ok() && wages.refresh().ok());
    QWidget window;
    auto* box = new ComboBox("DataCombo1", &window);
    box->setListSource(&employees, "员工编号");
    box->bind(&wages, "员工编号");
    window.show();
    QApplication::setActiveWindow(&window);
    // Focus is given only within an active window, so the test waits for activation before it
    // calls setFocus.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    // The box holds X from the wage row; selecting it lets the typed text replace it instead of
    // being added to it.
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), "E1");
    QCOMPARE(box->text(), QString("E1"));
    QCOMPARE(wages.currentText("员工编号"), QString("E1"));
    QVERIFY(wages.update().ok());
    QCOMPARE(db.scalar("SELECT 员工编号 FROM gz").toString(), QString("E1"));
}

// The list is read on first use, not when the source is set. Until then the box shows the bound
// row's text, and reading the list later must neither change that text nor mark the row as edited.
void TestBoundWidgets::lookupListIsReadWhenFirstNeeded()
{
    TestDatabase db;
    db.addEmployee("A1", "张三");
    db.addEmployee("A2", "李四");
    db.addEmployee("A3", "王五");
    db.exec("INSERT INTO gz (员工编号) VALUES ('A2')");
    BoundView employees, wages;
    employees.setRecordSource("mang");
    wages.setRecordSource("gz");
    QVERIFY(employees.refresh().ok() && wages.refresh().ok());
    QWidget window;
    auto* box = new ComboBox("DataCombo1", &window);
    box->setListSource(&employees, "员工编号");
    box->bind(&wages, "员工编号");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Shown with the row's text, the list still unread.
    QVERIFY(!box->isListRead());
    QCOMPARE(box->text(), QString("A2"));
    QCOMPARE(box->count(), 3);
    QAbstractItemModelTester tester(box->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(box->isListRead());
    QVERIFY(!wages.isCurrentDirty());

    // Stepping with the arrow key goes from the row's own item.
    auto* fresh = new ComboBox("DataCombo2", &window);
    fresh->setListSource(&employees, "员工编号");
    fresh->bind(&wages, "员工编号");
    QVERIFY(!fresh->isListRead());
    // The row holds A2, so Down must reach A3. A box that read its list without first finding the
    // row's item would start from nothing and land on A1.
    QTest::keyClick(fresh, Qt::Key_Down);
    QCOMPARE(fresh->currentText(), QString("A3"));
    QCOMPARE(wages.currentText("员工编号"), QString("A3"));
}

// The row names double as the value of way, which the test compares as text and checks for the
// ending view, so renaming a row changes which branch runs.
void TestBoundWidgets::rowsAfterTheFirstPageReachTheWidgets_data()
{
    QTest::addColumn<QString>("way");
    for (const char* way : { "grid painted", "Ctrl+End before the count", "lookup list dropped down",
             "lookup list on the painted grid's view" })
        QTest::newRow(way) << QString(way);
}

// A large table's grid and lookup box show its first page at once; every row comes once the grid
// has painted, or as soon as a key or the list reaches past it.
void TestBoundWidgets::rowsAfterTheFirstPageReachTheWidgets()
{
    QFETCH(QString, way);
    TestDatabase db;
    db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
            "INSERT INTO mang (员工编号, 姓名) SELECT 'E' || i, '员工' || i FROM n");
    // Takes employees 700 to 1000, which gives 301 wage rows, more than the first page of 256. The
    // first of them holds E700, item 699 of the lookup list and so also past that list's first
    // page.
    db.exec("INSERT INTO gz (员工编号) SELECT 员工编号 FROM mang WHERE rowid >= 700 ORDER BY rowid");
    BoundView employees, wages;
    employees.setRecordSource("mang");
    wages.setRecordSource("gz");
    QVERIFY(employees.refresh().ok() && wages.refresh().ok());
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* grid = new DataGrid("DataGrid1");
    // In the shared case the grid and the lookup list use the same view, so the rows that the
    // grid's painting brings in must reach the list as well.
    const bool shared = way.endsWith("view");
    if (shared)
        grid->bind(&employees, { "员工编号" });
    else
        grid->bind(&wages, { "编号", "员工编号" });
    auto* box = new ComboBox("DataCombo1");
    box->setListSource(&employees, "员工编号");
    box->bind(&wages, "员工编号");
    layout->addWidget(grid);
    layout->addWidget(box);
    // Both widgets start with the first page of 256 rows, checked before the window is shown and
    // anything is painted.
    QCOMPARE(grid->model()->rowCount(), 256);
    QCOMPARE(box->count(), 256);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    if (way == "grid painted") {
        // The rest arrives through the event loop after painting, so the count is polled rather
        // than read once.
        QTRY_COMPARE(grid->model()->rowCount(), 301);
    } else if (way == "Ctrl+End before the count") {
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        // Row 300 lies past the first page, so the key must not settle for row 255, the last of
        // the 256 rows shown at first.
        QCOMPARE(grid->currentIndex().row(), 300);
        QCOMPARE(wages.currentText("员工编号"), QString("E1000"));
    } else {
        // Waits until the painted grid has brought in the rest, so that the list is opened after
        // its view has already grown.
        if (shared)
            QTRY_VERIFY(!employees.countPutOff());
        box->showPopup();
        QCOMPARE(box->itemText(999), QString("E1000"));
        QCOMPARE(box->currentIndex(), 699); // the row's own item, past the first page
        QCOMPARE(box->view()->currentIndex().row(), 699);
        // Being current is not enough: the open list must also have scrolled so that the middle of
        // item 699 is in sight.
        QVERIFY(
            box->view()->viewport()->rect().contains(box->view()->visualRect(box->view()->currentIndex()).center()));
        box->hidePopup();
        // Opening and closing the list without choosing leaves the row's text as it was.
        QCOMPARE(box->text(), QString("E700"));
        QVERIFY(!employees.countPutOff());
        QCOMPARE(box->count(), 1000);
        // The grid shows employees here, so the checks below, which expect the 301 wage rows, do
        // not apply.
        if (shared)
            return;
    }
    QTRY_VERIFY(!wages.countPutOff());
    QCOMPARE(grid->model()->rowCount(), 301);
    // Wage row 300 counts from 0 and starts at employee 700, hence E1000. Column 1 is 员工编号, the
    // second name given to bind.
    QCOMPARE(grid->model()->index(300, 1).data().toString(), QString("E1000"));
    QVERIFY(!wages.isCurrentDirty());
}

// Held locked between the first page and the count: the failure is told once, painting does not
// try again (each try waits for the lock), a key that goes past the first page does.
void TestBoundWidgets::countKeptFromTheDatabaseIsTriedWhenNeeded()
{
    const std::chrono::milliseconds usual = LockWait::limit();
    // A try on a locked database waits up to this limit before it fails, so a short one keeps the
    // test quick. The setting outlives the database and the view, which is why the former value is
    // kept and put back at the end.
    LockWait::setLimit(std::chrono::milliseconds(150));
    TestDatabase db;
    db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
            "INSERT INTO mang (员工编号, 姓名) SELECT 'E' || i, '员工' || i FROM n");
    BoundView employees;
    employees.setRecordSource("mang");
    QVERIFY(employees.refresh().ok());
    QSignalSpy told(&employees, &BoundView::errorOccurred);
    DataGrid grid("DataGrid1");
    grid.bind(&employees, { "员工编号", "姓名" });
    // The lock is taken after refresh has read the first page and before the grid is shown, so it
    // is the count started by painting that fails.
    QVERIFY(db.holdEveryoneOff());
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QTRY_COMPARE(told.size(), 1);
    QVERIFY(told.first().first().toString().startsWith("无法读取数据："));
    // Gives up the lock. From here on a new try would succeed.
    QVERIFY(db.exec("ROLLBACK"));
    // Paints again with the lock gone. The count is still put off afterwards, which shows that
    // painting made no second try, since such a try would have brought in all 1000 rows.
    grid.viewport()->repaint();
    QApplication::processEvents();
    QVERIFY(employees.countPutOff());
    QCOMPARE(grid.model()->rowCount(), 256);
    grid.setFocus();
    // The key needs rows past the 256 at hand, so it tries again and reaches row 999; the number
    // of errors told stays at 1.
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(grid.currentIndex().row(), 999);
    QCOMPARE(told.size(), 1);
    LockWait::setLimit(usual);
}

// No case stores 财务处, the first item of the list. A box that picks item 0 when its list is filled
// would therefore fail in every one of them.
void TestBoundWidgets::newListLeavesBoundRowAlone_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("newRow");
    QTest::newRow("in the list") << "人事处" << false;
    QTest::newRow("not in the list") << "后勤处" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("new row") << "" << true;
}

// Giving a bound box its list, or a new list, must not write to the current row. The box is bound
// before it has a list, so filling the list happens while the row's text is already shown.
void TestBoundWidgets::newListLeavesBoundRowAlone()
{
    QFETCH(QString, stored);
    QFETCH(bool, newRow);
    TestDatabase db;
    db.addEmployee("A1", "张三");
    db.exec("UPDATE mang SET 所在部门 = ?", { stored });
    db.exec("INSERT INTO dep (部门名称) VALUES ('财务处'), ('人事处')");
    BoundView view, departments;
    view.setRecordSource("select * from mang");
    departments.setRecordSource("dep");
    QVERIFY(view.refresh().ok() && departments.refresh().ok());
    if (newRow)
        QVERIFY(view.addNew().ok());
    ComboBox box("DataCombo1");
    box.bind(&view, "所在部门");
    QCOMPARE(box.text(), stored);
    box.setListSource(&departments, "部门名称");
    QCOMPARE(box.count(), 2);
    QCOMPARE(box.text(), stored);
    QVERIFY(!view.isCurrentDirty());
    // Looks at the pending columns as well as the dirty flag, so a write of the same text would
    // not slip by as no change.
    QVERIFY(view.pendingColumns(view.currentRow()).isEmpty());
    // A list swapped in after an edit keeps the edit.
    box.setEditText("自填部门");
    box.setListSource(&departments, "部门名称");
    QCOMPARE(box.text(), QString("自填部门"));
    QCOMPARE(view.currentText("所在部门"), QString("自填部门"));
}

// Each case starts from two stored rows. viewRows is what the view and the grid hold at the end,
// fileRows what the table holds; they differ while a new row is not yet stored.
void TestBoundWidgets::gridSurvivesRowsComingAndGoing_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("viewRows");
    QTest::addColumn<int>("fileRows");
    // a: add a row, f: the bar's first button, e: type into the current row, d: delete it,
    // l: the bar's last button, s: store the current row
    QTest::newRow("add twice") << "aa" << 3 << 2;
    QTest::newRow("add twice, fill, store") << "aaes" << 3 << 3;
    // The added row was left untouched, so moving off it drops it and nothing is stored. This is
    // also why adding twice gives 3 rows and not 4.
    QTest::newRow("add, then first") << "af" << 2 << 2;
    QTest::newRow("add, fill, delete") << "aed" << 2 << 2;
    QTest::newRow("delete, add") << "lda" << 2 << 1;
    // The move to the first row stores the filled row, making 3 in the table; last goes back to it
    // and delete removes it, which leaves 2.
    QTest::newRow("add, fill, first, last, delete") << "aefld" << 2 << 2;
}

void TestBoundWidgets::gridSurvivesRowsComingAndGoing()
{
    QFETCH(QString, steps);
    QFETCH(int, viewRows);
    QFETCH(int, fileRows);
    TestDatabase db;
    // Both rows have the same 员工编号. The case lda deletes one and expects 1 left in the table, so a
    // row cannot be told apart by that column alone.
    db.exec("INSERT INTO gz (员工编号, 底薪) VALUES ('E1', 100), ('E1', 200)");
    MessageRecorder messages;
    BoundView view(ConnectionStrings::kWageGrid);
    view.setRecordSource("select * from gz");
    QVERIFY(view.refresh().ok());
    QWidget window;
    auto* grid = new DataGrid("DataGrid1", &window);
    grid->bind(&view, { "员工编号", "底薪" });
    auto* bar = new NavigationBar("datPrimaryRS", &view, &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    layout->addWidget(bar);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (const QChar step : steps) {
        if (step == 'a')
            QVERIFY(view.addNew().ok());
        else if (step == 'f')
            QTest::mouseClick(bar->firstButton(), Qt::LeftButton);
        else if (step == 'l')
            QTest::mouseClick(bar->lastButton(), Qt::LeftButton);
        else if (step == 'e')
            QVERIFY(view.setCurrentText("员工编号", "E2").ok());
        else if (step == 'd')
            QVERIFY(view.deleteCurrent().ok());
        else if (step == 's')
            QVERIFY(view.update().ok());
        // Checked after every step and not just at the end, so a grid that loses the current row
        // for a moment is caught. With no current row, as after a delete, the grid must have
        // nothing selected.
        if (view.hasCurrentRow())
            QCOMPARE(grid->currentIndex().row(), view.currentRow());
        else
            QVERIFY(grid->selectionModel()->selectedRows().isEmpty());
    }
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(view.rows(), viewRows);
    QCOMPARE(grid->model()->rowCount(), viewRows);
    QCOMPARE(db.scalar("SELECT count(*) FROM gz").toInt(), fileRows);
}

// clicked is a row number after the delete. With A1, A2, A3 and row 1 deleted, A1 and A3 remain,
// so row 1 is now A3.
void TestBoundWidgets::gridClickAfterDelete_data()
{
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<QString>("lands");
    QTest::newRow("the row that followed") << 1 << 1 << "A3";
    QTest::newRow("the row before") << 1 << 0 << "A1";
    QTest::newRow("the new last row after deleting the last") << 2 << 1 << "A2";
}

// After a delete no row is current, so a click on any row, the neighbours included, chooses it.
void TestBoundWidgets::gridClickAfterDelete()
{
    QFETCH(int, deleted);
    QFETCH(int, clicked);
    QFETCH(QString, lands);
    TestDatabase db;
    db.addEmployee("A1", "甲");
    db.addEmployee("A2", "乙");
    db.addEmployee("A3", "丙");
    BoundView view;
    view.setRecordSource("select * from mang order by 员工编号");
    QVERIFY(view.refresh().ok());
    DataGrid grid("DataGrid1");
    grid.bind(&view, { "员工编号", "姓名" });
    grid.resize(400, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QVERIFY(view.moveTo(deleted).ok());
    QVERIFY(view.deleteCurrent().ok());
    // A row still selected here would make a click on it look like no change, and the view would
    // not learn of the choice.
    QVERIFY(grid.selectionModel()->selectedRows().isEmpty());
    // The rectangle is worked out after the delete, when the rows have moved up, and viewColumn
    // turns the column's name into the grid's own column number.
    const QRect cell = grid.visualRect(grid.model()->index(clicked, grid.viewColumn("姓名")));
    // The click goes to the viewport, which is where an item view gets its mouse events and what
    // visualRect's coordinates refer to.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(view.hasCurrentRow());
    QCOMPARE(view.currentText("员工编号"), lands);
    QCOMPARE(grid.currentIndex().row(), view.currentRow());
}

// With no current row the bar must still know where the user was: after E3 is deleted, next gives
// E4 and previous gives E2. At either end it settles on the nearest row that exists.
void TestBoundWidgets::navigationWithoutCurrentRow_data()
{
    QTest::addColumn<int>("deleted"); // row deleted first; -1: none
    QTest::addColumn<QString>("before"); // then moves of the view: n next, p previous
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("lands");
    QTest::newRow("next after deleting the third") << 2 << ""
                                                   << "next"
                                                   << "E4";
    QTest::newRow("previous after deleting the third") << 2 << ""
                                                       << "previous"
                                                       << "E2";
    QTest::newRow("previous after deleting the fourth") << 3 << ""
                                                        << "previous"
                                                        << "E3";
    // Nothing follows the deleted E5, so next lands on E4, the new last row, instead of leaving no
    // row current.
    QTest::newRow("next after deleting the last") << 4 << ""
                                                  << "next"
                                                  << "E4";
    QTest::newRow("previous after deleting the first") << 0 << ""
                                                       << "previous"
                                                       << "E2";
    // Four moves go from E1 to E5 and the fifth goes past the end; previous then returns to E5
    // itself and does not skip to E4.
    QTest::newRow("previous past the last") << -1 << "nnnnn"
                                            << "previous"
                                            << "E5";
    QTest::newRow("next before the first") << -1 << "p"
                                           << "next"
                                           << "E1";
    // Four moves end on E5, still a row, so this case tests the bar's stop at the end; the five
    // moves above test its way back from beyond it.
    QTest::newRow("next on the last stays") << -1 << "nnnn"
                                            << "next"
                                            << "E5";
    QTest::newRow("previous on the first stays") << -1 << ""
                                                 << "previous"
                                                 << "E1";
}

// The setup moves through the view, whose moves can end outside the rows, while the press under
// test goes through the bar, which must always end on a row here.
void TestBoundWidgets::navigationWithoutCurrentRow()
{
    QFETCH(int, deleted);
    QFETCH(QString, before);
    QFETCH(QString, button);
    QFETCH(QString, lands);
    TestDatabase db;
    for (int i = 1; i <= 5; ++i)
        db.addEmployee(QString("E%1").arg(i), QString("员工%1").arg(i));
    BoundView view;
    view.setRecordSource("select * from mang order by 员工编号");
    QVERIFY(view.refresh().ok());
    NavigationBar bar("Adodc1", &view);
    if (deleted >= 0) {
        QVERIFY(view.moveTo(deleted).ok());
        QVERIFY(view.deleteCurrent().ok());
    }
    for (const QChar move : before)
        static_cast<void>(move == 'n' ? view.moveNext() : view.movePrevious()); // the last may leave every row
    QTest::mouseClick(bar.findChild<QToolButton*>(button), Qt::LeftButton);
    QVERIFY(view.hasCurrentRow());
    QCOMPARE(view.currentText("员工编号"), lands);
}

// key and modifiers travel as int and are cast back at the key press. Shift+Tab is given as
// Key_Backtab with Shift, the form in which Qt delivers it.
void TestBoundWidgets::tabLeavesTheGrid_data()
{
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("noCurrentRow");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("lands");
    const int shift = int(Qt::ShiftModifier), ctrl = int(Qt::ControlModifier);
    QTest::newRow("Tab") << false << false << int(Qt::Key_Tab) << 0 << "after";
    QTest::newRow("Shift+Tab") << false << false << int(Qt::Key_Backtab) << shift << "before";
    QTest::newRow("Ctrl+Tab") << false << false << int(Qt::Key_Tab) << ctrl << "after";
    QTest::newRow("Ctrl+Shift+Tab") << false << false << int(Qt::Key_Backtab) << ctrl + shift << "before";
    QTest::newRow("Tab in a cell being edited") << true << false << int(Qt::Key_Tab) << 0 << "after";
    QTest::newRow("Shift+Tab in a cell being edited") << true << false << int(Qt::Key_Backtab) << shift << "before";
    QTest::newRow("Tab with no current row") << false << true << int(Qt::Key_Tab) << 0 << "after";
}

// The focus goes on to the next or previous control and the current row stays what it was:
// a button or box after the grid acts on the row the clerk chose.
void TestBoundWidgets::tabLeavesTheGrid()
{
    QFETCH(bool, editing);
    QFETCH(bool, noCurrentRow);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, lands);
    TestDatabase db;
    for (int i = 1; i <= 4; ++i)
        db.addEmployee(QString("E%1").arg(i), QString("员工%1").arg(i));
    BoundView view;
    view.setRecordSource("select * from mang order by 员工编号");
    QVERIFY(view.refresh().ok());
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // Qt's default tab order is the order of creation, so before, grid and after must be made in
    // this sequence for the expected names to hold.
    auto* before = new QLineEdit(&window);
    before->setObjectName("before");
    auto* grid = new DataGrid("DataGrid1", &window);
    grid->bind(&view, { "员工编号", "姓名" });
    auto* after = new QLineEdit(&window);
    after->setObjectName("after");
    for (QWidget* w : std::initializer_list<QWidget*> { before, grid, after })
        layout->addWidget(w);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(view.moveTo(2).ok());
    // Deleting the row just moved to is how the test gets a filled grid with no current row.
    if (noCurrentRow)
        QVERIFY(view.deleteCurrent().ok());
    // A press that goes round the cells instead comes back to the grid: many presses tell.
    if (noCurrentRow) {
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), grid);
        // Arriving by Tab must not make the grid choose a row by itself, or a button beyond it
        // would act on a row the clerk never picked.
        QVERIFY(!view.hasCurrentRow());
    }
    grid->setFocus();
    if (editing) {
        grid->setCurrentIndex(grid->model()->index(view.currentRow(), grid->viewColumn("姓名")));
        grid->edit(grid->currentIndex());
        // The opened editor must have taken the focus; otherwise the text and the key below would
        // go to the grid and the case would test nothing new.
        QVERIFY(QApplication::focusWidget() != grid);
        typeText(QApplication::focusWidget(), "改");
    }
    // Sent to whatever has the focus: the cell's editor in the editing cases, the grid in the
    // others.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), lands);
    if (noCurrentRow) {
        QVERIFY(!view.hasCurrentRow());
        return;
    }
    // Leaving with Tab must not step to the next cell or row on the way out, so both the view and
    // the grid are still at row 2.
    QCOMPARE(view.currentRow(), 2);
    QCOMPARE(grid->currentIndex().row(), 2);
    if (editing)
        QCOMPARE(view.currentText("姓名"), QString("改")); // the editor starts with its text selected
}

// Since Tab leaves the grid, the arrow keys are the way between cells. Left and Right change the
// column and keep the current row; Down changes the row, takes the view with it and keeps the
// column.
void TestBoundWidgets::arrowsMoveBetweenCells()
{
    TestDatabase db;
    for (int i = 1; i <= 3; ++i)
        db.addEmployee(QString("E%1").arg(i), QString("员工%1").arg(i));
    BoundView view;
    view.setRecordSource("select * from mang order by 员工编号");
    QVERIFY(view.refresh().ok());
    DataGrid grid("DataGrid1");
    grid.bind(&view, { "员工编号", "姓名" });
    grid.show();
    QApplication::setActiveWindow(&grid);
    QVERIFY(QTest::qWaitForWindowActive(&grid));
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Right);
    QCOMPARE(grid.currentIndex().column(), grid.viewColumn("姓名"));
    QCOMPARE(view.currentRow(), 0);
    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(view.currentRow(), 1);
    QCOMPARE(grid.currentIndex().column(), grid.viewColumn("姓名"));
    QTest::keyClick(&grid, Qt::Key_Left);
    QCOMPARE(grid.currentIndex().column(), grid.viewColumn("员工编号"));
    QCOMPARE(view.currentRow(), 1);
}

// A column the grid does not list (an account's password record, a key) is not in what a screen
// reader is told, and the listed ones come in the grid's order.
void TestBoundWidgets::screenReadersHearTheShownColumnsOnly()
{
    TestDatabase db;
    db.addEmployee("E1", "张三");
    BoundView view;
    view.setRecordSource("select * from mang");
    QVERIFY(view.refresh().ok());
    // The heading differs from the column's name, so the test can tell that the reader is given
    // the heading shown to the user.
    view.setColumnHeading("姓名", "名字");
    DataGrid grid("DataGrid1");
    grid.bind(&view, { "姓名", "员工编号" });
    grid.show();
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid);
    QVERIFY(table && table->tableInterface());
    QCOMPARE(table->tableInterface()->columnCount(), 2);
    QStringList headings, cells;
    // The table's children include its headers as well as its cells, so they are sorted by role;
    // their order within each role is the order in which they are compared below.
    for (int i = 0; i < table->childCount(); ++i) {
        QAccessibleInterface* item = table->child(i);
        if (item->role() == QAccessible::ColumnHeader)
            headings << item->text(QAccessible::Name);
        else if (item->role() == QAccessible::Cell)
            cells << item->text(QAccessible::Name);
    }
    QCOMPARE(headings, (QStringList { "名字", "员工编号" }));
    QCOMPARE(cells, (QStringList { "张三", "E1" }));
    // Rows coming and going keep the grid's columns.
    QVERIFY(view.addNew().ok());
    QCOMPARE(grid.model()->rowCount(), 2);
    QVERIFY(view.refresh().ok());
    QCOMPARE(grid.model()->columnCount(), 2);
}

// QTEST_MAIN supplies the application object the widgets need and runs the slots. The class with
// Q_OBJECT is defined in a .cpp, so its generated moc code has to be included here, after the
// class.
QTEST_MAIN(TestBoundWidgets)
#include "tst_boundwidgets.moc"
