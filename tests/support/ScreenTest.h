#pragma once
// What every screen test shares: reaching a control the one way tests do (by its objectName), and
// the fixture that gives each test function a fresh database and closes every window after it.
#include "TestDatabase.h"

#include <QObject>
#include <QString>

#include <memory>

class ComboBox;
class QPushButton;
class TextBox;
class QWidget;

// The control of the screen with that objectName; a missing one ends the test program, naming it.
QObject* findControl(const QObject* screen, const QString& name, const QMetaObject& type);
template <class W> W* control(const QObject* screen, const QString& name)
{
    return static_cast<W*>(findControl(screen, name, W::staticMetaObject));
}
template <class W> W* control(const QObject* screen, const char* name)
{
    return control<W>(screen, QString::fromLatin1(name));
}

TextBox* box(const QObject* screen, const char* name);
ComboBox* combo(const QObject* screen, const char* name);
QPushButton* button(const QObject* screen, const char* name);
// A mouse click on the button, as the user gives it.
void click(const QObject* screen, const char* name);
// The button's press action, as a screen reader gives it (it reaches hidden buttons too), and the
// click that follows it.
void pressAsScreenReader(QPushButton* button);

// init() calls start() under QVERIFY, cleanup() calls finish().
class ScreenFixture {
public:
    bool start();
    void finish();
    TestDatabase& db() { return *m_db; }

private:
    std::unique_ptr<TestDatabase> m_db;
};
