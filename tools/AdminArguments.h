#pragma once
// The command line of personnel-admin, parsed without touching anything.
#include "Result.h"

#include <QString>
#include <QStringList>

namespace Admin {

enum class Command {
    Help,
    Version,
    Create,
    AddUser,
    Passwd,
    Export,
    Backup,
    Restore,
    Copy,
    ImportCsv,
    ImportJet,
    Check
};

struct Invocation {
    Command command = Command::Help;
    bool helpAsked = false; // --help, as against no arguments at all
    QString user; // create --user
    bool hasUser = false;
    QString database; // --db, empty for the default
    QString operand; // create: the folder; add-user, passwd: the account name; export: the listing;
                     // backup: the target; restore: the source; import-csv: the table; import-jet: the old file;
                     // check: the listing written
    bool hasOperand = false;
    QString output; // export: the file written; import-csv: the file read; import-jet: the target's folder
    bool hasOutput = false;
    QString copyFrom, copyTo; // copy --from, --to
    bool replace = false; // copy, import-jet --replace
    QString report; // import-csv, import-jet --report: the file listing refused values
    QString map; // import-jet --map
    QString error; // a usage error; the command is not run
};

// The arguments after the program name, each read as UTF-8. One that is not would become U+FFFD:
// a folder or file that seems not to exist, an account name stored other than given.
Result<QStringList> decodeArguments(int argc, const char* const* argv);

// arguments without the program name
Invocation parseArguments(const QStringList& arguments);

QString usageText();

} // namespace Admin
