// Wage calculation form: calculating through the boxes, storing, refusing, cancelling, moving.
#include "BoundView.h"
#include "Connection.h"
#include "Form7.h"
#include "MessageRecorder.h"
#include "NavigationBar.h"
#include "ScreenRegistry.h"
#include "ScreenTest.h"
#include "TaxTables.h"
#include "TestDatabase.h"
#include "TextBox.h"
#include "Typing.h"

#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

class TestForm7 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void calculateThenConfirmStoresAndCloses();
    void workedExamples_data();
    void workedExamples();
    void refusedStoreKeepsFormAndAmounts_data();
    void refusedStoreKeepsFormAndAmounts();
    void amountsOutOfRangeLeaveBoxes();
    void cancelStoresNothing();
    void rowChangedElsewhereSaysWhatToDo();
    void employeeWithoutWageRowsConfirmJustCloses();
    void navigationStaysAtTheEnds();
    void boxLimits_data();
    void boxLimits();
    void chosenMonthlyScaleFromItsMonth();
    void cumulativeMonthByMonth();
    void cumulativeMissingMonthWritesNothing();

private:
    Form7* openOn(const QString& employeeNo);
    TextBox* box(const char* name) const;
    void click(const char* button) const;
    void type(const char* name, const QString& text) const;
    void choose(const QString& scale, const PayMonth& from);

    ScreenFixture m_fixture;
    QPointer<Form7> m_form;
};

void TestForm7::init()
{
    QVERIFY(m_fixture.start());
    m_fixture.db().addEmployee("E1", "张三");
    m_fixture.db().addEmployee("E2", "李四");
    m_fixture.db().addEmployee("E3", "王五");
    m_fixture.db().exec("INSERT INTO gz (员工编号, 计发时间) VALUES ('E1', '2024-01')");
    m_fixture.db().exec("INSERT INTO gz (员工编号, 计发时间) VALUES ('E2', '2024-01')");
    m_fixture.db().exec("INSERT INTO gz (员工编号, 计发时间) VALUES ('E1', '2024-02')");
}

void TestForm7::cleanup() { m_fixture.finish(); }

Form7* TestForm7::openOn(const QString& employeeNo)
{
    // The tests look at what the screen shows, refusals included.
    static_cast<void>(Form7::showOnEmployee(employeeNo));
    m_form = ScreenRegistry::find<Form7>();
    return m_form;
}

TextBox* TestForm7::box(const char* name) const { return m_form->findChild<TextBox*>(QString::fromLatin1(name)); }

void TestForm7::click(const char* button) const
{
    QTest::mouseClick(m_form->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
}

void TestForm7::type(const char* name, const QString& text) const
{
    TextBox* target = box(name);
    clearByKeys(target);
    typeText(target, text);
}

void TestForm7::choose(const QString& scale, const PayMonth& from)
{
    Connection connection;
    QVERIFY(connection.openFile(m_fixture.db().path()).ok());
    QVERIFY(TaxTables::choose(connection.database(), scale, from).ok());
}

void TestForm7::calculateThenConfirmStoresAndCloses()
{
    MessageRecorder rec;
    QVERIFY(openOn("E1"));
    QCOMPARE(m_form->windowTitle(), QString("计发工资信息"));
    QCOMPARE(box("Text1")->text(), QString("E1"));
    QCOMPARE(box("Text9")->text(), QString("2024-01"));

    const struct {
        const char* box;
        const char* amount;
    } typed[] = { { "Text12", "2000" }, { "Text4", "500" }, { "Text5", "300" }, { "Text11", "200" }, { "Text7", "100" },
        { "Text13", "160" }, { "Text6", "40" }, { "Text14", "200" } };
    for (const auto& t : typed)
        QTest::keyClicks(box(t.box), t.amount);
    click("Command3");
    QCOMPARE(box("Text15")->text(), QString("2700"));
    QCOMPARE(box("Text8")->text(), QString("165"));
    QCOMPARE(box("Text10")->text(), QString("2535"));

    click("Command2");
    QTRY_VERIFY(m_form.isNull());
    QVERIFY(rec.shown.isEmpty());
    const QList<QVariantList> stored = m_fixture.db().rows(
        "SELECT 底薪, 补贴, 奖金, 加班费, 房贴, 养老金, 医疗保险, 住房公积金, 稅前小计, 所得税, 实发工资 "
        "FROM gz WHERE 员工编号 = 'E1' AND 计发时间 = '2024-01'");
    QCOMPARE(stored.size(), 1);
    const QList<double> expected = { 2000, 500, 300, 200, 100, 160, 40, 200, 2700, 165, 2535 };
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(stored.first().at(i).typeId(), int(QMetaType::Double));
        QCOMPARE(stored.first().at(i).toDouble(), expected.at(i));
    }
    // The other pay period of the employee is untouched.
    QVERIFY(m_fixture.db().scalar("SELECT 稅前小计 FROM gz WHERE 员工编号 = 'E1' AND 计发时间 = '2024-02'").isNull());
}

void TestForm7::workedExamples_data()
{
    QTest::addColumn<QString>("baseSalary");
    QTest::addColumn<QString>("allowance");
    QTest::addColumn<QString>("taxBefore");
    QTest::addColumn<QString>("subtotal");
    QTest::addColumn<QString>("tax");
    QTest::addColumn<QString>("netPay");

    QTest::newRow("results cut to their boxes") << "3000"
                                                << "456.78"
                                                << ""
                                                << "3456.78"
                                                << "273.51700439453"
                                                << "3183.2629956054";
    QTest::newRow("tax above the scale kept") << "20800.001"
                                              << ""
                                              << "3000"
                                              << "20800.001"
                                              << "3000"
                                              << "17800.001";
    QTest::newRow("bracket bound") << "20800"
                                   << ""
                                   << ""
                                   << "20800"
                                   << "3625"
                                   << "17175";
    QTest::newRow("no tax up to 800") << "800"
                                      << ""
                                      << "99"
                                      << "800"
                                      << "0"
                                      << "800";
}

void TestForm7::workedExamples()
{
    QFETCH(QString, baseSalary);
    QFETCH(QString, allowance);
    QFETCH(QString, taxBefore);
    QFETCH(QString, subtotal);
    QFETCH(QString, tax);
    QFETCH(QString, netPay);

    MessageRecorder rec;
    QVERIFY(openOn("E2"));
    type("Text12", baseSalary);
    type("Text4", allowance);
    type("Text8", taxBefore);
    click("Command3");
    QCOMPARE(box("Text15")->text(), subtotal);
    QCOMPARE(box("Text8")->text(), tax);
    QCOMPARE(box("Text10")->text(), netPay);
    click("Command3"); // a second press gives the same texts
    QCOMPARE(box("Text8")->text(), tax);
    QCOMPARE(box("Text10")->text(), netPay);

    click("Command2");
    QTRY_VERIFY(m_form.isNull());
    QVERIFY(rec.shown.isEmpty());
    const QVariantList stored
        = m_fixture.db().rows("SELECT 稅前小计, 所得税, 实发工资 FROM gz WHERE 员工编号 = 'E2'").value(0);
    QCOMPARE(stored.value(0).toDouble(), subtotal.toDouble());
    QCOMPARE(stored.value(1).toDouble(), tax.toDouble());
    QCOMPARE(stored.value(2).toDouble(), netPay.toDouble());
}

void TestForm7::refusedStoreKeepsFormAndAmounts_data()
{
    QTest::addColumn<QString>("baseSalary");
    QTest::addColumn<QString>("subtotal");
    QTest::newRow("thousands separator") << "1,500"
                                         << "1";
    QTest::newRow("unit after the number") << "3.5元"
                                           << "3.5";
}

void TestForm7::refusedStoreKeepsFormAndAmounts()
{
    QFETCH(QString, baseSalary);
    QFETCH(QString, subtotal);

    MessageRecorder rec;
    QVERIFY(openOn("E2"));
    type("Text12", baseSalary);
    click("Command3"); // reads the leading number, as a clerk's calculator would
    QCOMPARE(box("Text15")->text(), subtotal);

    click("Command2");
    QCOMPARE(rec.shown.size(), 1);
    QVERIFY(rec.lastText().contains("底薪"));
    QVERIFY(rec.lastText().contains(baseSalary));
    QVERIFY(!m_form.isNull());
    QVERIFY(m_form->isVisible());
    QCOMPARE(box("Text12")->text(), baseSalary);
    QCOMPARE(box("Text15")->text(), subtotal);
    QVERIFY(m_fixture.db().scalar("SELECT 稅前小计 FROM gz WHERE 员工编号 = 'E2'").isNull());

    // Corrected, the same row is stored.
    type("Text12", "1500");
    click("Command2");
    QTRY_VERIFY(m_form.isNull());
    QCOMPARE(m_fixture.db().scalar("SELECT 底薪 FROM gz WHERE 员工编号 = 'E2'").toDouble(), 1500.0);
}

void TestForm7::amountsOutOfRangeLeaveBoxes()
{
    MessageRecorder rec;
    QVERIFY(openOn("E2"));
    type("Text15", "7");
    type("Text12", "1e999");
    click("Command3");
    QCOMPARE(rec.texts(), QStringList { "计算结果超出了数值范围，请检查输入的金额。" });
    QCOMPARE(box("Text15")->text(), QString("7"));
    QCOMPARE(box("Text8")->text(), QString());
    QCOMPARE(box("Text10")->text(), QString());
}

void TestForm7::cancelStoresNothing()
{
    MessageRecorder rec;
    QVERIFY(openOn("E2"));
    type("Text12", "2000");
    click("Command3");
    click("Command1");
    QTRY_VERIFY(m_form.isNull());
    QVERIFY(rec.shown.isEmpty());
    const QVariantList stored = m_fixture.db().rows("SELECT 底薪, 稅前小计 FROM gz WHERE 员工编号 = 'E2'").value(0);
    QVERIFY(stored.value(0).isNull());
    QVERIFY(stored.value(1).isNull());
}

// Another clerk changed the wage row after the form read it (on a server, where every row is
// checked): the refusal says how to see it as it is now on this form, which has no refresh.
void TestForm7::rowChangedElsewhereSaysWhatToDo()
{
    if (!m_fixture.db().onServer())
        QSKIP("the file checks wage rows by their key only");
    MessageRecorder rec;
    QVERIFY(openOn("E2"));
    QVERIFY(m_fixture.db().exec("UPDATE gz SET 底薪 = 111 WHERE 员工编号 = 'E2'"));
    type("Text12", "1500");
    click("Command2");
    QCOMPARE(rec.shown.size(), 1);
    QVERIFY2(rec.lastText().contains("已在别处被修改") && rec.lastText().contains("请按“取消”关闭这个窗口"),
        qPrintable(rec.lastText()));
    QCOMPARE(box("Text12")->text(), QString("1500"));
    click("Command1");
    QTRY_VERIFY(m_form.isNull());
    QVERIFY(openOn("E2"));
    QCOMPARE(box("Text12")->text(), QString("111"));
    QCOMPARE(rec.shown.size(), 1);
}

void TestForm7::employeeWithoutWageRowsConfirmJustCloses()
{
    MessageRecorder rec;
    QVERIFY(openOn("E3"));
    QCOMPARE(box("Text1")->text(), QString());
    // There is no row to take amounts: the boxes take none, and calculating says why.
    type("Text12", "2000");
    QVERIFY(box("Text12")->isReadOnly());
    QCOMPARE(box("Text12")->text(), QString());
    click("Command3");
    QCOMPARE(box("Text15")->text(), QString());
    QCOMPARE(rec.shown.size(), 1);
    QVERIFY(rec.lastText().contains("管理工资信息"));
    click("Command2");
    QTRY_VERIFY(m_form.isNull());
    QCOMPARE(rec.shown.size(), 1);
    QCOMPARE(m_fixture.db().scalar("SELECT count(*) FROM gz WHERE 底薪 IS NOT NULL").toInt(), 0);
}

void TestForm7::navigationStaysAtTheEnds()
{
    MessageRecorder rec;
    QVERIFY(openOn("E1"));
    auto* bar = m_form->findChild<NavigationBar*>("Adodc1");
    QVERIFY(bar);
    QCOMPARE(bar->caption(), QString("浏览"));
    QTest::mouseClick(bar->previousButton(), Qt::LeftButton);
    QCOMPARE(box("Text9")->text(), QString("2024-01"));
    QTest::mouseClick(bar->nextButton(), Qt::LeftButton);
    QCOMPARE(box("Text9")->text(), QString("2024-02"));
    QTest::mouseClick(bar->nextButton(), Qt::LeftButton);
    QCOMPARE(box("Text9")->text(), QString("2024-02"));
    QTest::mouseClick(bar->firstButton(), Qt::LeftButton);
    QCOMPARE(box("Text9")->text(), QString("2024-01"));
    QVERIFY(rec.shown.isEmpty());
}

void TestForm7::boxLimits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("limit");
    const struct {
        const char* name;
        int limit;
    } limits[] = { { "Text9", 12 }, { "Text12", 40 }, { "Text4", 16 }, { "Text5", 10 }, { "Text11", 24 },
        { "Text7", 18 }, { "Text13", 10 }, { "Text6", 24 }, { "Text14", 18 }, { "Text15", 10 }, { "Text8", 15 },
        { "Text10", 15 } };
    for (const auto& l : limits)
        QTest::newRow(l.name) << QString::fromLatin1(l.name) << l.limit;
}

void TestForm7::boxLimits()
{
    QFETCH(QString, name);
    QFETCH(int, limit);
    QVERIFY(openOn("E1"));
    auto* target = m_form->findChild<TextBox*>(name);
    QVERIFY(target);
    QTest::keyClicks(target, QString(40, QChar('9'))); // 底薪 (Text12) has no limit
    QCOMPARE(target->text().size(), limit);
}

// A chosen scale applies from its month on; before it, the form's own, and the tax box's tip says which.
void TestForm7::chosenMonthlyScaleFromItsMonth()
{
    MessageRecorder rec;
    choose("2018-monthly", { 2024, 1 });
    QVERIFY(openOn("E1"));
    QTest::keyClicks(box("Text12"), "8000");
    click("Command3");
    QCOMPARE(box("Text15")->text(), QString("8000"));
    QCOMPARE(box("Text8")->text(), QString("90"));
    QCOMPARE(box("Text10")->text(), QString("7910"));
    QCOMPARE(box("Text8")->toolTip(), QString("所得税按税率表“2018-monthly”（按月计税，2024年1月起选用）计算"));

    type("Text9", "2023年12月");
    click("Command3");
    QCOMPARE(box("Text8")->text(), QString("1065")); // 7200 × 20 % − 375
    QCOMPARE(box("Text10")->text(), QString("6935"));
    QCOMPARE(box("Text8")->toolTip(), QString());
    QVERIFY(rec.shown.isEmpty());
}

// The anchor of the cumulative method: 10 000 every month gives 150 until July, 430 in August.
void TestForm7::cumulativeMonthByMonth()
{
    MessageRecorder rec;
    choose("2019-cumulative", { 2019, 1 });
    for (int month = 1; month <= 8; ++month)
        QVERIFY(m_fixture.db().exec(
            "INSERT INTO gz (员工编号, 计发时间, 底薪) VALUES ('E3', ?, 10000)", { QString("2024年%1月").arg(month) }));
    QVERIFY(openOn("E3"));
    QStringList taxes;
    for (int month = 1; month <= 8; ++month) {
        click("Command3");
        taxes << box("Text8")->text();
        QVERIFY(m_form->Adodc1->moveNext().ok()); // stores the month before the next is computed
    }
    QCOMPARE(taxes, (QStringList { "150", "150", "150", "150", "150", "150", "150", "430" }));
    QVERIFY(rec.shown.isEmpty());
    QCOMPARE(m_fixture.db().scalar("SELECT sum(所得税) FROM gz WHERE 员工编号 = 'E3'").toDouble(), 1480.0);
    QCOMPARE(
        m_fixture.db().scalar("SELECT 实发工资 FROM gz WHERE 员工编号 = 'E3' AND 计发时间 = '2024年8月'").toDouble(),
        9570.0);
}

void TestForm7::cumulativeMissingMonthWritesNothing()
{
    MessageRecorder rec;
    choose("2019-cumulative", { 2019, 1 });
    QVERIFY(m_fixture.db().exec("INSERT INTO gz (员工编号, 计发时间, 底薪, 稅前小计, 所得税) VALUES ('E3', '2024-01', "
                                "10000, 10000, 150)"));
    QVERIFY(
        m_fixture.db().exec("INSERT INTO gz (员工编号, 计发时间, 底薪, 所得税) VALUES ('E3', '2024-03', 10000, 7)"));
    QVERIFY(openOn("E3"));
    QVERIFY(m_form->Adodc1->moveNext().ok());
    click("Command3");
    QCOMPARE(rec.shown.size(), 1);
    QVERIFY2(rec.lastText().contains("该员工缺少2024年2月的工资记录"), qPrintable(rec.lastText()));
    QCOMPARE(box("Text15")->text(), QString());
    QCOMPARE(box("Text8")->text(), QString("7"));
    QCOMPARE(box("Text10")->text(), QString());
    QVERIFY(!m_form->Adodc1->isCurrentDirty());
}

QTEST_MAIN(TestForm7)
#include "tst_form7.moc"
