// personnel-admin: creating a database with its first account, adding accounts, setting passwords.
#include "AdminCommands.h"
#include "Connection.h"
#include "DatabaseLocation.h"
#include "PasswordRecord.h"
#include "ProgramRun.h"
#include "Schema.h"
#include "ScriptedConsole.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Accounts = QList<QPair<QString, QString>>; // name, password that must verify

QList<QPair<QString, QString>> storedAccounts(const QString& path)
{
    QList<QPair<QString, QString>> rows;
    Connection connection;
    if (!connection.openFile(path))
        return rows;
    QSqlQuery query(connection.database());
    query.exec("SELECT \"user\", pass FROM \"user\" ORDER BY rowid");
    while (query.next())
        rows.append({ query.value(0).toString(), query.value(1).toString() });
    return rows;
}

// Every stored row named exactly like an expected account holds a record its password verifies,
// and no row is unexpected.
void verifyAccounts(const QString& path, const Accounts& expected)
{
    const auto rows = storedAccounts(path);
    QCOMPARE(rows.size(), expected.size());
    for (const auto& row : rows) {
        auto it = std::find_if(expected.begin(), expected.end(), [&](const auto& e) { return e.first == row.first; });
        QVERIFY2(it != expected.end(), qPrintable("unexpected account " + row.first));
        QVERIFY2(PasswordRecord::matches(row.second, it->second), qPrintable("password of " + row.first));
        QVERIFY(!PasswordRecord::matches(row.second, it->second + "x"));
    }
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a database holds: the file's bytes, or on a server every employee row with its key.
QByteArray contentOf(TestDatabase& db)
{
    if (!db.onServer())
        return fileBytes(db.path());
    QByteArray content;
    for (const QVariantList& row : db.rows("SELECT * FROM mang ORDER BY rowid"))
        for (const QVariant& value : row)
            content += (value.isNull() ? QByteArray("<null>") : value.toString().toUtf8()) + '|';
    return content;
}

// Cases about making a database file, which no server database stands in for (creating one on a
// server has tests of its own beside the copy).
#define SKIP_ON_SERVER()                                                                                               \
    if (!TestDatabase::testServer().isEmpty())                                                                         \
    QSKIP("makes a database file in a folder; creating on a server has its own test in tst_adminserver")

} // namespace

class TestAdminTool : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parseArguments_data();
    void parseArguments();
    void create_data();
    void create();
    void createRefusesExistingFile_data();
    void createRefusesExistingFile();
    void accounts_data();
    void accounts();
    void backupAndRestore();
    void fullDiskLeavesBackupAndDatabase();
    void realBinary();
    void refusesPasswordThatIsNotUtf8_data();
    void refusesPasswordThatIsNotUtf8();
    void refusesArgumentsThatAreNotUtf8_data();
    void refusesArgumentsThatAreNotUtf8();
    void interruptedCreateLeavesNothingHalfMade();
    void newerVersionIsRefused_data();
    void newerVersionIsRefused();
    void qtWarningsStayAway();
};

namespace {

int runTool(const QStringList& arguments, const QByteArray& input, QByteArray* out)
{
    return runProgram(ADMIN_TOOL_PATH, arguments, input, out);
}

} // namespace

void TestAdminTool::parseArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode"); // of run() on a console that answers nothing
    QTest::addColumn<QString>("operand");
    QTest::addColumn<QString>("value"); // --user or --db

    QTest::newRow("no arguments") << QStringList {} << 1 << ""
                                  << "";
    QTest::newRow("help") << QStringList { "--help" } << 0 << ""
                          << "";
    QTest::newRow("help after command") << QStringList { "passwd", "-h" } << 0 << ""
                                        << "";
    QTest::newRow("unknown command") << QStringList { "drop" } << 1 << ""
                                     << "";
    QTest::newRow("user value missing") << QStringList { "create", "--user" } << 1 << ""
                                        << "";
    QTest::newRow("user twice") << QStringList { "create", "--user", "a", "--user=b" } << 1 << ""
                                << "";
    QTest::newRow("two folders") << QStringList { "create", "a", "b" } << 1 << ""
                                 << "";
    QTest::newRow("db is not an option of create") << QStringList { "create", "--db", "x" } << 1 << ""
                                                   << "";
    QTest::newRow("user is not an option of add-user") << QStringList { "add-user", "--user", "x", "bob" } << 1 << ""
                                                       << "";
    QTest::newRow("add-user without name") << QStringList { "add-user", "--db", "x.mdb" } << 1 << ""
                                           << "";
    QTest::newRow("empty db") << QStringList { "passwd", "--db=", "bob" } << 1 << ""
                              << "";
    QTest::newRow("passwd with db") << QStringList { "passwd", "--db", "/nonexistent/m.mdb", "bob" } << 2 << "bob"
                                    << "/nonexistent/m.mdb";
    QTest::newRow("db with equals") << QStringList { "add-user", "--db=/nonexistent/m.mdb", "Bob" } << 2 << "Bob"
                                    << "/nonexistent/m.mdb";
    QTest::newRow("name after --") << QStringList { "add-user", "--db", "/nonexistent/m.mdb", "--", "-bob" } << 2
                                   << "-bob"
                                   << "/nonexistent/m.mdb";
    QTest::newRow("restore without source") << QStringList { "restore", "--db", "x.mdb" } << 1 << ""
                                            << "";
    QTest::newRow("backup to an empty name") << QStringList { "backup", "" } << 1 << ""
                                             << "";
    QTest::newRow("backup of a missing database") << QStringList { "backup", "--db", "/nonexistent/m.mdb" } << 2 << ""
                                                  << "/nonexistent/m.mdb";
    QTest::newRow("restore from a missing backup")
        << QStringList { "restore", "--db", "/nonexistent/m.mdb", "/nonexistent/b.mdb" } << 2 << "/nonexistent/b.mdb"
        << "/nonexistent/m.mdb";
    QTest::newRow("import-csv without a file") << QStringList { "import-csv", "mang" } << 1 << ""
                                               << "";
    QTest::newRow("import-csv with an empty report")
        << QStringList { "import-csv", "--report=", "mang", "a.csv" } << 1 << ""
        << "";
    QTest::newRow("import-csv into another table") << QStringList { "import-csv", "dep", "a.csv" } << 1 << ""
                                                   << "";
    QTest::newRow("check into a text file") << QStringList { "check", "out.txt" } << 1 << ""
                                            << "";
    QTest::newRow("check of a missing database")
        << QStringList { "check", "--db", "/nonexistent/m.mdb", "o.PDF" } << 2 << "o.PDF"
        << "/nonexistent/m.mdb";
    QTest::newRow("import-jet without a file") << QStringList { "import-jet", "--replace" } << 1 << ""
                                               << "";
    QTest::newRow("import-jet with a target twice")
        << QStringList { "import-jet", "a.mdb", "--db", "b.mdb", "dir" } << 1 << ""
        << "";
    QTest::newRow("import-jet with an empty map") << QStringList { "import-jet", "--map=", "a.mdb" } << 1 << ""
                                                  << "";
    QTest::newRow("import-jet of a missing file")
        << QStringList { "import-jet", "--db", "/nonexistent/m.mdb", "--map", "m.txt", "/nonexistent/old.mdb" } << 2
        << "/nonexistent/old.mdb"
        << "/nonexistent/m.mdb";
    QTest::newRow("import-csv of a missing file")
        << QStringList { "import-csv", "--db", "/nonexistent/m.mdb", "--report", "r.csv", "gz", "/nonexistent/a.csv" }
        << 2 << "gz"
        << "/nonexistent/m.mdb";
    QTest::newRow("create with user and folder")
        << QStringList { "create", "--user=张三", "/nonexistent" } << 2 << "/nonexistent"
        << "张三";
}

void TestAdminTool::parseArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, operand);
    QFETCH(QString, value);

    const Admin::Invocation parsed = Admin::parseArguments(arguments);
    if (exitCode == 2) {
        QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
        QCOMPARE(parsed.operand, operand);
        QCOMPARE(parsed.command == Admin::Command::Create ? parsed.user : parsed.database, value);
    }
    ScriptedConsole console({}, false);
    QCOMPARE(Admin::run(arguments, console), exitCode);
    QCOMPARE(console.asked, 0); // nothing is asked before the arguments and the file are right
    if (exitCode != 2)
        QVERIFY(console.output.contains("personnel-admin create"));
}

void TestAdminTool::create_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("interactive");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");

    QTest::newRow("user given, password piped")
        << QStringList { "--user", "admin" } << QStringList { "Ku7-秘密 pw" } << false << 0 << "admin"
        << "Ku7-秘密 pw";
    QTest::newRow("name asked, password typed twice")
        << QStringList {} << QStringList { "张三", "Ku7#x", "Ku7#x" } << true << 0 << "张三"
        << "Ku7#x";
    QTest::newRow("name and password piped")
        << QStringList {} << QStringList { "clerk", "Ku7#y" } << false << 0 << "clerk"
        << "Ku7#y";
    QTest::newRow("quotes in name and password") << QStringList { "--user=O'Brien \"Jr\"" }
                                                 << QStringList { "it's \"Ku7\"; --" } << false << 0 << "O'Brien \"Jr\""
                                                 << "it's \"Ku7\"; --";
    QTest::newRow("empty password allowed")
        << QStringList { "--user", "temp" } << QStringList { "" } << false << 0 << "temp"
        << "";
    QTest::newRow("typed passwords differ")
        << QStringList { "--user", "admin" } << QStringList { "Ku7#a", "Ku7#b" } << true << 1 << ""
        << "Ku7#a";
    QTest::newRow("second password missing")
        << QStringList { "--user", "admin" } << QStringList { "Ku7#a" } << true << 1 << ""
        << "Ku7#a";
    QTest::newRow("no password") << QStringList { "--user", "admin" } << QStringList {} << false << 1 << ""
                                 << "";
    QTest::newRow("no name") << QStringList {} << QStringList {} << false << 1 << ""
                             << "";
    QTest::newRow("blank name") << QStringList { "--user", "  " } << QStringList { "Ku7#a" } << false << 1 << ""
                                << "Ku7#a";
}

void TestAdminTool::create()
{
    SKIP_ON_SERVER();
    QFETCH(QStringList, options);
    QFETCH(QStringList, answers);
    QFETCH(bool, interactive);
    QFETCH(int, exitCode);
    QFETCH(QString, user);
    QFETCH(QString, password);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ScriptedConsole console(answers, interactive);
    QCOMPARE(Admin::run(QStringList { "create" } + options + QStringList { dir.path() }, console), exitCode);

    const QString path = QDir(dir.path()).filePath("mang.mdb");
    if (exitCode != 0) {
        QVERIFY2(QDir(dir.path()).isEmpty(), "a failed create leaves nothing behind");
    } else {
        verifyAccounts(path, { { user, password } });
        Connection check; // a complete database of ours, not just a table of accounts
        QVERIFY(check.openFile(path));
    }
    if (!password.isEmpty())
        QVERIFY(!console.output.contains(password));
}

void TestAdminTool::createRefusesExistingFile_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: a database of ours with one account

    QTest::newRow("our database") << QByteArray();
    QTest::newRow("foreign file") << QByteArray("Standard Jet DB\0\1\2\3 not ours", 28);
    QTest::newRow("empty file") << QByteArray("");
}

void TestAdminTool::createRefusesExistingFile()
{
    SKIP_ON_SERVER();
    QFETCH(QByteArray, content);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = QDir(dir.path()).filePath("mang.mdb");
    if (content.isNull()) {
        QVERIFY(Schema::createDatabase(path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const QByteArray before = fileBytes(path);

    // The default folder is the program's own.
    DatabaseLocation::setProgramFolderForTesting(dir.path());
    ScriptedConsole console({ "Ku7#z" }, false);
    const int exitCode = Admin::run({ "create", "--user", "admin" }, console);
    DatabaseLocation::setProgramFolderForTesting({});

    QCOMPARE(exitCode, 2);
    QCOMPARE(console.asked, 0);
    QVERIFY(console.output.contains(path));
    QCOMPARE(fileBytes(path), before);
    QCOMPARE(
        QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList { "mang.mdb" });
}

void TestAdminTool::accounts_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("interactive");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<Accounts>("after");
    // The server's comparison folds non-ASCII case as well: there such a name is the same account.
    QTest::addColumn<int>("serverExitCode"); // -1: as on the file
    QTest::addColumn<Accounts>("serverAfter");

    // The database starts with two rows named O'Neil in different case, Müller and other.
    const Accounts unchanged
        = { { "O'Neil", "old1" }, { "O'NEIL", "old2" }, { "Müller", "old3" }, { "other", "keep" } };
    auto with = [&](const Accounts& changes, const Accounts& added = {}) {
        Accounts result = unchanged;
        for (auto& account : result)
            for (const auto& change : changes)
                if (account.first == change.first)
                    account.second = change.second;
        return result + added;
    };

    QTest::newRow("passwd sets every row of the name, case ignored")
        << QStringList { "passwd", "o'neil" } << QStringList { "Ku7#n" } << false << 0
        << with({ { "O'Neil", "Ku7#n" }, { "O'NEIL", "Ku7#n" } }) << -1 << Accounts {};
    QTest::newRow("passwd typed twice") << QStringList { "passwd", "OTHER" } << QStringList { "Ku7#n", "Ku7#n" } << true
                                        << 0 << with({ { "other", "Ku7#n" } }) << -1 << Accounts {};
    // On the file the login's comparison folds ASCII letter case only; the tool names the same accounts.
    QTest::newRow("passwd non-ASCII case is another name")
        << QStringList { "passwd", "MÜLLER" } << QStringList { "Ku7#n" } << false << 2 << unchanged << 0
        << with({ { "Müller", "Ku7#n" } });
    QTest::newRow("passwd typed differently") << QStringList { "passwd", "other" } << QStringList { "Ku7#n", "Ku7#m" }
                                              << true << 1 << unchanged << -1 << Accounts {};
    QTest::newRow("passwd unknown name") << QStringList { "passwd", "nobody" } << QStringList { "Ku7#n" } << false << 2
                                         << unchanged << -1 << Accounts {};
    QTest::newRow("passwd name is not a pattern")
        << QStringList { "passwd", "%" } << QStringList { "Ku7#n" } << false << 2 << unchanged << -1 << Accounts {};
    QTest::newRow("add-user") << QStringList { "add-user", "张三" } << QStringList { "Ku7#n" } << false << 0
                              << with({}, { { "张三", "Ku7#n" } }) << -1 << Accounts {};
    QTest::newRow("add-user with quotes") << QStringList { "add-user", "a\"b'c" } << QStringList { "Ku7#n" } << false
                                          << 0 << with({}, { { "a\"b'c", "Ku7#n" } }) << -1 << Accounts {};
    QTest::newRow("add-user existing in other case") << QStringList { "add-user", "OTHER" } << QStringList { "Ku7#n" }
                                                     << false << 2 << unchanged << -1 << Accounts {};
    QTest::newRow("add-user non-ASCII case is another name")
        << QStringList { "add-user", "MÜLLER" } << QStringList { "Ku7#n" } << false << 0
        << with({}, { { "MÜLLER", "Ku7#n" } }) << 2 << unchanged;
    QTest::newRow("add-user on a missing file")
        << QStringList { "add-user", "--db", "missing.mdb", "bob" } << QStringList { "Ku7#n" } << false << 2
        << unchanged << -1 << Accounts {};
}

void TestAdminTool::accounts()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, answers);
    QFETCH(bool, interactive);
    QFETCH(int, exitCode);
    QFETCH(Accounts, after);
    QFETCH(int, serverExitCode);
    QFETCH(Accounts, serverAfter);

    TestDatabase db; // also the program folder, so the default --db is this file
    QVERIFY(db.isValid());
    if (db.onServer()) {
        if (!arguments.contains("--db"))
            arguments = QStringList { arguments.first(), "--db", db.path() } + arguments.mid(1);
        if (serverExitCode >= 0) {
            exitCode = serverExitCode;
            after = serverAfter;
        }
    }
    // Plain-text passwords, as left from before hashing: passwd must replace them by hashes.
    for (const auto& [name, password] : { std::pair { "O'Neil", "old1" }, std::pair { "O'NEIL", "old2" },
             std::pair { "Müller", "old3" }, std::pair { "other", "keep" } })
        QVERIFY(db.exec("INSERT INTO [user] (\"user\", pass) VALUES (?, ?)", { QString(name), QString(password) }));

    ScriptedConsole console(answers, interactive);
    QCOMPARE(Admin::run(arguments, console), exitCode);
    verifyAccounts(db.path(), after);
    for (const auto& account : storedAccounts(db.path()))
        QVERIFY(!console.output.contains(account.second));
    for (const QString& answer : answers)
        QVERIFY(!console.output.contains(answer));
    QVERIFY(!QFile::exists(QDir(db.folder()).filePath("missing.mdb")));
}

void TestAdminTool::realBinary()
{
    SKIP_ON_SERVER();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = QDir(dir.path()).filePath("mang.mdb");
    const QByteArray password = "Ku7-终端-pw";

    QByteArray output;
    QCOMPARE(runTool({ "create", "--user", "admin", dir.path() }, password + "\n", &output), 0);
    QVERIFY(!output.contains(password));
    verifyAccounts(path, { { "admin", QString::fromUtf8(password) } });
    // ID numbers, addresses and password hashes: for the owner only
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, 0600u);
    const QByteArray created = fileBytes(path);

    QCOMPARE(runTool({ "create", "--user", "admin", dir.path() }, password + "\n", &output), 2);
    QVERIFY(output.contains("mang.mdb"));
    QCOMPARE(fileBytes(path), created);

    QCOMPARE(runTool({ "add-user", "--db", path, "clerk" }, "Ku7#c\r\n", &output), 0);
    QVERIFY(!output.contains("Ku7#c"));
    verifyAccounts(path, { { "admin", QString::fromUtf8(password) }, { "clerk", "Ku7#c" } });

    QCOMPARE(runTool({}, {}, &output), 1);
    QVERIFY(output.contains("passwd"));
}

void TestAdminTool::backupAndRestore()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    db.addEmployee("E1", "张三");
    const QString target = QDir(db.folder()).filePath("nightly.mdb");
    ScriptedConsole console({}, false);
    QCOMPARE(Admin::run({ "backup", "--db", db.path() }, console), 0);
    QCOMPARE(Admin::run({ "backup", "--db", db.path(), target }, console), 0);
    QVERIFY(QFile::exists(QDir(db.folder()).filePath("mang_bk.mdb")));
    QCOMPARE(console.asked, 0);

    db.exec("DELETE FROM mang");
    db.addEmployee("E2", "李四");
    QCOMPARE(Admin::run({ "restore", "--db", db.path(), target }, console), 0);
    QCOMPARE(db.rows("SELECT 姓名 FROM mang"), QList<QVariantList> { { "张三" } });

    // Refused before anything changes: a backup that is no database, a backup onto itself.
    const QString text = QDir(db.folder()).filePath("notes.txt");
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a database");
    file.close();
    const QByteArray before = contentOf(db);
    ScriptedConsole refused({}, false);
    QCOMPARE(Admin::run({ "restore", "--db", db.path(), text }, refused), 2);
    QVERIFY(refused.output.contains("数据库没有改动"));
    QCOMPARE(Admin::run({ "backup", "--db", db.path(), db.path() }, refused), 2);
    QCOMPARE(contentOf(db), before);
}

// A file-size limit stands in for a full disk: writes beyond it fail as they would there.
void TestAdminTool::fullDiskLeavesBackupAndDatabase()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    const QString backup = QDir(db.folder()).filePath("mang_bk.mdb");
    const QString text = QString(400, QChar(0x8BFE));
    for (int i = 0; i < 300; ++i)
        db.exec("INSERT INTO mang (员工编号, 备注) VALUES (?, ?)", { QString("E%1").arg(i), text });
    ScriptedConsole console({}, false);
    // The backup named outright: on a server the tool's default is its own folder, not this test's.
    QCOMPARE(Admin::run({ "backup", "--db", db.path(), backup }, console), 0);
    db.exec("INSERT INTO mang (员工编号) VALUES ('NEW')");
    const QByteArray previous = fileBytes(backup);

    auto limited = [&](const QStringList& arguments) {
        QProcess process;
        process.start(
            "sh", QStringList { "-c", "trap '' XFSZ; ulimit -f 64; exec \"$0\" \"$@\"", ADMIN_TOOL_PATH } + arguments);
        if (!process.waitForFinished(60000))
            return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    };
    QCOMPARE(limited({ "backup", "--db", db.path(), backup }), 2);
    QCOMPARE(fileBytes(backup), previous);
    QCOMPARE(QDir(db.folder()).entryList({ "mang_bk.mdb.*" }, QDir::Files).size(), 0);

    if (db.onServer())
        return; // a restore onto a server writes no file of the tool's; the server's disk is its own
    db.exec("DELETE FROM mang WHERE 员工编号 <> 'NEW'");
    const QByteArray current = fileBytes(db.path());
    QCOMPARE(limited({ "restore", "--db", db.path(), backup }), 2);
    QCOMPARE(fileBytes(db.path()), current);
    QCOMPARE(db.rows("SELECT 员工编号 FROM mang"), QList<QVariantList> { { "NEW" } });
}

void TestAdminTool::refusesPasswordThatIsNotUtf8_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("Latin-1 byte") << QByteArray("pass\xe9word\n");
    QTest::newRow("GBK bytes") << QByteArray("\xd5\xc5\xc8\xfd\n");
    QTest::newRow("cut sequence") << QByteArray("pw\xe4\xb8\n");
}

// Today's U+FFFD would let another password with the same shape open the account.
void TestAdminTool::refusesPasswordThatIsNotUtf8()
{
    QFETCH(QByteArray, input);
    QTemporaryDir dir;
    QByteArray output;
    QCOMPARE(runTool({ "create", "--user", "admin", dir.path() }, input, &output), 1);
    QVERIFY2(output.contains("UTF-8"), output.constData());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

    TestDatabase db;
    QVERIFY(db.exec("INSERT INTO [user] ([user], pass) VALUES ('clerk', 'old')"));
    QCOMPARE(runTool({ "passwd", "--db", db.path(), "clerk" }, input, &output), 1);
    QCOMPARE(db.scalar("SELECT pass FROM [user]").toString(), QString("old"));
}

void TestAdminTool::refusesArgumentsThatAreNotUtf8_data()
{
    // Shell words after the tool's name: $1 is an empty folder holding a folder named in Latin-1,
    // $2 the database; the bytes are made by printf, as a shell in another encoding would pass them.
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("shown"); // how the message gives the argument
    QTest::newRow("create in a folder named in Latin-1") << "create --user admin \"$1/caf$(printf '\\351')\""
                                                         << "caf\\xe9";
    QTest::newRow("create, first account named in GBK") << "create --user \"$(printf '\\326\\320')\" \"$1\""
                                                        << "\\xd6\\xd0";
    QTest::newRow("add-user named in Latin-1") << "add-user --db \"$2\" \"Jos$(printf '\\351')\""
                                               << "Jos\\xe9";
    QTest::newRow("add-user, a cut sequence") << "add-user --db \"$2\" \"张$(printf '\\344\\270')\""
                                              << "张\\xe4\\xb8";
    QTest::newRow("passwd named in Latin-1") << "passwd --db \"$2\" \"cl$(printf '\\351')rk\""
                                             << "cl\\xe9rk";
    QTest::newRow("backup into the folder named in Latin-1") << "backup --db \"$2\" \"$1/caf$(printf '\\351')/b.mdb\""
                                                             << "caf\\xe9/b.mdb";
}

// Such a byte would reach the tool as U+FFFD: the folder "does not exist", the account is stored
// under another name.
void TestAdminTool::refusesArgumentsThatAreNotUtf8()
{
    QFETCH(QString, words);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray notUtf8 = QFile::encodeName(dir.path()) + "/caf\xe9";
    QCOMPARE(::mkdir(notUtf8.constData(), 0700), 0);
    const auto removeNotUtf8 = qScopeGuard([&] { ::rmdir(notUtf8.constData()); });
    TestDatabase db;
    QVERIFY(db.exec("INSERT INTO [user] ([user], pass) VALUES ('clerk', 'old')"));
    const QList<QVariantList> accounts = db.rows("SELECT [user], pass FROM [user]");

    QByteArray output;
    const int exitCode
        = runProgram("sh", { "-c", "exec \"$0\" " + words, ADMIN_TOOL_PATH, dir.path(), db.path() }, "pw\n", &output);
    QCOMPARE(exitCode, 1);
    const QString said = QString::fromUtf8(output);
    QVERIFY2(said.contains("不是有效的 UTF-8") && said.contains(shown), qPrintable(said));
    QVERIFY2(!said.contains("不存在") && !said.contains(QChar::ReplacementCharacter), qPrintable(said));
    QCOMPARE(db.rows("SELECT [user], pass FROM [user]"), accounts);
    QVERIFY(!QFileInfo::exists(QDir(dir.path()).filePath("mang.mdb")));
    QCOMPARE(::rmdir(notUtf8.constData()), 0); // nothing was written into it
}

// A create stopped by a signal at any moment leaves no file, or the whole database with its
// account; never a database nobody can log into, never a temporary file.
void TestAdminTool::interruptedCreateLeavesNothingHalfMade()
{
    SKIP_ON_SERVER();
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("mang.mdb");
    // The file is made in the last few tens of milliseconds of a run: the signals land there.
    QElapsedTimer timer;
    timer.start();
    QByteArray output;
    QCOMPARE(runTool({ "create", "--user", "admin", dir.path() }, "Ku7-pw\n", &output), 0);
    const int runTime = int(timer.elapsed());
    int whole = 0, none = 0;
    for (int round = 0; round < 24; ++round) {
        QFile::remove(path);
        QProcess process;
        process.start(ADMIN_TOOL_PATH, { "create", "--user", "admin", dir.path() });
        QVERIFY(process.waitForStarted());
        process.write("Ku7-pw\n");
        process.closeWriteChannel();
        QVERIFY(process.waitForBytesWritten(5000) || process.bytesToWrite() == 0);
        QTest::qSleep(std::max(0, runTime - 40 + round * 2));
        ::kill(pid_t(process.processId()), SIGTERM);
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(QDir(dir.path())
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                     .filter(QRegularExpression("^(?!mang\\.mdb$)")),
            QStringList());
        if (QFile::exists(path)) {
            ++whole;
            verifyAccounts(path, { { "admin", "Ku7-pw" } });
        } else {
            ++none;
        }
    }
    qInfo("%d runs stopped before the file appeared, %d after", none, whole);
}

void TestAdminTool::newerVersionIsRefused_data()
{
    QTest::addColumn<QStringList>("arguments"); // DB stands for the database, OURS for one of this version
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("add-user") << QStringList { "add-user", "--db", "DB", "clerk" } << QByteArray("Ku7#c\n");
    QTest::newRow("passwd") << QStringList { "passwd", "--db", "DB", "admin" } << QByteArray("Ku7#c\n");
    QTest::newRow("export") << QStringList { "export", "--db", "DB", "employees", "OUT.xlsx" } << QByteArray();
    QTest::newRow("backup") << QStringList { "backup", "--db", "DB", "OUT.mdb" } << QByteArray();
    QTest::newRow("restore into it") << QStringList { "restore", "--db", "DB", "OURS" } << QByteArray();
    QTest::newRow("restore from it") << QStringList { "restore", "--db", "OURS", "DB" } << QByteArray();
    QTest::newRow("copy from it") << QStringList { "copy", "--from", "DB", "--to", "OUT.mdb" } << QByteArray();
}

// A database of a newer version is read by none of the commands and changed by none.
void TestAdminTool::newerVersionIsRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    TestDatabase db;
    QVERIFY(db.isValid());
    if (db.onServer() && QString(QTest::currentDataTag()) == "restore from it")
        QSKIP("a backup is a file");
    db.addEmployee("R001", "赵一");
    const QString ours = QDir(db.folder()).filePath("ours.mdb");
    QVERIFY(Schema::createDatabase(ours).ok());
    QVERIFY(db.exec(db.onServer() ? "UPDATE schema_version SET version = 99" : "PRAGMA user_version = 99"));
    const QByteArray before = contentOf(db);
    const QByteArray oursBefore = fileBytes(ours);
    const QString out = QDir(db.folder()).filePath(arguments.contains("export") ? "out.xlsx" : "out.mdb");
    for (QString& argument : arguments)
        argument = argument == "DB"      ? db.path()
            : argument == "OURS"         ? ours
            : argument.startsWith("OUT") ? out
                                         : argument;

    QByteArray output;
    QCOMPARE(runTool(arguments, input, &output), 2);
    QVERIFY2(output.contains("的版本是 99，比本程序所用的数据库版本 1 新"), output.constData());
    QCOMPARE(contentOf(db), before);
    QCOMPARE(fileBytes(ours), oursBefore);
    QVERIFY(!QFile::exists(out));
}

// Qt's own English warnings never reach the terminal: the tool's lines are all the user reads.
void TestAdminTool::qtWarningsStayAway()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    db.addEmployee("R001", "赵一");
    const QByteArray runtimeFolder = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR"); // Qt warns when painting without it
    qunsetenv("QT_LOGGING_RULES");
    const QString pdf = QDir(db.folder()).filePath("employees.pdf");
    QByteArray written, refused;
    const int writtenCode = runTool({ "export", "--db", db.path(), "employees", pdf }, {}, &written);
    const int refusedCode
        = runTool({ "export", "--db", QDir(db.folder()).filePath("missing.mdb"), "employees", pdf }, {}, &refused);
    if (!runtimeFolder.isNull())
        qputenv("XDG_RUNTIME_DIR", runtimeFolder);
    QCOMPARE(writtenCode, 0);
    QCOMPARE(written, QStringLiteral("已把 DataReport1 导出到“%1”，共 1 页。\n").arg(pdf).toUtf8());
    QCOMPARE(refusedCode, 2);
    QCOMPARE(refused.count('\n'), 1);
    QVERIFY2(refused.startsWith("报表无法打开数据库：找不到数据库文件"), refused.constData());
}

QTEST_GUILESS_MAIN(TestAdminTool)
#include "tst_admintool.moc"
