#include "ScreenTest.h"

#include "ComboBox.h"
#include "TextBox.h"
#include "Typing.h"

#include <QAccessible>
#include <QPushButton>
#include <QtTest>

QObject* findControl(const QObject* screen, const QString& name, const QMetaObject& type)
{
    for (QObject* found : screen->findChildren<QObject*>(name))
        if (found->metaObject()->inherits(&type))
            return found;
    qFatal("no control %s of type %s", qPrintable(name), type.className());
}

TextBox* box(const QObject* screen, const char* name) { return control<TextBox>(screen, name); }

ComboBox* combo(const QObject* screen, const char* name) { return control<ComboBox>(screen, name); }

QPushButton* button(const QObject* screen, const char* name) { return control<QPushButton>(screen, name); }

void click(const QObject* screen, const char* name) { QTest::mouseClick(button(screen, name), Qt::LeftButton); }

void pressAsScreenReader(QPushButton* button)
{
    QAccessibleInterface* pressable = QAccessible::queryAccessibleInterface(button);
    QVERIFY(pressable && pressable->actionInterface());
    pressable->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTest::qWait(300); // the press is an animated click of about 100 ms
}

bool ScreenFixture::start()
{
    m_db = std::make_unique<TestDatabase>();
    return m_db->isValid();
}

void ScreenFixture::finish()
{
    closeAllWindows();
    m_db.reset();
}
