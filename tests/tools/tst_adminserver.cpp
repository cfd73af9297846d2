// Choosing a server database: the setting and its variable, and personnel-admin against a server
// (create with the first account, add-user, passwd, the login check, copy, backup and restore).
#include "Accounts.h"
#include "AdminCommands.h"
#include "Connection.h"
#include "ConnectionStrings.h"
#include "DatabaseLocation.h"
#include "DatabaseMaintenance.h"
#include "Schema.h"
#include "ScriptedConsole.h"
#include "Settings.h"
#include "TestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

LoginResult login(const QString& name, const QString& password)
{
    const Result<LoginResult> checked = checkLogin(ConnectionStrings::kDirect, name, password);
    if (!checked)
        qWarning() << checked.description();
    return checked.valueOr(LoginResult::NoSuchUser);
}

} // namespace

class TestAdminServer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void settingChoosesDatabase_data();
    void settingChoosesDatabase();
    void createAccountsAndLoginOnServer();
    void createOnServerRefusesAFilePath();
    void copyFileToServerAndBack();
    void copyRefusesTextTheServerCannotHold();
    void copyKeepsEveryAmountExact();
    void backupAndRestoreOnServer();
};

void TestAdminServer::settingChoosesDatabase_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("message");
    QTest::newRow("no setting: the file") << ""
                                          << ""
                                          << "";
    QTest::newRow("server") << "postgresql://clerk@db.example/personnel"
                            << "postgresql://clerk@db.example/personnel"
                            << "";
    QTest::newRow("a file name is no server") << "mang.mdb"
                                              << ""
                                              << "不是数据库服务器的地址";
}

void TestAdminServer::settingChoosesDatabase()
{
    QFETCH(QString, value);
    QFETCH(QString, chosen);
    QFETCH(QString, message);
    const QString before = DatabaseLocation::server();
    DatabaseLocation::setServer({});
    qputenv(Settings::kDatabaseVariable, value.toUtf8());
    const QString problem = Settings::chooseDatabase();
    qunsetenv(Settings::kDatabaseVariable);
    QCOMPARE(DatabaseLocation::server(), chosen);
    QVERIFY2(message.isEmpty() ? problem.isEmpty() : problem.contains(message), qPrintable(problem));
    if (!message.isEmpty())
        QVERIFY(problem.contains(Settings::kDatabaseVariable));
    DatabaseLocation::setServer(before);
}

void TestAdminServer::createAccountsAndLoginOnServer()
{
    TestDatabase db(TestDatabase::Content::Nothing);
    QVERIFY(db.isValid());
    if (!db.onServer())
        QSKIP("about the server only");
    ScriptedConsole first({ "Pw-1" });
    QCOMPARE(Admin::run({ "create", "--user", "管理员", "--db", db.path() }, first), 0);
    QVERIFY2(first.output.contains("已建立数据库"), qPrintable(first.output));
    QCOMPARE(login("管理员", "Pw-1"), LoginResult::Accepted);
    QCOMPARE(login("管理员", "pw-1"), LoginResult::WrongPassword);

    ScriptedConsole again({ "other" });
    QCOMPARE(Admin::run({ "create", "--user", "x", "--db", db.path() }, again), 2);
    QVERIFY2(again.output.contains("不会覆盖"), qPrintable(again.output));
    QCOMPARE(login("管理员", "Pw-1"), LoginResult::Accepted);

    ScriptedConsole added({ "Clerk-2" });
    QCOMPARE(Admin::run({ "add-user", "--db", db.path(), "clerk" }, added), 0);
    QCOMPARE(login("CLERK", "Clerk-2"), LoginResult::Accepted);
    ScriptedConsole changed({ "New-3" });
    QCOMPARE(Admin::run({ "passwd", "--db", db.path(), "clerk" }, changed), 0);
    QCOMPARE(login("clerk", "New-3"), LoginResult::Accepted);
    QCOMPARE(login("nobody", "x"), LoginResult::NoSuchUser);
}

void TestAdminServer::createOnServerRefusesAFilePath()
{
    ScriptedConsole console({ "pw" });
    QCOMPARE(Admin::run({ "create", "--user", "a", "--db", "mang.mdb" }, console), 1);
    QVERIFY2(console.output.contains("只接受服务器地址"), qPrintable(console.output));
}

namespace {

QList<QVariantList> rowsOf(const QString& location, const QString& sql)
{
    QList<QVariantList> rows;
    Connection connection;
    if (Status opened = connection.openFile(location); !opened) {
        qWarning() << opened.description();
        return rows;
    }
    QSqlQuery query(connection.database());
    if (!query.exec(sql))
        qWarning() << sql << query.lastError().text();
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < query.record().count(); ++i)
            row << query.value(i);
        rows << row;
    }
    return rows;
}

// What a copy must carry over, keys included, in an engine-neutral form.
QList<QVariantList> content(const QString& location)
{
    QList<QVariantList> all;
    all += rowsOf(location, "SELECT rowid, \"员工编号\", \"姓名\", \"出生日期\", \"备注\" FROM mang ORDER BY rowid");
    all += rowsOf(location, "SELECT \"编号\", \"员工编号\", \"底薪\", \"稅前小计\", \"计发时间\" FROM gz ORDER BY 1");
    all += rowsOf(location, "SELECT id, \"员工编号\", \"培训地点\" FROM zgjl ORDER BY 1");
    all += rowsOf(location, "SELECT rowid, \"user\", pass FROM \"user\" ORDER BY 1");
    return all;
}

// The server's indexes on our tables, as the server would make each again.
QList<QVariantList> indexesOf(const QString& location)
{
    return rowsOf(location, "SELECT indexdef FROM pg_indexes WHERE schemaname = current_schema() ORDER BY indexname");
}

// Those of a database the program made.
QList<QVariantList> indexesOfOurSchema()
{
    TestDatabase made;
    return made.isValid() ? indexesOf(made.path()) : QList<QVariantList>();
}

} // namespace

void TestAdminServer::copyFileToServerAndBack()
{
    TestDatabase server(TestDatabase::Content::Nothing);
    QVERIFY(server.isValid());
    if (!server.onServer())
        QSKIP("about the server only");
    QTemporaryDir dir;
    const QString file = dir.filePath("mang.mdb");
    QVERIFY(Schema::createDatabase(file).ok());
    {
        Connection connection;
        QVERIFY(connection.openFile(file).ok());
        QSqlQuery q(connection.database());
        QVERIFY(q.exec("INSERT INTO mang (\"员工编号\", \"姓名\", \"出生日期\") VALUES ('A1', '张三', '1990-01-02')"));
        QVERIFY(q.exec("INSERT INTO mang (\"员工编号\", \"姓名\") VALUES ('A2', '删掉')"));
        QVERIFY(q.exec("INSERT INTO mang (\"员工编号\", \"姓名\") VALUES ('A3', '李四')"));
        QVERIFY(q.exec("DELETE FROM mang WHERE \"员工编号\" = 'A2'")); // a gap in the keys
        // Text that means something in the server's array form, and amounts to the last digit.
        QVERIFY(q.exec("INSERT INTO mang (\"员工编号\", \"姓名\", \"备注\") "
                       "VALUES ('A4', '引号\"反斜杠\\\\括号{1,2}逗号,', 'NULL')"));
        // And what the server's copy format means: tabs, line ends, backslashes, its NULL mark;
        // an empty text stays empty, not NULL.
        QVERIFY(
            q.exec("INSERT INTO mang (\"员工编号\", \"姓名\", \"备注\") "
                   "VALUES ('A5', '制表' || char(9) || '换行' || char(10) || '回车' || char(13) || '\\N\\\\.', '')"));
        QVERIFY(q.exec("INSERT INTO gz (\"编号\", \"员工编号\", \"底薪\", \"稅前小计\", \"计发时间\") "
                       "VALUES (8, 'A4', 0.1 + 0.2, 1e-300, '')"));
        QVERIFY(
            q.exec("INSERT INTO gz (\"编号\", \"员工编号\", \"底薪\", \"稅前小计\") VALUES (7, 'A1', 2500.5, 3000)"));
        // Wage rows over several of the copy's batches, the last one part full.
        QVERIFY(q.exec("WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 1336) "
                       "INSERT INTO gz (\"编号\", \"员工编号\", \"底薪\", \"稅前小计\", \"计发时间\") "
                       "SELECT i, 'A3', i * 1.5, i * 2, CASE WHEN i % 7 = 0 THEN NULL ELSE 'r' || i END FROM n"));
        QVERIFY(q.exec("INSERT INTO zgjl (\"员工编号\", \"培训地点\") VALUES ('A3', '北京')"));
        QVERIFY(q.exec("INSERT INTO \"user\" (\"user\", pass) VALUES ('clerk', 'x')"));
    }
    const QList<QVariantList> original = content(file);
    QCOMPARE(original.size(), 8 + 1237);

    ScriptedConsole up;
    QCOMPARE(Admin::run({ "copy", "--from", file, "--to", server.path() }, up), 0);
    QCOMPARE(content(server.path()), original);
    // Its indexes, made again after the rows, are those of the schema.
    const QList<QVariantList> indexes = indexesOfOurSchema();
    QVERIFY(indexes.size() > 10);
    QCOMPARE(indexesOf(server.path()), indexes);
    // Every table's statistics were brought up to date, each on a connection of its own.
    QStringList tables;
    for (const QString& name : Schema::requiredTables())
        tables << "'" + name + "'";
    QCOMPARE(rowsOf(server.path(),
                 "SELECT count(*) FROM pg_stat_user_tables WHERE last_vacuum IS NOT NULL AND last_analyze IS NOT NULL "
                 "AND relname IN ("
                     + tables.join(", ") + ")")
                 .value(0)
                 .value(0)
                 .toInt(),
        tables.size());
    // The server's keys go on after the copied ones.
    QCOMPARE(rowsOf(server.path(), "INSERT INTO gz (\"员工编号\") VALUES ('A3') RETURNING \"编号\"")
                 .value(0)
                 .value(0)
                 .toInt(),
        1337);

    ScriptedConsole refused;
    QCOMPARE(Admin::run({ "copy", "--from", file, "--to", server.path() }, refused), 2);
    QVERIFY2(refused.output.contains("--replace"), qPrintable(refused.output));
    QCOMPARE(rowsOf(server.path(), "SELECT count(*) FROM gz").value(0).value(0).toInt(), 3 + 1237);
    ScriptedConsole replaced;
    QCOMPARE(Admin::run({ "copy", "--replace", "--from", file, "--to", server.path() }, replaced), 0);
    QCOMPARE(content(server.path()), original);

    const QString back = dir.filePath("back.mdb");
    ScriptedConsole down;
    QCOMPARE(Admin::run({ "copy", "--from", server.path(), "--to", back }, down), 0);
    QCOMPARE(content(back), original);

    // A copy that cannot complete leaves no new file behind.
    ScriptedConsole failed;
    QCOMPARE(Admin::run({ "copy", "--from", dir.filePath("none.mdb"), "--to", dir.filePath("new.mdb") }, failed), 2);
    QVERIFY(!QFile::exists(dir.filePath("new.mdb")));
}

// The file holds a NUL in a name, which the server cannot: the copy is refused naming the record
// and the column, and the server is left as it was.
void TestAdminServer::copyRefusesTextTheServerCannotHold()
{
    TestDatabase server(TestDatabase::Content::Nothing);
    QVERIFY(server.isValid());
    if (!server.onServer())
        QSKIP("about the server only");
    QTemporaryDir dir;
    const QString file = dir.filePath("mang.mdb");
    QVERIFY(Schema::createDatabase(file).ok());
    {
        Connection connection;
        QVERIFY(connection.openFile(file).ok());
        QSqlQuery q(connection.database());
        QVERIFY(q.exec("INSERT INTO mang (\"员工编号\", \"姓名\") VALUES ('A1', '张三')"));
        QVERIFY(q.prepare("INSERT INTO mang (\"员工编号\", \"姓名\") VALUES ('A2', ?)"));
        q.addBindValue(QString::fromUtf16(u"李\u0000四", 3));
        QVERIFY(q.exec());
    }
    ScriptedConsole console;
    QCOMPARE(Admin::run({ "copy", "--from", file, "--to", server.path() }, console), 2);
    for (const char* words : { "mang", "员工编号为“A2”", "姓名", "空字符" })
        QVERIFY2(console.output.contains(QString::fromUtf8(words)), qPrintable(console.output));
    QCOMPARE(rowsOf(server.path(), "SELECT count(*) FROM mang").value(0).value(0).toInt(), 0);
    // The indexes set aside for the rows are back.
    QCOMPARE(indexesOf(server.path()), indexesOfOurSchema());
}

// Amounts go as text: whole fen, negative ones, the limits of a double and values no decimal
// of few digits gives come back as the same double.
void TestAdminServer::copyKeepsEveryAmountExact()
{
    TestDatabase server(TestDatabase::Content::Nothing);
    QVERIFY(server.isValid());
    if (!server.onServer())
        QSKIP("about the server only");
    const QList<double> amounts { 0.1 + 0.2, 1042.8, -1234.05, 0.07, -0.01, 99.995, 0.005, 1.0 / 3, 123456789012.34,
        9999999999999.99, 1e15, 1e15 + 2, -2500.5, 3000, 5e-324, 1e-300, 1.7976931348623157e308, -1.5e300 };
    QTemporaryDir dir;
    const QString file = dir.filePath("mang.mdb");
    QVERIFY(Schema::createDatabase(file).ok());
    {
        Connection connection;
        QVERIFY(connection.openFile(file).ok());
        QSqlQuery q(connection.database());
        QVERIFY(q.prepare("INSERT INTO gz (\"员工编号\", \"底薪\") VALUES ('A1', ?)"));
        for (const double amount : amounts) {
            q.addBindValue(amount);
            QVERIFY(q.exec());
        }
    }
    ScriptedConsole console;
    QCOMPARE(Admin::run({ "copy", "--from", file, "--to", server.path() }, console), 0);
    QList<double> copied;
    for (const QVariantList& row : rowsOf(server.path(), "SELECT \"底薪\" FROM gz ORDER BY \"编号\""))
        copied << row.value(0).toDouble();
    QCOMPARE(copied.size(), amounts.size());
    for (int i = 0; i < amounts.size(); ++i)
        QVERIFY2(copied.at(i) == amounts.at(i), qPrintable(QString::number(amounts.at(i), 'g', 17)));
}

void TestAdminServer::backupAndRestoreOnServer()
{
    TestDatabase server;
    QVERIFY(server.isValid());
    if (!server.onServer())
        QSKIP("about the server only");
    server.addEmployee("B1", "王五");
    server.addEmployee("B2", "赵六");
    const QList<QVariantList> original = content(server.path());
    const QString backup = QDir(server.folder()).filePath("mang_bk.mdb");
    QVERIFY(DatabaseMaintenance::backUp(server.path(), backup).ok());
    QFile file(backup);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(16).startsWith("SQLite format 3")); // one portable file
    file.close();
    QCOMPARE(content(backup), original);

    QVERIFY(server.exec("DELETE FROM mang WHERE \"员工编号\" = 'B1'"));
    QVERIFY(DatabaseMaintenance::restore(backup, server.path()).ok());
    QCOMPARE(content(server.path()), original);
}

QTEST_GUILESS_MAIN(TestAdminServer)
#include "tst_adminserver.moc"
