#include "Settings.h"

#include "DatabaseLocation.h"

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

QString database()
{
    if (const QString chosen = qEnvironmentVariable(kDatabaseVariable); !chosen.isEmpty())
        return chosen;
    return QSettings(kOrganisation, kApplication).value(kDatabase).toString().trimmed();
}

QString chooseDatabase()
{
    const QString chosen = database();
    if (chosen.isEmpty())
        return {};
    if (!DatabaseLocation::isServer(chosen))
        return QStringLiteral("设置 %1 的值“%2”不是数据库服务器的地址（postgresql://用户@服务器/数据库）。"
                              "要用本机的 mang.mdb，请删去这一设置。")
            .arg(qEnvironmentVariableIsEmpty(kDatabaseVariable) ? kDatabase : QString(kDatabaseVariable), chosen);
    DatabaseLocation::setServer(chosen);
    return {};
}

} // namespace Settings
