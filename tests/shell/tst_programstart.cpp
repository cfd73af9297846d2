// The two programs as a clerk starts them from a shell: --help and --version under any locale, and
// the folder the program works in, wherever it was started from.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestProgramStart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answersOnTheTerminal_data();
    void answersOnTheTerminal();
    void worksInItsOwnFolder();
};

namespace {

// The environment of a shell with LANG set to locale (LC_ALL and LANGUAGE unset) and no display.
QProcessEnvironment shellUnder(const QString& locale)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("LC_ALL"));
    environment.remove(QStringLiteral("LANGUAGE"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.remove(QStringLiteral("QT_LOGGING_RULES"));
    if (locale.isEmpty())
        environment.remove(QStringLiteral("LANG"));
    else
        environment.insert(QStringLiteral("LANG"), locale);
    return environment;
}

} // namespace

void TestProgramStart::answersOnTheTerminal_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("begins"); // what standard output and error, in that order, begin with

    const QString program = QStringLiteral(PROGRAM_PATH);
    const QString tool = QStringLiteral(ADMIN_TOOL_PATH);
    const QString version = QStringLiteral(PROJECT_VERSION);
    QTest::newRow("program --version") << program << QStringList { "--version" } << "C.UTF-8" << 0
                                       << "personnel " + version + "\n";
    QTest::newRow("tool --version") << tool << QStringList { "--version" } << "C.UTF-8" << 0
                                    << "personnel-admin " + version + "\n";
    for (const QString& locale : { QStringLiteral("C.UTF-8"), QStringLiteral("en_US.UTF-8"), QString() }) {
        const QByteArray under = (locale.isEmpty() ? QStringLiteral("no LANG") : locale).toUtf8();
        QTest::newRow("program --help, " + under) << program << QStringList { "--help" } << locale << 0
                                                  << "用法：personnel [--help | --version]\n事业单位人事管理系统";
        QTest::newRow("program -h, " + under)
            << program << QStringList { "-h" } << locale << 0 << "用法：personnel [--help | --version]\n";
        QTest::newRow("tool --help, " + under)
            << tool << QStringList { "--help" } << locale << 0 << "用法 / Usage:\n  personnel-admin create";
        QTest::newRow("tool on a missing database, " + under)
            << tool << QStringList { "add-user", "--db", "/nonexistent/mang.mdb", "clerk" } << locale << 2
            << "找不到数据库文件";
    }
}

void TestProgramStart::answersOnTheTerminal()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, locale);
    QFETCH(int, exitCode);
    QFETCH(QString, begins);

    QProcess process;
    process.setProcessEnvironment(shellUnder(locale));
    process.start(program, arguments);
    QVERIFY(process.waitForStarted());
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(60000));
    const QString said = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(said.startsWith(begins), qPrintable(said));
    QCOMPARE(process.exitCode(), exitCode);
}

// Started from another folder, the program makes its own folder the working directory (the
// relative database name the screens use is then the file the listings and backup use), and the
// terminal it was started from reads nothing of Qt's.
void TestProgramStart::worksInItsOwnFolder()
{
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString folder = QFileInfo(QStringLiteral(PROGRAM_PATH)).canonicalPath();
    QProcess process;
    process.setProcessEnvironment(shellUnder(QStringLiteral("C.UTF-8")));
    process.setWorkingDirectory(elsewhere.path());
    process.start(QStringLiteral(PROGRAM_PATH), QStringList {});
    QVERIFY(process.waitForStarted());
    const QString cwd = QStringLiteral("/proc/%1/cwd").arg(process.processId());
    QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(cwd).canonicalFilePath(), folder, 30000);
    QTest::qWait(500); // the login window or its message is on the screen by now
    QCOMPARE(process.state(), QProcess::Running);
    process.kill();
    QVERIFY(process.waitForFinished());
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError()), QString());
}

QTEST_GUILESS_MAIN(TestProgramStart)
#include "tst_programstart.moc"
