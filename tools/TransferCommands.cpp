// personnel-admin's commands that bring records in from other files.
#include "AdminCommands.h"

#include "Connection.h"
#include "CsvImport.h"
#include "DatabaseLocation.h"
#include "Engine.h"
#include "ReportDefinition.h"
#include "ReportExport.h"
#include "StoredCheck.h"
#include "SystemError.h"
#include "Transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

} // namespace Admin
