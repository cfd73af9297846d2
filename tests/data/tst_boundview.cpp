// Bound views: reading, moving, storing by key, failures that keep the edit, and the model.
#include "BoundView.h"
#include "Connection.h"
#include "TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

class TestBoundView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void opensOnFirstRow();
    void emptySourceHasNoCurrentRow();
    void moveStoresPendingEdits();
    void failedStoreKeepsEditAndPosition();
    void addNewStoresFirstThenInsertsWithKey();
    void untouchedNewRowIsDropped();
    void deleteThenMoveNextGoesToFollower();
    void deleteOnlyRowThenMoveLastFails();
    void positionsAtTheEnds();
    void updateBatchIsAllOrNothing();
    void updateBatchReadsNoKeysOfRowsItDoesNotStore();
    void parametersAreNeverSqlText();
    void rowsAfterTheFirstPageAreCountedWhenAsked_data();
    void rowsAfterTheFirstPageAreCountedWhenAsked();
    void rowsAreASnapshotAndWritersAreNotBlocked();
    void insertThroughStoredQueryShowsEmployee();
    void insertsThroughStoredQueryGetTheirOwnKeys();
    void closeDropsPendingEdits();
    void otherClerksChangeIsNotOverwritten_data();
    void otherClerksChangeIsNotOverwritten();
    void modelPassesTester();
    void gridEditOnOtherRowMovesFirst();
    void rowsComeInTheOrderTheyWereAdded();
    void unreadableSourceKeepsRowsAndTarget();
    void staleRowNeverChangesAnotherEmployee();
    void storeThroughStoredQueryNoticesDeletedRow();
    void leavingAnEmptiedNewRowEndsAfterTheLastRow();
    void rowDeletedElsewhereIsStoredAnewOrDropped_data();
    void rowDeletedElsewhereIsStoredAnewOrDropped();
    void textTheDatabaseCannotHoldIsRefused_data();
    void textTheDatabaseCannotHoldIsRefused();
    void sourcesWriteBackOnlyTheirOwnRows_data();
    void sourcesWriteBackOnlyTheirOwnRows();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void TestBoundView::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
    m_db->addEmployee("A1", "张三");
    m_db->addEmployee("A2", "李四");
    m_db->addEmployee("A3", "王五");
}

void TestBoundView::cleanup() { m_db.reset(); }

void TestBoundView::opensOnFirstRow()
{
    BoundView view;
    QSignalSpy moved(&view, &BoundView::currentChanged);
    view.setRecordSource("select * from mang");
    QVERIFY(view.refresh().ok());
    QCOMPARE(view.rows(), 3);
    QCOMPARE(view.columns().size(), 16);
    QCOMPARE(view.columns().first(), QString("员工编号"));
    QCOMPARE(view.absolutePosition(), 1);
    QCOMPARE(view.currentText("姓名"), QString("张三"));
    QVERIFY(!view.bof() && !view.eof());
    QCOMPARE(moved.count(), 1);
}

void TestBoundView::emptySourceHasNoCurrentRow()
{
    BoundView view;
    view.setRecordSource("select * from mang where 员工编号 = ?", { "" });
    QVERIFY(view.refresh().ok());
    QCOMPARE(view.rows(), 0);
    QVERIFY(view.bof() && view.eof());
    QVERIFY(!view.hasCurrentRow());
    QVERIFY(!view.setCurrentText("姓名", "x").ok());
    QVERIFY(!view.update().ok());
    QVERIFY(!view.deleteCurrent().ok());
}

void TestBoundView::moveStoresPendingEdits()
{
    BoundView view;
    view.setRecordSource("mang");
    QVERIFY(view.refresh().ok());
    QVERIFY(view.setCurrentText("出生日期", "1/2/1990").ok());
    QVERIFY(view.isCurrentDirty());
    QVERIFY(view.moveNext().ok());
    QCOMPARE(view.currentRow(), 1);
    QCOMPARE(m_db->scalar("SELECT 出生日期 FROM mang WHERE 员工编号 = 'A1'").toString(), QString("1990-01-02"));
    QCOMPARE(view.text(0, view.columnIndex("出生日期")), QString("1990-01-02"));
    QVERIFY(!view.isRowDirty(0));
}

void TestBoundView::failedStoreKeepsEditAndPosition()
{
    m_db->exec("INSERT INTO gz (员工编号, 底薪) VALUES ('A1', 100)");
    m_db->exec("INSERT INTO gz (员工编号, 底薪) VALUES ('A2', 200)");
    BoundView view;
    view.setRecordSource("select * from gz");
    QVERIFY(view.refresh().ok());
    QVERIFY(view.setCurrentText("底薪", "1,500").ok());
    const Status moved = view.moveNext();
    QVERIFY(!moved.ok());
    QVERIFY(moved.description().contains("底薪"));
    QVERIFY(moved.description().contains("1,500"));
    QCOMPARE(view.currentRow(), 0);
    QCOMPARE(view.currentText("底薪"), QString("1,500"));
    QCOMPARE(m_db->scalar("SELECT 底薪 FROM gz WHERE 员工编号 = 'A1'").toDouble(), 100.0);
    QVERIFY(!view.update().ok());
    QVERIFY(view.setCurrentText("底薪", "1500").ok());
    QVERIFY(view.update().ok());
    QCOMPARE(m_db->scalar("SELECT 底薪 FROM gz WHERE 员工编号 = 'A1'").toDouble(), 1500.0);
}

void TestBoundView::addNewStoresFirstThenInsertsWithKey()
{
    BoundView view;
    view.setRecordSource("select * from gz");
    QVERIFY(view.refresh().ok());
    QVERIFY(view.addNew().ok());
    QVERIFY(view.setCurrentText("员工编号", "A1").ok());
    QVERIFY(view.addNew().ok()); // stores the first new row
    QCOMPARE(view.rows(), 2);
    QCOMPARE(view.currentRow(), 1);
    QVERIFY(view.text(0, view.columnIndex("编号")).toInt() > 0);
    QVERIFY(view.setCurrentText("员工编号", "A2").ok());
    QVERIFY(view.setCurrentText("底薪", "2500.5").ok());
    QVERIFY(view.update().ok());
    QCOMPARE(m_db->scalar("SELECT count(*) FROM gz").toInt(), 2);
    QCOMPARE(m_db->scalar("SELECT 底薪 FROM gz WHERE 员工编号 = 'A2'").toDouble(), 2500.5);
    QCOMPARE(view.currentText("底薪"), QString("2500.5"));
    QVERIFY(view.currentText("编号").toInt() > view.text(0, view.columnIndex("编号")).toInt());
}

void TestBoundView::untouchedNewRowIsDropped()
{
    BoundView view;
    view.setRecordSource("mang");
    QVERIFY(view.refresh().ok());
    QVERIFY(view.addNew().ok());
    QCOMPARE(view.rows(), 4);
    QVERIFY(view.moveFirst().ok());
    QCOMPARE(view.rows(), 3);
    QCOMPARE(m_db->scalar("SELECT count(*) FROM mang").toInt(), 3);
}

void TestBoundView::deleteThenMoveNextGoesToFollower()
{
    BoundView view;
    view.setRecordSource("mang");
    QVERIFY(view.refresh().ok());
    QVERIFY(view.moveTo(1).ok());
    QVERIFY(view.deleteCurrent().ok());
    QCOMPARE(view.absolutePosition(), int(BoundView::PositionUnknown));
    QVERIFY(!view.hasCurrentRow());
    QCOMPARE(m_db->scalar("SELECT count(*) FROM mang WHERE 员工编号 = 'A2'").toInt(), 0);
    QVERIFY(view.moveNext().ok());
    QCOMPARE(view.currentText("员工编号"), QString("A3"));
    QCOMPARE(view.absolutePosition(), 2);
}

void TestBoundView::deleteOnlyRowThenMoveLastFails()
{
    m_db->exec("DELETE FROM mang WHERE 员工编号 <> 'A1'");
    BoundView view;
    view.setRecordSource("mang");
    QVERIFY(view.refresh().ok());
    QVERIFY(view.deleteCurrent().ok());
    QVERIFY(view.moveNext().ok());
    QVERIFY(view.eof());
    const Status last = view.moveLast();
    QVERIFY(!last.ok());
    QVERIFY(!last.description().isEmpty());
}

void TestBoundView::positionsAtTheEnds()
{
    BoundView view;
    view.setRecordSource("mang");
    QVERIFY(view.refresh().ok());
    QVERIFY(view.movePrevious().ok());
    QVERIFY(view.bof());
    QCOMPARE(view.absolutePosition(), int(BoundView::PositionBof));
    QVERIFY(!view.movePrevious().ok());
    QVERIFY(view.moveLast().ok());
    QCOMPARE(view.absolutePosition(), 3);
    QVERIFY(view.moveNext().ok());
    QVERIFY(view.eof());
    QCOMPARE(view.absolutePosition(), int(BoundView::PositionEof));
    QVERIFY(!view.moveNext().ok());
}

void TestBoundView::updateBatchIsAllOrNothing()
{
    m_db->exec("INSERT INTO gz (员工编号) VALUES ('A1')");
    m_db->exec("INSERT INTO gz (员工编号) VALUES ('A2')");
    BoundView view;
    view.setRecordSource("select * from gz");
    QVERIFY(view.refresh().ok());
    const int base = view.columnIndex("底薪");
    QVERIFY(view.setText(0, base, "100").ok());
    QVERIFY(view.setText(1, base, "abc").ok());
    QVERIFY(!view.updateBatch().ok());
    QCOMPARE(m_db->scalar("SELECT count(*) FROM gz WHERE 底薪 IS NOT NULL").toInt(), 0);
    QVERIFY(view.isRowDirty(0) && view.isRowDirty(1));
    QVERIFY(view.setText(1, base, "200").ok());
    QVERIFY(view.updateBatch().ok());
    QCOMPARE(m_db->scalar("SELECT sum(底薪) FROM gz").toDouble(), 300.0);
}

// Keys not read before a row is deleted elsewhere skip it; keys read before show it empty in its
// place. The store of the first row leaves the keys after the first page unread, and the last
// rows are read from the end.
void TestBoundView::updateBatchReadsNoKeysOfRowsItDoesNotStore()
{
    m_db->exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
               "INSERT INTO gz (员工编号, 底薪) SELECT 'A1', i FROM n");
    BoundView view;
    view.setRecordSource("select * from gz");
    QVERIFY(view.refresh().ok());
    QCOMPARE(view.rows(), 200000);
    const int base = view.columnIndex("底薪");
    QVERIFY(view.setText(0, base, "7").ok());
    QVERIFY(view.updateBatch().ok());
    QVERIFY(!view.isRowDirty(0));
    QCOMPARE(m_db->scalar("SELECT 底薪 FROM gz WHERE 编号 = (SELECT min(编号) FROM gz)").toDouble(), 7.0);
    m_db->exec("DELETE FROM gz WHERE 底薪 = 10000");
    QCOMPARE(view.text(9999, base), QString("10001"));
    QCOMPARE(view.text(199999, base), QString("200000"));
    QCOMPARE(view.rows(), 200000);
}

void TestBoundView::rowsAfterTheFirstPageAreCountedWhenAsked_data()
{
    QTest::addColumn<QString>("ask");
    for (const char* ask : { "rows", "moveLast", "addNew", "moveTo", "text", "countRows" })
        QTest::newRow(ask) << QString(ask);
}

// A large source shows its first page before its count; whatever reaches past it counts the rest
// first, and the model tells of the rows it adds.
void TestBoundView::rowsAfterTheFirstPageAreCountedWhenAsked()
{
    QFETCH(QString, ask);
    m_db->exec("WITH RECURSIVE n(i) AS (SELECT 4 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
               "INSERT INTO mang (员工编号, 姓名) SELECT 'E' || i, '员工' || i FROM n");
    BoundView view;
    QAbstractItemModelTester tester(&view, QAbstractItemModelTester::FailureReportingMode::QtTest);
    view.setRecordSource("mang");
    QVERIFY(view.refresh().ok());
    QSignalSpy inserted(&view, &QAbstractItemModel::rowsInserted);
    QCOMPARE(view.rowCount(), 256);
    QVERIFY(view.hasCurrentRow() && !view.bof() && !view.eof());
    QCOMPARE(view.absolutePosition(), 1);
    QVERIFY(view.moveTo(255).ok() && view.movePrevious().ok());
    QVERIFY(view.countPutOff());
    m_db->addEmployee("Z1", "新来的");

    if (ask == "rows")
        QCOMPARE(view.rows(), 1001);
    else if (ask == "moveLast")
        QVERIFY(view.moveLast().ok());
    else if (ask == "addNew")
        QVERIFY(view.addNew().ok());
    else if (ask == "moveTo")
        QVERIFY(view.moveTo(600).ok());
    else if (ask == "text")
        QCOMPARE(view.text(1000, view.columnIndex("姓名")), QString("新来的"));
    else
        view.countRows();
    QVERIFY(!view.countPutOff());
    QCOMPARE(inserted.size(), ask == "addNew" ? 2 : 1);
    QCOMPARE(inserted.first().at(1).toInt(), 256);
    QCOMPARE(inserted.first().at(2).toInt(), 1000);
    QCOMPARE(view.rowCount(), ask == "addNew" ? 1002 : 1001);
    const int current = ask == "moveLast" ? 1000 : ask == "addNew" ? 1001 : ask == "moveTo" ? 600 : 254;
    QCOMPARE(view.currentRow(), current);
    QCOMPARE(view.isNewRow(1001), ask == "addNew");
    QCOMPARE(view.text(600, view.columnIndex("员工编号")), QString("E601"));
    QCOMPARE(view.text(1000, view.columnIndex("员工编号")), QString("Z1"));
    // Read again once open, it counts at once.
    QVERIFY(view.refresh().ok());
    QVERIFY(!view.countPutOff());
    QCOMPARE(view.rowCount(), 1001);
}

void TestBoundView::parametersAreNeverSqlText()
{
    m_db->addEmployee("x' OR '1'='1", "引号");
    BoundView view;
    view.setRecordSource("select * from mang where 员工编号 = ?", { "x' OR '1'='1" });
    QVERIFY(view.refresh().ok());
    QCOMPARE(view.rows(), 1);
    QCOMPARE(view.currentText("姓名"), QString("引号"));
    view.setRecordSource("select * from mang where 员工编号 = ?", { "a2" });
    QVERIFY(view.refresh().ok());
    QCOMPARE(view.currentText("姓名"), QString("李四"));
}

void TestBoundView::rowsAreASnapshotAndWritersAreNotBlocked()
{
    BoundView view;
    view.setRecordSource("mang");
    QVERIFY(view.refresh().ok());
    Connection other;
    QVERIFY(other.openFile(m_db->path()).ok());
    QSqlQuery insert(other.database());
    QVERIFY(insert.exec("INSERT INTO mang (员工编号) VALUES ('NEW')"));
    QCOMPARE(view.rows(), 3);
    QVERIFY(view.refresh().ok());
    QCOMPARE(view.rows(), 4);
}

void TestBoundView::insertThroughStoredQueryShowsEmployee()
{
    BoundView view;
    view.setRecordSource("select * from zgjlcj where 员工编号 = ?", { "A2" });
    QVERIFY(view.refresh().ok());
    QCOMPARE(view.rows(), 0);
    QVERIFY(view.addNew().ok());
    QVERIFY(view.setCurrentText("员工编号", "A2").ok());
    QVERIFY(view.setCurrentText("培训内容", "安全").ok());
    QVERIFY(view.update().ok());
    QCOMPARE(view.currentText("姓名"), QString("李四"));
    QCOMPARE(m_db->scalar("SELECT 培训内容 FROM zgjl WHERE 员工编号 = 'A2'").toString(), QString("安全"));
    QVERIFY(view.setCurrentText("培训地点", "北京").ok());
    QVERIFY(view.addNew().ok());
    QCOMPARE(m_db->scalar("SELECT count(*) FROM zgjl").toInt(), 1);
    QCOMPARE(m_db->scalar("SELECT 培训地点 FROM zgjl").toString(), QString("北京"));
}

// The stored query's triggers leave the connection's last insert id at whatever it was before;
// each new row must still be read back as itself, also after another writer's rows and with the
// highest key deleted.
void TestBoundView::insertsThroughStoredQueryGetTheirOwnKeys()
{
    m_db->exec("INSERT INTO zgjl (员工编号, 培训地点) VALUES ('A3', '旧')");
    m_db->exec("DELETE FROM zgjl");
    BoundView view;
    view.setRecordSource("select * from zgjlcj where 员工编号 = ?", { "A1" });
    QVERIFY(view.refresh().ok());
    QVERIFY(view.addNew().ok());
    QVERIFY(view.setCurrentText("员工编号", "A1").ok());
    QVERIFY(view.setCurrentText("培训地点", "一").ok());
    QVERIFY(view.update().ok());
    m_db->exec("INSERT INTO zgjl (员工编号, 培训地点) VALUES ('A2', '别人的')");
    QVERIFY(view.addNew().ok());
    QVERIFY(view.setCurrentText("员工编号", "A1").ok());
    QVERIFY(view.setCurrentText("培训地点", "二").ok());
    QVERIFY(view.update().ok());
    QCOMPARE(view.rows(), 2);
    const QList<QVariantList> stored = m_db->rows("SELECT id, 培训地点 FROM zgjl WHERE 员工编号 = 'A1' ORDER BY id");
    QCOMPARE(stored.size(), 2);
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(view.text(row, view.columnIndex("id")), stored.at(row).at(0).toString());
        QCOMPARE(view.text(row, view.columnIndex("培训地点")), stored.at(row).at(1).toString());
        QCOMPARE(view.text(row, view.columnIndex("姓名")), QString("张三"));
    }
    QCOMPARE(stored.at(0).at(0).toInt(), 2);
    QCOMPARE(stored.at(1).at(0).toInt(), 4);
    // Changing the second row afterwards changes that row, not the other writer's.
    QVERIFY(view.setCurrentText("费用方式", "公费").ok());
    QVERIFY(view.update().ok());
    QCOMPARE(m_db->scalar("SELECT 费用方式 FROM zgjl WHERE id = 4").toString(), QString("公费"));
    QCOMPARE(m_db->scalar("SELECT ifnull(费用方式, '') FROM zgjl WHERE id = 3").toString(), QString());
}

// Two clerks hold the same row; the second to store finds it changed. The file keeps a wage or
// training row by its own key alone (as it always has); on the server every table's row must
// still hold what was read.
void TestBoundView::otherClerksChangeIsNotOverwritten_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("column"); // what both clerks change
    QTest::addColumn<bool>("refusedOnFile");
    QTest::newRow("employee") << "mang"
                              << "姓名" << true;
    QTest::newRow("wage row") << "gz"
                              << "底薪" << false;
    QTest::newRow("training row") << "zgjl"
                                  << "培训地点" << false;
    QTest::newRow("training row through the stored query") << "zgjlcj"
                                                           << "培训地点" << false;
}

void TestBoundView::otherClerksChangeIsNotOverwritten()
{
    QFETCH(QString, source);
    QFETCH(QString, column);
    QFETCH(bool, refusedOnFile);
    m_db->exec("INSERT INTO gz (员工编号, 底薪) VALUES ('A1', 100)");
    m_db->exec("INSERT INTO zgjl (员工编号, 培训地点) VALUES ('A1', '北京')");
    BoundView first, second;
    for (BoundView* view : { &first, &second }) {
        view->setRecordSource(source);
        QVERIFY(view->refresh().ok());
    }
    QVERIFY(first.setCurrentText(column, "300").ok());
    QVERIFY(first.update().ok());
    QVERIFY(second.setCurrentText(column, "500").ok());
    const Status stored = second.update();
    const bool refused = m_db->onServer() || refusedOnFile;
    QCOMPARE(!stored.ok(), refused);
    const QString held
        = m_db->scalar(QStringLiteral("SELECT \"%1\" FROM %2 WHERE 员工编号 = 'A1'").arg(column, source)).toString();
    if (refused) {
        QVERIFY2(stored.description().contains("员工编号为“A1”"), qPrintable(stored.description()));
        QCOMPARE(held, QString("300")); // the first clerk's change stands
        QCOMPARE(second.currentText(column), QString("500")); // and the second's typing is kept
        QVERIFY(second.isCurrentDirty());
    } else {
        QCOMPARE(held, QString("500"));
    }
}

void TestBoundView::closeDropsPendingEdits()
{
    {
        BoundView view;
        view.setRecordSource("mang");
        QVERIFY(view.refresh().ok());
        QVERIFY(view.setCurrentText("姓名", "改了").ok());
        view.close();
        QVERIFY(!view.isOpen());
    }
    QCOMPARE(m_db->scalar("SELECT 姓名 FROM mang WHERE 员工编号 = 'A1'").toString(), QString("张三"));
}

void TestBoundView::modelPassesTester()
{
    BoundView view;
    QAbstractItemModelTester tester(&view, QAbstractItemModelTester::FailureReportingMode::QtTest);
    view.setRecordSource("mang");
    QVERIFY(view.refresh().ok());
    QVERIFY(view.addNew().ok());
    QVERIFY(view.setData(view.index(3, 0), "A4"));
    QVERIFY(view.update().ok());
    QVERIFY(view.moveTo(1).ok());
    QVERIFY(view.deleteCurrent().ok());
    QVERIFY(view.refresh().ok());
    QCOMPARE(view.rowCount(), 3);
    QCOMPARE(view.headerData(1, Qt::Horizontal).toString(), QString("姓名"));
}

void TestBoundView::gridEditOnOtherRowMovesFirst()
{
    BoundView view;
    view.setRecordSource("mang");
    QVERIFY(view.refresh().ok());
    QVERIFY(view.setCurrentText("姓名", "甲").ok());
    QVERIFY(view.setData(view.index(2, 1), "丙"));
    QCOMPARE(view.currentRow(), 2);
    QCOMPARE(m_db->scalar("SELECT 姓名 FROM mang WHERE 员工编号 = 'A1'").toString(), QString("甲"));
    QVERIFY(view.moveFirst().ok());
    QCOMPARE(m_db->scalar("SELECT 姓名 FROM mang WHERE 员工编号 = 'A3'").toString(), QString("丙"));
}

void TestBoundView::rowsComeInTheOrderTheyWereAdded()
{
    // An index on the employee number must not reorder a wage list that names only some columns.
    for (const char* no : { "Z9", "A1", "M5" })
        m_db->exec("INSERT INTO gz (员工编号) VALUES (?)", { no });
    BoundView view(ConnectionStrings::kWageGrid);
    view.setRecordSource("select 编号,员工编号 from gz");
    QVERIFY(view.refresh().ok());
    QStringList order;
    for (int row = 0; row < view.rows(); ++row)
        order << view.text(row, 1);
    QCOMPARE(order, (QStringList { "Z9", "A1", "M5" }));
}

void TestBoundView::unreadableSourceKeepsRowsAndTarget()
{
    BoundView view;
    view.setRecordSource("select * from mang");
    QVERIFY(view.refresh().ok());
    QVERIFY(view.moveTo(1).ok());
    view.setRecordSource("select * from gz where 员工编号 = ? and 没有这一栏 = 1", { "A1" });
    QVERIFY(!view.refresh().ok());
    QCOMPARE(view.rows(), 3);
    QCOMPARE(view.currentText("姓名"), QString("李四"));
    QVERIFY(view.setCurrentText("姓名", "李四改").ok());
    QVERIFY(view.update().ok());
    QCOMPARE(m_db->scalar("SELECT 姓名 FROM mang WHERE 员工编号 = 'A2'").toString(), QString("李四改"));
}

void TestBoundView::staleRowNeverChangesAnotherEmployee()
{
    // Two screens over mang: one deletes the last employee and adds another, who gets the same rowid.
    BoundView list, form;
    list.setRecordSource("mang");
    form.setRecordSource("mang");
    QVERIFY(list.refresh().ok() && form.refresh().ok());
    QVERIFY(form.moveLast().ok());
    QVERIFY(form.deleteCurrent().ok());
    QVERIFY(form.addNew().ok());
    QVERIFY(form.setCurrentText("员工编号", "B9").ok());
    QVERIFY(form.update().ok());

    QVERIFY(list.moveLast().ok());
    QCOMPARE(list.currentText("员工编号"), QString("A3")); // the list's snapshot
    QVERIFY(list.setCurrentText("姓名", "改名").ok());
    const Status stored = list.update();
    QVERIFY(!stored.ok());
    QVERIFY(stored.description().contains("已被删除"));
    QVERIFY(!list.deleteCurrent().ok());
    QCOMPARE(m_db->rows("SELECT 员工编号, 姓名 FROM mang WHERE 员工编号 = 'B9'").size(), 1);
    QVERIFY(m_db->scalar("SELECT 姓名 FROM mang WHERE 员工编号 = 'B9'").isNull());
}

void TestBoundView::storeThroughStoredQueryNoticesDeletedRow()
{
    m_db->exec("INSERT INTO zgjl (员工编号, 培训地点) VALUES ('A1', '北京')");
    BoundView view;
    view.setRecordSource("select * from zgjlcj where 员工编号 = ?", { "A1" });
    QVERIFY(view.refresh().ok());
    m_db->exec("DELETE FROM zgjl");
    QVERIFY(view.setCurrentText("培训地点", "广州").ok());
    QVERIFY(!view.update().ok());
    QVERIFY(view.isCurrentDirty());
}

void TestBoundView::leavingAnEmptiedNewRowEndsAfterTheLastRow()
{
    BoundView view;
    view.setRecordSource("mang");
    QVERIFY(view.refresh().ok());
    QVERIFY(view.addNew().ok());
    QVERIFY(view.setCurrentText("姓名", "临时").ok());
    // A check that takes back the only edit: the new row is dropped, not stored.
    view.setLeaveRowCheck([&view] {
        view.revertCurrent("姓名");
        return true;
    });
    QVERIFY(view.moveNext().ok());
    QCOMPARE(view.rows(), 3);
    QVERIFY(view.eof());
    QCOMPARE(view.absolutePosition(), int(BoundView::PositionEof));
    QVERIFY(view.movePrevious().ok());
    QCOMPARE(view.currentText("员工编号"), QString("A3"));
    QCOMPARE(m_db->scalar("SELECT count(*) FROM mang").toInt(), 3);

    m_db->exec("DELETE FROM mang");
    QVERIFY(view.refresh().ok());
    QVERIFY(view.addNew().ok());
    QSignalSpy moved(&view, &BoundView::currentChanged);
    QVERIFY(!view.moveFirst().ok());
    QCOMPARE(view.rows(), 0);
    QCOMPARE(moved.count(), 1);
}

void TestBoundView::rowDeletedElsewhereIsStoredAnewOrDropped_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("store"); // update, move or batch
    QTest::addColumn<bool>("anew");
    QTest::addColumn<QString>("record"); // as the question names it
    QTest::addColumn<QString>("check"); // the first row's stored values
    QTest::addColumn<QStringList>("stored"); // what check reads when it was stored anew
    const QString employee = "员工编号为“A1”的这条员工记录";
    const QString training = "员工编号为“A1”的这条培训记录";
    const QString wage = "员工编号为“A1”的这条工资记录";
    const QString mang = "SELECT 姓名, 所学专业 FROM mang WHERE 员工编号 = 'A1'";
    const QString zgjl = "SELECT 培训地点, 费用方式 FROM zgjl WHERE 费用方式 = '公费'";
    const QString gz = "SELECT 底薪, 奖金 FROM gz WHERE 员工编号 = 'A1'";
    const QStringList mangStored { "张三", "数学" }, zgjlStored { "北京", "公费" }, gzStored { "100", "50" };
    for (const QString store : { "update", "move", "batch" }) {
        for (const bool anew : { true, false }) {
            const QString how = store + (anew ? ", stored anew" : ", dropped");
            QTest::addRow("employee, %s", qPrintable(how)) << "mang"
                                                           << "所学专业"
                                                           << "数学" << store << anew << employee << mang << mangStored;
            QTest::addRow("training through zgjlcj, %s", qPrintable(how))
                << "select * from zgjlcj where 员工编号 = ?"
                << "费用方式"
                << "公费" << store << anew << training << zgjl << zgjlStored;
            QTest::addRow("wage, %s", qPrintable(how)) << "select * from gz"
                                                       << "奖金"
                                                       << "50" << store << anew << wage << gz << gzStored;
        }
    }
}

// Another connection deletes the first row while it holds typing: the clerk is asked once, and
// either answer leaves the view able to store and move again.
void TestBoundView::rowDeletedElsewhereIsStoredAnewOrDropped()
{
    QFETCH(QString, source);
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, store);
    QFETCH(bool, anew);
    QFETCH(QString, record);
    QFETCH(QString, check);
    QFETCH(QStringList, stored);
    m_db->exec("INSERT INTO zgjl (员工编号, 培训地点) VALUES ('A1', '北京'), ('A1', '上海')");
    m_db->exec("INSERT INTO gz (员工编号, 底薪) VALUES ('A1', 100), ('A2', 200)");
    BoundView view;
    view.setRecordSource(source, source.contains('?') ? QVariantList { "A1" } : QVariantList {});
    QVERIFY(view.refresh().ok());
    const int rows = view.rows();
    QStringList questions;
    view.setDeletedRowQuestion([&](const QString& question) {
        questions << question;
        return anew;
    });
    if (source == "mang")
        m_db->exec("DELETE FROM mang WHERE 员工编号 = 'A1'");
    else if (source.contains("zgjlcj"))
        m_db->exec("DELETE FROM zgjl WHERE 培训地点 = '北京'");
    else
        m_db->exec("DELETE FROM gz WHERE 员工编号 = 'A1'");
    QVERIFY(view.setText(0, view.columnIndex(column), typed).ok());
    if (store == "batch")
        QVERIFY(view.setText(1, view.columnIndex(column), "8").ok());

    const Status status = store == "update" ? view.update() : store == "move" ? view.moveNext() : view.updateBatch();
    QVERIFY2(status.ok(), qPrintable(status.description()));
    QCOMPARE(questions.size(), 1);
    QCOMPARE(questions.first(),
        record
            + "已在别处被删除，您对它的修改还没有保存。\n要把您输入的内容保存为一条新记录吗？选“否”则放弃您输入的内容"
              "。");
    const QList<QVariantList> found = m_db->rows(check);
    if (anew) {
        QCOMPARE(found.size(), 1);
        QStringList texts;
        for (const QVariant& v : found.first())
            texts << v.toString();
        QCOMPARE(texts, stored);
        QCOMPARE(view.rows(), rows);
        QVERIFY(!view.isNewRow(0) && !view.isRowDirty(0));
        QCOMPARE(view.text(0, view.columnIndex(column)), typed);
    } else {
        QVERIFY(found.isEmpty());
        QCOMPARE(view.rows(), rows - 1);
    }
    if (store == "update")
        QCOMPARE(view.hasCurrentRow(), anew);
    if (store == "batch")
        QCOMPARE(view.text(anew ? 1 : 0, view.columnIndex(column)), QString("8"));
    for (int row = 0; row < view.rows(); ++row)
        QVERIFY(!view.isRowDirty(row));
    // Usable again: the next store asks nothing.
    QVERIFY(view.moveLast().ok());
    QVERIFY(view.setCurrentText(column, "9").ok());
    QVERIFY(view.update().ok());
    QCOMPARE(questions.size(), 1);
}

void TestBoundView::textTheDatabaseCannotHoldIsRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("onFile"); // stored on the file
    QTest::addColumn<bool>("onServer");
    QTest::addColumn<QString>("words"); // of the refusal
    QTest::newRow("NUL") << QString::fromUtf16(u"a\u0000b", 3) << true << false << "空字符";
    QTest::newRow("half a pair, then a letter") << QString::fromUtf16(u"\xD800x", 2) << false << false << "不成对";
    QTest::newRow("the other half alone") << QString::fromUtf16(u"x\xDC00", 2) << false << false << "不成对";
    QTest::newRow("a whole pair") << QString::fromUtf16(u"\xD840\xDC00", 2) << true << true << "";
}

// A text the database would change (the file joined half a pair with the next letter, the server
// made it "?x"; the server cannot hold NUL at all) is refused naming the column, the typing kept;
// whatever is stored reads back as typed.
void TestBoundView::textTheDatabaseCannotHoldIsRefused()
{
    QFETCH(QString, text);
    QFETCH(bool, onFile);
    QFETCH(bool, onServer);
    QFETCH(QString, words);
    BoundView view;
    view.setRecordSource("mang");
    QVERIFY(view.refresh().ok());
    QVERIFY(view.setCurrentText("姓名", text).ok());
    const Status stored = view.update();
    if (m_db->onServer() ? onServer : onFile) {
        QVERIFY2(stored.ok(), qPrintable(stored.description()));
        QCOMPARE(m_db->scalar("SELECT 姓名 FROM mang WHERE 员工编号 = 'A1'").toString(), text);
        return;
    }
    QVERIFY(!stored.ok());
    QVERIFY2(stored.description().contains(words), qPrintable(stored.description()));
    QVERIFY2(stored.description().contains("姓名"), qPrintable(stored.description()));
    QCOMPARE(view.currentText("姓名"), text);
    QCOMPARE(m_db->scalar("SELECT 姓名 FROM mang WHERE 员工编号 = 'A1'").toString(), QString("张三"));
}

// A source is written back only when its rows are a table's or stored query's own, one each;
// any other opens on both engines, read only, and refuses every change.
void TestBoundView::sourcesWriteBackOnlyTheirOwnRows_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<int>("rows");
    QTest::newRow("table") << "mang" << true << 3;
    QTest::newRow("stored query") << "zgjlcj" << true << 1;
    QTest::newRow("select *") << "select * from mang where 所在部门 = '人事科'" << true << 2;
    QTest::newRow("own columns") << "select 员工编号, 所在部门 from mang order by 员工编号" << true << 3;
    QTest::newRow("read-only stored query") << "select * from gztj" << false << 0;
    QTest::newRow("join") << "select mang.员工编号, dep.部门名称 from mang join dep on dep.部门名称 = mang.所在部门"
                          << false << 2;
    QTest::newRow("aggregate") << "select 所在部门, count(*) from mang group by 所在部门 order by 所在部门" << false
                               << 2;
    QTest::newRow("distinct") << "select distinct 所在部门 from mang" << false << 2;
    QTest::newRow("subquery") << "select * from (select 员工编号, 所在部门 from mang) as s" << false << 3;
}

void TestBoundView::sourcesWriteBackOnlyTheirOwnRows()
{
    QFETCH(QString, source);
    QFETCH(bool, writable);
    QFETCH(int, rows);
    m_db->exec("UPDATE mang SET 所在部门 = '人事科' WHERE 员工编号 IN ('A1', 'A2')");
    m_db->exec("UPDATE mang SET 所在部门 = '财务科' WHERE 员工编号 = 'A3'");
    m_db->exec("INSERT INTO dep (部门名称) VALUES ('人事科')");
    m_db->exec("INSERT INTO zgjl (员工编号, 培训地点) VALUES ('A1', '北京')");
    const QList<QVariantList> before = m_db->rows("SELECT 员工编号, 所在部门 FROM mang ORDER BY 员工编号");
    BoundView view;
    view.setRecordSource(source);
    QVERIFY(view.refresh().ok());
    QCOMPARE(view.rows(), rows);
    QCOMPARE(view.isWritable(), writable);
    if (writable || rows == 0)
        return;
    QCOMPARE(view.absolutePosition(), 1);
    const int last = int(view.columns().size()) - 1;
    QVERIFY(!view.setText(0, last, "3").ok());
    QVERIFY(!view.setData(view.index(0, last), "3"));
    QVERIFY(!view.isCurrentDirty());
    QVERIFY(!view.addNew().ok());
    QVERIFY(!view.deleteCurrent().ok());
    QVERIFY(view.update().ok()); // nothing to store
    QCOMPARE(m_db->rows("SELECT 员工编号, 所在部门 FROM mang ORDER BY 员工编号"), before);
    QVERIFY(view.moveLast().ok()); // every row reads, keyed by its number
    QCOMPARE(view.absolutePosition(), rows);
}

QTEST_GUILESS_MAIN(TestBoundView)
#include "tst_boundview.moc"
