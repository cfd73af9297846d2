#pragma once
// The rule every account name follows, on the accounts screen and in the companion tool.
#include <QString>

// Why the name cannot be an account's, in the user's words; empty when it can.
QString accountNameProblem(const QString& name);
