// The system's errors in the user's words: the common ones in Chinese, wherever they are told.
#include "DatabaseMaintenance.h"
#include "SystemError.h"
#include "TestDatabase.h"

#include <QRegularExpression>
#include <QtTest>

#include <cerrno>
#include <cstring>

class TestSystemError : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commonErrorsInChinese_data();
    void commonErrorsInChinese();
    void otherErrorsKeepTheSystemsText();
    void failedBackupSaysItInChinese();
};

namespace {
bool hasLatinLetters(const QString& text) { return text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))); }
} // namespace

void TestSystemError::commonErrorsInChinese_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("words");
    QTest::newRow("ENOENT") << ENOENT << "找不到这个文件或文件夹";
    QTest::newRow("EACCES") << EACCES << "没有权限";
    QTest::newRow("EPERM") << EPERM << "没有权限";
    QTest::newRow("EISDIR") << EISDIR << "这是一个文件夹";
    QTest::newRow("ENOTDIR") << ENOTDIR << "不是文件夹";
    QTest::newRow("ENOSPC") << ENOSPC << "磁盘已满";
    QTest::newRow("EDQUOT") << EDQUOT << "磁盘空间";
    QTest::newRow("EROFS") << EROFS << "只读";
    QTest::newRow("EIO") << EIO << "读写磁盘时出错";
    QTest::newRow("EEXIST") << EEXIST << "同名";
    QTest::newRow("EXDEV") << EXDEV << "不同的磁盘";
    QTest::newRow("ENAMETOOLONG") << ENAMETOOLONG << "太长";
    QTest::newRow("EMFILE") << EMFILE << "打开的文件太多";
    QTest::newRow("ENOMEM") << ENOMEM << "内存不足";
    QTest::newRow("EFBIG") << EFBIG << "文件太大";
    QTest::newRow("EBUSY") << EBUSY << "正被使用";
}

// Told by number and by the system's own text (what Qt's errorString() carries).
void TestSystemError::commonErrorsInChinese()
{
    QFETCH(int, error);
    QFETCH(QString, words);
    const QString described = SystemError::describe(error);
    QVERIFY2(described.contains(words), qPrintable(described));
    QVERIFY2(!hasLatinLetters(described), qPrintable(described));
    QCOMPARE(SystemError::describeText(QString::fromLocal8Bit(std::strerror(error))), described);
    errno = error;
    QCOMPARE(SystemError::describeLast(), described);
}

void TestSystemError::otherErrorsKeepTheSystemsText()
{
    const QString described = SystemError::describe(EDOM);
    QVERIFY2(described.contains(QString::number(EDOM)), qPrintable(described));
    QVERIFY2(described.contains(QString::fromLocal8Bit(std::strerror(EDOM))), qPrintable(described));
    QCOMPARE(SystemError::describeText(QStringLiteral("无法开始写 PDF。")), QStringLiteral("无法开始写 PDF。"));
}

void TestSystemError::failedBackupSaysItInChinese()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    const Status backedUp = DatabaseMaintenance::backUp(db.path(), db.folder() + "/no-such-folder/mang_bk.mdb");
    QVERIFY(!backedUp.ok());
    QVERIFY2(
        backedUp.description().contains(QStringLiteral("找不到这个文件或文件夹")), qPrintable(backedUp.description()));
    QVERIFY2(!backedUp.description().contains(QStringLiteral("No such")), qPrintable(backedUp.description()));
}

QTEST_GUILESS_MAIN(TestSystemError)
#include "tst_systemerror.moc"
