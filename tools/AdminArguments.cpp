#include "AdminArguments.h"

#include "CsvImport.h"
#include "TaxCommands.h"

#include <QList>
#include <QStringDecoder>

#include <algorithm>

namespace Admin {

namespace {

struct OptionSpec {
    QString name;
    QString* value;
    bool* present;
};

// The bytes that are not UTF-8 as \xNN, so that the user can tell which name is meant.
QString shownBytes(QByteArrayView bytes)
{
    QString shown;
    for (qsizetype i = 0; i < bytes.size();) {
        const uchar lead = uchar(bytes[i]);
        const qsizetype length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString character = utf8.decode(bytes.sliced(i, std::min(length, bytes.size() - i)));
        if (!utf8.hasError() && i + length <= bytes.size()) {
            shown += character;
            i += length;
        } else {
            shown += QStringLiteral("\\x%1").arg(lead, 2, 16, QLatin1Char('0'));
            ++i;
        }
    }
    return shown;
}

} // namespace

Result<QStringList> decodeArguments(int argc, const char* const* argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView bytes(argv[i]);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(bytes);
        if (utf8.hasError())
            return Status::failure(QStringLiteral(
                "参数“%1”不是有效的 UTF-8 文本，没有采用。本工具只接受 UTF-8 编码的文件夹名、文件名和用户名："
                "请改用 UTF-8 的名字（文件夹或文件请先改名），或把终端的编码设为 UTF-8 后重试。")
                                       .arg(shownBytes(bytes)));
        arguments.append(text);
    }
    return arguments;
}

Invocation parseArguments(const QStringList& arguments)
{
    Invocation result;
    if (arguments.isEmpty())
        return result;
    const QString& name = arguments.first();
    if (name == "--help" || name == "-h" || name == "help") {
        result.helpAsked = true;
        return result;
    }
    if (name == "--version") {
        result.command = Command::Version;
        return result;
    }
    if (name == "create")
        result.command = Command::Create;
    else if (name == "add-user")
        result.command = Command::AddUser;
    else if (name == "passwd")
        result.command = Command::Passwd;
    else if (name == "export")
        result.command = Command::Export;
    else if (name == "backup")
        result.command = Command::Backup;
    else if (name == "restore")
        result.command = Command::Restore;
    else if (name == "copy")
        result.command = Command::Copy;
    else if (name == "import-csv")
        result.command = Command::ImportCsv;
    else if (name == "import-jet")
        result.command = Command::ImportJet;
    else if (name == "check")
        result.command = Command::Check;
    else {
        result.error = QStringLiteral("未知的命令“%1”。").arg(name);
        return result;
    }

    bool hasDatabase = false, hasFrom = false, hasTo = false, hasReport = false, hasMap = false;
    QList<OptionSpec> options;
    if (result.command == Command::Create)
        options.append({ "--user", &result.user, &result.hasUser });
    if (result.command == Command::ImportCsv || result.command == Command::ImportJet)
        options.append({ "--report", &result.report, &hasReport });
    if (result.command == Command::ImportJet)
        options.append({ "--map", &result.map, &hasMap });
    if (result.command == Command::Copy) {
        options.append({ "--from", &result.copyFrom, &hasFrom });
        options.append({ "--to", &result.copyTo, &hasTo });
    } else {
        options.append({ "--db", &result.database, &hasDatabase });
    }

    bool optionsEnded = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (!optionsEnded && (argument == "--help" || argument == "-h")) {
            result = Invocation();
            result.helpAsked = true;
            return result;
        }
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && (result.command == Command::Copy || result.command == Command::ImportJet)
            && argument == "--replace") {
            result.replace = true;
            continue;
        }
        if (!optionsEnded && argument.startsWith('-') && argument.size() > 1) {
            const QString key = argument.section('=', 0, 0);
            auto spec
                = std::find_if(options.begin(), options.end(), [&](const OptionSpec& o) { return o.name == key; });
            if (spec == options.end()) {
                result.error = QStringLiteral("命令 %1 不认识选项“%2”。").arg(name, key);
                return result;
            }
            if (*spec->present) {
                result.error = QStringLiteral("选项 %1 只能给一次。").arg(key);
                return result;
            }
            if (argument.contains('=')) {
                *spec->value = argument.section('=', 1);
            } else if (i + 1 < arguments.size()) {
                *spec->value = arguments.at(++i);
            } else {
                result.error = QStringLiteral("选项 %1 后面缺少值。").arg(key);
                return result;
            }
            *spec->present = true;
            continue;
        }
        const bool twoOperands = result.command == Command::Export || result.command == Command::ImportCsv
            || result.command == Command::ImportJet;
        if (result.hasOperand && twoOperands && !result.hasOutput) {
            result.output = argument;
            result.hasOutput = true;
            continue;
        }
        if (result.hasOperand) {
            result.error = QStringLiteral("多余的参数“%1”。").arg(argument);
            return result;
        }
        result.operand = argument;
        result.hasOperand = true;
    }

    if (result.command == Command::Copy && (result.copyFrom.isEmpty() || result.copyTo.isEmpty()))
        result.error = QStringLiteral("命令 copy 需要 --from 源数据库 和 --to 目标数据库。");
    else if (result.command == Command::Copy && result.hasOperand)
        result.error = QStringLiteral("多余的参数“%1”。").arg(result.operand);
    else if (hasDatabase && result.database.isEmpty())
        result.error = QStringLiteral("--db 后面的文件名是空的。");
    else if (result.command == Command::Create && hasDatabase
        && !(result.database.startsWith("postgresql://") || result.database.startsWith("postgres://")))
        result.error = QStringLiteral("create 的 --db 只接受服务器地址 postgresql://…；新的数据库文件请给文件夹。");
    else if (result.command == Command::Create && hasDatabase && result.hasOperand)
        result.error = QStringLiteral("create 给了服务器地址就不要再给文件夹。");
    else if (result.command == Command::Export && (!result.hasOperand || !result.hasOutput))
        result.error = QStringLiteral("命令 export 需要报表名和输出文件名。");
    else if (result.command == Command::ImportCsv && (!result.hasOperand || !result.hasOutput))
        result.error = QStringLiteral("命令 import-csv 需要表名（mang、gz 或 zgjl）和 CSV 文件名。");
    else if (result.command == Command::ImportCsv && !CsvImport::tables().contains(result.operand))
        result.error
            = QStringLiteral("不能导入到“%1”：只能导入 mang（员工）、gz（工资）或 zgjl（培训）。").arg(result.operand);
    else if (result.command == Command::Check && result.hasOperand
        && !QStringList { "pdf", "xlsx" }.contains(result.operand.section('.', -1).toLower()))
        result.error = QStringLiteral("check 的输出文件“%1”的扩展名须是 .pdf 或 .xlsx。").arg(result.operand);
    else if (result.command == Command::ImportJet && (!result.hasOperand || result.operand.isEmpty()))
        result.error = QStringLiteral("命令 import-jet 需要旧的 Access 数据库文件（.mdb）的名字。");
    else if (result.command == Command::ImportJet && hasDatabase && result.hasOutput)
        result.error = QStringLiteral("import-jet 给了 --db 就不要再给文件夹。");
    else if (hasMap && result.map.isEmpty())
        result.error = QStringLiteral("--map 后面的文件名是空的。");
    else if (hasReport && result.report.isEmpty())
        result.error = QStringLiteral("--report 后面的文件名是空的。");
    else if ((result.command == Command::Backup || result.command == Command::Restore) && result.hasOperand
        && result.operand.isEmpty())
        result.error = QStringLiteral("命令 %1 的文件名是空的。").arg(name);
    else if (result.command == Command::Restore && !result.hasOperand)
        result.error = QStringLiteral("命令 restore 需要备份文件的名字。");
    else if ((result.command == Command::AddUser || result.command == Command::Passwd) && !result.hasOperand)
        result.error = QStringLiteral("命令 %1 需要一个用户名。").arg(name);
    return result;
}

QString usageText()
{
    return QStringLiteral(
               "用法 / Usage:\n"
               "  personnel-admin create [--user 用户名] [文件夹]\n"
               "      在文件夹中建立新的数据库 mang.mdb 和它的第一个账户；文件已存在时不做任何事。\n"
               "      Create FOLDER/mang.mdb with its first account; never over an existing file.\n"
               "  personnel-admin create [--user 用户名] --db postgresql://用户@服务器/数据库\n"
               "      在服务器数据库中建立本程序的表和第一个账户；已有本程序的表时不做任何事。\n"
               "      The tables and the first account on a server database; never over our tables.\n"
               "  personnel-admin add-user [--db 文件] 用户名\n"
               "      添加账户（已有同名账户时拒绝，不区分大小写）。\n"
               "      Add an account (refused if the name exists, ignoring letter case).\n"
               "  personnel-admin passwd [--db 文件] 用户名\n"
               "      设定账户的密码（同名的每个账户，不区分大小写）。\n"
               "      Set the password of an account (every row with that name).\n"
               "  personnel-admin export [--db 文件] 报表 输出文件.pdf|输出文件.xlsx\n"
               "      把报表导出为 PDF 或 Excel "
               "表格，不开窗口。报表：employees（员工信息简表）、employees-full（完整信息）、\n"
               "      staged、staged-full（打印表 query 中选中的人员）、wages（工资信息）、training（培训信息）。\n"
               "      Export a listing to PDF or .xlsx without windows.\n"
               "  personnel-admin backup [--db 文件] [备份文件]\n"
               "      把数据库完整地备份到备份文件（默认为数据库旁的 mang_bk.mdb）；新备份检查无误后才替换旧备份。\n"
               "      Back the database up (default: mang_bk.mdb beside it); the old backup is replaced only by a "
               "checked "
               "copy.\n"
               "  personnel-admin restore [--db 文件] 备份文件\n"
               "      检查备份文件后，一步把它的内容恢复到数据库中；不能用的备份不改动任何东西。\n"
               "      Check the backup, then put its content into the database in one step; an unusable backup changes "
               "nothing.\n"
               "  personnel-admin copy --from 源 --to 目标 [--replace]\n"
               "      把源数据库（文件或 postgresql:// 地址）的全部表连同编号复制到目标，在目标上一次完成；\n"
               "      目标已有数据时不复制，除非加 --replace。目标文件不存在时新建。\n"
               "      Copy every table, keys kept, file to server or server to file, in one transaction on the "
               "target;\n"
               "      a target holding rows is refused unless --replace.\n"
               "  personnel-admin import-csv [--db 文件] [--report 报告.csv] mang|gz|zgjl 文件.csv\n"
               "      把表格软件另存的 CSV（UTF-8 或 GBK，逗号或制表符分隔）导入员工、工资或培训记录；标题行用列名\n"
               "      或报表的标签（如“员工编号”“医保”）。每行按录入界面的规则检查，有一行不合格就一行也不导入，\n"
               "      不合格的值列在终端上或 --report 文件中。\n"
               "      Import employees, wage or training records from CSV, all rows or none; refused values are "
               "listed.\n"
               "  personnel-admin import-jet 旧文件.mdb [--map 映射文件] [--report 报告.csv] [--replace] [--db 目标 | "
               "文件夹]\n"
               "      把旧的 Access/Jet 3 或 Jet 4 数据库（如旧系统的 "
               "mang.mdb）导入为本程序的新数据库（文件或服务器）；\n"
               "      表和列按本程序的名字对应，或按映射文件。有不能转换的值时什么也不写，并列出每一个。\n"
               "      目标已存在时不写，除非加 --replace（先备份）。\n"
               "      A new database of ours from an old Access/Jet file, all or nothing; --replace after a backup.\n"
               "  personnel-admin check [--db 文件] [输出文件.pdf|输出文件.xlsx]\n"
               "      "
               "检查数据库中存放的数据：身份证号（校验码、出生日期、省份，与出生日期和性别是否相符）、重复的员工编号、"
               "\n"
               "      没有对应员工的工资和培训记录、不是规范形式的日期、不是数字的金额、不在列表中的部门和岗位。\n"
               "      列出发现的问题（也可写成 PDF 或 Excel 表格）；没有问题时退出码为 0，有问题时为 1。\n"
               "      Audit what is stored; exit code 0 when nothing is found, 1 when something is.\n")
        + taxUsageText()
        + QStringLiteral(
            "\n"
            "  personnel-admin --help | --version\n"
            "\n"
            "文件夹默认为本程序所在的文件夹；--db 默认为那里的 mang.mdb。\n"
            "FOLDER defaults to this program's folder; --db to mang.mdb there.\n"
            "--db 也可以是服务器地址 postgresql://用户@服务器/数据库（密码放在 ~/.pgpass 中，不要写进地址）。\n"
            "--db may also be a server address postgresql://user@host/database (password in ~/.pgpass, not in the "
            "address).\n"
            "密码在终端上不回显地输入两次；标准输入不是终端时，从标准输入读一行。\n"
            "On a terminal the password is typed twice without echo; otherwise one line is read from standard input.\n"
            "退出码 / exit codes: 0 成功 ok, 1 用法或输入错误 usage or input error, 2 "
            "数据库或文件错误、导入有不合格的值 "
            "data or file error, values refused by an import.");
}

} // namespace Admin
