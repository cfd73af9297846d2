#pragma once
// Runs a program of ours as its user would from a shell: arguments, what is typed on its input.
#include <QByteArray>
#include <QString>
#include <QStringList>

// Its exit code (-1 when it did not start, did not finish within a minute, or crashed); *out gets
// everything it printed, standard output first.
int runProgram(const QString& program, const QStringList& arguments, const QByteArray& input, QByteArray* out);
