// No password and no hash is ever printed, logged, shown, announced to a screen reader, kept in
// the settings or on a command line, or left anywhere in the database file but the pass column.
#include "Form10.h"
#include "Form12.h"
#include "FrmMain.h"
#include "MessageRecorder.h"
#include "PasswordRecord.h"
#include "Program.h"
#include "ProgramRun.h"
#include "ScreenRegistry.h"
#include "Settings.h"
#include "TestDatabase.h"
#include "TextBox.h"
#include "Typing.h"

#include <QAccessible>
#include <QDirIterator>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QtTest>

namespace {

// Filled by keepMessage while that handler is installed. login and accountsScreen empty it first,
// so each looks only at messages logged during its own run.
QStringList g_log;

void keepMessage(QtMsgType, const QMessageLogContext&, const QString& message) { g_log << message; }

// The callers put each accepted password in input, ended by a newline, and compare the returned
// number with 0 for success and 1 for a refusal.
int runTool(const QStringList& arguments, const QByteArray& input, QByteArray* out)
{
    return runProgram(ADMIN_TOOL_PATH, arguments, input, out);
}

// Everything a window shows or announces: titles, texts, accessible names and values, tips.
QStringList everythingShown()
{
    // Hidden windows count too, since topLevelWidgets lists them whether or not they are visible.
    QStringList shown;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        QList<QWidget*> widgets = top->findChildren<QWidget*>();
        // findChildren leaves out the widget it is called on, so the window itself is put in
        // front; its title would otherwise be missed.
        widgets.prepend(top);
        for (QWidget* w : widgets) {
            shown << w->windowTitle() << w->accessibleName() << w->accessibleDescription() << w->toolTip()
                  << w->statusTip() << w->whatsThis();
            if (auto* label = qobject_cast<QLabel*>(w))
                shown << label->text();
            // text() returns the real characters even when the box masks them, so only boxes in
            // Normal mode are read. Without this test the password typed into a masked box would
            // count as shown.
            if (auto* box = qobject_cast<QLineEdit*>(w); box && box->echoMode() == QLineEdit::Normal)
                shown << box->text();
            // Cells are read from the model, so rows scrolled out of view are covered as well.
            // Hidden columns are skipped because nobody sees them.
            if (auto* table = qobject_cast<QTableView*>(w); table && table->model())
                for (int r = 0; r < table->model()->rowCount(); ++r)
                    for (int c = 0; c < table->model()->columnCount(); ++c)
                        if (!table->isColumnHidden(c))
                            shown << table->model()->index(r, c).data().toString();
            // Asked of every widget, masked boxes included: a box that hides its text on screen
            // but announces it would be caught here. Qt returns null for a widget without an
            // accessible interface.
            if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w))
                shown << a->text(QAccessible::Name) << a->text(QAccessible::Value) << a->text(QAccessible::Description);
        }
    }
    return shown;
}

// Every value of every column of every table, but user.pass.
QStringList everythingStored(TestDatabase& db)
{
    // The table and column names come from the database itself, so a table added later is searched
    // without a change here. Only the exact pair user.pass is left out; a pass column in another
    // table is still searched.
    QStringList values;
    for (const QVariantList& table : db.rows("SELECT name FROM sqlite_master WHERE type = 'table'")) {
        const QString name = table.first().toString();
        for (const QVariantList& column :
            db.rows(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(name))) {
            const QString c = column.first().toString();
            if (name == "user" && c == "pass")
                continue;
            for (const QVariantList& row : db.rows(QStringLiteral("SELECT [%1] FROM [%2]").arg(c, name)))
                values << row.first().toString();
        }
    }
    return values;
}

// Joins the raw bytes of every readable file below the folder, hidden ones and subfolders
// included. Raw bytes matter because SQLite can leave old row contents in unused parts of a file,
// where no SELECT finds them. The result is bytes, so a search text must be converted to UTF-8
// first.
QByteArray filesOf(const QString& folder)
{
    QByteArray all;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            all += file.readAll();
    }
    return all;
}

// Matches substrings, so a secret inside a longer sentence is found. No secret may be empty,
// because every string contains the empty one and the check would fail at once. QVERIFY2 returns
// from this helper at the first hit and marks the test failed; the calling test runs on.
void verifyNowhere(const QStringList& places, const QStringList& secrets, const char* where)
{
    for (const QString& secret : secrets)
        for (const QString& place : places)
            QVERIFY2(!place.contains(secret),
                qPrintable(QStringLiteral("%1 holds a secret: %2").arg(where, place.left(60))));
}

} // namespace

// Qt Test runs the slots in the order declared here, with initTestCase before and cleanupTestCase
// after them. The login tests and the accounts test each build their own TestDatabase, while
// companionTool works in a temporary folder; what they share is g_log.
class TestSecrets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void companionTool();
    void login_data();
    void login();
    void replacedPlainRecordLeavesNoTrace();
    void accountsScreen();
};

void TestSecrets::initTestCase()
{
    // Moves the standard locations to test folders, away from the user's own data.
    QStandardPaths::setTestModeEnabled(true);
    Program::setEndHandlerForTesting([](int) {});
    qInstallMessageHandler(keepMessage);
}

// A null handler brings back Qt's default one, so nothing is appended to g_log after the tests.
void TestSecrets::cleanupTestCase() { qInstallMessageHandler(nullptr); }

// Runs the tool through creating a database, adding a user and changing that user's password,
// collecting all it prints. The first password has Chinese characters, so the searches also cover
// text that is not ASCII.
void TestSecrets::companionTool()
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("mang.mdb");
    const QString password = QStringLiteral("Zq7-秘密-first");
    QByteArray out, all;
    QCOMPARE(runTool({ "create", "--user", "admin", dir.path() }, password.toUtf8() + "\n", &out), 0);
    all += out;
    QCOMPARE(runTool({ "add-user", "--db", path, "clerk" }, "Zq7-second\n", &out), 0);
    all += out;
    QCOMPARE(runTool({ "passwd", "--db", path, "clerk" }, "Zq7-third\n", &out), 0);
    all += out;
    // a password offered on the command line is refused, and not repeated back
    QCOMPARE(runTool({ "passwd", "--db", path, "--password", "Zq7-argument", "clerk" }, {}, &out), 1);
    QVERIFY(!out.contains("Zq7-argument"));
    all += out;

    // A connection name of its own keeps this look into the file apart from the default
    // connection.
    QSqlDatabase check = QSqlDatabase::addDatabase("QSQLITE", "secrets-check");
    check.setDatabaseName(path);
    QVERIFY(check.open());
    QStringList hashes;
    {
        // The inner block destroys the query before the connection is closed and removed.
        QSqlQuery query("SELECT pass FROM [user]", check);
        while (query.next())
            hashes << query.value(0).toString();
    }
    check.close();
    // The handle must let go of the connection first; otherwise removeDatabase warns that it is
    // still in use.
    check = QSqlDatabase();
    QSqlDatabase::removeDatabase("secrets-check");
    // One record each for admin and clerk: passwd changed clerk's record and added none.
    QCOMPARE(hashes.size(), 2);
    const QStringList secrets = QStringList { password, "Zq7-second", "Zq7-third" } + hashes;
    verifyNowhere({ QString::fromUtf8(all) }, secrets, "the tool's output");
    verifyNowhere(g_log, secrets, "the log");
    // Only the plain passwords are searched for here, since the hashes belong in the file.
    // "Zq7-second" must be absent although it was clerk's password for a while.
    const QByteArray file = filesOf(dir.path());
    for (const QString& plain : { password, QStringLiteral("Zq7-second"), QStringLiteral("Zq7-third") })
        QVERIFY2(!file.contains(plain.toUtf8()), "a password in the database file");
}

// Both outcomes are covered, because a refusal with its message could leak as easily as a success.
void TestSecrets::login_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("right password") << "Zq7-right";
    QTest::newRow("wrong password") << "Zq7-wrong";
}

void TestSecrets::login()
{
    QFETCH(QString, typed);
    TestDatabase db;
    const QString record = QString(PasswordRecord::hash("Zq7-right"));
    QVERIFY(db.exec("INSERT INTO [user] (user, pass) VALUES ('clerk', ?)", { record }));
    g_log.clear();
    MessageRecorder messages;
    auto* login = new Form12;
    login->setAttribute(Qt::WA_DeleteOnClose);
    login->show();
    login->Text1->setText("clerk");
    login->Text2->setFocus();
    typeText(login->Text2, typed);
    // section('$', -1) takes what follows the last '$', so "a$b$c" gives "c". This catches that
    // last part being printed without the rest of the record.
    const QStringList secrets { typed, record, record.section('$', -1) };
    verifyNowhere(everythingShown(), secrets, "a window before the check");
    QTest::mouseClick(login->Command1, Qt::LeftButton);
    // A window with WA_DeleteOnClose is deleted by a posted event, and no event loop runs here to
    // deliver it. After this line login may be gone and must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(bool(ScreenRegistry::find<FrmMain>()), typed == "Zq7-right");

    QStringList said;
    for (const Messages::Shown& m : messages.shown)
        said << m.text << m.title;
    verifyNowhere(said, secrets, "a message box");
    verifyNowhere(everythingShown(), secrets, "a window after the check");
    verifyNowhere(g_log, secrets, "the log");
    verifyNowhere(everythingStored(db), secrets, "a column other than pass");
    QSettings settings;
    // Writes pending changes out, so the file read below is current. If no settings file can be
    // opened, there is nothing to search.
    settings.sync();
    QFile settingsFile(settings.fileName());
    if (settingsFile.open(QIODevice::ReadOnly))
        verifyNowhere({ QString::fromUtf8(settingsFile.readAll()) }, secrets, "the settings file");
    verifyNowhere(QCoreApplication::arguments(), secrets, "the command line");
    closeAllWindows();
}

// A plain record replaced by its hash at the login: the old text is gone from the file too.
void TestSecrets::replacedPlainRecordLeavesNoTrace()
{
    TestDatabase db;
    QVERIFY(db.exec("INSERT INTO [user] (user, pass) VALUES ('clerk', 'Zq7-plain-old')"));
    MessageRecorder messages;
    auto* login = new Form12;
    login->setAttribute(Qt::WA_DeleteOnClose);
    login->Text1->setText("clerk");
    login->Text2->setText("Zq7-plain-old");
    QTest::mouseClick(login->Command1, Qt::LeftButton);
    // Proves that the login succeeded; the replacement checked next happens at a login.
    QVERIFY(ScreenRegistry::find<FrmMain>());
    QVERIFY(PasswordRecord::isHash(db.scalar("SELECT pass FROM [user]").toString()));
    // Windows close before the files are read, while db still exists to name its folder.
    closeAllWindows();
    QVERIFY2(!filesOf(db.folder()).contains("Zq7-plain-old"), "the old plain-text password is still in the file");
}

// A password set on the accounts screen: hashed into pass, shown and logged nowhere.
void TestSecrets::accountsScreen()
{
    TestDatabase db;
    QVERIFY(db.exec("INSERT INTO [user] (user, pass) VALUES ('clerk', 'Zq7-old')"));
    g_log.clear();
    MessageRecorder messages;
    Form10::showScreen();
    auto* screen = ScreenRegistry::find<Form10>();
    QVERIFY(screen);
    auto* box = screen->findChild<TextBox*>("Text1");
    QVERIFY(box);
    box->setFocus();
    typeText(box, "Zq7-admin");
    QTest::keyClick(box, Qt::Key_Return);
    // The table holds one account, so no WHERE is needed. The record is read after Return has
    // stored it, as it is itself one of the secrets below.
    const QString record = db.scalar("SELECT pass FROM [user]").toString();
    QVERIFY(PasswordRecord::matches(record, "Zq7-admin"));
    const QStringList secrets { "Zq7-admin", "Zq7-old", record, record.section('$', -1) };
    QStringList said;
    for (const Messages::Shown& m : messages.shown)
        said << m.text;
    verifyNowhere(said, secrets, "a message box");
    verifyNowhere(everythingShown(), secrets, "a window");
    verifyNowhere(g_log, secrets, "the log");
    verifyNowhere(everythingStored(db), secrets, "a column other than pass");
    closeAllWindows();
    QVERIFY2(!filesOf(db.folder()).contains("Zq7-old"), "the old plain-text password is still in the file");
}

QTEST_MAIN(TestSecrets)
#include "tst_secrets.moc"
