// User accounts: what the screen shows, adding, renaming, passwords, deleting, refused stores.
#include "AccountName.h"
#include "Accounts.h"
#include "BoundView.h"
#include "ConnectionStrings.h"
#include "DataGrid.h"
#include "Form10.h"
#include "GridTyping.h"
#include "MessageRecorder.h"
#include "PasswordRecord.h"
#include "ScreenRegistry.h"
#include "ScreenTest.h"
#include "TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

class TestForm10 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void showsNamesOnlyNeverPasswords();
    void addedAccountLogsIn_data();
    void addedAccountLogsIn();
    void emptyPasswordBoxStoresNothing();
    void keyboardOnlyAccountGetsItsPassword();
    void renameIsStoredByReturn();
    void deleteAtOnce_data();
    void deleteAtOnce();
    void refusedStoresAreToldAndKept();
    void passwordWithoutAccountIsKept();
    void closeBoxStoresThePassword();
    void unstoredPasswordKeepsTheScreenOpen_data();
    void unstoredPasswordKeepsTheScreenOpen();
    void accountChangedElsewhereSaysWhatToDo();
    void nameOfAnotherAccountIsRefused_data();
    void nameOfAnotherAccountIsRefused();
    void nameFollowsTheToolsRule_data();
    void nameFollowsTheToolsRule();

private:
    void open();
    DataGrid* grid() const { return m_form->findChild<DataGrid*>("DataGrid1"); }
    QLineEdit* passwordBox() const { return m_form->findChild<QLineEdit*>("Text1"); }
    BoundView* view() const { return m_form->findChild<BoundView*>("Adodc1"); }
    void click(const char* name) const
    {
        QTest::mouseClick(m_form->findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
    }
    LoginResult login(const QString& name, const QString& password) const
    {
        return checkLogin(ConnectionStrings::kDirect, name, password).valueOr(LoginResult::NoSuchUser);
    }

    ScreenFixture m_fixture;
    QPointer<Form10> m_form;
};

void TestForm10::init() { QVERIFY(m_fixture.start()); }

void TestForm10::cleanup() { m_fixture.finish(); }

void TestForm10::open()
{
    Form10::showScreen();
    m_form = ScreenRegistry::find<Form10>();
    QVERIFY(m_form);
    QVERIFY(activate(m_form));
}

void TestForm10::showsNamesOnlyNeverPasswords()
{
    const QString hash = PasswordRecord::hash("secret1");
    m_fixture.db().exec("INSERT INTO [user] ([user], pass) VALUES ('clerk', ?), ('old', 'plainpw')", { hash });
    open();
    new QAbstractItemModelTester(view(), QAbstractItemModelTester::FailureReportingMode::QtTest, m_form);
    QCOMPARE(m_form->windowTitle(), QString("用户管理"));
    QCOMPARE(m_form->findChild<QLabel*>("Label1")->text(), QString("设定用户"));
    QCOMPARE(passwordBox()->echoMode(), QLineEdit::Password);
    QCOMPARE(passwordBox()->text(), QString());
    QCOMPARE(passwordBox()->accessibleName(), QString("密码"));

    DataGrid* g = grid();
    QCOMPARE(g->model()->rowCount(), 2);
    int shown = 0;
    for (int c = 0; c < g->model()->columnCount(); ++c)
        if (!g->isColumnHidden(c)) {
            ++shown;
            QCOMPARE(g->model()->headerData(c, Qt::Horizontal).toString(), QString("用户名"));
        }
    QCOMPARE(shown, 1);
    // Neither the cells nor what a screen reader or the clipboard could take hold a password.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < g->model()->columnCount(); ++c) {
            const QString cell = g->model()->index(r, c).data().toString();
            QVERIFY(!cell.contains("argon2") && cell != "plainpw");
        }
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(g);
    QVERIFY(table);
    QList<QAccessibleInterface*> pending { table };
    while (!pending.isEmpty()) {
        QAccessibleInterface* item = pending.takeFirst();
        for (QAccessible::Text t : { QAccessible::Name, QAccessible::Value, QAccessible::Description })
            QVERIFY(!item->text(t).contains("argon2") && !item->text(t).contains("plainpw"));
        QVERIFY(item->text(QAccessible::Name) != "pass"); // nor the column the grid does not show
        for (int i = 0; i < item->childCount(); ++i)
            pending << item->child(i);
    }
    for (QWidget* w : m_form->findChildren<QWidget*>()) {
        QVERIFY(!w->accessibleName().contains("argon2"));
        if (auto* label = qobject_cast<QLabel*>(w))
            QVERIFY(!label->text().contains("argon2") && !label->text().contains("plainpw"));
    }
    // The grid holds no password column, so nothing can show or edit it through the grid.
    QCOMPARE(g->model()->columnCount(), 1);
    QCOMPARE(g->viewColumn("pass"), -1);
    const int pass = view()->columnIndex("pass");
    QVERIFY(!(view()->flags(view()->index(0, pass)) & Qt::ItemIsEditable));
}

void TestForm10::addedAccountLogsIn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("byEnter"); // else the box loses the focus

    QTest::newRow("plain, Enter") << "clerk2"
                                  << "pw-2024" << true;
    QTest::newRow("Chinese name, focus leaves") << "张三"
                                                << "密码abc" << false;
    QTest::newRow("quotes and percent") << "o'brien%\"x"
                                        << "a'b\"c%d;--" << true;
    QTest::newRow("long password") << "long" << QString(300, 'x') + "!" << false;
    QTest::newRow("outside GBK") << QString::fromUcs4(U"\U00020000王\U0001F600") << QString::fromUcs4(U"p\U0001F600w")
                                 << true;
}

void TestForm10::addedAccountLogsIn()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(bool, byEnter);
    MessageRecorder rec;
    open();
    click("Command1");
    QCOMPARE(grid()->model()->rowCount(), 1);
    QVERIFY(typeInCell(grid(), 0, "user", name));
    passwordBox()->setFocus();
    typeText(passwordBox(), password);
    QCOMPARE(passwordBox()->displayText(), QString(password.size(), '*'));
    if (byEnter)
        QTest::keyClick(passwordBox(), Qt::Key_Return);
    else
        grid()->setFocus();
    QCOMPARE(passwordBox()->text(), QString());
    QVERIFY2(rec.shown.isEmpty(), qPrintable(rec.lastText()));

    const QList<QVariantList> rows = m_fixture.db().rows("SELECT [user], pass FROM [user]");
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().at(0).toString(), name);
    QVERIFY(PasswordRecord::isHash(rows.first().at(1).toString()));
    QVERIFY(login(name, password) == LoginResult::Accepted);
    QVERIFY(login(name, password + "x") == LoginResult::WrongPassword);
    QVERIFY(view()->index(0, view()->columnIndex("pass")).data().toString().isEmpty());
}

// "添加", the name typed in the new row and Enter, Tab to the password box: the password goes to
// the new account, never to the one the grid showed first.
void TestForm10::keyboardOnlyAccountGetsItsPassword()
{
    const QString adminRecord = PasswordRecord::hash("adminpw");
    m_fixture.db().exec("INSERT INTO [user] ([user], pass) VALUES ('admin', ?)", { adminRecord });
    MessageRecorder rec;
    open();
    click("Command1");
    QCOMPARE(QApplication::focusWidget(), grid());
    QTest::keyClick(grid(), Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && editor != grid());
    QTest::keyClicks(editor, "clerk");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), passwordBox());
    QCOMPARE(view()->currentText("user"), QString("clerk"));
    QTest::keyClicks(passwordBox(), "clerkpw");
    QTest::keyClick(passwordBox(), Qt::Key_Return);
    QVERIFY2(rec.shown.isEmpty(), qPrintable(rec.lastText()));
    QVERIFY(login("clerk", "clerkpw") == LoginResult::Accepted);
    QCOMPARE(m_fixture.db().scalar("SELECT pass FROM [user] WHERE [user] = 'admin'").toString(), adminRecord);
    // On to the buttons without a mouse: Tab from the box reaches "添加".
    QTest::keyClick(passwordBox(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_form->findChild<QPushButton*>("Command1"));
}

void TestForm10::emptyPasswordBoxStoresNothing()
{
    MessageRecorder rec;
    m_fixture.db().exec("INSERT INTO [user] ([user], pass) VALUES ('clerk', 'old')");
    open();
    passwordBox()->setFocus();
    QTest::keyClick(passwordBox(), Qt::Key_Return);
    grid()->setFocus();
    QVERIFY(rec.shown.isEmpty());
    QCOMPARE(m_fixture.db().scalar("SELECT pass FROM [user]").toString(), QString("old"));
    QVERIFY(!view()->isCurrentDirty());
}

void TestForm10::renameIsStoredByReturn()
{
    MessageRecorder rec;
    m_fixture.db().exec("INSERT INTO [user] ([user], pass) VALUES ('clerk', ?)", { PasswordRecord::hash("pw") });
    open();
    QVERIFY(typeInCell(grid(), 0, "user", "王五"));
    click("Command3");
    QVERIFY(rec.shown.isEmpty());
    QVERIFY(ScreenRegistry::isClosed(m_form));
    QCOMPARE(m_fixture.db().scalar("SELECT [user] FROM [user]").toString(), QString("王五"));
    QVERIFY(login("王五", "pw") == LoginResult::Accepted);
}

void TestForm10::deleteAtOnce_data()
{
    QTest::addColumn<int>("accounts");
    QTest::newRow("the chosen account") << 2;
    QTest::newRow("empty table: nothing happens") << 0;
}

void TestForm10::deleteAtOnce()
{
    QFETCH(int, accounts);
    for (int i = 0; i < accounts; ++i)
        m_fixture.db().exec("INSERT INTO [user] ([user], pass) VALUES (?, 'x')", { QString("u%1").arg(i) });
    MessageRecorder rec;
    open();
    if (accounts > 0)
        clickCell(grid(), 1, "user");
    click("Command2");
    QVERIFY(rec.shown.isEmpty());
    QCOMPARE(m_fixture.db().scalar("SELECT count(*) FROM [user]").toInt(), qMax(0, accounts - 1));
    if (accounts > 0)
        QCOMPARE(m_fixture.db().scalar("SELECT [user] FROM [user]").toString(), QString("u0"));
    // The logged-in or last account is not protected either.
    click("Command2");
    QVERIFY(rec.shown.isEmpty());
}

void TestForm10::refusedStoresAreToldAndKept()
{
    const QString hash = PasswordRecord::hash("pw");
    m_fixture.db().exec("INSERT INTO [user] ([user], pass) VALUES ('clerk', ?)", { hash });
    QVERIFY(m_fixture.db().refuseChanges("user", "UPDATE", "locked by test"));
    MessageRecorder rec;
    open();

    // A password that cannot be stored stays in the box and the clerk is told why.
    passwordBox()->setFocus();
    QTest::keyClicks(passwordBox(), "newpw");
    QTest::keyClick(passwordBox(), Qt::Key_Return);
    QCOMPARE(rec.shown.size(), 1);
    QVERIFY(rec.lastText().contains("密码没有保存"));
    QVERIFY(rec.lastText().contains("locked by test"));
    QVERIFY(!rec.lastText().contains("argon2"));
    QCOMPARE(passwordBox()->text(), QString("newpw"));
    QCOMPARE(m_fixture.db().scalar("SELECT pass FROM [user]").toString(), hash);
    QVERIFY(!view()->pendingColumns(view()->currentRow()).contains("pass"));

    // A refused rename: "返回" tells it and stays open with the typed name.
    passwordBox()->clear();
    QVERIFY(typeInCell(grid(), 0, "user", "renamed"));
    const int before = rec.shown.size();
    click("Command3");
    QCOMPARE(rec.shown.size(), before + 1);
    QVERIFY(rec.lastText().contains("locked by test"));
    QVERIFY(!ScreenRegistry::isClosed(m_form));
    QCOMPARE(view()->currentText("user"), QString("renamed"));
    QCOMPARE(m_fixture.db().scalar("SELECT [user] FROM [user]").toString(), QString("clerk"));

    // "添加" with the refused rename pending says so too and keeps it.
    click("Command1");
    QCOMPARE(rec.shown.size(), before + 2);
    QCOMPARE(view()->rows(), 1);
    QCOMPARE(view()->currentText("user"), QString("renamed"));
}

void TestForm10::passwordWithoutAccountIsKept()
{
    MessageRecorder rec;
    open();
    passwordBox()->setFocus();
    QTest::keyClicks(passwordBox(), "pw");
    QTest::keyClick(passwordBox(), Qt::Key_Return);
    QCOMPARE(rec.shown.size(), 1);
    QVERIFY(rec.lastText().contains("添加"));
    QCOMPARE(passwordBox()->text(), QString("pw"));
    QCOMPARE(m_fixture.db().scalar("SELECT count(*) FROM [user]").toInt(), 0);
    // Nor does the close box drop it; an emptied box lets the screen close.
    QVERIFY(!m_form->close());
    QCOMPARE(rec.shown.size(), 2);
    QVERIFY(rec.lastText().contains("清空密码框"));
    passwordBox()->clear();
    QVERIFY(m_form->close());
}

// "返回" would store the refused name again: the refusal points at the close button, and the
// screen opened again shows the account as it is now.
void TestForm10::accountChangedElsewhereSaysWhatToDo()
{
    m_fixture.db().exec("INSERT INTO [user] ([user], pass) VALUES ('clerk', 'x')");
    MessageRecorder rec;
    open();
    QVERIFY(m_fixture.db().exec("UPDATE [user] SET pass = 'y'"));
    QVERIFY(typeInCell(grid(), 0, "user", "renamed"));
    click("Command3");
    QCOMPARE(rec.shown.size(), 1);
    QVERIFY2(rec.lastText().contains("已在别处被修改") && rec.lastText().contains("关闭按钮")
            && rec.lastText().contains("“用户管理”"),
        qPrintable(rec.lastText()));
    QVERIFY(!ScreenRegistry::isClosed(m_form));
    QCOMPARE(view()->currentText("user"), QString("renamed"));
    m_form->close();
    QVERIFY(ScreenRegistry::isClosed(m_form));
    open();
    QCOMPARE(view()->currentText("user"), QString("clerk"));
    QCOMPARE(m_fixture.db().scalar("SELECT pass FROM [user]").toString(), QString("y"));
    QCOMPARE(rec.shown.size(), 1);
}

// The close box stores a password typed in the box and not yet stored, on the chosen account.
void TestForm10::closeBoxStoresThePassword()
{
    const QString adminRecord = PasswordRecord::hash("adminpw");
    m_fixture.db().exec("INSERT INTO [user] ([user], pass) VALUES ('admin', ?), ('clerk', ?)",
        { adminRecord, PasswordRecord::hash("old") });
    MessageRecorder rec;
    open();
    clickCell(grid(), 1, "user");
    passwordBox()->setFocus();
    QTest::keyClicks(passwordBox(), "clerkpw");
    QVERIFY(m_form->close());
    QVERIFY2(rec.shown.isEmpty(), qPrintable(rec.lastText()));
    QVERIFY(ScreenRegistry::isClosed(m_form));
    QVERIFY(login("clerk", "clerkpw") == LoginResult::Accepted);
    QCOMPARE(m_fixture.db().scalar("SELECT pass FROM [user] WHERE [user] = 'admin'").toString(), adminRecord);
}

void TestForm10::unstoredPasswordKeepsTheScreenOpen_data()
{
    QTest::addColumn<bool>("byReturn"); // "返回", else the close box
    QTest::addColumn<bool>("givenUp"); // the clerk empties the box, else the refusal ends
    QTest::newRow("close box, stored later") << false << false;
    QTest::newRow("close box, given up") << false << true;
    QTest::newRow("返回, stored later") << true << false;
    QTest::newRow("返回, given up") << true << true;
}

// A password the database refuses stays in the box and keeps the screen open, whichever way it
// is closed; stored later it goes to the account it was typed for, not to the one "返回"'s
// refresh makes current.
void TestForm10::unstoredPasswordKeepsTheScreenOpen()
{
    QFETCH(bool, byReturn);
    QFETCH(bool, givenUp);
    const QString adminRecord = PasswordRecord::hash("adminpw");
    const QString clerkRecord = PasswordRecord::hash("old");
    m_fixture.db().exec(
        "INSERT INTO [user] ([user], pass) VALUES ('admin', ?), ('clerk', ?)", { adminRecord, clerkRecord });
    MessageRecorder rec;
    open();
    clickCell(grid(), 1, "user");
    QVERIFY(m_fixture.db().refuseChanges("user", "UPDATE", "locked by test"));
    passwordBox()->setFocus();
    QTest::keyClicks(passwordBox(), "clerkpw");
    const auto closeScreen = [&] {
        if (byReturn)
            QTest::keyClick(m_form->findChild<QPushButton*>("Command3"), Qt::Key_Space);
        else
            m_form->close();
    };
    closeScreen();
    QVERIFY(!rec.shown.isEmpty());
    QVERIFY(rec.lastText().contains("密码没有保存"));
    QVERIFY(rec.lastText().contains("清空密码框"));
    QVERIFY(!ScreenRegistry::isClosed(m_form));
    QCOMPARE(passwordBox()->text(), QString("clerkpw"));
    QCOMPARE(view()->currentText("user"), QString("clerk"));

    rec.shown.clear();
    if (givenUp)
        passwordBox()->clear();
    else
        QVERIFY(m_fixture.db().allowChanges("user", "UPDATE"));
    closeScreen();
    QVERIFY2(rec.shown.isEmpty(), qPrintable(rec.lastText()));
    QVERIFY(ScreenRegistry::isClosed(m_form));
    QCOMPARE(m_fixture.db().scalar("SELECT pass FROM [user] WHERE [user] = 'admin'").toString(), adminRecord);
    if (givenUp)
        QCOMPARE(m_fixture.db().scalar("SELECT pass FROM [user] WHERE [user] = 'clerk'").toString(), clerkRecord);
    else
        QVERIFY(login("clerk", "clerkpw") == LoginResult::Accepted);
}

void TestForm10::nameOfAnotherAccountIsRefused_data()
{
    QTest::addColumn<int>("row"); // the row whose name is typed: 1 renames, 2 is a new account
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("leaveBy"); // the password box, "添加", "返回" or another row

    QTest::newRow("new account, password") << 2 << "CLERK"
                                           << "password";
    QTest::newRow("new account, 添加") << 2 << "clerk"
                                       << "Command1";
    QTest::newRow("rename, 返回") << 1 << "Clerk"
                                  << "Command3";
    QTest::newRow("rename, other row") << 1 << "clerk"
                                       << "row";
}

// The login takes the first account of a name, so a second one of that name could never log in.
void TestForm10::nameOfAnotherAccountIsRefused()
{
    QFETCH(int, row);
    QFETCH(QString, name);
    QFETCH(QString, leaveBy);
    const QString hash = PasswordRecord::hash("pw");
    m_fixture.db().exec("INSERT INTO [user] ([user], pass) VALUES ('clerk', ?)", { hash });
    m_fixture.db().exec("INSERT INTO [user] ([user], pass) VALUES ('other', ?)", { hash });
    MessageRecorder rec;
    open();
    if (row == 2)
        click("Command1");
    QVERIFY(typeInCell(grid(), row, "user", name));
    if (leaveBy == "password") {
        passwordBox()->setFocus();
        QTest::keyClicks(passwordBox(), "new");
        QTest::keyClick(passwordBox(), Qt::Key_Return);
    } else if (leaveBy == "row") {
        clickCell(grid(), 0, "user");
    } else {
        click(qPrintable(leaveBy));
    }
    QCOMPARE(rec.shown.size(), 1);
    QVERIFY2(rec.lastText().contains(QString("“%1”").arg(name)), qPrintable(rec.lastText()));
    QVERIFY(!ScreenRegistry::isClosed(m_form));
    QCOMPARE(view()->currentRow(), row);
    QCOMPARE(view()->currentText("user"), name);
    QCOMPARE(m_fixture.db().rows("SELECT [user] FROM [user] ORDER BY rowid"),
        (QList<QVariantList> { { "clerk" }, { "other" } }));
    QVERIFY(login("clerk", "pw") == LoginResult::Accepted);

    // Another name is stored as usual.
    passwordBox()->clear();
    QVERIFY(typeInCell(grid(), row, "user", "clerk2"));
    click("Command3");
    QCOMPARE(rec.shown.size(), 1);
    QVERIFY(ScreenRegistry::isClosed(m_form));
    QCOMPARE(m_fixture.db().scalar("SELECT count(*) FROM [user] WHERE [user] = 'clerk2'").toInt(), 1);
}

void TestForm10::nameFollowsTheToolsRule_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("taken");
    QTest::newRow("NUL") << QString::fromUtf8("a\0b", 3) << false;
    QTest::newRow("line break") << "a\nb" << false;
    QTest::newRow("tab") << "a\tb" << false;
    QTest::newRow("escape") << "a\x1b[2J" << false;
    QTest::newRow("blanks only") << "   " << false;
    QTest::newRow("blanks around, kept") << " 张 三 " << true;
    QTest::newRow("40 000 characters, whole") << QString(20000, QChar(0x5F20)) + QString(20000, 'x') << true;
}

// The companion tool refuses what nobody can type into the login box; the screen takes the same
// names, and a long one whole.
void TestForm10::nameFollowsTheToolsRule()
{
    QFETCH(QString, name);
    QFETCH(bool, taken);
    QCOMPARE(accountNameProblem(name).isEmpty(), taken);
    m_fixture.db().exec("INSERT INTO [user] ([user], pass) VALUES ('clerk', 'x')");
    MessageRecorder rec;
    open();
    click("Command1");
    QVERIFY(pasteInCell(grid(), 1, "user", name));
    QCOMPARE(view()->currentText("user"), name);
    passwordBox()->setFocus();
    QTest::keyClicks(passwordBox(), "pw");
    QTest::keyClick(passwordBox(), Qt::Key_Return);
    if (taken) {
        QVERIFY2(rec.shown.isEmpty(), qPrintable(rec.lastText()));
        QVERIFY(login(name, "pw") == LoginResult::Accepted);
        return;
    }
    QCOMPARE(rec.shown.size(), 1);
    QVERIFY2(rec.lastText().contains(accountNameProblem(name)), qPrintable(rec.lastText()));
    QCOMPARE(view()->currentText("user"), name);
    QCOMPARE(passwordBox()->text(), QString("pw"));
    QCOMPARE(m_fixture.db().scalar("SELECT count(*) FROM [user]").toInt(), 1);
    passwordBox()->clear(); // given up, so that the screen closes
}

QTEST_MAIN(TestForm10)
#include "tst_form10.moc"
