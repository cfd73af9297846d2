// The crash test: a writer storing through the bound views is killed with SIGKILL at random
// moments; after every kill the file is whole and holds every acknowledged store, no batch is
// half there and no row appears that nobody stored. PERSONNEL_CRASH_KILLS sets the number of
// kills (20 by default; bench/run.sh uses 200).
#include "TestDatabase.h"

#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <csignal>

// Plays the parent of the crash writer: it starts one per round, kills it, and compares the lines
// it printed with the rows in the file.
class TestCrash : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedWriterLosesNothingAcknowledged();
};

void TestCrash::killedWriterLosesNothingAcknowledged()
{
    const int kills = qEnvironmentVariableIntValue("PERSONNEL_CRASH_KILLS") > 0
        ? qEnvironmentVariableIntValue("PERSONNEL_CRASH_KILLS")
        : 20;
    // The printed seed repeats the delays and the writers' seeds, but not the exact point a kill
    // hits.
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("seed %u, %d kills", seed, kills);
    QRandomGenerator random(seed);

    TestDatabase db;
    QVERIFY(db.isValid());
    // The batch rows go in first: the writer puts its remarks in view rows 0 to 4 and renames only
    // from row 5 on.
    for (int i = 0; i < 5; ++i)
        QVERIFY(db.exec("INSERT INTO mang ([员工编号], [备注]) VALUES (?, 'b0')", { QStringLiteral("B%1").arg(i) }));

    QHash<QString, QString> names; // acknowledged: key → name
    // Like names, this lives across rounds, so each kill is also checked against what earlier
    // rounds stored.
    QString batch = "b0";
    int acknowledged = 0;
    for (int round = 0; round < kills; ++round) {
        QProcess writer;
        writer.setWorkingDirectory(db.folder());
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The round number is part of each tag, which keeps keys unique across writers: n = 6 in
        // round 3 inserts K3_6.
        writer.start(CRASH_WRITER_PATH, { QString::number(round), QString::number(random.generate()) });
        QVERIFY(writer.waitForStarted());
        // Waits for READY without consuming it, so that the 5 to 59 ms delay falls in the store
        // loop and not in start-up.
        while (!writer.canReadLine())
            QVERIFY2(writer.waitForReadyRead(30000), "the writer did not start");
        QTest::qSleep(int(random.bounded(5, 60)));
        ::kill(pid_t(writer.processId()), SIGKILL);
        QVERIFY(writer.waitForFinished(30000));
        // An ordinary exit would mean the writer stopped by itself before the signal.
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

        QStringList lines = QString::fromUtf8(writer.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.takeFirst(), QString("READY"));
        QStringList pending; // the store under way when the kill came, if any
        for (const QString& line : lines) {
            const QStringList parts = line.split(' ');
            QVERIFY2(parts.first() != "E", qPrintable(line));
            if (parts.first() == "?") {
                pending = parts.mid(1);
                continue;
            }
            // An acknowledgement must repeat its announcement: "? U K0_3 u0_4" leaves U, K0_3,
            // u0_4 pending, and "U K0_3 u0_4" clears it. What is still pending after the last line
            // was cut off by the kill.
            QCOMPARE(parts, pending);
            pending.clear();
            ++acknowledged;
            if (parts.first() == "B")
                batch = parts.at(1);
            else
                names[parts.at(1)] = parts.at(2);
        }

        QCOMPARE(db.scalar("PRAGMA integrity_check").toString(), QString("ok"));
        const QList<QVariantList> batchRows
            = db.rows("SELECT [备注] FROM mang WHERE [员工编号] LIKE 'B%' ORDER BY rowid");
        QCOMPARE(batchRows.size(), 5);
        const QString stored = batchRows.first().first().toString();
        for (const QVariantList& row : batchRows)
            QCOMPARE(row.first().toString(), stored); // never half a batch
        // A batch may be committed although its acknowledgement never came. With b0_2 acknowledged
        // and "? B b0_5" pending, both remarks are acceptable, but no third one.
        if (stored != batch) {
            QVERIFY2(pending.size() == 2 && pending.at(0) == "B" && pending.at(1) == stored, qPrintable(stored));
            batch = stored;
        }

        QHash<QString, QString> inFile;
        for (const QVariantList& row : db.rows("SELECT [员工编号], [姓名] FROM mang WHERE [员工编号] LIKE 'K%'"))
            inFile.insert(row.at(0).toString(), row.at(1).toString());
        for (auto it = inFile.cbegin(); it != inFile.cend(); ++it) {
            // Covers an insert and a rename alike. If a pending rename did not reach the file, the
            // row falls through and must still have its acknowledged name.
            const bool byPending = pending.size() == 3 && pending.at(1) == it.key() && pending.at(2) == it.value();
            if (byPending) {
                names[it.key()] = it.value(); // stored, only not yet acknowledged
                continue;
            }
            QVERIFY2(names.contains(it.key()), qPrintable("a row nobody stored: " + it.key()));
            QCOMPARE(it.value(), names.value(it.key()));
        }
        // By now each key in the file is also in names, so equal sizes prove that no acknowledged
        // row is missing.
        QCOMPARE(inFile.size(), names.size());
    }
    qInfo("%d kills, %d acknowledged stores checked, %lld rows", kills, acknowledged, qlonglong(names.size()));
}

QTEST_GUILESS_MAIN(TestCrash)
#include "tst_crash.moc"
