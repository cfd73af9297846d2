// An old Access/Jet file brought in: each value converted as our schema stores it, compared with what
// libmdb reads from a real Jet 4 file; every refusal listed and nothing written then; a target
// replaced only after a backup, and left as it was when the import fails.
#include "AdminCommands.h"
#include "Connection.h"
#include "JetImport.h"
#include "ScriptedConsole.h"
#include "TestDatabase.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <mdbtools.h>

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The fixture's one table DateTest (IDCol, DateTimeCol, DateCol, TimeCol, LongTextCol,
// ShortTextCol) onto employees and wage records; the other tables are not in it.
const QByteArray kMap = "# the MDB Tools project's date test file\n"
                        "codepage = 936\n"
                        "mang = DateTest\n"
                        "mang.员工编号 = IDCol\n"
                        "mang.姓名 = ShortTextCol\n"
                        "mang.备注 = LongTextCol\n"
                        "mang.出生日期 = DateCol\n"
                        "mang.到岗时间 = DateTimeCol\n"
                        "mang.* =\n"
                        "gz = datetest\n"
                        "gz.编号 = IDCol\n"
                        "gz.员工编号 = idcol\n"
                        "gz.底薪 = IDCol\n"
                        "gz.计发时间 = TimeCol\n"
                        "gz.* =\n"
                        "zgjl =\nuser =\ndep =\nfunc =\nquery =\n";

// What libmdb itself reads from the fixture's table: each row's bound texts, and the stored
// number of each date column.
struct LibmdbRow {
    QStringList texts;
    QList<double> dates;
};

QList<LibmdbRow> readWithLibmdb(const QString& path)
{
    QList<LibmdbRow> rows;
    MdbHandle* mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!mdb)
        return rows;
    mdb_read_catalog(mdb, MDB_TABLE);
    MdbTableDef* table = mdb_read_table_by_name(mdb, const_cast<gchar*>("DateTest"), MDB_TABLE);
    mdb_read_columns(table);
    std::vector<std::vector<char>> bound(table->num_cols, std::vector<char>(MDB_BIND_SIZE));
    std::vector<int> lengths(table->num_cols);
    for (unsigned c = 0; c < table->num_cols; ++c)
        mdb_bind_column(table, int(c + 1), bound[c].data(), &lengths[c]);
    mdb_rewind_table(table);
    while (mdb_fetch_row(table)) {
        LibmdbRow row;
        for (unsigned c = 0; c < table->num_cols; ++c) {
            auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
            row.texts << QString::fromUtf8(bound[c].data(), lengths[c]);
            if (column->col_type == MDB_DATETIME)
                row.dates << mdb_get_double(mdb->pg_buf, column->cur_value_start);
        }
        rows << row;
    }
    mdb_free_tabledef(table);
    mdb_close(mdb);
    return rows;
}

// The rows of a query on a database the test did not open itself.
QList<QVariantList> rowsIn(const QString& path, const QString& sql)
{
    QList<QVariantList> rows;
    Connection connection;
    if (!connection.openFile(path))
        return rows;
    QSqlQuery query(connection.database());
    if (!query.exec(sql))
        return rows;
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < query.record().count(); ++i)
            row << query.value(i);
        rows << row;
    }
    return rows;
}

QString dateOf(double stored) { return QDate(1899, 12, 30).addDays(qint64(stored)).toString("yyyy-MM-dd"); }

} // namespace

Q_DECLARE_METATYPE(Jet::Value)

class TestJetImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void convert_data();
    void convert();
    void timeOfDayKeptInRemarks();
    void map_data();
    void map();
    void realJetFile();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void replaceAfterBackup();
    void failedCopyLeavesTarget();
};

void TestJetImport::convert_data()
{
    QTest::addColumn<Jet::Value>("value");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("refusal"); // a part of it; empty: taken
    QTest::addColumn<QString>("time");

    using V = Jet::Value;
    const auto text = [](const QString& t) { return V { V::Text, t, 0, 0 }; };
    const auto integer = [](qint64 i) { return V { V::Integer, {}, i, 0 }; };
    const auto decimal = [](const QString& t) { return V { V::Decimal, t, 0, 0 }; };
    const auto real = [](double d) { return V { V::Real, {}, 0, d }; };
    const auto date = [](double d) { return V { V::DateTime, {}, 0, d }; };
    QTest::newRow("null") << V() << "mang"
                          << "姓名" << QVariant() << ""
                          << "";
    QTest::newRow("text") << text("欧阳华") << "mang"
                          << "姓名" << QVariant("欧阳华") << ""
                          << "";
    QTest::newRow("memo with line breaks") << text("a\r\nb") << "mang"
                                           << "备注" << QVariant("a\r\nb") << ""
                                           << "";
    QTest::newRow("integer into text") << integer(1001) << "mang"
                                       << "员工编号" << QVariant("1001") << ""
                                       << "";
    QTest::newRow("integer into an amount") << integer(3000) << "gz"
                                            << "底薪" << QVariant(3000.0) << ""
                                            << "";
    QTest::newRow("currency into an amount") << decimal("1234.5600") << "gz"
                                             << "底薪" << QVariant(1234.56) << ""
                                             << "";
    QTest::newRow("currency into text") << decimal("1200.0000") << "zgjl"
                                        << "费用金额" << QVariant("1200") << ""
                                        << "";
    QTest::newRow("double into an amount") << real(0.1) << "gz"
                                           << "奖金" << QVariant(0.1) << ""
                                           << "";
    QTest::newRow("text into an amount") << text(" 88.5 ") << "gz"
                                         << "奖金" << QVariant(88.5) << ""
                                         << "";
    QTest::newRow("words into an amount") << text("三千") << "gz"
                                          << "底薪" << QVariant() << "这不是数字"
                                          << "";
    QTest::newRow("date at midnight") << date(44532) << "mang"
                                      << "出生日期" << QVariant("2021-12-02") << ""
                                      << "";
    QTest::newRow("date with a time") << date(2.5) << "mang"
                                      << "到岗时间" << QVariant("1900-01-01") << ""
                                      << "12:00:00";
    QTest::newRow("date before 1899-12-30 with a time") << date(-1.25) << "mang"
                                                        << "出生日期" << QVariant("1899-12-29") << ""
                                                        << "06:00:00";
    QTest::newRow("last day Jet knows") << date(2958465) << "mang"
                                        << "出生日期" << QVariant("9999-12-31") << ""
                                        << "";
    QTest::newRow("first day Jet knows") << date(-657434) << "mang"
                                         << "出生日期" << QVariant("0100-01-01") << ""
                                         << "";
    QTest::newRow("beyond 9999") << date(3.0e6) << "mang"
                                 << "出生日期" << QVariant() << "9999"
                                 << "";
    QTest::newRow("date with a time into text") << date(44532.75) << "gz"
                                                << "计发时间" << QVariant("2021-12-02 18:00:00") << ""
                                                << "";
    QTest::newRow("date into an amount") << date(1) << "gz"
                                         << "底薪" << QVariant() << "不是数字"
                                         << "";
    QTest::newRow("text date into a date") << text("1990/1/2") << "mang"
                                           << "出生日期" << QVariant("1990-01-02") << ""
                                           << "";
    QTest::newRow("text that is no date") << text("1990-02-30") << "mang"
                                          << "出生日期" << QVariant() << "这不是日期"
                                          << "";
    QTest::newRow("key") << integer(17) << "gz"
                         << "编号" << QVariant(qint64(17)) << ""
                         << "";
    QTest::newRow("key that is no number") << text("A1") << "zgjl"
                                           << "id" << QVariant() << "正整数"
                                           << "";
    QTest::newRow("yes/no into text") << V { V::Boolean, {}, 1, 0 } << "mang"
                                      << "备注" << QVariant("1") << ""
                                      << "";
    QTest::newRow("binary") << V { V::Binary, {}, 0, 0 } << "mang"
                            << "备注" << QVariant() << "二进制"
                            << "";
}

void TestJetImport::convert()
{
    QFETCH(Jet::Value, value);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QVariant, stored);
    QFETCH(QString, refusal);
    QFETCH(QString, time);

    const JetImport::Converted got = JetImport::convert(value, *Schema::source(table)->column(column));
    QVERIFY2(refusal.isEmpty() ? got.refusal.isEmpty() : got.refusal.contains(refusal), qPrintable(got.refusal));
    QCOMPARE(got.value, stored);
    QCOMPARE(got.timeOfDay, time);
}

void TestJetImport::timeOfDayKeptInRemarks()
{
    const SourceDef& mang = *Schema::source("mang");
    QVector<int> from(mang.columns.size(), -1);
    from[0] = 0; // 员工编号
    from[8] = 1; // 备注
    from[14] = 2; // 出生日期
    from[15] = 3; // 到岗时间
    using V = Jet::Value;
    const QVector<V> source = { V { V::Text, "A7", 0, 0 }, V { V::Text, "旧备注", 0, 0 },
        V { V::DateTime, {}, 0, 32874.3541666667 }, V { V::DateTime, {}, 0, -1e9 } };
    const JetImport::Row row = JetImport::convertRow(mang, from, source, 3);
    QCOMPARE(row.values.at(14), QVariant("1990-01-01"));
    QCOMPARE(row.values.at(8), QVariant("旧备注\n导入时出生日期 1990-01-01 带有时刻 08:30:00。"));
    QCOMPARE(row.timesKept, 1);
    QCOMPARE(row.refused.size(), 1);
    QCOMPARE(row.refused.first().row, QStringLiteral("员工编号 A7（第 3 行）"));
    QCOMPARE(row.refused.first().column, QStringLiteral("到岗时间"));
}

void TestJetImport::map_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("problem"); // empty: read
    QTest::newRow("the fixture's") << QString::fromUtf8(kMap) << "";
    QTest::newRow("no equals sign") << "mang DateTest"
                                    << "第 1 行";
    QTest::newRow("not our table") << "\nemployees = mang"
                                   << "第 2 行“employees = mang”：“employees”不是本程序的表";
    QTest::newRow("not our column") << "mang.年龄 = age"
                                    << "表 mang 没有列“年龄”";
    QTest::newRow("every column to one") << "mang.* = x"
                                         << "只能映射为空";
    QTest::newRow("code page in words") << "codepage = GBK"
                                        << "代码页";
}

void TestJetImport::map()
{
    QFETCH(QString, text);
    QFETCH(QString, problem);
    const Result<Jet::Map> map = Jet::Map::parse(text);
    QCOMPARE(bool(map), problem.isEmpty());
    if (!map) {
        QVERIFY2(map.description().contains(problem), qPrintable(map.description()));
        return;
    }
    QCOMPARE(map->table("mang"), QStringLiteral("DateTest"));
    QCOMPARE(map->column("mang", "出生日期"), QStringLiteral("DateCol"));
    QCOMPARE(map->column("mang", "性别"), QString());
    QCOMPARE(map->table("dep"), QString());
    QCOMPARE(Jet::Map().column("mang", "性别"), QStringLiteral("性别"));
}

void TestJetImport::realJetFile()
{
    const QString fixture = QFINDTESTDATA("../data/jet/DateTestDatabase.mdb");
    QVERIFY2(!fixture.isEmpty(), "tests/data/jet/DateTestDatabase.mdb is missing");
    TestDatabase db(TestDatabase::Content::Nothing);
    QVERIFY(db.isValid());
    QVERIFY(writeFile(db.folder() + "/map.txt", kMap));
    ScriptedConsole console;
    QCOMPARE(Admin::run({ "import-jet", fixture, "--map", db.folder() + "/map.txt", "--db", db.path() }, console), 0);
    QVERIFY2(console.output.contains("Jet 4"), qPrintable(console.output));

    const QList<LibmdbRow> expected = readWithLibmdb(fixture);
    QCOMPARE(expected.size(), 6);
    const QList<QVariantList> employees = rowsIn(db.path(),
        "SELECT \"员工编号\", \"姓名\", \"备注\", \"出生日期\", \"到岗时间\", \"性别\" FROM mang ORDER BY rowid");
    const QList<QVariantList> wages
        = rowsIn(db.path(), "SELECT \"编号\", \"员工编号\", \"底薪\", \"计发时间\" FROM gz ORDER BY \"编号\"");
    QCOMPARE(employees.size(), expected.size());
    QCOMPARE(wages.size(), expected.size());
    for (int r = 0; r < expected.size(); ++r) {
        const LibmdbRow& e = expected.at(r); // IDCol, DateTimeCol, DateCol, TimeCol, LongTextCol, ShortTextCol
        QCOMPARE(employees[r][0].toString(), e.texts[0]);
        QCOMPARE(employees[r][1].toString(), e.texts[5]);
        QCOMPARE(employees[r][2].toString(), e.texts[4]);
        QCOMPARE(employees[r][3].toString(), dateOf(e.dates[1]));
        QCOMPARE(employees[r][4].toString(), dateOf(e.dates[0]));
        QVERIFY(employees[r][5].isNull());
        QCOMPARE(wages[r][0].toLongLong(), e.texts[0].toLongLong());
        QCOMPARE(wages[r][1].toString(), e.texts[0]);
        QCOMPARE(wages[r][2].toDouble(), e.texts[0].toDouble());
        QCOMPARE(wages[r][3].toString(), dateOf(e.dates[2]));
    }
    // Years libmdb's own text gets wrong: 9999, before 1900 and before 1000.
    QCOMPARE(employees[1][3].toString(), QStringLiteral("9999-01-01"));
    QCOMPARE(employees[2][4].toString(), QStringLiteral("1898-01-01"));
    QCOMPARE(employees[3][3].toString(), QStringLiteral("0633-01-01"));
    QCOMPARE(employees[3][4].toString(), QStringLiteral("0632-01-01"));
    QCOMPARE(employees[5][2].toString(), QStringLiteral("New line\r\nin field")); // as the memo holds it
    QCOMPARE(rowsIn(db.path(), "SELECT count(*) FROM \"user\""), QList<QVariantList> { { 0 } });
}

void TestJetImport::refusalsWriteNothing_data()
{
    QTest::addColumn<QByteArray>("map"); // empty: none given
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<int>("reported"); // lines of the report file after its heading

    QTest::newRow("our names are not in the file")
        << QByteArray() << QStringList { "mang：源文件中没有表“mang”", "源文件中没有表“query”" } << 7;
    QByteArray noColumn = kMap;
    noColumn.replace("mang.姓名 = ShortTextCol", "mang.姓名 = 名字");
    QTest::newRow("a column not in the file") << noColumn << QStringList { "源文件的表“DateTest”中没有列“名字”" } << 1;
    QByteArray words = kMap;
    words.replace("gz.底薪 = IDCol", "gz.底薪 = ShortTextCol");
    QTest::newRow("amounts in words") << words
                                      << QStringList { "gz 员工编号 1（第 1 行），底薪“Hello”：“底薪”不能接受“Hello”",
                                             "有 6 处不能导入" }
                                      << 6;
}

void TestJetImport::refusalsWriteNothing()
{
    QFETCH(QByteArray, map);
    QFETCH(QStringList, said);
    QFETCH(int, reported);

    TestDatabase db(TestDatabase::Content::Nothing);
    QVERIFY(db.isValid());
    QStringList arguments = { "import-jet", QFINDTESTDATA("../data/jet/DateTestDatabase.mdb"), "--db", db.path() };
    if (!map.isEmpty()) {
        QVERIFY(writeFile(db.folder() + "/map.txt", map));
        arguments << "--map" << db.folder() + "/map.txt";
    }
    ScriptedConsole console;
    QCOMPARE(Admin::run(arguments, console), 2);
    for (const QString& words : said)
        QVERIFY2(console.output.contains(words), qPrintable(console.output));
    Connection target; // no database of ours was made: neither a file nor our tables on the server
    QVERIFY(!target.openFile(db.path()));
    QVERIFY(db.onServer() || !QFile::exists(db.path()));

    ScriptedConsole reporting;
    QCOMPARE(Admin::run(arguments + QStringList { "--report", db.folder() + "/r.csv" }, reporting), 2);
    QFile report(db.folder() + "/r.csv");
    QVERIFY(report.open(QIODevice::ReadOnly));
    QCOMPARE(report.readAll().count("\r\n"), reported + 1);
}

void TestJetImport::replaceAfterBackup()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    db.addEmployee("OLD1", "旧人");
    QVERIFY(writeFile(db.folder() + "/map.txt", kMap));
    const QStringList arguments = { "import-jet", QFINDTESTDATA("../data/jet/DateTestDatabase.mdb"), "--map",
        db.folder() + "/map.txt", "--db", db.path() };
    ScriptedConsole refused;
    QCOMPARE(Admin::run(arguments, refused), 2);
    QCOMPARE(db.scalar("SELECT count(*) FROM mang").toInt(), 1);

    ScriptedConsole replaced;
    QCOMPARE(Admin::run(arguments + QStringList { "--replace" }, replaced), 0);
    QCOMPARE(db.scalar("SELECT count(*) FROM mang").toInt(), 6);
    QCOMPARE(db.scalar("SELECT count(*) FROM mang WHERE \"员工编号\" = 'OLD1'").toInt(), 0);
    const QString backup = db.folder() + "/mang_bk.mdb";
    QVERIFY2(QFile::exists(backup), qPrintable(replaced.output));
    Connection old;
    QVERIFY(old.openFile(backup));
    QSqlQuery query(old.database());
    QVERIFY(query.exec("SELECT \"员工编号\" FROM mang") && query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("OLD1"));
}

void TestJetImport::failedCopyLeavesTarget()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    db.addEmployee("OLD1", "旧人");
    QVERIFY(db.refuseChanges("gz", "INSERT", "磁盘已满"));
    QVERIFY(writeFile(db.folder() + "/map.txt", kMap));
    ScriptedConsole console;
    QCOMPARE(Admin::run({ "import-jet", QFINDTESTDATA("../data/jet/DateTestDatabase.mdb"), "--map",
                            db.folder() + "/map.txt", "--db", db.path(), "--replace" },
                 console),
        2);
    QVERIFY2(console.output.contains("什么也没有写"), qPrintable(console.output));
    QCOMPARE(db.rows("SELECT \"员工编号\" FROM mang"), QList<QVariantList> { { "OLD1" } });
    QCOMPARE(db.scalar("SELECT count(*) FROM gz").toInt(), 0);
}

QTEST_MAIN(TestJetImport)
#include "tst_jetimport.moc"
