#include "Settings.h"

#include <QSettings>

namespace {
const QString kOrganisation = QStringLiteral("personnel");
const QString kApplication = QStringLiteral("personnel");
} // namespace

namespace Settings {

QString defaultUserName() { return QSettings(kOrganisation, kApplication).value(kDefaultUserName).toString(); }

void setDefaultUserName(const QString& name)
{
    QSettings settings(kOrganisation, kApplication);
    settings.setValue(kDefaultUserName, name);
}

} // namespace Settings
