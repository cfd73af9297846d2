// The login window: look-up, password records, messages, and a database that cannot be used.
#include "DatabaseLocation.h"
#include "DesktopIdentity.h"
#include "Form12.h"
#include "FrmMain.h"
#include "MessageRecorder.h"
#include "PasswordRecord.h"
#include "PostgresDatabase.h"
#include "Program.h"
#include "ScreenRegistry.h"
#include "Settings.h"
#include "TestDatabase.h"
#include "TextBox.h"
#include "Typing.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUrl>
#include <QtTest>

#include <sodium.h>

class TestLogin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void startsWithoutServerOrSpreadsheetLibrary();
    void windowIconLoadsNoImagePlugin();
    void largeIconFollowsTheFirstPaint();
    void check_data();
    void check();
    void enterAtOnceUsesDefaultUserName();
    void plainRecordIsReplacedByHash();
    void firstOfTwoAccountsDecides();
    void unusableDatabaseEndsProgram_data();
    void unusableDatabaseEndsProgram();
    void newerVersionEndsProgram();
    void doubleClickOnBackgroundSaysHello();
    void layoutAndAccessibleNames();
    void passwordShowsAsStars();
    void boxesTakeAnyLength();
    void namesTheServerItGoesTo();

private:
    void unusableServerDatabaseEndsProgram(bool missing, const QString& expected);
    // Presses "进入系统" on a new login window; the texts of the messages shown.
    QStringList messagesOnEntering();

    int m_ended = -1;
};

void TestLogin::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    Program::setEndHandlerForTesting([this](int code) { m_ended = code; });
}

void TestLogin::cleanup()
{
    closeAllWindows();
    Settings::setDefaultUserName({});
    m_ended = -1;
}

// The first test, before any connection or export: the login window of a program working on its
// file has not loaded libpq or libxlsxwriter, nor the libraries they bring.
void TestLogin::startsWithoutServerOrSpreadsheetLibrary()
{
    Form12 login;
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray loaded = maps.readAll();
    QVERIFY2(!loaded.contains("/libpq.so"), "libpq was loaded before any server was used");
    QVERIFY2(!loaded.contains("/libxlsxwriter.so"), "libxlsxwriter was loaded before any spreadsheet was written");
}

// The program's icon is read as the PNG it is: an image reader left to guess loads every image
// plugin (and the JPEG library) to ask it, before the login window can be shown.
void TestLogin::windowIconLoadsNoImagePlugin()
{
    DesktopIdentity().set();
    const QList<QSize> sizes = QGuiApplication::windowIcon().availableSizes();
    QVERIFY(sizes.contains(QSize(32, 32)));
    QVERIFY(sizes.contains(QSize(256, 256)));
    QCOMPARE(QGuiApplication::desktopFileName(), QString("local.personnel.Personnel"));
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    QVERIFY2(!maps.readAll().contains("/imageformats/"), "an image plugin was loaded for the window icon");
}

// The first window is shown with the small icon, and the large one follows once it is painted.
void TestLogin::largeIconFollowsTheFirstPaint()
{
    DesktopIdentity identity;
    Form12 login;
    identity.setFor(&login);
    QCOMPARE(QGuiApplication::windowIcon().availableSizes(), QList<QSize> { QSize(32, 32) });
    QCOMPARE(QGuiApplication::desktopFileName(), QString("local.personnel.Personnel"));
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    QTRY_VERIFY(QGuiApplication::windowIcon().availableSizes().contains(QSize(256, 256)));
    QVERIFY(login.windowIcon().availableSizes().contains(QSize(32, 32)));
}

void TestLogin::check_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message"); // empty: logged in
    const QVariant hashed = PasswordRecord::hash("pw'1");
    QTest::newRow("hashed, right") << hashed << "clerk"
                                   << "pw'1"
                                   << "";
    QTest::newRow("name in other case") << hashed << "CLERK"
                                        << "pw'1"
                                        << "";
    QTest::newRow("hashed, wrong") << hashed << "clerk"
                                   << "PW'1"
                                   << "密码不正确";
    QTest::newRow("unknown name") << hashed << "nobody"
                                  << "pw'1"
                                  << "查无此人";
    QTest::newRow("name with trailing blank") << hashed << "clerk "
                                              << "pw'1"
                                              << "查无此人";
    QTest::newRow("quote in name") << hashed << "o'clerk"
                                   << "pw'1"
                                   << "查无此人";
    QTest::newRow("injection in name") << hashed << "x' OR '1'='1"
                                       << ""
                                       << "查无此人";
    QTest::newRow("plain, exact") << QVariant("Abc") << "clerk"
                                  << "Abc"
                                  << "";
    QTest::newRow("plain, other case") << QVariant("Abc") << "clerk"
                                       << "abc"
                                       << "密码不正确";
    QTest::newRow("null record") << QVariant() << "clerk"
                                 << ""
                                 << "密码不正确";
    QTest::newRow("empty record, empty password") << QVariant(QString("")) << "clerk"
                                                  << ""
                                                  << "";

    // A record asking for more than libsodium's MODERATE limits is refused unread: one with
    // t=4294967295 gave no answer within 15 s, one with m=4194304 took 7.7 s and 4.2 GB.
    const QString damaged = "账户“clerk”的密码记录已损坏（其中的参数无法读出或超出了合理的范围），不能用它登录。"
                            "请让管理员用 personnel-admin passwd 为这个账户重设密码。";
    const QString ours = hashed.toString();
    const auto withCost = [&](const QString& cost) { return QVariant(QString(ours).replace("m=65536,t=2,p=1", cost)); };
    QTest::newRow("memory beyond bounds") << withCost("m=4194304,t=2,p=1") << "clerk"
                                          << "pw'1" << damaged;
    QTest::newRow("passes beyond bounds") << withCost("m=65536,t=4294967295,p=1") << "clerk"
                                          << "pw'1" << damaged;
    QTest::newRow("memory times passes beyond bounds") << withCost("m=262144,t=4,p=1") << "clerk"
                                                       << "pw'1" << damaged;
    QTest::newRow("parameters unreadable") << withCost("m=65536,t=two,p=1") << "clerk"
                                           << "pw'1" << damaged;
    QTest::newRow("no lanes") << withCost("m=65536,t=2,p=0") << "clerk"
                              << "pw'1" << damaged;
    // The most a record may ask for still opens the account.
    char moderate[crypto_pwhash_STRBYTES];
    QVERIFY(sodium_init() >= 0);
    QVERIFY(
        crypto_pwhash_str(moderate, "pw'1", 4, crypto_pwhash_OPSLIMIT_MODERATE, crypto_pwhash_MEMLIMIT_MODERATE) == 0);
    QTest::newRow("libsodium's MODERATE limits") << QVariant(QString::fromLatin1(moderate)) << "clerk"
                                                 << "pw'1"
                                                 << "";
}

void TestLogin::check()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, message);
    TestDatabase db;
    QVERIFY(db.exec("INSERT INTO [user] ([user], pass) VALUES (?, ?)", { "clerk", stored }));
    MessageRecorder messages;
    auto* login = new Form12;
    login->setAttribute(Qt::WA_DeleteOnClose);
    login->show();
    login->Text1->setText(name);
    login->Text2->setFocus();
    typeText(login->Text2, password);
    QTest::mouseClick(login->Command1, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (message.isEmpty()) {
        QVERIFY(messages.shown.isEmpty());
        QVERIFY(ScreenRegistry::find<FrmMain>());
        QVERIFY(ScreenRegistry::find<FrmMain>()->isVisible());
        QVERIFY(!QApplication::topLevelWidgets().contains(login) || !login->isVisible());
    } else {
        QCOMPARE(messages.texts(), QStringList { message });
        QCOMPARE(messages.lastTitle(), QString("登陆信息"));
        QVERIFY(!ScreenRegistry::find<FrmMain>());
        QVERIFY(login->isVisible());
        QCOMPARE(login->Text1->text(), name);
        QCOMPARE(login->Text2->text(), password);
    }
    QCOMPARE(m_ended, -1);
}

void TestLogin::passwordShowsAsStars()
{
    TestDatabase db;
    auto* login = new Form12;
    login->setAttribute(Qt::WA_DeleteOnClose);
    login->show();
    QTest::keyClicks(login->Text2, "pw1");
    QCOMPARE(login->Text2->text(), QString("pw1"));
    QCOMPARE(login->Text2->displayText(), QString("***"));
    login->close();
}

void TestLogin::enterAtOnceUsesDefaultUserName()
{
    TestDatabase db;
    QVERIFY(db.exec("INSERT INTO [user] ([user], pass) VALUES ('boss', '')"));
    Settings::setDefaultUserName("boss");
    MessageRecorder messages;
    auto* login = new Form12;
    login->setAttribute(Qt::WA_DeleteOnClose);
    login->show();
    QApplication::setActiveWindow(login);
    QVERIFY(QTest::qWaitForWindowActive(login));
    QCOMPARE(login->Text1->text(), QString("boss"));
    QCOMPARE(QApplication::focusWidget(), login->Command1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(messages.shown.isEmpty());
    QVERIFY(ScreenRegistry::find<FrmMain>());
}

void TestLogin::plainRecordIsReplacedByHash()
{
    TestDatabase db;
    QVERIFY(db.exec("INSERT INTO [user] ([user], pass) VALUES ('clerk', 'Plain1')"));
    MessageRecorder messages;
    auto* login = new Form12;
    login->setAttribute(Qt::WA_DeleteOnClose);
    login->Text1->setText("clerk");
    login->Text2->setText("Plain1");
    QTest::mouseClick(login->Command1, Qt::LeftButton);
    const QString record = db.scalar("SELECT pass FROM [user]").toString();
    QVERIFY(PasswordRecord::isHash(record));
    QVERIFY(PasswordRecord::matches(record, "Plain1"));
    QVERIFY(!record.contains("Plain1"));
}

void TestLogin::firstOfTwoAccountsDecides()
{
    TestDatabase db;
    QVERIFY(db.exec("INSERT INTO [user] ([user], pass) VALUES ('Twin', 'one')"));
    QVERIFY(db.exec("INSERT INTO [user] ([user], pass) VALUES ('twin', 'two')"));
    MessageRecorder messages;
    auto* login = new Form12;
    login->setAttribute(Qt::WA_DeleteOnClose);
    login->Text1->setText("twin");
    login->Text2->setText("two");
    QTest::mouseClick(login->Command1, Qt::LeftButton);
    QCOMPARE(messages.texts(), QStringList { "密码不正确" });
}

void TestLogin::unusableDatabaseEndsProgram_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("onServer"); // what a server database of that kind gives; empty: the file's case only
    QTest::newRow("missing file") << QByteArray() << "找不到数据库文件"
                                  << "服务器上没有这个数据库";
    QTest::newRow("old Access file") << QByteArray("\x00\x01\x00\x00Standard Jet DB\x00\x01", 21) << "Access"
                                     << "";
    QTest::newRow("not a database") << QByteArray("hello") << "不是本程序的数据库文件"
                                    << "缺少本程序的表";
}

void TestLogin::unusableDatabaseEndsProgram()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QFETCH(QString, onServer);
    if (!TestDatabase::testServer().isEmpty()) {
        if (onServer.isEmpty())
            QSKIP("An old Access file is a question of the file only");
        unusableServerDatabaseEndsProgram(content.isEmpty(), onServer);
        return;
    }
    TestDatabase db;
    QVERIFY(QFile::remove(db.path()) || !QFile::exists(db.path()));
    if (!content.isEmpty()) {
        QFile file(db.path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const QStringList shown = messagesOnEntering();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(m_ended, 1);
    const QString& message = shown.first();
    QVERIFY2(message.contains(expected), qPrintable(message));
    QVERIFY(message.contains("mang.mdb"));
    QCOMPARE(QFile::exists(db.path()), !content.isEmpty());
}

void TestLogin::newerVersionEndsProgram()
{
    TestDatabase db;
    QVERIFY(db.exec(db.onServer() ? "UPDATE schema_version SET version = 99" : "PRAGMA user_version = 99"));
    const QStringList shown = messagesOnEntering();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(m_ended, 1);
    QVERIFY2(shown.first().contains("的版本是 99，比本程序所用的数据库版本 1 新"), qPrintable(shown.first()));
}

QStringList TestLogin::messagesOnEntering()
{
    MessageRecorder messages;
    auto* login = new Form12;
    login->setAttribute(Qt::WA_DeleteOnClose);
    QTest::mouseClick(login->Command1, Qt::LeftButton);
    return messages.texts();
}

// A database the server lacks, or one without our tables: the clerk is told which, and nothing
// is made there.
void TestLogin::unusableServerDatabaseEndsProgram(bool missing, const QString& expected)
{
    TestDatabase db(TestDatabase::Content::Nothing);
    QUrl address(db.path());
    if (missing)
        address.setPath(address.path() + "_missing");
    DatabaseLocation::setServer(address.toString());
    const QStringList shown = messagesOnEntering();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(m_ended, 1);
    const QString& message = shown.first();
    QVERIFY2(message.contains(expected), qPrintable(message));
    QVERIFY(message.contains(DatabaseLocation::shown(address.toString())));
    if (missing)
        return;
    QSqlDatabase server;
    {
        Result<QSqlDatabase> connected = PostgresDatabase::connect(db.path());
        QVERIFY(connected);
        server = *connected;
    }
    {
        QSqlQuery tables(server);
        QVERIFY(tables.exec("SELECT count(*) FROM pg_tables WHERE schemaname = current_schema()"));
        QVERIFY(tables.next());
        QCOMPARE(tables.value(0).toInt(), 0);
    }
    const QString name = server.connectionName();
    server.close();
    server = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

void TestLogin::doubleClickOnBackgroundSaysHello()
{
    TestDatabase db;
    MessageRecorder messages;
    auto* login = new Form12;
    login->setAttribute(Qt::WA_DeleteOnClose);
    login->show();
    QTest::mouseDClick(login->Frame1, Qt::LeftButton);
    QVERIFY(messages.shown.isEmpty());
    QTest::mouseDClick(login, Qt::LeftButton, {}, QPoint(2, login->height() - 2));
    QCOMPARE(messages.texts(), QStringList { "hello" });
    QCOMPARE(messages.lastTitle(), Messages::kApplicationTitle);
}

void TestLogin::layoutAndAccessibleNames()
{
    TestDatabase db;
    Form12 login;
    QCOMPARE(login.windowTitle(), QString("用户登陆"));
    QCOMPARE(login.Label2->text(), QString("密") + QChar(0x3000) + "码：");
    QCOMPARE(login.Text2->echoMode(), QLineEdit::Password);
    QCOMPARE(login.Text1->accessibleName(), QString("用户名："));
    QCOMPARE(login.Text2->accessibleName(), login.Label2->text());
    QCOMPARE(login.Text1->byteLimit(), 0);
    QVERIFY(!login.Command1->isDefault());
    login.show();
    QApplication::setActiveWindow(&login);
    QVERIFY(QTest::qWaitForWindowActive(&login));
    QCOMPARE(QApplication::focusWidget(), login.Command1);
    QTest::keyClick(login.Command1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(login.Text1));
    QTest::keyClick(login.Text1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(login.Text2));
}

void TestLogin::boxesTakeAnyLength()
{
    TestDatabase db;
    const QString longName(100000, 'n');
    const QString longPassword = QString(70000, QChar(0x5BC6)) + "x";
    QVERIFY(db.exec("INSERT INTO [user] ([user], pass) VALUES (?, ?)", { longName, longPassword }));
    MessageRecorder messages;
    auto* login = new Form12;
    login->setAttribute(Qt::WA_DeleteOnClose);
    login->show();
    login->Text1->insert(longName);
    login->Text2->setFocus();
    login->Text2->insert(longPassword);
    QCOMPARE(login->Text1->text().size(), longName.size());
    QCOMPARE(login->Text2->text().size(), longPassword.size());
    QTest::mouseClick(login->Command1, Qt::LeftButton);
    QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.lastText()));
    QVERIFY(ScreenRegistry::find<FrmMain>());
}

QTEST_MAIN(TestLogin)
// On a server the window names it, without the password; on the file it looks as it always did.
void TestLogin::namesTheServerItGoesTo()
{
    const QString chosen = DatabaseLocation::server();
    DatabaseLocation::setServer({});
    {
        Form12 login;
        login.show();
        QVERIFY(login.DatabaseLabel->isHidden());
    }
    DatabaseLocation::setServer("postgresql://clerk:geheim@db.example/personnel");
    Form12 login;
    login.show();
    DatabaseLocation::setServer(chosen);
    QVERIFY(login.DatabaseLabel->isVisible());
    QCOMPARE(login.DatabaseLabel->text(), QString("数据库：postgresql://clerk@db.example/personnel"));
    QVERIFY(login.DatabaseLabel->geometry().bottom() < login.height());
    QVERIFY(!login.DatabaseLabel->geometry().intersects(login.Frame1->geometry()));

    const QString longAddress = "postgresql://clerk:geheim@/personnel?host=/" + QString(40, 'x') + "/end";
    DatabaseLocation::setServer(longAddress);
    Form12 longer;
    longer.show();
    DatabaseLocation::setServer(chosen);
    const QString shown = longer.DatabaseLabel->text();
    QVERIFY(shown.startsWith("数据库：postgresql://clerk@"));
    QVERIFY(!shown.contains("geheim"));
    QVERIFY(shown.contains(QChar(0x2026)));
    QVERIFY(shown.endsWith("/end"));
    QVERIFY(longer.DatabaseLabel->fontMetrics().horizontalAdvance(shown) <= longer.DatabaseLabel->width());
    QCOMPARE(longer.DatabaseLabel->toolTip(), "数据库：" + QString(longAddress).remove(":geheim"));
}

#include "tst_login.moc"
