// personnel-admin's commands that bring records in from other files and check what is stored.
#include "AdminCommands.h"

#include "Connection.h"
#include "CsvImport.h"
#include "DatabaseCopy.h"
#include "DatabaseLocation.h"
#include "Engine.h"
#include "JetImport.h"
#include "ReportDefinition.h"
#include "ReportExport.h"
#include "SignalsDeferred.h"
#include "StoredCheck.h"
#include "SystemError.h"
#include "Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTemporaryDir>

namespace Admin {

namespace {

// The listings' headings (their labels without the colon) for the columns they show, where they
// differ from the column's name: "医保" for 医疗保险, "E-mail" for e_mile.
QHash<QString, QString> listingHeadings()
{
    QHash<QString, QString> headings;
    for (int number = 1; number <= 6; ++number)
        for (const Reports::Band& band : Reports::dataReport(number).bands)
            for (const Reports::Control& control : band.controls)
                if (control.kind == Reports::ControlKind::Field && control.heading != control.column)
                    headings.insert(control.heading, control.column);
    return headings;
}

// Writes the refusals to the report file (replacing it whole) or lists them on the console.
bool tellRefusals(const QList<Refusal>& refusals, const QString& report, Console& console)
{
    if (report.isEmpty()) {
        for (const Refusal& refusal : refusals)
            console.error(Refusals::line(refusal));
        return true;
    }
    QSaveFile file(report);
    if (!file.open(QIODevice::WriteOnly) || file.write(Refusals::csv(refusals)) < 0 || !file.commit()) {
        console.error(QStringLiteral("无法写报告文件“%1”：%2")
                          .arg(QFileInfo(report).absoluteFilePath(), SystemError::describeText(file.errorString())));
        return false;
    }
    return true;
}

Result<Jet::Map> readMap(const QString& path)
{
    if (path.isEmpty())
        return Jet::Map();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Status::failure(
            QStringLiteral("无法读取映射文件“%1”：%2")
                .arg(QFileInfo(path).absoluteFilePath(), SystemError::describeText(file.errorString())));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(file.readAll());
    if (utf8.hasError())
        return Status::failure(
            QStringLiteral("映射文件“%1”不是 UTF-8 编码的文本。").arg(QFileInfo(path).absoluteFilePath()));
    return Jet::Map::parse(text);
}

// Where the new database goes: --db, else FOLDER/mang.mdb, else mang.mdb beside the program.
QString targetOf(const QString& database, const QString& folder)
{
    if (!database.isEmpty())
        return databasePath(database);
    const QString dir = folder.isEmpty() ? DatabaseLocation::programFolder() : folder;
    return QDir(QFileInfo(dir).absoluteFilePath()).absoluteFilePath(DatabaseLocation::kDatabaseFileName);
}

} // namespace

int importCsv(
    const QString& database, const QString& table, const QString& file, const QString& report, Console& console)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) {
        console.error(QStringLiteral("无法读取文件“%1”：%2")
                          .arg(QFileInfo(file).absoluteFilePath(), SystemError::describeText(input.errorString())));
        return ExitData;
    }
    const QByteArray bytes = input.readAll();
    if (input.error() != QFileDevice::NoError) {
        console.error(QStringLiteral("无法读取文件“%1”：%2")
                          .arg(QFileInfo(file).absoluteFilePath(), SystemError::describeText(input.errorString())));
        return ExitData;
    }
    const Result<CsvFile::Table> csv = CsvFile::parse(bytes);
    if (!csv) {
        console.error(
            QStringLiteral("无法读取文件“%1”：%2").arg(QFileInfo(file).absoluteFilePath(), csv.description()));
        return ExitData;
    }

    const QString path = databasePath(database);
    Connection connection;
    if (Status opened = connection.openFile(path); !opened) {
        console.error(opened.description());
        return ExitData;
    }
    CsvImport::Outcome outcome;
    if (Status done = CsvImport::import(connection.database(), table, *csv, listingHeadings(), &outcome); !done) {
        console.error(QStringLiteral("没有导入任何记录：%1").arg(done.description()));
        return ExitData;
    }
    if (!outcome.ignoredHeadings.isEmpty())
        console.error(QStringLiteral("这些栏目不是表 %1 的列，没有导入：%2")
                          .arg(table, outcome.ignoredHeadings.join(QStringLiteral("、"))));
    const bool told = tellRefusals(outcome.refused, report, console);
    if (!outcome.refused.isEmpty()) {
        console.error(
            QStringLiteral("有 %1 个值不合格，没有导入任何记录%2。")
                .arg(outcome.refused.size())
                .arg(report.isEmpty() || !told
                        ? QString()
                        : QStringLiteral("；不合格的值已列在“%1”中").arg(QFileInfo(report).absoluteFilePath())));
        return ExitData;
    }
    if (!told)
        return ExitData;
    console.info(QStringLiteral("已把 %1 条记录从“%2”导入到“%3”的表 %4。")
                     .arg(outcome.stored)
                     .arg(QFileInfo(file).absoluteFilePath(), DatabaseLocation::shown(path), table));
    return ExitOk;
}

int check(const QString& database, const QString& output, Console& console)
{
    const QString path = databasePath(database);
    Connection connection;
    if (Status opened = connection.openFile(path); !opened) {
        console.error(opened.description());
        return ExitData;
    }
    const Result<QList<StoredCheck::Finding>> findings = [&]() -> Result<QList<StoredCheck::Finding>> {
        QSqlDatabase& db = connection.database();
        Transaction reading(db);
        if (Status moment = Engine::of(db).readAsOfOneMoment(db); !moment)
            return moment;
        return StoredCheck::run(db);
    }();
    if (!findings) {
        console.error(QStringLiteral("没有检查完：%1").arg(findings.description()));
        return ExitData;
    }
    for (const StoredCheck::Finding& f : *findings)
        console.info(StoredCheck::fields(f).join(QStringLiteral("\t")));
    if (!output.isEmpty()) {
        QList<QStringList> rows;
        for (const StoredCheck::Finding& f : *findings)
            rows << StoredCheck::fields(f);
        const QString title = QStringLiteral("数据检查");
        const QString target = QFileInfo(output).absoluteFilePath();
        const Status written = output.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)
            ? Reports::exportTablePdf(title, StoredCheck::headings(), rows, target)
            : Reports::exportTableXlsx(title, StoredCheck::headings(), rows, target);
        if (!written) {
            console.error(written.description());
            return ExitData;
        }
    }
    if (findings->isEmpty()) {
        console.info(QStringLiteral("检查了“%1”，没有发现问题。").arg(DatabaseLocation::shown(path)));
        return ExitOk;
    }
    console.error(
        QStringLiteral("检查了“%1”，发现 %2 个问题。").arg(DatabaseLocation::shown(path)).arg(findings->size()));
    return ExitFindings;
}

int importJet(const JetOptions& options, Console& console)
{
    const QString target = targetOf(options.database, options.folder);
    const bool onServer = DatabaseLocation::isServer(target);
    if (!onServer && !options.replace && (QFileInfo::exists(target) || QFileInfo(target).isSymLink())) {
        console.error(
            QStringLiteral("文件“%1”已经存在，不会覆盖它（要替换它的内容请加 --replace，会先备份）。").arg(target));
        return ExitData;
    }
    if (!onServer && !QFileInfo(QFileInfo(target).absolutePath()).isDir()) {
        console.error(QStringLiteral("文件夹“%1”不存在。").arg(QFileInfo(target).absolutePath()));
        return ExitData;
    }
    const Result<Jet::Map> map = readMap(options.map);
    if (!map) {
        console.error(map.description());
        return ExitUsage;
    }
    const QString source = QFileInfo(options.source).absoluteFilePath();
    const Result<std::shared_ptr<Jet::File>> file = Jet::File::open(source, map->codePage());
    if (!file) {
        console.error(file.description());
        return ExitData;
    }
    const JetImport::Outcome outcome = JetImport::read(**file, *map);
    if (!tellRefusals(outcome.refused, options.report, console))
        return ExitData;
    if (!outcome.refused.isEmpty()) {
        console.error(QStringLiteral("有 %1 处不能导入，什么也没有写。").arg(outcome.refused.size()));
        return ExitData;
    }

    // The rows go into a new file of their own first; it is copied onto the target in one
    // transaction (a new file appears under its name only when complete), and removed.
    SignalsDeferred deferred;
    QTemporaryDir work(QDir::temp().filePath(QStringLiteral("personnel-import-XXXXXX")));
    if (!work.isValid()) {
        console.error(QStringLiteral("无法建立临时文件夹：%1").arg(SystemError::describeText(work.errorString())));
        return ExitData;
    }
    const QString staged = work.filePath(DatabaseLocation::kDatabaseFileName);
    if (Status made
        = Schema::createDatabase(staged, [&](QSqlDatabase& db) { return JetImport::write(db, outcome.tables); });
        !made) {
        console.error(QStringLiteral("什么也没有写：%1").arg(made.description()));
        return ExitData;
    }
    const bool exists = onServer || QFileInfo::exists(target);
    if (options.replace && exists) {
        if (const int backedUp = backUp(target, QString(), console); backedUp != ExitOk)
            return backedUp;
    }
    QString notice;
    if (Status copied = DatabaseCopy::copy(staged, target,
            options.replace ? DatabaseCopy::Existing::Replace : DatabaseCopy::Existing::Refuse, &notice);
        !copied) {
        console.error(QStringLiteral("什么也没有写：%1").arg(copied.description()));
        return ExitData;
    }
    QStringList counts;
    for (const JetImport::TableRows& t : outcome.tables)
        counts << QStringLiteral("%1 %2 行").arg(t.table).arg(t.rows.size());
    console.info(QStringLiteral("已把 Jet %1 文件“%2”导入到“%3”：%4。")
                     .arg((*file)->jetVersion())
                     .arg(source, DatabaseLocation::shown(target), counts.join(QStringLiteral("，"))));
    const auto users = std::find_if(outcome.tables.begin(), outcome.tables.end(),
        [](const JetImport::TableRows& t) { return t.table == QLatin1String("user"); });
    if (users != outcome.tables.end() && users->rows.isEmpty())
        console.error(QStringLiteral("警告：导入的数据库中没有账户，请用 add-user 添加一个再登录。"));
    if (outcome.timesKept > 0)
        console.info(
            QStringLiteral("有 %1 个日期带有时刻，日期已导入，时刻写在了该员工的备注中。").arg(outcome.timesKept));
    console.info(
        QStringLiteral("旧数据库中的明文密码在各账户第一次登录时换成散列值。建议再运行 check 检查导入的数据。"));
    return ExitOk;
}

} // namespace Admin
