#pragma once
// The program's one setting, kept with QSettings (on Linux ~/.config/personnel/personnel.conf).
#include <QString>

namespace Settings {

inline const QString kDefaultUserName = QStringLiteral("DefaultUserName");

QString defaultUserName();
void setDefaultUserName(const QString& name);

} // namespace Settings
