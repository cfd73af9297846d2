#include "AdminCommands.h"

#include "AccountName.h"
#include "Accounts.h"
#include "Connection.h"
#include "DataEnvironment1.h"
#include "DatabaseCopy.h"
#include "DatabaseLocation.h"
#include "DatabaseMaintenance.h"
#include "Engine.h"
#include "PasswordRecord.h"
#include "ProgramVersion.h"
#include "ReportExport.h"
#include "Schema.h"
#include "SignalsDeferred.h"
#include "TaxCommands.h"
#include "Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

namespace Admin {

namespace {

using Accounts::Account;

std::optional<QString> askName(Console& console)
{
    std::optional<QString> name = console.readLine(QStringLiteral("第一个账户的用户名："));
    if (!name)
        console.error(QStringLiteral("没有读到用户名。"));
    return name;
}

// On a terminal the password is typed twice, unseen; a script gives it as one line.
std::optional<QString> askNewPassword(Console& console, const QString& name)
{
    std::optional<QString> first = console.readHidden(QStringLiteral("账户“%1”的新密码：").arg(name));
    if (!first) {
        console.error(QStringLiteral("没有读到密码。"));
        return std::nullopt;
    }
    if (console.isInteractive()) {
        std::optional<QString> second = console.readHidden(QStringLiteral("再输入一次新密码："));
        if (!second || *second != *first) {
            console.error(QStringLiteral("两次输入的密码不一致，什么也没有改。"));
            return std::nullopt;
        }
    }
    if (first->isEmpty())
        console.error(QStringLiteral("警告：密码是空的，任何人都能用这个账户登录。"));
    return first;
}

// The hash record of a new password for the account, or nothing with *exitCode set.
std::optional<QString> askNewRecord(Console& console, const QString& name, int* exitCode)
{
    const std::optional<QString> password = askNewPassword(console, name);
    if (!password) {
        *exitCode = ExitUsage;
        return std::nullopt;
    }
    const QString record = PasswordRecord::hash(*password);
    if (record.isEmpty()) {
        console.error(QStringLiteral("无法计算密码的散列值（内存不足？），什么也没有改。"));
        *exitCode = ExitData;
        return std::nullopt;
    }
    return record;
}

Status insertAccount(QSqlDatabase& db, const QString& name, const QString& record, bool refuseExisting)
{
    // The check and the write see the same rows.
    Transaction transaction(db, Transaction::Mode::Immediate);
    if (Status begun = transaction.begun(); !begun)
        return begun;
    if (refuseExisting) {
        const Result<QList<Account>> existing = Accounts::named(db, name);
        if (!existing)
            return existing.status();
        if (!existing->isEmpty())
            return Status::failure(QStringLiteral("已经有名为“%1”的账户。").arg(existing->first().name));
    }
    if (Status stored = Accounts::add(db, name, record); !stored)
        return stored;
    return transaction.commit();
}

// Opens the database and reads the accounts of that name; when either fails, says why and gives none.
std::optional<QList<Account>> accountsNamed(
    Connection& connection, const QString& path, const QString& name, Console& console)
{
    if (Status opened = connection.openFile(path); !opened) {
        console.error(opened.description());
        return std::nullopt;
    }
    const Result<QList<Account>> found = Accounts::named(connection.database(), name);
    if (!found) {
        console.error(QStringLiteral("无法读取账户：%1").arg(found.description()));
        return std::nullopt;
    }
    return *found;
}

// Asks for the first account's name (unless given) and password, then makes the database with
// that account in its creating transaction: without the account nothing is made.
int createWithFirstAccount(
    const QString& location, const QString& user, bool hasUser, bool deferSignals, Console& console)
{
    QString name = user;
    if (!hasUser) {
        std::optional<QString> typed = askName(console);
        if (!typed)
            return ExitUsage;
        name = *typed;
    }
    if (const QString problem = accountNameProblem(name); !problem.isEmpty()) {
        console.error(problem);
        return ExitUsage;
    }
    int exitCode = ExitOk;
    const std::optional<QString> record = askNewRecord(console, name, &exitCode);
    if (!record)
        return exitCode;
    Status created = Status::success();
    {
        std::optional<SignalsDeferred> deferred;
        if (deferSignals)
            deferred.emplace();
        created = Schema::createDatabase(location, [&](QSqlDatabase& db) { return Accounts::add(db, name, *record); });
    }
    if (!created) {
        console.error(created.description());
        return ExitData;
    }
    console.info(QStringLiteral("已建立数据库“%1”和账户“%2”。").arg(DatabaseLocation::shown(location), name));
    return ExitOk;
}

} // namespace

QString databasePath(const QString& given)
{
    if (DatabaseLocation::isServer(given))
        return given;
    return given.isEmpty() ? DatabaseLocation::inProgramFolder(DatabaseLocation::kDatabaseFileName)
                           : QFileInfo(given).absoluteFilePath();
}

int createDatabase(const QString& folder, const QString& user, bool hasUser, Console& console)
{
    const QString folderPath = folder.isEmpty() ? DatabaseLocation::programFolder() : folder;
    const QFileInfo folderInfo(folderPath);
    if (!folderInfo.isDir()) {
        console.error((folderInfo.exists() ? QStringLiteral("“%1”不是文件夹。") : QStringLiteral("文件夹“%1”不存在。"))
                          .arg(folderInfo.absoluteFilePath()));
        return ExitData;
    }
    const QString path = QDir(folderInfo.absoluteFilePath()).absoluteFilePath(DatabaseLocation::kDatabaseFileName);
    // Asked before any question, so that nobody types a password for nothing.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        console.error(QStringLiteral("文件“%1”已经存在，不会覆盖它。").arg(path));
        return ExitData;
    }

    // The file appears under its name only with its account in it, and an interruption by a
    // signal waits until the creation is done or undone, so no temporary file is left behind.
    return createWithFirstAccount(path, user, hasUser, true, console);
}

int createOnServer(const QString& location, const QString& user, bool hasUser, Console& console)
{
    return createWithFirstAccount(location, user, hasUser, false, console);
}

int addUser(const QString& database, const QString& name, Console& console)
{
    if (const QString problem = accountNameProblem(name); !problem.isEmpty()) {
        console.error(problem);
        return ExitUsage;
    }
    const QString path = databasePath(database);
    Connection connection;
    const std::optional<QList<Account>> existing = accountsNamed(connection, path, name, console);
    if (!existing)
        return ExitData;
    if (!existing->isEmpty()) {
        console.error(
            QStringLiteral("已经有名为“%1”的账户，没有添加。要改它的密码请用 passwd。").arg(existing->first().name));
        return ExitData;
    }
    int exitCode = ExitOk;
    const std::optional<QString> record = askNewRecord(console, name, &exitCode);
    if (!record)
        return exitCode;
    if (Status stored = insertAccount(connection.database(), name, *record, true); !stored) {
        console.error(QStringLiteral("没有添加账户“%1”：%2").arg(name, stored.description()));
        return ExitData;
    }
    console.info(QStringLiteral("已在“%1”中添加账户“%2”。").arg(DatabaseLocation::shown(path), name));
    return ExitOk;
}

int setPassword(const QString& database, const QString& name, Console& console)
{
    const QString path = databasePath(database);
    Connection connection;
    const std::optional<QList<Account>> found = accountsNamed(connection, path, name, console);
    if (!found)
        return ExitData;
    QSqlDatabase& db = connection.database();
    if (found->isEmpty()) {
        console.error(QStringLiteral("没有名为“%1”的账户。").arg(name));
        return ExitData;
    }
    int exitCode = ExitOk;
    const std::optional<QString> record = askNewRecord(console, name, &exitCode);
    if (!record)
        return exitCode;

    // Looked up again under the write lock: the accounts changed are the ones that are there now.
    Transaction transaction(db, Transaction::Mode::Immediate);
    if (Status begun = transaction.begun(); !begun) {
        console.error(QStringLiteral("没有改密码：%1").arg(begun.description()));
        return ExitData;
    }
    const Result<QList<Account>> locked = Accounts::named(db, name);
    if (!locked) {
        console.error(QStringLiteral("没有改密码：%1").arg(locked.description()));
        return ExitData;
    }
    const QList<Account>& accounts = *locked;
    for (const Account& account : accounts) {
        if (Status set = Accounts::setRecord(db, account.rowid, *record); !set) {
            console.error(QStringLiteral("没有改密码：%1").arg(set.description()));
            return ExitData;
        }
    }
    if (accounts.isEmpty()) {
        console.error(QStringLiteral("账户“%1”已被删除，没有改密码。").arg(name));
        return ExitData;
    }
    if (Status committed = transaction.commit(); !committed) {
        console.error(QStringLiteral("没有改密码：%1").arg(committed.description()));
        return ExitData;
    }
    console.info(QStringLiteral("已设定 %1 个名为“%2”的账户的密码。").arg(accounts.size()).arg(name));
    return ExitOk;
}

int exportListing(const QString& database, const QString& listing, const QString& output, Console& console)
{
    const int number = Reports::listingNumber(listing);
    if (number == 0) {
        console.error(QStringLiteral("没有名为“%1”的报表。可用的有：%2。")
                          .arg(listing, Reports::listingNames().join(QStringLiteral("、"))));
        return ExitUsage;
    }
    const QString suffix = QFileInfo(output).suffix().toLower();
    if (suffix != QLatin1String("pdf") && suffix != QLatin1String("xlsx")) {
        console.error(QStringLiteral("输出文件“%1”的扩展名须是 .pdf 或 .xlsx。").arg(output));
        return ExitUsage;
    }
    const Reports::ReportDefinition& report = Reports::dataReport(number);
    Reports::DataEnvironment1 environment(databasePath(database));
    std::shared_ptr<Reports::RowSet> rows;
    if (Status read = environment.rowSetForShowing(report.command, &rows); !read) {
        console.error(read.description());
        return ExitData;
    }
    const Reports::ReportRenderer renderer(report, rows);
    const QString unit = suffix == QLatin1String("pdf") ? QStringLiteral("页") : QStringLiteral("行");
    auto progress = [&](int done, int total) {
        if (done % 50 == 0 || done == total)
            console.progress(
                QStringLiteral("%1：%2/%3 %4").arg(report.name).arg(done).arg(total).arg(unit), done == total);
    };
    const QString path = QFileInfo(output).absoluteFilePath();
    const Status written = suffix == QLatin1String("pdf") ? Reports::exportPdf(renderer, path, progress)
                                                          : Reports::exportXlsx(renderer, path, progress);
    if (!written) {
        console.error(written.description());
        return ExitData;
    }
    console.info(suffix == QLatin1String("pdf")
            ? QStringLiteral("已把 %1 导出到“%2”，共 %3 页。").arg(report.name, path).arg(renderer.pageCount())
            : QStringLiteral("已把 %1 导出到“%2”，共 %3 行。").arg(report.name, path).arg(rows->count()));
    return ExitOk;
}

int backUp(const QString& database, const QString& target, Console& console)
{
    const QString path = databasePath(database);
    const QString backup = target.isEmpty() && DatabaseLocation::isServer(path)
        ? DatabaseLocation::inProgramFolder(DatabaseLocation::kBackupFileName) // a server has no folder beside it
        : target.isEmpty() ? QFileInfo(path).absoluteDir().absoluteFilePath(DatabaseLocation::kBackupFileName)
                           : QFileInfo(target).absoluteFilePath();
    if (Status done = DatabaseMaintenance::backUp(path, backup); !done) {
        console.error(done.description());
        return ExitData;
    }
    console.info(QStringLiteral("已把“%1”备份到“%2”。").arg(DatabaseLocation::shown(path), backup));
    return ExitOk;
}

int restore(const QString& database, const QString& source, Console& console)
{
    const QString path = databasePath(database);
    const QString backup = QFileInfo(source).absoluteFilePath();
    QString leftOut;
    if (Status done = DatabaseMaintenance::restore(backup, path, &leftOut); !done) {
        console.error(done.description());
        return ExitData;
    }
    if (!leftOut.isEmpty())
        console.error(leftOut);
    console.info(QStringLiteral("已用“%1”恢复了“%2”。").arg(backup, DatabaseLocation::shown(path)));
    return ExitOk;
}

int copyDatabase(const QString& from, const QString& to, bool replace, Console& console)
{
    const QString source = databasePath(from), target = databasePath(to);
    QString leftOut;
    if (Status done = DatabaseCopy::copy(
            source, target, replace ? DatabaseCopy::Existing::Replace : DatabaseCopy::Existing::Refuse, &leftOut);
        !done) {
        console.error(done.description());
        return ExitData;
    }
    if (!leftOut.isEmpty())
        console.error(leftOut);
    console.info(QStringLiteral("已把“%1”的全部数据复制到“%2”。")
                     .arg(DatabaseLocation::shown(source), DatabaseLocation::shown(target)));
    return ExitOk;
}

int run(const QStringList& arguments, Console& console)
{
    if (isTaxCommand(arguments))
        return runTaxCommand(arguments, console);
    const Invocation invocation = parseArguments(arguments);
    if (!invocation.error.isEmpty()) {
        console.error(invocation.error);
        console.error(usageText());
        return ExitUsage;
    }
    switch (invocation.command) {
    case Command::Help:
        if (invocation.helpAsked) {
            console.info(usageText());
            return ExitOk;
        }
        console.error(usageText());
        return ExitUsage;
    case Command::Version:
        console.info(QStringLiteral("personnel-admin %1").arg(kProgramVersion));
        return ExitOk;
    case Command::Create:
        if (!invocation.database.isEmpty())
            return createOnServer(invocation.database, invocation.user, invocation.hasUser, console);
        return createDatabase(invocation.operand, invocation.user, invocation.hasUser, console);
    case Command::Copy:
        return copyDatabase(invocation.copyFrom, invocation.copyTo, invocation.replace, console);
    case Command::AddUser:
        return addUser(invocation.database, invocation.operand, console);
    case Command::Passwd:
        return setPassword(invocation.database, invocation.operand, console);
    case Command::Export:
        return exportListing(invocation.database, invocation.operand, invocation.output, console);
    case Command::Backup:
        return backUp(invocation.database, invocation.operand, console);
    case Command::Restore:
        return restore(invocation.database, invocation.operand, console);
    case Command::Check:
        return check(invocation.database, invocation.operand, console);
    case Command::ImportJet:
        return importJet({ invocation.operand, invocation.map, invocation.report, invocation.database,
                             invocation.output, invocation.replace },
            console);
    case Command::ImportCsv:
        return importCsv(invocation.database, invocation.operand, invocation.output, invocation.report, console);
    }
    return ExitUsage;
}

} // namespace Admin
