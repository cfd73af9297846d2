#include "DesktopIdentity.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

void setDesktopIdentity()
{
    QIcon icon;
    for (const char* file : { ":/shell/icon-32.png", ":/shell/icon-256.png" }) {
        // Told it is PNG, the reader does not load every image plugin to ask it (about 2 ms).
        QImageReader reader(QString::fromLatin1(file), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    QGuiApplication::setWindowIcon(icon);
    // The installed desktop file's name, without ".desktop" (packaging/CMakeLists.txt).
    QGuiApplication::setDesktopFileName(QStringLiteral("local.personnel.Personnel"));
}
