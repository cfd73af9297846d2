// Forty clerks, each a program of its own with ten screens open, on one server with PostgreSQL's
// default connection limit: every screen reads its rows, none is refused, and the server holds a
// small fixed number of connections per program.
#include "BoundView.h"
#include "Connection.h"
#include "DatabaseLocation.h"
#include "FrmMain.h"
#include "Messages.h"
#include "OwnServer.h"
#include "PostgresDatabase.h"
#include "Schema.h"
#include "TestDatabase.h"
#include "Typing.h"

#include <QAction>
#include <QApplication>
#include <QProcess>
#include <QSqlQuery>
#include <QtTest>

#include <iostream>
#include <string>

namespace {

const int kClerks = 40;
const int kConnectionsPerClerk = 2; // the views' shared session and one kept for the next handler
// Ten screens from the menu, as a clerk opens them.
const char* const kMenuItems[] = { "munyonghu", "mnupeizhi", "mnudanganzengjia", "mnudanganxiugai", "mnudanganchaxun",
    "afdafds", "mnulaozijifa", "mnulaozichaxun", "munpeixunluru", "munpeixunmodi" };

// One clerk: opens the screens, says how they went in one line, and keeps them open until told.
int runClerk(const QString& address)
{
    DatabaseLocation::setServer(address);
    QStringList told;
    Messages::setResponder([&told](const Messages::Shown& shown) {
        told << shown.text.simplified();
        return true;
    });
    FrmMain* window = FrmMain::showMainWindow();
    for (const char* item : kMenuItems)
        window->findChild<QAction*>(item)->trigger();
    QCoreApplication::processEvents(); // what a screen tells after it shows
    int screens = 0, views = 0, unopened = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == window || !top->isVisible())
            continue;
        ++screens;
        for (BoundView* view : top->findChildren<BoundView*>()) {
            ++views;
            if (!view->isOpen())
                ++unopened;
        }
    }
    std::cout << "OPEN screens " << screens << " views " << views << " unopened " << unopened << " told "
              << told.join(" | ").toStdString() << std::endl;
    std::string line;
    std::getline(std::cin, line); // the screens stay open, as a clerk's do, until the test has counted
    closeAllWindows();
    return 0;
}

int clientConnections(const QString& address, const QString& role)
{
    QSqlDatabase db;
    {
        Result<QSqlDatabase> connected = PostgresDatabase::connect(address);
        if (!connected)
            return -1;
        db = *connected;
    }
    int count = -1;
    {
        QSqlQuery query(db);
        query.prepare("SELECT count(*) FROM pg_stat_activity WHERE usename = ?");
        query.addBindValue(role);
        if (query.exec() && query.next())
            count = query.value(0).toInt();
    }
    const QString name = db.connectionName();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
    return count;
}

} // namespace

class TestClerkScreens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fortyClerksWithTenScreensEach();
};

void TestClerkScreens::fortyClerksWithTenScreensEach()
{
    if (TestDatabase::testServer().isEmpty())
        QSKIP("several clerks at once is what the server is for");
    OwnServer server({ "max_connections=100" }); // PostgreSQL's default, 3 of them kept for superusers
    QVERIFY(server.started());
    const QString admin = server.address();
    // The clerks' account is an ordinary one, as on an institution's server.
    for (const char* statement : { "CREATE ROLE clerk LOGIN", "CREATE DATABASE personnel OWNER clerk" }) {
        QSqlDatabase db = *PostgresDatabase::connect(admin);
        QVERIFY(QSqlQuery(db).exec(statement));
        const QString name = db.connectionName();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    QString address = QString(admin).replace("postgresql://postgres@/postgres", "postgresql://clerk@/personnel");
    QVERIFY(Schema::createDatabase(address).ok());
    {
        Connection connection;
        QVERIFY(connection.openFile(address).ok());
        QSqlQuery query(connection.database());
        QVERIFY(query.exec("INSERT INTO mang (\"员工编号\", \"姓名\") VALUES ('A1', '张三')"));
        QVERIFY(query.exec("INSERT INTO gz (\"员工编号\", \"底薪\") VALUES ('A1', 1000)"));
        QVERIFY(query.exec("INSERT INTO zgjl (\"员工编号\", \"培训内容\") VALUES ('A1', '安全')"));
    }
    Connection::closeKept();

    QList<QProcess*> clerks;
    for (int c = 0; c < kClerks; ++c) {
        auto* clerk = new QProcess(this);
        clerk->setStandardErrorFile(QProcess::nullDevice()); // the offscreen platform's notices
        clerk->start(QCoreApplication::applicationFilePath(), { "--clerk", address });
        clerks << clerk;
    }
    QStringList reports;
    for (QProcess* clerk : clerks) {
        while (!clerk->canReadLine() && clerk->state() != QProcess::NotRunning)
            clerk->waitForReadyRead(120000);
        reports << QString::fromUtf8(clerk->readLine()).trimmed();
    }
    const int connections = clientConnections(admin, "clerk");
    for (QProcess* clerk : clerks)
        clerk->write("close\n");
    for (QProcess* clerk : clerks) {
        QVERIFY2(clerk->waitForFinished(120000), "a clerk did not finish");
        QCOMPARE(clerk->exitCode(), 0);
    }
    const QString expected = QStringLiteral("OPEN screens 10 views ");
    for (const QString& report : reports) {
        QVERIFY2(report.startsWith(expected) && report.contains(" unopened 0 told") && report.endsWith("told"),
            qPrintable(report));
    }
    QVERIFY2(
        connections > 0 && connections <= kClerks * kConnectionsPerClerk, qPrintable(QString::number(connections)));
    qInfo("clerks %d, screens each 10, %s, server connections of the clerks %d", kClerks,
        qPrintable(reports.first().section(' ', 3, 4)), connections);
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--clerk") == 0)
        return runClerk(QString::fromUtf8(argv[2]));
    TestClerkScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_clerkscreens.moc"
