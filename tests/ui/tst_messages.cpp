// Message boxes and Qt's own texts speak Chinese, with no icons on the buttons.
#include "BoundLabel.h"
#include "Fonts.h"
#include "Messages.h"
#include "Translations.h"

#include <QAbstractButton>
#include <QLabel>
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
    void tellShowsFailuresOnly_data();
    void tellShowsFailuresOnly();
    void everyCharacterShowsWhole_data();
    void everyCharacterShowsWhole();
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

void TestMessages::tellShowsFailuresOnly_data()
{
    QTest::addColumn<bool>("failed");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("failure") << true << "保存失败" << QStringList { "保存失败" };
    QTest::newRow("cancelled") << true << "" << QStringList {};
    QTest::newRow("success") << false << "" << QStringList {};
}

void TestMessages::tellShowsFailuresOnly()
{
    QFETCH(bool, failed);
    QFETCH(QString, description);
    QFETCH(QStringList, shown);
    QStringList texts;
    Messages::setResponder([&](const Messages::Shown& m) {
        texts << m.text;
        return true;
    });
    Messages::tell(nullptr, failed ? Status::failure(description) : Status::success());
    Messages::setResponder({});
    QCOMPARE(texts, shown);
}

void TestMessages::everyCharacterShowsWhole_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("text");
    const QString backup = "原数据库:/opt/personnel/mang.mdb备份的数据库将保存在:/opt/personnel/mang_bk.mdb";
    QTest::newRow("the backup question") << "message" << backup;
    QTest::newRow("one line") << "message"
                              << "mang_bk.mdb";
    QTest::newRow("a caption") << "label"
                               << "e_mile";
    QTest::newRow("a blue heading") << "blue label"
                                    << "培训_信息";
    QTest::newRow("a record's value") << "bound label"
                                      << "zhang_san@example.cn";
    QTest::newRow("a record's value to select") << "selectable label"
                                                << "zhang_san@example.cn";
}

// Drawn with the underscores and with blanks in their place, a label must look different: an
// underscore below the label's last pixel row is not seen.
void TestMessages::everyCharacterShowsWhole()
{
    QFETCH(QString, where);
    QFETCH(QString, text);
    installSongFont();
    const auto shot = [&where](const QString& shown) {
        std::unique_ptr<QWidget> window;
        QLabel* label = nullptr;
        if (where == "message") {
            auto box = Messages::makeBox(nullptr, shown, Messages::kApplicationTitle, true);
            label = box->findChild<QLabel*>("qt_msgbox_label");
            window = std::move(box);
        } else {
            label = where == "bound label" ? new BoundLabel("Label1") : new QLabel(shown);
            label->setText(shown);
            if (where == "selectable label")
                label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            if (where == "blue label")
                label->setStyleSheet("color: #0000FF;");
            window.reset(label);
        }
        window->show();
        return label->grab().toImage();
    };
    const QImage whole = shot(text);
    QCOMPARE(whole.size(), shot(QString(text).replace('_', ' ')).size());
    QVERIFY(whole != shot(QString(text).replace('_', ' ')));
}

QTEST_MAIN(TestMessages)
#include "tst_messages.moc"
