// The parts under the bound view: the record source's text, the page cache, the row writer and
// the transaction guard.
#include "Connection.h"
#include "ConnectionStrings.h"
#include "JoinedEmployees.h"
#include "PageCache.h"
#include "RecordSource.h"
#include "RowWriter.h"
#include "SqliteDatabase.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <QSqlQuery>
#include <QtTest>

// Runs the record source, page cache, row writer and transaction guard against a real database,
// one fresh pair of database and connection for each test. The cache tests fill tables through
// m_db, turn a source into keyed SQL with RecordSource::keyed, read it through m_connection, and
// then change the tables through m_db again, as another clerk would. Expected values come from
// numbering: where rows are inserted in number order, row r holds number r + 1 until something is
// deleted. The same tests run on a SQLite file or on a PostgreSQL server, so engine differences
// are settled inside the tests.
class TestBoundViewParts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void keyedText_data();
    void keyedText();
    void sourceName_data();
    void sourceName();

    void cacheOpensWithItsFirstPage_data();
    void cacheOpensWithItsFirstPage();
    void cacheReadsPagesOnDemand();
    void cacheReadsKeysInPagesAsASnapshot();
    void cacheReadsTheLastRowsFromTheEnd();
    void cacheCountsTheRestWhenAsked_data();
    void cacheCountsTheRestWhenAsked();
    void cacheFailureIsToldOnceAndNothingHeld();
    void cacheKeepsWhatItWasToldWasStored();
    void cacheReadsManyRecordsOfEmployeesInKeyOrder_data();
    void cacheReadsManyRecordsOfEmployeesInKeyOrder();

    void writerStoresAllOrNothing();
    void writerRefusesARowThatNoLongerHoldsWhatWasRead();

    void transactionRollsBackUnlessCommitted();
    void serverConnectionIsKeptForOneAtATime();
    void resultsAndCancelledStatus();

private:
    // Declared before the connection so that, even without cleanup, members destroyed in reverse
    // order close the connection first.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_connection;
};

void TestBoundViewParts::init()
{
    // The database has to exist before the connection opens on it. A failing QVERIFY returns from
    // here, and Qt Test then does not run the test function itself.
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
    m_connection = std::make_unique<Connection>();
    QVERIFY(m_connection->openFor(ConnectionStrings::kBoundView).ok());
}

void TestBoundViewParts::cleanup()
{
    // The reverse of init: the connection lets go of the database before the database object is
    // destroyed.
    m_connection.reset();
    m_db.reset();
}

void TestBoundViewParts::keyedText_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("keyed");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("ownOrder");
    QTest::newRow("table name") << "mang"
                                << "SELECT rowid AS __key, * FROM mang ORDER BY __key"
                                << "mang" << false;
    // The brackets stay in the SQL text, but the target name comes without them, so it equals the
    // plain table name.
    QTest::newRow("bracketed name") << "[mang]"
                                    << "SELECT rowid AS __key, * FROM [mang] ORDER BY __key"
                                    << "mang" << false;
    // The closing semicolon has to go, because ORDER BY __key is appended after the source's text.
    // gz has a key column of its own, 编号, which takes the place of rowid.
    QTest::newRow("select with own key") << "select * from gz;"
                                         << "SELECT 编号 AS __key, * from gz ORDER BY __key"
                                         << "gz" << false;
    // An order written in the source wins: no ORDER BY __key is added, and ownOrder tells the
    // reader that keys do not rise from row to row.
    QTest::newRow("select keeps its order") << "SELECT 姓名 FROM mang ORDER BY 姓名"
                                            << "SELECT rowid AS __key, 姓名 FROM mang ORDER BY 姓名"
                                            << "mang" << true;
    QTest::newRow("stored query") << "select * from zgjlcj where 员工编号 = ?"
                                  << "SELECT id AS __key, * from zgjlcj where 员工编号 = ? ORDER BY __key"
                                  << "zgjlcj" << false;
    // With no known table behind the text there is no stored key, so rows are numbered as they
    // come and the source is wrapped whole as a subquery. The empty target is what marks it as
    // read only.
    QTest::newRow("unknown source is read only, by row number")
        << "select * from sqlite_master"
        << "SELECT row_number() OVER () AS __key, src.* FROM (select * from sqlite_master) AS src ORDER BY __key"
        << "" << false;
}

void TestBoundViewParts::keyedText()
{
    QFETCH(QString, source);
    QFETCH(QString, keyed);
    QFETCH(QString, target);
    QFETCH(bool, ownOrder);
    // The SQLite engine is passed even when the tests run on a server, because the expected texts
    // are in SQLite's form. Nothing is executed here; the parameter 1 is there to be found again
    // in query.parameters.
    const RecordSource::Keyed query = RecordSource::keyed(source, { 1 }, SqliteDatabase {});
    QCOMPARE(query.text, keyed);
    QCOMPARE(query.target ? query.target->name : QString(), target);
    QCOMPARE(query.ownOrder, ownOrder);
    // The unordered text is the keyed text less the appended key order; an order of the source's
    // own is part of the source and stays. The copy is needed because remove changes the string it
    // is called on.
    QCOMPARE(query.unordered, ownOrder ? keyed : QString(keyed).remove(" ORDER BY __key"));
    QVERIFY(query.count.startsWith("SELECT count(*) FROM ("));
    // Of these sources, the count selects the bare key for the stored query zgjlcj and for no
    // other.
    QCOMPARE(query.count.contains("SELECT __key FROM"), target == "zgjlcj");
    QCOMPARE(query.largestKey, "SELECT max(__key) FROM (" + query.unordered + ")");
    QCOMPARE(query.parameters, QVariantList { 1 });
}

void TestBoundViewParts::sourceName_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("name");
    // Text without a select is taken as the name itself, with the blanks around it trimmed;
    // compare the last row, where a select without FROM gives an empty name.
    QTest::newRow("bare") << "  gz "
                          << "gz";
    QTest::newRow("select") << "select a from mang where x = 1"
                            << "mang";
    QTest::newRow("upper case") << "SELECT * FROM Query"
                                << "Query";
    QTest::newRow("quoted") << "select * from \"user\""
                            << "user";
    // Unlike the double quotes in the row before, brackets are kept in the name.
    QTest::newRow("bracketed") << "select * from [user]"
                               << "[user]";
    QTest::newRow("no from") << "select 1"
                             << "";
}

void TestBoundViewParts::sourceName()
{
    QFETCH(QString, source);
    QFETCH(QString, name);
    QCOMPARE(RecordSource::sourceName(source), name);
}

// 'E' and i with leading zeros to the width, as each engine writes it.
QString numbered(int width)
{
    // The SQLite form is joined with + because its percent sign belongs to printf, not to arg. For
    // the same reason callers insert this text with their last arg: a later one could take the %04
    // in it for a place marker. Width 4 and i = 7 give E0007 on both engines.
    return TestDatabase::testServer().isEmpty()
        ? QStringLiteral("printf('E%0") + QString::number(width) + QStringLiteral("d', i)")
        : QStringLiteral("'E' || lpad(i::text, %1, '0')").arg(width);
}

// The open reads the size, the largest key and the first page of rows in one statement; around a
// page's length the rest is read in pages of keys as before, in key order or in the source's own.
void TestBoundViewParts::cacheOpensWithItsFirstPage_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("ownOrder");
    // A page holds 256 rows, so 255, 256 and 257 are just short of a page, exactly one, and one
    // row into the next; 700 needs further pages, and 0 leaves the table empty.
    for (int count : { 0, 1, 255, 256, 257, 700 }) {
        QTest::addRow("%d rows in key order", count) << count << false;
        QTest::addRow("%d rows in an order of their own", count) << count << true;
    }
}

void TestBoundViewParts::cacheOpensWithItsFirstPage()
{
    QFETCH(int, count);
    QFETCH(bool, ownOrder);
    // The recursive part starts with SELECT 1 before its limit is tested, so a count of 0 would
    // still insert one row without this check.
    if (count > 0)
        m_db->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                  "INSERT INTO mang (员工编号, 姓名) SELECT %2, '员工' || i FROM n")
                       .arg(count)
                       .arg(numbered(4)));
    const QString source
        = ownOrder ? "select 员工编号, 姓名 from mang order by 员工编号 desc" : "select 员工编号, 姓名 from mang";
    PageCache cache;
    QVERIFY(cache.read(m_connection.get(), RecordSource::keyed(source, {}, m_db->engine())).ok());
    // The added __key is not among the columns, so column 0 is the source's own first column.
    QCOMPARE(cache.columns(), QStringList({ "员工编号", "姓名" }));
    // Another clerk adds a row after the open: it stays out of what was read.
    m_db->addEmployee("Z1", "新来的");
    QCOMPARE(cache.size(), count);
    const auto number = [](int i) { return QStringLiteral("E%1").arg(i, 4, 10, QChar('0')); };
    // First, middle and last row. With count 0 these are 0, 0 and -1, and the check below skips
    // them; with count 1 all three are row 0.
    for (int row : { 0, count / 2, count - 1 }) {
        if (row < 0 || row >= count)
            continue;
        // Descending order turns the numbering round. For 700 rows, row 0 holds E0700 and row 350
        // holds E0350, while in key order row 350 holds E0351.
        const int i = ownOrder ? count - row : row + 1;
        QCOMPARE(cache.row(row)->at(0).toString(), number(i));
        QCOMPARE(cache.row(row)->at(1).toString(), QStringLiteral("员工%1").arg(i));
        QCOMPARE(cache.indexOf(cache.keyAt(row)), row);
    }
    // One past the end gives a null pointer, also when the source is empty and this is row 0.
    QCOMPARE(cache.row(count), nullptr);
}

void TestBoundViewParts::cacheReadsPagesOnDemand()
{
    m_db->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
                              "INSERT INTO mang (员工编号, 姓名) SELECT %1, '员工' || i FROM n")
                   .arg(numbered(4)));
    PageCache cache;
    QVERIFY(cache.read(m_connection.get(), RecordSource::keyed("mang", {}, m_db->engine())).ok());
    QCOMPARE(cache.size(), 600);
    // E0599 stands at row 598, well past the 256 rows read at the open, so seeing the changed name
    // proves that the row was not read until now.
    QCOMPARE(cache.columns().first(), QString("员工编号"));
    // A row far from the first page, changed after the refresh, is read when first asked for.
    m_db->exec("UPDATE mang SET 姓名 = '改过' WHERE 员工编号 = 'E0599'");
    QCOMPARE(cache.row(598)->at(1).toString(), QString("改过"));
    QCOMPARE(cache.row(0)->at(0).toString(), QString("E0001"));
    QCOMPARE(cache.indexOf(cache.keyAt(300)), 300);
    // A new row goes after the last one, here to row 600, and gets a key at once by which it can
    // be found. It has no values yet, so row gives null although the index is within the size.
    const PageCache::Key fresh = cache.appendNew();
    QVERIFY(cache.isNew(600));
    QCOMPARE(cache.row(600), nullptr);
    QCOMPARE(cache.indexOf(fresh), 600);
    cache.removeAt(600);
    QCOMPARE(cache.size(), 600);
}

void TestBoundViewParts::cacheReadsKeysInPagesAsASnapshot()
{
    m_db->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                              "INSERT INTO gz (员工编号, 底薪) SELECT %1, i FROM n")
                   .arg(numbered(5)));
    PageCache cache;
    QVERIFY(
        cache.read(m_connection.get(), RecordSource::keyed("select 编号, 员工编号, 底薪 from gz", {}, m_db->engine()))
            .ok());
    QCOMPARE(cache.size(), 10000);
    // Between two reads no statement is open: another connection writes at once.
    m_db->exec("INSERT INTO gz (员工编号) VALUES ('NEW')");
    // These two stood at rows 8999 and 9000. Keys after them move up by two: row 8999 becomes
    // E09002, and E10000 moves from row 9999 to 9997, leaving the last two counted rows without a
    // record.
    m_db->exec("DELETE FROM gz WHERE 员工编号 IN ('E09000', 'E09001')");
    QCOMPARE(cache.row(8999)->at(1).toString(), QString("E09002"));
    QCOMPARE(cache.row(9997)->at(1).toString(), QString("E10000"));
    // What was counted: the new row stays out, the two deleted show empty at the end.
    QCOMPARE(cache.size(), 10000);
    QVERIFY(cache.row(9998)->at(1).isNull());
    QVERIFY(cache.row(9999)->at(1).isNull());
    QCOMPARE(cache.indexOf(cache.keyAt(5000)), 5000);

    // A source with its own order reads its keys at once, in that order.
    PageCache ordered;
    QVERIFY(ordered
                .read(m_connection.get(),
                    RecordSource::keyed("select 员工编号 from gz order by 底薪 desc", {}, m_db->engine()))
                .ok());
    // 10000 rows, less the two deleted, plus NEW: this second cache opens after those changes and
    // sees them.
    QCOMPARE(ordered.size(), 9999);
    // An empty amount sorts below every number on the file, above every number on the server.
    const bool emptyFirst = m_db->onServer();
    // NEW has no 底薪. Sorted descending, it therefore comes last on the file, at row 9998, and
    // first on the server, where it pushes E10000 to row 1.
    QCOMPARE(ordered.row(emptyFirst ? 1 : 0)->at(0).toString(), QString("E10000"));
    QCOMPARE(ordered.row(emptyFirst ? 0 : 9998)->at(0).toString(), QString("NEW"));
}

// The last row is read by descending key, not after every key before it; the keys between are
// read from the front up to the last ones, and a row deleted since the count shows empty there.
void TestBoundViewParts::cacheReadsTheLastRowsFromTheEnd()
{
    m_db->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                              "INSERT INTO mang (员工编号) SELECT %1 FROM n")
                   .arg(numbered(5)));
    PageCache cache;
    QVERIFY(cache.read(m_connection.get(), RecordSource::keyed("mang", {}, m_db->engine())).ok());
    // The row goes after the count, so the cache still believes in 10000 rows while the table has
    // 9999.
    m_db->exec("DELETE FROM mang WHERE 员工编号 = 'E05000'");
    // This must be the first row asked for after the open: reading from the end places E10000 at
    // 9999 regardless of the gap at E05000.
    QCOMPARE(cache.row(9999)->at(0).toString(), QString("E10000"));
    // The 512 rows from 9488 to 9999 are placed from the end, so here row and number still differ
    // by one.
    QCOMPARE(cache.row(9488)->at(0).toString(), QString("E09489"));
    const PageCache::Key fresh = cache.appendNew();
    QCOMPARE(cache.size(), 10001);
    QVERIFY(cache.isNew(10000) && !cache.isNew(9999));
    QCOMPARE(cache.indexOf(fresh), 10000);
    QCOMPARE(cache.row(4998)->at(0).toString(), QString("E04999"));
    // Read from the front, the keys close the gap: E05001 takes row 4999, and the following rows
    // up to 9486 are shifted likewise. That leaves row 9487 with no key, since E09489 already
    // stands at 9488, and it shows empty.
    QCOMPARE(cache.row(4999)->at(0).toString(), QString("E05001"));
    QVERIFY(cache.row(9487)->at(0).isNull());
    QCOMPARE(cache.indexOf(cache.keyAt(9999)), 9999);
    // The higher index goes first; removing 9999 first would move the new row down to that place.
    // Of 10001 rows 9999 remain, and the last is then E09999.
    cache.removeAt(10000);
    cache.removeAt(9999);
    QCOMPARE(cache.size(), 9999);
    QCOMPARE(cache.row(9998)->at(0).toString(), QString("E09999"));
}

void TestBoundViewParts::cacheCountsTheRestWhenAsked_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QVariantList>("parameters");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("putOff");
    QTest::newRow("a table of 1000 rows") << "mang" << QVariantList() << 1000 << true;
    QTest::newRow("a stored query of 1000 rows") << "select * from gztj" << QVariantList() << 1000 << true;
    // Exactly 256 rows still put the count off, because a full first page cannot tell whether more
    // follow. With 255 the page itself shows that the end was reached.
    QTest::newRow("a page's worth") << "mang" << QVariantList() << 256 << true;
    QTest::newRow("short of a page") << "mang" << QVariantList() << 255 << false;
    // A condition in the source, and rows keyed by number as in the next case, have the count made
    // at the open even when asked to put it off.
    QTest::newRow("a condition") << "select * from mang where 姓名 <> ?" << QVariantList { "无" } << 1000 << false;
    QTest::newRow("rows keyed by number") << "select distinct 员工编号 from mang" << QVariantList() << 1000 << false;
}

// The rows after the first page are counted later; what came and went meanwhile is counted as it
// is then, and every row read keeps its place.
void TestBoundViewParts::cacheCountsTheRestWhenAsked()
{
    QFETCH(QString, source);
    QFETCH(QVariantList, parameters);
    QFETCH(int, rows);
    QFETCH(bool, putOff);
    m_db->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "INSERT INTO mang (员工编号, 姓名) SELECT %2, '员工' || i FROM n")
                   .arg(rows)
                   .arg(numbered(4)));
    // One record for each employee, in the same order, so that gztj, which is read from gz, gives
    // the same numbers at the same rows as mang.
    m_db->exec("INSERT INTO gz (员工编号) SELECT 员工编号 FROM mang ORDER BY rowid");
    PageCache cache;
    QVERIFY(cache
                .read(m_connection.get(), RecordSource::keyed(source, parameters, m_db->engine()),
                    PageCache::Counting::WhenAsked)
                .ok());
    QCOMPARE(cache.countPutOff(), putOff);
    // Until the rest is counted, the size is just the first page.
    QCOMPARE(cache.size(), putOff ? 256 : rows);
    if (!putOff)
        return;
    // E0005 lies in the page already read, E0700 beyond it and only when there are 1000 rows. Both
    // tables change alike so that either source sees the same.
    m_db->exec("DELETE FROM gz WHERE 员工编号 IN ('E0005', 'E0700')");
    m_db->exec("DELETE FROM mang WHERE 员工编号 IN ('E0005', 'E0700')");
    m_db->addEmployee("Z1", "新来的");
    m_db->exec("INSERT INTO gz (员工编号) VALUES ('Z1')");
    const std::optional<PageCache::Rest> rest = cache.countRest();
    QVERIFY(rest);
    // Only rows after the first page count, so losing E0005 changes nothing. For 1000 rows: 744
    // after the page, less E0700, plus Z1, gives 744; for 256 rows: none, plus Z1, gives 1.
    QCOMPARE(rest->rows, rows - 256 - (rows > 700 ? 1 : 0) + 1);
    // Counting and applying are two steps: countRest returns its result as a value, and the cache
    // takes up the new size when that value is handed to it.
    cache.takeRest(*rest);
    QVERIFY(!cache.countPutOff());
    QCOMPARE(cache.size(), 256 + rest->rows);
    // Looked up by name, since the table and the stored query need not have the number at the same
    // position.
    const int numberColumn = int(cache.columns().indexOf("员工编号"));
    QCOMPARE(cache.row(4)->at(numberColumn).toString(), QString("E0005")); // read before it was deleted
    QCOMPARE(cache.row(255)->at(numberColumn).toString(), QString("E0256"));
    QCOMPARE(cache.row(256)->at(numberColumn).toString(), QString(rows > 256 ? "E0257" : "Z1"));
    QCOMPARE(cache.row(cache.size() - 1)->at(numberColumn).toString(), QString("Z1"));
    // Row 699 would have been E0700. It was deleted before its page was read, so the next number
    // takes the place, while row 4 above still shows the deleted E0005.
    if (rows > 700)
        QCOMPARE(cache.row(699)->at(numberColumn).toString(), QString("E0701"));
    const PageCache::Key fresh = cache.appendNew();
    QCOMPARE(cache.indexOf(fresh), 256 + rest->rows);
}

void TestBoundViewParts::cacheFailureIsToldOnceAndNothingHeld()
{
    m_db->addEmployee("A1", "张三");
    PageCache cache;
    QStringList told;
    cache.setReadFailureHandler([&told](const QString& description) { told << description; });
    // A failed read reports through its returned status, not through the handler, which is why
    // told is still empty further down. The cache is left with no rows and can be used for the
    // next read.
    QVERIFY(
        !cache.read(m_connection.get(), RecordSource::keyed("select 没有这一栏 from mang", {}, m_db->engine())).ok());
    QCOMPARE(cache.size(), 0);
    QVERIFY(cache
                .read(m_connection.get(),
                    RecordSource::keyed("select * from mang where 员工编号 = ?", { "A1" }, m_db->engine()))
                .ok());
    QCOMPARE(cache.size(), 1);
    QVERIFY(told.isEmpty());
    // fetch takes a key, not a row number. A key that no row has gives an empty result.
    QVERIFY(!cache.fetch(cache.keyAt(0) + 1000));
    QCOMPARE(cache.fetch(cache.keyAt(0))->at(1).toString(), QString("张三"));
}

void TestBoundViewParts::cacheKeepsWhatItWasToldWasStored()
{
    m_db->addEmployee("A1", "张三");
    PageCache cache;
    QVERIFY(cache.read(m_connection.get(), RecordSource::keyed("mang", {}, m_db->engine())).ok());
    cache.appendNew();
    PageCache::Row values(cache.columns().size());
    values[0] = "B2";
    // The new row at index 1 takes the key and values it is given and is no longer new, without a
    // read from the database, where no row 77 exists.
    cache.replace(1, 77, values);
    QVERIFY(!cache.isNew(1));
    QCOMPARE(cache.keyAt(1), PageCache::Key(77));
    QCOMPARE(cache.row(1)->at(0).toString(), QString("B2"));
    QCOMPARE(cache.held(1).at(0).toString(), QString("B2"));
    // B2 was told to the cache but not stored in the table, and columnValues does not include it.
    QCOMPARE(cache.columnValues(0), QVariantList { "A1" });
}

void TestBoundViewParts::cacheReadsManyRecordsOfEmployeesInKeyOrder_data()
{
    QTest::addColumn<QString>("sex");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("first"); // 底薪 of the first row; then every third
    // The records with i = 3, 6, ... 3000 belong to a1, so there are 1000 of them and row r has 底薪
    // 3 + 3r; the last, row 999, has 3000.
    QTest::newRow("one in three records") << "男" << 1000 << 3;
    // 赵六 is a woman with the number a1, but those records go to A1, 张三. Only B2's single record,
    // with 底薪 3001, is left here.
    QTest::newRow("one record") << "女" << 1 << 3001;
    QTest::newRow("none") << "无" << 0 << 0;
}

// Whichever way the cache reads the records of the employees that meet a condition (in key order
// when they are many, through the indexes when few), it holds the same rows in the same order;
// the whole stored query is counted on its table.
void TestBoundViewParts::cacheReadsManyRecordsOfEmployeesInKeyOrder()
{
    QFETCH(QString, sex);
    QFETCH(int, count);
    QFETCH(int, first);
    // a1's records belong to the first employee of that number in any letter case: A1.
    m_db->exec("INSERT INTO mang (员工编号, 姓名, 性别) VALUES ('A1', '张三', '男'), ('B2', '李四', '女'), "
               "('a1', '赵六', '女')");
    // Two of three records carry Z9, a number no employee has: no condition on employees finds
    // them, yet they belong to the whole stored query.
    m_db->exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
               "INSERT INTO gz (员工编号, 底薪) SELECT CASE i % 3 WHEN 0 THEN 'a1' ELSE 'Z9' END, i FROM n");
    m_db->exec("INSERT INTO gz (员工编号, 底薪) VALUES ('B2', 3001)");
    const QueryCondition condition = JoinedEmployees::recordsOf({ "\"性别\" = ?", { sex } });
    const RecordSource::Keyed keyed
        = RecordSource::keyed("select * from gztj where " + condition.where, condition.parameters, m_db->engine());
    // A separate statement for reading in key order is offered on the file; on the server it is
    // empty.
    QCOMPARE(keyed.inKeyOrder.isEmpty(), m_db->onServer());
    PageCache cache;
    QVERIFY(cache.read(m_connection.get(), keyed).ok());
    QCOMPARE(cache.size(), count);
    const int base = int(cache.columns().indexOf("底薪"));
    const int name = int(cache.columns().indexOf("姓名"));
    // Rows 255 and 256 lie on either side of the first page's end. Indexes outside the result are
    // skipped, so the case without records checks just the size and the null row.
    for (int row : { 0, 255, 256, count / 2, count - 1 }) {
        if (row < 0 || row >= count)
            continue;
        QCOMPARE(cache.row(row)->at(base).toInt(), first + 3 * row);
        QCOMPARE(cache.row(row)->at(name).toString(), sex == "男" ? QString("张三") : QString("李四"));
        QCOMPARE(cache.indexOf(cache.keyAt(row)), row);
    }
    QCOMPARE(cache.row(count), nullptr);

    // The capital F and the trailing blank must not keep the source from being recognised as the
    // plain stored query.
    const RecordSource::Keyed whole = RecordSource::keyed("select * From gztj ", {}, m_db->engine());
    QCOMPARE(whole.count, QString("SELECT count(*) FROM gz"));
    QVERIFY(cache.read(m_connection.get(), whole).ok());
    // 1000 records of a1, 2000 of Z9 and one of B2. The count on gz alone agrees because gztj also
    // lists records without an employee.
    QCOMPARE(cache.size(), 3001);
    QCOMPARE(cache.row(3000)->at(base).toInt(), 3001);
}

void TestBoundViewParts::writerStoresAllOrNothing()
{
    const SourceDef& gz = *Schema::source("gz");
    const QStringList columns = { "编号", "员工编号", "底薪" };
    RowWriter writer(m_connection->database(), gz, columns);
    // The numbers in texts are positions in columns, so 1 is 员工编号 and 2 is 底薪. The negative keys
    // stand for rows not stored yet; the result gives the database's keys in the order the rows
    // were passed.
    const Result<QVector<RowWriter::Key>> stored
        = writer.store({ { .key = -1, .isNew = true, .texts = { { 1, "A1" }, { 2, "100" } } },
            { .key = -2, .isNew = true, .texts = { { 1, "A2" } } } });
    QVERIFY(stored.ok());
    const QVector<RowWriter::Key> keys = *stored;
    QCOMPARE(keys.size(), 2);
    QCOMPARE(m_db->scalar("SELECT 底薪 FROM gz WHERE 编号 = ?", { keys.at(0) }).toDouble(), 100.0);
    QCOMPARE(m_db->scalar("SELECT 员工编号 FROM gz WHERE 编号 = ?", { keys.at(1) }).toString(), QString("A2"));

    // The first change would be fine by itself, but 很多 is no number for 底薪. The refusal undoes the
    // whole call: the amount stays 100 and no third row appears.
    const Result<QVector<RowWriter::Key>> refused = writer.store(
        { { .key = keys.at(0), .texts = { { 2, "200" } } }, { .key = -3, .isNew = true, .texts = { { 2, "很多" } } } });
    QVERIFY(!refused.ok());
    QVERIFY(refused.description().contains("底薪"));
    QCOMPARE(m_db->scalar("SELECT 底薪 FROM gz WHERE 编号 = ?", { keys.at(0) }).toDouble(), 100.0);
    QCOMPARE(m_db->scalar("SELECT count(*) FROM gz").toInt(), 2);

    // Texts become values of the column's type, 1500.50 the number 1500.5, and a column without a
    // text keeps what the given row had, here null.
    const RowWriter::Row values = writer.storedValues({ { 2, "1500.50" }, { 1, "B1" } }, RowWriter::Row(3));
    QCOMPARE(values, (RowWriter::Row { QVariant(), "B1", 1500.5 }));
}

void TestBoundViewParts::writerRefusesARowThatNoLongerHoldsWhatWasRead()
{
    m_db->addEmployee("A1", "张三");
    const qint64 rowid = m_db->scalar("SELECT rowid FROM mang").toLongLong();
    const QStringList columns = { "员工编号", "姓名" };
    RowWriter writer(m_connection->database(), *Schema::source("mang"), columns);
    const RowWriter::Row read = { "A1", "张三" };
    // The same rowid now names another employee.
    m_db->exec("UPDATE mang SET 员工编号 = 'B2', 姓名 = '李四'");
    // The key still matches a row, so the refusal rests on comparing the values in read with what
    // the row holds now. It is passed as a pointer and must live through the call.
    const Result<QVector<RowWriter::Key>> stored
        = writer.store({ { .key = rowid, .texts = { { 1, "改名" } }, .read = &read } });
    QVERIFY(!stored.ok());
    QVERIFY(stored.description().contains("已被删除"));
    QVERIFY(!writer.remove(rowid, &read).ok());
    QCOMPARE(m_db->scalar("SELECT 姓名 FROM mang").toString(), QString("李四"));
    const RowWriter::Row now = { "B2", "李四" };
    // With the row's present values the same key is accepted, so it was the comparison that
    // refused before.
    QVERIFY(writer.remove(rowid, &now).ok());
    QCOMPARE(m_db->scalar("SELECT count(*) FROM mang").toInt(), 0);
}

void TestBoundViewParts::transactionRollsBackUnlessCommitted()
{
    QSqlDatabase& db = m_connection->database();
    {
        // The block ends without a commit, and leaving it rolls the insert back; m_db then looks
        // from outside and finds no row.
        Transaction transaction(db);
        QVERIFY(transaction.begun().ok());
        QVERIFY(QSqlQuery(db).exec("INSERT INTO dep VALUES ('办公室')"));
    }
    QCOMPARE(m_db->scalar("SELECT count(*) FROM dep").toInt(), 0);
    {
        Transaction transaction(db, Transaction::Mode::Immediate);
        QVERIFY(transaction.isOpen());
        QVERIFY(QSqlQuery(db).exec("INSERT INTO dep VALUES ('财务科')"));
        QVERIFY(transaction.commit().ok());
        QVERIFY(!transaction.isOpen());
    }
    QCOMPARE(m_db->scalar("SELECT 部门名称 FROM dep").toString(), QString("财务科"));
    {
        Transaction outer(db);
        // The inner guard fails to begin, and its commit fails too rather than ending the outer
        // transaction. On leaving the block the inner one is destroyed first.
        Transaction inner(db); // neither engine nests a BEGIN
        QVERIFY(!inner.begun().ok());
        QVERIFY(!inner.commit().ok());
    }
}

namespace {

// The id of the server process behind the connection tells sessions apart; -1 means the query
// failed, hence the checks for a value above 0.
qint64 serverSession(Connection& connection)
{
    QSqlQuery query(connection.database());
    return query.exec("SELECT pg_backend_pid()") && query.next() ? query.value(0).toLongLong() : -1;
}

} // namespace

void TestBoundViewParts::serverConnectionIsKeptForOneAtATime()
{
    if (!m_db->onServer())
        QSKIP("about the server only");
    const qint64 first = serverSession(*m_connection);
    QVERIFY(first > 0);
    Connection second;
    QVERIFY(second.openFor(ConnectionStrings::kBoundView).ok());
    QVERIFY(serverSession(second) != first); // never two at once on one session
    // Closing gives the session back, and the next open takes it over. The second connection stays
    // open throughout, so its session is not up for reuse.
    m_connection->close();
    Connection third;
    QVERIFY(third.openFor(ConnectionStrings::kBoundView).ok());
    QCOMPARE(serverSession(third), first); // the closed one, kept
    {
        // The session is ended from the second connection while a transaction is open on it, so
        // the guard leaves its block with the server side already gone. The fourth open must then
        // notice this and start a new session.
        Transaction open(third.database());
        QVERIFY(open.begun().ok());
        // A session that went away meanwhile is not handed out again.
        QSqlQuery end(second.database());
        QVERIFY(end.exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(first)));
    }
    third.close();
    Connection fourth;
    QVERIFY(fourth.openFor(ConnectionStrings::kBoundView).ok());
    const qint64 fresh = serverSession(fourth);
    QVERIFY(fresh > 0);
    QVERIFY(fresh != first);
}

void TestBoundViewParts::resultsAndCancelledStatus()
{
    QVERIFY(!Status::cancelled().ok());
    QVERIFY(Status::cancelled().isCancelled());
    QVERIFY(Status::cancelled().description().isEmpty());
    // A failure without a description counts as cancelled, so a real failure needs a text to be
    // told apart from the user's giving up.
    QVERIFY(Status::failure(QString()).isCancelled());
    QVERIFY(!Status::failure("坏了").isCancelled());
    QVERIFY(!Status::success().isCancelled());

    // A Result is made directly from a value or from a Status that is not a success; valueOr gives
    // its argument when there is no value.
    const Result<int> value = 7;
    QVERIFY(value.ok());
    QCOMPARE(*value, 7);
    QVERIFY(value.status().ok());
    const Result<int> failed = Status::failure("坏了");
    QVERIFY(!failed.ok());
    QCOMPARE(failed.description(), QString("坏了"));
    QCOMPARE(failed.valueOr(3), 3);
    const Result<int> cancelled = Status::cancelled();
    QVERIFY(cancelled.status().isCancelled());
}

// No widgets are used, so the main function made here starts a core application without a GUI. The
// moc file is included because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(TestBoundViewParts)
#include "tst_boundviewparts.moc"
