// personnel-admin: creates the database beside the program and keeps its accounts from a shell.
#include "AdminCommands.h"
#include "TerminalConsole.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TerminalConsole console;
    return Admin::run(app.arguments().mid(1), console);
}
