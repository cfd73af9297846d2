// Records from spreadsheets saved as CSV: reading the file as office software writes it, the
// screens' checks on every row, all rows or none, and the listings' spreadsheets read back.
#include "AdminCommands.h"
#include "Connection.h"
#include "CsvFile.h"
#include "CsvImport.h"
#include "Schema.h"
#include "ScriptedConsole.h"
#include "TestDatabase.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray gbk(const QString& text)
{
    QStringEncoder encoder("GB18030");
    return encoder(text);
}

// One line per row: the values of the columns, NULL as <null>, numbers as numbers.
QStringList tableText(TestDatabase& db, const QString& table, const QStringList& columns)
{
    QStringList quoted;
    for (const QString& c : columns)
        quoted << db.quoted(c);
    QStringList lines;
    for (const QVariantList& row : db.rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                               .arg(quoted.join(','), table, quoted.first() + ", " + quoted.last()))) {
        QStringList values;
        for (int i = 0; i < row.size(); ++i) {
            const QVariant& v = row.at(i);
            const bool amount = Schema::source(table)->column(columns.at(i))->type == ColumnType::Number;
            values << (v.isNull() ? QStringLiteral("<null>")
                    : amount      ? QString::number(v.toDouble(), 'g', 15)
                                  : v.toString());
        }
        lines << values.join('|');
    }
    return lines;
}

// An exported workbook's first sheet as office software saves it as CSV: numbers in their
// general form, dates as the cells show them, every field quoted where it must be.
QByteArray sheetAsCsv(const QString& xlsx, QString* failure)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), { QStringLiteral(SCRIPT_DIR "/read_xlsx.py"), xlsx });
    if (!python.waitForFinished(120000) || python.exitCode() != 0) {
        *failure = QString::fromUtf8(python.readAllStandardError());
        return {};
    }
    const QJsonValue sheet = QJsonDocument::fromJson(python.readAllStandardOutput()).object().value(xlsx);
    if (!sheet.isArray()) {
        *failure = sheet.toString();
        return {};
    }
    QString csv;
    for (const QJsonValue& row : sheet.toArray()) {
        QStringList fields;
        for (const QJsonValue& cell : row.toArray()) {
            const QJsonArray c = cell.toArray();
            const QString kind = c.at(0).toString();
            fields << (kind == QLatin1String("e") ? QString()
                    : kind == QLatin1String("n")  ? QString::number(c.at(1).toString().toDouble(), 'g', 15)
                                                  : CsvFile::quoted(c.at(1).toString()));
        }
        csv += fields.join(',') + QStringLiteral("\r\n");
    }
    return csv.toUtf8();
}

const QStringList kEmployeeColumns = { "员工编号", "姓名", "性别", "所在部门", "岗位名称", "最高学历", "所学专业",
    "毕业学校", "备注", "身份证号", "家庭住址", "家庭电话", "手机", "e_mile", "出生日期", "到岗时间" };

} // namespace

class TestCsvImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void import_data();
    void import();
    void tool_data();
    void tool();
    void listingsReadBack();
};

void TestCsvImport::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding"); // empty: refused
    QTest::addColumn<QStringList>("records"); // fields joined by '|', each record with its line: "1:a|b"

    QTest::newRow("UTF-8 with BOM, comma") << QByteArray("\xEF\xBB\xBF员工编号,姓名\r\nA1,张三\r\n") << "UTF-8"
                                           << QStringList { "1:员工编号|姓名", "2:A1|张三" };
    QTest::newRow("UTF-8 without BOM, no last line break")
        << QByteArray("员工编号,姓名\nA1,张三") << "UTF-8" << QStringList { "1:员工编号|姓名", "2:A1|张三" };
    QTest::newRow("GBK, tab") << gbk(QStringLiteral("员工编号\t姓名\r\nA1\t欧阳,华\r\n")) << "GBK"
                              << QStringList { "1:员工编号|姓名", "2:A1|欧阳,华" };
    QTest::newRow("quoted separator, quote and line breaks")
        << QByteArray("a,b\r\n\"x,y\",\"he said \"\"hi\"\"\r\nnext line\"\r\nz,\r\n") << "UTF-8"
        << QStringList { "1:a|b", "2:x,y|he said \"hi\"\nnext line", "4:z|" };
    QTest::newRow("blank lines left out") << QByteArray("a\n\n b\n\n") << "UTF-8" << QStringList { "1:a", "3: b" };
    QTest::newRow("UTF-16 with BOM") << QByteArray("\xFF\xFE"
                                                   "a\0,\0b\0",
        8) << "UTF-16" << QStringList { "1:a|b" };
    QTest::newRow("quote that never ends") << QByteArray("a,b\n1,\"2\n3\n") << "" << QStringList {};
    QTest::newRow("neither UTF-8 nor GBK") << QByteArray("a,\xFF\xFF\n") << "" << QStringList {};
}

void TestCsvImport::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(QStringList, records);

    const Result<CsvFile::Table> table = CsvFile::parse(bytes);
    QCOMPARE(bool(table), !encoding.isEmpty());
    if (!table) {
        QVERIFY(!table.description().isEmpty());
        return;
    }
    QCOMPARE(table->encoding, encoding);
    QStringList got;
    for (const CsvFile::Record& r : table->records)
        got << QString::number(r.line) + ':' + r.fields.join('|');
    QCOMPARE(got, records);
}

void TestCsvImport::import_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("csv");
    QTest::addColumn<QStringList>("refused"); // "第 N 行|column|words of the reason"
    QTest::addColumn<QStringList>("stored"); // the table's rows afterwards, by columns
    QTest::addColumn<QStringList>("columns");

    const QStringList who = { "员工编号", "姓名", "性别", "出生日期", "备注", "e_mile" };
    const QString before = "A001|张三|<null>|<null>|<null>|<null>";
    QTest::newRow("employees by column names and labels") << "mang"
                                                          << "员工编号,姓名,性别,出生日期:,备注,E-mail,年龄\r\nB002,"
                                                             "李四,男,1980/1/2,\"两行\r\n备注\",li@example.cn,44\r\n"
                                                             "b001,王五,女,,,,\r\n"
                                                          << QStringList {}
                                                          << QStringList { before, "b001|王五|女|<null>|<null>|<null>",
                                                                 "B002|李四|男|1980-01-02|两行\n备注|li@example.cn" }
                                                          << who;
    QTest::newRow("one bad value stores nothing")
        << "mang"
        << "员工编号,姓名,性别\nB001,李四,男\nB002,王五,M\n"
        << QStringList { "第 3 行|性别|只能是男、女之一" } << QStringList { before } << who;
    QTest::newRow("every refusal is listed")
        << "mang"
        << "员工编号,姓名,出生日期,最高学历\nA001,甲,,\nB "
           "1,乙,,\nB2,欧阳中华人,1990-02-30,中专\nb3,丙,,\nB3,丁,,\n,戊,,\n"
        << QStringList { "第 2 行|员工编号|已经有这个员工编号", "第 3 行|员工编号|只允许包含字母和数字",
               "第 4 行|姓名|超过了 8 个字节", "第 4 行|出生日期|这不是日期", "第 4 行|最高学历|只能是小学",
               "第 6 行|员工编号|文件中前面已有", "第 7 行|员工编号|不能为空" }
        << QStringList { before } << who;
    QTest::newRow("more fields than headings")
        << "mang"
        << "员工编号,姓名\nB1,李四,多的\n"
        << QStringList { "第 2 行||比标题行多" } << QStringList { before } << who;
    const QStringList wage = { "员工编号", "底薪", "医疗保险", "稅前小计", "计发时间" };
    QTest::newRow("wages with the listing's labels")
        << "gz"
        << "员工编号\t底薪\t医保\t税前小计\t计发时间\na001\t3200.5\t12\t3212.5\t2026-12\n"
        << QStringList {} << QStringList { "a001|3200.5|12|3212.5|2026-12" } << wage;
    QTest::newRow("wages of nobody, an amount in words")
        << "gz"
        << "员工编号,底薪\nZ9,100\nA001,三千\n"
        << QStringList { "第 2 行|员工编号|没有这个员工编号的员工", "第 3 行|底薪|这不是数字" } << QStringList {}
        << wage;
    const QStringList training = { "员工编号", "起始日期", "培训地点", "费用金额" };
    QTest::newRow("training records")
        << "zgjl"
        << "员工编号,起始日期,培训地点,费用金额,id\nA001,2026-03-01,\"北京,海淀\",自费,7\n"
        << QStringList {} << QStringList { "A001|2026-03-01|北京,海淀|自费" } << training;
}

void TestCsvImport::import()
{
    QFETCH(QString, table);
    QFETCH(QString, csv);
    QFETCH(QStringList, refused);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, columns);

    TestDatabase db;
    QVERIFY(db.isValid());
    db.addEmployee("A001", "张三");
    const Result<CsvFile::Table> parsed = CsvFile::parse(csv.toUtf8());
    QVERIFY(parsed);
    Connection connection;
    QVERIFY(connection.openFile(db.path()));
    CsvImport::Outcome outcome;
    const QHash<QString, QString> headings
        = { { "E-mail", "e_mile" }, { "医保", "医疗保险" }, { "公积金", "住房公积金" } };
    const Status done = CsvImport::import(connection.database(), table, *parsed, headings, &outcome);
    QVERIFY2(done, qPrintable(done.description()));
    QStringList told;
    for (const Refusal& r : outcome.refused) {
        QCOMPARE(r.table, table);
        told << r.row + '|' + r.column + '|' + r.reason;
    }
    QCOMPARE(told.size(), refused.size());
    for (int i = 0; i < refused.size(); ++i) {
        const QStringList want = refused.at(i).split('|');
        const QStringList got = told.at(i).split('|');
        QCOMPARE(got.mid(0, 2), want.mid(0, 2));
        QVERIFY2(got.at(2).contains(want.at(2)), qPrintable(told.at(i)));
    }
    QCOMPARE(outcome.stored, refused.isEmpty() ? int(csv.count('\n')) - 1 - csv.count("\r\n备注") : 0);
    QCOMPARE(tableText(db, table, columns), stored);
}

void TestCsvImport::tool_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("withReport");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("employees"); // afterwards
    QTest::addColumn<QString>("said"); // a part of what the tool says

    QTest::newRow("GBK stored") << gbk("员工编号,姓名\r\nB1,李四\r\n") << false << 0 << 2 << "已把 1 条记录";
    QTest::newRow("refused to the terminal")
        << QByteArray("员工编号,性别\nB1,难\n") << false << 2 << 1 << "mang 第 2 行，性别“难”：只能是男、女之一。";
    QTest::newRow("refused to a report") << QByteArray("员工编号,性别\nB1,难\n") << true << 2 << 1 << "已列在";
    QTest::newRow("no employee number heading")
        << QByteArray("姓名\n李四\n") << false << 2 << 1 << "没有“员工编号”一栏";
}

void TestCsvImport::tool()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, withReport);
    QFETCH(int, exitCode);
    QFETCH(int, employees);
    QFETCH(QString, said);

    TestDatabase db;
    QVERIFY(db.isValid());
    db.addEmployee("A001", "张三");
    const QString file = db.folder() + "/in.csv", report = db.folder() + "/refused.csv";
    QVERIFY(writeFile(file, bytes));
    QStringList arguments = { "import-csv", "--db", db.path(), "mang", file };
    if (withReport)
        arguments.insert(1, "--report=" + report);
    ScriptedConsole console;
    QCOMPARE(Admin::run(arguments, console), exitCode);
    QVERIFY2(console.output.contains(said), qPrintable(console.output));
    QCOMPARE(db.scalar("SELECT count(*) FROM mang").toInt(), employees);
    if (withReport) {
        QCOMPARE(readFile(report),
            "\xEF\xBB\xBF"
                + QStringLiteral("表,位置,列,值,原因\r\nmang,第 2 行,性别,难,只能是男、女之一。\r\n").toUtf8());
    }
}

// The employees, wage and training listings' spreadsheets, saved as CSV, give the same records back.
void TestCsvImport::listingsReadBack()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    QVariantList first = { "A001", "欧阳华", "女", "人事处", "科员", "博士后", "经济学", "北京大学",
        "说明, \"引号\"\n第二行", "11010519491231002X", "北京市海淀区", "010-12345678", "13800000000", "a@b.cn",
        "1949-12-31", "1975-07-01" };
    QVariantList second = { "b2", "李四", "男", QVariant(), QVariant(), "本科", QVariant(), QVariant(), QVariant(),
        QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), "1980-02-29", QVariant() };
    QStringList quoted;
    for (const QString& c : kEmployeeColumns)
        quoted << db.quoted(c);
    const QString insert = QStringLiteral("INSERT INTO mang (%1) VALUES (%2)")
                               .arg(quoted.join(','), QStringList(kEmployeeColumns.size(), "?").join(','));
    QVERIFY(db.exec(insert, first));
    QVERIFY(db.exec(insert, second));
    QVERIFY(db.exec("INSERT INTO gz (\"员工编号\", \"底薪\", \"补贴\", \"奖金\", \"加班费\", \"房贴\", \"养老金\", "
                    "\"医疗保险\", \"住房公积金\") VALUES ('A001', 3200.5, 100, 0, 12.25, 300, 88, 20.5, 150)"));
    QVERIFY(db.exec("INSERT INTO gz (\"员工编号\", \"底薪\") VALUES ('b2', 2800)"));
    QVERIFY(db.exec("INSERT INTO zgjl (\"员工编号\", \"起始日期\", \"终止日期\", \"培训地点\", \"培训内容\", "
                    "\"费用方式\", \"费用金额\") VALUES ('A001', '2026-03-01', '2026-03-05', '上海', '财务', "
                    "'公费', '1200')"));

    const QStringList wage
        = { "员工编号", "底薪", "补贴", "奖金", "加班费", "房贴", "养老金", "医疗保险", "住房公积金" };
    const QStringList training = { "员工编号", "起始日期", "终止日期", "培训地点", "培训内容", "费用方式", "费用金额" };
    const struct {
        QString listing, table;
        QStringList columns;
    } listings[]
        = { { "employees-full", "mang", kEmployeeColumns }, { "wages", "gz", wage }, { "training", "zgjl", training } };
    QHash<QString, QStringList> before;
    QHash<QString, QByteArray> csv;
    for (const auto& l : listings) {
        before[l.table] = tableText(db, l.table, l.columns);
        const QString xlsx = db.folder() + '/' + l.listing + ".xlsx";
        ScriptedConsole console;
        QVERIFY2(
            Admin::run({ "export", "--db", db.path(), l.listing, xlsx }, console) == 0, qPrintable(console.output));
        QString failure;
        csv[l.table] = sheetAsCsv(xlsx, &failure);
        QVERIFY2(!csv[l.table].isEmpty(), qPrintable(failure));
    }
    QVERIFY(db.exec("DELETE FROM zgjl"));
    QVERIFY(db.exec("DELETE FROM gz"));
    QVERIFY(db.exec("DELETE FROM mang"));
    for (const auto& l : listings) {
        const QString file = db.folder() + '/' + l.table + ".csv";
        QVERIFY(writeFile(file, csv[l.table]));
        ScriptedConsole console;
        QVERIFY2(
            Admin::run({ "import-csv", "--db", db.path(), l.table, file }, console) == 0, qPrintable(console.output));
        QCOMPARE(tableText(db, l.table, l.columns), before[l.table]);
    }
}

QTEST_MAIN(TestCsvImport)
#include "tst_csvimport.moc"
