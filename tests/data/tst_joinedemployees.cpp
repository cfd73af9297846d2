// Conditions on the employee columns of the stored queries that join records with their
// employee: the form driven from mang finds exactly the records the stored query's own columns do.
#include "JoinedEmployees.h"
#include "TestDatabase.h"

#include <QtTest>

// Checks that JoinedEmployees::recordsOf turns a condition on employee columns into one that finds
// the same records. Each data row gives a stored query, its key column and a condition with its
// values; the test fills a fresh database, runs the condition as given and as rewritten, and
// compares the two ordered key lists.
class TestJoinedEmployees : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sameRecordsAsTheJoin_data();
    void sameRecordsAsTheJoin();
};

void TestJoinedEmployees::sameRecordsAsTheJoin_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QVariantList>("values");
    // "zhang" can find the employee Zhang only when letter case is ignored. The empty name finds
    // stored empty text but not NULL, since a comparison with NULL is never true in SQL.
    const QList<std::tuple<const char*, QString, QVariantList>> conditions = {
        { "name", "\"姓名\" = ?", { "张三" } },
        { "name in other case", "\"姓名\" = ?", { "zhang" } },
        { "empty name", "\"姓名\" = ?", { "" } },
        { "sex", "\"性别\" = ?", { "女" } },
        { "pair", "\"所在部门\" = ? AND \"岗位名称\" = ?", { "人事科", "科长" } },
        { "dates", "\"出生日期\" BETWEEN ? AND ?", { "1980-01-01", "1989-12-31" } },
    };
    for (const auto& [source, key] : { std::pair { "gztj", "编号" }, std::pair { "zgjlcj", "id" } })
        for (const auto& [name, where, values] : conditions)
            QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(source, name)))
                << QString(source) << QString(key) << where << values;
}

void TestJoinedEmployees::sameRecordsAsTheJoin()
{
    QFETCH(QString, source);
    QFETCH(QString, key);
    QFETCH(QString, where);
    QFETCH(QVariantList, values);
    TestDatabase db;
    QVERIFY(db.isValid());
    // Numbers entered more than once, in either letter case, or not at all; records of numbers
    // no employee has. The same rows on every run.
    const QVariantList numbers = { "A1", "a1", "B2", "b2", "C3", QVariant(), "" };
    const QVariantList names = { "张三", "李四", "Zhang", "", QVariant() };
    const QVariantList sexes = { "男", "女", QVariant() };
    const QVariantList departments = { "人事科", "财务科" };
    const QVariantList posts = { "科长", "科员" };
    const QVariantList births = { "1979-12-31", "1980-01-01", "1985-05-05", "1989-12-31", "1990-01-01", QVariant() };
    quint32 seed = 12345;
    // Returns 0 to n - 1. The unsigned product wraps at 2^32, and the high half is used because
    // the low bits of such a generator repeat quickly. The first step from 12345 gives 3554416254,
    // whose high half 54236 is 0 modulo 7, so the first number drawn is "A1".
    const auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % quint32(n));
    };
    // Two of these birth dates are the inclusive ends of the "dates" condition; births also holds
    // the day just outside each end.
    QVERIFY(db.exec("INSERT INTO mang (员工编号, 姓名, 性别, 所在部门, 岗位名称, 出生日期) VALUES "
                    "('A1', '张三', '女', '人事科', '科长', '1980-01-01'), ('b2', 'Zhang', '男', '人事科', "
                    "'科长', '1989-12-31'), ('C3', '', NULL, '财务科', '科员', NULL)"));
    // Forty rows share seven possible numbers, so duplicates are certain. The braced list is
    // evaluated left to right, which keeps the draws in the same order with every compiler.
    for (int i = 0; i < 40; ++i)
        QVERIFY(
            db.exec("INSERT INTO mang (员工编号, 姓名, 性别, 所在部门, 岗位名称, 出生日期) VALUES (?, ?, ?, ?, ?, ?)",
                { numbers.at(next(numbers.size())), names.at(next(names.size())), sexes.at(next(sexes.size())),
                    departments.at(next(2)), posts.at(next(2)), births.at(next(births.size())) }));
    const QVariantList recordNumbers = numbers + QVariantList { "Z9", "c3" };
    for (int i = 0; i < 60; ++i) {
        const QVariant number = recordNumbers.at(next(recordNumbers.size()));
        QVERIFY(db.exec("INSERT INTO gz (员工编号) VALUES (?)", { number }));
        QVERIFY(db.exec("INSERT INTO zgjl (员工编号) VALUES (?)", { number }));
    }

    // Sorting by the key lets the lists be compared directly, whatever order the two conditions
    // return their rows in.
    const auto keys = [&](const QueryCondition& c) {
        QList<QVariantList> rows
            = db.rows(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1").arg(key, source, c.where), c.parameters);
        QStringList list;
        for (const QVariantList& r : rows)
            list << r.first().toString();
        return list;
    };
    const QueryCondition direct { where, values };
    const QStringList expected = keys(direct);
    QCOMPARE(keys(JoinedEmployees::recordsOf(direct)), expected);
    // Two empty lists would also be equal and prove nothing.
    QVERIFY(!expected.isEmpty());
}

QTEST_MAIN(TestJoinedEmployees)
#include "tst_joinedemployees.moc"
