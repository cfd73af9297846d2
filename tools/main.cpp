// personnel-admin: creates the database beside the program and keeps its accounts from a shell.
#include "AdminArguments.h"
#include "AdminCommands.h"
#include "QtWarnings.h"
#include "TerminalConsole.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstring>
#include <memory>

int main(int argc, char** argv)
{
    keepQtWarningsFromUser();
    // Painting a listing needs fonts, hence a GUI application, but never a display.
    std::unique_ptr<QCoreApplication> app;
    if (argc > 1 && (std::strcmp(argv[1], "export") == 0 || std::strcmp(argv[1], "check") == 0)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    TerminalConsole console;
    // Read from what the application left of argv, its own options taken out.
    const Result<QStringList> arguments = Admin::decodeArguments(argc, argv);
    if (!arguments) {
        console.error(arguments.description());
        return Admin::ExitUsage;
    }
    return Admin::run(*arguments, console);
}
