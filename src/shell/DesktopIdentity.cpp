#include "DesktopIdentity.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

DesktopIdentity::DesktopIdentity()
    : m_icon(std::async(std::launch::async, [] {
        QList<QImage> images;
        for (const char* file : { ":/shell/icon-32.png", ":/shell/icon-256.png" }) {
            // Told it is PNG, the reader does not load every image plugin to ask it (about 2 ms).
            QImageReader reader(QString::fromLatin1(file), "png");
            reader.setAutoDetectImageFormat(false);
            images.append(reader.read());
        }
        return images;
    }))
{
}

void DesktopIdentity::set()
{
    if (m_icon.valid()) {
        QIcon icon;
        for (const QImage& image : m_icon.get())
            icon.addPixmap(QPixmap::fromImage(image));
        QGuiApplication::setWindowIcon(icon);
    }
    // The installed desktop file's name, without ".desktop" (packaging/CMakeLists.txt).
    QGuiApplication::setDesktopFileName(QStringLiteral("local.personnel.Personnel"));
}

void setDesktopIdentity() { DesktopIdentity().set(); }
