// Choosing a server database: the setting and its variable, and personnel-admin against a server
// (create with the first account, add-user, passwd, the login check).
#include "Accounts.h"
#include "AdminCommands.h"
#include "ConnectionStrings.h"
#include "DatabaseLocation.h"
#include "Settings.h"
#include "TestDatabase.h"

#include <QtTest>

namespace {

class ScriptedConsole : public Console {
public:
    explicit ScriptedConsole(const QStringList& answers)
        : m_answers(answers)
    {
    }
    bool isInteractive() const override { return false; }
    std::optional<QString> readLine(const QString&) override { return next(); }
    std::optional<QString> readHidden(const QString&) override { return next(); }
    void info(const QString& message) override { output += message + '\n'; }
    void error(const QString& message) override { output += message + '\n'; }
    QString output;

private:
    std::optional<QString> next()
    {
        if (m_answers.isEmpty())
            return std::nullopt;
        return m_answers.takeFirst();
    }
    QStringList m_answers;
};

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

QTEST_GUILESS_MAIN(TestAdminServer)
#include "tst_adminserver.moc"
