// Message boxes and Qt's own texts speak Chinese, with no icons on the buttons.
#include "Messages.h"
#include "Translations.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

class TestMessages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void buttonsSayWhatTheUserReads_data();
    void buttonsSayWhatTheUserReads();
    void qtTextsAreChinese();
};

void TestMessages::buttonsSayWhatTheUserReads_data()
{
    QTest::addColumn<bool>("question");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("defaultButton");
    QTest::newRow("notice") << false << QStringList { "确定" } << "确定";
    QTest::newRow("question") << true << QStringList { "是", "否" } << "是";
}

void TestMessages::buttonsSayWhatTheUserReads()
{
    QFETCH(bool, question);
    QFETCH(QStringList, buttons);
    QFETCH(QString, defaultButton);
    const auto box = Messages::makeBox(nullptr, "文字", Messages::kApplicationTitle, question);
    QCOMPARE(box->windowTitle(), Messages::kApplicationTitle);
    QCOMPARE(box->icon(), QMessageBox::NoIcon);
    QStringList shown;
    for (QAbstractButton* button : box->buttons()) {
        shown << button->text();
        QVERIFY(button->icon().isNull());
    }
    shown.sort();
    buttons.sort();
    QCOMPARE(shown, buttons);
    QCOMPARE(box->defaultButton()->text(), defaultButton);
}

void TestMessages::qtTextsAreChinese()
{
    QVERIFY(installQtTranslation());
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("取消"));
    QMessageBox box(QMessageBox::NoIcon, "t", "x", QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QString("取消"));
}

QTEST_MAIN(TestMessages)
#include "tst_messages.moc"
