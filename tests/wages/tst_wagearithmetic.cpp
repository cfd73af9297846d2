/*
 * Checks the wage calculation, and the number reading and writing beneath it, against tables of
 * exact expected results. A slot ending in _data fills a table, and Qt Test then runs the slot of
 * the same name once per row. The first tables fix how text becomes a number and a number becomes
 * text. The wage rows build on both, since subtotal, tax and net pay are compared as the texts
 * that go into boxes of limited length. The last table finds the size at which a calculation is
 * refused instead of giving texts.
 */
#include "NumberText.h"
#include "WageArithmetic.h"

#include <QTest>

#include <clocale>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Amounts in box order: 底薪, 补贴, 奖金, 加班费, 房贴, 养老金, 医疗保险, 住房公积金; missing ones are empty.
WageAmounts wageAmounts(const QStringList& boxes)
{
    // A short list is filled up with empty texts, which count as 0, so a row names boxes only up
    // to the last one it needs. { "1000", "", "", "", "", "100" } sets the first amount and the
    // first deduction.
    const auto box = [&](int i) { return i < boxes.size() ? boxes.at(i) : QString(); };
    return { box(0), box(1), box(2), box(3), box(4), box(5), box(6), box(7) };
}

} // namespace

// Qt Test finds the private slots by name, so a _data slot must keep the exact name of its test.
// These names also hide the free functions under test inside the class, which is why the calls are
// written with a leading "::".
class TestWageArithmetic : public QObject {
    Q_OBJECT

private slots:
    void leadingNumber_data();
    void leadingNumber();
    void leadingNumberIgnoresLocale();
    void numberText_data();
    void numberText();
    void computeWage_data();
    void computeWage();
    void cutNumberText_data();
    void cutNumberText();
    void outOfRange_data();
    void outOfRange();
};

void TestWageArithmetic::leadingNumber_data()
{
    // Text too large for a double is expected to read as infinity, not as an error or 0.
    // computeWage depends on this to notice amounts out of range.
    const double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("thousands comma stops") << u"1,500"_s << 1.0;
    QTest::newRow("unit after number") << u"3.5元"_s << 3.5;
    // Blanks, tabs and line feeds are skipped wherever they stand, even between digits, so "12 34"
    // is one number. A carriage return is not skipped and ends the number.
    QTest::newRow("blank inside") << u"12 34"_s << 1234.0;
    QTest::newRow("tab, LF inside") << u"\t1\n2 3\n"_s << 123.0;
    QTest::newRow("carriage return ends the number") << u"1\r2"_s << 1.0;
    QTest::newRow("blank after sign and in exponent") << u"- 2 e 3"_s << -2000.0;
    QTest::newRow("exponent") << u"2e3"_s << 2000.0;
    QTest::newRow("negative exponent") << u"25E-2"_s << 0.25;
    QTest::newRow("D exponent") << u"1D2"_s << 100.0;
    QTest::newRow("d exponent with sign") << u"1d+2"_s << 100.0;
    // An exponent letter counts only when digits follow it, after an optional sign. In "2e+x5" the
    // x comes first, so the whole exponent is dropped and 2 remains.
    QTest::newRow("exponent letter without digits") << u"2e"_s << 2.0;
    QTest::newRow("exponent sign without digits") << u"2e+x5"_s << 2.0;
    QTest::newRow("leading point") << u".5"_s << 0.5;
    QTest::newRow("negative leading point") << u"-.5"_s << -0.5;
    QTest::newRow("trailing point") << u"5."_s << 5.0;
    QTest::newRow("second point stops") << u"1.2.3"_s << 1.2;
    QTest::newRow("plus sign") << u"+7"_s << 7.0;
    // The comparison with == takes -0.0 and 0.0 as equal, so this row does not fix the sign of the
    // zero. The "minus zero" row of numberText fixes that it is written as "0".
    QTest::newRow("minus zero") << u"-0"_s << 0.0;
    QTest::newRow("sign alone") << u"-"_s << 0.0;
    QTest::newRow("point alone") << u".e5"_s << 0.0;
    // Reading stops at the first character that cannot belong to a decimal number. "&H10" stops
    // before any digit and "0x10" after its first 0, so both give 0.
    QTest::newRow("Basic hex form not read") << u"&H10"_s << 0.0;
    QTest::newRow("C hex form not read") << u"0x10"_s << 0.0;
    QTest::newRow("inf word not read") << u"inf"_s << 0.0;
    QTest::newRow("letters") << u"abc"_s << 0.0;
    QTest::newRow("Chinese numerals") << u"一千"_s << 0.0;
    QTest::newRow("full-width digits") << u"１２"_s << 0.0;
    QTest::newRow("overflow") << u"1e400"_s << inf;
    QTest::newRow("negative overflow") << u"-1e400"_s << -inf;
    QTest::newRow("underflow") << u"1e-400"_s << 0.0;
}

void TestWageArithmetic::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    const double actual = ::leadingNumber(text);
    // Exact: a fuzzy compare would hide a digit read wrongly.
    QVERIFY2(actual == expected, qPrintable(QString::number(actual, 'g', 17)));
}

void TestWageArithmetic::leadingNumberIgnoresLocale()
{
    // The name is copied into a QByteArray because the next setlocale call may overwrite the
    // string that this one returned.
    const QByteArray previous = std::setlocale(LC_ALL, nullptr);
    const char* commaLocales[] = { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8" };
    bool switched = false;
    for (const char* name : commaLocales) {
        // setlocale returns null and changes nothing when a locale is not installed, so the loop
        // goes on to the next spelling and stops at the first that works.
        if (std::setlocale(LC_ALL, name)) {
            switched = true;
            break;
        }
    }
    if (!switched)
        QSKIP("no locale with a decimal comma installed");

    // With a decimal comma in force, a conversion that followed the locale would stop at the point
    // and read 3, or write "2,5".
    const double read = ::leadingNumber(u"3.5"_s);
    const QString written = ::numberText(2.5);
    // The old locale is put back before the comparisons, because a failing QCOMPARE leaves the
    // function at once and the later tests would run with the comma locale.
    std::setlocale(LC_ALL, previous.constData());
    QCOMPARE(read, 3.5);
    QCOMPARE(written, u"2.5"_s);
}

void TestWageArithmetic::numberText_data()
{
    // The expected form has at most 15 significant digits without trailing zeros. It is plain from
    // 0.0001 up to below 1E+15, and otherwise has an exponent with a sign and at least two digits.
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("zero") << 0.0 << u"0"_s;
    QTest::newRow("minus zero") << -0.0 << u"0"_s;
    QTest::newRow("integer") << 2535.0 << u"2535"_s;
    QTest::newRow("negative fraction") << -2.5 << u"-2.5"_s;
    QTest::newRow("smallest plain") << 0.0001 << u"0.0001"_s;
    QTest::newRow("below plain range") << 0.00005 << u"5E-05"_s;
    QTest::newRow("negative small") << -0.00001 << u"-1E-05"_s;
    QTest::newRow("largest plain") << 123456789012345.0 << u"123456789012345"_s;
    QTest::newRow("16 digits rounded") << 1234567890123456.0 << u"1.23456789012346E+15"_s;
    QTest::newRow("three-digit exponent") << 1e100 << u"1E+100"_s;
    QTest::newRow("tiny") << 1e-300 << u"1E-300"_s;
    // The sum is 0.30000000000000004 as a double. Fifteen digits leave 0.300000000000000, and
    // dropping the zeros gives "0.3".
    QTest::newRow("binary noise dropped") << 0.1 + 0.2 << u"0.3"_s;
    QTest::newRow("one third") << 1.0 / 3 << u"0.333333333333333"_s;
    QTest::newRow("two thirds rounds up") << 2.0 / 3 << u"0.666666666666667"_s;
    QTest::newRow("rounding carries") << 99999.99999999999 << u"100000"_s;
    // Plain or exponent form depends on the rounded value. This number is below 1E+15, but its 15
    // digits round up to it, so the exponent form is expected.
    QTest::newRow("carry leaves plain range") << 999999999999999.9 << u"1E+15"_s;
    QTest::newRow("carry enters plain range") << 0.000099999999999999999 << u"0.0001"_s;
}

void TestWageArithmetic::numberText()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(::numberText(value), expected);
}

void TestWageArithmetic::computeWage_data()
{
    // The expected numbers follow from taxable = subtotal - 800. Up to 500 the tax is 5%, up to
    // 2000 it is 10% less 25, up to 5000 it is 15% less 125, and up to 20000 it is 20% less 375.
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QString>("currentTax");
    QTest::addColumn<QString>("subtotal");
    QTest::addColumn<QString>("tax");
    QTest::addColumn<QString>("netPay");

    // 3100 of pay less 400 of deductions is 2700, so 1900 is taxable and the tax is 190 - 25 =
    // 165. The 999 already in the tax box has no influence.
    QTest::newRow("every box, old tax replaced")
        << QStringList { "2000", "500", "300", "200", "100", "160", "40", "200" } << u"999"_s << u"2700"_s << u"165"_s
        << u"2535"_s;
    // The taxable amount passes through a float: 2656.78 becomes 2656.780029..., which shows in
    // the later digits of the tax. Calculating in double throughout would give 273.517 and fail
    // here.
    QTest::newRow("single-precision taxable amount") << QStringList { "3000", "456.78" } << QString() << u"3456.78"_s
                                                     << u"273.51700439453"_s << u"3183.2629956054"_s;
    QTest::newRow("15% bracket") << QStringList { "4321.5" } << QString() << u"4321.5"_s << u"403.225"_s
                                 << u"3918.275"_s;
    // 1000 - 200 = 800 leaves nothing taxable. At zero or below the tax is written as "0", never
    // as a negative number.
    QTest::newRow("taxable zero") << QStringList { "1000", "", "", "", "", "100", "50", "50" } << QString() << u"800"_s
                                  << u"0"_s << u"800"_s;
    QTest::newRow("negative subtotal") << QStringList { "0", "", "", "", "", "100" } << QString() << u"-100"_s << u"0"_s
                                       << u"-100"_s;
    QTest::newRow("taxable 500") << QStringList { "1300" } << QString() << u"1300"_s << u"25"_s << u"1275"_s;
    // Floats near 500 lie about 0.00003 apart, so 500.00001 becomes exactly 500 and stays in the
    // 5% bracket.
    QTest::newRow("rounds onto 500") << QStringList { "1300.00001" } << QString() << u"1300.00001"_s << u"25"_s
                                     << u"1275.00001"_s;
    // The tax 25.0010009765625 has 16 characters and loses its last one to fit in 15. The net pay
    // is cut to 15 as well, while the subtotal has room for 10.
    QTest::newRow("just above 500, tax cut")
        << QStringList { "1300.01" } << QString() << u"1300.01"_s << u"25.001000976562"_s << u"1275.0089990234"_s;
    // At 2000 both neighbouring formulas agree: 200 - 25 and 300 - 125 are 175. The same holds at
    // 5000 with 625, so these rows fix the amounts but not which side a limit belongs to.
    QTest::newRow("taxable 2000") << QStringList { "2800" } << QString() << u"2800"_s << u"175"_s << u"2625"_s;
    QTest::newRow("taxable 5000") << QStringList { "5800" } << QString() << u"5800"_s << u"625"_s << u"5175"_s;
    QTest::newRow("taxable 20000 still computed")
        << QStringList { "20800" } << QString() << u"20800"_s << u"3625"_s << u"17175"_s;
    // Floats near 20000 lie about 0.00195 apart. An excess of 0.0009 is less than half of that and
    // rounds down to 20000, while the 0.001 of the next row rounds up and leaves the last bracket.
    QTest::newRow("rounds onto 20000") << QStringList { "20800.0009" } << u"3000"_s << u"20800.0009"_s << u"3625"_s
                                       << u"17175.0009"_s;
    QTest::newRow("above 20000 keeps tax box")
        << QStringList { "20800.001" } << u"3000"_s << u"20800.001"_s << u"3000"_s << u"17800.001"_s;
    // Above 20000 no tax is calculated: the text in the tax box is kept as it is, and its leading
    // number is subtracted. Empty text or a word therefore subtracts 0.
    QTest::newRow("above 20000, empty tax box")
        << QStringList { "25000" } << QString() << u"25000"_s << QString() << u"25000"_s;
    QTest::newRow("above 20000, tax box not a number")
        << QStringList { "25000" } << u"待定"_s << u"25000"_s << u"待定"_s << u"25000"_s;
    QTest::newRow("thousands comma") << QStringList { "1,500" } << QString() << u"1"_s << u"0"_s << u"1"_s;
    QTest::newRow("Chinese numerals count 0")
        << QStringList { "一千", "900" } << QString() << u"900"_s << u"5"_s << u"895"_s;
    // The subtotal is cut to 123456.789 first and the net pay is taken from that text. From the
    // full sum it would be 103456.7891, which would also have fitted in its box.
    QTest::newRow("long subtotal cut, net from cut text")
        << QStringList { "123456.7891" } << u"20000"_s << u"123456.789"_s << u"20000"_s << u"103456.789"_s;
    // A number in exponent form keeps its exponent when cut: the box keeps the magnitude.
    QTest::newRow("tiny tax keeps its exponent")
        << QStringList { "800.0001" } << QString() << u"800.0001"_s << u"4.999999874E-06"_s << u"800.000095"_s;
    QTest::newRow("huge subtotal keeps its exponent")
        << QStringList { "1.23456e20" } << QString() << u"1.2346E+20"_s << QString() << u"1.2346E+20"_s;
    // A plain-form cut leaves no stray point.
    QTest::newRow("cut before the point")
        << QStringList { "123456789.5" } << u"7"_s << u"123456789"_s << u"7"_s << u"123456782"_s;
    // (1e16 + 1) + 1 rounds back to 1e16 each time; any other order leaves 2.
    QTest::newRow("summed in box order") << QStringList { "1e16", "1", "1", "", "", "1e16" } << QString() << u"0"_s
                                         << u"0"_s << u"0"_s;
}

void TestWageArithmetic::computeWage()
{
    QFETCH(QStringList, amounts);
    QFETCH(QString, currentTax);
    QFETCH(QString, subtotal);
    QFETCH(QString, tax);
    QFETCH(QString, netPay);

    // The table covers only amounts within range, so a flagged result is a failure before any text
    // is compared.
    const WageResult result = ::computeWage(wageAmounts(amounts), currentTax);
    QVERIFY(!result.outOfRange);
    QCOMPARE(result.subtotalText, subtotal);
    QCOMPARE(result.taxText, tax);
    QCOMPARE(result.netPayText, netPay);

    // Pressing the button again with the tax now in its box changes nothing.
    const WageResult again = ::computeWage(wageAmounts(amounts), result.taxText);
    // A calculated tax does not depend on the old box, and a kept tax is returned unchanged, so
    // the second run must give the same three texts.
    QCOMPARE(again.subtotalText, result.subtotalText);
    QCOMPARE(again.taxText, result.taxText);
    QCOMPARE(again.netPayText, result.netPayText);
}

void TestWageArithmetic::cutNumberText_data()
{
    // The limit counts all characters, including sign, point and exponent. Text in exponent form
    // is rounded to fit, while plain text is cut off without rounding.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("cut");

    QTest::newRow("fits") << u"1.5E+20"_s << 10 << u"1.5E+20"_s;
    // E-06 takes 4 of the 15 characters and leaves 11 for 4.999999874. Simply keeping the first 15
    // characters would lose the exponent and turn a tiny tax into almost 5.
    QTest::newRow("mantissa rounded") << u"4.99999987368938E-06"_s << 15 << u"4.999999874E-06"_s;
    QTest::newRow("negative") << u"-1.23456E+20"_s << 10 << u"-1.235E+20"_s;
    // Rounding 9.99999999 to the space left gives 10, so the mantissa becomes 1 and the exponent
    // goes up by one.
    QTest::newRow("carry into the exponent") << u"9.99999999E+20"_s << 10 << u"1E+21"_s;
    QTest::newRow("carry to a longer exponent") << u"9.9999999999999E+99"_s << 10 << u"1E+100"_s;
    QTest::newRow("plain cut exactly") << u"123456.7891"_s << 10 << u"123456.789"_s;
    // Ten characters would end in "123456789.", so the point goes too. The lost .5 does not round
    // the number up.
    QTest::newRow("plain cut, no stray point") << u"123456789.5"_s << 10 << u"123456789"_s;
    QTest::newRow("plain negative, no stray point") << u"-12345678.5"_s << 10 << u"-12345678"_s;
}

void TestWageArithmetic::cutNumberText()
{
    QFETCH(QString, text);
    QFETCH(int, limit);
    QFETCH(QString, cut);
    QCOMPARE(::cutNumberText(text, limit), cut);
}

void TestWageArithmetic::outOfRange_data()
{
    // The bound is the largest float, about 3.403e38, and not the largest double, because the
    // taxable amount has to fit in a float.
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QString>("currentTax");
    QTest::addColumn<bool>("flagged");

    QTest::newRow("infinite amount") << QStringList { "1e400" } << u"12"_s << true;
    QTest::newRow("infinite deduction") << QStringList { "100", "", "", "", "", "1e400" } << u"12"_s << true;
    QTest::newRow("sum overflows") << QStringList { "1e308", "1e308" } << u"12"_s << true;
    // The sum 2e300 is still a finite double, so a check for infinity on the double alone would
    // miss it.
    QTest::newRow("finite sum beyond float") << QStringList { "1e300", "", "1e300" } << u"12"_s << true;
    QTest::newRow("subtotal beyond float") << QStringList { "1e39" } << u"12"_s << true;
    // Cut to its box it is still beyond float, as it must be (its exponent is kept).
    QTest::newRow("cut subtotal beyond float") << QStringList { "1.2345678e39" } << u"12"_s << true;
    QTest::newRow("negative beyond float") << QStringList { "", "", "", "", "", "1e39" } << u"12"_s << true;
    QTest::newRow("just beyond float") << QStringList { "3.5e38" } << u"12"_s << true;
    // This subtotal is small, but it is just above the last bracket, so the infinite tax box is
    // kept and makes the net pay infinite.
    QTest::newRow("kept tax infinite") << QStringList { "20800.001" } << u"1e400"_s << true;
    QTest::newRow("kept tax minus infinite") << QStringList { "20800.001" } << u"-1e400"_s << true;
    QTest::newRow("just inside float") << QStringList { "3.4e38" } << u"12"_s << false;
}

void TestWageArithmetic::outOfRange()
{
    QFETCH(QStringList, amounts);
    QFETCH(QString, currentTax);
    QFETCH(bool, flagged);

    const WageResult result = ::computeWage(wageAmounts(amounts), currentTax);
    QCOMPARE(result.outOfRange, flagged);
    if (flagged) {
        // A flagged result has no subtotal and no net pay, and hands back the tax text it was
        // given, so whatever stood in that box is not lost.
        QVERIFY(result.subtotalText.isEmpty());
        QCOMPARE(result.taxText, currentTax);
        QVERIFY(result.netPayText.isEmpty());
    } else {
        // On the accepted side the exact digits do not matter. Each text must exist and read back
        // as a finite number.
        for (const QString& text : { result.subtotalText, result.taxText, result.netPayText })
            QVERIFY2(!text.isEmpty() && std::isfinite(::leadingNumber(text)), qPrintable(text));
    }
}

// Runs the tests without creating an application object, which suffices because nothing here uses
// an event loop or a window.
QTEST_APPLESS_MAIN(TestWageArithmetic)
#include "tst_wagearithmetic.moc"
