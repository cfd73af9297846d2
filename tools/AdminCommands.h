#pragma once
// The commands of personnel-admin: a new database with its first account, more accounts, passwords,
// backup and restore.
#include "AdminArguments.h"
#include "Console.h"

#include <QString>
#include <QStringList>

namespace Admin {

enum ExitCode {
    ExitOk = 0,
    ExitUsage = 1, // a wrong command line or an answer we cannot take (passwords differ, empty name)
    ExitData = 2, // the database or a file failed, or an import refused values
    ExitFindings = 1, // check: something was found
};

// --db as given: a server address as it is, a file's absolute path, or mang.mdb in the program's folder.
QString databasePath(const QString& given);

// Parses the arguments (without the program name) and runs the command.
int run(const QStringList& arguments, Console& console);

// folder empty: the program's folder; user empty and !hasUser: asked on the console.
int createDatabase(const QString& folder, const QString& user, bool hasUser, Console& console);
// The schema and the first account on a server database (postgresql://…), never over our tables.
// Every table of from into to (files or postgresql:// addresses), in one transaction on the target.
int copyDatabase(const QString& from, const QString& to, bool replace, Console& console);
int createOnServer(const QString& location, const QString& user, bool hasUser, Console& console);
// database empty: mang.mdb in the program's folder.
int addUser(const QString& database, const QString& name, Console& console);
int setPassword(const QString& database, const QString& name, Console& console);
// listing: a name such as employees or wages; the format by the output file's ending.
int exportListing(const QString& database, const QString& listing, const QString& output, Console& console);
// target empty: mang_bk.mdb beside the database.
int backUp(const QString& database, const QString& target, Console& console);
int restore(const QString& database, const QString& source, Console& console);
// The audit's findings on the console and, when output is given, as PDF or .xlsx; ExitFindings when
// there are any.
int check(const QString& database, const QString& output, Console& console);
struct JetOptions {
    QString source; // the old .mdb
    QString map; // the map file; empty: our names
    QString report; // where refusals are listed; empty: the console
    QString database; // --db: the target file or server
    QString folder; // the target's folder (mang.mdb in it) when no --db
    bool replace = false;
};
// A new database of ours from an old Access/Jet file; an existing target only with replace, after
// a backup.
int importJet(const JetOptions& options, Console& console);
// Rows of mang, gz or zgjl from a CSV file, all or none; report empty: refusals to the console only.
int importCsv(
    const QString& database, const QString& table, const QString& file, const QString& report, Console& console);

} // namespace Admin
