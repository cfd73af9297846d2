// The tax scales as data: the months pay periods name, the scale text format, the shipped scales,
// and the tax tables on both engines, through backup, restore and copy.
#include "Connection.h"
#include "DatabaseCopy.h"
#include "DatabaseMaintenance.h"
#include "TaxTables.h"
#include "TestDatabase.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const TaxScale* findScale(const QList<TaxScale>& scales, const QString& name)
{
    for (const TaxScale& s : scales)
        if (s.name == name)
            return &s;
    return nullptr;
}

// The applied scale's name for a month, "" for the form's own.
QString appliedName(QSqlDatabase& db, const PayMonth& month)
{
    const Result<AppliedScale> applied = TaxTables::scaleFor(db, month);
    if (!applied)
        return u"failed: "_s + applied.description();
    return applied->scale ? applied->scale->name : QString();
}

} // namespace

class TestTaxTables : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void payMonths_data();
    void payMonths();
    void malformedScales_data();
    void malformedScales();
    void shippedScalesAreTheLaw();
    void scalesReadBackAsWritten();
    void newDatabaseHasShippedScalesNothingChosen();
    void choiceAppliesFromItsMonth();
    void olderDatabaseWithoutTables();
    void deductions();
    void wagesOfYearByPayPeriod();
    void backupRestoreAndCopyCarryThem();
};

void TestTaxTables::payMonths_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("month"); // YYYY-MM, empty: no month
    QTest::newRow("dash") << u"2024-01"_s << u"2024-01"_s;
    QTest::newRow("dash, one digit") << u"2024-1"_s << u"2024-01"_s;
    QTest::newRow("slash") << u"2024/12"_s << u"2024-12"_s;
    QTest::newRow("point") << u"2024.3"_s << u"2024-03"_s;
    QTest::newRow("six digits") << u"202401"_s << u"2024-01"_s;
    QTest::newRow("Chinese") << u"2024年1月"_s << u"2024-01"_s;
    QTest::newRow("Chinese with day") << u"2024年02月29日"_s << u"2024-02"_s;
    QTest::newRow("date") << u"2024-01-31"_s << u"2024-01"_s;
    QTest::newRow("blanks around") << u" 2024-01 "_s << u"2024-01"_s;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("month 13") << u"2024-13"_s << QString();
    QTest::newRow("month 0") << u"202400"_s << QString();
    QTest::newRow("no such day") << u"2023-02-29"_s << QString();
    QTest::newRow("mixed separators") << u"2024-01/05"_s << QString();
    QTest::newRow("words") << u"一月"_s << QString();
    QTest::newRow("full-width digits") << u"２０２４-01"_s << QString();
    QTest::newRow("year only") << u"2024"_s << QString();
}

void TestTaxTables::payMonths()
{
    QFETCH(QString, text);
    QFETCH(QString, month);
    const std::optional<PayMonth> read = readPayMonth(text);
    QCOMPARE(read ? read->text() : QString(), month);
}

void TestTaxTables::malformedScales_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString head = u"name s\nfrom 2024-01\nmethod monthly\ndeduction 5000\n"_s;
    QTest::newRow("bounds not increasing") << head + u"bracket 3000 3 0\nbracket 3000 10 210\nbracket - 20 1410\n"_s
                                           << u"第 6 行：上限 3000 不大于上一级的上限 3000"_s;
    QTest::newRow("rate above 100") << head + u"bracket 3000 3 0\nbracket - 101 0\n"_s
                                    << u"第 6 行：税率“101”不在 0 到 100"_s;
    QTest::newRow("negative rate") << head + u"bracket - -3 0\n"_s << u"第 5 行：税率“-3”不在 0 到 100"_s;
    QTest::newRow("no month") << u"name s\nfrom 2024-13\n"_s << u"第 2 行：“2024-13”不是月份"_s;
    QTest::newRow("month in another form") << u"name s\nfrom 2024年1月\n"_s << u"第 2 行：“2024年1月”不是月份"_s;
    QTest::newRow("top bracket bounded") << head + u"bracket 3000 3 0\n"_s
                                         << u"第 5 行：税率表“s”的最高一级须没有上限"_s;
    QTest::newRow("bracket after the top")
        << head + u"bracket - 3 0\nbracket 3000 3 0\n"_s << u"第 6 行：没有上限的一级须是最后一级"_s;
    QTest::newRow("missing parts") << u"# c\nname s\nfrom 2024-01\n"_s
                                   << u"第 2 行：税率表“s”缺少 method、deduction、bracket"_s;
    QTest::newRow("unknown method") << u"name s\nmethod yearly\n"_s << u"第 2 行：计税方法“yearly”不认识"_s;
    QTest::newRow("unknown key") << u"name s\nrate 3\n"_s << u"第 2 行：不认识“rate”"_s;
    QTest::newRow("before a name") << u"from 2024-01\n"_s << u"第 1 行：税率表须以“name 名字”一行开始"_s;
    QTest::newRow("the built-in name") << u"name default\n"_s << u"第 1 行：“default”是程序原有税率表的名字"_s;
    QTest::newRow("amount with three decimals")
        << u"name s\ndeduction 5000.001\n"_s << u"第 2 行：减除费用“5000.001”不是金额"_s;
    QTest::newRow("bracket too short") << head + u"bracket 3000 3\n"_s << u"第 5 行：“bracket”后面应有 3 项"_s;
    QTest::newRow("nothing") << u"# only a comment\n"_s << u"没有税率表"_s;
}

void TestTaxTables::malformedScales()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    const Result<QList<TaxScale>> read = TaxScales::read(text);
    QVERIFY(!read.ok());
    QVERIFY2(read.description().startsWith(message), qPrintable(read.description()));
}

// The figures of the published scales; in each, the quick deductions agree with the rates at
// every bound, as the law's tables are built.
void TestTaxTables::shippedScalesAreTheLaw()
{
    struct Expected {
        QString name, from;
        TaxMethod method;
        qint64 deduction;
        QList<qint64> bounds;
        QList<double> rates;
        QList<qint64> quick;
    };
    const QList<double> rates = { 3, 10, 20, 25, 30, 35, 45 };
    const QList<Expected> expected = {
        { u"2011-monthly"_s, u"2011-09"_s, TaxMethod::Monthly, 3500, { 1500, 4500, 9000, 35000, 55000, 80000 }, rates,
            { 0, 105, 555, 1005, 2755, 5505, 13505 } },
        { u"2018-monthly"_s, u"2018-10"_s, TaxMethod::Monthly, 5000, { 3000, 12000, 25000, 35000, 55000, 80000 }, rates,
            { 0, 210, 1410, 2660, 4410, 7160, 15160 } },
        { u"2019-cumulative"_s, u"2019-01"_s, TaxMethod::Cumulative, 5000,
            { 36000, 144000, 300000, 420000, 660000, 960000 }, rates, { 0, 2520, 16920, 31920, 52920, 85920, 181920 } },
    };
    const QList<TaxScale>& shipped = TaxScales::shipped();
    QCOMPARE(shipped.size(), expected.size());
    for (int s = 0; s < expected.size(); ++s) {
        const Expected& e = expected.at(s);
        const TaxScale& scale = shipped.at(s);
        QCOMPARE(scale.name, e.name);
        QCOMPARE(scale.from.text(), e.from);
        QCOMPARE(scale.method, e.method);
        QCOMPARE(scale.deductionFen, e.deduction * 100);
        QCOMPARE(scale.brackets.size(), 7);
        for (int i = 0; i < 7; ++i) {
            const TaxBracket& b = scale.brackets.at(i);
            QCOMPARE(b.upperFen.has_value(), i < 6);
            if (i < 6)
                QCOMPARE(*b.upperFen, e.bounds.at(i) * 100);
            QCOMPARE(b.ratePercent, e.rates.at(i));
            QCOMPARE(b.quickDeductionFen, e.quick.at(i) * 100);
            if (i > 0) {
                const TaxBracket& below = scale.brackets.at(i - 1);
                const double bound = double(*below.upperFen) / 100;
                QCOMPARE(bound * below.ratePercent / 100 - double(below.quickDeductionFen) / 100,
                    bound * b.ratePercent / 100 - double(b.quickDeductionFen) / 100);
            }
        }
    }
}

void TestTaxTables::scalesReadBackAsWritten()
{
    for (const TaxScale& scale : TaxScales::shipped()) {
        const QString text = TaxScales::write(scale);
        const Result<QList<TaxScale>> read = TaxScales::read(text);
        QVERIFY2(read.ok(), qPrintable(read.description()));
        QCOMPARE(read->size(), 1);
        QCOMPARE(TaxScales::write(read->first()), text);
    }
    const Result<QList<TaxScale>> fractions = TaxScales::read(
        u"name f  # a comment\nfrom 2030-07\nmethod cumulative\ndeduction 6000.5\nbracket 100.25 2.5% 0.05\nbracket - 12 1.5\n"_s);
    QVERIFY2(fractions.ok(), qPrintable(fractions.description()));
    QCOMPARE(TaxScales::write(fractions->first()),
        u"name f\nfrom 2030-07\nmethod cumulative\ndeduction 6000.5\nbracket 100.25 2.5 0.05\nbracket - 12 1.5\n"_s);
}

void TestTaxTables::newDatabaseHasShippedScalesNothingChosen()
{
    TestDatabase db;
    Connection connection;
    QVERIFY(connection.openFile(db.path()).ok());
    QVERIFY(*TaxTables::present(connection.database()));
    const Result<QList<TaxScale>> scales = TaxTables::scales(connection.database());
    QVERIFY2(scales.ok(), qPrintable(scales.description()));
    QCOMPARE(scales->size(), 3);
    for (const TaxScale& shipped : TaxScales::shipped()) {
        const TaxScale* stored = findScale(*scales, shipped.name);
        QVERIFY(stored);
        QCOMPARE(TaxScales::write(*stored), TaxScales::write(shipped));
    }
    QCOMPARE(db.scalar("SELECT count(*) FROM tax_choice").toInt(), 0);
    QCOMPARE(appliedName(connection.database(), { 2026, 1 }), QString());
}

void TestTaxTables::choiceAppliesFromItsMonth()
{
    TestDatabase db;
    Connection connection;
    QVERIFY(connection.openFile(db.path()).ok());
    QSqlDatabase& d = connection.database();
    QVERIFY(TaxTables::choose(d, u"2018-monthly"_s, { 2018, 10 }).ok());
    QVERIFY(TaxTables::choose(d, u"2019-cumulative"_s, { 2019, 1 }).ok());
    QVERIFY(TaxTables::choose(d, TaxScales::kBuiltIn, { 2030, 1 }).ok());
    QCOMPARE(appliedName(d, { 2018, 9 }), QString());
    QCOMPARE(appliedName(d, { 2018, 10 }), u"2018-monthly"_s);
    QCOMPARE(appliedName(d, { 2018, 12 }), u"2018-monthly"_s);
    QCOMPARE(appliedName(d, { 2024, 5 }), u"2019-cumulative"_s);
    QCOMPARE(appliedName(d, { 2030, 2 }), QString());
    QCOMPARE(TaxTables::scaleFor(d, { 2024, 5 })->chosenFrom.text(), u"2019-01"_s);
    // Chosen again later, it still applies from its first choice: the cumulative year is not cut.
    QVERIFY(TaxTables::choose(d, u"2019-cumulative"_s, { 2024, 6 }).ok());
    QCOMPARE(TaxTables::scaleFor(d, { 2024, 7 })->chosenFrom.text(), u"2019-01"_s);
    QVERIFY(db.exec("DELETE FROM tax_choice WHERE from_month = '2024-06'"));

    // A choice of the same month replaces the earlier one.
    QVERIFY(TaxTables::choose(d, u"2011-monthly"_s, { 2018, 10 }).ok());
    QCOMPARE(appliedName(d, { 2018, 11 }), u"2011-monthly"_s);
    QCOMPARE(db.scalar("SELECT count(*) FROM tax_choice").toInt(), 3);

    const Status unknown = TaxTables::choose(d, u"2099-monthly"_s, { 2099, 1 });
    QVERIFY(!unknown.ok());
    QVERIFY2(unknown.description().contains(u"没有名为“2099-monthly”的税率表"_s), qPrintable(unknown.description()));
    QCOMPARE(db.scalar("SELECT count(*) FROM tax_choice").toInt(), 3);

    // A scale added, then chosen; a second of the same name is refused.
    const Result<QList<TaxScale>> added
        = TaxScales::read(u"name mine\nfrom 2026-01\nmethod monthly\ndeduction 6000\nbracket - 10 0\n"_s);
    QVERIFY(added.ok());
    QVERIFY(TaxTables::addScales(d, *added).ok());
    const Status again = TaxTables::addScales(d, *added);
    QVERIFY(!again.ok());
    QVERIFY(again.description().contains(u"已经有名为“mine”的税率表"_s));
    QVERIFY(TaxTables::choose(d, u"mine"_s, { 2026, 1 }).ok());
    QCOMPARE(appliedName(d, { 2026, 3 }), u"mine"_s);
}

// A database made before the tax tables: nothing chosen, until a tax command makes them.
void TestTaxTables::olderDatabaseWithoutTables()
{
    TestDatabase db;
    for (const QString& table : TaxTables::tableNames())
        QVERIFY(db.exec(u"DROP TABLE "_s + table));
    Connection connection;
    QVERIFY(connection.openFile(db.path()).ok());
    QSqlDatabase& d = connection.database();
    QVERIFY(!*TaxTables::present(d));
    QCOMPARE(appliedName(d, { 2024, 1 }), QString());
    QVERIFY(TaxTables::ensure(d).ok());
    QVERIFY(*TaxTables::present(d));
    QCOMPARE(TaxTables::scales(d)->size(), 3);
    QVERIFY(TaxTables::ensure(d).ok()); // again: nothing doubled
    QCOMPARE(db.scalar("SELECT count(*) FROM tax_bracket").toInt(), 21);
}

void TestTaxTables::deductions()
{
    TestDatabase db;
    db.addEmployee(u"E1"_s, u"赵一"_s);
    db.addEmployee(u"E2"_s, u"钱二"_s);
    Connection connection;
    QVERIFY(connection.openFile(db.path()).ok());
    QSqlDatabase& d = connection.database();
    const Result<qint64> first
        = TaxTables::addDeduction(d, { 0, u"E1"_s, u"子女教育"_s, 200000, { 2024, 1 }, PayMonth { 2024, 12 } });
    QVERIFY2(first.ok(), qPrintable(first.description()));
    const Result<qint64> second = TaxTables::addDeduction(d, { 0, u"E2"_s, u"赡养老人"_s, 150050, { 2024, 3 }, {} });
    QVERIFY(second.ok());
    QCOMPARE(*second, *first + 1);
    const Result<qint64> stranger = TaxTables::addDeduction(d, { 0, u"X9"_s, u"住房租金"_s, 150000, { 2024, 1 }, {} });
    QVERIFY(!stranger.ok());
    QVERIFY(stranger.description().contains(u"没有员工编号为“X9”的员工"_s));

    const Result<QList<TaxDeduction>> all = TaxTables::deductions(d);
    QCOMPARE(all->size(), 2);
    const Result<QList<TaxDeduction>> e2 = TaxTables::deductions(d, u"e2"_s); // letter case ignored
    QCOMPARE(e2->size(), 1);
    QCOMPARE(e2->first().kind, u"赡养老人"_s);
    QCOMPARE(e2->first().monthlyFen, 150050);
    QCOMPARE(e2->first().from.text(), u"2024-03"_s);
    QVERIFY(!e2->first().to);

    QVERIFY(TaxTables::removeDeduction(d, *first).ok());
    const Status gone = TaxTables::removeDeduction(d, *first);
    QVERIFY(!gone.ok());
    QVERIFY(gone.description().contains(u"没有编号为"_s));
    QCOMPARE(TaxTables::deductions(d)->size(), 1);
}

void TestTaxTables::wagesOfYearByPayPeriod()
{
    TestDatabase db;
    const QList<QVariantList> rows = {
        { u"E1"_s, u"2024-01"_s, 10000.0, 150.0 },
        { u"e1"_s, u"2024年2月"_s, 10000.0, 150.0 },
        { u"E1"_s, u"202403"_s, QVariant(), QVariant() },
        { u"E1"_s, u"2023-12"_s, 10000.0, 150.0 },
        { u"E1"_s, u"三月"_s, 10000.0, 150.0 },
        { u"E2"_s, u"2024-01"_s, 10000.0, 150.0 },
    };
    for (const QVariantList& row : rows)
        QVERIFY(db.exec(u"INSERT INTO gz (员工编号, 计发时间, 稅前小计, 所得税) VALUES (?, ?, ?, ?)"_s, row));
    const QVariant firstKey = db.scalar(u"SELECT min(编号) FROM gz"_s);
    Connection connection;
    QVERIFY(connection.openFile(db.path()).ok());
    const Result<QList<EarlierWage>> found = TaxTables::wagesOfYear(connection.database(), u"E1"_s, 2024, firstKey);
    QVERIFY2(found.ok(), qPrintable(found.description()));
    QCOMPARE(found->size(), 2);
    QStringList months;
    for (const EarlierWage& w : *found)
        months << w.month.text();
    months.sort();
    QCOMPARE(months, (QStringList { u"2024-02"_s, u"2024-03"_s }));
    for (const EarlierWage& w : *found) {
        QCOMPARE(w.subtotalFen.has_value(), w.month.month == 2);
        QCOMPARE(w.taxFen.has_value(), w.month.month == 2);
    }
}

void TestTaxTables::backupRestoreAndCopyCarryThem()
{
    TestDatabase db;
    db.addEmployee(u"E1"_s, u"赵一"_s);
    {
        Connection connection;
        QVERIFY(connection.openFile(db.path()).ok());
        QVERIFY(TaxTables::choose(connection.database(), u"2019-cumulative"_s, { 2019, 1 }).ok());
        QVERIFY(TaxTables::addDeduction(connection.database(), { 0, u"E1"_s, u"子女教育"_s, 200000, { 2024, 1 }, {} })
                    .ok());
    }
    const auto taxRows = [](QSqlDatabase& d) {
        const Result<QList<TaxChoice>> choices = TaxTables::choices(d);
        const Result<QList<TaxDeduction>> deductions = TaxTables::deductions(d);
        const Result<QList<TaxScale>> scales = TaxTables::scales(d);
        if (!choices || !deductions || !scales)
            return u"failed"_s;
        QStringList all;
        for (const TaxChoice& c : *choices)
            all << c.from.text() + ' ' + c.scale;
        for (const TaxDeduction& d : *deductions)
            all << QString::number(d.id) + ' ' + d.employee + ' ' + d.kind + ' ' + QString::number(d.monthlyFen);
        for (const TaxScale& s : *scales)
            all << TaxScales::write(s);
        return all.join('|');
    };
    QString original;
    {
        Connection connection;
        QVERIFY(connection.openFile(db.path()).ok());
        original = taxRows(connection.database());
    }
    QVERIFY(original.contains(u"2019-01 2019-cumulative|1 E1 子女教育 200000"_s));

    const QString backup = db.folder() + u"/backup.mdb"_s;
    QVERIFY(DatabaseMaintenance::backUp(db.path(), backup).ok());
    {
        Connection copy;
        QVERIFY(copy.openFile(backup).ok());
        QCOMPARE(taxRows(copy.database()), original);
    }

    // Changed after the backup, then restored: the backup's rows are back.
    {
        Connection connection;
        QVERIFY(connection.openFile(db.path()).ok());
        QVERIFY(TaxTables::choose(connection.database(), u"2011-monthly"_s, { 2012, 1 }).ok());
        QVERIFY(TaxTables::removeDeduction(connection.database(), 1).ok());
    }
    QVERIFY(DatabaseMaintenance::restore(backup, db.path()).ok());
    {
        Connection connection;
        QVERIFY(connection.openFile(db.path()).ok());
        QCOMPARE(taxRows(connection.database()), original);
    }

    const QString copied = db.folder() + u"/copied.mdb"_s;
    QString notice;
    QVERIFY(DatabaseCopy::copy(db.path(), copied, DatabaseCopy::Existing::Refuse, &notice).ok());
    QCOMPARE(notice, QString()); // the tax tables are no foreign definitions
    {
        Connection copy;
        QVERIFY(copy.openFile(copied).ok());
        QCOMPARE(taxRows(copy.database()), original);
    }
}

QTEST_GUILESS_MAIN(TestTaxTables)
#include "tst_taxtables.moc"
