// personnel-admin tax and deductions: listing, showing, choosing and adding scales, deductions,
// and the messages for what cannot be done.
#include "AdminCommands.h"
#include "Connection.h"
#include "TaxTables.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Keeps what the tool says; it asks nothing.
class RecordingConsole : public Console {
public:
    bool isInteractive() const override { return false; }
    std::optional<QString> readLine(const QString&) override { return std::nullopt; }
    std::optional<QString> readHidden(const QString&) override { return std::nullopt; }
    void info(const QString& message) override { output += message + '\n'; }
    void error(const QString& message) override { output += message + '\n'; }
    QString output;
};

struct Run {
    int code;
    QString output;
};

Run admin(const QStringList& arguments)
{
    RecordingConsole console;
    const int code = Admin::run(arguments, console);
    return { code, console.output };
}

QString writeFile(const QString& folder, const QString& name, const QString& text)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text.toUtf8());
    return path;
}

} // namespace

class TestAdminTax : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listShowAndUse();
    void addScaleFile();
    void deductions();
    void errors_data();
    void errors();
    void olderDatabaseGetsTheTables();
};

void TestAdminTax::listShowAndUse()
{
    TestDatabase db;
    const QString path = db.path();
    Run run = admin({ "tax", "list", "--db", path });
    QCOMPARE(run.code, 0);
    for (const char* expected :
        { "default", "2011-monthly", "2018-monthly", "2019-cumulative", "累计预扣", "尚未选用" })
        QVERIFY2(run.output.contains(QString::fromUtf8(expected)), qPrintable(run.output));

    run = admin({ "tax", "show", "--db", path, "2019-cumulative" });
    QCOMPARE(run.code, 0);
    QVERIFY2(run.output.startsWith(u"name 2019-cumulative\nfrom 2019-01\nmethod cumulative\ndeduction 5000\n"
                                   "bracket 36000 3 0\nbracket 144000 10 2520\n"_s),
        qPrintable(run.output));
    QVERIFY(run.output.contains(u"bracket - 45 181920"_s));
    QVERIFY(admin({ "tax", "show", "--db", path, "default" }).output.contains(u"800 元"_s));

    run = admin({ "tax", "use", "--db", path, "2019-cumulative", "--from", "2024-01" });
    QCOMPARE(run.code, 0);
    QVERIFY2(
        run.output.contains(u"已选用税率表“2019-cumulative”：计发时间为2024年1月及以后"_s), qPrintable(run.output));
    run = admin({ "tax", "use", "--db", path, "2018-monthly", "--from=2015-01" });
    QCOMPARE(run.code, 0);
    QVERIFY2(run.output.contains(u"注意：税率表“2018-monthly”所依的法规自2018年10月起适用"_s), qPrintable(run.output));
    run = admin({ "tax", "list", "--db", path });
    QVERIFY2(run.output.contains(u"2015-01 起  2018-monthly\n  2024-01 起  2019-cumulative"_s), qPrintable(run.output));
    QCOMPARE(db.rows("SELECT from_month, scale FROM tax_choice ORDER BY from_month"),
        (QList<QVariantList> { { "2015-01", "2018-monthly" }, { "2024-01", "2019-cumulative" } }));
}

void TestAdminTax::addScaleFile()
{
    TestDatabase db;
    const QString good = writeFile(db.folder(), "good.txt",
        u"# two scales at once\nname a\nfrom 2030-01\nmethod monthly\ndeduction 6000\nbracket 5000 5 0\nbracket - 15 "
        "500\n\nname b\nfrom 2030-01\nmethod cumulative\ndeduction 6000\nbracket - 10 0\n"_s);
    Run run = admin({ "tax", "add", "--db", db.path(), good });
    QCOMPARE(run.code, 0);
    QVERIFY2(run.output.contains(u"已添加税率表：a、b"_s), qPrintable(run.output));
    QCOMPARE(admin({ "tax", "show", "--db", db.path(), "a" }).output,
        u"name a\nfrom 2030-01\nmethod monthly\ndeduction 6000\nbracket 5000 5 0\nbracket - 15 500\n"_s);

    // Again: refused whole, nothing doubled.
    run = admin({ "tax", "add", "--db", db.path(), good });
    QCOMPARE(run.code, 2);
    QVERIFY2(run.output.contains(u"已经有名为“a”的税率表"_s), qPrintable(run.output));
    QCOMPARE(db.scalar("SELECT count(*) FROM tax_scale").toInt(), 5);

    const QString bad = writeFile(db.folder(), "bad.txt",
        u"name c\nfrom 2030-01\nmethod monthly\ndeduction 6000\nbracket 5000 5 0\nbracket 4000 15 500\n"_s);
    run = admin({ "tax", "add", "--db", db.path(), bad });
    QCOMPARE(run.code, 1);
    QVERIFY2(run.output.contains(u"第 6 行：上限 4000 不大于上一级的上限 5000"_s), qPrintable(run.output));
    QVERIFY(run.output.contains(u"没有添加任何税率表"_s));
    QCOMPARE(db.scalar("SELECT count(*) FROM tax_scale").toInt(), 5);

    run = admin({ "tax", "add", "--db", db.path(), QDir(db.folder()).filePath("missing.txt") });
    QCOMPARE(run.code, 2);
    QVERIFY2(run.output.contains(u"无法读取文件"_s), qPrintable(run.output));
}

void TestAdminTax::deductions()
{
    TestDatabase db;
    db.addEmployee("E1", "张三");
    Run run = admin({ "deductions", "add", "--db", db.path(), "E1", "--kind", "子女教育", "--amount", "2000", "--from",
        "2024-01", "--to", "2024-12" });
    QCOMPARE(run.code, 0);
    QVERIFY2(run.output.contains(
                 u"已添加专项附加扣除（编号 1）：员工 E1，子女教育，每月 2000 元，2024年1月至2024年12月。"_s),
        qPrintable(run.output));
    QCOMPARE(admin({ "deductions", "add", "--db", db.path(), "E1", "--kind", "赡养老人", "--amount", "1500.5", "--from",
                       "2024-03" })
                 .code,
        0);
    run = admin({ "deductions", "list", "--db", db.path(), "E1" });
    QCOMPARE(run.code, 0);
    QVERIFY2(run.output.contains(
                 u"1  E1  子女教育  2000 元  2024年1月至2024年12月\n2  E1  赡养老人  1500.5 元  2024年3月起"_s),
        qPrintable(run.output));
    QCOMPARE(admin({ "deductions", "remove", "--db", db.path(), "1" }).code, 0);
    run = admin({ "deductions", "remove", "--db", db.path(), "1" });
    QCOMPARE(run.code, 2);
    QVERIFY(run.output.contains(u"没有编号为 1 的专项附加扣除"_s));
    QCOMPARE(db.scalar("SELECT count(*) FROM tax_deduction").toInt(), 1);
}

void TestAdminTax::errors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("no subcommand") << QStringList { "tax" } << 1 << u"命令 tax 后面缺少要做的事"_s;
    QTest::newRow("unknown subcommand") << QStringList { "tax", "drop" } << 1 << u"命令 tax 没有“drop”"_s;
    QTest::newRow("use without --from") << QStringList { "tax", "use", "2018-monthly" } << 1 << u"缺少选项 --from"_s;
    QTest::newRow("use, no month") << QStringList { "tax", "use", "2018-monthly", "--from", "2024-13" } << 1
                                   << u"--from 的值“2024-13”不是月份"_s;
    QTest::newRow("use, month in another form")
        << QStringList { "tax", "use", "2018-monthly", "--from", "202401" } << 1 << u"--from 的值“202401”不是月份"_s;
    QTest::newRow("use, unknown scale") << QStringList { "tax", "use", "2099", "--from", "2024-01" } << 2
                                        << u"没有名为“2099”的税率表"_s;
    QTest::newRow("show, unknown scale") << QStringList { "tax", "show", "2099" } << 2 << u"没有名为“2099”的税率表"_s;
    QTest::newRow("show without name") << QStringList { "tax", "show" } << 1 << u"用法：personnel-admin tax show"_s;
    QTest::newRow("unknown option") << QStringList { "tax", "list", "--from", "2024-01" } << 1
                                    << u"tax list 不认识选项“--from”"_s;
    QTest::newRow("deduction, stranger") << QStringList { "deductions", "add", "X9", "--kind", "住房租金", "--amount",
        "1500", "--from", "2024-01" } << 2
                                         << u"没有员工编号为“X9”的员工"_s;
    QTest::newRow("deduction, no amount")
        << QStringList { "deductions", "add", "E1", "--kind", "住房租金", "--amount", "1,500", "--from", "2024-01" }
        << 1 << u"每月金额“1,500”不是大于 0 的金额"_s;
    QTest::newRow("deduction, zero") << QStringList { "deductions", "add", "E1", "--kind", "住房租金", "--amount", "0",
        "--from", "2024-01" } << 1 << u"每月金额“0”不是大于 0 的金额"_s;
    QTest::newRow("deduction, ends before it starts") << QStringList { "deductions", "add", "E1", "--kind", "住房租金",
        "--amount", "1500", "--from", "2024-05", "--to", "2024-04" }
                                                      << 1 << u"终止月2024年4月早于起始月2024年5月"_s;
    QTest::newRow("deduction without kind") << QStringList { "deductions", "add", "E1", "--amount", "1500", "--from",
        "2024-01" } << 1 << u"缺少选项 --kind"_s;
    QTest::newRow("remove, no number") << QStringList { "deductions", "remove", "first" } << 1
                                       << u"“first”不是专项附加扣除的编号"_s;
}

void TestAdminTax::errors()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, message);
    TestDatabase db;
    db.addEmployee("E1", "张三");
    arguments << "--db" << db.path();
    const Run run = admin(arguments);
    QCOMPARE(run.code, code);
    QVERIFY2(run.output.contains(message), qPrintable(run.output));
    QCOMPARE(db.scalar("SELECT count(*) FROM tax_choice").toInt(), 0);
    QCOMPARE(db.scalar("SELECT count(*) FROM tax_deduction").toInt(), 0);
}

// A database made before the tax tables gets them, with the shipped scales, at the first command.
void TestAdminTax::olderDatabaseGetsTheTables()
{
    TestDatabase db;
    for (const QString& table : TaxTables::tableNames())
        QVERIFY(db.exec(u"DROP TABLE "_s + table));
    const Run run = admin({ "tax", "use", "--db", db.path(), "2019-cumulative", "--from", "2019-01" });
    QCOMPARE(run.code, 0);
    QCOMPARE(db.scalar("SELECT count(*) FROM tax_scale").toInt(), 3);
    QCOMPARE(db.scalar("SELECT scale FROM tax_choice").toString(), u"2019-cumulative"_s);
}

QTEST_GUILESS_MAIN(TestAdminTax)
#include "tst_admintax.moc"
