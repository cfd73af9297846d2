#pragma once
// Where the database and its backup live: a relative name against the working directory,
// or a file in the program's own folder.
#include <QString>

namespace DatabaseLocation {

inline const QString kDatabaseFileName = QStringLiteral("mang.mdb");
inline const QString kBackupFileName = QStringLiteral("mang_bk.mdb");

// Absolute path of the connection string's data source, resolved against the working directory.
QString forConnection(const QString& connectionString);

// The program's own folder (the executable's), unless a test has set another.
QString programFolder();
// path of a file in the program's folder
QString inProgramFolder(const QString& fileName);

// Test seam: point the program folder elsewhere (empty restores the executable's folder).
void setProgramFolderForTesting(const QString& folder);

} // namespace DatabaseLocation
