#pragma once
// The user's words for an error of the operating system (a file that cannot be opened, a full
// disk): Chinese for the common ones, the system's own text kept only where we have no words.
#include <QString>

namespace SystemError {

// The words for an errno value.
QString describe(int error);
// The words for a text the system gave for an error (strerror's, as in QFile::errorString());
// a text that is no system error's is given back unchanged.
QString describeText(const QString& systemText);
// The words for the current errno.
QString describeLast();

} // namespace SystemError
