#include "TaxArithmetic.h"
#include "WageArithmetic.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(PayMonth)
Q_DECLARE_METATYPE(TaxDeduction)
Q_DECLARE_METATYPE(EarlierWage)

namespace {

const TaxScale& shippedScale(const QString& name)
{
    for (const TaxScale& scale : TaxScales::shipped())
        if (scale.name == name)
            return scale;
    qFatal("no shipped scale %s", qPrintable(name));
}

qint64 fen(double yuan) { return std::llround(yuan * 100); }

// A run of months from start, each month's subtotal given; each month is computed with the months
// before it as its employee's other records, as a clerk would compute them in turn.
QList<double> withheldMonthByMonth(const TaxScale& scale, const PayMonth& start, const QList<double>& subtotals,
    const QList<TaxDeduction>& deductions, const PayMonth& periodStart)
{
    QList<EarlierWage> records;
    QList<double> withheld;
    for (int i = 0; i < subtotals.size(); ++i) {
        const PayMonth month = PayMonth::fromIndex(start.index() + i);
        const CumulativeInput input { month, periodStart, fen(subtotals.at(i)), records, deductions };
        const Result<qint64> tax = cumulativeTax(scale, input);
        if (!tax)
            qFatal("%s", qPrintable(tax.description()));
        withheld << double(*tax) / 100;
        records << EarlierWage { month, fen(subtotals.at(i)), *tax };
    }
    return withheld;
}

WageAmounts amounts(const QString& baseSalary, const QString& allowance = {})
{
    WageAmounts a;
    a.baseSalary = baseSalary;
    a.allowance = allowance;
    return a;
}

TaxDeduction deduction(double monthly, const PayMonth& from, std::optional<PayMonth> to = std::nullopt)
{
    return TaxDeduction { 1, u"E1"_s, u"子女教育"_s, fen(monthly), from, to };
}

} // namespace

class TestTaxArithmetic : public QObject {
    Q_OBJECT

private slots:
    void monthlyAtEachBound_data();
    void monthlyAtEachBound();
    void cumulativeYear_data();
    void cumulativeYear();
    void cumulativeRefusals_data();
    void cumulativeRefusals();
    void wageBoxesByScale();
};

// The bounds of the 2011 and 2018 monthly scales, exactly on them and a fen above.
void TestTaxArithmetic::monthlyAtEachBound_data()
{
    QTest::addColumn<QString>("scale");
    QTest::addColumn<double>("subtotal");
    QTest::addColumn<double>("tax");

    const struct {
        const char* scale;
        double deduction;
        QList<QList<double>> bounds; // taxable, tax on it, tax a fen above it
    } cases[] = {
        { "2011-monthly", 3500,
            { { 0, 0, 0 }, { 1500, 45, 45 }, { 4500, 345, 345 }, { 9000, 1245, 1245 }, { 35000, 7745, 7745 },
                { 55000, 13745, 13745 }, { 80000, 22495, 22495 }, { 100000, 31495, 31495 } } },
        { "2018-monthly", 5000,
            { { 0, 0, 0 }, { 3000, 90, 90 }, { 12000, 990, 990 }, { 25000, 3590, 3590 }, { 35000, 6090, 6090 },
                { 55000, 12090, 12090 }, { 80000, 20840, 20840 }, { 100000, 29840, 29840 } } },
    };
    for (const auto& c : cases) {
        for (const QList<double>& b : c.bounds) {
            QTest::addRow("%s %g", c.scale, b[0]) << QString::fromLatin1(c.scale) << c.deduction + b[0] << b[1];
            QTest::addRow("%s %g and a fen", c.scale, b[0])
                << QString::fromLatin1(c.scale) << c.deduction + b[0] + 0.01 << b[2];
        }
        QTest::addRow("%s below the deduction", c.scale) << QString::fromLatin1(c.scale) << c.deduction - 1000 << 0.0;
        QTest::addRow("%s negative subtotal", c.scale) << QString::fromLatin1(c.scale) << -500.0 << 0.0;
    }
    QTest::newRow("2018-monthly rounded to the fen") << u"2018-monthly"_s << 5000.5 << 0.02; // 0.5 × 3 % = 0.015
    QTest::newRow("2011-monthly rounded to the fen") << u"2011-monthly"_s << 8123.45 << 369.69; // 4623.45 × 20 % − 555
}

void TestTaxArithmetic::monthlyAtEachBound()
{
    QFETCH(QString, scale);
    QFETCH(double, subtotal);
    QFETCH(double, tax);
    QCOMPARE(monthlyTax(shippedScale(scale), fen(subtotal)), fen(tax));
}

void TestTaxArithmetic::cumulativeYear_data()
{
    QTest::addColumn<PayMonth>("start");
    QTest::addColumn<QList<double>>("subtotals");
    QTest::addColumn<QList<TaxDeduction>>("deductions");
    QTest::addColumn<PayMonth>("periodStart");
    QTest::addColumn<QList<double>>("withheld");

    const PayMonth january { 2024, 1 };
    const QList<double> tenThousand(12, 10000);
    QTest::newRow("10 000 a month") << january << tenThousand << QList<TaxDeduction>() << january
                                    << QList<double> { 150, 150, 150, 150, 150, 150, 150, 430, 500, 500, 500, 500 };
    QTest::newRow("with a deduction of 1 000 a month")
        << january << tenThousand << QList<TaxDeduction> { deduction(1000, january) } << january
        << QList<double> { 120, 120, 120, 120, 120, 120, 120, 120, 120, 400, 400, 400 };
    QTest::newRow("a deduction from July to September")
        << january << tenThousand << QList<TaxDeduction> { deduction(2000, { 2024, 7 }, PayMonth { 2024, 9 }) }
        << january << QList<double> { 150, 150, 150, 150, 150, 150, 90, 90, 300, 500, 500, 500 };
    QTest::newRow("a joiner in July, 20 000 a month")
        << PayMonth { 2024, 7 } << QList<double>(6, 20000) << QList<TaxDeduction>() << january
        << QList<double> { 450, 450, 1080, 1500, 1500, 1500 };
    QTest::newRow("too much withheld is carried") << january << QList<double> { 10000, 1000, 10000 }
                                                  << QList<TaxDeduction>() << january << QList<double> { 150, 0, 30 };
    QTest::newRow("the year starts again in January")
        << PayMonth { 2024, 11 } << QList<double>(4, 10000) << QList<TaxDeduction>() << PayMonth { 2024, 11 }
        << QList<double> { 150, 150, 150, 150 };
}

void TestTaxArithmetic::cumulativeYear()
{
    QFETCH(PayMonth, start);
    QFETCH(QList<double>, subtotals);
    QFETCH(QList<TaxDeduction>, deductions);
    QFETCH(PayMonth, periodStart);
    QFETCH(QList<double>, withheld);
    QCOMPARE(
        withheldMonthByMonth(shippedScale(u"2019-cumulative"_s), start, subtotals, deductions, periodStart), withheld);
}

void TestTaxArithmetic::cumulativeRefusals_data()
{
    QTest::addColumn<QList<EarlierWage>>("others");
    QTest::addColumn<PayMonth>("periodStart");
    QTest::addColumn<QString>("message"); // empty: computed, 150 for May
    const PayMonth january { 2024, 1 };
    const auto wage = [](int year, int month) { return EarlierWage { { year, month }, fen(10000), fen(150) }; };

    QTest::newRow("March missing") << QList<EarlierWage> { wage(2024, 1), wage(2024, 2), wage(2024, 4) } << january
                                   << u"该员工缺少2024年3月的工资记录（2024年1月至2024年5月之间）"_s;
    QTest::newRow("April twice") << QList<EarlierWage> { wage(2024, 3), wage(2024, 4), wage(2024, 4) } << january
                                 << u"该员工2024年4月有两条工资记录"_s;
    QTest::newRow("May twice") << QList<EarlierWage> { wage(2024, 4), wage(2024, 5) } << january
                               << u"该员工2024年5月有两条工资记录"_s;
    QTest::newRow("April without its tax") << QList<EarlierWage> { EarlierWage { { 2024, 4 }, fen(10000), {} } }
                                           << january << u"该员工2024年4月的工资记录还没有税前小计或所得税"_s;
    QTest::newRow("later months and other years left out")
        << QList<EarlierWage> { wage(2023, 12), wage(2024, 6), wage(2024, 6), wage(2025, 1) } << january << QString();
    QTest::newRow("months before the choice left out")
        << QList<EarlierWage> { wage(2024, 1), wage(2024, 1), wage(2024, 3) } << PayMonth { 2024, 4 } << QString();
}

void TestTaxArithmetic::cumulativeRefusals()
{
    QFETCH(QList<EarlierWage>, others);
    QFETCH(PayMonth, periodStart);
    QFETCH(QString, message);
    // May 2024, 10 000: alone in its period, 150.
    const Result<qint64> tax
        = cumulativeTax(shippedScale(u"2019-cumulative"_s), { { 2024, 5 }, periodStart, fen(10000), others, {} });
    if (message.isEmpty()) {
        QVERIFY2(tax.ok(), qPrintable(tax.description()));
        QCOMPARE(*tax, fen(150));
    } else {
        QVERIFY(!tax.ok());
        QVERIFY2(tax.description().contains(message), qPrintable(tax.description()));
    }
}

// The subtotal box as the form's own arithmetic writes it, the tax and net pay from the scale.
void TestTaxArithmetic::wageBoxesByScale()
{
    const TaxScale& scale = shippedScale(u"2018-monthly"_s);
    const TaxOfSubtotal tax = [&](qint64 subtotal) -> Result<qint64> { return monthlyTax(scale, subtotal); };
    const Result<WageResult> result = computeWageByScale(amounts(u"8000"_s, u"456.78"_s), u"old"_s, tax);
    QVERIFY(result.ok());
    QCOMPARE(result->subtotalText, u"8456.78"_s);
    QCOMPARE(result->taxText, u"135.68"_s); // 3456.78 × 10 % − 210
    QCOMPARE(result->netPayText, u"8321.1"_s);
    QVERIFY(!result->outOfRange);

    const Result<WageResult> refused = computeWageByScale(
        amounts(u"8000"_s), u"old"_s, [](qint64) -> Result<qint64> { return Status::failure(u"不能算"_s); });
    QCOMPARE(refused.description(), u"不能算"_s);

    const Result<WageResult> huge = computeWageByScale(amounts(u"1e300"_s), u"old"_s, tax);
    QVERIFY(huge.ok());
    QVERIFY(huge->outOfRange);
    QCOMPARE(huge->taxText, u"old"_s);
}

QTEST_APPLESS_MAIN(TestTaxArithmetic)
#include "tst_taxarithmetic.moc"
