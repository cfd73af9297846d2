// Wage records grid: adding, refused and accepted updates, deleting, the position caption, data errors.
#include "BoundView.h"
#include "ComboBox.h"
#include "Connection.h"
#include "DataGrid.h"
#include "DatabaseLocation.h"
#include "MessageRecorder.h"
#include "NavigationBar.h"
#include "ScreenRegistry.h"
#include "ScreenTest.h"
#include "TestDatabase.h"
#include "TextBox.h"
#include "Typing.h"
#include "frmgz.h"

#include <QAccessible>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

class TestFrmgz : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void opensOnFirstRowWithBlankCaption();
    void addRecordGetsNewKey();
    void comboChangesOnlyTheCurrentRow();
    void refusedUpdateShowsDescription();
    void deleteMakesNeighbourCurrent_data();
    void deleteMakesNeighbourCurrent();
    void failedMoveShowsDataError_data();
    void failedMoveShowsDataError();
    void refreshRereadsRows();
    void refusedMoveKeepsGridOnTheViewsRow_data();
    void refusedMoveKeepsGridOnTheViewsRow();
    void movesOnNoRowsAreSilent();
    void unreachableDatabaseIsTold();
    void rowChangedElsewhereSaysToRefresh();

private:
    void open();
    void addWageRows(int count);
    TextBox* field(int index) const;
    void click(const char* button) const;
    void clickGridRow(int row) const;
    QString caption() const { return m_bar->caption(); }

    ScreenFixture m_fixture;
    QPointer<frmgz> m_form;
    NavigationBar* m_bar = nullptr;
};

void TestFrmgz::init()
{
    QVERIFY(m_fixture.start());
    m_fixture.db().addEmployee("E1", "张三");
    m_fixture.db().addEmployee("E2", "李四");
}

void TestFrmgz::cleanup() { m_fixture.finish(); }

// Rows E1..En with 底薪 100, 200, ...
void TestFrmgz::addWageRows(int count)
{
    for (int i = 1; i <= count; ++i)
        m_fixture.db().exec("INSERT INTO gz (员工编号, 底薪, 计发时间) VALUES (?, ?, ?)",
            { QString("E%1").arg(i), 100 * i, QString("2024-%1").arg(i, 2, 10, QChar('0')) });
}

void TestFrmgz::open()
{
    frmgz::showScreen();
    m_form = ScreenRegistry::find<frmgz>();
    QVERIFY(m_form);
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    m_bar = m_form->findChild<NavigationBar*>("datPrimaryRS");
    QVERIFY(m_bar);
}

TextBox* TestFrmgz::field(int index) const { return m_form->findChild<TextBox*>(QString("txtFields(%1)").arg(index)); }

void TestFrmgz::click(const char* button) const
{
    QTest::mouseClick(m_form->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
}

void TestFrmgz::clickGridRow(int row) const
{
    auto* grid = m_form->findChild<DataGrid*>("DataGrid1");
    const QRect cell = grid->visualRect(grid->model()->index(row, grid->viewColumn("计发时间")));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

void TestFrmgz::opensOnFirstRowWithBlankCaption()
{
    addWageRows(2);
    open();
    QCOMPARE(m_form->windowTitle(), QString(" "));
    QCOMPARE(m_form->windowHandle()->title(), QString(" "));
    QCOMPARE(caption(), QString(" "));
    QCOMPARE(QAccessible::queryAccessibleInterface(m_form->findChild<DataGrid*>("DataGrid1"))->text(QAccessible::Name),
        QString("工资记录"));
    QCOMPARE(m_form->findChild<ComboBox*>("DataCombo1")->currentText(), QString("E1"));
    QCOMPARE(field(3)->text(), QString("100"));
    QVERIFY(!field(0)->isEnabled());
    QTest::mouseClick(m_bar->nextButton(), Qt::LeftButton);
    QCOMPARE(caption(), QString("Record: 2"));
    QTest::mouseClick(m_bar->firstButton(), Qt::LeftButton);
    QCOMPARE(caption(), QString("Record: 1"));
    QCOMPARE(field(3)->text(), QString("100"));
}

void TestFrmgz::addRecordGetsNewKey()
{
    MessageRecorder rec;
    addWageRows(1);
    open();
    click("cmdAdd");
    QCOMPARE(field(0)->text(), QString());
    auto* combo = m_form->findChild<ComboBox*>("DataCombo1");
    QCOMPARE(combo->count(), 2); // every employee
    combo->setCurrentIndex(combo->findText("E2"));
    QTest::keyClicks(field(3), "2500");
    QTest::keyClicks(field(2), "300.5");
    QTest::keyClicks(field(11), "2024-03");
    click("cmdUpdate");
    QVERIFY(rec.shown.isEmpty());

    const QList<QVariantList> stored
        = m_fixture.db().rows("SELECT 编号, 底薪, 补贴, 计发时间 FROM gz WHERE 员工编号 = 'E2'");
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().at(1).toDouble(), 2500.0);
    QCOMPARE(stored.first().at(2).toDouble(), 300.5);
    QCOMPARE(stored.first().at(3).toString(), QString("2024-03"));
    const int key = stored.first().at(0).toInt();
    QVERIFY(key > m_fixture.db().scalar("SELECT 编号 FROM gz WHERE 员工编号 = 'E1'").toInt());
    QCOMPARE(field(0)->text(), QString::number(key));
}

void TestFrmgz::comboChangesOnlyTheCurrentRow()
{
    MessageRecorder rec;
    addWageRows(2);
    open();
    auto* combo = m_form->findChild<ComboBox*>("DataCombo1");
    combo->setCurrentIndex(combo->findText("E2"));
    click("cmdUpdate");
    QVERIFY(rec.shown.isEmpty());
    QCOMPARE(m_fixture.db().scalar("SELECT count(*) FROM gz WHERE 员工编号 = 'E2'").toInt(), 2);
    QCOMPARE(m_fixture.db().scalar("SELECT count(*) FROM mang").toInt(), 2);
    QCOMPARE(combo->count(), 2);
}

void TestFrmgz::refusedUpdateShowsDescription()
{
    MessageRecorder rec;
    addWageRows(2);
    open();
    clearByKeys(field(3));
    QTest::keyClicks(field(3), "abc");
    click("cmdUpdate");
    QCOMPARE(rec.shown.size(), 1);
    QVERIFY(rec.lastText().contains("底薪"));
    QVERIFY(rec.lastText().contains("abc"));
    QVERIFY(!rec.lastText().startsWith("Data error"));
    QCOMPARE(field(3)->text(), QString("abc"));
    QCOMPARE(m_fixture.db().scalar("SELECT 底薪 FROM gz WHERE 员工编号 = 'E1'").toDouble(), 100.0);
}

void TestFrmgz::deleteMakesNeighbourCurrent_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("deleted"); // 1-based
    QTest::addColumn<QString>("nowCurrent"); // 员工编号 shown afterwards
    QTest::addColumn<QString>("nowCaption");
    QTest::addColumn<bool>("failureShown");

    QTest::newRow("middle row: the follower") << 3 << 2 << "E3"
                                              << "Record: 2" << false;
    QTest::newRow("last of several: the new last") << 3 << 3 << "E2"
                                                   << "Record: 2" << false;
    // Nothing is lost by a move on no rows: it stays silent.
    QTest::newRow("only row: no row left, nothing said") << 1 << 1 << ""
                                                         << "Record: -3" << false;
}

void TestFrmgz::deleteMakesNeighbourCurrent()
{
    QFETCH(int, rows);
    QFETCH(int, deleted);
    QFETCH(QString, nowCurrent);
    QFETCH(QString, nowCaption);
    QFETCH(bool, failureShown);

    for (int i = 3; i <= rows; ++i)
        m_fixture.db().addEmployee(QString("E%1").arg(i), "某人");
    addWageRows(rows);
    MessageRecorder rec;
    open();
    clickGridRow(deleted - 1);
    click("cmdDelete");

    QCOMPARE(m_fixture.db().scalar("SELECT count(*) FROM gz").toInt(), rows - 1);
    QCOMPARE(
        m_fixture.db().scalar("SELECT count(*) FROM gz WHERE 员工编号 = ?", { QString("E%1").arg(deleted) }).toInt(),
        0);
    QCOMPARE(m_form->findChild<ComboBox*>("DataCombo1")->currentText(), nowCurrent);
    QCOMPARE(caption(), nowCaption);
    QCOMPARE(rec.shown.size(), failureShown ? 1 : 0);
    if (failureShown) {
        QVERIFY(!rec.lastText().isEmpty());
        QVERIFY(!rec.lastText().startsWith("Data error"));
    }
}

void TestFrmgz::refusedMoveKeepsGridOnTheViewsRow_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("click on another row") << false;
    QTest::newRow("arrow key") << true;
}

// The row the grid highlights is the row the detail boxes show and the commands act on.
void TestFrmgz::refusedMoveKeepsGridOnTheViewsRow()
{
    QFETCH(bool, byKey);
    m_fixture.db().addEmployee("E3", "王五");
    m_fixture.db().addEmployee("E4", "赵六");
    addWageRows(4);
    MessageRecorder rec;
    open();
    auto* grid = m_form->findChild<DataGrid*>("DataGrid1");
    clickGridRow(1);
    clearByKeys(field(2));
    QTest::keyClicks(field(2), "1,500");
    if (byKey) {
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Down);
    } else {
        clickGridRow(3);
    }
    QCoreApplication::processEvents();
    QCOMPARE(rec.shown.size(), 1);
    QVERIFY(rec.lastText().startsWith("Data error event hit err:"));
    QCOMPARE(caption(), QString("Record: 2"));
    QCOMPARE(grid->currentIndex().row(), 1);
    const QModelIndexList selected = grid->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().row(), 1);

    clearByKeys(field(2));
    QTest::keyClicks(field(2), "1500");
    click("cmdUpdate");
    click("cmdDelete");
    QCOMPARE(rec.shown.size(), 1);
    QCOMPARE(m_fixture.db().scalar("SELECT count(*) FROM gz WHERE 员工编号 = 'E2'").toInt(), 0);
    QCOMPARE(m_fixture.db().scalar("SELECT count(*) FROM gz").toInt(), 3);
}

// With no rows there is nowhere to move and nothing to lose.
void TestFrmgz::movesOnNoRowsAreSilent()
{
    addWageRows(1);
    MessageRecorder rec;
    open();
    click("cmdDelete");
    for (QToolButton* button :
        { m_bar->firstButton(), m_bar->previousButton(), m_bar->nextButton(), m_bar->lastButton() })
        QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY2(rec.shown.isEmpty(), qPrintable(rec.texts().join('|')));
}

void TestFrmgz::failedMoveShowsDataError_data()
{
    QTest::addColumn<bool>("byGrid");
    QTest::newRow("navigation bar") << false;
    QTest::newRow("grid") << true;
}

void TestFrmgz::failedMoveShowsDataError()
{
    QFETCH(bool, byGrid);
    addWageRows(2);
    MessageRecorder rec;
    open();
    clearByKeys(field(3));
    QTest::keyClicks(field(3), "abc");
    if (byGrid)
        clickGridRow(1);
    else
        QTest::mouseClick(m_bar->nextButton(), Qt::LeftButton);

    QCOMPARE(rec.shown.size(), 1);
    QVERIFY(rec.lastText().startsWith("Data error event hit err:"));
    QVERIFY(rec.lastText().contains("底薪"));
    QVERIFY(rec.lastText().contains("abc"));
    QCOMPARE(m_form->findChild<ComboBox*>("DataCombo1")->currentText(), QString("E1"));
    QCOMPARE(field(3)->text(), QString("abc"));
    QCOMPARE(m_fixture.db().scalar("SELECT 底薪 FROM gz WHERE 员工编号 = 'E1'").toDouble(), 100.0);
}

void TestFrmgz::refreshRereadsRows()
{
    MessageRecorder rec;
    addWageRows(1);
    open();
    m_fixture.db().exec("INSERT INTO gz (员工编号, 底薪) VALUES ('E2', 999)");
    QCOMPARE(m_form->findChild<DataGrid*>("DataGrid1")->model()->rowCount(), 1);
    click("cmdRefresh");
    QCOMPARE(m_form->findChild<DataGrid*>("DataGrid1")->model()->rowCount(), 2);
    QCOMPARE(caption(), QString("Record: 1"));
    QVERIFY(rec.shown.isEmpty());
}

// The database cannot be reached as the screen opens (the server refuses the account more
// connections, the file is gone): the screen says so once, rather than showing no rows without a
// word; asking again (刷新) tells it again.
void TestFrmgz::unreachableDatabaseIsTold()
{
    TestDatabase& db = m_fixture.db();
    addWageRows(1);
    const QString role = QStringLiteral("limited_%1").arg(QCoreApplication::applicationPid());
    if (db.onServer()) {
        QVERIFY(db.exec(QStringLiteral("CREATE ROLE %1 LOGIN CONNECTION LIMIT 0").arg(role)));
        DatabaseLocation::setServer(QString(db.path()).replace("postgresql://postgres@", "postgresql://" + role + "@"));
        Connection::closeKept();
    } else {
        QVERIFY(QFile::rename(db.path(), db.path() + ".away"));
    }
    const QString told = db.onServer() ? "连接数已到上限" : "找不到数据库文件";
    {
        MessageRecorder rec;
        open();
        QTRY_COMPARE(rec.shown.size(), 1);
        QVERIFY2(rec.lastText().contains(told), qPrintable(rec.lastText()));
        QCOMPARE(m_form->findChild<DataGrid*>("DataGrid1")->model()->rowCount(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(rec.shown.size(), 1); // once, though two views could not open
        click("cmdRefresh");
        QTRY_COMPARE(rec.shown.size(), 2);
        QVERIFY2(rec.lastText().contains(told), qPrintable(rec.lastText()));
        m_form->close();
        QCoreApplication::processEvents();
    }
    if (db.onServer()) {
        DatabaseLocation::setServer(db.path());
        QVERIFY(db.exec(QStringLiteral("DROP ROLE %1").arg(role)));
    } else {
        QVERIFY(QFile::rename(db.path() + ".away", db.path()));
    }
}

// Another clerk changed the wage row after the grid read it (on a server, where every row is
// checked): the refusal points at this screen's own refresh.
void TestFrmgz::rowChangedElsewhereSaysToRefresh()
{
    if (!m_fixture.db().onServer())
        QSKIP("the file checks wage rows by their key only");
    addWageRows(1);
    MessageRecorder rec;
    open();
    QVERIFY(m_fixture.db().exec("UPDATE gz SET 底薪 = 111"));
    clearByKeys(field(3));
    QTest::keyClicks(field(3), "150");
    click("cmdUpdate");
    QCOMPARE(rec.shown.size(), 1);
    QVERIFY2(
        rec.lastText().contains("已在别处被修改") && rec.lastText().contains("请按“刷新”"), qPrintable(rec.lastText()));
    QCOMPARE(field(3)->text(), QString("150"));
    QCOMPARE(m_fixture.db().scalar("SELECT 底薪 FROM gz").toDouble(), 111.0);
    click("cmdRefresh");
    QCOMPARE(field(3)->text(), QString("111"));
    QCOMPARE(rec.shown.size(), 1);
}

QTEST_MAIN(TestFrmgz)
#include "tst_frmgz.moc"
