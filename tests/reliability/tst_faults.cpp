// The fault table: what a clerk reads when the database file is not what it should be, through
// the login check and through a store, and that nothing was created or changed by trying.
#include "BoundView.h"
#include "FaultyDisk.h"
#include "Form12.h"
#include "FrmMain.h"
#include "LockWait.h"
#include "MessageRecorder.h"
#include "PasswordRecord.h"
#include "Program.h"
#include "ScreenRegistry.h"
#include "TestDatabase.h"
#include "TextBox.h"
#include "Typing.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <sqlite3.h>

#include <sys/stat.h>

enum class Fault {
    Missing,
    Directory,
    Fifo,
    ReadOnlyFile,
    ReadOnlyFolder,
    TruncatedAt1KiB,
    TruncatedAtHalf,
    RandomBytes,
    Empty,
    OldAccessFile,
    OtherSchema,
    UserWithoutPass,
    Locked,
    FullDisk,
};
Q_DECLARE_METATYPE(Fault)

namespace {

// A fault that strikes a running program: the store's view is open before it happens. (A file
// made read-only later stays writable through the descriptor already open, as on any system.)
bool strikesWhileOpen(Fault fault)
{
    return fault == Fault::ReadOnlyFolder || fault == Fault::Locked || fault == Fault::FullDisk;
}

// Every entry of the folder with its kind, size, mode and content: "nothing created or changed".
// withTimes false: the contents only (a rollback rewrites pages with what they held).
QStringList snapshot(const QString& folder, bool withTimes = true)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat info;
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            continue;
        QString entry = QStringLiteral("%1 %2 %3 %4")
                            .arg(it.fileName())
                            .arg(info.st_mode, 0, 8)
                            .arg(info.st_size)
                            .arg(withTimes ? info.st_mtim.tv_nsec : 0);
        if (S_ISREG(info.st_mode)) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                entry += ' ' + QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
        }
        entries << entry;
    }
    entries.sort();
    return entries;
}

// SQLite's own English words for any of its result codes, where a message holds them.
QString engineWords(const QString& message)
{
    for (int code = 1; code <= SQLITE_WARNING; ++code)
        if (const QString words = QString::fromUtf8(sqlite3_errstr(code)); message.contains(words))
            return words;
    return {};
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class TestFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void login_data();
    void login();
    void store_data();
    void store();
    void plainRecordThatCannotBeReplaced_data();
    void plainRecordThatCannotBeReplaced();
    void commitFailuresAreDescribed_data();
    void commitFailuresAreDescribed();

private:
    void addRows(); // the fault table, for both paths
    void prepare(TestDatabase& db);
    void inflict(Fault fault, TestDatabase& db);

    QString m_hash;
    int m_ended = -1;
    QSqlDatabase m_locker;
};

void TestFaults::initTestCase()
{
    FaultyDisk::honourPermissions();
    LockWait::setLimit(std::chrono::milliseconds(250)); // the locks here are held until the test ends them
    FaultyDisk::setFull(FaultyDisk::Full::No);
    Program::setEndHandlerForTesting([this](int code) { m_ended = code; });
    m_hash = PasswordRecord::hash("pw");
    QVERIFY(!m_hash.isEmpty());
}

void TestFaults::cleanup()
{
    closeAllWindows();
    FaultyDisk::setFull(FaultyDisk::Full::No);
    if (m_locker.isValid()) {
        const QString name = m_locker.connectionName();
        m_locker.close();
        m_locker = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    m_ended = -1;
}

// One row per fault: what the login says (empty: it lets the clerk in) and whether the program
// ends, and what a store says. A new kind of fault is one more line here.
void TestFaults::addRows()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("loginSays");
    QTest::addColumn<bool>("loginEnds");
    QTest::addColumn<QString>("storeSays");
    QTest::newRow("missing") << Fault::Missing << "找不到数据库文件" << true << "找不到数据库文件";
    QTest::newRow("directory") << Fault::Directory << "是一个文件夹" << true << "是一个文件夹";
    QTest::newRow("fifo") << Fault::Fifo << "不是普通文件" << true << "不是普通文件";
    QTest::newRow("read-only file") << Fault::ReadOnlyFile << "" << false << "写这个文件的权限";
    QTest::newRow("read-only folder") << Fault::ReadOnlyFolder << "" << false << "写这个文件夹的权限";
    QTest::newRow("truncated at 1 KiB") << Fault::TruncatedAt1KiB << "不完整" << true << "不完整";
    QTest::newRow("truncated at half") << Fault::TruncatedAtHalf << "不完整" << true << "不完整";
    QTest::newRow("random bytes") << Fault::RandomBytes << "不是本程序的数据库文件" << true << "不是本程序的数据库文件";
    QTest::newRow("empty") << Fault::Empty << "是空的" << true << "是空的";
    QTest::newRow("old Access file") << Fault::OldAccessFile << "personnel-admin import-jet" << true << "旧版 Access";
    QTest::newRow("other schema") << Fault::OtherSchema << "缺少本程序的表" << true << "缺少本程序的表";
    QTest::newRow("user without pass") << Fault::UserWithoutPass << "缺少列：pass" << true << "缺少列：pass";
    QTest::newRow("locked") << Fault::Locked << "正被另一个程序使用" << true << "正被另一个程序使用";
    QTest::newRow("full disk") << Fault::FullDisk << "" << false << "磁盘已满";
}

void TestFaults::prepare(TestDatabase& db)
{
    QVERIFY(db.isValid());
    QVERIFY(db.exec("INSERT INTO [user] (user, pass) VALUES ('clerk', ?)", { m_hash }));
    // enough rows for the file to span many pages, so that half of it is a real cut
    for (int i = 0; i < 200; ++i)
        db.addEmployee(QStringLiteral("E%1").arg(i), QString(40, QChar(0x5F20)));
}

void TestFaults::inflict(Fault fault, TestDatabase& db)
{
    const QString path = db.path();
    const QByteArray encoded = QFile::encodeName(path);
    QFile file(path);
    switch (fault) {
    case Fault::Missing:
        QVERIFY(QFile::remove(path));
        break;
    case Fault::Directory:
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkdir(path));
        break;
    case Fault::Fifo:
        QVERIFY(QFile::remove(path));
        QCOMPARE(::mkfifo(encoded.constData(), 0600), 0);
        break;
    case Fault::ReadOnlyFile:
        QCOMPARE(::chmod(encoded.constData(), 0444), 0);
        break;
    case Fault::ReadOnlyFolder:
        QCOMPARE(::chmod(QFile::encodeName(db.folder()).constData(), 0555), 0);
        break;
    case Fault::TruncatedAt1KiB:
        QVERIFY(file.resize(1024));
        break;
    case Fault::TruncatedAtHalf:
        QVERIFY(file.size() > 8 * 4096);
        QVERIFY(file.resize(file.size() / 2));
        break;
    case Fault::RandomBytes: {
        QByteArray bytes(8192, '\0');
        QRandomGenerator random(12);
        for (char& c : bytes)
            c = char(random.bounded(256));
        writeFile(path, bytes);
        break;
    }
    case Fault::Empty:
        writeFile(path, {});
        break;
    case Fault::OldAccessFile: {
        QFile fixture(QFINDTESTDATA("fixtures/jet-header.mdb"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        writeFile(path, fixture.readAll());
        break;
    }
    case Fault::OtherSchema: {
        QVERIFY(QFile::remove(path));
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other-schema");
        other.setDatabaseName(path);
        QVERIFY(other.open());
        QVERIFY(QSqlQuery(other).exec("CREATE TABLE staff (name TEXT, pass TEXT)"));
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase("other-schema");
        break;
    }
    case Fault::UserWithoutPass:
        QVERIFY(db.exec("ALTER TABLE [user] DROP COLUMN pass"));
        break;
    case Fault::Locked:
        m_locker = QSqlDatabase::addDatabase("QSQLITE", "locker");
        m_locker.setDatabaseName(path);
        QVERIFY(m_locker.open());
        QVERIFY(QSqlQuery(m_locker).exec("BEGIN EXCLUSIVE"));
        QVERIFY(QSqlQuery(m_locker).exec("UPDATE [user] SET user = user"));
        break;
    case Fault::FullDisk:
        FaultyDisk::setFull(FaultyDisk::Full::Everything);
        break;
    }
}

void TestFaults::login_data() { addRows(); }

void TestFaults::login()
{
    QFETCH(Fault, fault);
    QFETCH(QString, loginSays);
    QFETCH(bool, loginEnds);
    TestDatabase db;
    prepare(db);
    inflict(fault, db);
    const QStringList before = snapshot(db.folder());

    MessageRecorder messages;
    auto* login = new Form12;
    login->setAttribute(Qt::WA_DeleteOnClose);
    login->show();
    login->Text1->setText("clerk");
    login->Text2->setText("pw");
    QTest::mouseClick(login->Command1, Qt::LeftButton);

    if (loginSays.isEmpty()) {
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.lastText()));
        QVERIFY(ScreenRegistry::find<FrmMain>());
    } else {
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY2(messages.lastText().contains(loginSays), qPrintable(messages.lastText()));
        QVERIFY2(messages.lastText().contains("mang.mdb"), qPrintable(messages.lastText()));
        QCOMPARE(engineWords(messages.lastText()), QString());
        QVERIFY(!ScreenRegistry::find<FrmMain>());
    }
    QCOMPARE(m_ended, loginEnds ? 1 : -1);
    FaultyDisk::setFull(FaultyDisk::Full::No);
    QCOMPARE(snapshot(db.folder()), before);
    ::chmod(QFile::encodeName(db.folder()).constData(), 0700);
}

void TestFaults::store_data() { addRows(); }

void TestFaults::store()
{
    QFETCH(Fault, fault);
    QFETCH(QString, storeSays);
    TestDatabase db;
    prepare(db);
    if (!strikesWhileOpen(fault))
        inflict(fault, db);

    BoundView view;
    view.setRecordSource("mang");
    Status status = view.refresh();
    if (status) {
        QVERIFY(view.addNew());
        QVERIFY(view.setCurrentText("员工编号", "N1"));
        QVERIFY(view.setCurrentText("姓名", "新来的"));
        if (strikesWhileOpen(fault))
            inflict(fault, db);
        const QStringList before = snapshot(db.folder());
        status = view.update();
        FaultyDisk::setFull(FaultyDisk::Full::No);
        QCOMPARE(snapshot(db.folder()), before);
        // the clerk's typing is kept for another try
        QVERIFY(view.isCurrentDirty());
        QCOMPARE(view.currentText("姓名"), QString("新来的"));
    }
    QVERIFY(!status.ok());
    QVERIFY2(status.description().contains(storeSays), qPrintable(status.description()));
    QCOMPARE(engineWords(status.description()), QString());
    ::chmod(QFile::encodeName(db.folder()).constData(), 0700);
    ::chmod(QFile::encodeName(db.path()).constData(), 0600);
    if (fault == Fault::ReadOnlyFile || fault == Fault::FullDisk || fault == Fault::ReadOnlyFolder)
        QCOMPARE(db.scalar("SELECT count(*) FROM mang WHERE [员工编号] = 'N1'").toInt(), 0);
}

// The clerk gets in with the old plain-text record, and is told once why it is still plain.
void TestFaults::plainRecordThatCannotBeReplaced_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("why");
    QTest::newRow("read-only file") << Fault::ReadOnlyFile << "写这个文件的权限";
    QTest::newRow("read-only folder") << Fault::ReadOnlyFolder << "写这个文件夹的权限";
    QTest::newRow("full disk") << Fault::FullDisk << "磁盘已满";
}

void TestFaults::plainRecordThatCannotBeReplaced()
{
    QFETCH(Fault, fault);
    QFETCH(QString, why);
    TestDatabase db;
    QVERIFY(db.exec("INSERT INTO [user] (user, pass) VALUES ('clerk', 'pw')"));
    inflict(fault, db);
    MessageRecorder messages;
    auto* login = new Form12;
    login->setAttribute(Qt::WA_DeleteOnClose);
    login->Text1->setText("clerk");
    login->Text2->setText("pw");
    QTest::mouseClick(login->Command1, Qt::LeftButton);
    FaultyDisk::setFull(FaultyDisk::Full::No);
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY2(
        messages.lastText().contains("明文") && messages.lastText().contains(why), qPrintable(messages.lastText()));
    QVERIFY(!messages.lastText().contains("pw"));
    QVERIFY(ScreenRegistry::find<FrmMain>());
    QCOMPARE(m_ended, -1);
    QCOMPARE(db.scalar("SELECT pass FROM [user]").toString(), QString("pw"));
    ::chmod(QFile::encodeName(db.folder()).constData(), 0700);
}

// A failure that surfaces only at COMMIT reads like the same failure of a statement.
void TestFaults::commitFailuresAreDescribed_data()
{
    QTest::addColumn<bool>("full");
    QTest::addColumn<QString>("says");
    QTest::newRow("disk full at commit") << true << "磁盘已满";
    QTest::newRow("reader holds the file at commit") << false << "正被另一个程序使用";
}

void TestFaults::commitFailuresAreDescribed()
{
    QFETCH(bool, full);
    QFETCH(QString, says);
    TestDatabase db;
    prepare(db);
    BoundView view;
    view.setRecordSource("mang");
    QVERIFY(view.refresh());
    QVERIFY(view.moveFirst());
    QVERIFY(view.setCurrentText("姓名", "改过的"));
    const QStringList before = snapshot(db.folder(), false);
    QSqlQuery reading;
    if (full) {
        FaultyDisk::setFull(FaultyDisk::Full::DatabaseFile);
    } else {
        // a reader in the middle of its rows keeps a shared lock that COMMIT must wait for
        m_locker = QSqlDatabase::addDatabase("QSQLITE", "locker");
        m_locker.setDatabaseName(db.path());
        QVERIFY(m_locker.open());
        reading = QSqlQuery(m_locker);
        QVERIFY(reading.exec("SELECT * FROM mang"));
        QVERIFY(reading.next());
    }
    const Status status = view.update();
    FaultyDisk::setFull(FaultyDisk::Full::No);
    reading = QSqlQuery();
    QVERIFY(!status.ok());
    QVERIFY2(status.description().contains(says), qPrintable(status.description()));
    QCOMPARE(engineWords(status.description()), QString());
    QVERIFY(view.isCurrentDirty());
    // The next reader rolls back what a full disk left in the journal; the file is as it was.
    QCOMPARE(db.scalar("SELECT count(*) FROM mang WHERE [姓名] = '改过的'").toInt(), 0);
    QCOMPARE(db.scalar("PRAGMA integrity_check").toString(), QString("ok"));
    QCOMPARE(snapshot(db.folder(), false), before);
}

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
