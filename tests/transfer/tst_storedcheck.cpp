// The audit of what is stored: what it finds, naming each employee, and its listing as PDF and .xlsx.
#include "AdminCommands.h"
#include "ScriptedConsole.h"
#include "TestDatabase.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

namespace {

void addEmployee(TestDatabase& db, const QVariantList& values)
{
    QVERIFY(db.exec("INSERT INTO mang (\"员工编号\", \"姓名\", \"性别\", \"身份证号\", \"出生日期\", \"所在部门\", "
                    "\"岗位名称\") VALUES (?, ?, ?, ?, ?, ?, ?)",
        values));
}

// The finding lines the tool printed (kind, number, name, record; the description left out), sorted.
QStringList findingLines(const QString& output)
{
    QStringList lines;
    for (const QString& line : output.split('\n'))
        if (line.count('\t') == 4)
            lines << line.section('\t', 0, 3);
    lines.sort();
    return lines;
}

} // namespace

class TestStoredCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nothingFound();
    void findings();
};

void TestStoredCheck::nothingFound()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    QVERIFY(db.exec("INSERT INTO dep (\"部门名称\") VALUES ('人事处')"));
    addEmployee(db, { "A1", "张三", "女", "11010519491231002X", "1949-12-31", "人事处", QVariant() });
    addEmployee(db, { "A2", "李四", "女", "110105491231002", "1949-12-31", QVariant(), QVariant() });
    QVERIFY(db.exec("INSERT INTO gz (\"员工编号\", \"底薪\") VALUES ('a1', 3000)"));
    ScriptedConsole console;
    QCOMPARE(Admin::run({ "check", "--db", db.path() }, console), 0);
    QVERIFY2(console.output.contains("没有发现问题"), qPrintable(console.output));
}

void TestStoredCheck::findings()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    QVERIFY(db.exec("INSERT INTO dep (\"部门名称\") VALUES ('人事处')"));
    QVERIFY(db.exec("INSERT INTO func (\"岗位名称\") VALUES ('科员')"));
    addEmployee(db, { "A001", "张三", "男", "11010519491231002X", "1949-12-31", "人事处", "科员" });
    addEmployee(db, { "A002", "李四", "女", "110105194912310021", "1980/1/2", "财务处", QVariant() });
    addEmployee(db, { "a002", "王五", QVariant(), QVariant(), QVariant(), QVariant(), "处长" });
    addEmployee(db, { "A003", "赵六", "女", "110105491231002", "1950-01-01", QVariant(), QVariant() });
    QVERIFY(db.exec("INSERT INTO gz (\"员工编号\", \"底薪\") VALUES ('Z9', 100)"));
    QVERIFY(db.exec("INSERT INTO zgjl (\"员工编号\") VALUES ('Q1')"));
    QStringList expected = { "身份证号\tA001\t张三\t员工记录", // the number says 女
        "身份证号\tA002\t李四\t员工记录", // wrong check character
        "身份证号\tA002\t李四\t员工记录", // and another birth date
        "日期\tA002\t李四\t员工记录", "部门\tA002\t李四\t员工记录", "员工编号重复\tA002\t李四\t员工记录",
        "员工编号重复\ta002\t王五\t员工记录", "岗位\ta002\t王五\t员工记录",
        "身份证号\tA003\t赵六\t员工记录", // the 15-digit number's birth date
        "无此员工\tZ9\t\t工资记录 编号 1", "无此员工\tQ1\t\t培训记录 id 1" };
    if (!db.onServer()) { // only a file's column of amounts can hold text another program put there
        QVERIFY(db.exec("INSERT INTO gz (\"员工编号\", \"补贴\") VALUES ('A001', 'abc')"));
        expected << "金额\tA001\t张三\t工资记录 编号 2";
    }
    expected.sort();

    ScriptedConsole console;
    const QString pdf = db.folder() + "/检查.pdf", xlsx = db.folder() + "/检查.xlsx";
    QCOMPARE(Admin::run({ "check", "--db", db.path(), pdf }, console), 1);
    QCOMPARE(findingLines(console.output), expected);
    QVERIFY2(console.output.contains("“110105194912310021”末位的校验码应当是 X"), qPrintable(console.output));
    QVERIFY2(console.output.contains("表明性别是女，性别一栏是“男”"), qPrintable(console.output));
    QVERIFY2(
        console.output.contains("中的出生日期是 1949-12-31，出生日期一栏是 1950-01-01"), qPrintable(console.output));
    QVERIFY2(
        console.output.contains(QStringLiteral("发现 %1 个问题").arg(expected.size())), qPrintable(console.output));
    QFile written(pdf);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.read(5) == "%PDF-");

    ScriptedConsole again;
    QCOMPARE(Admin::run({ "check", "--db", db.path(), xlsx }, again), 1);
    QProcess python;
    python.start("/usr/bin/python3", { SCRIPT_DIR "/read_xlsx.py", xlsx });
    QVERIFY(python.waitForFinished(120000));
    const QJsonArray sheet = QJsonDocument::fromJson(python.readAllStandardOutput()).object().value(xlsx).toArray();
    QCOMPARE(sheet.size(), expected.size() + 1);
    QStringList rows;
    for (const QJsonValue& row : sheet) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray())
            cells << cell.toArray().at(1).toString();
        rows << cells.join('\t');
    }
    QCOMPARE(rows.first(), QStringLiteral("类别\t员工编号\t姓名\t记录\t说明"));
    rows.removeFirst();
    QCOMPARE(findingLines(rows.join('\n')), expected);
}

QTEST_MAIN(TestStoredCheck)
#include "tst_storedcheck.moc"
