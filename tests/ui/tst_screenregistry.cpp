// Screens shown through the registry: one at a time, a fresh one after a close.
#include "ScreenRegistry.h"
#include "Typing.h"

#include <QPointer>
#include <QtTest>

class SampleScreen : public QWidget {
    Q_OBJECT
public:
    SampleScreen() { setWindowTitle("样例"); }
};

class TestScreenRegistry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { closeAllWindows(); }
    void openScreenIsBroughtBack();
    void closedScreenIsCreatedAfresh();
    void loadedScreenIsTheOneShown();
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

QTEST_MAIN(TestScreenRegistry)
#include "tst_screenregistry.moc"
