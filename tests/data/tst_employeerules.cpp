// The rules a record's values are held to: identity numbers by the national standard, and the
// screens' checks that every import applies too.
#include "EmployeeRules.h"
#include "IdNumber.h"

#include <QtTest>

class TestEmployeeRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void idNumber_data();
    void idNumber();
    void valueProblem_data();
    void valueProblem();
};

void TestEmployeeRules::idNumber_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("problem"); // a word of the one problem told; empty for none
    QTest::addColumn<QDate>("birth"); // invalid: none read
    QTest::addColumn<QString>("sex");
    QTest::addColumn<bool>("oldForm");

    const QDate born1949(1949, 12, 31);
    QTest::newRow("valid, check X") << "11010519491231002X"
                                    << "" << born1949 << "女" << false;
    QTest::newRow("valid, check digit") << "440308199901010012"
                                        << "" << QDate(1999, 1, 1) << "男" << false;
    QTest::newRow("leap day") << "320102200002290021"
                              << "" << QDate(2000, 2, 29) << "女" << false;
    QTest::newRow("wrong check character") << "110105194912310021"
                                           << "校验码应当是 X" << born1949 << "女" << false;
    QTest::newRow("lower-case x") << "11010519491231002x"
                                  << "大写的 X" << born1949 << "女" << false;
    QTest::newRow("impossible date") << "110105194902300012"
                                     << "1949-02-30 不存在" << QDate() << "男" << false;
    QTest::newRow("no leap day in 1900") << "320102190002290025"
                                         << "1900-02-29 不存在" << QDate() << "女" << false;
    QTest::newRow("no such province") << "99010519800101001X"
                                      << "省份代码 99" << QDate(1980, 1, 1) << "男" << false;
    QTest::newRow("15-digit form") << "110105491231002"
                                   << "" << born1949 << "女" << true;
    QTest::newRow("15-digit, impossible date") << "110105490230001"
                                               << "1949-02-30 不存在" << QDate() << "男" << true;
    QTest::newRow("wrong length") << "1101051949123100"
                                  << "这里是 16 位" << QDate() << "" << false;
    QTest::newRow("17 digits and a letter inside") << "1101051949A231002X"
                                                   << "前 17 位应当都是数字" << QDate() << "" << false;
    QTest::newRow("full-width digits") << "１１０１０５１９４９１２３１００２Ｘ"
                                       << "全角" << QDate() << "" << false;
    QTest::newRow("empty") << ""
                           << "" << QDate() << "" << false;
}

void TestEmployeeRules::idNumber()
{
    QFETCH(QString, number);
    QFETCH(QString, problem);
    QFETCH(QDate, birth);
    QFETCH(QString, sex);
    QFETCH(bool, oldForm);

    const IdNumber::Reading reading = IdNumber::read(number);
    if (problem.isEmpty()) {
        QVERIFY2(reading.problems.isEmpty(), qPrintable(reading.problems.join(' ')));
    } else {
        QCOMPARE(reading.problems.size(), 1);
        QVERIFY2(reading.problems.first().contains(problem), qPrintable(reading.problems.first()));
    }
    QCOMPARE(reading.birthDate, birth);
    QCOMPARE(reading.sex, sex);
    QCOMPARE(reading.oldForm, oldForm);
}

void TestEmployeeRules::valueProblem_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("problem"); // a word of the problem; empty for none

    QTest::newRow("employee number") << "mang"
                                     << "员工编号"
                                     << "A0012"
                                     << "";
    QTest::newRow("employee number empty") << "mang"
                                           << "员工编号"
                                           << ""
                                           << "员工编号不能为空!";
    QTest::newRow("employee number with a blank") << "gz"
                                                  << "员工编号"
                                                  << "A 1"
                                                  << "只允许包含字母和数字";
    QTest::newRow("employee number full-width") << "zgjl"
                                                << "员工编号"
                                                << "Ａ1"
                                                << "只允许包含字母和数字";
    QTest::newRow("employee number of 11") << "mang"
                                           << "员工编号"
                                           << "12345678901"
                                           << "最多 10 个";
    QTest::newRow("name of 8 bytes") << "mang"
                                     << "姓名"
                                     << "欧阳中华"
                                     << "";
    QTest::newRow("name of 10 bytes") << "mang"
                                      << "姓名"
                                      << "欧阳中华人"
                                      << "超过了 8 个字节";
    QTest::newRow("sex") << "mang"
                         << "性别"
                         << "女"
                         << "";
    QTest::newRow("sex empty") << "mang"
                               << "性别"
                               << ""
                               << "";
    QTest::newRow("sex not in the list") << "mang"
                                         << "性别"
                                         << "F"
                                         << "只能是男、女之一";
    QTest::newRow("education") << "mang"
                               << "最高学历"
                               << "博士后"
                               << "";
    QTest::newRow("education not in the list") << "mang"
                                               << "最高学历"
                                               << "中专"
                                               << "只能是小学、初中";
    QTest::newRow("date") << "mang"
                          << "出生日期"
                          << "1980/2/29"
                          << "";
    QTest::newRow("date that is none") << "mang"
                                       << "到岗时间"
                                       << "1981-02-29"
                                       << "1981-02-29";
    QTest::newRow("amount") << "gz"
                            << "底薪"
                            << "3200.50"
                            << "";
    QTest::newRow("amount in words") << "gz"
                                     << "底薪"
                                     << "三千"
                                     << "三千";
    QTest::newRow("remarks take any length") << "mang"
                                             << "备注" << QString(300, u'长') << "";
    QTest::newRow("training amount is text") << "zgjl"
                                             << "费用金额"
                                             << "自费"
                                             << "";
}

void TestEmployeeRules::valueProblem()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QString, problem);

    const ColumnDef* def = Schema::source(table)->column(column);
    QVERIFY(def);
    const QString told = EmployeeRules::valueProblem(*def, text);
    if (problem.isEmpty())
        QVERIFY2(told.isEmpty(), qPrintable(told));
    else
        QVERIFY2(told.contains(problem), qPrintable(told));
}

QTEST_GUILESS_MAIN(TestEmployeeRules)
#include "tst_employeerules.moc"
