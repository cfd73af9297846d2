#pragma once
// Where the database and its backup live: a relative name against the working directory,
// or a file in the program's own folder.
#include "Status.h"

#include <QString>

namespace DatabaseLocation {

inline const QString kDatabaseFileName = QStringLiteral("mang.mdb");
inline const QString kBackupFileName = QStringLiteral("mang_bk.mdb");

// Absolute path of the connection string's data source, resolved against the working directory;
// the server's address instead when one is chosen.
QString forConnection(const QString& connectionString);

// The server every connection of the process goes to: a postgresql:// address, or empty for the file.
QString server();
void setServer(const QString& location);

// A location names a server database rather than a file.
bool isServer(const QString& location);
// The location as the user is shown it: a server's address without its password, a file's path.
QString shown(const QString& location);

// The program's own folder (the executable's), unless a test has set another.
QString programFolder();
// path of a file in the program's folder
QString inProgramFolder(const QString& fileName);

// Makes the program's folder the working directory, so that the screens' relative name and the
// listings' and backup's program-folder name are the one file, wherever the program was started.
Status enterProgramFolder();

// Test seam: point the program folder elsewhere (empty restores the executable's folder).
void setProgramFolderForTesting(const QString& folder);

} // namespace DatabaseLocation
