// Backup, restore and initialisation from the menu: questions and notices, consistent copies
// while others write, refused backups, failures that leave everything as it was.
#include "BoundView.h"
#include "Connection.h"
#include "DatabaseCommands.h"
#include "DatabaseLocation.h"
#include "Engine.h"
#include "Form1.h"
#include "Form10.h"
#include "FrmMain.h"
#include "MessageRecorder.h"
#include "Schema.h"
#include "ScreenRegistry.h"
#include "ScreenTest.h"
#include "SpecialFiles.h"
#include "TestDatabase.h"
#include "Typing.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// What a database holds: the file's bytes, or on a server every row of every table, keys included.
QByteArray contentOf(const QString& location)
{
    if (!DatabaseLocation::isServer(location))
        return bytesOf(location);
    Connection connection;
    if (!connection.openFile(location))
        return "<cannot open>";
    QStringList rows;
    for (const QString& table : Schema::requiredTables()) {
        QSqlQuery query(connection.database());
        if (!query.exec("SELECT * FROM " + Engine::of(connection.database()).quoted(table)))
            return "<cannot read>";
        while (query.next()) {
            QStringList values { table };
            for (int i = 0; i < query.record().count(); ++i)
                values << (query.isNull(i) ? QString("<null>") : query.value(i).toString());
            rows << values.join('|');
        }
    }
    rows.sort();
    return rows.join('\n').toUtf8();
}

// Rows of a query in another database (a file or a server's).
QStringList column(const QString& path, const QString& sql)
{
    QStringList values;
    Connection connection;
    if (!connection.openFile(path))
        return { "<cannot open>" };
    QSqlQuery query(connection.database());
    query.exec(sql);
    while (query.next())
        values << query.value(0).toString();
    return values;
}

// Another program writing: each transaction adds an employee and a training record for it.
class Writer {
public:
    explicit Writer(const QString& path)
        : m_thread([this, path] { run(path); })
    {
        while (m_written.load() < 20)
            std::this_thread::yield();
    }
    ~Writer() { stop(); }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    int written() const { return m_written.load(); }

private:
    void run(const QString& path)
    {
        if (DatabaseLocation::isServer(path)) { // another clerk's program on the same server
            Connection connection;
            if (connection.openFile(path))
                write(connection.database());
            return;
        }
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "writer");
            db.setDatabaseName(path);
            db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=5000");
            if (db.open())
                write(db);
        }
        QSqlDatabase::removeDatabase("writer");
    }
    void write(QSqlDatabase& db)
    {
        QSqlQuery query(db);
        for (int i = 0; !m_stop; ++i) {
            db.transaction();
            query.prepare("INSERT INTO mang (员工编号) VALUES (?)");
            query.addBindValue(QString("W%1").arg(i, 6, 10, QChar('0')));
            const bool a = query.exec();
            query.prepare("INSERT INTO zgjl (员工编号) VALUES (?)");
            query.addBindValue(QString("W%1").arg(i, 6, 10, QChar('0')));
            const bool b = query.exec();
            if (a && b && db.commit())
                m_written = i + 1;
            else
                db.rollback();
            // Another clerk's program pauses between its stores; one that never does
            // would starve every reader of a rollback-journal file on a loaded machine.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::atomic<bool> m_stop { false };
    std::atomic<int> m_written { 0 };
    std::thread m_thread;
};

} // namespace

class TestMaintenance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void backupAsksAndReplacesThePreviousOne();
    void backupWhileScreensAndAnotherProgramWrite();
    void backupThatFailsKeepsThePreviousOne();
    void backupOntoWhatIsNoFileIsRefused_data();
    void backupOntoWhatIsNoFileIsRefused();
    void backupHasTheDatabasesMode();
    void backupThroughALinkWritesWhereItLeads();
    void answeringNoChangesNothing_data();
    void answeringNoChangesNothing();
    void restoreReachesOpenScreens();
    void restoreRefusesUnusableBackups_data();
    void restoreRefusesUnusableBackups();
    void restoreThatFailsLeavesTheDatabase();
    void restoreLeavesTheBackupsDefinitionsOut();
    void initializationDeletesEmployeesAndTraining();
    void initializationIsAllOrNothing();
    void menuItemsAsk_data();
    void menuItemsAsk();

private:
    // The file in the program's folder, or the server database's address; the backup is a file either way.
    QString database()
    {
        return m_fixture.db().onServer() ? m_fixture.db().path() : DatabaseLocation::inProgramFolder("mang.mdb");
    }
    QString shown() { return DatabaseLocation::shown(database()); }
    QString backup() const { return DatabaseLocation::inProgramFolder("mang_bk.mdb"); }
    QString backupQuestion() { return QString("原数据库:") + shown() + "备份的数据库将保存在:" + backup(); }
    QString restoreQuestion() { return QString("是否删除原数据库？位置 :") + shown(); }
    QString restoreNotice() { return QString("备份的数据库在 :") + backup() + "   恢复成原数据库位置 :" + shown(); }
    // Another connection in the middle of a write to the employees: the whole file on SQLite, a
    // lock on the table on the server, so that copying or replacing it waits and gives up.
    bool beginWriteThatHoldsEveryone();
    void fillEverything();

    ScreenFixture m_fixture;
};

void TestMaintenance::init() { QVERIFY(m_fixture.start()); }

void TestMaintenance::cleanup() { m_fixture.finish(); }

bool TestMaintenance::beginWriteThatHoldsEveryone()
{
    if (!m_fixture.db().onServer())
        return m_fixture.db().exec("BEGIN EXCLUSIVE");
    return m_fixture.db().exec("BEGIN") && m_fixture.db().exec("LOCK TABLE mang IN ACCESS EXCLUSIVE MODE");
}

void TestMaintenance::fillEverything()
{
    m_fixture.db().addEmployee("E1", "张三");
    m_fixture.db().addEmployee("E2", "李四");
    m_fixture.db().exec("INSERT INTO zgjl (员工编号, 培训地点) VALUES ('E1', '北京')");
    m_fixture.db().exec("INSERT INTO gz (员工编号, 底薪) VALUES ('E1', 100)");
    m_fixture.db().exec("INSERT INTO [user] ([user], pass) VALUES ('clerk', 'pw')");
    m_fixture.db().exec("INSERT INTO dep (部门名称) VALUES ('人事科')");
    m_fixture.db().exec("INSERT INTO func (岗位名称) VALUES ('科员')");
    m_fixture.db().exec("INSERT INTO query (员工编号) VALUES ('E2')");
}

void TestMaintenance::backupAsksAndReplacesThePreviousOne()
{
    m_fixture.db().addEmployee("E1", "张三");
    MessageRecorder rec;
    DatabaseCommands::backUp(nullptr);
    QCOMPARE(rec.texts(), (QStringList { backupQuestion(), "成功" }));
    QVERIFY(rec.shown.first().question);
    QCOMPARE(rec.shown.first().title, QString("事业单位人事管理系统"));
    QCOMPARE(rec.lastTitle(), QString("事业单位人事管理系统"));
    QCOMPARE(column(backup(), "SELECT 姓名 FROM mang"), QStringList { "张三" });

    m_fixture.db().addEmployee("E2", "李四");
    DatabaseCommands::backUp(nullptr);
    QCOMPARE(rec.lastText(), QString("成功"));
    QCOMPARE(column(backup(), "SELECT 姓名 FROM mang ORDER BY rowid"), (QStringList { "张三", "李四" }));
    QVERIFY(QDir(m_fixture.db().folder()).entryList({ "mang_bk.mdb.*" }, QDir::Files | QDir::Hidden).isEmpty());
}

// The copy is one moment of the database: every employee the writer added has its training
// record, none is half there, and the screens' open views do not disturb it.
void TestMaintenance::backupWhileScreensAndAnotherProgramWrite()
{
    m_fixture.db().addEmployee("E1", "张三");
    Form1::showForModify();
    QVERIFY(ScreenRegistry::find<Form1>());
    MessageRecorder rec;
    Writer writer(database());
    DatabaseCommands::backUp(nullptr);
    const int before = writer.written();
    DatabaseCommands::backUp(nullptr);
    writer.stop();
    QCOMPARE(rec.texts(), (QStringList { backupQuestion(), "成功", backupQuestion(), "成功" }));

    Connection copy;
    QVERIFY(copy.openFile(backup()));
    QVERIFY(Engine::of(copy.database()).checkIntegrity(copy.database()));
    const QStringList employees = column(backup(), "SELECT 员工编号 FROM mang WHERE 员工编号 LIKE 'W%' ORDER BY 1");
    const QStringList training = column(backup(), "SELECT 员工编号 FROM zgjl ORDER BY 1");
    QCOMPARE(employees, training);
    QVERIFY(employees.size() >= before);
    for (int i = 0; i < employees.size(); ++i)
        QCOMPARE(employees.at(i), QString("W%1").arg(i, 6, 10, QChar('0')));
    QCOMPARE(column(backup(), "SELECT 姓名 FROM mang WHERE 员工编号 = 'E1'"), QStringList { "张三" });
}

// Another program holds the database locked: the backup is told to have failed, and the
// previous one stays as it was.
void TestMaintenance::backupThatFailsKeepsThePreviousOne()
{
    m_fixture.db().addEmployee("E1", "张三");
    MessageRecorder rec;
    DatabaseCommands::backUp(nullptr);
    const QByteArray previous = bytesOf(backup());
    QVERIFY(beginWriteThatHoldsEveryone());
    QVERIFY(m_fixture.db().exec("INSERT INTO mang (员工编号) VALUES ('E2')"));
    DatabaseCommands::backUp(nullptr);
    QVERIFY(m_fixture.db().exec("ROLLBACK"));
    QCOMPARE(rec.shown.size(), 4);
    QVERIFY(rec.lastText() != "成功");
    QVERIFY(rec.lastText().contains("原有的备份文件没有改动") || rec.lastText().contains("使用"));
    QCOMPARE(bytesOf(backup()), previous);
    QVERIFY(QDir(m_fixture.db().folder()).entryList({ "mang_bk.mdb.*" }, QDir::Files | QDir::Hidden).isEmpty());
}

void TestMaintenance::backupOntoWhatIsNoFileIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said");
    QTest::newRow("a folder") << "folder"
                              << "文件夹";
    QTest::newRow("a FIFO") << "fifo"
                            << "管道";
    QTest::newRow("a link to a device") << "link to device"
                                        << "设备";
}

// A FIFO named mang_bk.mdb became a regular file, a device too, and "成功" was shown.
void TestMaintenance::backupOntoWhatIsNoFileIsRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, said);
    m_fixture.db().addEmployee("E1", "张三");
    if (const QString why = makeSpecialFile(kind, backup()); !why.isEmpty())
        QSKIP(qPrintable(why));
    const QString before = describeEntry(backup());
    MessageRecorder rec;
    DatabaseCommands::backUp(nullptr);
    QCOMPARE(rec.shown.size(), 2);
    QVERIFY2(rec.lastText().contains("不是普通文件") && rec.lastText().contains(said), qPrintable(rec.lastText()));
    QCOMPARE(describeEntry(backup()), before);
    QVERIFY(QDir(m_fixture.db().folder())
                .entryList({ "mang_bk.mdb.*" }, QDir::Files | QDir::Hidden)
                .filter(".tmp-")
                .isEmpty());
}

// It holds ID numbers, addresses and password hashes: not for every account on the computer.
void TestMaintenance::backupHasTheDatabasesMode()
{
    const mode_t mask = ::umask(022);
    if (!m_fixture.db().onServer())
        QCOMPARE(::chmod(QFile::encodeName(database()).constData(), 0640), 0);
    MessageRecorder rec;
    DatabaseCommands::backUp(nullptr);
    ::umask(mask);
    QCOMPARE(rec.lastText(), QString("成功"));
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(backup()).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, m_fixture.db().onServer() ? 0600u : 0640u);
}

// The program folder's mang_bk.mdb may be a link into a folder the clerks can write (the Debian
// package's layout): the backup is written there, the link stays, and nothing lands beside it.
void TestMaintenance::backupThroughALinkWritesWhereItLeads()
{
    QTemporaryDir shared;
    QVERIFY(shared.isValid());
    const QString real = QDir(shared.path()).filePath("mang_bk.mdb");
    QVERIFY(QFile::link(real, backup())); // leads nowhere until the first backup
    m_fixture.db().addEmployee("E1", "张三");
    MessageRecorder rec;
    DatabaseCommands::backUp(nullptr);
    QCOMPARE(rec.lastText(), QString("成功"));
    m_fixture.db().addEmployee("E2", "李四");
    DatabaseCommands::backUp(nullptr);
    QCOMPARE(rec.lastText(), QString("成功"));
    QCOMPARE(QFileInfo(backup()).symLinkTarget(), real);
    QCOMPARE(column(real, "SELECT 姓名 FROM mang ORDER BY rowid"), (QStringList { "张三", "李四" }));
    QVERIFY(QDir(m_fixture.db().folder()).entryList({ "mang_bk.mdb.*" }, QDir::Files | QDir::Hidden).isEmpty());
    QCOMPARE(QDir(shared.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "mang_bk.mdb" });
}

void TestMaintenance::answeringNoChangesNothing_data()
{
    QTest::addColumn<int>("command");
    QTest::newRow("backup") << 0;
    QTest::newRow("restore") << 1;
    QTest::newRow("initialisation") << 2;
}

void TestMaintenance::answeringNoChangesNothing()
{
    QFETCH(int, command);
    fillEverything();
    {
        MessageRecorder yes;
        DatabaseCommands::backUp(nullptr);
    }
    m_fixture.db().addEmployee("E3", "王五");
    const QByteArray databaseBefore = contentOf(database());
    const QByteArray backupBefore = bytesOf(backup());
    MessageRecorder rec;
    rec.answer = false;
    if (command == 0)
        DatabaseCommands::backUp(nullptr);
    else if (command == 1)
        DatabaseCommands::restore(nullptr);
    else
        DatabaseCommands::initialize(nullptr);
    QCOMPARE(rec.shown.size(), 1);
    QVERIFY(rec.shown.first().question);
    QCOMPARE(contentOf(database()), databaseBefore);
    QCOMPARE(bytesOf(backup()), backupBefore);
}

void TestMaintenance::restoreReachesOpenScreens()
{
    m_fixture.db().addEmployee("E1", "张三");
    m_fixture.db().exec("INSERT INTO [user] ([user], pass) VALUES ('clerk', 'pw')");
    MessageRecorder rec;
    DatabaseCommands::backUp(nullptr);
    m_fixture.db().exec("DELETE FROM mang");
    m_fixture.db().addEmployee("E9", "后来");
    Form1::showForModify();
    Form10::showScreen();
    auto* list = ScreenRegistry::find<Form1>()->findChild<BoundView*>("Adodc1");
    auto* accounts = ScreenRegistry::find<Form10>()->findChild<BoundView*>("Adodc1");
    QCOMPARE(list->currentText("员工编号"), QString("E9"));

    rec.shown.clear();
    DatabaseCommands::restore(nullptr);
    QCOMPARE(rec.texts(), (QStringList { restoreQuestion(), restoreNotice() }));
    QVERIFY(rec.shown.first().question);
    QVERIFY(!rec.shown.last().question);
    QVERIFY(QFile::exists(backup()));

    // Connections that were open all along read the restored rows and write into them.
    QCOMPARE(m_fixture.db().rows("SELECT 员工编号 FROM mang"), QList<QVariantList> { { "E1" } });
    QVERIFY(list->refresh());
    QCOMPARE(list->rows(), 1);
    QCOMPARE(list->currentText("姓名"), QString("张三"));
    QVERIFY(accounts->refresh());
    QVERIFY(accounts->addNew());
    QVERIFY(accounts->setCurrentText("user", "新用户"));
    QVERIFY(accounts->update());
    QCOMPARE(m_fixture.db().scalar("SELECT count(*) FROM [user]").toInt(), 2);
    QCOMPARE(column(database(), "SELECT \"user\" FROM \"user\" ORDER BY rowid"), (QStringList { "clerk", "新用户" }));
}

void TestMaintenance::restoreRefusesUnusableBackups_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("empty") << "empty";
    QTest::newRow("text") << "text";
    QTest::newRow("truncated") << "truncated";
    QTest::newRow("old Access file") << "jet";
    QTest::newRow("another schema") << "foreign";
    // "找不到备份文件" was said of these; a FIFO's reader would wait for a writer forever.
    QTest::newRow("a FIFO") << "fifo";
    QTest::newRow("a link to a device") << "link to device";
    QTest::newRow("a folder") << "folder";
}

void TestMaintenance::restoreRefusesUnusableBackups()
{
    QFETCH(QString, kind);
    m_fixture.db().addEmployee("E1", "张三");
    for (int i = 0; i < 200; ++i)
        m_fixture.db().exec("INSERT INTO zgjl (员工编号, 培训内容) VALUES ('E1', ?)", { QString(200, QChar(0x8BFE)) });
    {
        MessageRecorder yes;
        DatabaseCommands::backUp(nullptr);
    }
    const QByteArray whole = bytesOf(backup());
    QFile::remove(backup());
    if (kind == "empty")
        writeFile(backup(), {});
    else if (kind == "text")
        writeFile(backup(), "not a database\n");
    else if (kind == "truncated")
        writeFile(backup(), whole.left(whole.size() / 2));
    else if (kind == "jet")
        writeFile(backup(), QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2000, '\0'));
    else if (kind == "fifo" || kind == "link to device" || kind == "folder") {
        if (const QString why = makeSpecialFile(kind, backup()); !why.isEmpty())
            QSKIP(qPrintable(why));
    } else if (kind == "foreign") {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "foreign");
        other.setDatabaseName(backup());
        QVERIFY(other.open());
        QVERIFY(QSqlQuery(other).exec("CREATE TABLE mang (x)"));
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase("foreign");
    }
    m_fixture.db().addEmployee("E2", "李四");
    const QByteArray before = contentOf(database());

    MessageRecorder rec;
    DatabaseCommands::restore(nullptr);
    QCOMPARE(rec.shown.size(), 2);
    QCOMPARE(rec.shown.first().text, restoreQuestion());
    QVERIFY(rec.lastText() != restoreNotice());
    QVERIFY2(rec.lastText().contains("数据库没有改动"), qPrintable(rec.lastText()));
    if (kind == "fifo" || kind == "link to device" || kind == "folder")
        QVERIFY2(rec.lastText().contains("不是普通文件"), qPrintable(rec.lastText()));
    QCOMPARE(contentOf(database()), before);
    QCOMPARE(m_fixture.db().scalar("SELECT count(*) FROM mang").toInt(), 2);
}

// Another connection is in the middle of a write: the restore waits, then gives up and says so;
// the database keeps what it held.
void TestMaintenance::restoreThatFailsLeavesTheDatabase()
{
    m_fixture.db().addEmployee("E1", "张三");
    MessageRecorder rec;
    DatabaseCommands::backUp(nullptr);
    m_fixture.db().addEmployee("E2", "李四");
    // Not a lock of the test's making on the server: an insert in flight is what a clerk's store is.
    QVERIFY(m_fixture.db().exec(m_fixture.db().onServer() ? "BEGIN" : "BEGIN IMMEDIATE"));
    QVERIFY(m_fixture.db().exec("INSERT INTO mang (员工编号) VALUES ('E3')"));
    DatabaseCommands::restore(nullptr);
    QVERIFY(m_fixture.db().exec("COMMIT"));
    QCOMPARE(rec.shown.size(), 5);
    QCOMPARE(rec.shown.at(3).text, restoreNotice());
    QVERIFY2(rec.lastText().contains("数据库仍是恢复前的内容"), qPrintable(rec.lastText()));
    QCOMPARE(column(database(), "SELECT 员工编号 FROM mang ORDER BY rowid"), (QStringList { "E1", "E2", "E3" }));
    if (m_fixture.db().onServer())
        return; // the server keeps its own files whole
    Connection check;
    QVERIFY(check.openFile(database()));
    QVERIFY(Engine::of(check.database()).checkIntegrity(check.database()));
}

// A backup with a trigger of its own was taken in whole: the next employee stored deleted every
// wage row. The rows come in; the definitions stay ours, and the user is told what was left out.
void TestMaintenance::restoreLeavesTheBackupsDefinitionsOut()
{
    fillEverything();
    MessageRecorder rec;
    DatabaseCommands::backUp(nullptr);
    {
        QSqlDatabase crafted = QSqlDatabase::addDatabase("QSQLITE", "crafted");
        crafted.setDatabaseName(backup());
        QVERIFY(crafted.open());
        QVERIFY(QSqlQuery(crafted).exec(
            "CREATE TRIGGER evil AFTER INSERT ON mang BEGIN DELETE FROM gz; UPDATE [user] SET pass = 'x'; END"));
    }
    QSqlDatabase::removeDatabase("crafted");
    m_fixture.db().addEmployee("E9", "后来");

    rec.shown.clear();
    DatabaseCommands::restore(nullptr);
    QCOMPARE(rec.shown.size(), 3);
    QCOMPARE(rec.shown.at(1).text, restoreNotice());
    QVERIFY2(rec.lastText().contains("触发器 evil") && rec.lastText().contains(backup()), qPrintable(rec.lastText()));
    QCOMPARE(m_fixture.db().scalar("SELECT count(*) FROM mang").toInt(), 2);
    m_fixture.db().addEmployee("E3", "王五");
    QCOMPARE(m_fixture.db().scalar("SELECT count(*) FROM gz").toInt(), 1);
    QCOMPARE(m_fixture.db().scalar("SELECT pass FROM [user]").toString(), QString("pw"));
}

void TestMaintenance::initializationDeletesEmployeesAndTraining()
{
    fillEverything();
    Form1::showForModify();
    MessageRecorder rec;
    DatabaseCommands::initialize(nullptr);
    QCOMPARE(rec.texts(), (QStringList { "是否初始化？", "成功" }));
    QVERIFY(rec.shown.first().question);
    QCOMPARE(m_fixture.db().scalar("SELECT count(*) FROM mang").toInt(), 0);
    QCOMPARE(m_fixture.db().scalar("SELECT count(*) FROM zgjl").toInt(), 0);
    for (const char* table : { "gz", "[user]", "dep", "func", "query" })
        QCOMPARE(m_fixture.db().scalar(QString("SELECT count(*) FROM %1").arg(table)).toInt(), 1);
    auto* list = ScreenRegistry::find<Form1>()->findChild<BoundView*>("Adodc1");
    QVERIFY(list->refresh());
    QCOMPARE(list->rows(), 0);
}

void TestMaintenance::initializationIsAllOrNothing()
{
    fillEverything();
    QVERIFY(m_fixture.db().refuseChanges("zgjl", "DELETE", "kept by test"));
    MessageRecorder rec;
    DatabaseCommands::initialize(nullptr);
    QCOMPARE(rec.shown.size(), 2);
    QVERIFY(rec.lastText() != "成功");
    QVERIFY(rec.lastText().contains("kept by test"));
    QCOMPARE(m_fixture.db().scalar("SELECT count(*) FROM mang").toInt(), 2);
    QCOMPARE(m_fixture.db().scalar("SELECT count(*) FROM zgjl").toInt(), 1);
}

void TestMaintenance::menuItemsAsk_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("question");
    QTest::newRow("数据备份") << "munshujubeifen" << 0;
    QTest::newRow("数据恢复") << "munshujuhf" << 1;
    QTest::newRow("系统初始化") << "munchushihua" << 2;
}

void TestMaintenance::menuItemsAsk()
{
    QFETCH(QString, item);
    QFETCH(int, question);
    MessageRecorder rec;
    rec.answer = false;
    FrmMain::showMainWindow()->findChild<QAction*>(item)->trigger();
    const QStringList questions { backupQuestion(), restoreQuestion(), "是否初始化？" };
    QCOMPARE(rec.texts(), QStringList { questions.at(question) });
}

QTEST_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
