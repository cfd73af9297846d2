// A screen closed while one of its own messages is up, as a screen reader closes it: the message
// box blocks the mouse and the keyboard, not accessibility actions. Real boxes, no responder.
// The close waits until the message is answered and the handler has returned; the program lives
// on and the other screens work.
#include "DataGrid.h"
#include "Form11.h"
#include "Form13.h"
#include "Form14.h"
#include "Form2.h"
#include "Form4.h"
#include "NavigationBar.h"
#include "ReportPreview.h"
#include "ScreenRegistry.h"
#include "ScreenTest.h"
#include "TestDatabase.h"
#include "TextBox.h"
#include "Typing.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// Answers the real message boxes and dialogs as they come up: a box with its default button, a
// dialog by cancelling it. While the first one is up, the screen is closed: by pressing its
// button through the accessibility interface, or, without a button name, by a close from
// elsewhere; only then is it answered. Without a screen, every one is answered at once.
class BoxAnswerer : public QObject {
public:
    BoxAnswerer(QWidget* screen, const QString& closeButton)
        : m_screen(screen)
    {
        if (!closeButton.isEmpty())
            m_closeButton = control<QAbstractButton>(screen, closeButton);
        connect(&m_timer, &QTimer::timeout, this, &BoxAnswerer::look);
        m_timer.start(10);
    }

    QStringList texts;
    bool closeGiven = false;
    bool screenOpenWhenAnswered = false;

private:
    void look()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto* box = qobject_cast<QMessageBox*>(dialog);
        if (dialog != m_dialog) {
            m_dialog = dialog;
            texts << (box ? box->text() : dialog->windowTitle());
        }
        if (!m_closeAsked) {
            m_closeAsked = true;
            closeScreen();
            if (m_screen) // answered later, as a user would, after the loop has run on
                return;
        }
        if (!closeGiven)
            return;
        screenOpenWhenAnswered = m_screen && m_screen->isVisible();
        if (box)
            box->defaultButton()->click();
        else
            dialog->reject();
    }

    void closeScreen()
    {
        if (!m_screen) { // only answering
            closeGiven = true;
            return;
        }
        if (!m_closeButton) {
            closeGiven = true;
            m_screen->close();
            return;
        }
        connect(m_closeButton, &QAbstractButton::clicked, this, [this] { closeGiven = true; });
        QAccessibleInterface* pressable = QAccessible::queryAccessibleInterface(m_closeButton);
        QVERIFY(pressable && pressable->actionInterface());
        pressable->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }

    QPointer<QWidget> m_screen;
    QPointer<QAbstractButton> m_closeButton;
    QPointer<QDialog> m_dialog;
    bool m_closeAsked = false;
    QTimer m_timer;
};

enum class Case {
    EmptyNumberStored,
    BadNumberLeft,
    EmptyBirthDates,
    EmptyArrivalDatesClosedElsewhere,
    Print,
    TrainingFormRefusesStore
};

// The screen to be closed, open and ready for the step that brings up the message.
QWidget* openScreen(Case which, TestDatabase& db)
{
    switch (which) {
    case Case::EmptyNumberStored:
        Form2::showForNewEmployee();
        return ScreenRegistry::find<Form2>();
    case Case::BadNumberLeft:
        return ScreenRegistry::show<Form2>();
    case Case::EmptyBirthDates:
        Form4::showScreen();
        return ScreenRegistry::find<Form4>();
    case Case::EmptyArrivalDatesClosedElsewhere:
        Form13::showScreen();
        return ScreenRegistry::find<Form13>();
    case Case::Print:
        return Reports::ReportPreview::showReport(1);
    case Case::TrainingFormRefusesStore: {
        // The training form holds a change the database refuses, so that showing it again fails.
        db.exec("INSERT INTO zgjl (员工编号, 培训地点) VALUES ('E1', '北京')");
        Form14::showForModify();
        Form14* list = ScreenRegistry::find<Form14>();
        click(list, "Command2");
        typeText(box(ScreenRegistry::find<Form11>(), "Text3"), "上海");
        db.refuseChanges("zgjl", "UPDATE", "培训地点不可改");
        return list;
    }
    }
    return nullptr;
}

// The step that brings up the message; it returns when the handler has.
void raiseMessage(Case which, QWidget* screen)
{
    switch (which) {
    case Case::EmptyNumberStored:
        click(screen, "Command4");
        break;
    case Case::BadNumberLeft:
        clearByKeys(box(screen, "Text1"));
        QTest::keyClicks(box(screen, "Text1"), "E-1");
        QTest::mouseClick(control<NavigationBar>(screen, "Adodc1")->findChild<QToolButton*>("next"), Qt::LeftButton);
        break;
    case Case::EmptyBirthDates:
        clearByKeys(box(screen, "Text3"));
        clearByKeys(box(screen, "Text6"));
        click(screen, "Command12");
        break;
    case Case::EmptyArrivalDatesClosedElsewhere:
        clearByKeys(box(screen, "Text5"));
        clearByKeys(box(screen, "Text7"));
        click(screen, "Command13");
        break;
    case Case::Print:
        QTest::mouseClick(control<QAbstractButton>(screen, "cmdPrint"), Qt::LeftButton);
        break;
    case Case::TrainingFormRefusesStore:
        click(screen, "Command2");
        break;
    }
}

QStringList gridNumbers(QWidget* screen)
{
    auto* grid = control<DataGrid>(screen, "DataGrid1");
    QStringList numbers;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        numbers << grid->model()->index(row, grid->viewColumn("员工编号")).data().toString();
    return numbers;
}

} // namespace

class TestCloseDuringMessage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { QVERIFY(m_fixture.start()); }
    void cleanup() { m_fixture.finish(); }
    void screenClosesAfterItsMessage_data();
    void screenClosesAfterItsMessage();

private:
    ScreenFixture m_fixture;
};

void TestCloseDuringMessage::screenClosesAfterItsMessage_data()
{
    QTest::addColumn<Case>("which");
    QTest::addColumn<QString>("closeButton");
    QTest::addColumn<QString>("message"); // how the one message begins
    QTest::newRow("Form2 保存 with an empty number, 放弃") << Case::EmptyNumberStored << "Command1"
                                                           << "员工编号不能为空!";
    QTest::newRow("Form2 next row under a bad number, 放弃") << Case::BadNumberLeft << "Command1"
                                                             << "员工编号只允许包含字母和数字!";
    QTest::newRow("Form4 查询出生日期 with empty boxes, 关闭")
        << Case::EmptyBirthDates << "Command2"
        << "出生日期的起始日期是空的。请按 月/日/年（如 1/1/1980）或 年-月-日（如 1980-01-01）填写日期。";
    QTest::newRow("Form13 查询到岗时间 with empty boxes, closed elsewhere")
        << Case::EmptyArrivalDatesClosedElsewhere << QString()
        << "到岗时间的起始日期是空的。请按 月/日/年（如 1/1/1980）或 年-月-日（如 1980-01-01）填写日期。";
    QTest::newRow("listing 打印, 关闭 while the print dialog is up") << Case::Print << "cmdClose"
                                                                     << "打印";
    // The message belongs to the training form; the list whose handler waits on it is closed.
    QTest::newRow("Form14 修改 that the training form cannot show, 退出")
        << Case::TrainingFormRefusesStore << "Command10"
        << "未能显示员工“E1”的培训记录。";
}

void TestCloseDuringMessage::screenClosesAfterItsMessage()
{
    QFETCH(Case, which);
    QFETCH(QString, closeButton);
    QFETCH(QString, message);
    m_fixture.db().addEmployee("E1", "甲");
    m_fixture.db().addEmployee("E2", "乙");
    const QPointer<QWidget> screen = openScreen(which, m_fixture.db());
    QVERIFY(screen);
    {
        BoxAnswerer answerer(screen, closeButton);
        raiseMessage(which, screen);
        QCOMPARE(answerer.texts.size(), 1);
        QVERIFY2(answerer.texts.first().startsWith(message), qPrintable(answerer.texts.first()));
        QVERIFY(answerer.closeGiven);
        QVERIFY(answerer.screenOpenWhenAnswered);
    }
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!screen);
    QCOMPARE(m_fixture.db().scalar("SELECT count(*) FROM mang").toInt(), 2);
    QCOMPARE(m_fixture.db().scalar("SELECT 员工编号 FROM mang WHERE 姓名 = '甲'").toString(), QString("E1"));

    // The program goes on: a new employee is stored and found.
    BoxAnswerer unexpected(nullptr, QString());
    Form2::showForNewEmployee();
    Form2* form = ScreenRegistry::find<Form2>();
    QVERIFY(form);
    QTest::keyClicks(box(form, "Text1"), "E3");
    typeText(box(form, "Text2"), "丙");
    click(form, "Command4");
    Form4::showScreen();
    Form4* query = ScreenRegistry::find<Form4>();
    QVERIFY(query);
    click(query, "Command14");
    QCOMPARE(gridNumbers(query), (QStringList { "E1", "E2", "E3" }));
    QCOMPARE(unexpected.texts, QStringList());
}

QTEST_MAIN(TestCloseDuringMessage)
#include "tst_closeduringmessage.moc"
