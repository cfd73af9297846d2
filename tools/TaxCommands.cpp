#include "TaxCommands.h"

#include "AdminCommands.h"
#include "Connection.h"
#include "DatabaseLocation.h"
#include "TaxTables.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <optional>

namespace Admin {

namespace {

struct TaxInvocation {
    QString command; // tax, deductions
    QString sub; // list, show, use, add, remove
    QHash<QString, QString> options; // --db, --from, --to, --kind, --amount
    QStringList operands;
};

// The options each command takes, and how many operands (at least, at most).
struct Shape {
    QStringList options;
    int fewest, most;
    QString usage;
};

std::optional<Shape> shapeOf(const QString& command, const QString& sub)
{
    if (command == QLatin1String("tax")) {
        if (sub == QLatin1String("list"))
            return Shape { { "--db" }, 0, 0, "tax list [--db 文件]" };
        if (sub == QLatin1String("show"))
            return Shape { { "--db" }, 1, 1, "tax show [--db 文件] 名字" };
        if (sub == QLatin1String("use"))
            return Shape { { "--db", "--from" }, 1, 1, "tax use [--db 文件] 名字 --from 年-月" };
        if (sub == QLatin1String("add"))
            return Shape { { "--db" }, 1, 1, "tax add [--db 文件] 税率表文件" };
    } else {
        if (sub == QLatin1String("add"))
            return Shape { { "--db", "--kind", "--amount", "--from", "--to" }, 1, 1,
                "deductions add [--db 文件] 员工编号 --kind 种类 --amount 每月金额 --from 年-月 [--to 年-月]" };
        if (sub == QLatin1String("list"))
            return Shape { { "--db" }, 0, 1, "deductions list [--db 文件] [员工编号]" };
        if (sub == QLatin1String("remove"))
            return Shape { { "--db" }, 1, 1, "deductions remove [--db 文件] 编号" };
    }
    return std::nullopt;
}

// A usage error, or empty with the invocation filled in.
QString parse(const QStringList& arguments, TaxInvocation* invocation)
{
    invocation->command = arguments.value(0);
    invocation->sub = arguments.value(1);
    const std::optional<Shape> shape = shapeOf(invocation->command, invocation->sub);
    if (!shape)
        return invocation->sub.isEmpty() || invocation->sub.startsWith(QLatin1Char('-'))
            ? QStringLiteral("命令 %1 后面缺少要做的事。").arg(invocation->command)
            : QStringLiteral("命令 %1 没有“%2”。").arg(invocation->command, invocation->sub);
    bool optionsEnded = false;
    for (int i = 2; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            const QString key = argument.section(QLatin1Char('='), 0, 0);
            if (!shape->options.contains(key))
                return QStringLiteral("%1 %2 不认识选项“%3”。").arg(invocation->command, invocation->sub, key);
            if (invocation->options.contains(key))
                return QStringLiteral("选项 %1 只能给一次。").arg(key);
            QString value;
            if (argument.contains(QLatin1Char('=')))
                value = argument.section(QLatin1Char('='), 1);
            else if (i + 1 < arguments.size())
                value = arguments.at(++i);
            else
                return QStringLiteral("选项 %1 后面缺少值。").arg(key);
            if (value.isEmpty())
                return QStringLiteral("选项 %1 后面的值是空的。").arg(key);
            invocation->options.insert(key, value);
            continue;
        }
        invocation->operands << argument;
    }
    if (invocation->operands.size() < shape->fewest || invocation->operands.size() > shape->most)
        return QStringLiteral("用法：personnel-admin %1").arg(shape->usage);
    for (const QString& required : { QStringLiteral("--from"), QStringLiteral("--kind"), QStringLiteral("--amount") })
        if (shape->options.contains(required) && !invocation->options.contains(required))
            return QStringLiteral("缺少选项 %1。用法：personnel-admin %2").arg(required, shape->usage);
    return {};
}

QString methodShown(TaxMethod method)
{
    return method == TaxMethod::Cumulative ? QStringLiteral("累计预扣") : QStringLiteral("按月");
}

const QString kBuiltInWords = QStringLiteral("程序原有的税率表：每月减除 800 元，应纳税所得额 500 元以下 5%、"
                                             "2000 元以下 10%、5000 元以下 15%、20000 元以下 20%，"
                                             "20000 元以上不计算（所得税框保留原有内容）");

std::optional<PayMonth> monthOption(const TaxInvocation& invocation, const QString& key, Console& console)
{
    const QString text = invocation.options.value(key);
    const std::optional<PayMonth> month = readIsoMonth(text);
    if (!month)
        console.error(QStringLiteral("%1 的值“%2”不是月份，应写作 年-月，如 2019-01。").arg(key, text));
    return month;
}

int list(QSqlDatabase& db, Console& console)
{
    const Result<QList<TaxScale>> scales = TaxTables::scales(db);
    const Result<QList<TaxChoice>> choices = TaxTables::choices(db);
    if (!scales || !choices) {
        console.error(
            QStringLiteral("无法读取税率表：%1").arg((scales ? choices.status() : scales.status()).description()));
        return ExitData;
    }
    QStringList lines { QStringLiteral("税率表（名字、所依法规的起始月、计税方法、每月减除费用）：") };
    lines
        << QStringLiteral("  %1  %2  %3").arg(TaxScales::kBuiltIn, -18).arg(QStringLiteral("-"), -7).arg(kBuiltInWords);
    for (const TaxScale& s : *scales)
        lines << QStringLiteral("  %1  %2  %3  %4 元")
                     .arg(s.name, -18)
                     .arg(s.from.text(), -7)
                     .arg(methodShown(s.method))
                     .arg(TaxScales::amountText(s.deductionFen));
    lines << QStringLiteral("选用（计发时间为该月及以后的工资记录按它计算，直到下一次选用）：");
    if (choices->isEmpty())
        lines << QStringLiteral("  尚未选用：所有工资记录按程序原有的税率表计算。");
    for (const TaxChoice& c : *choices)
        lines << QStringLiteral("  %1 起  %2").arg(c.from.text(), c.scale);
    console.info(lines.join(QLatin1Char('\n')));
    return ExitOk;
}

int show(QSqlDatabase& db, const QString& name, Console& console)
{
    if (name == TaxScales::kBuiltIn) {
        console.info(QStringLiteral("# %1\n").arg(kBuiltInWords));
        return ExitOk;
    }
    const Result<std::optional<TaxScale>> found = TaxTables::scale(db, name);
    if (!found) {
        console.error(QStringLiteral("无法读取税率表：%1").arg(found.description()));
        return ExitData;
    }
    if (!found->has_value()) {
        console.error(QStringLiteral("没有名为“%1”的税率表。personnel-admin tax list 列出所有税率表。").arg(name));
        return ExitData;
    }
    console.info(TaxScales::write(**found).trimmed());
    return ExitOk;
}

int use(QSqlDatabase& db, const TaxInvocation& invocation, Console& console)
{
    const QString& name = invocation.operands.first();
    const std::optional<PayMonth> from = monthOption(invocation, QStringLiteral("--from"), console);
    if (!from)
        return ExitUsage;
    if (Status chosen = TaxTables::choose(db, name, *from); !chosen) {
        console.error(QStringLiteral("没有选用：%1").arg(chosen.description()));
        return ExitData;
    }
    if (name != TaxScales::kBuiltIn)
        if (const Result<std::optional<TaxScale>> scale = TaxTables::scale(db, name);
            scale && scale->has_value() && *from < (*scale)->from)
            console.error(QStringLiteral("注意：税率表“%1”所依的法规自%2起适用，比所选的%3晚。")
                              .arg(name, (*scale)->from.shown(), from->shown()));
    console.info(QStringLiteral("已选用税率表“%1”：计发时间为%2及以后的工资记录按它计算，直到下一次选用。")
                     .arg(name, from->shown()));
    return ExitOk;
}

int add(QSqlDatabase& db, const QString& fileName, Console& console)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        console.error(QStringLiteral("无法读取文件“%1”：%2").arg(fileName, file.errorString()));
        return ExitData;
    }
    const QString text = QString::fromUtf8(file.readAll());
    const Result<QList<TaxScale>> scales = TaxScales::read(text);
    if (!scales) {
        console.error(QStringLiteral("文件“%1”%2 没有添加任何税率表。").arg(fileName, scales.description()));
        return ExitUsage;
    }
    if (Status added = TaxTables::addScales(db, *scales); !added) {
        console.error(QStringLiteral("没有添加任何税率表：%1").arg(added.description()));
        return ExitData;
    }
    QStringList names;
    for (const TaxScale& s : *scales)
        names << s.name;
    console.info(QStringLiteral("已添加税率表：%1。要让它生效，请用 personnel-admin tax use 名字 --from 年-月。")
                     .arg(names.join(QStringLiteral("、"))));
    return ExitOk;
}

QString rangeShown(const TaxDeduction& d)
{
    return d.to ? QStringLiteral("%1至%2").arg(d.from.shown(), d.to->shown())
                : QStringLiteral("%1起").arg(d.from.shown());
}

int addDeduction(QSqlDatabase& db, const TaxInvocation& invocation, Console& console)
{
    TaxDeduction d;
    d.employee = invocation.operands.first();
    d.kind = invocation.options.value(QStringLiteral("--kind")).trimmed();
    for (QChar c : d.kind)
        if (c.category() == QChar::Other_Control) {
            console.error(QStringLiteral("扣除的种类里不能有控制字符。"));
            return ExitUsage;
        }
    if (d.kind.isEmpty()) {
        console.error(QStringLiteral("扣除的种类不能为空。"));
        return ExitUsage;
    }
    const QString amountText = invocation.options.value(QStringLiteral("--amount"));
    const std::optional<qint64> amount = TaxScales::readAmount(amountText);
    if (!amount || *amount == 0) {
        console.error(QStringLiteral("每月金额“%1”不是大于 0 的金额（最多两位小数）。").arg(amountText));
        return ExitUsage;
    }
    d.monthlyFen = *amount;
    const std::optional<PayMonth> from = monthOption(invocation, QStringLiteral("--from"), console);
    if (!from)
        return ExitUsage;
    d.from = *from;
    if (invocation.options.contains(QStringLiteral("--to"))) {
        d.to = monthOption(invocation, QStringLiteral("--to"), console);
        if (!d.to)
            return ExitUsage;
        if (*d.to < d.from) {
            console.error(QStringLiteral("终止月%1早于起始月%2。").arg(d.to->shown(), d.from.shown()));
            return ExitUsage;
        }
    }
    const Result<qint64> id = TaxTables::addDeduction(db, d);
    if (!id) {
        console.error(QStringLiteral("没有添加：%1").arg(id.description()));
        return ExitData;
    }
    console.info(QStringLiteral("已添加专项附加扣除（编号 %1）：员工 %2，%3，每月 %4 元，%5。")
                     .arg(*id)
                     .arg(d.employee, d.kind, TaxScales::amountText(d.monthlyFen), rangeShown(d)));
    return ExitOk;
}

int listDeductions(QSqlDatabase& db, const QString& employee, Console& console)
{
    const Result<QList<TaxDeduction>> found = TaxTables::deductions(db, employee);
    if (!found) {
        console.error(QStringLiteral("无法读取专项附加扣除：%1").arg(found.description()));
        return ExitData;
    }
    if (found->isEmpty()) {
        console.info(employee.isEmpty() ? QStringLiteral("没有专项附加扣除。")
                                        : QStringLiteral("员工 %1 没有专项附加扣除。").arg(employee));
        return ExitOk;
    }
    QStringList lines { QStringLiteral("编号  员工编号  种类  每月金额  月份") };
    for (const TaxDeduction& d : *found)
        lines << QStringLiteral("%1  %2  %3  %4 元  %5")
                     .arg(d.id)
                     .arg(d.employee, d.kind, TaxScales::amountText(d.monthlyFen), rangeShown(d));
    console.info(lines.join(QLatin1Char('\n')));
    return ExitOk;
}

int removeDeduction(QSqlDatabase& db, const QString& number, Console& console)
{
    bool numeric = false;
    const qint64 id = number.toLongLong(&numeric);
    if (!numeric || id <= 0) {
        console.error(QStringLiteral("“%1”不是专项附加扣除的编号（deductions list 列出编号）。").arg(number));
        return ExitUsage;
    }
    if (Status removed = TaxTables::removeDeduction(db, id); !removed) {
        console.error(QStringLiteral("没有删除：%1").arg(removed.description()));
        return ExitData;
    }
    console.info(QStringLiteral("已删除编号为 %1 的专项附加扣除。").arg(id));
    return ExitOk;
}

} // namespace

bool isTaxCommand(const QStringList& arguments)
{
    return !arguments.isEmpty()
        && (arguments.first() == QLatin1String("tax") || arguments.first() == QLatin1String("deductions"));
}

int runTaxCommand(const QStringList& arguments, Console& console)
{
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        console.info(taxUsageText());
        return ExitOk;
    }
    TaxInvocation invocation;
    if (const QString error = parse(arguments, &invocation); !error.isEmpty()) {
        console.error(error);
        console.error(taxUsageText());
        return ExitUsage;
    }
    const QString path = databasePath(invocation.options.value(QStringLiteral("--db")));
    Connection connection;
    if (Status opened = connection.openFile(path); !opened) {
        console.error(opened.description());
        return ExitData;
    }
    QSqlDatabase& db = connection.database();
    // A database made before the tax tables gets them, with the shipped scales, at the first command.
    if (Status ready = TaxTables::ensure(db); !ready) {
        console.error(QStringLiteral("无法建立税率表：%1").arg(ready.description()));
        return ExitData;
    }
    const QString& sub = invocation.sub;
    if (invocation.command == QLatin1String("tax")) {
        if (sub == QLatin1String("list"))
            return list(db, console);
        if (sub == QLatin1String("show"))
            return show(db, invocation.operands.first(), console);
        if (sub == QLatin1String("use"))
            return use(db, invocation, console);
        return add(db, invocation.operands.first(), console);
    }
    if (sub == QLatin1String("add"))
        return addDeduction(db, invocation, console);
    if (sub == QLatin1String("list"))
        return listDeductions(db, invocation.operands.value(0), console);
    return removeDeduction(db, invocation.operands.first(), console);
}

QString taxUsageText()
{
    return QStringLiteral(
        "  personnel-admin tax list [--db 文件]\n"
        "      列出税率表和选用情况。List the income tax scales and which is in force from when.\n"
        "  personnel-admin tax show [--db 文件] 名字\n"
        "      按税率表文件的格式显示一个税率表。Show a scale in the file format.\n"
        "  personnel-admin tax use [--db 文件] 名字 --from 年-月\n"
        "      自该月起按这个税率表计税（default：程序原有的税率表）。Put a scale in force from a month on.\n"
        "  personnel-admin tax add [--db 文件] 税率表文件\n"
        "      添加文件中的税率表（格式见 docs/tax.md）。Add the scales of a file (see docs/tax.md).\n"
        "  personnel-admin deductions add [--db 文件] 员工编号 --kind 种类 --amount 每月金额 --from 年-月 [--to "
        "年-月]\n"
        "  personnel-admin deductions list [--db 文件] [员工编号]\n"
        "  personnel-admin deductions remove [--db 文件] 编号\n"
        "      员工的专项附加扣除。An employee's special additional deductions.");
}

} // namespace Admin
