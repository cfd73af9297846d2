// Conversion of box texts to stored values, and GBK byte limits.
#include "GbkText.h"
#include "Values.h"

#include <QtTest>

// Checks two independent conversions: box text to the stored value for a column type, and text to
// its GBK byte length and its cut at a byte limit. Qt Test runs each _data slot first and then the
// slot of the same name once per row, so the QFETCH names and types must match the added columns.
// No window or database takes part, so a main without an application object is enough.
class TestValues : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void toStored_data();
    void toStored();
    void gbk_data();
    void gbk();
};

// Lets a ColumnType travel inside a QVariant, which the data table needs. It has to stand before
// the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(ColumnType)

void TestValues::toStored_data()
{
    QTest::addColumn<ColumnType>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("stored"); // invalid: refused
    QTest::newRow("empty text stores null") << ColumnType::Text << "" << QVariant();
    QTest::newRow("text with quote") << ColumnType::Text << "O'Brien; --" << QVariant("O'Brien; --");
    QTest::newRow("number") << ColumnType::Number << "1500.5" << QVariant(1500.5);
    QTest::newRow("number with blanks") << ColumnType::Number << " -2e3 " << QVariant(-2000.0);
    QTest::newRow("number with comma") << ColumnType::Number << "1,500" << QVariant();
    QTest::newRow("number with unit") << ColumnType::Number << "3.5元" << QVariant();
    QTest::newRow("number too large") << ColumnType::Number << "1e400" << QVariant();
    QTest::newRow("empty number stores null") << ColumnType::Number << "" << QVariant();
    QTest::newRow("date ymd") << ColumnType::Date << "1990-1-2" << QVariant("1990-01-02");
    QTest::newRow("date mdy") << ColumnType::Date << "1/31/1980" << QVariant("1980-01-31");
    QTest::newRow("date not a date") << ColumnType::Date << "1990-02-30" << QVariant();
    QTest::newRow("date words") << ColumnType::Date << "昨天" << QVariant();
}

void TestValues::toStored()
{
    QFETCH(ColumnType, type);
    QFETCH(QString, text);
    QFETCH(QVariant, stored);
    const ColumnDef column { "出生日期", type };
    const Result<QVariant> actual = Values::toStored(column, text);
    // An invalid expected value means two things, told apart by the text. "1,500" enters this
    // branch and must fail with a message naming both column and text; "" skips it and must
    // succeed with a null value.
    if (!stored.isValid() && !text.isEmpty()) {
        QVERIFY(!actual.ok());
        QVERIFY(actual.description().contains("出生日期"));
        QVERIFY(actual.description().contains(text));
        return;
    }
    QVERIFY2(actual.ok(), qPrintable(actual.description()));
    QCOMPARE(*actual, stored);
}

void TestValues::gbk_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<QString>("cut");
    QTest::newRow("ascii") << "abcdef" << 4 << 6 << "abcd";
    QTest::newRow("chinese") << "张三李四王" << 8 << 10 << "张三李四";
    // The letter takes 1 byte and each Chinese character 2, so the whole is 5. At a limit of 4 the
    // first two characters use 3 bytes, and the byte left over stays unused because it cannot hold
    // half a character.
    QTest::newRow("no half character") << "a张三" << 4 << 5 << "a张";
    // Outside GBK a character costs its GB18030 bytes.
    QTest::newRow("outside GBK, surrogate pair kept whole")
        << QString("a") + QString::fromUcs4(U"\U0001F600") << 4 << 5 << "a";
    QTest::newRow("euro is one byte in code page 936") << "€€张" << 3 << 4 << "€€";
    QTest::newRow("GBK symbols and Latin letters") << "é·a" << 4 << 5 << "é·";
    QTest::newRow("rare name character, four bytes")
        << QString::fromUcs4(U"\U00020000张") << 5 << 6 << QString::fromUcs4(U"\U00020000");
    QTest::newRow("BMP outside GBK, four bytes")
        << QString::fromUcs4(U"\u0E01a") << 4 << 5 << QString::fromUcs4(U"\u0E01");
}

void TestValues::gbk()
{
    QFETCH(QString, text);
    QFETCH(int, limit);
    QFETCH(int, bytes);
    QFETCH(QString, cut);
    QCOMPARE(gbkByteLength(text), bytes);
    QCOMPARE(cutToGbkLimit(text, limit), cut);
}

QTEST_APPLESS_MAIN(TestValues)
#include "tst_values.moc"
