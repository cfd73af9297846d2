// Twenty clerks at once against one server database, each a process of its own working through
// the bound views: every store reported as done is in the database, the shared row never holds a
// mix of two clerks' edits, a conflicting store is refused with the record named, and the totals
// add up. Bounded in operations, not in time.
#include "BoundView.h"
#include "Connection.h"
#include "DatabaseLocation.h"
#include "OwnServer.h"
#include "Schema.h"
#include "TestDatabase.h"

#include <QProcess>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

namespace {

const int kClerks = 20;
const int kRounds = 5; // each: add an employee, change the shared row, add a wage row

// One clerk's work; every outcome is one line on standard output.
// A new row of the table for the employee with one more column filled, stored as a clerk would.
Status addRecord(const QString& table, const QString& number, const QString& column, const QString& value)
{
    BoundView view;
    view.setRecordSource(table);
    Status s = view.refresh();
    if (s)
        s = view.addNew();
    if (s)
        s = view.setCurrentText("员工编号", number);
    if (s)
        s = view.setCurrentText(column, value);
    if (s)
        s = view.update();
    return s;
}

int runClerk(int clerk)
{
    QTextStream out(stdout);
    const auto say = [&out](const QString& line) { out << line << '\n' << Qt::flush; };
    for (int round = 0; round < kRounds; ++round) {
        const QString number = QStringLiteral("C%1-%2").arg(clerk).arg(round);
        {
            const Status s = addRecord("mang", number, "姓名", QStringLiteral("clerk%1").arg(clerk));
            say((s ? "ADDED " : "FAILED ") + number + ' ' + s.description().simplified());
        }
        {
            BoundView view;
            view.setRecordSource("select * from mang where 员工编号 = ?", { "SHARED" });
            Status s = view.refresh();
            const QString mark = QStringLiteral("clerk%1-%2").arg(clerk).arg(round);
            if (s)
                s = view.setCurrentText("姓名", mark);
            if (s)
                s = view.setCurrentText("备注", mark);
            QThread::msleep(5); // another clerk's store may come between reading and storing
            if (s)
                s = view.update();
            if (s)
                say("SHARED " + mark);
            else if (s.description().contains("员工编号为“SHARED”") && view.currentText("姓名") == mark)
                say("CONFLICT " + mark);
            else
                say("FAILED shared " + s.description().simplified());
        }
        {
            const Status s = addRecord("gz", number, "底薪", QString::number(1000 + clerk));
            say((s ? "WAGE " : "FAILED wage ") + number + ' ' + s.description().simplified());
        }
    }
    {
        const QString number = QStringLiteral("C%1-0").arg(clerk);
        BoundView view;
        view.setRecordSource("select * from mang where 员工编号 = ?", { number });
        Status s = view.refresh();
        if (s)
            s = view.deleteCurrent();
        say((s ? "DELETED " : "FAILED delete ") + number + ' ' + s.description().simplified());
    }
    return 0;
}

} // namespace

class TestClerkLoad : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void twentyClerksLoseNothing();
    void serverStoppedInTheMiddleOfAStore();
};

void TestClerkLoad::twentyClerksLoseNothing()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    if (!db.onServer())
        QSKIP("several clerks at once is what the server is for");
    db.addEmployee("SHARED", "起初");

    QList<QProcess*> clerks;
    for (int c = 0; c < kClerks; ++c) {
        auto* clerk = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PERSONNEL_CLERK_DATABASE", db.path());
        clerk->setProcessEnvironment(env);
        clerk->start(QCoreApplication::applicationFilePath(), { "--clerk", QString::number(c) });
        clerks << clerk;
    }
    QStringList lines;
    for (QProcess* clerk : clerks) {
        QVERIFY2(clerk->waitForFinished(120000), "a clerk did not finish");
        QCOMPARE(clerk->exitCode(), 0);
        lines += QString::fromUtf8(clerk->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }
    const auto count = [&lines](const QString& prefix) {
        return int(std::count_if(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(prefix); }));
    };
    const QStringList failed = lines.filter(QRegularExpression("^FAILED"));
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join('\n')));
    const int added = count("ADDED "), shared = count("SHARED "), conflicts = count("CONFLICT "),
              wages = count("WAGE "), deleted = count("DELETED ");
    QCOMPARE(added, kClerks * kRounds);
    QCOMPARE(shared + conflicts, kClerks * kRounds);
    QCOMPARE(deleted, kClerks);
    // Every store reported done is there; the totals add up.
    for (const QString& line : lines.filter(QRegularExpression("^ADDED "))) {
        const QString number = line.section(' ', 1, 1);
        const int expected = number.endsWith("-0") ? 0 : 1;
        QCOMPARE(db.scalar("SELECT count(*) FROM mang WHERE \"员工编号\" = ?", { number }).toInt(), expected);
    }
    QCOMPARE(db.scalar("SELECT count(*) FROM mang").toInt(), 1 + added - deleted);
    QCOMPARE(db.scalar("SELECT count(*) FROM gz").toInt(), wages);
    // The shared row holds one clerk's store whole, and one that was reported done.
    const QList<QVariantList> row = db.rows("SELECT \"姓名\", \"备注\" FROM mang WHERE \"员工编号\" = 'SHARED'");
    QCOMPARE(row.size(), 1);
    QCOMPARE(row[0][0].toString(), row[0][1].toString());
    QVERIFY(lines.contains("SHARED " + row[0][0].toString()));
    qInfo("clerks %d, operations %d, stores of the shared row refused as conflicts %d, lost 0", kClerks,
        int(lines.size()), conflicts);
}

// The server stops between reading and storing: the clerk is told, the typing stays, and the
// next store after the server is back succeeds.
void TestClerkLoad::serverStoppedInTheMiddleOfAStore()
{
    if (TestDatabase::testServer().isEmpty())
        QSKIP("about the server only");
    OwnServer server;
    QVERIFY(server.started());
    const QString address = server.address();
    QVERIFY(Schema::createDatabase(address).ok());
    const QString before = DatabaseLocation::server();
    DatabaseLocation::setServer(address);
    {
        BoundView view;
        view.setRecordSource("mang");
        QVERIFY(view.refresh().ok());
        QVERIFY(view.addNew().ok());
        QVERIFY(view.setCurrentText("员工编号", "S1").ok());
        QVERIFY(view.update().ok());
        QVERIFY(view.setCurrentText("姓名", "停机时输入").ok());

        QVERIFY(server.script("halt"));
        const Status stored = view.update();
        QVERIFY(!stored.ok());
        QVERIFY2(stored.description().contains("与数据库服务器的连接已断开"), qPrintable(stored.description()));
        QCOMPARE(view.currentText("姓名"), QString("停机时输入"));
        QVERIFY(view.isCurrentDirty());

        QVERIFY(server.script("resume"));
        QVERIFY(view.update().ok());
        QVERIFY(!view.isCurrentDirty());
    }
    Connection check;
    QVERIFY(check.openFile(address).ok());
    QSqlQuery query(check.database());
    QVERIFY(query.exec("SELECT \"姓名\" FROM mang WHERE \"员工编号\" = 'S1'") && query.next());
    QCOMPARE(query.value(0).toString(), QString("停机时输入"));
    query.finish();
    check.close();
    DatabaseLocation::setServer(before);
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--clerk") == 0) {
        DatabaseLocation::setServer(qEnvironmentVariable("PERSONNEL_CLERK_DATABASE"));
        return runClerk(QByteArray(argv[2]).toInt());
    }
    TestClerkLoad test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_clerkload.moc"
