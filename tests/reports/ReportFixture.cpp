#include "ReportFixture.h"

#include "DatabaseLocation.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>
#include <QtTest>

namespace ReportFixture {

void fill(TestDatabase& db)
{
    const QString employee = QStringLiteral("INSERT INTO mang (员工编号, 姓名, 性别, 所在部门, 岗位名称, "
                                            "最高学历, 所学专业, 毕业学校, 备注, 身份证号, "
                                            "家庭住址, 家庭电话, 手机, e_mile, 出生日期, 到岗时间) VALUES "
                                            "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    db.exec(employee,
        { "E001", "张三", "男", "办公室", "科员", "本科", "计算机科学", "北京大学",
            "曾任团支部书记。\n2019年获先进个人。", "110101199001011234", "北京市海淀区中关村大街1号", "010-12345678",
            "13800000000", "zhangsan@example.com", "1990-01-01", "2015-07-01" });
    db.exec(employee,
        { "E002", "李四", "女", "财务科", "会计", "硕士", "会计学", "复旦大学", QVariant(), "310101198505052345",
            "上海市黄浦区南京东路100号", "021-87654321", "13900000000", "lisi@example.com", "1985-05-05",
            "2010-03-15" });
    db.exec("INSERT INTO mang (员工编号) VALUES ('E003')");
    const QString wage
        = QStringLiteral("INSERT INTO gz (员工编号, 补贴, 底薪, 房贴, 加班费, 奖金, 住房公积金, 养老金, 医疗保险, "
                         "所得税, 计发时间, 稅前小计, 实发工资) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    db.exec(wage, { "E001", 500, 3000, 300, 200, 1000, 240, 160, 60, 84.5, "2026-11", 4540, 4455.5 });
    db.exec(wage, { "E002", 600, 4200.5, 400, QVariant(), 800, 300, 200, 80, 200, "2026-11", 5420.5, 5220.5 });
    const QString training = QStringLiteral("INSERT INTO zgjl (员工编号, 起始日期, 终止日期, 培训地点, "
                                            "培训内容, 费用方式, 费用金额) VALUES (?, ?, ?, ?, ?, ?, ?)");
    db.exec(training, { "E001", "2026-03-01", "2026-03-05", "北京", "公文写作", "单位报销", "1200" });
    db.exec(training, { "E002", "2026-05-10", "2026-05-12", "上海", "财务软件", "自费", "800" });
}

void addEmployees(TestDatabase& db, int n)
{
    for (int i = 1; i <= n; ++i)
        db.exec("INSERT INTO mang (员工编号, 姓名) VALUES (?, ?)",
            { QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("职工%1").arg(i) });
}

QString takeDatabaseAway(TestDatabase& db)
{
    if (!db.onServer())
        return QFile::rename(db.path(), db.path() + ".away") ? DatabaseLocation::kDatabaseFileName : QString();
    QUrl away(db.path());
    away.setPath(away.path() + "_away");
    DatabaseLocation::setServer(away.toString());
    return DatabaseLocation::shown(away.toString());
}

bool bringDatabaseBack(TestDatabase& db)
{
    if (!db.onServer())
        return QFile::rename(db.path() + ".away", db.path());
    DatabaseLocation::setServer(db.path());
    return true;
}

namespace {
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qWarning() << program << arguments << process.readAllStandardError();
    return QString::fromUtf8(process.readAllStandardOutput());
}
} // namespace

QString pdfText(const QString& pdf, int first, int last)
{
    QStringList arguments { "-layout", "-enc", "UTF-8" };
    if (first > 0)
        arguments << "-f" << QString::number(first) << "-l" << QString::number(last > 0 ? last : first);
    arguments << pdf << "-";
    return run("pdftotext", arguments);
}

int pdfPages(const QString& pdf)
{
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    return pages.match(run("pdfinfo", { pdf })).captured(1).toInt();
}

QList<Word> pdfWords(const QString& pdf, int page)
{
    const QString html = run(
        "pdftotext", { "-bbox", "-enc", "UTF-8", "-f", QString::number(page), "-l", QString::number(page), pdf, "-" });
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<Word> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words.append({ m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
            m.captured(4).toDouble() });
    }
    return words;
}

} // namespace ReportFixture
