// The connection to a server: every parameter of its address reaches it, an address it cannot
// take is refused in the user's words without its password, and the connection names itself.
#include "BoundView.h"
#include "Connection.h"
#include "ConnectionNames.h"
#include "ConnectionStrings.h"
#include "CuttingProxy.h"
#include "DatabaseLocation.h"
#include "OwnServer.h"
#include "PostgresDatabase.h"
#include "Schema.h"
#include "TestDatabase.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QThread>
#include <QtTest>

#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

Q_DECLARE_METATYPE(CuttingProxy::Cut)

class TestServerConnection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shownWithoutPassword_data();
    void shownWithoutPassword();
    void addressParameters_data();
    void addressParameters();
    void encryptionAsTheAddressAsks();
    void serverWarningsStayAway();
    void cutConnectionIsToldAndTheNextStoreSucceeds();
    void lostCommitAnswer_data();
    void lostCommitAnswer();
};

namespace {

const QString kPassword = QStringLiteral("S3cret-pw");

// The answer of one query on a connection to the address, or the failure to connect.
Result<QString> askServer(const QString& address, const QString& question)
{
    QSqlDatabase db;
    {
        Result<QSqlDatabase> connected = PostgresDatabase::connect(address);
        if (!connected)
            return connected.status();
        db = *connected;
    }
    QString answer;
    {
        QSqlQuery query(db);
        if (query.exec(question) && query.next())
            answer = query.value(0).toString();
        else
            answer = QStringLiteral("<no answer>");
    }
    ConnectionNames::remove(db);
    return answer;
}

// The answer, or the refusal in full when there was none.
QString said(const Result<QString>& answer) { return answer ? *answer : "refused: " + answer.status().description(); }

// A TCP port nobody listens on now.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

} // namespace

void TestServerConnection::shownWithoutPassword_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("shown");
    QTest::newRow("user part") << "postgresql://clerk:" + kPassword + "@server/personnel"
                               << "postgresql://clerk@server/personnel";
    QTest::newRow("parameter") << "postgresql://clerk@server/personnel?sslmode=require&password=" + kPassword
                               << "postgresql://clerk@server/personnel?sslmode=require";
    QTest::newRow("malformed") << "postgresql://clerk:" + kPassword + "@[::1/personnel?password=" + kPassword + "&x"
                               << "postgresql://clerk@[::1/personnel?x";
    QTest::newRow("none") << "postgres://server:5466/personnel?port=5466"
                          << "postgres://server:5466/personnel?port=5466";
}

void TestServerConnection::shownWithoutPassword()
{
    QFETCH(QString, address);
    QFETCH(QString, shown);
    QCOMPARE(DatabaseLocation::shown(address), shown);
}

void TestServerConnection::addressParameters_data()
{
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<bool>("withPassword");
    QTest::addColumn<QString>("question"); // asked on the connection, when it is made
    QTest::addColumn<QString>("expected"); // its answer, or words of the refusal
    const QString name = QStringLiteral("SELECT application_name FROM pg_stat_activity WHERE pid = pg_backend_pid()");
    QTest::newRow("the program names itself") << "" << false << name << QCoreApplication::applicationName();
    QTest::newRow("application_name") << "application_name=front-desk%202" << false << name << "front-desk 2";
    QTest::newRow("options") << "options=-c%20statement_timeout%3D4321" << false << "SHOW statement_timeout"
                             << "4321ms";
    QTest::newRow("connect_timeout") << "connect_timeout=7" << false << "SELECT 1"
                                     << "1";
    QTest::newRow("sslmode=disable") << "sslmode=disable" << false
                                     << "SELECT count(*) FROM pg_stat_ssl WHERE pid = pg_backend_pid() AND ssl"
                                     << "0";
    QTest::newRow("another port") << "port=5466" << false << ""
                                  << "无法连接数据库服务器";
    QTest::newRow("sslmode=bogus") << "sslmode=bogus" << false << ""
                                   << "参数 sslmode 的值“bogus”无效";
    QTest::newRow("unknown parameter") << "sslmode=bogus&foo=1" << false << ""
                                       << "不认识的参数“foo”";
    QTest::newRow("not a number") << "connect_timeout=abc" << false << ""
                                  << "参数 connect_timeout 的值“abc”无效";
    QTest::newRow("not name=value") << "sslmode" << false << ""
                                    << "写法有误";
    QTest::newRow("semicolon") << "application_name=a%3Bb" << false << ""
                               << "分号";
    QTest::newRow("password, unknown parameter") << "foo=1" << true << ""
                                                 << "不认识的参数";
    QTest::newRow("password, bad value") << "sslmode=bogus" << true << ""
                                         << "无效";
    QTest::newRow("password as parameter") << "password=" + kPassword + "&connect_timeout=x" << false << ""
                                           << "无效";
}

void TestServerConnection::addressParameters()
{
    QFETCH(QString, parameters);
    QFETCH(bool, withPassword);
    QFETCH(QString, question);
    QFETCH(QString, expected);
    TestDatabase db;
    QVERIFY(db.isValid());
    if (!db.onServer())
        QSKIP("about the server only");
    QString address = db.path();
    if (withPassword)
        address.replace("postgresql://postgres@", "postgresql://postgres:" + kPassword + "@");
    if (!parameters.isEmpty())
        address += (address.contains('?') ? '&' : '?') + parameters;
    const Result<QString> answer = askServer(address, question);
    if (question.isEmpty()) {
        QVERIFY2(!answer, qPrintable(address));
        const QString said = answer.status().description();
        QVERIFY2(said.contains(expected), qPrintable(said));
        QVERIFY2(!said.contains(kPassword), qPrintable(said));
    } else {
        QVERIFY2(answer, qPrintable(answer.status().description()));
        QCOMPARE(*answer, expected);
    }
}

// The server's warnings (a VACUUM a clerk may not run, say) are no business of a clerk: libpq would
// print them on the terminal the program or the tool was started from.
void TestServerConnection::serverWarningsStayAway()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    if (!db.onServer())
        QSKIP("about the server only");
    QTemporaryFile terminal;
    QVERIFY(terminal.open());
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(terminal.handle(), STDERR_FILENO);
    const Result<QString> answer = askServer(db.path(), "DO $$BEGIN RAISE WARNING 'meant for a developer'; END$$");
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    QVERIFY2(answer, qPrintable(answer.status().description()));
    QFile written(terminal.fileName());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray());
}

// sslmode=require against a server without SSL is refused; with SSL (a certificate made here) the
// connection is encrypted, and verify-full checks the certificate against the one given.
void TestServerConnection::encryptionAsTheAddressAsks()
{
    if (TestDatabase::testServer().isEmpty())
        QSKIP("about the server only");
    const int port = freePort();
    QVERIFY(port > 0);
    OwnServer server({ "listen_addresses=127.0.0.1", QStringLiteral("port=%1").arg(port) });
    QVERIFY(server.started());
    const QString tcp = QStringLiteral("postgresql://postgres@127.0.0.1:%1/postgres").arg(port);
    const QString encrypted = QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()");

    QCOMPARE(said(askServer(server.address(), "SELECT 1")), QString("1")); // its socket, by its port
    const Result<QString> refused = askServer(tcp + "?sslmode=require", encrypted);
    QVERIFY(!refused);
    QVERIFY2(refused.status().description().contains("不接受加密连接"), qPrintable(refused.status().description()));

    const QString certificate = server.folder() + "/server.crt", key = server.folder() + "/server.key";
    QProcess openssl;
    openssl.start("openssl",
        { "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
            "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", certificate });
    QVERIFY(openssl.waitForFinished(60000) && openssl.exitCode() == 0);
    QVERIFY(QFile::setPermissions(key, QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(server.runAsServer({ "true" })); // the account exists
    if (::geteuid() == 0)
        QVERIFY(QProcess::execute("chown", { "postgres:", key, certificate }) == 0);
    for (const QString& setting : { QStringLiteral("ALTER SYSTEM SET ssl_cert_file = '%1'").arg(certificate),
             QStringLiteral("ALTER SYSTEM SET ssl_key_file = '%1'").arg(key),
             QStringLiteral("ALTER SYSTEM SET ssl = on"), QStringLiteral("SELECT pg_reload_conf()") })
        QVERIFY(askServer(server.address(), setting));
    // The server reads its configuration again when it gets round to it.
    for (int i = 0; i < 100 && said(askServer(server.address(), "SHOW ssl")) != "on"; ++i)
        QThread::msleep(50);

    QCOMPARE(said(askServer(tcp + "?sslmode=require", encrypted)), QString("true"));
    QCOMPARE(said(askServer(tcp + "?sslmode=verify-full&sslrootcert=" + certificate, encrypted)), QString("true"));
    const Result<QString> missing = askServer(tcp + "?sslmode=verify-full&sslrootcert=/nonexistent.crt", encrypted);
    QVERIFY(!missing);
    QVERIFY2(missing.status().description().contains("证书"), qPrintable(missing.status().description()));
}

// The program's session is ended from outside while two views hold typing: the store says the
// connection was lost and keeps the typing; the next store of each view succeeds on a new one.
void TestServerConnection::cutConnectionIsToldAndTheNextStoreSucceeds()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    if (!db.onServer())
        QSKIP("about the server only");
    QTest::failOnWarning(QRegularExpression(".")); // neither Qt's nor libpq's
    db.addEmployee("A1", "张三");
    QVERIFY(db.exec("INSERT INTO gz (\"员工编号\", \"底薪\") VALUES ('A1', 100)"));
    BoundView employees, wages;
    employees.setRecordSource("mang");
    wages.setRecordSource("gz");
    QVERIFY(employees.refresh().ok());
    QVERIFY(wages.refresh().ok());
    QVERIFY(employees.setCurrentText("姓名", "李四").ok());
    QVERIFY(wages.setCurrentText("底薪", "250").ok());

    Connection views(Connection::Session::Shared); // the views' session, to learn its process
    QVERIFY(views.openFor(ConnectionStrings::kBoundView).ok());
    QSqlQuery pid(views.database());
    QVERIFY(pid.exec("SELECT pg_backend_pid()") && pid.next());
    QVERIFY(db.exec("SELECT pg_terminate_backend(?)", { pid.value(0) }));
    pid.finish();

    const Status cut = employees.update();
    QVERIFY(!cut.ok());
    QVERIFY2(cut.description().contains("与数据库服务器的连接已断开"), qPrintable(cut.description()));
    QVERIFY2(cut.description().contains("您输入的内容还在"), qPrintable(cut.description()));
    QCOMPARE(employees.currentText("姓名"), QString("李四"));
    QVERIFY(employees.isCurrentDirty());

    QVERIFY(employees.update().ok());
    QVERIFY(wages.update().ok());
    QCOMPARE(db.scalar("SELECT \"姓名\" FROM mang").toString(), QString("李四"));
    QCOMPARE(db.scalar("SELECT \"底薪\" FROM gz").toDouble(), 250.0);
}

void TestServerConnection::lostCommitAnswer_data()
{
    QTest::addColumn<bool>("newRow");
    QTest::addColumn<CuttingProxy::Cut>("cut");
    QTest::addColumn<bool>("stored");
    QTest::newRow("new row, stored") << true << CuttingProxy::Cut::AfterCommitAnswered << true;
    QTest::newRow("new row, not stored") << true << CuttingProxy::Cut::BeforeCommitArrives << false;
    QTest::newRow("change, stored") << false << CuttingProxy::Cut::AfterCommitAnswered << true;
    QTest::newRow("change, not stored") << false << CuttingProxy::Cut::BeforeCommitArrives << false;
}

// The connection breaks while the server has the COMMIT. The view finds out on a new connection:
// a store the server made shows as stored (storing again makes no second employee); one it did
// not make is told as not known to be stored, with the typing kept, and the next store makes it.
void TestServerConnection::lostCommitAnswer()
{
    QFETCH(bool, newRow);
    QFETCH(CuttingProxy::Cut, cut);
    QFETCH(bool, stored);
    if (TestDatabase::testServer().isEmpty())
        QSKIP("about the server only");
    QTest::failOnWarning(QRegularExpression("."));
    OwnServer server;
    QVERIFY(server.started());
    QVERIFY(Schema::createDatabase(server.address()).ok());
    Connection check; // straight to the server, as another clerk
    QVERIFY(check.openFile(server.address()).ok());
    QVERIFY(QSqlQuery(check.database()).exec("INSERT INTO mang (\"员工编号\", \"姓名\") VALUES ('A0', '起初')"));
    const auto names = [&check] {
        QStringList all;
        QSqlQuery query(check.database());
        if (query.exec("SELECT \"员工编号\" || ':' || \"姓名\" FROM mang ORDER BY rowid"))
            while (query.next())
                all << query.value(0).toString();
        return all;
    };
    CuttingProxy proxy(server.folder());
    QVERIFY(proxy.isListening());
    const QString before = DatabaseLocation::server();
    Connection::closeKept();
    DatabaseLocation::setServer(proxy.address(server.address()));
    {
        BoundView view;
        view.setRecordSource("mang");
        QVERIFY(view.refresh().ok());
        if (newRow) {
            QVERIFY(view.addNew().ok());
            QVERIFY(view.setCurrentText("员工编号", "B1").ok());
        }
        QVERIFY(view.setCurrentText("姓名", "新名").ok());
        proxy.cutAtNextCommit(cut);
        const Status first = view.update();
        QCOMPARE(proxy.cuts(), 1);
        const QStringList expected { newRow ? "A0:起初" : "A0:新名", "B1:新名" };
        if (stored) {
            QVERIFY2(first.ok(), qPrintable(first.description()));
            QVERIFY(!view.isCurrentDirty());
            QVERIFY(!view.isNewRow(view.currentRow()));
            QCOMPARE(names(), newRow ? expected : QStringList { "A0:新名" });
        } else {
            QVERIFY(!first.ok());
            QVERIFY2(first.description().contains("不知道这次保存是否已经完成"), qPrintable(first.description()));
            QVERIFY(view.isCurrentDirty());
            QCOMPARE(view.currentText("姓名"), QString("新名"));
            QCOMPARE(names(), QStringList { "A0:起初" });
        }
        QCOMPARE(view.currentText("姓名"), QString("新名"));
        QVERIFY(view.update().ok()); // stored once, never twice
        QCOMPARE(names(), newRow ? expected : QStringList { "A0:新名" });
    }
    Connection::closeKept();
    DatabaseLocation::setServer(before);
}

QTEST_GUILESS_MAIN(TestServerConnection)
#include "tst_serverconnection.moc"
