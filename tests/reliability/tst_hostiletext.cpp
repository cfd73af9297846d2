// Hostile text pasted into every box of every screen: kept literally within the box's limit,
// stored or matched as that literal text, never executed, never a crash. Two tables: the
// inputs, and the screens (a new screen is one more line in screens()).
#include "ColumnBinding.h"
#include "Form1.h"
#include "Form10.h"
#include "Form11.h"
#include "Form12.h"
#include "Form13.h"
#include "Form14.h"
#include "Form16.h"
#include "Form17.h"
#include "Form2.h"
#include "Form4.h"
#include "Form7.h"
#include "Form8.h"
#include "Form9.h"
#include "FrmMain.h"
#include "GbkText.h"
#include "MessageRecorder.h"
#include "Program.h"
#include "ScreenRegistry.h"
#include "TestDatabase.h"
#include "TextBox.h"
#include "Typing.h"
#include "frmgz.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

#include <functional>

namespace {

struct Screen {
    const char* name;
    QWidget* (*open)(); // shows the screen on the test database
    const char* before; // buttons clicked before the pasting, by objectName
    const char* store; // buttons clicked in order after the pasting
    const char* table; // where its boxes store; empty: it matches, never stores
};

QWidget* clickThrough(QWidget* screen, const QString& buttons)
{
    for (const QString& name : buttons.split(' ', Qt::SkipEmptyParts))
        if (auto* button = screen->findChild<QPushButton*>(name); button && button->isEnabled())
            QTest::mouseClick(button, Qt::LeftButton);
    return screen;
}

// The ways a screen is opened: its registry entry point, on employee E1, or a window of its own.
template <typename T, auto show> QWidget* opened()
{
    show();
    return ScreenRegistry::find<T>();
}
template <typename T, auto show> QWidget* openedOnE1()
{
    (void)show(QStringLiteral("E1"));
    return ScreenRegistry::find<T>();
}
template <typename T> QWidget* created()
{
    auto* window = new T;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

// The screens built so far. A new screen: one line.
const QList<Screen>& screens()
{
    static const QList<Screen> all = {
        { "Form2 record form", opened<Form2, &Form2::showForNewEmployee>, "", "Command4", "mang" },
        { "Form8 detail view", openedOnE1<Form8, &Form8::showOnEmployee>, "", "Command1", "" },
        { "Form7 wage form", openedOnE1<Form7, &Form7::showOnEmployee>, "", "Command3 Command2", "gz" },
        { "frmgz wage grid", opened<frmgz, &frmgz::showScreen>, "cmdAdd", "cmdUpdate", "gz" },
        { "Form12 login", created<Form12>, "", "Command1", "" },
        { "Form16 wage picker", opened<Form16, &Form16::showScreen>, "", "Command1", "" },
        { "Form17 training picker", opened<Form17, &Form17::showScreen>, "", "Command1", "" },
        { "Form1 employee list", opened<Form1, &Form1::showForModify>, "", "Command2", "" },
        { "Form10 accounts", opened<Form10, &Form10::showScreen>, "", "Command1", "user" },
        { "Form11 training form", openedOnE1<Form11, &Form11::showOnEmployee>, "Command2", "Command1", "zgjl" },
        { "Form14 training list", opened<Form14, &Form14::showForModify>, "", "Command2", "" },
        { "Form4 personnel query", opened<Form4, &Form4::showScreen>, "", "Command5 Command6 Command10 Command11", "" },
        { "Form9 wage query", opened<Form9, &Form9::showScreen>, "", "Command5 Command6 Command10 Command11", "" },
        { "Form13 training query", opened<Form13, &Form13::showScreen>, "", "Command5 Command6 Command10 Command11",
            "" },
    };
    return all;
}

// What a plain line edit keeps of a paste: the box must keep that, cut to its limit.
QString pastedIntoPlainBox(const QString& text)
{
    QLineEdit plain;
    plain.setMaxLength(std::numeric_limits<int>::max());
    QGuiApplication::clipboard()->setText(text);
    plain.paste();
    return plain.text();
}

// accounts false: a screen that keeps the accounts may change them
QStringList schemaAndAccounts(TestDatabase& db, bool accounts = true)
{
    QStringList all;
    for (const QVariantList& row : db.rows("SELECT sql FROM sqlite_master ORDER BY name"))
        all << row.value(0).toString();
    for (const QVariantList& row : db.rows(accounts ? "SELECT user FROM [user] ORDER BY rowid" : "SELECT 1 WHERE 0"))
        all << row.value(0).toString(); // a login may replace a plain record by its hash
    return all;
}

} // namespace

class TestHostileText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void pasted_data();
    void pasted();
    void cleanupTestCase();

private:
    int m_pastes = 0;
};

void TestHostileText::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    Program::setEndHandlerForTesting([](int) {});
}

void TestHostileText::cleanup() { closeAllWindows(); }

void TestHostileText::cleanupTestCase() { qInfo("%d pastes into boxes", m_pastes); }

void TestHostileText::pasted_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("text");
    // The inputs. A new kind of hostile text: one line.
    const QList<QPair<const char*, QString>> inputs = {
        { "quotes", QStringLiteral("O'Neil \"x\" `y`") },
        { "percent and underscore", QStringLiteral("%_%") },
        { "or 1=1", QStringLiteral("' OR 1=1 --") },
        { "drop table", QStringLiteral("'); DROP TABLE mang; --") },
        { "NUL and controls", QString::fromUtf8("a\0b\x01\x1b\t\r\nc\x7f", 11) },
        { "100 000 characters", QString(50000, QChar(0x5F20)) + QString(50000, 'x') },
        { "outside GBK", QStringLiteral("한국어 क ‱") },
        { "outside the BMP", QStringLiteral("𠀀😀𝄞") },
        { "right-to-left and zero-width", QStringLiteral("\u202Eabc\u200B\u200D\u2066\uFEFF") },
    };
    for (int s = 0; s < screens().size(); ++s)
        for (const auto& [name, text] : inputs)
            QTest::addRow("%s: %s", screens().at(s).name, name) << s << text;
}

void TestHostileText::pasted()
{
    QFETCH(int, screen);
    QFETCH(QString, text);
    const Screen& design = screens().at(screen);
    TestDatabase db;
    db.addEmployee("E1", QStringLiteral("张三"));
    QVERIFY(db.exec("INSERT INTO gz ([员工编号], [计发时间]) VALUES ('E1', '2024-01')"));
    QVERIFY(db.exec("INSERT INTO zgjl ([员工编号], [培训地点]) VALUES ('E1', '北京')"));
    const QString kept = pastedIntoPlainBox(text);
    // an account named and locked by exactly the pasted text, and one that an injection would reach
    QVERIFY(db.exec("INSERT INTO [user] (user, pass) VALUES ('clerk', 'pw')"));
    QVERIFY(db.exec("INSERT INTO [user] (user, pass) VALUES (?, ?)", { kept, kept }));
    const bool keepsAccounts = QString(design.table) == "user";
    const QStringList schemaBefore = schemaAndAccounts(db, !keepsAccounts);

    MessageRecorder messages;
    QWidget* window = design.open();
    QVERIFY(window);
    clickThrough(window, design.before);
    QHash<QLineEdit*, QString> typed;
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
        if (!box->isVisible() || !box->isEnabled() || box->isReadOnly())
            continue;
        box->setFocus();
        box->selectAll();
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        ++m_pastes;
        const auto* textBox = qobject_cast<TextBox*>(box);
        const int limit = textBox ? textBox->byteLimit() : 0;
        const QString expected = limit > 0 ? cutToGbkLimit(kept, limit) : kept;
        QVERIFY2(box->text() == expected || (box->text().isEmpty() && !box->isModified()),
            qPrintable(QStringLiteral("%1 (limit %2): %3 of %4 characters kept")
                           .arg(box->objectName())
                           .arg(limit)
                           .arg(box->text().size())
                           .arg(expected.size())));
        if (limit > 0)
            QVERIFY(gbkByteLength(box->text()) <= limit);
        if (textBox)
            typed.insert(box, box->text());
    }
    // Boxes no one can type into but the program fills (the pickers' employee number).
    for (TextBox* box : window->findChildren<TextBox*>())
        if (!box->isVisible() && box->objectName() == "Text1") {
            box->setText(kept);
            typed.insert(box, box->text());
        }

    const int shownBefore = messages.shown.size();
    clickThrough(window, design.store);
    const bool refused = messages.shown.size() > shownBefore;

    QCOMPARE(db.scalar("PRAGMA integrity_check").toString(), QString("ok"));
    QCOMPARE(schemaAndAccounts(db, !keepsAccounts), schemaBefore);
    QCOMPARE(db.scalar("SELECT count(*) FROM mang").toInt() >= 1, true);
    if (!QString(design.table).isEmpty() && !refused) {
        // every bound text box's text is in its column, literally
        for (auto it = typed.cbegin(); it != typed.cend(); ++it) {
            const auto* box = qobject_cast<TextBox*>(it.key());
            if (!box || !box->binding() || it.value().isEmpty())
                continue;
            const QString column = box->binding()->column();
            const QVariant count = db.scalar(
                QStringLiteral("SELECT count(*) FROM [%1] WHERE [%2] = ?").arg(design.table, column), { it.value() });
            const bool numeric
                = db.scalar(QStringLiteral("SELECT typeof([%2]) FROM [%1] WHERE [%2] IS NOT NULL LIMIT 1")
                                .arg(design.table, column))
                      .toString()
                != "text";
            QVERIFY2(numeric || count.toInt() >= 1, qPrintable(column + " does not hold " + it.value().left(40)));
        }
    }
    if (QString(design.name).startsWith("Form12")) {
        // the literal name and password, and only they, open the account
        QVERIFY2(!refused, qPrintable(messages.lastText()));
        QVERIFY(ScreenRegistry::find<FrmMain>());
    }
    closeAllWindows(); // while the recorder answers and the database is there: closing steps may speak
}

QTEST_MAIN(TestHostileText)
#include "tst_hostiletext.moc"
