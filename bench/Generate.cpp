// bench-generate: a new database filled with realistic, reproducible employees, wages and training.
#include "Connection.h"
#include "Schema.h"
#include "SqliteDatabase.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <cmath>
#include <cstdio>

namespace {

// splitmix64: the same rows on every machine and library, unlike the std distributions.
class Random {
public:
    explicit Random(quint64 seed)
        : m_state(seed)
    {
    }
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int between(int low, int high) { return low + int(next() % quint64(high - low + 1)); }
    template <typename List> const auto& pick(const List& list) { return list.at(int(next() % quint64(list.size()))); }
    bool chance(int percent) { return between(1, 100) <= percent; }

private:
    quint64 m_state;
};

const QStringList kSurnames = QStringLiteral(
    "王 李 张 刘 陈 杨 黄 赵 吴 周 徐 孙 马 朱 胡 郭 何 高 林 罗 郑 梁 谢 宋 唐 许 韩 冯 邓 曹 彭 曾 肖 田 董 袁 潘 "
    "于 蒋 蔡 余 杜 叶 程 苏 魏 吕 丁 任 沈 姚 卢 姜 崔 钟 谭 陆 汪 范 金 石 廖 贾 夏 韦 付 方 白 邹 孟 熊 秦 邱 江 "
    "尹 薛 闫 段 雷 侯 龙 史 陶 黎 贺 顾 毛 郝 龚 邵 万 钱 严 覃 武 戴 莫 孔 向 汤 欧阳 司马 诸葛")
                                  .split(' ');
const QStringList kMaleChars
    = QStringLiteral("伟 强 磊 军 洋 勇 杰 涛 明 超 刚 平 辉 鹏 华 飞 鑫 波 斌 宇 浩 凯 健 俊 帆 帅 旭 宁 龙 林 "
                     "建 国 志 文 海 东 峰 亮 成 斌 德 福 荣 泽 晨 博 睿 翔 毅 铭")
          .split(' ');
const QStringList kFemaleChars
    = QStringLiteral("芳 娜 敏 静 丽 艳 娟 霞 秀 玲 桂 英 兰 萍 红 燕 梅 莉 婷 雪 琳 晶 颖 慧 洁 倩 妍 琴 云 "
                     "欣 悦 蕾 薇 嘉 怡 佳 璐 瑶 菲 月 春 露 晓 思 梦 丹 雯 茜 蓉")
          .split(' ');
const QStringList kDepartments = QStringLiteral(
    "办公室 人事科 财务科 后勤服务科 档案室 信息中心 业务一科 业务二科 宣传科 党政办公室 监察室 培训中心")
                                     .split(' ');
const QStringList kPosts
    = QStringLiteral("主任 副主任 科长 副科长 科员 办事员 会计 出纳 技术员 工程师 高级工程师 文员 档案管理员 司机")
          .split(' ');
// Weighted towards the degrees a public institution mostly employs.
const QStringList kEducation
    = QStringLiteral("小学 初中 高中 高中 大专 大专 大专 本科 本科 本科 本科 本科 硕士 硕士 博士 博士后").split(' ');
const QStringList kSubjects = QStringLiteral("汉语言文学 会计学 计算机科学与技术 法学 行政管理 经济学 "
                                             "英语 数学 机械工程 土木工程 公共事业管理 档案学 新闻学 临床医学")
                                  .split(' ');
const QStringList kSchools = QStringLiteral("北京大学 清华大学 武汉大学 南京大学 复旦大学 中山大学 四川大学 山东大学 "
                                            "吉林大学 华中科技大学 湖北大学 江汉大学 本市第一中学 市职业技术学院 "
                                            "省广播电视大学")
                                 .split(' ');
const QStringList kCities
    = QStringLiteral("武汉市 北京市 上海市 广州市 成都市 南京市 长沙市 西安市 郑州市 杭州市").split(' ');
const QStringList kAreaCodes = QStringLiteral("027 010 021 020 028 025 0731 029 0371 0571").split(' ');
const QStringList kIdAreas
    = QStringLiteral("420102 110101 310101 440103 510104 320102 430102 610102 410102 330102").split(' ');
const QStringList kDistricts = QStringLiteral("东区 西区 南区 北区 新城区 高新区 开发区 老城区").split(' ');
const QStringList kRoads
    = QStringLiteral("解放路 中山路 人民路 建设路 和平路 光明路 友谊大道 珞喻路 长江路 黄河路").split(' ');
const QStringList kMobilePrefixes
    = QStringLiteral("130 131 132 135 136 137 138 139 150 151 152 158 159 186 187 188").split(' ');
const QStringList kRemarks = QStringLiteral("无;优秀共产党员;借调至上级单位;2019年度先进工作者;产假中;"
                                            "兼任工会委员\n负责本科室安全工作;返聘")
                                 .split(';');
const QStringList kPlaces = QStringLiteral("市委党校 省行政学院 本单位会议室 北京 上海 线上").split(' ');
const QStringList kCourses = QStringLiteral("新录用人员岗前培训 公文写作 财务制度与报销 信息安全意识 档案管理实务 "
                                            "办公软件应用 安全生产 职业道德与廉政教育 业务骨干提高班")
                                 .split(' ');
const QStringList kCostModes = QStringLiteral("单位支付 个人支付 单位报销 免费").split(' ');

struct Options {
    QString file;
    int employees = -1;
    int wages = 0;
    int training = 0;
};

void fail(const QString& message) { std::fprintf(stderr, "bench-generate: %s\n", message.toUtf8().constData()); }

bool parse(const QStringList& arguments, Options* options)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        int* target = a == "--employees" ? &options->employees
            : a == "--wages"             ? &options->wages
            : a == "--training"          ? &options->training
                                         : nullptr;
        if (target) {
            bool ok = false;
            *target = i + 1 < arguments.size() ? arguments.at(++i).toInt(&ok) : -1;
            if (!ok || *target < 0)
                return false;
        } else if (options->file.isEmpty() && !a.startsWith('-')) {
            options->file = a;
        } else {
            return false;
        }
    }
    return !options->file.isEmpty() && options->employees > 0 && options->employees <= 999'999'999;
}

// The check digit of an 18-character resident identity number (ISO 7064 MOD 11-2).
QChar idCheckDigit(const QString& first17)
{
    static const int weights[17] = { 7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2 };
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += first17.at(i).digitValue() * weights[i];
    return QStringLiteral("10X98765432").at(sum % 11);
}

QString date(const QDate& d) { return d.toString(Qt::ISODate); }

QDate randomDate(Random& random, const QDate& from, const QDate& to)
{
    return from.addDays(random.between(0, int(from.daysTo(to))));
}

double money(double value) { return std::round(value * 100.0) / 100.0; }

// A plausible withholding on what is above the 800 yuan threshold; the bench needs realistic
// numbers, not the wage form's exact scale.
double incomeTax(double subtotal)
{
    const double taxable = subtotal - 800.0;
    if (taxable <= 0)
        return 0;
    const double brackets[][3] = { { 500, 0.05, 0 }, { 2000, 0.10, 25 }, { 5000, 0.15, 125 }, { 20000, 0.20, 375 } };
    for (const auto& b : brackets)
        if (taxable <= b[0])
            return money(taxable * b[1] - b[2]);
    return money(taxable * 0.25 - 1375);
}

class Generator {
public:
    Generator(QSqlDatabase& db, const Options& options)
        : m_db(db)
        , m_options(options)
        , m_random(20260501)
        , m_numberWidth(std::max(6, int(QString::number(options.employees).size())))
    {
    }

    bool run()
    {
        QSqlQuery pragma(m_db);
        pragma.exec("PRAGMA cache_size = -65536"); // this connection only: fewer spills while filling
        if (!m_db.transaction())
            return failed("BEGIN", m_db.lastError().text());
        const bool ok = lists() && employees() && wages() && training();
        if (!ok) {
            m_db.rollback();
            return false;
        }
        if (!m_db.commit())
            return failed("COMMIT", m_db.lastError().text());
        return true;
    }

private:
    QString employeeNumber(int index) const
    {
        return QStringLiteral("E%1").arg(index + 1, m_numberWidth, 10, QLatin1Char('0'));
    }

    bool failed(const QString& what, const QString& error)
    {
        fail(what + ": " + error);
        return false;
    }

    bool prepare(QSqlQuery& query, const QString& table, const QStringList& columns)
    {
        QStringList quoted, marks;
        for (const QString& c : columns) {
            quoted << SqliteDatabase {}.quoted(c);
            marks << "?";
        }
        if (!query.prepare(
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, quoted.join(','), marks.join(','))))
            return failed("prepare " + table, query.lastError().text());
        return true;
    }

    bool insert(QSqlQuery& query, const QVariantList& values, const char* table)
    {
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values.at(i));
        return query.exec() || failed(QStringLiteral("insert into %1").arg(table), query.lastError().text());
    }

    bool lists()
    {
        QSqlQuery dep(m_db), func(m_db);
        if (!prepare(dep, "dep", { "部门名称" }) || !prepare(func, "func", { "岗位名称" }))
            return false;
        for (const QString& d : kDepartments)
            if (!insert(dep, { d }, "dep"))
                return false;
        for (const QString& p : kPosts)
            if (!insert(func, { p }, "func"))
                return false;
        return true;
    }

    bool employees()
    {
        QSqlQuery query(m_db);
        const QStringList columns = { "员工编号", "姓名", "性别", "所在部门", "岗位名称", "最高学历", "所学专业",
            "毕业学校", "备注", "身份证号", "家庭住址", "家庭电话", "手机", "e_mile", "出生日期", "到岗时间" };
        if (!prepare(query, "mang", columns))
            return false;
        const QDate today(2026, 5, 1);
        for (int i = 0; i < m_options.employees; ++i) {
            Random& r = m_random;
            const bool male = r.chance(52);
            const QStringList& chars = male ? kMaleChars : kFemaleChars;
            QString name = r.pick(kSurnames) + r.pick(chars);
            if (r.chance(70))
                name += r.pick(chars);
            const QDate birth = randomDate(r, QDate(1962, 1, 1), QDate(2003, 12, 31));
            const QDate hired = randomDate(r, std::max(birth.addYears(18), QDate(1985, 7, 1)), today);
            const int city = r.between(0, int(kCities.size()) - 1);
            const QString id17 = kIdAreas.at(city) + birth.toString("yyyyMMdd")
                + QStringLiteral("%1").arg(
                    r.between(0, 49) * 20 + (male ? 1 : 0) + r.between(0, 4) * 2, 3, 10, QLatin1Char('0'));
            const QString number = employeeNumber(i);
            const QString education = r.pick(kEducation);
            const bool studied = education != "小学" && education != "初中" && education != "高中";
            const QVariantList values = {
                number,
                name,
                male ? "男" : "女",
                r.pick(kDepartments),
                r.pick(kPosts),
                education,
                studied ? QVariant(r.pick(kSubjects)) : QVariant(),
                r.pick(kSchools),
                r.chance(20) ? QVariant(r.pick(kRemarks)) : QVariant(),
                id17 + idCheckDigit(id17),
                kCities.at(city) + r.pick(kDistricts) + r.pick(kRoads) + QString::number(r.between(1, 999)) + "号",
                r.chance(60) ? QVariant(kAreaCodes.at(city) + "-" + QString::number(r.between(2000'0000, 8999'9999)))
                             : QVariant(),
                r.pick(kMobilePrefixes) + QStringLiteral("%1").arg(r.between(0, 9999'9999), 8, 10, QLatin1Char('0')),
                number.toLower() + "@unit.gov.cn",
                date(birth),
                date(hired),
            };
            if (!insert(query, values, "mang"))
                return false;
        }
        return true;
    }

    // Wage rows go round the employees, one pay month per round, backwards from 2026-05.
    bool wages()
    {
        QSqlQuery query(m_db);
        const QStringList columns = { "员工编号", "补贴", "底薪", "房贴", "加班费", "奖金", "住房公积金", "养老金",
            "医疗保险", "所得税", "计发时间", "稅前小计", "实发工资" };
        if (!prepare(query, "gz", columns))
            return false;
        QVector<double> baseOf(m_options.employees);
        for (double& base : baseOf)
            base = m_random.between(180, 1200) * 10.0;
        const QDate lastMonth(2026, 5, 1);
        for (int i = 0; i < m_options.wages; ++i) {
            Random& r = m_random;
            const int employee = i % m_options.employees;
            const QString month = lastMonth.addMonths(-(i / m_options.employees)).toString("yyyy-MM");
            const double base = baseOf[employee];
            const double allowance = r.between(0, 40) * 50.0;
            const double housing = r.between(0, 10) * 100.0;
            const double overtime = r.chance(30) ? r.between(1, 40) * 25.0 : 0.0;
            const double bonus = r.chance(25) ? r.between(1, 30) * 100.0 : 0.0;
            const double fund = money(base * 0.12);
            const double pension = money(base * 0.08);
            const double medical = money(base * 0.02);
            const double subtotal = money(base + allowance + housing + overtime + bonus - fund - pension - medical);
            const double tax = incomeTax(subtotal);
            const QVariantList values = { employeeNumber(employee), allowance, base, housing, overtime, bonus, fund,
                pension, medical, tax, month, subtotal, money(subtotal - tax) };
            if (!insert(query, values, "gz"))
                return false;
        }
        return true;
    }

    bool training()
    {
        QSqlQuery query(m_db);
        if (!prepare(
                query, "zgjl", { "员工编号", "起始日期", "终止日期", "培训地点", "培训内容", "费用方式", "费用金额" }))
            return false;
        for (int i = 0; i < m_options.training; ++i) {
            Random& r = m_random;
            const QDate start = randomDate(r, QDate(2010, 1, 1), QDate(2026, 4, 30));
            const QString mode = r.pick(kCostModes);
            const QVariantList values = { employeeNumber(int(r.next() % quint64(m_options.employees))), date(start),
                date(start.addDays(r.between(0, 29))), r.pick(kPlaces), r.pick(kCourses), mode,
                mode == "免费" ? "0" : QString::number(r.between(2, 80) * 50) };
            if (!insert(query, values, "zgjl"))
                return false;
        }
        return true;
    }

    QSqlDatabase& m_db;
    Options m_options;
    Random m_random;
    int m_numberWidth;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options options;
    if (!parse(app.arguments().mid(1), &options)) {
        std::fprintf(stderr, "usage: bench-generate FILE --employees N [--wages M] [--training K]\n");
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    if (Status created = Schema::createDatabase(options.file); !created) {
        fail(created.description());
        return 2;
    }
    Connection connection;
    if (Status opened = connection.openFile(options.file); !opened) {
        fail(opened.description());
        return 2;
    }
    Generator generator(connection.database(), options);
    if (!generator.run())
        return 2;
    std::printf("generated %s: %d employees, %d wage rows, %d training rows in %.1f s\n",
        options.file.toUtf8().constData(), options.employees, options.wages, options.training,
        timer.elapsed() / 1000.0);
    return 0;
}
