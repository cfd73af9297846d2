#pragma once
// The program's settings, kept with QSettings (on Linux ~/.config/personnel/personnel.conf).
#include <QString>

namespace Settings {

inline const QString kDefaultUserName = QStringLiteral("DefaultUserName");
// The database every connection goes to: a postgresql:// address, or absent for the file
// mang.mdb. The environment variable, when set, wins (for scripts).
inline const QString kDatabase = QStringLiteral("Database");
inline const char* const kDatabaseVariable = "PERSONNEL_DATABASE";

QString defaultUserName();
void setDefaultUserName(const QString& name);
QString database();
// Points every connection of the program at the chosen database; a setting that names no server
// gives the message to show, and nothing is chosen.
QString chooseDatabase();

} // namespace Settings
