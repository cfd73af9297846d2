#include "DesktopIdentity.h"

#include <QGuiApplication>
#include <QIcon>

void setDesktopIdentity()
{
    QIcon icon(QStringLiteral(":/shell/icon-32.png"));
    icon.addFile(QStringLiteral(":/shell/icon-256.png"));
    QGuiApplication::setWindowIcon(icon);
    // The installed desktop file's name, without ".desktop" (packaging/CMakeLists.txt).
    QGuiApplication::setDesktopFileName(QStringLiteral("local.personnel.Personnel"));
}
