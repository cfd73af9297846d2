// personnel-admin at the edges of the files it writes and reads: targets that are no regular
// file, the permission bits of what it writes, crafted and sparse backups, a disk without room,
// and runs stopped by a signal.
#include "AdminCommands.h"
#include "Connection.h"
#include "PasswordRecord.h"
#include "ProgramRun.h"
#include "Schema.h"
#include "ScriptedConsole.h"
#include "SpecialFiles.h"
#include "TestDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QtEndian>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Everything in the folder but the files a test made on purpose.
QStringList entriesIn(const QString& folder)
{
    QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    entries.sort();
    return entries;
}

// Runs statements on a database file directly, as someone crafting a backup would.
bool alter(const QString& file, const QStringList& statements)
{
    bool done = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "crafting");
        db.setDatabaseName(file);
        done = db.open();
        QSqlQuery query(db);
        for (const QString& statement : statements) {
            if (done && !query.exec(statement)) {
                qWarning() << statement << query.lastError().text();
                done = false;
            }
        }
    }
    QSqlDatabase::removeDatabase("crafting");
    return done;
}

QStringList employeesOf(TestDatabase& db)
{
    QStringList numbers;
    for (const QVariantList& row : db.rows("SELECT 员工编号 FROM mang ORDER BY 员工编号"))
        numbers << row.value(0).toString();
    return numbers;
}

// Many employees with some text each, so that a copy or backup takes a while.
void addEmployees(TestDatabase& db, int count)
{
    const QString numbers = db.onServer()
        ? QStringLiteral("SELECT 'E' || i, CAST(? AS text) FROM generate_series(1, %1) AS n(i)").arg(count)
        : QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                         "SELECT 'E' || i, ? FROM n")
              .arg(count);
    QVERIFY(db.exec("INSERT INTO mang (员工编号, 备注) " + numbers, { QString(500, '#') }));
}

int rowsIn(const QString& file, const QString& table)
{
    Connection connection;
    if (!connection.openFile(file))
        return -1;
    QSqlQuery query(connection.database());
    return query.exec("SELECT count(*) FROM " + table) && query.next() ? query.value(0).toInt() : -1;
}

mode_t modeOf(const QString& path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : mode_t(-1);
}

// The arguments of a command of the tool that writes target or, for a restore, reads it.
QStringList commandLine(const QString& command, const QString& database, const QString& target)
{
    if (command == "backup")
        return { "backup", "--db", database, target };
    if (command == "copy")
        return { "copy", "--from", database, "--to", target };
    if (command == "restore")
        return { "restore", "--db", database, target };
    return { "export", "--db", database, "employees-full", target };
}

int pageSizeOf(const QByteArray& header)
{
    const int size = (quint8(header.at(16)) << 8) | quint8(header.at(17));
    return size == 1 ? 65536 : size;
}

// Holes in place of the zeroed free pages, as a file system that keeps zeroes as holes makes them.
void punchHoles(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return;
    const int pageSize = pageSizeOf(file.read(100));
    const int fd = file.handle();
    const QByteArray zeros(pageSize, '\0');
    for (qint64 at = pageSize; at + pageSize <= file.size(); at += pageSize) {
        QByteArray page(pageSize, '\0');
        if (::pread(fd, page.data(), size_t(pageSize), at) == pageSize && page == zeros)
            static_cast<void>(::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, at, pageSize));
    }
}

// The file made longer by holes and its header's page count raised to match, as a crafted file
// claiming gigabytes is made.
bool claimMorePages(const QString& path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const int pageSize = pageSizeOf(file.read(100));
    const qint64 size = file.size() + bytes / pageSize * pageSize;
    uchar count[4];
    qToBigEndian(quint32(size / pageSize), count);
    return file.resize(size) && file.seek(28) && file.write(reinterpret_cast<const char*>(count), 4) == 4;
}

qint64 bytesOnDisk(const QString& path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? qint64(info.st_blocks) * 512 : -1;
}

int runTool(const QStringList& arguments, QByteArray* out) { return runProgram(ADMIN_TOOL_PATH, arguments, {}, out); }

// Starts the tool, sends it the signal after the given time and waits for its end.
void stopToolAfter(const QStringList& arguments, int milliseconds, int signal)
{
    QProcess process;
    process.start(ADMIN_TOOL_PATH, arguments);
    QVERIFY(process.waitForStarted());
    QTest::qSleep(milliseconds);
    ::kill(pid_t(process.processId()), signal);
    QVERIFY(process.waitForFinished(60000));
}

// A pid no process has now: one that ran and was reaped.
qint64 deadPid()
{
    QProcess process;
    process.start("true");
    process.waitForFinished();
    return process.processId() ? process.processId() : 999999;
}

} // namespace

class TestAdminToolFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { m_umask = ::umask(022); }
    void cleanup() { ::umask(m_umask); }

    void targetThatIsNoFileIsLeftAlone_data();
    void targetThatIsNoFileIsLeftAlone();
    void writtenFilesHaveTheDatabasesMode_data();
    void writtenFilesHaveTheDatabasesMode();
    void craftedBackupsGiveRowsOnly_data();
    void craftedBackupsGiveRowsOnly();
    void copyTellsTheSourcesValuesBeforeTheTargetsRows();
    void sparseBackups_data();
    void sparseBackups();
    void writesWithoutRoomLeaveNothing_data();
    void writesWithoutRoomLeaveNothing();
    void interruptedCopyLeavesNoFile();
    void interruptedBackupLeavesNoTemporaryFile();

private:
    mode_t m_umask = 022;
};

void TestAdminToolFiles::targetThatIsNoFileIsLeftAlone_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said"); // what the message calls it
    const QStringList words { "文件夹", "管道", "套接字", "设备", "管道", "设备" };
    for (const QString command : { "backup", "copy", "export pdf", "export xlsx", "restore" })
        for (int i = 0; i < specialFileKinds().size(); ++i)
            QTest::addRow("%s onto a %s", qPrintable(command), qPrintable(specialFileKinds().at(i)))
                << command << specialFileKinds().at(i) << words.at(i);
}

// `backup /dev/null` made /dev/null a regular file; a FIFO given to restore was "not found".
void TestAdminToolFiles::targetThatIsNoFileIsLeftAlone()
{
    QFETCH(QString, command);
    QFETCH(QString, kind);
    QFETCH(QString, said);
    TestDatabase db;
    QVERIFY(db.isValid());
    db.addEmployee("E1", "张三");
    const QString suffix = command == "export pdf" ? ".pdf" : command == "export xlsx" ? ".xlsx" : ".mdb";
    const QString target = QDir(db.folder()).filePath("odd" + suffix);
    if (const QString why = makeSpecialFile(kind, target); !why.isEmpty())
        QSKIP(qPrintable(why));
    const QString before = describeEntry(target);
    const QStringList entries = entriesIn(db.folder());
    const QStringList employees = employeesOf(db);

    ScriptedConsole console;
    QCOMPARE(Admin::run(commandLine(command.section(' ', 0, 0), db.path(), target), console), 2);
    QVERIFY2(console.output.contains(said), qPrintable(console.output));
    QVERIFY2(!console.output.contains("找不到"), qPrintable(console.output));
    QCOMPARE(describeEntry(target), before);
    QCOMPARE(entriesIn(db.folder()), entries);
    QCOMPARE(employeesOf(db), employees);
}

void TestAdminToolFiles::writtenFilesHaveTheDatabasesMode_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("databaseMode"); // 0: as made
    QTest::addColumn<int>("earlierMode"); // of a file the command writes over; 0: none
    QTest::addColumn<int>("expected");
    QTest::newRow("backup of a private database") << "backup" << 0600 << 0 << 0600;
    QTest::newRow("backup of a database shared with a group") << "backup" << 0660 << 0 << 0660;
    QTest::newRow("backup over one every account could read") << "backup" << 0600 << 0644 << 0600;
    QTest::newRow("restore where no database was") << "restore" << 0 << 0 << 0600;
    QTest::newRow("copy to a new file") << "copy" << 0 << 0 << 0600;
    QTest::newRow("new PDF export") << "export pdf" << 0 << 0 << 0600;
    QTest::newRow("new spreadsheet export") << "export xlsx" << 0 << 0 << 0600;
    QTest::newRow("PDF export over a shared one") << "export pdf" << 0 << 0644 << 0644;
    QTest::newRow("spreadsheet export over a shared one") << "export xlsx" << 0 << 0644 << 0644;
}

// Backups hold ID numbers, addresses and password hashes; they were 0644 under the usual umask.
void TestAdminToolFiles::writtenFilesHaveTheDatabasesMode()
{
    QFETCH(QString, command);
    QFETCH(int, databaseMode);
    QFETCH(int, earlierMode);
    QFETCH(int, expected);
    TestDatabase db;
    QVERIFY(db.isValid());
    db.addEmployee("E1", "张三");
    if (databaseMode != 0 && databaseMode != 0600 && db.onServer())
        QSKIP("a server database has no permission bits of its own");
    if (databaseMode != 0 && !db.onServer()) {
        const QByteArray path = QFile::encodeName(db.path());
        QCOMPARE(::chmod(path.constData(), mode_t(databaseMode)), 0);
        if (::chown(path.constData(), uid_t(-1), 65534) != 0) // another group where we may give one
            qInfo("the database keeps its group");
    }
    const QString suffix = command == "export pdf" ? ".pdf" : command == "export xlsx" ? ".xlsx" : ".mdb";
    QString target = QDir(db.folder()).filePath("written" + suffix);
    QString database = db.path();
    ScriptedConsole console;
    if (command == "restore") { // a database made from a backup
        QCOMPARE(Admin::run({ "backup", "--db", db.path(), target }, console), 0);
        database = QDir(db.folder()).filePath("new.mdb");
    }
    if (earlierMode != 0) {
        QCOMPARE(Admin::run(commandLine(command.section(' ', 0, 0), database, target), console), 0);
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), mode_t(earlierMode)), 0);
    }
    QVERIFY2(Admin::run(commandLine(command.section(' ', 0, 0), database, target), console) == 0,
        qPrintable(console.output));
    const QString written = command == "restore" ? database : target;
    QCOMPARE(QString::number(modeOf(written), 8), QString::number(expected, 8));
    if (command == "backup" && databaseMode == 0660) {
        struct stat model, copy;
        QCOMPARE(::stat(QFile::encodeName(db.path()).constData(), &model), 0);
        QCOMPARE(::stat(QFile::encodeName(written).constData(), &copy), 0);
        QCOMPARE(copy.st_gid, model.st_gid); // the bits are meant for that group
    }
}

void TestAdminToolFiles::craftedBackupsGiveRowsOnly_data()
{
    QTest::addColumn<QString>("command"); // restore, or copy --replace into the database
    QTest::addColumn<QStringList>("craft");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QStringList>("said");

    QStringList gzColumns;
    for (const ColumnDef& c : Schema::source("gz")->columns)
        gzColumns << '[' + c.name + ']' + (c.name == "编号" ? " TEXT" : "");
    const struct {
        const char* name;
        QStringList craft;
        bool refused;
        QStringList said;
    } crafts[] = {
        { "a trigger that empties the wages and sets every password",
            { "CREATE TRIGGER evil AFTER INSERT ON mang BEGIN DELETE FROM gz; UPDATE [user] SET pass = 'x'; END" },
            false, { "触发器 evil", "只取了各表的数据" } },
        { "a redefined view",
            { "DROP VIEW gztj", "CREATE VIEW gztj AS SELECT [user] AS 员工编号, pass AS 姓名 FROM [user]" }, false,
            { "视图 gztj（与本程序的定义不同）" } },
        { "a table and an index of its own", { "CREATE TABLE spy (x)", "CREATE INDEX spy_x ON spy (x)" }, false,
            { "表 spy", "索引 spy_x" } },
        { "text in an amount", { "UPDATE gz SET 底薪 = 'abc'" }, true, { "底薪", "数字", "abc" } },
        { "binary data in a name", { "UPDATE mang SET 姓名 = X'00FF'" }, true, { "姓名", "二进制" } },
        { "a wage key that is text",
            { "DROP VIEW gztj", "DROP TABLE gz", "CREATE TABLE gz (" + gzColumns.join(", ") + ")",
                "INSERT INTO gz (编号, 员工编号) VALUES ('k1', 'E1')" },
            true, { "编号", "整数" } },
        { "accounts without passwords", { "DROP TABLE [user]", "CREATE TABLE [user] ([user] TEXT)" }, true,
            { "缺少列：pass" } },
        { "WAL mode", { "PRAGMA journal_mode = WAL" }, true, { "WAL" } },
    };
    for (const QString command : { "restore", "copy" })
        for (const auto& craft : crafts)
            QTest::addRow("%s: %s", qPrintable(command), craft.name)
                << command << craft.craft << craft.refused << craft.said;
}

// A backup with one extra trigger was taken in whole: the next employee stored deleted every
// wage row and set every password to "x". Only rows come in now, and only rows our columns take.
void TestAdminToolFiles::craftedBackupsGiveRowsOnly()
{
    QFETCH(QString, command);
    QFETCH(QStringList, craft);
    QFETCH(bool, refused);
    QFETCH(QStringList, said);
    TestDatabase db;
    QVERIFY(db.isValid());
    db.addEmployee("E1", "张三");
    QVERIFY(db.exec("INSERT INTO gz (员工编号, 底薪) VALUES ('E1', 1500)"));
    QVERIFY(db.exec("INSERT INTO [user] ([user], pass) VALUES ('clerk', ?)", { PasswordRecord::hash("pw") }));
    const QString backup = QDir(db.folder()).filePath("crafted.mdb");
    ScriptedConsole made;
    QCOMPARE(Admin::run({ "backup", "--db", db.path(), backup }, made), 0);
    QVERIFY(alter(backup, craft));
    db.addEmployee("E2", "李四"); // the database now differs from the backup

    ScriptedConsole console;
    const QStringList arguments = command == "restore"
        ? QStringList { "restore", "--db", db.path(), backup }
        : QStringList { "copy", "--replace", "--from", backup, "--to", db.path() };
    QCOMPARE(Admin::run(arguments, console), refused ? 2 : 0);
    for (const QString& words : said)
        QVERIFY2(console.output.contains(words), qPrintable(console.output));
    if (refused) {
        QCOMPARE(employeesOf(db), (QStringList { "E1", "E2" }));
        return;
    }
    QCOMPARE(employeesOf(db), QStringList { "E1" });
    // What the program stores next works as our schema says, whatever the backup defined.
    db.addEmployee("E3", "王五");
    QCOMPARE(db.scalar("SELECT count(*) FROM gz").toInt(), 1);
    QVERIFY(PasswordRecord::matches(db.scalar("SELECT pass FROM [user]"), "pw"));
    QCOMPARE(db.rows("SELECT 员工编号, 姓名 FROM gztj"), (QList<QVariantList> { { "E1", "张三" } }));
    const QString ownTables = db.onServer()
        ? "SELECT count(*) FROM pg_class WHERE relname IN ('spy', 'spy_x', 'evil') OR oid IN "
          "(SELECT tgrelid FROM pg_trigger WHERE tgname = 'evil')"
        : "SELECT count(*) FROM sqlite_master WHERE name IN ('spy', 'spy_x', 'evil')";
    QCOMPARE(db.scalar(ownTables).toInt(), 0);
}

// The values are checked while the rows are carried, after the target was looked at: a source
// that holds what its columns do not take is still told as such, not as a target holding rows.
void TestAdminToolFiles::copyTellsTheSourcesValuesBeforeTheTargetsRows()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    db.addEmployee("E1", "张三");
    const QString source = QDir(db.folder()).filePath("source.mdb");
    ScriptedConsole made;
    QCOMPARE(Admin::run({ "backup", "--db", db.path(), source }, made), 0);
    QVERIFY(alter(source, { "INSERT INTO gz (员工编号, 底薪) VALUES ('E1', 'abc')" }));

    ScriptedConsole console;
    QCOMPARE(Admin::run({ "copy", "--from", source, "--to", db.path() }, console), 2);
    for (const char* words : { "底薪", "数字", "abc" })
        QVERIFY2(console.output.contains(QString::fromUtf8(words)), qPrintable(console.output));
    QVERIFY2(!console.output.contains("--replace"), qPrintable(console.output));
    QCOMPARE(employeesOf(db), QStringList { "E1" });
    QCOMPARE(db.scalar("SELECT count(*) FROM gz").toInt(), 0);
}

void TestAdminToolFiles::sparseBackups_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("holes");
    QTest::addColumn<bool>("refused");
    for (const QString command : { "restore", "copy" }) {
        QTest::addRow("%s: pages it claims are holes", qPrintable(command)) << command << "claimed pages" << true;
        QTest::addRow("%s: its free pages are holes", qPrintable(command)) << command << "free pages" << false;
    }
}

// A backup claiming far more than it holds passed the check; restoring one claiming 40 GB filled
// the disk. Here it claims 24 MB more pages than it has. Zeroed free pages kept as holes, as ZFS
// with compression keeps them, are no harm: only the pages in use are read.
void TestAdminToolFiles::sparseBackups()
{
    QFETCH(QString, command);
    QFETCH(QString, holes);
    QFETCH(bool, refused);
    TestDatabase db;
    QVERIFY(db.isValid());
    db.addEmployee("E1", "张三");
    const QString backup = QDir(db.folder()).filePath("sparse.mdb");
    ScriptedConsole made;
    QCOMPARE(Admin::run({ "backup", "--db", db.path(), backup }, made), 0);
    if (holes == "claimed pages") {
        QVERIFY(claimMorePages(backup, 24 * 1024 * 1024));
    } else {
        QVERIFY(alter(backup,
            { "PRAGMA secure_delete = ON",
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
                "INSERT INTO mang (员工编号, 备注) SELECT 'X' || i, zeroblob(4000) FROM n",
                "DELETE FROM mang WHERE 员工编号 LIKE 'X%'" }));
        punchHoles(backup);
    }
    if (bytesOnDisk(backup) + 20 * 1024 * 1024 > QFileInfo(backup).size())
        QSKIP("the file system here keeps no holes");
    db.addEmployee("E2", "李四");
    const QStringList entries = entriesIn(db.folder());

    ScriptedConsole console;
    const QStringList arguments = command == "restore"
        ? QStringList { "restore", "--db", db.path(), backup }
        : QStringList { "copy", "--replace", "--from", backup, "--to", db.path() };
    QCOMPARE(Admin::run(arguments, console), refused ? 2 : 0);
    QCOMPARE(console.output.contains("稀疏"), refused);
    QCOMPARE(employeesOf(db), refused ? (QStringList { "E1", "E2" }) : QStringList { "E1" });
    QCOMPARE(entriesIn(db.folder()), entries);
}

void TestAdminToolFiles::writesWithoutRoomLeaveNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("said");
    QTest::newRow("restore") << "restore" << QStringList { "ulimit -f", "没有改动" };
    QTest::newRow("copy to a new file") << "copy" << QStringList { "ulimit -f", "没有改动" };
    QTest::newRow("backup over the previous one") << "backup" << QStringList { "原有的备份文件没有改动" };
}

// A file-size limit stands in for a disk without room: a restore or copy is refused before
// anything is written, in words that say so, instead of failing halfway with an I/O error; a
// backup, which cannot know its size before, fails and leaves neither its file nor a journal.
void TestAdminToolFiles::writesWithoutRoomLeaveNothing()
{
    QFETCH(QString, command);
    QFETCH(QStringList, said);
    TestDatabase db;
    QVERIFY(db.isValid());
    if (db.onServer() && command != "backup")
        QSKIP("the server's disk is its own");
    for (int i = 0; i < 300; ++i)
        db.exec(
            "INSERT INTO mang (员工编号, 备注) VALUES (?, ?)", { QString("E%1").arg(i), QString(400, QChar(0x8BFE)) });
    const QString backup = QDir(db.folder()).filePath("mang_bk.mdb");
    ScriptedConsole made;
    QCOMPARE(Admin::run({ "backup", "--db", db.path(), backup }, made), 0);
    db.exec("DELETE FROM mang WHERE 员工编号 <> 'E1'");
    const QStringList entries = entriesIn(db.folder());
    const auto bytesOf = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray database = db.onServer() ? QByteArray() : bytesOf(db.path()), previous = bytesOf(backup);
    const QStringList arguments = command == "restore" ? QStringList { "restore", "--db", db.path(), backup }
        : command == "copy" ? QStringList { "copy", "--from", backup, "--to", QDir(db.folder()).filePath("new.mdb") }
                            : QStringList { "backup", "--db", db.path(), backup };

    QProcess process;
    process.start(
        "sh", QStringList { "-c", "trap '' XFSZ; ulimit -f 64; exec \"$0\" \"$@\"", ADMIN_TOOL_PATH } + arguments);
    QVERIFY(process.waitForFinished(60000));
    const QString output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    QCOMPARE(process.exitCode(), 2);
    for (const QString& words : said)
        QVERIFY2(output.contains(words), qPrintable(output));
    QCOMPARE(entriesIn(db.folder()).join(' '), entries.join(' '));
    if (!db.onServer())
        QCOMPARE(bytesOf(db.path()), database);
    QCOMPARE(bytesOf(backup), previous);
}

// An interrupted copy to a file left an empty database of ours under the target's name (when
// that was mang.mdb, every login said "查无此人"). It appears only when complete now, and a
// signal that ends it leaves nothing.
void TestAdminToolFiles::interruptedCopyLeavesNoFile()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    addEmployees(db, 5000);
    const QString target = QDir(db.folder()).filePath("copy.mdb");
    const QStringList arguments { "copy", "--from", db.path(), "--to", target };
    const QStringList before = entriesIn(db.folder());
    QElapsedTimer timer;
    timer.start();
    QByteArray output;
    QCOMPARE(runTool(arguments, &output), 0);
    const int runTime = int(timer.elapsed());
    qInfo("a copy takes %d ms", runTime);

    int complete = 0, none = 0;
    for (int signal : { SIGTERM, SIGINT, SIGHUP, SIGKILL }) {
        for (int round = 0; round < 4; ++round) {
            QFile::remove(target);
            stopToolAfter(arguments, runTime * (round + 2) / 4, signal);
            if (QFile::exists(target)) {
                QCOMPARE(rowsIn(target, "mang"), 5000);
                ++complete;
            } else {
                ++none;
            }
            QStringList left = entriesIn(db.folder());
            left.removeAll("copy.mdb");
            if (signal != SIGKILL)
                QCOMPARE(left.join(' '), before.join(' '));
        }
    }
    // What a SIGKILL left beside the target goes with the next copy.
    QFile::remove(target);
    QCOMPARE(runTool(arguments, &output), 0);
    QStringList expected = before + QStringList { "copy.mdb" };
    expected.sort();
    QCOMPARE(entriesIn(db.folder()), expected);
    qInfo("%d copies stopped before the file appeared, %d after", none, complete);
}

// Temporary files the size of the database piled up beside the backup after killed backups.
void TestAdminToolFiles::interruptedBackupLeavesNoTemporaryFile()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    addEmployees(db, 5000);
    const QString backup = QDir(db.folder()).filePath("mang_bk.mdb");
    const QStringList arguments { "backup", "--db", db.path(), backup };
    QElapsedTimer timer;
    timer.start();
    QByteArray output;
    QCOMPARE(runTool(arguments, &output), 0);
    const int runTime = int(timer.elapsed());
    qInfo("a backup takes %d ms", runTime);
    const QStringList whole = entriesIn(db.folder());

    for (int signal : { SIGTERM, SIGINT, SIGHUP }) {
        for (int round = 0; round < 4; ++round) {
            stopToolAfter(arguments, runTime * (round + 1) / 4, signal);
            QCOMPARE(entriesIn(db.folder()).join(' '), whole.join(' '));
            QCOMPARE(rowsIn(backup, "mang"), 5000); // the previous backup, or the new one
        }
    }
    // Killed outright, a backup cannot clean up; the next one removes what such runs left and
    // nothing else: not a file of another name, not one of a process that still runs.
    for (int round = 0; round < 4; ++round)
        stopToolAfter(arguments, runTime * (round + 2) / 8, SIGKILL);
    const QString dead = QString("mang_bk.mdb.tmp-%1-aB3dE9").arg(deadPid());
    const QStringList others { "mang_bk.mdb.backup", QString("mang_bk.mdb.tmp-%1-aB3dE9").arg(::getpid()),
        "mang_bk.mdb.tmp-1-aB3dE9", "nightly.mdb.tmp-1-aB3dE9" };
    for (const QString& name : QStringList { dead, dead + "-journal" } + others) {
        QFile file(QDir(db.folder()).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QCOMPARE(runTool(arguments, &output), 0);
    QStringList expected = whole + others;
    expected.sort();
    QStringList left = entriesIn(db.folder());
    left.sort();
    QCOMPARE(left, expected);
}

QTEST_MAIN(TestAdminToolFiles)
#include "tst_admintoolfiles.moc"
