// Screens shown through the registry: one at a time, a fresh one after a close, none deleted
// while a handler may be waiting on it.
#include "ScreenHold.h"
#include "ScreenRegistry.h"
#include "Typing.h"

#include <QMenu>
#include <QPointer>
#include <QtTest>

#include <optional>

class SampleScreen : public QWidget {
    Q_OBJECT
public:
    SampleScreen() { setWindowTitle("样例"); }
    static inline int closeEvents = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closeEvents;
        QWidget::closeEvent(event);
    }
};

enum class Hold { EveryScreen, TheScreenAlone };
enum class Closed { TheScreen, AnotherWindow, PopupMenu };

class TestScreenRegistry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { closeAllWindows(); }
    void openScreenIsBroughtBack();
    void closedScreenIsCreatedAfresh();
    void loadedScreenIsTheOneShown();
    void heldScreenClosesAfterTheHold_data();
    void heldScreenClosesAfterTheHold();
};

void TestScreenRegistry::openScreenIsBroughtBack()
{
    SampleScreen* first = ScreenRegistry::show<SampleScreen>();
    QCOMPARE(ScreenRegistry::show<SampleScreen>(), first);
    QCOMPARE(ScreenRegistry::find<SampleScreen>(), first);
    QVERIFY(first->isVisible());
}

// Closing deletes the screen only when the event loop comes round again; showing it in between
// must not bring back the one about to go.
void TestScreenRegistry::closedScreenIsCreatedAfresh()
{
    QPointer<SampleScreen> closed = ScreenRegistry::show<SampleScreen>();
    QVERIFY(closed->close());
    QPointer<SampleScreen> again = ScreenRegistry::show<SampleScreen>();
    QVERIFY(again != closed);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(closed.isNull());
    QVERIFY(!again.isNull());
    QVERIFY(again->isVisible());
    QCOMPARE(ScreenRegistry::find<SampleScreen>(), again.data());
    QCOMPARE(ScreenRegistry::show<SampleScreen>(), again.data());
}

void TestScreenRegistry::loadedScreenIsTheOneShown()
{
    QPointer<SampleScreen> loaded = ScreenRegistry::load<SampleScreen>();
    QVERIFY(!loaded->isVisible());
    QCOMPARE(ScreenRegistry::load<SampleScreen>(), loaded.data());
    QCOMPARE(ScreenRegistry::show<SampleScreen>(), loaded.data());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!loaded.isNull());
    QVERIFY(loaded->isVisible());
}

void TestScreenRegistry::heldScreenClosesAfterTheHold_data()
{
    QTest::addColumn<Hold>("hold");
    QTest::addColumn<Closed>("closed");
    QTest::addColumn<bool>("waits");
    QTest::newRow("every screen held") << Hold::EveryScreen << Closed::TheScreen << true;
    QTest::newRow("the screen held alone") << Hold::TheScreenAlone << Closed::TheScreen << true;
    QTest::newRow("another window, the screen held alone") << Hold::TheScreenAlone << Closed::AnotherWindow << false;
    QTest::newRow("a popup menu, every screen held") << Hold::EveryScreen << Closed::PopupMenu << false;
}

// A close asked for (twice) during the hold is carried out once, after it.
void TestScreenRegistry::heldScreenClosesAfterTheHold()
{
    QFETCH(Hold, hold);
    QFETCH(Closed, closed);
    QFETCH(bool, waits);
    SampleScreen* screen = ScreenRegistry::show<SampleScreen>();
    auto* other = new QWidget;
    other->setAttribute(Qt::WA_DeleteOnClose);
    other->show();
    auto* menu = new QMenu(screen);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction("项");
    menu->popup(screen->geometry().center());
    const QPointer<QWidget> target = closed == Closed::TheScreen ? screen
        : closed == Closed::AnotherWindow                        ? other
                                                                 : static_cast<QWidget*>(menu);
    SampleScreen::closeEvents = 0;
    {
        std::optional<ScreenHold> held;
        if (hold == Hold::EveryScreen)
            held.emplace();
        else
            held.emplace(screen);
        QCOMPARE(target->close(), !waits);
        if (waits)
            QVERIFY(!target->close());
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(!target.isNull() && target->isVisible(), waits);
    }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(target.isNull());
    if (closed == Closed::TheScreen)
        QCOMPARE(SampleScreen::closeEvents, 1);
}

QTEST_MAIN(TestScreenRegistry)
#include "tst_screenregistry.moc"
