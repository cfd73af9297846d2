#pragma once
// personnel-admin tax … and deductions …: the income tax scales, which one is in force from a month
// on, and the employees' special additional deductions.
#include "Console.h"

#include <QStringList>

namespace Admin {

// Whether the command line is one of these commands (its first word tax or deductions).
bool isTaxCommand(const QStringList& arguments);
// Runs it; arguments without the program name. Returns an ExitCode.
int runTaxCommand(const QStringList& arguments, Console& console);

QString taxUsageText();

} // namespace Admin
