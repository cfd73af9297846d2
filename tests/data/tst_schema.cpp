// The database file: creation, opening checks, stored queries and the behaviour screens rely on.
#include "Connection.h"
#include "ConnectionStrings.h"
#include "DatabaseLocation.h"
#include "PasswordRecord.h"
#include "PostgresDatabase.h"
#include "Schema.h"
#include "SqliteDatabase.h"
#include "TestDatabase.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

class TestSchema : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void columnsInOrder_data();
    void columnsInOrder();
    void namedColumnListsAreTheTables();
    void trainingInsertThroughStoredQueryShowsEmployee();
    void wageKeysAreAssigned();
    void subtotalNameNeedsU7A05();
    void deletingEmployeeKeepsWageRows();
    void textEqualityIgnoresCase();
    void stagingCopiesEveryColumn();
    void createNeverOverwrites();
    void openRefusesForeignFiles_data();
    void openRefusesForeignFiles();
    void missingFileIsNotCreated();
    void databaseErrorsInWords_data();
    void databaseErrorsInWords();
    void serverErrorsInWords_data();
    void serverErrorsInWords();
    void serverErrorIsOneLine_data();
    void serverErrorIsOneLine();
    void unreachableServerIsNamed();
    void serverWithoutOurTablesIsRefused();
    void newerVersionIsRefusedUnchanged();
    void serverWithoutVersionIsTheFirst();
    void textEqualityPerEngine_data();
    void textEqualityPerEngine();
    void passwordRecords_data();
    void passwordRecords();
};

void TestSchema::columnsInOrder_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("columns");
    QTest::newRow("mang") << "mang"
                          << QStringList { "员工编号", "姓名", "性别", "所在部门", "岗位名称", "最高学历", "所学专业",
                                 "毕业学校", "备注", "身份证号", "家庭住址", "家庭电话", "手机", "e_mile", "出生日期",
                                 "到岗时间" };
    QTest::newRow("zgjl") << "zgjl"
                          << QStringList { "id", "员工编号", "起始日期", "终止日期", "培训地点", "培训内容", "费用方式",
                                 "费用金额" };
    QTest::newRow("gz") << "gz"
                        << QStringList { "编号", "员工编号", "补贴", "底薪", "房贴", "加班费", "奖金", "住房公积金",
                               "养老金", "医疗保险", "所得税", "计发时间", QString::fromUtf8("\xe7\xa8\x85") + "前小计",
                               "实发工资" };
    QTest::newRow("dep") << "dep" << QStringList { "部门名称" };
    QTest::newRow("func") << "func" << QStringList { "岗位名称" };
    QTest::newRow("user") << "[user]" << QStringList { "user", "pass" };
}

void TestSchema::columnsInOrder()
{
    QFETCH(QString, source);
    QFETCH(QStringList, columns);
    TestDatabase db;
    QVERIFY(db.isValid());
    QCOMPARE(db.columnsOf(QString(source).remove('[').remove(']')), columns);
}

void TestSchema::namedColumnListsAreTheTables()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    const auto namesOf = [&db](const char* table) { return db.columnsOf(table); };
    QCOMPARE(Schema::employeeColumns(), namesOf("mang"));
    QCOMPARE(Schema::employeeColumns(), namesOf("query"));
    QCOMPARE(Schema::wageGridColumns(), namesOf("gz").mid(0, 12));
    QCOMPARE(Schema::wageGridColumns().last(), QString("计发时间"));
}

void TestSchema::trainingInsertThroughStoredQueryShowsEmployee()
{
    TestDatabase db;
    db.addEmployee("A001", "张三");
    QVERIFY(db.exec("INSERT INTO zgjlcj (\"员工编号\", \"起始日期\", \"培训地点\") VALUES (?, ?, ?)",
        { "a001", "2024-01-01", "北京" }));
    QCOMPARE(db.scalar("SELECT count(*) FROM zgjl").toInt(), 1);
    QVERIFY(db.scalar("SELECT id FROM zgjl").toInt() > 0);
    QCOMPARE(db.scalar("SELECT \"姓名\" FROM zgjlcj WHERE \"员工编号\" = ?", { "A001" }).toString(), QString("张三"));
    QVERIFY(db.exec("UPDATE zgjlcj SET \"培训地点\" = ? WHERE id = (SELECT id FROM zgjl)", { "上海" }));
    QCOMPARE(db.scalar("SELECT \"培训地点\" FROM zgjl").toString(), QString("上海"));
}

void TestSchema::wageKeysAreAssigned()
{
    TestDatabase db;
    QVERIFY(db.exec("INSERT INTO gz (\"员工编号\") VALUES ('A')"));
    QVERIFY(db.exec("INSERT INTO gz (\"员工编号\") VALUES ('B')"));
    const QList<QVariantList> keys = db.rows("SELECT \"编号\" FROM gz ORDER BY 1");
    QCOMPARE(keys.size(), 2);
    QVERIFY(keys[0][0].toInt() > 0);
    QVERIFY(keys[1][0].toInt() > keys[0][0].toInt());
}

void TestSchema::subtotalNameNeedsU7A05()
{
    TestDatabase db;
    const QString right = QString(QChar(0x7A05)) + "前小计";
    const QString wrong = QString(QChar(0x7A0E)) + "前小计";
    QVERIFY(db.exec(QStringLiteral("SELECT %1 FROM gz").arg(db.quoted(right))));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no such column|does not exist"));
    QVERIFY(!db.exec(QStringLiteral("SELECT %1 FROM gz").arg(db.quoted(wrong))));
}

void TestSchema::deletingEmployeeKeepsWageRows()
{
    TestDatabase db;
    db.addEmployee("A1", "李四");
    QVERIFY(db.exec("INSERT INTO gz (\"员工编号\", \"底薪\") VALUES ('A1', 2000)"));
    QVERIFY(db.exec("INSERT INTO zgjl (\"员工编号\") VALUES ('A1')"));
    QVERIFY(db.exec("DELETE FROM mang WHERE \"员工编号\" = 'A1'"));
    QCOMPARE(db.scalar("SELECT count(*) FROM gz").toInt(), 1);
    QCOMPARE(db.scalar("SELECT count(*) FROM gztj").toInt(), 1);
    QCOMPARE(db.scalar("SELECT count(*) FROM zgjlcj").toInt(), 1);
}

void TestSchema::textEqualityIgnoresCase()
{
    TestDatabase db;
    db.addEmployee("Ab12", "王五");
    db.addEmployee("Ab12", "重复");
    QCOMPARE(db.scalar("SELECT count(*) FROM mang WHERE \"员工编号\" = ?", { "aB12" }).toInt(), 2);
    QVERIFY(db.exec("INSERT INTO gz (\"员工编号\") VALUES ('AB12')"));
    // A number entered twice still gives one row per wage record, with the first employee.
    QCOMPARE(db.scalar("SELECT count(*) FROM gztj").toInt(), 1);
    QCOMPARE(db.scalar("SELECT \"姓名\" FROM gztj").toString(), QString("王五"));
    QVERIFY(db.exec("INSERT INTO \"user\" (\"user\", pass) VALUES ('Clerk', 'abc')"));
    QCOMPARE(db.scalar("SELECT count(*) FROM \"user\" WHERE \"user\" = 'CLERK'").toInt(), 1);
    QCOMPARE(db.scalar("SELECT count(*) FROM \"user\" WHERE pass = 'ABC'").toInt(), 0); // passwords keep their case
    QVERIFY(db.usesIndex("SELECT * FROM mang WHERE \"员工编号\" = ?", { "x" }));
}

void TestSchema::stagingCopiesEveryColumn()
{
    TestDatabase db;
    QVERIFY(db.exec("INSERT INTO mang (\"员工编号\", \"备注\", e_mile, \"出生日期\") VALUES ('X', '多行\n备注', "
                    "'a@b.cn', '1990-01-01')"));
    const QString columns = db.columnsOf("mang").replaceInStrings(QRegularExpression("^(.*)$"), "\"\\1\"").join(", ");
    QVERIFY(db.exec(QStringLiteral("INSERT INTO query (%1) SELECT %1 FROM mang").arg(columns)));
    QCOMPARE(db.rows(QStringLiteral("SELECT %1 FROM query").arg(columns)),
        db.rows(QStringLiteral("SELECT %1 FROM mang").arg(columns)));
}

void TestSchema::createNeverOverwrites()
{
    TestDatabase db;
    db.addEmployee("KEEP", "保留");
    const Status again = Schema::createDatabase(db.path());
    QVERIFY(!again.ok());
    QVERIFY(again.description().contains(db.path()));
    QCOMPARE(db.scalar("SELECT count(*) FROM mang").toInt(), 1);
}

void TestSchema::openRefusesForeignFiles_data()
{
    QTest::addColumn<QString>("fixture"); // a file beside this test whose bytes are the content
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    QTest::newRow("old Access file") << "jet/DateTestDatabase.mdb" << QByteArray()
                                     << "personnel-admin import-jet mang-old.mdb";
    QTest::newRow("text file") << "" << QByteArray("just some text\n") << "不是本程序的数据库文件";
    QTest::newRow("empty file") << "" << QByteArray() << "不是本程序的数据库文件";
}

void TestSchema::openRefusesForeignFiles()
{
    if (!TestDatabase::testServer().isEmpty())
        QSKIP("about the file only");
    QFETCH(QString, fixture);
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    if (!fixture.isEmpty()) {
        const QString found = QFINDTESTDATA(fixture);
        QVERIFY2(!found.isEmpty(), qPrintable("missing test data: tests/data/" + fixture));
        QFile source(found);
        QVERIFY(source.open(QIODevice::ReadOnly));
        content = source.readAll();
        QVERIFY(content.contains("Standard Jet DB"));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("mang.mdb");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    Connection connection;
    const Status opened = connection.openFile(path);
    QVERIFY(!opened.ok());
    QVERIFY2(opened.description().contains(expected), qPrintable(opened.description()));
    QVERIFY(opened.description().contains(path));
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), content);
}

void TestSchema::missingFileIsNotCreated()
{
    if (!TestDatabase::testServer().isEmpty())
        QSKIP("about the file only");
    QTemporaryDir dir;
    Connection connection;
    const Status opened = connection.openFile(dir.filePath("mang.mdb"));
    QVERIFY(!opened.ok());
    QVERIFY(opened.description().contains("找不到数据库文件"));
    QVERIFY(!QFile::exists(dir.filePath("mang.mdb")));

    // A SQLite file without our tables is named as such and left alone.
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
        other.setDatabaseName(dir.filePath("other.mdb"));
        QVERIFY(other.open());
        QSqlQuery(other).exec("CREATE TABLE t (x)");
        other.close();
    }
    QSqlDatabase::removeDatabase("other");
    const Status foreign = connection.openFile(dir.filePath("other.mdb"));
    QVERIFY(foreign.description().contains("缺少本程序的表"));
}

void TestSchema::databaseErrorsInWords_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("words");
    const QString syntax = "near \"x\": syntax error";
    QTest::newRow("busy") << "5"
                          << "database is locked"
                          << "数据库正被另一个程序使用，请稍后再试";
    QTest::newRow("read-only") << "8"
                               << "attempt to write a readonly database"
                               << "只读";
    QTest::newRow("disk full") << "13"
                               << "database or disk is full"
                               << "磁盘已满";
    QTest::newRow("extended io error") << "266"
                                       << "disk I/O error"
                                       << "读写数据库文件时出错";
    QTest::newRow("missing table") << "1"
                                   << "no such table: mang"
                                   << "数据库中没有表“mang”";
    QTest::newRow("missing column") << "1"
                                    << "no such column: 姓名"
                                    << "数据库中没有列“姓名”";
    QTest::newRow("other") << "1" << syntax << "数据库操作失败（错误代码 1）";
    QTest::newRow("no code") << ""
                             << "Parameter count mismatch"
                             << "数据库操作失败";
}

// The clerk reads Chinese only; SQLite's own text is not for them.
void TestSchema::databaseErrorsInWords()
{
    if (!TestDatabase::testServer().isEmpty())
        QSKIP("about the file only");
    QFETCH(QString, code);
    QFETCH(QString, text);
    QFETCH(QString, words);
    const QSqlError error("driver", text, QSqlError::StatementError, code);
    const QString described = SqliteDatabase {}.describe(error);
    QVERIFY2(described.contains(words), qPrintable(described));
    QVERIFY2(
        !described.contains(QRegularExpression("[A-Za-z]+ [A-Za-z]+")), qPrintable(described)); // no English sentence
}

void TestSchema::serverErrorsInWords_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("words");
    QTest::newRow("lock wait") << "55P03"
                               << "canceling statement due to lock timeout"
                               << "另一位用户";
    QTest::newRow("server stopped") << "57P01"
                                    << "terminating connection due to administrator command"
                                    << "与数据库服务器的连接已断开";
    QTest::newRow("connection lost") << ""
                                     << "server closed the connection unexpectedly"
                                     << "连接已断开";
    QTest::newRow("account refused") << "28P01"
                                     << "password authentication failed for user \"clerk\""
                                     << "拒绝了这个账号";
    QTest::newRow("no database") << "3D000"
                                 << "database \"personnel\" does not exist"
                                 << "没有这个数据库";
    QTest::newRow("account refused while connecting")
        << ""
        << "connection to server on socket \"/run/pg/.s.PGSQL.5432\" failed: FATAL:  role \"clerk\" does not exist"
        << "拒绝了这个账号";
    QTest::newRow("no database while connecting")
        << ""
        << "connection to server at \"db\" (10.0.0.2), port 5432 failed: FATAL:  database \"p\" does not exist"
        << "没有这个数据库";
    QTest::newRow("disk full") << "53100"
                               << "could not extend file"
                               << "磁盘已满";
    QTest::newRow("bad value") << "22P02"
                               << "invalid input syntax for type double precision"
                               << "不符合";
    QTest::newRow("missing table") << "42P01"
                                   << "relation \"mang\" does not exist"
                                   << "数据库中没有表“mang”";
    QTest::newRow("other") << "42601"
                           << "syntax error at or near \"x\""
                           << "数据库操作失败（错误代码 42601）";
}

void TestSchema::serverErrorsInWords()
{
    QFETCH(QString, state);
    QFETCH(QString, text);
    QFETCH(QString, words);
    const QString described = PostgresDatabase {}.describe(QSqlError("driver", text, QSqlError::StatementError, state));
    QVERIFY2(described.contains(words), qPrintable(described));
    QVERIFY2(
        !described.contains(QRegularExpression("[A-Za-z]+ [A-Za-z]+")), qPrintable(described)); // no English sentence
}

// The driver's text as it comes: severity, the statement quoted with a caret, details, the code;
// a rule's message is the one line of it a clerk reads.
void TestSchema::serverErrorIsOneLine_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("described");
    QTest::newRow("missing table") << "42P01"
                                   << "ERROR:  relation \"zgjlcj\" does not exist\nLINE 1: SELECT id FROM zgjlcj WHERE "
                                      "\"员工编号\" = $1\n                       ^\n(42P01)"
                                   << "数据库中没有表“zgjlcj”，它可能已被别的程序改动";
    QTest::newRow("raised by a trigger") << "P0001"
                                         << "ERROR:  培训地点不可用\nCONTEXT:  PL/pgSQL function refuse() line 1 at "
                                            "RAISE\n(P0001)"
                                         << "数据库的规则不允许这项修改：培训地点不可用";
    QTest::newRow("clash with detail") << "23505"
                                       << "ERROR:  duplicate key value violates unique constraint \"user_pkey\"\n"
                                          "DETAIL:  Key (rowid)=(1) already exists.\n(23505)"
                                       << "数据与已有的记录冲突";
    QTest::newRow("server gone") << ""
                                 << "FATAL:  terminating connection due to administrator command\nserver closed the "
                                    "connection unexpectedly\n\tThis probably means the server terminated abnormally\n"
                                 << "与数据库服务器的连接已断开";
    QTest::newRow("server not reached") << ""
                                        << "connection to server on socket \"/run/postgresql/.s.PGSQL.5432\" "
                                           "failed: No such file or directory\n\tIs the server running locally?"
                                        << "无法连接数据库服务器";
    QTest::newRow("too many clients") << ""
                                      << "FATAL:  sorry, too many clients already"
                                      << "数据库服务器的连接数已到上限，请稍后再试，或请服务器的管理员提高上限";
    QTest::newRow("role's connection limit") << ""
                                             << "connection to server on socket \"/tmp/x/.s.PGSQL.5432\" failed: "
                                                "FATAL:  too many connections for role \"clerk\""
                                             << "数据库服务器的连接数已到上限，请稍后再试，或请服务器的管理员提高上限";
}

void TestSchema::serverErrorIsOneLine()
{
    QFETCH(QString, state);
    QFETCH(QString, text);
    QFETCH(QString, described);
    QCOMPARE(PostgresDatabase {}.describe(QSqlError("driver", text, QSqlError::StatementError, state)), described);
}

// No server at that address: the message names the address, never its password, and nothing is made.
void TestSchema::unreachableServerIsNamed()
{
    QTemporaryDir dir;
    const QString address = "postgresql://clerk:Secret9@/personnel?host=" + dir.filePath("none");
    Connection connection;
    const Status opened = connection.openFile(address);
    QVERIFY(!opened.ok());
    QVERIFY2(opened.description().contains("无法连接数据库服务器"), qPrintable(opened.description()));
    QVERIFY(opened.description().contains("clerk@"));
    QVERIFY(!opened.description().contains("Secret9"));
    const Status created = Schema::createDatabase(address);
    QVERIFY(!created.ok());
    QVERIFY(!created.description().contains("Secret9"));
}

void TestSchema::serverWithoutOurTablesIsRefused()
{
    TestDatabase db;
    if (!db.onServer())
        QSKIP("about the server only");
    for (const char* view : { "zgjlcj", "gztj" })
        QVERIFY(db.exec(QStringLiteral("DROP VIEW %1").arg(view)));
    QVERIFY(db.exec("DROP TABLE gz"));
    Connection connection;
    const Status opened = connection.openFile(db.path());
    QVERIFY(!opened.ok());
    QVERIFY2(opened.description().contains("缺少本程序的表：gz"), qPrintable(opened.description()));
    // Creating again is refused while any of our tables is there, and leaves them as they were.
    QVERIFY(!Schema::createDatabase(db.path()).ok());
    QCOMPARE(db.scalar("SELECT count(*) FROM pg_tables WHERE tablename = 'gz'").toInt(), 0);
}

void TestSchema::newerVersionIsRefusedUnchanged()
{
    TestDatabase db;
    db.addEmployee("R001", "赵一");
    const QString version = db.onServer() ? "SELECT version FROM schema_version" : "PRAGMA user_version";
    QCOMPARE(db.scalar(version).toInt(), Schema::kSchemaVersion);
    QVERIFY(db.exec(db.onServer() ? "UPDATE schema_version SET version = 99" : "PRAGMA user_version = 99"));
    QByteArray bytes;
    if (!db.onServer()) {
        QFile file(db.path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        bytes = file.readAll();
    }
    Connection connection;
    const Status opened = connection.openFile(db.path());
    QVERIFY(!opened.ok());
    const QString expected = QStringLiteral("数据库“%1”的版本是 99，比本程序所用的数据库版本 %2 新")
                                 .arg(DatabaseLocation::shown(db.path()))
                                 .arg(Schema::kSchemaVersion);
    QVERIFY2(opened.description().contains(expected), qPrintable(opened.description()));
    QVERIFY(opened.description().contains("没有任何改动"));
    QCOMPARE(db.scalar(version).toInt(), 99);
    QCOMPARE(db.scalar("SELECT count(*) FROM mang").toInt(), 1);
    if (!db.onServer()) {
        QFile file(db.path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
    }
}

// A server database made before the version was kept is of the first version, and stays as it is.
void TestSchema::serverWithoutVersionIsTheFirst()
{
    TestDatabase db;
    if (!db.onServer())
        QSKIP("about the server only");
    QVERIFY(db.exec("DROP TABLE schema_version"));
    Connection connection;
    const Status opened = connection.openFile(db.path());
    QVERIFY2(opened.ok(), qPrintable(opened.description()));
    connection.close();
    QCOMPARE(db.scalar("SELECT count(*) FROM pg_tables WHERE tablename = 'schema_version'").toInt(), 0);
}

// Where the two engines differ: the server's collation also equates full-width and half-width
// forms and non-ASCII letter case; the file's NOCASE folds ASCII letters only.
void TestSchema::textEqualityPerEngine_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("onFile");
    QTest::addColumn<bool>("onServer");
    QTest::newRow("ASCII case") << "Ab12"
                                << "aB12" << true << true;
    QTest::newRow("same text") << "张三"
                               << "张三" << true << true;
    QTest::newRow("full-width letters") << "ＡＢ12"
                                        << "ab12" << false << true;
    QTest::newRow("full-width digits") << "A１２"
                                       << "A12" << false << true;
    QTest::newRow("non-ASCII case") << "Ülrich"
                                    << "ülrich" << false << true;
    QTest::newRow("accent differs") << "Jose"
                                    << "José" << false << false;
    QTest::newRow("traditional form") << "张三"
                                      << "張三" << false << false;
    QTest::newRow("trailing blank") << "A1"
                                    << "A1 " << false << false;
}

void TestSchema::textEqualityPerEngine()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, onFile);
    QFETCH(bool, onServer);
    TestDatabase db;
    db.addEmployee(stored, "某人");
    const bool found = db.scalar("SELECT count(*) FROM mang WHERE \"员工编号\" = ?", { typed }).toInt() == 1;
    QCOMPARE(found, db.onServer() ? onServer : onFile);
}

void TestSchema::passwordRecords_data()
{
    QTest::addColumn<QVariant>("record");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");
    const QString hashed = PasswordRecord::hash("Secret'1");
    QTest::newRow("hash, right") << QVariant(hashed) << "Secret'1" << true;
    QTest::newRow("hash, other case") << QVariant(hashed) << "secret'1" << false;
    QTest::newRow("plain, exact") << QVariant("abc") << "abc" << true;
    QTest::newRow("plain, other case") << QVariant("abc") << "ABC" << false;
    QTest::newRow("plain, trailing blank") << QVariant("abc") << "abc " << false;
    QTest::newRow("null") << QVariant() << "" << false;
    QTest::newRow("empty text, empty typed") << QVariant(QString("")) << "" << true;
    QTest::newRow("plain that looks like a hash") << QVariant("$argon2id$x") << "$argon2id$x" << false;
}

void TestSchema::passwordRecords()
{
    QFETCH(QVariant, record);
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    QCOMPARE(PasswordRecord::matches(record, typed), matches);
    if (PasswordRecord::isHash(record.toString()) && record.toString().size() > 20)
        QVERIFY(!PasswordRecord::needsRehash(record));
}

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
